// Hops, landings and falls of a run, played on the headless backend.
#include "run/run_fixture.h"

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
