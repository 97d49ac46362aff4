// hopspire-sim from the command line: figures that do not depend on the number of jobs, every field of
// the JSON documents, the files of --out with replays the game tells again, and refusals in one line.
// Few, short runs: the weak autoplayer's. The quartiles and the best and worst runs' choice on known runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/sim/sim_summary.h"
#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {
// Runs the simulator program as a child process and checks its exit status, its printed text and
// the files it writes, then checks the figures' arithmetic directly. The command-line tests go
// through Sim, and those that keep files give it a TempDir and read the run lines back with Lines.
// The figures tests start no process: they build results with RunAt and compare Quantile, Figures,
// BetterRun and WorseRun with values worked out by hand.
CliResult Sim(const std::string& args, bool withStderr = false) {
    return RunCommand(std::string(SIM_EXE) + " " + args, withStderr);
}

// A file that cannot be opened gives an empty vector and no error, so callers check the size or
// use at(0) before they trust a line.
std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}
}  // namespace

TEST(SimCliTest, TheRunsAreTheSameWhateverTheNumberOfJobs) {
    TempDir dir;
    const std::string common = "--runs 5 --skill weak --seed 40 --character all ";
    ASSERT_EQ(Sim(common + "--jobs 1 --out " + dir.File("one")).status, 0);
    ASSERT_EQ(Sim(common + "--jobs 3 --out " + dir.File("three")).status, 0);
    const auto one = Lines(dir.File("one/runs.jsonl")), three = Lines(dir.File("three/runs.jsonl"));
    ASSERT_EQ(one.size(), 20u) << "five runs of each of four characters";
    // The vectors are compared element by element, so the lines must agree in order as well as in
    // content, however three jobs shared out the work.
    EXPECT_EQ(one, three);
    // The k-th run of each character takes seed S + k.
    const auto first = nlohmann::json::parse(one[0]), sixth = nlohmann::json::parse(one[5]);
    EXPECT_EQ(first["seed"], 40);
    EXPECT_EQ(first["character"], "robin");
    EXPECT_EQ(sixth["seed"], 40);
    EXPECT_EQ(sixth["character"], "molly");
    EXPECT_EQ(nlohmann::json::parse(one[4])["seed"], 44);
}

TEST(SimCliTest, JsonGivesOneDocumentPerModeAndCharacterWithEveryFigure) {
    // Neither --mode nor --character is given, so the arcade and robin expected below also pin the
    // defaults.
    const CliResult single = Sim("--runs 3 --skill weak --seed 7 --jobs 2 --json");
    ASSERT_EQ(single.status, 0) << single.out;
    const auto doc = nlohmann::json::parse(single.out);
    ASSERT_TRUE(doc.is_object()) << "one document for one mode and character";
    EXPECT_EQ(doc["mode"], "arcade");
    EXPECT_EQ(doc["character"], "robin");
    EXPECT_EQ(doc["skill"], "weak");
    EXPECT_EQ(doc["runs"], 3);
    EXPECT_EQ(doc["seed"], 7);
    for (const char* k : {"median", "q1", "q3", "best"}) EXPECT_TRUE(doc["levels"][k].is_number()) << k;
    // The sum ties the causes to the number of runs: a run counted twice, or under a cause outside
    // these four, would move it away from 3.
    long deaths = 0;
    for (const char* k : {"fall", "hit", "lava", "wall"}) {
        ASSERT_TRUE(doc["causes"][k].is_number_integer()) << k;
        deaths += doc["causes"][k].get<long>();
    }
    EXPECT_EQ(deaths, 3) << "every run ends by one cause";
    // The levels depend on the play, so here the figures need only stand in order; their exact
    // values are checked on known runs further down.
    EXPECT_LE(doc["levels"]["q1"].get<double>(), doc["levels"]["median"].get<double>());
    EXPECT_LE(doc["levels"]["median"].get<double>(), doc["levels"]["q3"].get<double>());
    EXPECT_LE(doc["levels"]["q3"].get<double>(), doc["levels"]["best"].get<double>());
    for (const char* k : {"diamonds", "boxes", "time"}) EXPECT_TRUE(doc[k]["mean"].is_number()) << k;
    EXPECT_GT(doc["runsPerSecond"].get<double>(), 0);

    // Two modes for one character make two groups, which turns the output from an object into an
    // array, arcade first.
    const CliResult both = Sim("--runs 1 --skill weak --mode all --jobs 2 --json");
    ASSERT_EQ(both.status, 0);
    const auto list = nlohmann::json::parse(both.out);
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["mode"], "arcade");
    EXPECT_EQ(list[1]["mode"], "hero");
}

TEST(SimCliTest, OutKeepsEveryRunAndTheBestAndWorstReplaysWhichTheGameTellsAgain) {
    TempDir dir;
    const CliResult r = Sim("--runs 4 --skill weak --seed 11 --jobs 2 --out " + dir.path());
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("median"), std::string::npos) << "the summary for a person";
    const auto runs = Lines(dir.File("runs.jsonl"));
    ASSERT_EQ(runs.size(), 4u);
    // The start values lie outside the expected levels, so the first line replaces both, and a
    // level of 0 can still be the best.
    int best = -1, worst = 1 << 30;
    for (const std::string& line : runs) {
        const int level = nlohmann::json::parse(line)["level"];
        best = std::max(best, level);
        worst = std::min(worst, level);
    }
    EXPECT_TRUE(nlohmann::json::parse(Lines(dir.File("summary.json")).at(0)).is_object());
    // The expected levels come from the run lines, not from the simulator's own choice of replay,
    // so a wrongly chosen run shows as a different level.
    for (const auto& [file, level] :
         {std::pair{std::string("best"), best}, std::pair{std::string("worst"), worst}}) {
        const std::string replay = dir.File(file + "-arcade-robin.replay.json");
        ASSERT_TRUE(std::filesystem::exists(replay)) << file;
        const CliResult told =
            RunCommand(std::string(HOPSPIRE_EXE) + " --headless --json --replay " + replay);
        EXPECT_EQ(told.status, 0) << file << ": " << told.out;
        // The JSON is the first line of the output. Without a line break find gives npos, and
        // substr then takes the whole text.
        EXPECT_EQ(nlohmann::json::parse(told.out.substr(0, told.out.find('\n')))["level"], level) << file;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4)
        << "runs, summary and two replays: no worker's leftovers";
}

TEST(SimCliTest, BadOptionsAreRefusedWithOneLine) {
    for (const auto& [args, says] : std::vector<std::pair<std::string, std::string>>{
             {"--runs 0", "--runs takes"},
             {"--mode story", "--mode takes arcade, hero or all"},
             {"--character monush", "--character takes robin, molly, baby, bird or all"},
             {"--skill expert", "--skill takes weak, typical or strong"},
             {"--jobs -1", "--jobs takes"},
             {"--fast", "unknown option '--fast'"},
         }) {
        // Stderr is captured as well, so that the refusal is found whichever stream carries it.
        const CliResult r = Sim(args, true);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.out.find(says), std::string::npos) << args << ": " << r.out;
        // The first line break must be the last character, which rules out a second line. Empty
        // output would pass here, as npos equals size_t 0 - 1, but the check before it fails on
        // that.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    }
}

// ---- the figures, on known runs ----

namespace {
// Sets just the two fields the choice of runs turns on: the level is compared, and the index
// settles a tie.
SimRunResult RunAt(long index, int level) {
    SimRunResult r;
    r.index = index;
    r.level = level;
    return r;
}
}  // namespace

TEST(SimFiguresTest, QuantilesInterpolateBetweenNeighboursOnKnownLevels) {
    // A quantile p lies at position p * (n - 1). For {1, 2, 3, 4}, q1 is at 0.25 * 3 = 0.75, so 1
    // + 0.75 * 1 = 1.75; for {0, 0, 5, 100}, q3 is at 2.25, so 5 + 0.25 * 95 = 28.75.
    const struct {
        std::vector<double> sorted;
        double q1, median, q3;
    } cases[] = {
        {{7}, 7, 7, 7},
        {{1, 2, 3, 4}, 1.75, 2.5, 3.25},
        {{0, 10, 20, 30, 40}, 10, 20, 30},
        {{0, 0, 5, 100}, 0, 2.5, 28.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sorted));
        EXPECT_DOUBLE_EQ(Quantile(c.sorted, 0.25), c.q1);
        EXPECT_DOUBLE_EQ(Quantile(c.sorted, 0.5), c.median);
        EXPECT_DOUBLE_EQ(Quantile(c.sorted, 0.75), c.q3);
        EXPECT_DOUBLE_EQ(Quantile(c.sorted, 0), c.sorted.front());
        EXPECT_DOUBLE_EQ(Quantile(c.sorted, 1), c.sorted.back());
    }
    EXPECT_EQ(Quantile({}, 0.5), 0);
    // The group's figures sort the levels first and take the best as the highest.
    std::vector<SimRunResult> runs = {RunAt(0, 30), RunAt(1, 0), RunAt(2, 40), RunAt(3, 10), RunAt(4, 20)};
    SimGroup g;
    // The group is given the addresses of the elements, so runs must not grow or go away while g
    // is in use.
    for (const auto& r : runs) g.runs.push_back(&r);
    const SimFigures f = Figures(g, 1, 1);
    EXPECT_DOUBLE_EQ(f.q1, 10);
    EXPECT_DOUBLE_EQ(f.median, 20);
    EXPECT_DOUBLE_EQ(f.q3, 30);
    EXPECT_EQ(f.best, 40);
}

TEST(SimFiguresTest, TheBestIsTheHighestLevelAndTheWorstTheLowestTheEarlierRunWinningATie) {
    const struct {
        int levelA, levelB;
        bool aBetter, aWorse;  // a is run 1, b is run 2
    } cases[] = {
        {5, 3, true, false},
        {3, 5, false, true},
        {4, 4, true, true},  // a tie: the earlier run is kept either way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.levelA) + " against " + std::to_string(c.levelB));
        const SimRunResult a = RunAt(1, c.levelA), b = RunAt(2, c.levelB);
        EXPECT_EQ(BetterRun(a, b), c.aBetter);
        EXPECT_EQ(WorseRun(a, b), c.aWorse);
        // With the arguments swapped each answer must turn round, ties included, so the chosen run
        // does not depend on the order of comparison.
        EXPECT_EQ(BetterRun(b, a), !c.aBetter);
        EXPECT_EQ(WorseRun(b, a), !c.aWorse);
    }
}
