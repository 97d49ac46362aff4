// The Daily entry of the menu: its ranking (the day and its best, past days), Play starting the day's
// climb in Arcade with the current character, by a tap or by keys; the cross starts nothing; a locked
// character shows its unlock popup; the menu's own modes climb the session's levels again.
#include "menu_fixture.h"
#include "persistence/daily_climb.h"
#include "replay/run_seed.h"

namespace {
class DailyMenuTest : public MenuTest {
  protected:
    engine::Button* dailyButton() const { return menu()->_DailyMenu->_button.get(); }
    // Null when no focus group is open or the top group has nothing focused, so callers can
    // compare the result without checking first.
    engine::Selectable* Focused() {
        engine::FocusGroup* top = eng.ui().focus().Top();
        return top ? top->focused() : nullptr;
    }
    // The ASSERT here leaves only this helper; the calling test goes on and its own checks then
    // fail too.
    void EnterTheRun() {
        ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::GameLoading); }, 240));
        ReachGameScene();
        Frame();
    }
};

TEST_F(DailyMenuTest, ATapShowsTheDaysRankingAndPlayStartsTheDaysClimbInArcade) {
    ToMenu();
    // Read once, so the text, the seed and the run's date are all held against the same day.
    const DailyDate today = daily::TodayUtc();
    Tap(dailyButton()->gameObject());
    ASSERT_TRUE(popup()->isOpen());
    EXPECT_EQ(popup()->titleText->text, T().ui_daily_title);
    EXPECT_EQ(confirmLabel(), T().ui_daily_play);
    EXPECT_NE(popup()->text->text.find(daily::FormatDate(today)), std::string::npos) << popup()->text->text;
    EXPECT_NE(popup()->text->text.find(T().ui_daily_no_run), std::string::npos) << "no run yet today";
    // Opening the ranking must not commit to the daily climb; only Play does, which is why this is
    // checked between the two taps.
    EXPECT_EQ(daily::Armed(), std::nullopt) << "nothing is armed before Play";

    Tap(confirm());
    EXPECT_TRUE(menu()->leaving());
    EXPECT_EQ(GlobalManager::Instance()->_startGameMode, GameMode::Arcade);
    EnterTheRun();
    // Checked once the game scene runs, which proves that the day's seed survived the loading
    // scene and was not replaced by the session's.
    EXPECT_EQ(RunSeed::Current(), daily::SeedOf(today));
    EXPECT_EQ(daily::RunDate(), today);
}

TEST_F(DailyMenuTest, TheCrossStartsNothingAndTheMenusArcadeClimbsTheSessionsLevels) {
    // A known session seed, so the Arcade run at the end can be told apart from a daily one by its
    // number.
    RunSeed::StartSessionAt(500);
    ToMenu();
    Tap(dailyButton()->gameObject());
    ASSERT_TRUE(popup()->isOpen());
    Tap(popup()->dismissButton.get());
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_FALSE(menu()->leaving());
    EXPECT_EQ(daily::Armed(), std::nullopt);

    // A day's climb armed earlier (a daily run's way back to the menu) does not reach an Arcade run.
    daily::Arm({2027, 1, 2});
    PastCloseQuiet();
    Tap(menu()->_ArcadeModeMenu->gameObject());
    EnterTheRun();
    // The session's 500 and no run date: starting from the menu's own Arcade button drops the
    // armed day instead of using it.
    EXPECT_EQ(RunSeed::Current(), 500u);
    EXPECT_EQ(daily::RunDate(), std::nullopt);
}

TEST_F(DailyMenuTest, KeysReachDailyAndEnterOpensItsRankingThenStartsTheClimb) {
    ToMenu();
    // The number of presses is capped so that an unreachable button fails the ASSERT below instead
    // of looping for ever.
    for (int i = 0; i < 20 && Focused() != dailyButton(); ++i) Key(engine::Key::Up);
    ASSERT_EQ(Focused(), dailyButton()) << "Daily is among the main screen's focus stops";
    Key(engine::Key::Enter);
    ASSERT_TRUE(popup()->isOpen());
    PastConfirmRepeat();
    Key(engine::Key::Enter);  // Play has the popup's focus
    EXPECT_TRUE(menu()->leaving());
    EnterTheRun();
    EXPECT_EQ(RunSeed::Current(), daily::SeedOf(daily::TodayUtc()));
}

TEST_F(DailyMenuTest, ALockedCharacterShowsItsUnlockPopupInsteadOfTheRanking) {
    ToMenu();
    ShowPage(PageOf(CharacterId::Bird));
    Tap(dailyButton()->gameObject());
    ASSERT_TRUE(popup()->isOpen());
    // Compares only the start of the text; the extra 1 in the length is for the leading line
    // break.
    EXPECT_EQ(popup()->text->text.substr(0, T().ui_desc_char_unlock.size() + 1),
              "\n" + T().ui_desc_char_unlock);
    EXPECT_EQ(daily::Armed(), std::nullopt);
}

// Needs no menu or fixture: the body is made from the texts, the book and the date passed in, so
// days and results can be chosen freely.
TEST(DailyRankingTest, TheRankingShowsTheDayThenUpToFivePastDaysNewestFirstInBothLanguages) {
    for (const char* asset : {LocalizationManager::EnglishAsset, LocalizationManager::ChineseAsset}) {
        engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
        const LanguageScript t = LanguageScript::Load(asset);
        const DailyDate today{2027, 1, 10};
        daily::DailyBook book;
        // With an empty book the body is exactly the date line and the no-run line, without a
        // heading for past days.
        EXPECT_EQ(MainMenuUIController::DailyRankingBody(t, book, today),
                  daily::Fill(t.ui_daily_today, {{"date", "2027-01-10"}}) + "\n" + t.ui_daily_no_run)
            << asset;

        book.Add({2027, 1, 11}, 99, 9);  // a day ahead of this clock: neither today nor past
        book.Add(today, 40, 12);
        // Eight past days, more than are shown. Day d has level d and 2 * d diamonds, so each line
        // is different and cannot be mistaken for another.
        for (int d = 1; d <= 8; ++d) book.Add({2027, 1, d}, d, d * 2);
        const std::string body = MainMenuUIController::DailyRankingBody(t, book, today);
        // A brace left in the text would mean a placeholder that was never filled in.
        EXPECT_EQ(body.find('{'), std::string::npos) << body;
        const auto best = daily::Fill(t.ui_daily_best, {{"level", "40"}, {"diamonds", "12"}});
        EXPECT_NE(body.find(best), std::string::npos) << body;
        std::size_t at = body.find(t.ui_daily_past);
        ASSERT_NE(at, std::string::npos) << body;
        // Each search starts where the previous line was found, so days 8, 7, 6, 5 and 4 must
        // appear in that order below the heading; a right line in the wrong place is not found.
        for (int d = 8; d >= 4; --d) {
            const std::string line = daily::Fill(t.ui_daily_day, {{"date", daily::FormatDate({2027, 1, d})},
                                                                  {"level", std::to_string(d)},
                                                                  {"diamonds", std::to_string(d * 2)}});
            const std::size_t next = body.find(line, at);
            ASSERT_NE(next, std::string::npos) << line << " after the one before, in\n" << body;
            at = next;
        }
        // Day 3 is the sixth newest past day and the first to be cut off.
        EXPECT_EQ(body.find("2027-01-03"), std::string::npos) << "five past days at most";
        EXPECT_EQ(body.find("2027-01-11"), std::string::npos);
    }
}
}  // namespace
