// Hops, landings and falls of a run, played on the headless backend.
#include "run/run_fixture.h"

namespace {
// Counts the physics steps, to see which frame has the first one after a landing.
struct StepCounter : engine::Component {
    long steps = 0;
    void FixedUpdate() override { ++steps; }
};
}  // namespace

TEST_F(RunTest, HoppingOntoAPlatformReachesTheNextLevel) {
    StartRun();
    EXPECT_NEAR(playerAt().y, 0.5f, 1e-4);
    const float dir = SafeDirection();
    ASSERT_NE(dir, 0);
    Hop(dir);
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 1);
    EXPECT_NEAR(playerAt().x, 2.5f * dir, 1e-3);
    EXPECT_NEAR(playerAt().y, 4.5f, 1e-3);
}

TEST_F(RunTest, HoldingADirectionHopsAgainAtTheFirstPhysicsStepAfterLanding) {
    StartRun();
    ClearWorld();
    PlacePlatform(1, 5);
    PlacePlatform(2, 6);
    PlacePlatform(3, 7);
    auto* steps = engine::GameObject::Create("Steps")->AddComponent<StepCounter>();
    Frame();
    Hold(+1);
    int landings = 0;
    for (int i = 0; i < 120 && status()->PlayerCurrentLevelCounter < 3; ++i) {
        const int before = status()->PlayerCurrentLevelCounter;
        Frame();
        if (status()->PlayerCurrentLevelCounter == before) continue;
        ++landings;
        EXPECT_FALSE(player()->_isJump);
        if (status()->PlayerCurrentLevelCounter == 3) break;
        // Frames without a physics step change nothing; the first step after the landing hops again.
        const long landedAt = steps->steps;
        while (steps->steps == landedAt) {
            EXPECT_FALSE(player()->_isJump);
            Frame();
        }
        EXPECT_TRUE(player()->_isJump) << "level " << status()->PlayerCurrentLevelCounter;
        // Let go during the last hop: the direction read at the landing would start the next one.
        if (status()->PlayerCurrentLevelCounter == 2) Hold(0);
    }
    EXPECT_EQ(landings, 3);
    Seconds(1);
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 3) << "released, the player stays standing";
    EXPECT_FALSE(player()->_isJump);
    EXPECT_NEAR(playerAt().x, 7.5f, 1e-3);
    EXPECT_NEAR(playerAt().y, 12.5f, 1e-3);
}

TEST_F(RunTest, AHopIntoAGapFallsAndEndsTheRunHalfASecondLaterWithoutALevel) {
    StartRun();
    ClearWorld();
    PlacePlatform(1, 3);
    Hold(+1);
    ASSERT_TRUE(RunUntil([&] { return player()->_isFalling; }, 60));
    Hold(0);
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 0);
    EXPECT_TRUE(player()->_dead);
    EXPECT_FALSE(status()->gameEnded()) << "the end comes 0.5 s after the fall";
    const float y = playerAt().y;
    Seconds(0.45f);
    EXPECT_FALSE(status()->gameEnded());
    EXPECT_LT(playerAt().y, y - 0.5f) << "gravity takes the player down";
    Seconds(0.1f);
    EXPECT_TRUE(status()->gameEnded());
    EXPECT_EQ(status()->endCause, RunEndCause::Fall);
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 0);
    EXPECT_EQ(engine::GameObject::Find("Spirit"), nullptr);
}

TEST_F(RunTest, ALongFrameDuringAHopOverAGapStillEndsInAFall) {
    StartRun();
    ClearWorld();
    PlacePlatform(1, 3);
    Hold(+1);
    ASSERT_TRUE(RunUntil([&] { return player()->_isJump; }, 10));
    Hold(0);
    // One frame of 0.3 s: the hop's whole rest happens inside it, after its last physics step.
    eng.Step(0.3f);
    EXPECT_FALSE(player()->_isJump);
    EXPECT_TRUE(player()->_isFalling);
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 0);
}

TEST_F(RunTest, AHopLeftTurnsByPlus170AndEndsTwoAndAHalfLeftFourUpStandingUpright) {
    StartRun();
    ClearWorld();
    PlacePlatform(1, 3);
    Hold(-1);
    ASSERT_TRUE(RunUntil([&] { return player()->_isJump; }, 10));
    Hold(0);
    Frame(6);
    const float turn = player()->transform()->eulerAngles().z;
    EXPECT_GT(turn, 30.0f) << "left hops turn anticlockwise";
    EXPECT_LE(turn, 170.0f);
    Seconds(0.3f);
    EXPECT_NEAR(playerAt().x, -2.5f, 1e-3);
    EXPECT_NEAR(playerAt().y, 4.5f, 1e-3);
    EXPECT_EQ(player()->transform()->eulerAngles().z, 0.0f);
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 1);
}

TEST_F(RunTest, HoppingIntoAWallKillsAtOnce) {
    StartRun();
    ClearWorld();
    PlacePlatform(1, 5);
    // A wall piece where the left hop lands.
    Spawner::DoSpawnAWall(Direction::Left, 3, 1, 0, WallType::Normal);
    Frame();
    Hold(-1);
    ASSERT_TRUE(RunUntil([&] { return player()->_dead; }, 30));
    Hold(0);
    EXPECT_FALSE(player()->_isFalling);
    EXPECT_EQ(status()->endCause, RunEndCause::Wall);
    ASSERT_TRUE(RunUntil([&] { return status()->gameEnded(); }, 120));
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 0);
}
