// The simulator split into shards and merged again, on this machine: shards played by --shard and by a
// Slurm array task's variables give, merged, exactly what the whole run gives; a missing, doubled, foreign
// or malformed shard is refused with one line naming it (file and line); the shard arithmetic on known
// inputs; and --content-dir playing another content folder. (The same on a real one-node Slurm is the
// cluster test, tests/cluster.)
#include "app/sim/sim_shard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
// Plays one small simulation whole and in three shards, then checks that merging the shards gives
// the same files and figures, and that spoiled shards are refused. SimShardTest plays the runs
// once for its tests, which read the shared folders or spoil a copy of them. The other tests need
// no fixture: they try bad options on the command line, call ShardRange, ParseShard and
// ShardOfArrayTask directly, and play changed copies of the content folder. Text that carries the
// measured speed goes through WithoutSpeed before it is compared.
CliResult Sim(const std::string& args, bool withStderr = false) {
    return RunCommand(std::string(SIM_EXE) + " " + args, withStderr);
}

// Takes the text with its line breaks, so that comparisons are of whole files. A file that cannot
// be opened reads as an empty string.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// Replaces the whole file. The temporary stream is closed at the end of the statement, so the text
// is written out before a program started next reads it.
void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}
// The speed is measured, so it differs between two equal simulations. The optional comma goes with
// the field: {"a":1,"runsPerSecond":12.5} becomes {"a":1}.
std::string WithoutSpeed(const std::string& text) {
    return std::regex_replace(text, std::regex(R"(,?"runsPerSecond":[-0-9.eE+]+)"), "");
}
// Sorted, because a directory is listed in no fixed order, and names without their folder, so that
// the lists of two folders can be compared.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Eight weak runs over four groups, so that the three shards (2, 3 and 3 runs) cut through groups.
const std::string kSetup = "--runs 2 --character all --skill weak --seed 31 ";

// The whole run and its three shards, played once for every test of the merge.
class SimShardTest : public ::testing::Test {
  protected:
    // The shards are given one --out folder and each makes its own subfolder in it. The number of
    // jobs varies on purpose, as it must not show in the results. The tests share what is played
    // here, so one that spoils a shard has to work on a copy.
    static void SetUpTestSuite() {
        dir_ = new TempDir("hopspire-shards");
        ASSERT_EQ(Sim(kSetup + "--jobs 2 --out " + dir_->File("whole")).status, 0);
        ASSERT_EQ(Sim(kSetup + "--jobs 1 --shard 0/3 --out " + dir_->File("shards")).status, 0);
        ASSERT_EQ(Sim(kSetup + "--jobs 2 --shard 2/3 --out " + dir_->File("shards")).status, 0);
        // Shard 1 as a Slurm array task finds it (array 5-7, task 6) with its jobs.
        const CliResult task = RunCommand(
            "SLURM_ARRAY_TASK_ID=6 SLURM_ARRAY_TASK_MIN=5 SLURM_ARRAY_TASK_COUNT=3 SLURM_CPUS_PER_TASK=2 " +
            std::string(SIM_EXE) + " " + kSetup + "--out " + dir_->File("shards"));
        // The task's place in the array gives the shard: 6 - 5 = 1, and the count of 3 makes it
        // 1/3.
        ASSERT_EQ(task.status, 0);
        // No --jobs is given here, so the 2 can only have come from SLURM_CPUS_PER_TASK.
        EXPECT_NE(task.out.find("with 2 jobs"), std::string::npos) << task.out;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static fs::path Whole() { return dir_->File("whole"); }
    static fs::path Shards() { return dir_->File("shards"); }
    // A copy of the shards to spoil.
    static fs::path CopyOfShards(const TempDir& into) {
        // The copy goes into the caller's own folder, which leaves the shared shards as they were
        // played for the tests that follow.
        const fs::path copy = fs::path(into.path()) / "shards";
        fs::copy(Shards(), copy, fs::copy_options::recursive);
        return copy;
    }
    // Static, because the suite's set-up runs before any test object exists; the folder is held
    // from there until TearDownTestSuite.
    static TempDir* dir_;
};
TempDir* SimShardTest::dir_ = nullptr;

TEST_F(SimShardTest, EachShardPlaysItsBlockOfTheWholeRunsLines) {
    EXPECT_EQ(FilesIn(Shards()), (std::vector<std::string>{"shard-0-of-3", "shard-1-of-3", "shard-2-of-3"}));
    std::string joined;
    // Joined by shard number, not in the order they were played, which was 0, 2, 1.
    for (int i = 0; i < 3; ++i)
        joined += Read(Shards() / ("shard-" + std::to_string(i) + "-of-3") / "runs.jsonl");
    EXPECT_EQ(joined, Read(Whole() / "runs.jsonl"))
        << "the shards' lines, one after another, are the whole run's";
    const auto record = nlohmann::json::parse(Read(Shards() / "shard-1-of-3" / "shard.json"));
    EXPECT_EQ(record["shard"], 1);
    EXPECT_EQ(record["of"], 3);
    // Shard 0 holds runs 0 and 1, so shard 1 starts at 2 and holds 2, 3 and 4. With two runs to a
    // character, run 4 is the first half of the third group, whose other half is in shard 2.
    EXPECT_EQ(record["first"], 2);
    EXPECT_EQ(record["count"], 3);
    EXPECT_EQ(record["jobs"], 2) << "from SLURM_CPUS_PER_TASK";
}

TEST_F(SimShardTest, TheMergeGivesWhatTheWholeRunGives) {
    TempDir out;
    const CliResult merged = Sim("merge " + Shards().string() + " --out " + out.File("merged"));
    ASSERT_EQ(merged.status, 0);
    const fs::path m = out.File("merged");
    EXPECT_EQ(FilesIn(m), FilesIn(Whole())) << "runs, summary, and each group's best and worst replay";
    // runs.jsonl, summary.json and a best and a worst replay for each of four characters: 2 + 4 *
    // 2 = 10.
    EXPECT_EQ(FilesIn(m).size(), 10u);
    for (const std::string& name : FilesIn(Whole())) {
        // The summary is the one file with a measured figure in it; the rest must match to the
        // byte. That includes the replays of the group cut between shards 1 and 2, where the merge
        // has to choose between two shards' runs.
        if (name == "summary.json")
            EXPECT_EQ(WithoutSpeed(Read(m / name)), WithoutSpeed(Read(Whole() / name)));
        else
            EXPECT_EQ(Read(m / name), Read(Whole() / name)) << name;
    }
    // The summary for a person: every figure the same; only the speed line (measured) differs.
    const CliResult whole = Sim(kSetup + "--jobs 2");
    ASSERT_EQ(whole.status, 0);
    // Drops the last line. The search starts at size - 2 to step over the final line break and so
    // finds the one before it: "a\nb\n" gives "a".
    const auto table = [](const std::string& text) {
        return text.substr(0, text.rfind('\n', text.size() - 2));
    };
    EXPECT_EQ(table(merged.out), table(whole.out));
    EXPECT_NE(merged.out.find("8 runs in"), std::string::npos) << merged.out;
    // --json, and the shard folders named one by one, in any order.
    const CliResult json =
        Sim("merge " + (Shards() / "shard-2-of-3").string() + " " + (Shards() / "shard-0-of-3").string() +
            " " + (Shards() / "shard-1-of-3").string() + " --json");
    ASSERT_EQ(json.status, 0);
    EXPECT_EQ(WithoutSpeed(json.out), WithoutSpeed(Read(Whole() / "summary.json")));
}

TEST_F(SimShardTest, AMissingDoubledForeignOrMalformedShardIsRefusedByName) {
    // Each case spoils one thing in a fresh copy and names the start of the message it must bring.
    // The copy's path is not known until the test runs, hence the "@".
    const struct {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        std::string says;  // with "@" for the copy's folder
    } cases[] = {
        {"a shard missing", [](const fs::path& s) { fs::remove_all(s / "shard-1-of-3"); },
         "shard 1 of 3 missing (expected shard-1-of-3 beside @/shard-0-of-3)"},
        {"a shard that did not finish",
         [](const fs::path& s) { fs::remove(s / "shard-2-of-3" / "shard.json"); },
         "@/shard-2-of-3: no shard.json (the shard did not finish"},
        {"a record that is no JSON",
         [](const fs::path& s) { Write(s / "shard-0-of-3" / "shard.json", "{\n\"shard\": 0,\n oops"); },
         "@/shard-0-of-3/shard.json:3: not JSON"},
        {"a record without its setup",
         [](const fs::path& s) { Write(s / "shard-0-of-3" / "shard.json", R"({"shard":0,"of":3})"); },
         "@/shard-0-of-3/shard.json:1: not a shard record"},
        {"a shard of another seed",
         [](const fs::path& s) {
             const fs::path f = s / "shard-2-of-3" / "shard.json";
             // Changes the seed in the shard's record alone, so shard 2 no longer agrees with
             // shard 0, the one it is compared with.
             Write(f, std::regex_replace(Read(f), std::regex(R"("seed":31)"), R"("seed":32)"));
         },
         "@/shard-2-of-3: shard 2/3 is of another simulation than @/shard-0-of-3"},
        {"a run line that is no JSON",
         [](const fs::path& s) {
             const fs::path f = s / "shard-2-of-3" / "runs.jsonl";
             std::string t = Read(f);
             Write(f, t.substr(0, t.find('\n') + 1) + "{\"index\":6,\n" + t.substr(t.find('\n') + 1));
         },
         "@/shard-2-of-3/runs.jsonl:2: not a run line"},
        {"a run line without a field",
         [](const fs::path& s) {
             const fs::path f = s / "shard-1-of-3" / "runs.jsonl";
             // The field goes from all the lines of the shard, and the refusal names the first of
             // them.
             Write(f, std::regex_replace(Read(f), std::regex(R"(,"hops":[0-9]+)"), ""));
         },
         "@/shard-1-of-3/runs.jsonl:1: not a run line"},
        {"runs out of order",
         [](const fs::path& s) {
             const fs::path f = s / "shard-1-of-3" / "runs.jsonl";
             std::istringstream in(Read(f));
             std::string a, b, c;
             // The comma operator works from left to right, so a, b and c are runs 2, 3 and 4.
             // Written back as b, a, c, the file starts with run 3.
             std::getline(in, a), std::getline(in, b), std::getline(in, c);
             Write(f, b + "\n" + a + "\n" + c + "\n");
         },
         "@/shard-1-of-3/runs.jsonl:1: run 3 where run 2 was due"},
        {"a run of another seed",
         [](const fs::path& s) {
             const fs::path f = s / "shard-0-of-3" / "runs.jsonl";
             // Robin's two runs have seeds 31 and 32, so the pattern changes the second line and
             // leaves the first as it was.
             Write(f, std::regex_replace(Read(f), std::regex(R"("seed":32)"), R"("seed":33)"));
         },
         "@/shard-0-of-3/runs.jsonl:2: run 1 is not of this simulation (seed 33"},
        {"runs cut short",
         [](const fs::path& s) {
             const fs::path f = s / "shard-2-of-3" / "runs.jsonl";
             std::string t = Read(f);
             // Cuts after the line break that ends the second line. Both lines left are whole and
             // in order, so just the count, 2 instead of 3, gives the loss away.
             Write(f, t.substr(0, t.rfind('\n', t.size() - 2) + 1));
         },
         "@/shard-2-of-3/runs.jsonl: 2 runs of the shard's 3 (shard 2/3 did not finish)"},
        {"a replay missing",
         [](const fs::path& s) { fs::remove(s / "shard-0-of-3" / "best-arcade-robin.replay.json"); },
         "@/shard-0-of-3/best-arcade-robin.replay.json: missing (the replay of run "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path copy = CopyOfShards(dir);
        c.spoil(copy);
        const CliResult r = Sim("merge " + copy.string() + " --out " + dir.File("merged"), true);
        // Status 1 is for shards that cannot be merged; a wrong option or a bad --out gives 2, as
        // the tests below expect.
        EXPECT_EQ(r.status, 1);
        const std::string says = std::regex_replace(c.says, std::regex("@"), copy.string());
        EXPECT_NE(r.out.find("hopspire-sim: " + says), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        // The shards must be checked before the first output is written: a spoiled last shard may
        // not leave a partial merge behind.
        EXPECT_FALSE(fs::exists(dir.File("merged/runs.jsonl"))) << "nothing merged from a bad shard";
    }
    // A shard given twice: the folder holding it and the shard itself.
    const CliResult twice =
        Sim("merge " + Shards().string() + " " + (Shards() / "shard-0-of-3").string(), true);
    EXPECT_EQ(twice.status, 1);
    // The parent folder already brings in shard 0, and it is then named again, so both paths in
    // the message are the same.
    EXPECT_NE(twice.out.find("shard 0/3 is given twice: " + (Shards() / "shard-0-of-3").string() + " and " +
                             (Shards() / "shard-0-of-3").string()),
              std::string::npos)
        << twice.out;
}

TEST_F(SimShardTest, TheMergeNeverWritesOverAShard) {
    const fs::path shard = Shards() / "shard-0-of-3";
    // Kept to show that the refusal comes before the shard's lines are touched; the folder is
    // shared, so an overwrite would spoil it for other tests too.
    const std::string before = Read(shard / "runs.jsonl");
    const CliResult r = Sim("merge " + Shards().string() + " --out " + shard.string(), true);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("is a shard folder"), std::string::npos) << r.out;
    EXPECT_EQ(Read(shard / "runs.jsonl"), before);
}

TEST(SimShardCliTest, ShardOptionsAndArrayTasksThatMakeNoShardAreRefusedWithOneLine) {
    TempDir dir;
    const std::string out = " --out " + dir.path();
    for (const auto& [args, says] : std::vector<std::pair<std::string, std::string>>{
             {"--shard 4/4" + out, "--shard takes I/N with 0 <= I < N (shard I of N), not '4/4'"},
             {"--shard 1/0" + out, "--shard takes I/N"},
             {"--shard 1" + out, "--shard takes I/N"},
             {"--shard 0/2", "a shard (--shard or a Slurm array task) needs --out DIR"},
             {"--runs 2 --shard 0/3" + out, "--shard 0/3: more shards than the 2 runs"},
             {"SLURM_ARRAY_TASK_ID=3 SLURM_ARRAY_TASK_COUNT=3" + out, "the Slurm array task makes no shard"},
             {"SLURM_ARRAY_TASK_ID=1" + out, "SLURM_ARRAY_TASK_COUNT=unset"},
             {"SLURM_CPUS_PER_TASK=0 --shard 0/1" + out, "SLURM_CPUS_PER_TASK is not a number of jobs"},
             {"--content-dir " + dir.File("nothing"),
              "--content-dir: " + dir.File("nothing") + " is not a folder"},
             {"merge", "merge needs the shard folders"},
             {"merge " + dir.path() + " --fast", "unknown option '--fast'"},
         }) {
        // Variables go before the program, options after it.
        std::string env, options = args;
        // Moves the leading SLURM_ words over one at a time: "SLURM_ARRAY_TASK_ID=1 --out D"
        // becomes the prefix "SLURM_ARRAY_TASK_ID=1 " and the options "--out D". Searching from
        // position 0 matches at the very start and nowhere later.
        while (options.rfind("SLURM_", 0) == 0) {
            const std::size_t space = options.find(' ');
            env += options.substr(0, space + 1);
            options = space == std::string::npos ? "" : options.substr(space + 1);
        }
        // The prefix keeps its last space, so the shell sets the variables for this one command
        // and the test's own environment stays as it was.
        const CliResult r = RunCommand(env + SIM_EXE + " " + options, true);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.out.find(says), std::string::npos) << args << ": " << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    // The refusals above must come before anything is written to --out. The merge below also
    // relies on the folder being empty.
    EXPECT_TRUE(fs::is_empty(dir.path())) << "nothing played";
    const CliResult none = Sim("merge " + dir.path(), true);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.out.find(dir.path() + " holds no shard"), std::string::npos) << none.out;
}

// ---- the shard arithmetic ----

TEST(SimShardRangeTest, ShardsCoverEveryRunOnceInOrderInBlocksOfNearlyEqualSize) {
    // The pairs include one shard for everything, one run to a shard, and sizes where total times
    // index no longer fits in 32 bits: 80'000'000 * 999'998 is about 8e13.
    for (const auto& [total, count] : std::vector<std::pair<long, int>>{
             {8, 3}, {12, 4}, {5, 5}, {7, 1}, {1'000'003, 7}, {80'000'000, 999'999}}) {
        SCOPED_TRACE(std::to_string(total) + " runs in " + std::to_string(count) + " shards");
        // The start values are the extremes, so the first shard replaces both.
        long next = 0, smallest = total, largest = 0;
        for (int i = 0; i < count; ++i) {
            const auto [first, end] = ShardRange(total, {i, count});
            // The end of a range is one past its last run, so it must be the next one's first: 8
            // runs in 3 shards are 0-2, 2-5 and 5-8. Stopping at the first gap or overlap avoids
            // up to 999'999 failures that follow from it.
            ASSERT_EQ(first, next);
            smallest = std::min(smallest, end - first);
            largest = std::max(largest, end - first);
            next = end;
        }
        EXPECT_EQ(next, total);
        EXPECT_LE(largest - smallest, 1);
    }
}

TEST(SimShardRangeTest, ShardsAreReadFromTheOptionAndFromAnArrayTask) {
    std::string error;
    for (const auto& [text, index, count] : std::vector<std::tuple<std::string, int, int>>{
             {"0/1", 0, 1}, {"3/4", 3, 4}, {"999/1000", 999, 1000}}) {
        const auto s = ParseShard(text, error);
        ASSERT_TRUE(s) << text;
        EXPECT_EQ(s->index, index);
        EXPECT_EQ(s->count, count);
    }
    // The whole text must be a shard: a leading space, a trailing letter or a second slash is
    // refused, as are an index that reaches the count and a count of 0.
    for (const char* bad : {"4/4", "-1/4", "1/0", "a/b", "1/", "/4", "1/4x", " 1/4", "1/2/3", ""})
        EXPECT_FALSE(ParseShard(bad, error)) << bad;

    const struct {
        // With no variables there is no shard and no error, which is an ordinary run. A task id
        // that makes no shard is an error: with a minimum of 4 and a count of 4, id 5 gives 1/4,
        // but id 3 would give -1.
        std::map<std::string, std::string> env;
        std::optional<std::pair<int, int>> shard;
        bool error;
    } tasks[] = {
        {{}, std::nullopt, false},
        {{{"SLURM_ARRAY_TASK_ID", "2"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, std::pair{2, 4}, false},
        {{{"SLURM_ARRAY_TASK_ID", "5"}, {"SLURM_ARRAY_TASK_MIN", "4"}, {"SLURM_ARRAY_TASK_COUNT", "4"}},
         std::pair{1, 4},
         false},
        {{{"SLURM_ARRAY_TASK_ID", "4"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, std::nullopt, true},
        {{{"SLURM_ARRAY_TASK_ID", "3"}, {"SLURM_ARRAY_TASK_MIN", "4"}, {"SLURM_ARRAY_TASK_COUNT", "4"}},
         std::nullopt,
         true},
        {{{"SLURM_ARRAY_TASK_ID", "1"}}, std::nullopt, true},
        {{{"SLURM_ARRAY_TASK_ID", "x"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, std::nullopt, true},
    };
    for (const auto& t : tasks) {
        SCOPED_TRACE(::testing::PrintToString(t.env));
        // The string is shared with the ParseShard checks above and between cases, so text left
        // from an earlier refusal would count as this case's error.
        error.clear();
        const auto s = ShardOfArrayTask(
            [&](const char* name) {
                // Answers from the case's map as getenv would, with null for an unset name. The
                // pointer stays good for the call because the map outlives it.
                auto it = t.env.find(name);
                return it == t.env.end() ? nullptr : it->second.c_str();
            },
            error);
        EXPECT_EQ(!error.empty(), t.error) << error;
        // Has to stop the test on a mismatch, since the comparison below reads the expected pair
        // whenever a shard came back.
        ASSERT_EQ(s.has_value(), t.shard.has_value());
        if (s) {
            EXPECT_EQ(std::pair(s->index, s->count), *t.shard);
        }
    }
}

// ---- another content folder ----

TEST(SimContentDirTest, AnotherContentFolderIsWhatTheRunsPlay) {
    TempDir dir;
    // One folder stays an exact copy, one gets other spawn settings and one a file that cannot be
    // parsed.
    const fs::path same = dir.File("same"), changed = dir.File("changed"), broken = dir.File("broken");
    for (const fs::path& p : {same, changed, broken})
        fs::copy(HOPSPIRE_CONTENT_DIR, p, fs::copy_options::recursive);
    // The variant: a trap on every platform from the start.
    for (const auto& e : fs::directory_iterator(changed / "Prefabs/SpawnSetting/Platform")) {
        nlohmann::json j = nlohmann::json::parse(Read(e.path()));
        // Changes two fields and writes the rest of the object back, so these settings are all
        // that sets the variant apart.
        j["trap"] = 1000;
        j["chanceTrapDismiss"] = 0.0;
        Write(e.path(), j.dump(2));
    }
    // The text stops after a colon, so the file exists but is not JSON.
    Write(broken / "Prefabs/SpawnSetting/Platform/Platform0011.json", "{ \"category\": ");

    // Seed, runs and jobs are the same for the three commands, which leaves the content folder as
    // the one difference.
    const std::string common = "--runs 3 --skill weak --seed 3 --jobs 3 --json ";
    const CliResult own = Sim(common), copy = Sim(common + "--content-dir " + same.string()),
                    variant = Sim(common + "--content-dir " + changed.string());
    ASSERT_EQ(own.status, 0);
    ASSERT_EQ(copy.status, 0);
    ASSERT_EQ(variant.status, 0);
    EXPECT_EQ(WithoutSpeed(copy.out), WithoutSpeed(own.out)) << "a copy of the content plays the same runs";
    // Taking the speed out matters most here: two measured speeds hardly ever agree, so with them
    // left in the check would pass even if the content had been ignored.
    EXPECT_NE(WithoutSpeed(variant.out), WithoutSpeed(own.out)) << "changed spawn settings change the runs";

    const CliResult bad = Sim("--runs 1 --skill weak --content-dir " + broken.string(), true);
    // The option itself is accepted, as the folder exists; the failure comes from reading the
    // content, hence status 1 and not 2.
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("content/Prefabs/SpawnSetting/Platform/Platform0011.json: not valid JSON"),
              std::string::npos)
        << bad.out;
    // The message names the file under content/ whatever folder was given, so it must also say
    // which folder that stands for.
    EXPECT_NE(bad.out.find("(content/ is " + broken.string() + ")"), std::string::npos)
        << "the folder the broken file is in: " << bad.out;
}
}  // namespace
