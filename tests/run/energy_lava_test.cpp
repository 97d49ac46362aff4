// The energy bar by the level and by the second, and the lava's wait, rise and stop.
#include "run/run_fixture.h"

TEST_F(RunTest, EnergyFillsByTheStepDrainsWhenTheClimbStallsAndFiresTheAbility) {
    StartRun();
    ClearWorld();
    const float step = 5;  // Robin: 1 for everybody and 4 of his own
    HopUpOnce();
    EXPECT_FLOAT_EQ(status()->Energy, step);
    // This hop is done by hand so that the loop ends on the frame in which level 2 is counted; the
    // time read after it is the start of the 2 s without a new level.
    PlacePlatform(2, column() + 1);
    Hold(+1);
    Frame(2);
    Hold(0);
    ASSERT_TRUE(RunUntil([&] { return status()->PlayerCurrentLevelCounter == 2; }, 60));
    EXPECT_FLOAT_EQ(status()->Energy, 2 * step);
    const float landed = engine::Time::time();
    ASSERT_TRUE(RunUntil([&] { return status()->isEnergyDroping; }, 300));
    EXPECT_NEAR(engine::Time::time() - landed, 2.0f, 0.04f) << "2 s without a new level";
    const float before = status()->Energy;
    Seconds(0.5f);
    EXPECT_NEAR(status()->Energy, before - 5, 0.2f) << "10 a second";
    HopUpOnce();
    EXPECT_FALSE(status()->isEnergyDroping) << "a new level stops the drain";
    // With 10 energy when the drain began, half a second leaves about 5, and the drain goes on
    // until the hop reaches its level. The value is read here so that the next hop's 5 can be
    // measured from it.
    const float afterStop = status()->Energy;
    EXPECT_LT(afterStop, before - 5) << "and brings no energy itself";
    HopUpOnce();
    EXPECT_NEAR(status()->Energy, afterStop + step, 1e-3) << "the next level within 2 s adds again";

    // Full: the button works, Space uses the ability, the bar empties and stays empty.
    status()->IncreaseEnergyBy(100);
    auto* button = screen()->display.abilityButton->GetComponent<engine::Button>();
    EXPECT_TRUE(button->interactable);
    // Three seconds is longer than the 2 s after which a bar that is not full starts to drain.
    Seconds(3);
    EXPECT_EQ(status()->Energy, 100) << "a full bar never drains";
    ASSERT_EQ(status()->Lives, 2);
    Key(engine::Key::Space);
    EXPECT_EQ(status()->Lives, 3);
    EXPECT_EQ(status()->Energy, 0);
    EXPECT_FALSE(button->interactable);
    Seconds(3);
    EXPECT_EQ(status()->Energy, 0);
    EXPECT_FALSE(status()->isEnergyDroping);
}

TEST_F(RunTest, TheEnergyTalentDrainsAtHalfSpeed) {
    StartRun(GameMode::Arcade, CharacterId::Bird);
    ClearWorld();
    status()->IncreaseEnergyBy(50);
    HopUpOnce();
    const float start = status()->Energy;
    // The energy holds during the wait, so the value read before it is still the starting point
    // when the drain begins: one second then takes 5 instead of the usual 10.
    RunUntil([&] { return status()->isEnergyDroping; }, 200);
    Seconds(1);
    EXPECT_NEAR(status()->Energy, start - 5, 0.2f);
}

TEST_F(RunTest, TheLavaWaitsForTheFirstHopThenTwoSecondsRisesAt1Point2AndStopsWhenThePlayerClimbsAway) {
    StartRun();
    ClearWorld();
    const float rest = lava()->transform()->position().y;
    EXPECT_NEAR(playerAt().y - rest, lava()->_spacing, 1e-3);
    Seconds(5);
    EXPECT_EQ(lava()->transform()->position().y, rest) << "no move before the first hop";
    EXPECT_TRUE(lava()->_movingPaused);

    // One press of two frames makes a single hop to the right, and the loop stops as soon as level
    // 1 is counted, which starts the lava's wait.
    PlacePlatform(1, column() + 1);
    Hold(+1);
    Frame(2);
    Hold(0);
    ASSERT_TRUE(RunUntil([&] { return status()->PlayerCurrentLevelCounter == 1; }, 60));
    EXPECT_FALSE(lava()->_movingPaused);
    const float landed = engine::Time::time();
    ASSERT_TRUE(RunUntil([&] { return lava()->_isRising; }, 300));
    EXPECT_NEAR(engine::Time::time() - landed, 2.0f, 0.04f);
    EXPECT_NEAR(lava()->transform()->position().y, playerAt().y - lava()->_spacing, 0.05f)
        << "it followed the player at its rest distance below";
    EXPECT_TRUE(lava()->_lavaEmitter->activeSelf());
    // Measured from the height the lava has at the start of its rise, because it has already moved
    // up after the player during the wait.
    const float y0 = lava()->transform()->position().y;
    Seconds(1);
    EXPECT_NEAR(lava()->transform()->position().y - y0, 1.2f, 0.03f);
    int bubbling = 0;
    // A slot for a brick may be empty, so the pointer is tested first; each brick that moves adds
    // 1 to the count.
    for (const auto& b : lava()->bricks()) bubbling += b && b->GetComponent<LavaBrickController>()->isMoving;
    EXPECT_GT(bubbling, LavaController::BrickCount / 2) << "the bricks bubble while it rises";

    // Two levels reached in a row with the lava well below its rest line stop the rise; the first lifts
    // it to 1 below that line.
    HopUpOnce();
    EXPECT_TRUE(lava()->_isRising);
    // The lava keeps rising for the rest of the hop after it was lifted. At 1.2 a second the
    // tolerance of 0.4 covers a third of a second of that.
    EXPECT_NEAR(lava()->transform()->position().y, playerAt().y - lava()->_spacing - 1, 0.4f);
    HopUpOnce();
    EXPECT_FALSE(lava()->_isRising);
    EXPECT_FALSE(lava()->_lavaEmitter->activeSelf());
    Frame(2);
    for (const auto& b : lava()->bricks()) {
        if (!b) continue;
        auto* brick = b->GetComponent<LavaBrickController>();
        EXPECT_FALSE(brick->isMoving);
        // A resting brick lies its own diffValue below the lava's height, so each brick is
        // compared with its own depth and not with one shared number.
        EXPECT_NEAR(b->transform()->position().y, lava()->transform()->position().y - brick->diffValue, 1e-3)
            << "back under the surface";
    }
}

TEST_F(RunTest, StandingStillAfterAHopTheLavaRisesToThePlayerAndEndsTheRun) {
    StartRun();
    ClearWorld();
    HopUpOnce();
    // At 60 frames a second this allows 20 s: 2 s of waiting and 18 s of rising, which is 21.6
    // units at 1.2 a second.
    ASSERT_TRUE(RunUntil([&] { return status()->gameEnded(); }, 60 * 20));
    EXPECT_EQ(status()->endCause, RunEndCause::Lava);
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 1);
    EXPECT_TRUE(lava()->_movingPaused) << "the end stops the lava";
}

TEST_F(RunTest, EachNewLevelPostponesTheLavasRiseByAFullWait) {
    StartRun();
    ClearWorld();
    HopUpOnce();
    // Just before the rise, a new level starts the wait again.
    Seconds(1.5f);
    ASSERT_FALSE(lava()->_isRising);
    // The rise was due 2 s after the first landing and 1.5 s of that are gone. Counted from there
    // it would come at most half a second after the second landing, far from the full wait
    // measured below.
    PlacePlatform(2, column() + 1);
    Hold(+1);
    Frame(2);
    Hold(0);
    ASSERT_TRUE(RunUntil([&] { return status()->PlayerCurrentLevelCounter == 2; }, 60));
    const float landed = engine::Time::time();
    ASSERT_TRUE(RunUntil([&] { return lava()->_isRising; }, 300));
    EXPECT_NEAR(engine::Time::time() - landed, LavaController::waitingTime, 0.04f)
        << "the wait counts from the latest landing, not the first";
}
