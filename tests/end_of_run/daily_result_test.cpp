// The end of a run of the day's climb: the run is counted in the daily file when the end menu opens, and
// the result shows the day's best and the line to share; a run of the session's own levels shows neither
// and leaves the daily file alone. Play again climbs the same day's levels.
#include "end_of_run_fixture.h"
#include "engine/storage.h"
#include "persistence/daily_climb.h"
#include "replay/run_seed.h"

namespace {
class DailyResultTest : public EndOfRunTest {
  protected:
    engine::Text* dailyText() const { return screen()->endOfRun.result->_dailyText.get(); }
    const LanguageScript& T() const { return *LocalizationManager::Instance()->LanguageScrpit; }
    void ToResult(int levels, int diamonds) {
        ClimbAndDie(levels, diamonds, 0);
        if (screen()->completeOfferOpen()) TapButton(screen()->adverts.completeCancelButton);
        ASSERT_TRUE(RunUntil([&] { return screen()->resultShown(); }, 120));
    }
};

TEST_F(DailyResultTest, ADailyRunIsCountedAndTheResultShowsTheDaysBestAndTheLineToShare) {
    const DailyDate day{2027, 1, 2};
    StartUp();
    daily::Arm(day);
    GoToRun();
    ASSERT_EQ(RunSeed::Current(), daily::SeedOf(day));
    Prepare();
    ToResult(3, 7);
    const int level = status()->PlayerCurrentLevelCounter, diamonds = status()->DiamondNumber;
    const daily::LoadedBook book = daily::LoadBook();
    ASSERT_NE(book.book.Find(day), nullptr);
    EXPECT_EQ(book.book.Find(day)->bestLevel, level);
    EXPECT_EQ(book.book.Find(day)->bestDiamonds, diamonds);
    EXPECT_EQ(book.book.Find(day)->runs, 1);

    ASSERT_TRUE(dailyText()->gameObject()->activeInHierarchy());
    const std::string share = "Hopspire daily 2027-01-02: level " + std::to_string(level) + ", " +
                              std::to_string(diamonds) + " diamonds";
    EXPECT_NE(dailyText()->text.find(share), std::string::npos) << dailyText()->text;
    EXPECT_NE(dailyText()->text.find(T().ui_daily_new_best), std::string::npos) << "the day's first run";
    EXPECT_EQ(dailyText()->text.find('{'), std::string::npos) << dailyText()->text;

    // Play again: the same day's climb, counted as its second run; not a new best at a lower level.
    TapButton(screen()->endOfRun.restartButton);
    ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::GameLoading); }, 240));
    ReachGameScene();
    Frame();
    ASSERT_EQ(RunSeed::Current(), daily::SeedOf(day));
    Prepare();
    ToResult(0, 0);
    EXPECT_EQ(daily::LoadBook().book.Find(day)->runs, 2);
    EXPECT_EQ(daily::LoadBook().book.Find(day)->bestLevel, level);
    EXPECT_EQ(dailyText()->text.find(T().ui_daily_new_best), std::string::npos);
    EXPECT_NE(
        dailyText()->text.find(daily::Fill(
            T().ui_daily_best, {{"level", std::to_string(level)}, {"diamonds", std::to_string(diamonds)}})),
        std::string::npos)
        << dailyText()->text;
}

TEST_F(DailyResultTest, ARunOfTheSessionsLevelsShowsNoDailyLinesAndWritesNoDailyFile) {
    StartRun();
    EXPECT_EQ(daily::RunDate(), std::nullopt);
    Prepare();
    ToResult(2, 0);
    EXPECT_FALSE(dailyText()->gameObject()->activeSelf());
    EXPECT_FALSE(engine::FileExists(daily::FilePath()));
}
}  // namespace
