// Cannons and their balls: the first shot, timers and chains, one ball in flight, the ball's end, bombs,
// and a cannon taken while its ball is still ending.
#include <gtest/gtest.h>

#include <vector>

#include "engine/particles.h"
#include "engine/sprite.h"
#include "hazards/cannon_ball_controller.h"
#include "hazards/cannon_controller.h"
#include "hazards_fixture.h"

using namespace engine;

namespace {
// Height shared by the cannons, their balls and any player meant to be hit.
constexpr float kY = 13.0f;

class CannonTest : public HazardsFixture {
  protected:
    // A cannon in the left wall at x -13 (it fires right) or in the right wall at x 13 (mirrored), with walls
    // whose inner faces stand at -10.5 and 10.5.
    CannonController* MakeCannon(Direction side, float interval) {
        // Both walls are needed whichever side the cannon is on, since the wall opposite is where
        // its ball ends.
        MakeWall({-11, kY - 1, 0});
        MakeWall({11, kY - 1, 0});
        const bool left = side == Direction::Left;
        GameObject* o = Make(TemplatePaths::Cannon, {left ? -13.0f : 13.0f, kY, 0});
        // A negative x scale mirrors the whole object, so the right-hand cannon faces left.
        o->transform()->SetLocalScale({left ? 1.0f : -1.0f, 1, 1});
        auto* c = o->GetComponent<CannonController>();
        // Set before any frame has run, so the cannon already has its side and interval when it
        // first runs and times its first shot.
        c->direction = side;
        c->fireInterval = interval;
        c->SetupColor(palette, 0);
        return c;
    }
    // Searches the live objects each time instead of keeping a list. Balls already marked for
    // destruction are left out, but balls that are still fading count; BallsInFlight() leaves
    // those out as well.
    std::vector<CannonBallController*> Balls() const {
        std::vector<CannonBallController*> out;
        for (GameObject* o : engine.objects())
            if (!o->pendingDestroy())
                if (auto* b = o->GetComponent<CannonBallController>()) out.push_back(b);
        return out;
    }
    int BallsInFlight() const {
        int n = 0;
        for (CannonBallController* b : Balls()) n += b->isDestroying ? 0 : 1;
        return n;
    }
    // Frames (from now) until a new ball appears, within a limit; -1 when none does.
    long FramesUntilShot(long limit) {
        // A shot is noticed by the number of balls growing, so call this when no ball is due to
        // vanish during the wait; one going as another comes would leave the number unchanged.
        const std::size_t before = Balls().size();
        for (long f = 1; f <= limit; ++f) {
            Frames(1);
            if (Balls().size() > before) return f;
        }
        return -1;
    }
};
}  // namespace

TEST_F(CannonTest, TheFirstBallComesHalfASecondAfterItFirstRunsAndRollsTowardsTheFarWall) {
    for (Direction side : {Direction::Left, Direction::Right}) {
        SCOPED_TRACE(static_cast<int>(side));
        CannonController* c = MakeCannon(side, 3);
        // The cannon first runs in this frame, and the half second counts from here: about 30
        // frames, give or take one and a half.
        Frames(1);
        const long first = FramesUntilShot(60);
        EXPECT_NEAR(static_cast<float>(first) / 60.0f, 0.5f, 1.5f / 60.0f);
        ASSERT_EQ(Balls().size(), 1u);
        CannonBallController* ball = Balls()[0];
        const float sign = side == Direction::Left ? 1.0f : -1.0f;
        // The ball starts 2.5 units in front of the cannon, -13 + 2.5 = -10.5 on the left, level
        // with the wall's inner face. The tolerance is one frame of rolling at 5 units a second,
        // as it may already have moved when it is first seen.
        EXPECT_NEAR(ball->transform()->position().x, (side == Direction::Left ? -13.0f : 13.0f) + 2.5f * sign,
                    5.0f / 60.0f + 1e-4f);
        EXPECT_EQ(ball->direction, side);
        EXPECT_TRUE(ball->cannonController == c);
        const float x = ball->transform()->position().x;
        Frames(30);
        // 30 frames are half a second, and 0.5 * 5 = 2.5 units.
        EXPECT_NEAR(ball->transform()->position().x - x, 2.5f * sign, 1e-3f);
        // The body and the texture turn opposite ways, at 200 and 160 degrees a second.
        EXPECT_NEAR(ball->_body->transform()->localEulerAngles().z, -sign * 200.0f * (0.5f + 1.0f / 60.0f),
                    4.0f);
        // About 31 frames have passed since the ball appeared, so the texture has turned some 82.7
        // degrees and the body some 103.3 the other way.
        EXPECT_NEAR(ball->_texture->transform()->localEulerAngles().z, sign * 160.0f * (0.5f + 1.0f / 60.0f),
                    3.0f);
        // Clears this side's cannon and balls, or the second pass would find more than its one
        // ball.
        Destroy(c->gameObject());
        for (CannonBallController* b : Balls()) Destroy(b->gameObject());
        Frames(1);
    }
}

TEST_F(CannonTest, WithoutAnIntervalOneBallIsInFlightAndTheNextComesASecondAfterItEnds) {
    MakeCannon(Direction::Left, 0);
    long frame = 0;
    std::vector<long> shots;
    std::vector<long> ends;
    int maxInFlight = 0;
    std::size_t seen = 0;
    int lastEnding = 0;
    // Twenty seconds cover several rounds: crossing the 21 units between the walls takes a little
    // over 4 s, and the next ball follows one second after the end.
    for (; frame < 60 * 20; ++frame) {
        Frames(1);
        maxInFlight = std::max(maxInFlight, BallsInFlight());
        const auto balls = Balls();
        int ending = 0;
        for (CannonBallController* b : balls) ending += b->isDestroying ? 1 : 0;
        // Counting by growth works because a ball is gone for half a second before the next one
        // comes, so the number drops to 0 between shots.
        if (balls.size() > seen) shots.push_back(frame);
        if (ending > lastEnding) ends.push_back(frame);
        seen = balls.size();
        lastEnding = ending;
    }
    EXPECT_EQ(maxInFlight, 1);
    ASSERT_GE(shots.size(), 3u);
    // shots[i + 1] is the answer to ends[i], so the loop below stops at whichever list runs out
    // first; the final ball may still be rolling when time is up.
    ASSERT_GE(ends.size(), 2u);
    // The ball meets the far wall, ends for 0.5 s, and the cannon fires 0.5 s later.
    for (std::size_t i = 0; i + 1 < shots.size() && i < ends.size(); ++i)
        EXPECT_NEAR(static_cast<float>(shots[i + 1] - ends[i]) / 60.0f, 1.0f, 2.5f / 60.0f);
}

TEST_F(CannonTest, WithAnIntervalOfThreeItFiresAtHalfAThreeAndAHalfAndSixAndAHalfWhateverTheBallsMeet) {
    CannonController* c = MakeCannon(Direction::Right, 3);
    // Ends the first ball early, well before it could reach the far wall, to show that the timer
    // does not care when or how a ball ends.
    StandInPlayer* player = MakePlayer({5, kY, 0});  // in the first ball's way
    Frames(1);
    std::vector<float> shots;
    std::size_t seen = 0;
    for (long f = 1; f <= 60 * 7; ++f) {
        Frames(1);
        const auto balls = Balls();
        if (balls.size() > seen) shots.push_back(static_cast<float>(f) / 60.0f);
        seen = balls.size();
        // With an interval the timer alone fires. If a ball also asked for a shot when it ended,
        // extra balls would appear between the timed ones.
        for (CannonBallController* b : balls) EXPECT_FALSE(b->shouldFireAfterDestroy);
    }
    // Seven seconds hold the shots at 0.5, 3.5 and 6.5 s; a fourth would come at 9.5 s.
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_NEAR(shots[0], 0.5f, 1.5f / 60.0f);
    EXPECT_NEAR(shots[1], 3.5f, 1.5f / 60.0f);
    EXPECT_NEAR(shots[2], 6.5f, 1.5f / 60.0f);
    EXPECT_GE(player->hits, 1);
    (void)c;
}

TEST_F(CannonTest, ABallEndsOnTheFarWallOrThePlayerFadingAndGrowingThenGoes) {
    MakeCannon(Direction::Left, 0);
    StandInPlayer* player = MakePlayer({0, kY, 0});
    Frames(1);
    FramesUntilShot(60);
    CannonBallController* ball = Balls().at(0);
    // The Ref reads as empty once its object is destroyed, so it can be tested at the end, when
    // the raw ball pointer must no longer be used.
    Ref<GameObject> ref = ball->gameObject();
    // From -10.5 to the player's box at -0.4: about two seconds.
    long f = 0;
    // The limit keeps the loop from running forever if the ball never meets the player; the timing
    // check below would then fail.
    while (!ball->isDestroying && f < 200) {
        Frames(1);
        ++f;
    }
    // The ball's centre stops 0.25 short of the player's edge, so it travels from -10.5 to -0.65:
    // 9.85 units at 5 a second, about 1.97 s.
    EXPECT_NEAR(static_cast<float>(f) / 60.0f, (-0.4f - 0.25f + 10.5f) / 5.0f, 3.0f / 60.0f);
    EXPECT_EQ(player->hits, 1);
    const float x = ball->transform()->position().x;
    // Halfway through the half-second end: the ball still exists, stands still and has grown.
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(ball->transform()->position().x, x);  // no more rolling
    EXPECT_GT(ball->transform()->localScale().x, 1.2f);
    // 16 more frames bring the total to about 0.52 s, just past the end.
    Frames(16);
    EXPECT_FALSE(ref);
}

TEST_F(CannonTest, AnEndingBallIgnoresFurtherContactsSoOnlyOneBallFollows) {
    CannonController* c = MakeCannon(Direction::Left, 0);
    Frames(1);
    FramesUntilShot(60);
    CannonBallController* ball = Balls().at(0);
    Frames(10);
    // Three calls in one frame, then another a few frames later while the ball is still ending.
    // Only the first may start the end and ask for the next shot.
    InFrame([ball] {
        ball->HandlePlayerCollision();
        ball->HandlePlayerCollision();
        ball->DestroyBall();
    });
    Frames(5);
    InFrame([ball] { ball->HandlePlayerCollision(); });
    // One end, one shot, one ball in flight afterwards.
    Seconds(1.2f);
    // The next ball comes about one second after the first contact. A late contact that also
    // counted would have fired its own by now, so a single ball shows that it was ignored.
    EXPECT_EQ(Balls().size(), 1u);
    EXPECT_EQ(BallsInFlight(), 1);
    (void)c;
}

TEST_F(CannonTest, ABombEndsTheChainAndTheBallGoesAtOnceWithoutAnEnd) {
    CannonController* c = MakeCannon(Direction::Left, 0);
    // Far above the line of fire, so the player never touches the ball and the bomb alone ends it.
    StandInPlayer* player = MakePlayer({0, kY + 40, 0});
    Frames(1);
    FramesUntilShot(60);
    // Both Refs are taken before the bomb, since neither object can be reached through its pointer
    // afterwards.
    Ref<GameObject> ball = Balls().at(0)->gameObject();
    Ref<GameObject> cannon = c->gameObject();
    Bomb(player);
    EXPECT_FALSE(ball);
    EXPECT_FALSE(cannon);
    EXPECT_EQ(Bursts(), 1);  // the cannon's; the ball goes silently
    for (GameObject* o : engine.objects())
        if (o->name() == "HazardBurst") {
            auto* ps = o->GetComponent<ParticleSystem>();
            // The check of one burst above ensures that this loop body runs; the particle number
            // and colour then show that it is the cannon's burst.
            EXPECT_EQ(ps->particleCount(), 5);
            EXPECT_EQ(ps->particles()[0].startColor, Color::Bytes(75, 68, 100));
        }
    EXPECT_TRUE(player->destroyedOutright.empty());
}

TEST_F(CannonTest, ABallRemovedByABombEndsTheChainOfACannonThatStays) {
    CannonController* c = MakeCannon(Direction::Left, 0);
    Frames(1);
    FramesUntilShot(60);
    CannonBallController* ball = Balls().at(0);
    // Only the ball is told of the bomb, so the cannon survives but gets no request for another
    // shot.
    InFrame([ball] { ball->HandleBombCollision(); });
    // -1 means that no ball came in five seconds, where a ball ending in the usual way would be
    // followed by one after a second.
    EXPECT_EQ(FramesUntilShot(60 * 5), -1);
    EXPECT_TRUE(c->gameObject());
}

TEST_F(CannonTest, TouchingTheCannonChangesNothingOnIt) {
    CannonController* c = MakeCannon(Direction::Left, 3);
    StandInPlayer* player = MakePlayer({0, kY + 30, 0});
    // The whole test takes only a handful of frames, well short of the first shot at half a
    // second, so no ball can account for a hit or a notice.
    Frames(2);
    // Puts the player 1.5 units in front of the cannon's own position, on the cannon itself and
    // short of where its balls appear.
    MoveTo(player, c->transform()->position() + Vector3{1.5f, 0, 0});
    Frames(5);
    EXPECT_TRUE(c->gameObject());
    EXPECT_EQ(player->hits, 0);
    EXPECT_EQ(player->notified, 0);
}

TEST_F(CannonTest, TheCollectorTakingACannonWhileItsBallEndsIsNoHarm) {
    CannonController* c = MakeCannon(Direction::Left, 0);
    Frames(1);
    FramesUntilShot(60);
    CannonBallController* ball = Balls().at(0);
    Ref<GameObject> ref = ball->gameObject();
    InFrame([ball] { ball->DestroyBall(); });
    Frames(5);
    // The ball is only a few frames into its end and still refers to this cannon, which it would
    // otherwise ask for the next shot.
    InFrame([c] { Destroy(c->gameObject()); });
    // Long enough for the rest of the ball's end and the half second before a following shot, so
    // an empty list means that none was fired.
    Seconds(1.0f);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Balls().empty());
}
