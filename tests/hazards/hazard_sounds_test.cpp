// What the hazards sound like and how a barrier's slam is felt: the positional sounds through the audio
// manager, one slam sound and one camera shake per barrier cycle, one explosion per ball.
#include <gtest/gtest.h>

#include "hazards/barrier_controller.h"
#include "hazards/cannon_ball_controller.h"
#include "hazards/cannon_controller.h"
#include "hazards_fixture.h"

using namespace engine;

namespace {
class HazardSoundsTest : public HazardsFixture {
  protected:
    HazardSoundsTest() { WithSoundAndCamera(); }
};
}  // namespace

TEST_F(HazardSoundsTest, ABarrierSlamsAndShakesTheCameraOncePerCycleNotOncePerHalf) {
    GameObject* o = Make(TemplatePaths::Barrier, {0, 0, 0});
    auto* b = o->GetComponent<BarrierController>();
    b->_collectionOrder = 3;
    b->_leftPosition = {-7.5f, 0, 0};
    b->_rightPosition = {7.5f, 0, 0};
    Frames(1);
    int shakes = 0;
    bool was = false;
    long firstShake = -1;
    for (long f = 1; f <= 60 * 12; ++f) {  // slams at 1.3, 6.5 and 11.7 s
        Frames(1);
        const bool now = CameraShaking();
        if (now && !was) {
            ++shakes;
            if (firstShake < 0) firstShake = f;
        }
        was = now;
    }
    EXPECT_EQ(shakes, 3);
    EXPECT_EQ(Plays("BarrierCollison"), 3);
    EXPECT_NEAR(static_cast<float>(firstShake) / 60.0f, 1.3f, 2.5f / 60.0f);
    // The shake ends where the camera was.
    Seconds(0.5f);
    EXPECT_FALSE(CameraShaking());
}

TEST_F(HazardSoundsTest, EveryShotSoundsAndEveryBallExplodesOnceWhateverMeetsItAgain) {
    MakeWall({-11, 0, 0});
    MakeWall({11, 0, 0});
    GameObject* o = Make(TemplatePaths::Cannon, {-13, 1, 0});
    auto* c = o->GetComponent<CannonController>();
    c->fireInterval = 0;
    Frames(1);
    Seconds(0.55f);
    EXPECT_EQ(Plays("CannonFire"), 1);
    CannonBallController* ball = nullptr;
    for (GameObject* g : engine.objects())
        if (auto* cb = g->GetComponent<CannonBallController>()) ball = cb;
    ASSERT_NE(ball, nullptr);
    InFrame([ball] {
        ball->DestroyBall();
        ball->HandlePlayerCollision();
    });
    Frames(10);
    InFrame([ball] { ball->DestroyBall(); });
    EXPECT_EQ(Plays("CannonBallExplosion"), 1);
    Seconds(1.05f);  // 0.5 s of ending, 0.5 s of delay: the next shot, and only one
    EXPECT_EQ(Plays("CannonFire"), 2);
    Seconds(0.5f);
    EXPECT_EQ(Plays("CannonFire"), 2);
}

TEST_F(HazardSoundsTest, ABombedBallGoesSilently) {
    GameObject* o = Make(TemplatePaths::Cannon, {-13, 1, 0});
    o->GetComponent<CannonController>()->fireInterval = 0;
    StandInPlayer* player = MakePlayer({0, 40, 0});
    Frames(1);
    Seconds(0.6f);
    Bomb(player);
    Seconds(1);
    EXPECT_EQ(Plays("CannonBallExplosion"), 0);
}
