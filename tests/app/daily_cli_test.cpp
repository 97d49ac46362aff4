// hopspire --daily [--date YYYY-MM-DD]: the day's climb from the command line, headless, its end line
// naming the date and the day's seed, the same run at two frame rates, the day's best in the daily file,
// and every refusal as one line.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "persistence/daily_climb.h"
#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {
// The arguments go into the command text just as written, so a caller that needs an empty argument
// has to write the quotes itself, as the `--date ''` case below does.
CliResult Game(const std::string& args, bool withStderr = false) {
    return RunCommand(std::string(HOPSPIRE_EXE) + " " + args, withStderr);
}
// The last argument of parse turns exceptions off: output that is not JSON gives a discarded
// value, and the failure then shows the whole output. The output must be one JSON value and
// nothing else, so stray text before or after it fails here too.
nlohmann::json Line(const CliResult& r) {
    auto j = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out;
    return j;
}
}  // namespace

TEST(DailyCliTest, TheDaysClimbEndsWithTheDateAndItsSeedAndTheSameRunAtAnotherFrameRate) {
    TempDir dir;
    const std::string script = dir.File("s.txt");
    // Hop right and back; at 30 frames a second the same moments are half as many frames.
    std::ofstream(script) << "0 axis 1\n2 axis 0\n60 axis -1\n62 axis 0\n";
    // Frame numbers are halved so the moments stay the same: frame 60 at 60 a second and frame 30
    // at 30 a second are both one second in, and 62 becomes 31.
    std::ofstream(dir.File("s30.txt")) << "0 axis 1\n1 axis 0\n30 axis -1\n31 axis 0\n";
    const std::string args = "--headless --daily --date 2027-01-02 --json --data-dir " + dir.File("d");
    const CliResult at60 = Game(args + " --script " + script);
    ASSERT_EQ(at60.status, 0) << at60.out;
    const auto j = Line(at60);
    EXPECT_EQ(j["daily"], "2027-01-02");
    EXPECT_EQ(j["seed"].get<std::uint64_t>(), daily::SeedOf({2027, 1, 2}));
    EXPECT_EQ(j["mode"], "arcade");
    EXPECT_EQ(j["saved"], true);

    const CliResult at30 = Game(args + " --fps 30 --script " + dir.File("s30.txt"));
    ASSERT_EQ(at30.status, 0) << at30.out;
    const auto k = Line(at30);
    // Only what the climb itself decides is compared between the two frame rates.
    for (const char* key : {"seed", "daily", "level", "diamonds", "cause"}) EXPECT_EQ(k[key], j[key]) << key;

    // The next day: another seed. Both days are in the daily file, which the save files sit beside.
    const CliResult next = Game("--headless --daily --date 2027-01-03 --json --script " + script +
                                " --data-dir " + dir.File("d"));
    ASSERT_EQ(next.status, 0) << next.out;
    EXPECT_EQ(Line(next)["seed"].get<std::uint64_t>(), daily::SeedOf({2027, 1, 3}));
    std::ifstream file(dir.File("d") + "/SavedData/Daily.json");
    const auto book = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(book.is_object());
    // Three runs were played but two days are listed, since both runs of 2 January share one
    // entry.
    ASSERT_EQ(book["days"].size(), 2u);
    EXPECT_EQ(book["days"][0]["date"], "2027-01-03");
    EXPECT_EQ(book["days"][1]["date"], "2027-01-02");
    // The runs at 60 and at 30 frames a second both count; the run of the next day does not.
    EXPECT_EQ(book["days"][1]["runs"], 2);
    // Both runs of that day ended on the same level, as checked above, so the best is the level of
    // either.
    EXPECT_EQ(book["days"][1]["bestLevel"], j["level"]);
}

TEST(DailyCliTest, WithoutADateItIsTodaysClimbInUtc) {
    TempDir dir;
    std::ofstream(dir.File("s.txt")) << "0 axis 1\n2 axis 0\n60 axis -1\n62 axis 0\n";
    // The day is read before and after the run, because midnight UTC may pass while the program
    // works. Either day is then a right answer.
    const DailyDate before = daily::TodayUtc();
    const CliResult r =
        Game("--headless --daily --json --script " + dir.File("s.txt") + " --data-dir " + dir.File("d"));
    ASSERT_EQ(r.status, 0) << r.out;
    const auto j = Line(r);
    const DailyDate after = daily::TodayUtc();
    const std::string date = j["daily"];
    EXPECT_TRUE(date == daily::FormatDate(before) || date == daily::FormatDate(after)) << date;
    std::string error;
    // The seed is worked out from the date the program printed, not from a fresh reading of the
    // clock, so a change of day cannot upset this check.
    EXPECT_EQ(j["seed"].get<std::uint64_t>(), daily::SeedOf(*daily::ParseDate(date, error)));
}

TEST(DailyCliTest, BadDatesAndOptionsThatCannotGoWithItAreRefusedWithOneLine) {
    TempDir data;
    struct Case {
        std::string args, message;
    };
    // Each message is a piece to be found in the output, not the whole line. 2027 is no leap year,
    // so its February ends at 28.
    const Case cases[] = {
        {"--daily --date 2027-02-29",
         "--date takes a day of the calendar as YYYY-MM-DD, not '2027-02-29': that "
         "month has no day 29"},
        {"--daily --date 2027-13-01", "there is no month 13"},
        {"--daily --date 27-01-02", "a date is written YYYY-MM-DD"},
        {"--daily --date 1969-12-31", "the year must be from 1970 to 9999"},
        {"--daily --date ''", "--date needs a date YYYY-MM-DD"},
        {"--date 2027-01-02", "--date goes with --daily"},
        {"--daily --play arcade", "--daily climbs the day's levels in Arcade, so it cannot go with --play"},
        {"--daily --seed 4", "so it cannot go with --seed"},
        {"--daily --start-level 30", "so it cannot go with --start-level"},
        {"--daily --daily", "--daily"},
    };
    for (const Case& c : cases) {
        const CliResult r = Game("--headless " + c.args + " --data-dir " + data.File("d"), true);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
        // The first line break has to be the last character, which leaves no room for a second
        // line.
        EXPECT_EQ(r.out.find("\n"), r.out.size() - 1) << "one line: " << r.out;
    }
}
