// The daily climb's pieces below the run: dates read and counted in the UTC calendar, the day's seed from
// the date alone (the same on every machine, another the next day, planning other levels), the day's best
// and past days, and the daily file: replaced atomically, kept aside when unreadable, left alone when it
// cannot be read, its interrupted saves' leftovers removed at start-up.
#include "persistence/daily_climb.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

#include "progress_fixture.h"
#include "world/level_preview.h"

namespace {

TEST(DailyDateTest, ReadsExactlyTheDaysOfTheCalendarAndSaysWhatIsWrongWithTheRest) {
    struct Case {
        const char* text;
        std::optional<DailyDate> date;
        const char* error;
    };
    const Case cases[] = {
        {"2027-01-02", DailyDate{2027, 1, 2}, ""},
        {"2028-02-29", DailyDate{2028, 2, 29}, ""},  // a leap year
        {"2000-02-29", DailyDate{2000, 2, 29}, ""},  // a leap century
        {"2100-02-29", std::nullopt, "that month has no day 29"},
        {"2027-02-29", std::nullopt, "that month has no day 29"},
        {"2027-04-31", std::nullopt, "that month has no day 31"},
        {"2027-12-31", DailyDate{2027, 12, 31}, ""},
        {"2027-00-10", std::nullopt, "there is no month 0"},
        {"2027-13-01", std::nullopt, "there is no month 13"},
        {"2027-01-00", std::nullopt, "that month has no day 0"},
        {"1970-01-01", DailyDate{1970, 1, 1}, ""},
        {"1969-12-31", std::nullopt, "the year must be from 1970 to 9999"},
        {"2027-1-02", std::nullopt, "a date is written YYYY-MM-DD"},
        {"2027/01/02", std::nullopt, "a date is written YYYY-MM-DD"},
        {"20270102", std::nullopt, "a date is written YYYY-MM-DD"},
        {" 2027-01-02", std::nullopt, "a date is written YYYY-MM-DD"},
        {"2027-01-02 ", std::nullopt, "a date is written YYYY-MM-DD"},
        {"2027-0a-02", std::nullopt, "a date is written YYYY-MM-DD"},
        {"+027-01-02", std::nullopt, "a date is written YYYY-MM-DD"},
        {"", std::nullopt, "a date is written YYYY-MM-DD"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(daily::ParseDate(c.text, error), c.date) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        if (c.date) {
            EXPECT_EQ(daily::FormatDate(*c.date), c.text);
        }
    }
}

TEST(DailyDateTest, TheUtcDayOfAMomentAndTheDayAfter) {
    struct Moment {
        std::int64_t seconds;
        DailyDate date;
    };
    const Moment moments[] = {
        {0, {1970, 1, 1}},
        {86399, {1970, 1, 1}},  // the last second of the first day
        {86400, {1970, 1, 2}},
        {951782400, {2000, 2, 29}},    // 2000-02-29 00:00 UTC
        {1798761599, {2026, 12, 31}},  // 2026-12-31 23:59:59 UTC
        {1798761600, {2027, 1, 1}},
        {4107542400, {2100, 3, 1}},  // no 29 February in 2100
        {-1, {1969, 12, 31}},
    };
    for (const Moment& m : moments) EXPECT_EQ(daily::DateAtUnixSeconds(m.seconds), m.date) << m.seconds;

    struct Next {
        DailyDate day, next;
    };
    const Next nexts[] = {
        {{2027, 1, 2}, {2027, 1, 3}},   {{2027, 1, 31}, {2027, 2, 1}}, {{2027, 2, 28}, {2027, 3, 1}},
        {{2028, 2, 28}, {2028, 2, 29}}, {{2028, 2, 29}, {2028, 3, 1}}, {{2027, 4, 30}, {2027, 5, 1}},
        {{2027, 12, 31}, {2028, 1, 1}},
    };
    for (const Next& n : nexts) EXPECT_EQ(daily::NextDay(n.day), n.next) << daily::FormatDate(n.day);
}

TEST(DailySeedTest, EachDayHasItsOwnSeedFixedByTheDateAlone) {
    // The written formula's values: every machine and every later version must give these.
    EXPECT_EQ(daily::SeedOf({2027, 1, 2}), 15663976888622373139ull);
    EXPECT_EQ(daily::SeedOf({1970, 1, 1}), daily::SeedOf({1970, 1, 1}));
    // Ten years of days, each its own seed.
    std::set<std::uint64_t> seeds;
    DailyDate d{2027, 1, 1};
    for (int i = 0; i < 3653; ++i, d = daily::NextDay(d)) seeds.insert(daily::SeedOf(d));
    EXPECT_EQ(seeds.size(), 3653u);
}

TEST(DailySeedTest, TheSameDatePlansTheSameLevelsAndTheNextDateOthers) {
    ResetStaticServices();
    engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
    const DailyDate day{2027, 1, 2};
    auto plan = [](const DailyDate& d) {
        return PreviewToJson(PlanLevelPreview(daily::SeedOf(d), GameMode::Arcade, 60, 0)).dump();
    };
    const std::string first = plan(day);
    EXPECT_EQ(plan(day), first);
    EXPECT_NE(plan(daily::NextDay(day)), first);
    ResetStaticServices();
}

TEST(DailyBookTest, TheDaysBestIsTheHighestLevelThenTheMostDiamondsAndDaysStayNewestFirst) {
    daily::DailyBook book;
    const DailyDate day{2027, 1, 2};
    EXPECT_EQ(book.Find(day), nullptr);
    EXPECT_TRUE(book.Add(day, 10, 5));   // the first run is the day's best, whatever it reached
    EXPECT_FALSE(book.Add(day, 9, 50));  // lower
    EXPECT_FALSE(book.Add(day, 10, 5));  // no better
    EXPECT_TRUE(book.Add(day, 10, 6));   // as high, more diamonds
    EXPECT_TRUE(book.Add(day, 12, 0));   // higher
    ASSERT_NE(book.Find(day), nullptr);
    EXPECT_EQ(book.Find(day)->bestLevel, 12);
    EXPECT_EQ(book.Find(day)->bestDiamonds, 0);
    EXPECT_EQ(book.Find(day)->runs, 5);

    // Days come in any order (a clock set back); the book keeps them newest first and each once.
    book.Add({2027, 1, 1}, 3, 3);
    book.Add({2027, 1, 5}, 4, 4);
    book.Add({2027, 1, 1}, 2, 2);
    ASSERT_EQ(book.days.size(), 3u);
    EXPECT_EQ(book.days[0].date, (DailyDate{2027, 1, 5}));
    EXPECT_EQ(book.days[1].date, day);
    EXPECT_EQ(book.days[2].date, (DailyDate{2027, 1, 1}));
    EXPECT_EQ(book.days[2].runs, 2);

    // At most kMostDays: the oldest go.
    daily::DailyBook full;
    DailyDate d{2020, 1, 1};
    for (std::size_t i = 0; i < daily::kMostDays + 3; ++i, d = daily::NextDay(d)) full.Add(d, 1, 1);
    ASSERT_EQ(full.days.size(), daily::kMostDays);
    EXPECT_EQ(full.days.back().date, (DailyDate{2020, 1, 4}));
}

TEST(DailyBookTest, TheLineToShareNamesDateLevelAndDiamondsInTheLanguagesPattern) {
    EXPECT_EQ(daily::ShareLine("", {2027, 1, 2}, 123, daily::Diamonds("{n} diamonds", "{n} diamond", 45)),
              "Hopspire daily 2027-01-02: level 123, 45 diamonds");
    EXPECT_EQ(daily::ShareLine("{date} {level}/{level} {diamonds}", {2027, 11, 9}, 7, "0"),
              "2027-11-09 7/7 0");
}

TEST(DailyBookTest, OneDiamondIsSaidInTheLanguagesPatternForOne) {
    struct Case {
        int n;
        const char* said;
    };
    for (const Case& c : {Case{0, "0 diamonds"}, Case{1, "1 diamond"}, Case{2, "2 diamonds"},
                          Case{11, "11 diamonds"}, Case{21, "21 diamonds"}})
        EXPECT_EQ(daily::Diamonds("{n} diamonds", "{n} diamond", c.n), c.said) << c.n;
    EXPECT_EQ(daily::ShareLine("", {2027, 1, 2}, 3, daily::Diamonds("{n} diamonds", "{n} diamond", 1)),
              "Hopspire daily 2027-01-02: level 3, 1 diamond");
}

class DailyFileTest : public ProgressTest {
  protected:
    std::string Path() const { return SavePath(daily::FileName()); }
};

TEST_F(DailyFileTest, ResultsOfDaysAreKeptAcrossLaunchesBesideTheSaveFilesWhichStayUntouched) {
    StartUp();
    const auto before = SaveFiles();
    const daily::DailyResult first = daily::RecordRun({2027, 1, 2}, 40, 12);
    EXPECT_TRUE(first.saved);
    EXPECT_TRUE(first.newBest);
    const daily::DailyResult second = daily::RecordRun({2027, 1, 2}, 30, 99);
    EXPECT_FALSE(second.newBest);
    EXPECT_EQ(second.best.bestLevel, 40);
    EXPECT_EQ(second.best.runs, 2);
    daily::RecordRun({2027, 1, 3}, 5, 1);
    EXPECT_TRUE(daily::AllRecorded());

    // Only the daily file is new in the save folder.
    auto after = before;
    after.push_back(daily::FileName());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(SaveFiles(), after);

    Restart();
    const daily::LoadedBook loaded = daily::LoadBook();
    EXPECT_EQ(loaded.problem, "");
    ASSERT_EQ(loaded.book.days.size(), 2u);
    EXPECT_EQ(loaded.book.days[0].date, (DailyDate{2027, 1, 3}));
    EXPECT_EQ(loaded.book.days[1].bestLevel, 40);
    EXPECT_EQ(loaded.book.days[1].bestDiamonds, 12);
    EXPECT_EQ(loaded.book.days[1].runs, 2);
}

TEST_F(DailyFileTest, AnUnreadableFileIsKeptAsideByteForByteAndANewOneStarted) {
    const std::string good = R"({"days":[{"date":"2027-01-01","bestLevel":3,"bestDiamonds":1,"runs":1}]})";
    const std::string broken[] = {
        "not json at all",
        R"({"days":[{"date":"2027-01-01","bestLevel":3,"bestDiamonds":1,"runs":1})",  // cut short
        R"({"days":{}})",
        R"([1,2])",
        R"({"days":[{"date":"2027-02-30","bestLevel":3,"bestDiamonds":1,"runs":1}]})",
        R"({"days":[{"date":"2027-01-01","bestLevel":-3,"bestDiamonds":1,"runs":1}]})",
        R"({"days":[{"date":"2027-01-01","bestLevel":"3","bestDiamonds":1,"runs":1}]})",
        R"({"days":[{"date":"2027-01-01","bestDiamonds":1,"runs":1}]})",
        R"({"days":[{"date":"2027-01-01","bestLevel":3,"bestDiamonds":1,"runs":1},)"
        R"({"date":"2027-01-01","bestLevel":4,"bestDiamonds":1,"runs":1}]})",
    };
    WriteRaw(daily::FileName(), good);
    EXPECT_EQ(daily::LoadBook().book.days.size(), 1u);
    for (const std::string& bytes : broken) {
        std::filesystem::remove_all(SaveDir());
        WriteRaw(daily::FileName(), bytes);
        const daily::LoadedBook loaded = daily::LoadBook();
        EXPECT_NE(loaded.problem, "") << bytes;
        EXPECT_TRUE(loaded.book.days.empty()) << bytes;
        ASSERT_NE(loaded.keptAs, "") << bytes;
        EXPECT_EQ(engine::ReadWholeFile(loaded.keptAs).value_or(""), bytes);
        EXPECT_FALSE(engine::FileExists(Path())) << bytes;
        // The next result starts a new file; the kept one stays as it was.
        const daily::DailyResult r = daily::RecordRun({2027, 1, 2}, 8, 2);
        EXPECT_TRUE(r.saved);
        EXPECT_EQ(daily::LoadBook().book.days.size(), 1u);
        EXPECT_EQ(engine::ReadWholeFile(loaded.keptAs).value_or(""), bytes);
    }
    EXPECT_TRUE(log.Contains("is unreadable"));
}

TEST_F(DailyFileTest, AFileThatCannotBeReadIsLeftAloneAndTheResultSaidToBeUnsaved) {
    WriteRaw(daily::FileName(),
             R"({"days":[{"date":"2027-01-01","bestLevel":3,"bestDiamonds":1,"runs":1}]})");
    const std::string bytes = ReadRaw(daily::FileName());
    engine::SetReadFault({daily::FileName(), engine::ReadStep::Read, EIO, -1});
    const daily::DailyResult r = daily::RecordRun({2027, 1, 2}, 8, 2);
    EXPECT_FALSE(r.saved);
    EXPECT_FALSE(daily::AllRecorded());
    engine::ClearReadFault();
    // Not written over for the rest of the launch, even once it reads again.
    EXPECT_FALSE(daily::RecordRun({2027, 1, 2}, 9, 2).saved);
    EXPECT_EQ(ReadRaw(daily::FileName()), bytes);
    EXPECT_EQ(SaveFiles(), std::vector<std::string>{daily::FileName()});
}

TEST_F(DailyFileTest, ACrashOrAFullDiskDuringASaveLeavesTheFileAsItWas) {
    ASSERT_TRUE(daily::RecordRun({2027, 1, 1}, 3, 1).saved);
    const std::string before = ReadRaw(daily::FileName());
    for (const engine::WriteStep step :
         {engine::WriteStep::Write, engine::WriteStep::Flush, engine::WriteStep::Rename}) {
        engine::SetStorageFault({step, ENOSPC, 0, 1});
        EXPECT_FALSE(daily::RecordRun({2027, 1, 2}, 50, 9).saved);
        EXPECT_EQ(ReadRaw(daily::FileName()), before);
        EXPECT_EQ(SaveFiles(), std::vector<std::string>{daily::FileName()});  // no temporary file left
    }
    EXPECT_FALSE(daily::AllRecorded());
    // The disk mended, the next result is saved with what the file held.
    const daily::DailyResult r = daily::RecordRun({2027, 1, 2}, 50, 9);
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(daily::LoadBook().book.days.size(), 2u);

    // What a kill in the middle of a save leaves is removed at the next start-up.
    WriteRaw(daily::FileName() + ".tmp-a1B2c3", "half");
    DatabaseManager::RemoveStaleTemporaryFiles();
    EXPECT_EQ(SaveFiles(), std::vector<std::string>{daily::FileName()});
}

}  // namespace
