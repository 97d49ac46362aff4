// Rocket flights: their length, their landing, and when they may start.
#include "run/run_fixture.h"

TEST_F(RunTest, AFlightOfNLevelsFromLEndsAtExactlyLPlusNStandingOnAPlatformOfThatLevel) {
    StartRun();
    ClearWorld();
    HopUpOnce();
    ASSERT_EQ(status()->PlayerCurrentLevelCounter, 1);
    // RocketFly is given only the number of levels, so the kind of flight is set apart from it and
    // beforehand. The landing must put it back to None.
    player()->IsFly = FlyType::Small;
    player()->RocketFly(12);
    EXPECT_TRUE(player()->_isFlying);
    EXPECT_TRUE(lava()->_movingPaused);
    EXPECT_TRUE(status()->isEnergyDropPaused);
    // The highest level seen so far. The condition below runs on each pass of the loop, so a level
    // that drops or overshoots on the way is caught even if the final count is right.
    int last = 1;
    ASSERT_TRUE(RunUntil(
        [&] {
            EXPECT_GE(status()->PlayerCurrentLevelCounter, last) << "levels only go up";
            EXPECT_LE(status()->PlayerCurrentLevelCounter, 13) << "a level is never counted twice";
            last = status()->PlayerCurrentLevelCounter;
            return !player()->_isFlying;
        },
        120));
    Frame(2);
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 13);
    EXPECT_EQ(player()->IsFly, FlyType::None);
    // Levels are 4 units apart and a standing player is half a unit above the level's line: 13 * 4
    // + 0.5 = 52.5.
    EXPECT_NEAR(playerAt().y, 13 * 4 + 0.5f, 1e-3);
    EXPECT_TRUE(PlatformAt(13, column())) << "the landing column has a platform";
    EXPECT_TRUE(player()->_isOnGround);
    EXPECT_FALSE(status()->isEnergyDropPaused);
    EXPECT_EQ(status()->SpawnItemForPlatform, PlatformSpawnItem::Random);
    // Levels planned during the flight carry no items.
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("Platform")) {
        auto* pc = o->GetComponent<PlatformController>();
        ASSERT_NE(pc, nullptr) << o->name();
        // The lower levels are left out because they may have been planned before take-off.
        if (pc->dataModel.level > 10) {
            EXPECT_EQ(pc->dataModel.PlatformSpawnItem, PlatformSpawnItem::None) << pc->dataModel.level;
        }
    }
}

TEST_F(RunTest, ARocketTouchedInMidHopWaitsForTheLanding) {
    StartRun();
    ClearWorld();
    PlacePlatform(1, 5, PlatformSpawnItem::Rocket);
    Hold(+1);
    // The touch sets the kind of flight at once, while the flight itself stays off until the hop
    // is over. The test stops between the two to see both.
    ASSERT_TRUE(RunUntil([&] { return player()->IsFly == FlyType::Small; }, 30));
    Hold(0);
    EXPECT_TRUE(player()->_isJump) << "touched during the hop";
    EXPECT_FALSE(player()->_isFlying);
    ASSERT_TRUE(RunUntil([&] { return !player()->_isJump; }, 30));
    EXPECT_TRUE(player()->_isFlying) << "the flight starts with the landing";
    ASSERT_TRUE(RunUntil([&] { return !player()->_isFlying; }, 600));
    // The 50 levels of the small rocket count from the level the hop lands on, not from the one it
    // left: 1 + 50 = 51.
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 1 + 50);
}

TEST_F(RunTest, ARocketTouchedWhileStandingFliesAtOnce) {
    StartRun();
    ClearWorld();
    // Half a unit below the player's position is the line of the level the player stands on, so
    // the rocket is touched without a hop.
    PlaceCollectable(PlatformSpawnItem::Rocket, playerAt() + engine::Vector3{0, -0.5f, 0});
    ASSERT_TRUE(RunUntil([&] { return player()->_isFlying; }, 5));
    EXPECT_FALSE(player()->_isJump);
    EXPECT_EQ(player()->IsFly, FlyType::Small);
}

TEST_F(RunTest, TheStartRocketWaitsUntilThePlayerStands) {
    StartRun(GameMode::Arcade, {}, 20);
    ClearWorld();
    PlacePlatform(1, 5);
    // A hop under way when the start rocket is due, 0.3 s after the start.
    ASSERT_TRUE(RunUntil([&] { return engine::Time::timeSinceLevelLoad() >= 0.2f; }, 30));
    Hold(+1);
    // Both flags stay true once set. The loop ends at the first frame after a flight, and a single
    // frame with flight and hop together is enough to fail the test.
    bool flewInAHop = false, flew = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Letting go as soon as the hop begins keeps it to one hop. The hop reaches level 1,
            // and the flight must still end at 20, not 21.
            if (player()->_isJump) Hold(0);
            flewInAHop = flewInAHop || (player()->_isFlying && player()->_isJump);
            flew = flew || player()->_isFlying;
            return flew && !player()->_isFlying;
        },
        600));
    EXPECT_FALSE(flewInAHop);
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 20) << "the designers' start flight goes to its level";
}

TEST_F(RunTest, TheItemNeedsThePlayerStanding) {
    StartRun();
    ClearWorld();
    PlacePlatform(1, 5);
    // The small rocket is put straight into the run's item slot. A tap in mid-hop must leave it
    // there, and the tap after the landing must start the flight and empty the slot.
    status()->GameItemToUse = GameItemManager::Instance()->itemInfoModelForId(GameItem::RocketSmall);
    Hold(+1);
    ASSERT_TRUE(RunUntil([&] { return player()->_isJump; }, 10));
    Hold(0);
    player()->UseItemButtonDidTap();
    EXPECT_FALSE(player()->_isFlying);
    EXPECT_NE(status()->GameItemToUse, nullptr) << "the item is kept for later";
    ASSERT_TRUE(RunUntil([&] { return !player()->_isJump; }, 30));
    Frame();
    player()->UseItemButtonDidTap();
    EXPECT_TRUE(player()->_isFlying);
    EXPECT_EQ(status()->GameItemToUse, nullptr);
}

TEST_F(RunTest, LivesAboveTheSlotsAreCutToTheSlotsSoAGainedLifeNeverTakesOneAway) {
    StartUp();
    auto* cm = CharacterManager::Instance();
    auto robin = cm->CharacterList[0];
    // The changed lives go into a copy that replaces Robin's record, so the original info object
    // keeps its values. This happens before the run starts, since the run takes its lives from the
    // character.
    auto info = std::make_shared<CharacterInfoModel>(*robin->characterInfoModel);
    info->hatLives = 6;  // more lives than the two slots
    robin->characterInfoModel = info;
    GlobalManager::Instance()->StartRunFromStartUp(GameMode::Arcade);
    ReachGameScene();
    ASSERT_NE(GamePlayStatusManager::Instance(), nullptr);
    Frame(2);
    EXPECT_EQ(status()->MaxLives, 3);
    EXPECT_EQ(status()->Lives, 3);
    status()->IncreaseEnergyBy(100);
    // With a life missing, the ability would add one and empty the bar. At 3 of 3 both numbers
    // must stay as they are.
    player()->UseAbility();
    EXPECT_EQ(status()->Lives, 3);
    EXPECT_EQ(status()->Energy, 100) << "full lives: the ability does nothing";
}

TEST_F(RunTest, AFlightSetsDownOnTheNearestPlatformWithoutASpikeBeforeOneWithASpike) {
    // A landing is not a hop the player chose: it prefers no spike, then one that sinks away, then the
    // nearest; where it must set down on a spike, the rocket crushes it. The landing never costs a life.
    using P = PlatformSpawnItem;
    // One platform of the landing level: its column, what it carries, and whether its spike sinks
    // away.
    struct Spot {
        int column;
        P item;
        bool sinks;
    };
    struct Case {
        const char* name;
        std::vector<Spot> level9;
        int landsIn;
    };
    // The player takes off from column 5, so distances count from there. The kind of platform goes
    // before distance: a free platform in column 1, four columns away, wins over a sinking spike
    // in column 5. Distance decides between equals, as in the last case.
    const std::vector<Case> cases = {
        {"the nearest is free", {{5, P::None, false}, {3, P::None, false}}, 5},
        {"a staying spike nearest, a free platform further",
         {{5, P::PlatformTrap, false}, {3, P::Gold, false}},
         3},
        {"a sinking spike before a staying one",
         {{5, P::PlatformTrap, false}, {7, P::PlatformTrap, true}},
         7},
        {"a free platform before a sinking spike", {{5, P::PlatformTrap, true}, {1, P::None, false}}, 1},
        {"spikes that stay everywhere: the nearest is crushed",
         {{3, P::PlatformTrap, false}, {5, P::PlatformTrap, false}},
         5},
    };
    // Each case starts a run of its own, so platforms and lives of the case before it play no
    // part.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartRun();
        ClearWorld();
        HopUpOnce();
        ASSERT_EQ(column(), 5);
        for (const auto& s : c.level9) {
            // The platforms go on level 9 because the hop reaches level 1 and the flight covers 8
            // more. They are spawned before take-off, so the landing finds them in place.
            PlatformDataModel record{s.column, s.item, 0, 9};
            record.trapDismissable = s.sinks;
            Spawner::DoSpawnAPlatform(9, record);
        }
        const int lives = status()->Lives;
        player()->IsFly = FlyType::Small;
        player()->RocketFly(8);
        ASSERT_TRUE(RunUntil([&] { return !player()->_isFlying; }, 300));
        // Ten more frames on the ground give a spike the chance to hurt the player, so a life lost
        // just after the landing is seen too.
        Frame(10);
        EXPECT_EQ(status()->PlayerCurrentLevelCounter, 9);
        EXPECT_EQ(column(), c.landsIn);
        EXPECT_EQ(status()->Lives, lives);
        // No spike is left where the player stands.
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("Trap"))
            if (!o->pendingDestroy()) {
                // Spikes already marked for removal are passed over. The window reaches 1.5 units
                // up and down, less than the 4 between levels, so a spike on the next level does
                // not count.
                EXPECT_FALSE(std::abs(o->transform()->position().x - playerAt().x) < 0.5f &&
                             std::abs(o->transform()->position().y - playerAt().y) < 1.5f)
                    << "a spike under the player";
            }
    }
}
