// The player's contacts: hits and invincibility, collectables counted once, walls and the lava, the bomb.
#include "run/diamond_get_text_object_controller.h"
#include "run/run_fixture.h"

// Lives go 2, 1, 0, -1 over three hits that count. A run goes on at 0 lives, and only the hit
// taken at 0 sets _dead. Each hazard is a fresh probe placed on the player, so its touched count
// belongs to one contact alone.
TEST_F(RunTest, HitsCostALifeOnlyWithoutInvincibilityAndTheThirdOfTwoLivesKills) {
    StartRun();
    ClearWorld();
    ASSERT_EQ(status()->Lives, 2);
    Probe* trap = PlaceProbe("Trap", "Trap", Touch());
    Frame(2);
    EXPECT_EQ(status()->Lives, 1);
    EXPECT_TRUE(player()->IsInvincible);
    EXPECT_EQ(trap->touched, 1) << "told after the player was hurt";
    EXPECT_TRUE(player()->_spriteHat->activeSelf());

    // This probe must arrive while the first hit's invincibility still runs, so only a few frames
    // may pass between the two.
    Probe* second = PlaceProbe("Enermy", "Enermy", Touch());
    Frame(2);
    EXPECT_EQ(status()->Lives, 1) << "invincible: nothing lost";
    EXPECT_EQ(second->touched, 0) << "and the hazard is not told";

    Seconds(0.25f);  // a hit gives 0.2 s of invincibility
    EXPECT_FALSE(player()->IsInvincible);
    Probe* third = PlaceProbe("Barrier", "Trap", Touch());
    Frame(2);
    EXPECT_EQ(status()->Lives, 0);
    EXPECT_FALSE(player()->_spriteHat->activeSelf()) << "no lives left: no hat";
    EXPECT_EQ(third->touched, 1);
    EXPECT_FALSE(player()->_dead);

    Seconds(0.25f);
    PlaceProbe("Trap", "Trap", Touch());
    Frame(2);
    EXPECT_EQ(status()->Lives, -1) << "the last hit may leave -1";
    EXPECT_TRUE(player()->_dead);
    EXPECT_EQ(status()->endCause, RunEndCause::Hit);
    // The end of the run comes after the death, not with it. Waiting for gameEnded() makes the two
    // EndGame calls below repeats of an end already reached, which must add no second entry to the
    // ranking.
    ASSERT_TRUE(RunUntil([&] { return status()->gameEnded(); }, 120));
    // One result for one end, however the end was reached.
    player()->EndGame();
    status()->EndGame(CharacterId::Robin);
    Frame();
    const auto ranking = GameRecordManager::Instance->RankingList(GameMode::Arcade);
    ASSERT_TRUE(ranking.has_value());
    EXPECT_EQ(ranking->size(), 1u);
}

// The run starts with 2 lives, so one Life gives 3. The diamond's 2.9 counts as 2, and the text
// shown must agree with the counter: "+2".
TEST_F(RunTest, CollectablesDoWhatTheyAreForAndCountOnce) {
    StartRun();
    ClearWorld();
    PlaceCollectable(PlatformSpawnItem::Diamond, Touch(), 2.9f);
    PlaceCollectable(PlatformSpawnItem::RandomBox, Touch());
    PlaceCollectable(PlatformSpawnItem::Life, Touch());
    Frame(2);
    EXPECT_EQ(status()->DiamondNumber, 2) << "the value's whole part";
    EXPECT_EQ(status()->BoxNumber, 1);
    EXPECT_EQ(status()->Lives, 3);
    bool textShown = false;
    for (engine::GameObject* o : eng.objects())
        if (auto* t = o->GetComponent<DiamondGetTextObjectController>())
            textShown = textShown || t->_diamondText->text() == "+2";
    EXPECT_TRUE(textShown);

    // The player's contact box switched off and on meets the dissolving box again: nothing counts twice.
    player()->boxClr->SetEnabled(false);
    // Frames must pass while the box is off. Switched off and on within one frame, the contact
    // might never be seen to end, and no second meeting would be tried.
    Frame(2);
    player()->boxClr->SetEnabled(true);
    Frame(2);
    EXPECT_EQ(status()->BoxNumber, 1);
    EXPECT_EQ(status()->Lives, 3);

    // Lives already stand at 3, so this pickup finds every slot full and must leave the number
    // alone.
    PlaceCollectable(PlatformSpawnItem::Life, Touch());
    Frame(2);
    EXPECT_EQ(status()->Lives, 3) << "never above the slots";
}

// All three effects start in the same frames, so one running clock serves them all. Each is looked
// at shortly before or after its end: 6.1 s for the diamonds, 8.1 s for the magnet.
TEST_F(RunTest, MagnetGoldAndGasRunForTheirTimes) {
    StartRun();
    ClearWorld();
    PlaceCollectable(PlatformSpawnItem::Magnet, Touch());
    PlaceCollectable(PlatformSpawnItem::Gold, Touch());
    PlaceCollectable(PlatformSpawnItem::ToxicGas, Touch());
    Frame(2);
    EXPECT_TRUE(player()->IsMagneting);
    EXPECT_TRUE(player()->_playerSpiritCollider->enabled());
    EXPECT_TRUE(player()->_isSpawnDiamond);
    EXPECT_TRUE(player()->_spawnDiamondCollideObject->activeSelf());
    EXPECT_TRUE(player()->IsPoisoned);
    Seconds(6.1f);
    EXPECT_FALSE(player()->_isSpawnDiamond) << "diamond spawning lasts 6 s";
    EXPECT_TRUE(player()->IsMagneting);
    Seconds(2.0f);
    EXPECT_FALSE(player()->IsMagneting) << "the magnet lasts 8 s";
    EXPECT_FALSE(player()->_playerSpiritCollider->enabled());
    EXPECT_TRUE(player()->IsPoisoned);
    // 8.1 s have gone by, so this wait of 6.3 s leads to 14.4 s, just short of the gas's 14.6 s.
    // The next 0.4 s lead to 14.8 s, just past it.
    Seconds(14.6f - 8.1f - 0.2f);
    EXPECT_TRUE(player()->IsPoisoned);
    Seconds(0.4f);
    EXPECT_FALSE(player()->IsPoisoned) << "the gas lasts the zoom's 0.6 + 2 s and its own 12 s";
}

TEST_F(RunTest, TheRichTalentAddsOneToEveryDiamond) {
    StartRun(GameMode::Arcade, CharacterId::Molly);
    ClearWorld();
    // A diamond worth 1 makes the bonus plain: 1 + 1 = 2.
    PlaceCollectable(PlatformSpawnItem::Diamond, Touch(), 1);
    Frame(2);
    EXPECT_EQ(status()->DiamondNumber, 2);
}

TEST_F(RunTest, TheLavaKillsAtOnceAndIsToldFromAWall) {
    StartRun();
    ClearWorld();
    // The lava is put half a unit above the player's height and its own movement paused, so the
    // contact comes from this placement and not from a climb. The player still has lives, and the
    // cause must read Lava, not Hit.
    lava()->transform()->SetPosition({0, playerAt().y + 0.5f, 0});
    lava()->_movingPaused = true;
    Frame(2);
    EXPECT_TRUE(player()->_dead);
    EXPECT_EQ(status()->endCause, RunEndCause::Lava);
}

TEST_F(RunTest, TheBombClearsTrapsThenEnemiesButNeverTheLavaOrTheWalls) {
    StartRun();
    ClearWorld();
    engine::GameObject* wall = Spawner::DoSpawnAWall(Direction::Left, 1, 3, 0, WallType::Normal);
    Probe* trap = PlaceProbe("Trap", "Trap", {0, 30, 0});
    Probe* enemy = PlaceProbe("Enermy", "Enermy", {2, 40, 0});
    // Tagged as a trap but without the probe's component, so there is nothing on it to count a
    // bombing; its removal is the only sign.
    engine::GameObject* plain = engine::GameObject::Create("PlainTrap");
    plain->SetTag("Trap");
    player()->DestryAllObstacles();
    // The probes are told within the call itself, so their counts are read before a frame runs.
    // The plain object is looked for a frame later.
    EXPECT_EQ(trap->bombed, 1);
    EXPECT_EQ(enemy->bombed, 1);
    Frame();
    EXPECT_EQ(engine::GameObject::Find("PlainTrap"), nullptr) << "without the contract it simply goes";
    EXPECT_NE(engine::GameObject::Find("Lava"), nullptr);
    EXPECT_TRUE(engine::Ref<engine::GameObject>(wall)) << "walls stay";
    Seconds(1.0f);
    EXPECT_FALSE(player()->_dead);
}

TEST_F(RunTest, NothingHappensToAPlayerWhoIsAlreadyDead) {
    StartRun();
    ClearWorld();
    // The only platform of level 1 lies left of the start column 4. The hop to the right therefore
    // finds nothing to land on and becomes a fall.
    PlacePlatform(1, 3);
    Hold(+1);
    ASSERT_TRUE(RunUntil([&] { return player()->_isFalling; }, 60));
    Hold(0);
    PlaceCollectable(PlatformSpawnItem::Diamond, Touch(), 3);
    Probe* trap = PlaceProbe("Trap", "Trap", Touch());
    // A full stock of energy makes the check at the end mean something: had UseAbility acted, the
    // bar would no longer read 100.
    status()->IncreaseEnergyBy(100);
    player()->UseAbility();
    player()->PickItemButtonDidTap();
    Frame(3);
    EXPECT_EQ(status()->DiamondNumber, 0);
    EXPECT_EQ(trap->touched, 0);
    EXPECT_EQ(status()->Lives, 2);
    EXPECT_EQ(status()->Energy, 100);
}
