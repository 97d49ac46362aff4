// The game held under a full-screen advert: game time stands still for as long as any hold is on, and the
// time scale goes back to exactly what it was (a paused game stays paused).
#include "base/game_hold.h"

#include "core_fixture.h"
#include "engine/time.h"

using GameHoldTest = CoreFixture;

TEST_F(GameHoldTest, GameTimeStandsStillUntilTheLastHoldEndsAndTheScaleGoesBackAsItWas) {
    for (const float before : {1.0f, 0.0f, 0.5f}) {
        SCOPED_TRACE(before);
        engine::Time::SetTimeScale(before);
        GameHold::Begin();
        GameHold::Begin();  // a second advert over the first
        const float at = engine::Time::time();
        Seconds(1);
        EXPECT_TRUE(GameHold::active());
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        EXPECT_EQ(engine::Time::time(), at) << "no game time under the advert";
        GameHold::End();
        EXPECT_TRUE(GameHold::active()) << "one advert is still up";
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        GameHold::End();
        EXPECT_FALSE(GameHold::active());
        EXPECT_EQ(engine::Time::timeScale(), before);
        GameHold::End();  // one end too many changes nothing
        EXPECT_FALSE(GameHold::active());
        EXPECT_EQ(engine::Time::timeScale(), before);
    }
}

TEST_F(GameHoldTest, ATimeScaleSetDuringTheHoldIsKeptAtItsEnd) {
    engine::Time::SetTimeScale(0);  // the player had paused
    GameHold::Begin();
    engine::Time::SetTimeScale(1);  // a scene change gives the next scene its time
    GameHold::End();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "not frozen again by the hold's end";
}
