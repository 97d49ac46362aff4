// The end menu without an advert: the run kept when it opens, bonus pages of five whose boxes save their
// rewards as they open, the result panel and its rankings, the hero-mode condition.
#include "end_of_run/end_of_run_fixture.h"
#include "engine/storage.h"
#include "ingame_ui/rank_cell_controller.h"
#include "ingame_ui/run_result_keeper.h"

namespace {
// No completion offer: its advert never fills.
struct NoOffer {
    // Fill rate 0 goes into the command-line overrides, the same object in which the base fixture
    // sets its load delay and reward time.
    NoOffer() { AdsSettings::CommandLine().fillRate = 0; }
};
}  // namespace

// With no offer in the way, the end menu goes straight to the bonus page, or to the result when
// there are no boxes, so these tests check rewards and rankings by themselves.
class BonusTest : public EndOfRunTest {
  protected:
    // A member is built after the base fixture's constructor and before the test body, so the
    // override is in place before a test calls StartRun or StartUp.
    NoOffer noOffer;
};

// Follows one run through both pages and keeps a map of expected amounts beside it. Seven boxes
// make a full page of 5 and a second page of 2.
TEST_F(BonusTest, SevenBoxesOpenOnTwoPagesAndEachRewardIsSavedAsItsBoxOpens) {
    StartRun();
    Prepare();
    // Taken after the run has started and before the climb, so the difference at the end is this
    // run's alone. Key 0 is the diamond, and at(0) needs that entry to be there already.
    const std::map<int, int> before = Held();
    ClimbAndDie(3, 20, 7);
    ASSERT_TRUE(screen()->bonusOpen());
    EXPECT_FALSE(screen()->completeOfferOpen());
    // The run is kept before any box is opened.
    const int run = status()->DiamondNumber;  // 20 and whatever the climb picked up
    EXPECT_GE(run, 20);
    EXPECT_EQ(Count(GameItem::Diamond), before.at(0) + run);
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(SystemEnvironmentManager::Instance()->PlayTimes(), 1);
    EXPECT_EQ(EventCount("GameLevel"), 0) << "reported when the result shows";

    std::vector<BonusBoxController*> boxes = screen()->pageBoxes();
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_FALSE(screen()->endOfRun.bonusDoneButton->IsInteractable());
    // Starts from what is held now, with the run's diamonds already in it, so the loops below add
    // nothing but box rewards.
    std::map<int, int> expected = Held();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        Tap(boxes[i]->gameObject());
        ASSERT_EQ(screen()->endOfRun.boxItems.size(), i + 1);
        // Each opened box appends one reward, so the last element belongs to the box just tapped.
        const ItemModel& reward = screen()->endOfRun.boxItems.back();
        expected[ToInt(reward.id)] += reward.amount;
        EXPECT_EQ(Held(), expected) << "box " << i << " added its reward at once";
        EXPECT_EQ(Saved(), expected) << "box " << i << " saved it";
        Tap(boxes[i]->gameObject());  // an opened box stays opened
        EXPECT_EQ(screen()->endOfRun.boxItems.size(), i + 1);
        // Done stays off until the page's fifth box, index 4, is open; a page cannot be confirmed
        // with boxes left closed.
        EXPECT_EQ(screen()->endOfRun.bonusDoneButton->IsInteractable(), i == 4);
    }
    Tap(screen()->endOfRun.bonusDoneButton->gameObject());
    Seconds(0.4f);
    // Confirming the first page puts up other boxes, so the list has to be read again before
    // tapping.
    boxes = screen()->pageBoxes();
    ASSERT_EQ(boxes.size(), 2u) << "the second page holds the other two";
    for (BonusBoxController* box : boxes) {
        Tap(box->gameObject());
        const ItemModel& reward = screen()->endOfRun.boxItems.back();
        expected[ToInt(reward.id)] += reward.amount;
    }
    EXPECT_EQ(Saved(), expected);
    Tap(screen()->endOfRun.bonusDoneButton->gameObject());
    ASSERT_TRUE(screen()->resultShown());
    EXPECT_FALSE(screen()->bonusOpen());
    EXPECT_EQ(screen()->endOfRun.boxItems.size(), 7u);
    EXPECT_EQ(Held(), expected) << "the result adds nothing more";
    EXPECT_EQ(Saved(), expected);
    EXPECT_EQ(EventCount("GameLevel"), 1);
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(SystemEnvironmentManager::Instance()->PlayTimes(), 1);
    EXPECT_EQ(screen()->endOfRun.result->_totalDiamondText->text, std::to_string(expected[0]))
        << "the total already holds the run's and the boxes' diamonds";
    // The collected figure is the run's own diamonds, without those from boxes, while the total
    // above includes both.
    EXPECT_EQ(screen()->endOfRun.result->_collectedDiamondText->text, std::to_string(run));
    EXPECT_EQ(screen()->endOfRun.result->_levelText->text, "3");
    Tap(screen()->endOfRun.bonusDoneButton->gameObject());  // a stray done changes nothing
    EXPECT_EQ(EventCount("GameLevel"), 1);
}

// Calls the screen's methods directly instead of tapping. No frame runs between the calls, so the
// second page is filled, opened and confirmed at once. Six boxes make pages of 5 and 1, and the
// reward list has to go on from 5 to 6 instead of starting over with the new page.
TEST_F(BonusTest, DoneDuringTheOpeningAnimationKeepsTheFirstPagesRewards) {
    StartRun();
    Prepare();
    ClimbAndDie(1, 0, 6);
    // All in the same frames as the page's opening animation.
    ASSERT_TRUE(screen()->bonusOpen());
    for (BonusBoxController* box : screen()->pageBoxes()) screen()->OpenBonusBox(box);
    screen()->CompleteBonus();
    ASSERT_EQ(screen()->pageBoxes().size(), 1u);
    EXPECT_EQ(screen()->endOfRun.boxItems.size(), 5u) << "the first page's rewards are still there";
    screen()->OpenBonusBox(screen()->pageBoxes()[0]);
    screen()->CompleteBonus();
    EXPECT_TRUE(screen()->resultShown());
    EXPECT_EQ(screen()->endOfRun.boxItems.size(), 6u);
}

TEST_F(BonusTest, TheCardLimitCountsTheCardsDrawnInThisEndMenu) {
    StartRun();
    Prepare();
    // Three cards held and a limit of four leave room for exactly one more. If draws looked only
    // at the cards held when the menu opened, a second card could still come out of a later box.
    GameItemManager::Instance()->ChangeItemAmountBy(GameItem::CharCardMolly, 3);
    // 120 boxes are 24 pages of five, well under the 100 pages at which OpenEveryBox gives up.
    ClimbAndDie(1, 0, 120);
    OpenEveryBox();
    ASSERT_TRUE(screen()->resultShown());
    int drawn = 0;
    for (const ItemModel& m : screen()->endOfRun.boxItems)
        drawn += m.id == GameItem::CharCardMolly ? m.amount : 0;
    EXPECT_GE(drawn, 1) << "the seed gives a Molly card, so the limit is put to the test";
    EXPECT_EQ(Count(GameItem::CharCardMolly), 4) << "no card past the fourth";
}

TEST_F(BonusTest, NoBoxesOpensTheResultDirectly) {
    StartRun();
    Prepare();
    const std::map<int, int> before = Held();
    ClimbAndDie(2, 5, 0);
    EXPECT_FALSE(screen()->bonusOpen());
    ASSERT_TRUE(screen()->resultShown());
    std::map<int, int> expected = before;
    // The run's own counter is used instead of 5, because the climb may pick up more diamonds.
    expected[0] += status()->DiamondNumber;
    EXPECT_EQ(Held(), expected) << "nothing from boxes";
}

TEST_F(BonusTest, OneBoxOpensTheBonusPageWithOneBox) {
    StartRun();
    Prepare();
    ClimbAndDie(1, 0, 1);
    ASSERT_TRUE(screen()->bonusOpen()) << "a single box is opened too";
    EXPECT_EQ(screen()->pageBoxes().size(), 1u);
    EXPECT_FALSE(screen()->resultShown());
}

// Uses a keeper by itself, without a game scene. The first KeepRun stores the record and adds the
// 4 diamonds; the second returns false and leaves both counts and diamondsAdded as they were.
TEST_F(BonusTest, ARunIsKeptOnceHoweverOftenItIsHandedOver) {
    StartUp();
    Frame();
    const std::size_t records = Records();
    const int diamonds = Count(GameItem::Diamond);
    RunResultKeeper keeper;
    const RunResult run{GameMode::Arcade, CharacterId::Robin, 12.5f, 9, 4, 0};
    EXPECT_TRUE(keeper.KeepRun(run));
    EXPECT_FALSE(keeper.KeepRun(run)) << "handed over again: nothing stored";
    EXPECT_EQ(Records(), records + 1);
    EXPECT_EQ(Count(GameItem::Diamond), diamonds + 4);
    EXPECT_EQ(keeper.diamondsAdded(), 4);
}

// Plays two runs in one session, one on each side of the limit: 699 must leave the condition unmet
// and no System.dat, 700 must give both.
TEST_F(BonusTest, TheHeroModeConditionIsMetAt700AndSystemDatWrittenOnlyThen) {
    const std::string systemFile = DatabaseManager::SaveFolderOfDataFolder() + "/System.dat";
    StartRun();
    // The order matters: 699 comes first because the file written at 700 would still be there for
    // a later check that it is absent.
    for (const int level : {699, 700}) {
        SCOPED_TRACE(level);
        Prepare();
        // The level is set and the run ended directly, so the score is exactly the one under test
        // and no climb can shift it.
        status()->AdvancedTo(level);
        status()->EndGame(CharacterId::Robin);
        Frame(2);
        ASSERT_TRUE(screen()->resultShown());
        EXPECT_EQ(SystemEnvironmentManager::Instance()->IsHeroModeUnlockConditionMeet(), level >= 700);
        EXPECT_EQ(engine::FileExists(systemFile), level >= 700);
        // Play again: through the loading screen into a new run.
        Seconds(0.4f);
        TapButton(screen()->endOfRun.restartButton);
        ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::GameLoading); }, 120));
        ReachGameScene();
        Frame();
    }
    EXPECT_EQ(SystemEnvironmentManager::Instance()->PlayTimes(), 2);
}

// Three arcade records result: level 3 in 100 s, level 3 in this run's few seconds, and level 1 in
// 1 s. At equal level the longer time ranks higher, so this run lands in the second row.
TEST_F(BonusTest, RankingsOrderByLevelThenTimeAndTintThisRunsRows) {
    StartUp();
    // Records kept from earlier runs: the best arcade run is level 3 in 4 s, by Robin; and one by a
    // character the content does not know.
    auto* records = GameRecordManager::Instance();
    records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 3, 100.0f);
    // The number 42 stands for a character without content. Its row must still be listed, just
    // without a portrait.
    records->AddNewRecord(GameMode::Arcade, static_cast<CharacterId>(42), 1, 1.0f);
    GoToRun();
    Prepare();
    ClimbAndDie(3, 0, 0);  // level 3 in a few seconds: below the record of 100 s
    ASSERT_TRUE(screen()->resultShown());
    GameResultController* result = screen()->endOfRun.result.get();
    EXPECT_FALSE(result->newBest()) << "equal level in less time ranks below";
    EXPECT_EQ(result->_scoreTitleText->text, LocalizationManager::Instance()->LanguageScrpit->ui_score);
    Frame();
    // Children are walked in panel order, so the index in rows is the place in the ranking. The
    // tag check leaves out whatever else the panel holds.
    std::vector<RankCellController*> rows;
    for (engine::Transform* t : result->_gameRankPanel->transform()->children())
        if (t->gameObject()->CompareTag(RankCellController::Tag))
            rows.push_back(t->gameObject()->GetComponent<RankCellController>());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->_rankText->text, "1");
    // An alpha of 0 is how an untinted row looks; the row of the run just played gets 0.8.
    EXPECT_EQ(rows[0]->_background->color.a, 0) << "the old record is not tinted";
    EXPECT_EQ(rows[1]->_levelText->text, "3");
    EXPECT_NEAR(rows[1]->_background->color.a, 0.8f, 1e-4f) << "this run's row is tinted";
    EXPECT_NEAR(rows[1]->_background->color.r, 1.0f, 1e-4f);
    EXPECT_NEAR(rows[1]->_background->color.g, 210 / 255.0f, 1e-4f);
    EXPECT_FALSE(rows[2]->_charPortraitImage->gameObject()->activeSelf())
        << "an unknown character has no portrait";
    EXPECT_TRUE(rows[0]->_charPortraitImage->gameObject()->activeSelf());
    // CompareTag adds 1 for a matching child and 0 for others. The unknown character's record is
    // in the game ranking but not here, which makes 2 rows instead of 3.
    int charRows = 0;
    for (engine::Transform* t : result->_charRankPanel->transform()->children())
        charRows += t->gameObject()->CompareTag(RankCellController::Tag);
    EXPECT_EQ(charRows, 2) << "Robin's two arcade runs";
    EXPECT_NE(screen()->endOfRun.textTop->text.find(
                  LocalizationManager::Instance()->LanguageScrpit->ui_mode_arcade_short),
              std::string::npos);
}

// The old record has the same level, 2, and only 0.5 s. This run takes longer, so the time decides
// the tie in its favour, the reverse of the 100 s record in the test before.
TEST_F(BonusTest, ALongerRunAtTheBestLevelIsANewBest) {
    StartUp();
    GameRecordManager::Instance()->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 2, 0.5f);
    GoToRun();
    Prepare();
    ClimbAndDie(2, 0, 0);
    ASSERT_TRUE(screen()->resultShown());
    EXPECT_TRUE(screen()->endOfRun.result->newBest());
    EXPECT_EQ(screen()->endOfRun.result->_scoreTitleText->text,
              LocalizationManager::Instance()->LanguageScrpit->ui_high_score);
    // A new best also sets off the particle effect, with its full number of particles.
    EXPECT_EQ(screen()->endOfRun.result->highScoreEffect->particleCount(),
              GameResultController::HighScoreParticles);
}
