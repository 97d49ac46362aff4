// hopspire --play from the command line: repeatable runs, scripted input, the end-of-run line, refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {
using Result = CliResult;

// Tests that parse the output as JSON leave withStderr off, since a warning mixed into it would
// break the parse; tests of messages turn it on.
Result Game(const std::string& args, bool withStderr = false) {
    return RunCommand(std::string(HOPSPIRE_EXE) + " " + args, withStderr);
}

// The temporary stream closes at the end of its statement, so the game finds the complete file.
std::string Script(const TempDir& dir, const std::string& name, const std::string& text) {
    const std::string file = dir.File(name);
    std::ofstream(file) << text;
    return file;
}

// The whole output is parsed, so a second line after the JSON makes it invalid and fails the
// check. The failure does not stop the test, and the caller gets the discarded value.
nlohmann::json Line(const Result& r) {
    auto j = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out;
    return j;
}
}  // namespace

TEST(PlayCliTest, TheSameSeedAndScriptGiveTheSameLineTwiceAndTheLineHasEveryField) {
    TempDir dir;
    const std::string script =
        Script(dir, "s.txt", "# hop, wait, hop\n0 axis 1\n2 axis 0\n60 axis -1\n62 axis 0\n");
    const std::string args = "--headless --play arcade --json --seed 41 --script " + script;
    // Each run has a data folder of its own; in a shared one the second would start from what the
    // first had saved.
    const Result a = Game(args + " --data-dir " + dir.File("a"));
    const Result b = Game(args + " --data-dir " + dir.File("b"));
    ASSERT_EQ(a.status, 0);
    // The raw text is compared, so the order and the formatting of the fields must repeat as well.
    EXPECT_EQ(a.out, b.out);
    const auto j = Line(a);
    for (const char* key : {"seed", "mode", "character", "level", "diamonds", "boxes", "time", "cause",
                            "frames", "added", "saved"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["seed"], 41);
    EXPECT_EQ(j["mode"], "arcade");
    EXPECT_EQ(j["character"], "robin");
    EXPECT_EQ(std::count(a.out.begin(), a.out.end(), '\n'), 1);
}

TEST(PlayCliTest, OneHopOntoAPlatformAndThenStandingStillEndsByLavaAtLevelOne) {
    // The first level has a platform left or right of the start, or both: one direction lands.
    int lava = 0;
    // Both directions are tried with the same seed, each in a new data folder. A hop that lands
    // waits for the lava at level 1, and a hop that misses falls or meets a wall at level 0.
    for (const int dir : {-1, 1}) {
        TempDir data;
        const std::string script = Script(data, "hop.txt", "0 axis " + std::to_string(dir) + "\n2 axis 0\n");
        const Result r = Game("--headless --play arcade --json --seed 7 --script " + script + " --data-dir " +
                              data.File("d"));
        ASSERT_EQ(r.status, 0) << r.out;
        const auto j = Line(r);
        if (j["cause"] == "lava") {
            ++lava;
            EXPECT_EQ(j["level"], 1);
            EXPECT_GT(j["time"].get<double>(), 2.0) << "two seconds of waiting, then the rise";
            EXPECT_TRUE(std::filesystem::exists(data.File("d/SavedData/GameRecord.dat")))
                << "the result is kept";
        } else {
            EXPECT_EQ(j["level"], 0);
            EXPECT_TRUE(j["cause"] == "fall" || j["cause"] == "wall") << j.dump();
        }
    }
    // One landing is enough, and two are fine when there are platforms on both sides.
    EXPECT_GE(lava, 1);
}

TEST(PlayCliTest, WithNoInputTheLavaNeverMovesAndOnlyFramesEndsTheRunSavingNothing) {
    TempDir data;
    // The frame limit is what ends this run: nothing hops, so no lava comes. The temporary folder
    // is itself the data folder, so SavedData would appear directly in it.
    const Result r = Game("--headless --play arcade --json --seed 3 --frames 1500 --data-dir " + data.path());
    ASSERT_EQ(r.status, 0);
    const auto j = Line(r);
    EXPECT_EQ(j["cause"], "frames");
    EXPECT_EQ(j["level"], 0);
    // The count is lower than the 1500 asked for, because frames before the game scene are not in
    // it.
    EXPECT_GT(j["frames"].get<long>(), 1000);
    EXPECT_FALSE(std::filesystem::exists(data.File("SavedData"))) << "nothing saved";
}

TEST(PlayCliTest, TheSeedInForceIsPrintedWhenNoneWasGiven) {
    TempDir data;
    const Result a = Game("--headless --play arcade --json --frames 200 --data-dir " + data.File("a"));
    const auto j = Line(a);
    // The seed must be read as an unsigned 64-bit whole number; as a double, a large one would
    // lose digits and start a different run.
    ASSERT_TRUE(j["seed"].is_number_unsigned());
    const Result b = Game("--headless --play arcade --json --frames 200 --seed " +
                          std::to_string(j["seed"].get<std::uint64_t>()) + " --data-dir " + data.File("b"));
    EXPECT_EQ(a.out, b.out) << "the printed seed repeats the run";
}

TEST(PlayCliTest, LockedModesAndCharactersAndBadScriptsAreRefusedWithOneLine) {
    TempDir data;
    struct Case {
        std::string args, message;
    };
    const std::string bad = Script(data, "bad.txt", "0 axis 1\n\n# fine so far\n12 jump\n");
    const std::string badKey = Script(data, "key.txt", "3:0 key shift down\n");
    // No run has saved anything in the data folder used here, so the Hero mode and the other
    // characters are still locked.
    const Case cases[] = {
        {"--headless --play hero", "the Hero mode is locked"},
        {"--headless --play arcade --character molly", "that character is locked"},
        {"--headless --play arcade --script " + bad, bad + ":4: unknown event 'jump'"},
        {"--headless --play arcade --script " + badKey, badKey + ":1: key takes NAME down|up"},
        {"--headless --play arcade --script " + data.File("missing.txt"), "cannot read the script"},
        {"--headless --play arcade --script " + data.path(),
         "--script takes a file, and " + data.path() + " is a folder"},
        {"--headless --play story", "--play takes arcade or hero"},
        {"--headless --json", "--json goes with --play"},
        {"--headless --play arcade --start-level 0", "--start-level takes"},
    };
    for (const Case& c : cases) {
        const Result r = Game(c.args + " --data-dir " + data.File("d"), true);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
        // The first line break has to be the last character, which rules out a second line or a
        // usage text after the message.
        EXPECT_EQ(r.out.find("\n"), r.out.size() - 1) << "one line: " << r.out;
    }
}

TEST(PlayCliTest, AStartLevelFlightReachesItsLevel) {
    TempDir data;
    // 900 frames have to be enough for the flight up to level 60. How the run ends is left open,
    // and only the level is checked.
    const Result r = Game(
        "--headless --play arcade --json --seed 5 --start-level 60 --frames 900 --data-dir " + data.path());
    ASSERT_EQ(r.status, 0);
    const auto j = Line(r);
    EXPECT_EQ(j["level"], 60) << r.out;
}

namespace {
// A second process reads the files back, so the tests see what reached the disk and not what the
// run held in memory.
nlohmann::json Progress(const std::string& dataDir) {
    const Result r = Game("progress --json --data-dir " + dataDir);
    return nlohmann::json::parse(r.out, nullptr, false);
}
// The file holds one JSON value per line. A broken line throws and fails the test, while a missing
// file gives an empty list, so callers have to check their counts.
std::vector<nlohmann::json> Analytics(const std::string& dataDir) {
    std::vector<nlohmann::json> out;
    std::ifstream in(dataDir + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}
}  // namespace

TEST(PlayCliTest, AHeadlessRunTakesTheEndMenusDefaultPathAndWhatItSavedReadsBack) {
    // A flight to level 60, then standing still until the lava comes: a finished run.
    TempDir data;
    const std::string dir = data.File("d");
    // No --frames here: a run stopped by the limit saves nothing, and this test is about what a
    // finished one leaves behind.
    const Result r =
        Game("--headless --play arcade --json --seed 5 --start-level 60 --ads-delay 0.1 --data-dir " + dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto j = Line(r);
    ASSERT_TRUE(j.contains("added")) << r.out;
    EXPECT_EQ(j["cause"], "lava");
    EXPECT_EQ(j["level"], 60);

    const auto progress = Progress(dir);
    ASSERT_FALSE(progress.is_discarded());
    // Starting from -1 keeps a missing Diamond entry apart from an entry with the amount 0.
    int held = -1;
    for (const auto& item : progress["inventory"])
        if (item["name"] == "Diamond") held = item["amount"];
    EXPECT_EQ(held, j["added"].get<int>()) << "a fresh player holds what the run and its boxes added";
    // The amount added includes the boxes, so it can be above the diamonds picked up in the run
    // but not below them.
    EXPECT_GE(j["added"].get<int>(), j["diamonds"].get<int>());
    ASSERT_EQ(progress["records"].size(), 1u);
    // The records are nested: one outer entry, which has its own list with one result for each
    // finished run.
    ASSERT_EQ(progress["records"][0]["records"].size(), 1u);
    EXPECT_EQ(progress["records"][0]["records"][0]["level"], 60);
    EXPECT_EQ(progress["settings"]["playTimes"], 1);

    int levels = 0, starts = 0, shows = 0, completeLoads = 0;
    for (const auto& e : Analytics(dir)) {
        // Each comparison gives a bool, which adds 1 for a matching event and 0 for another.
        levels += e["event"] == "GameLevel";
        starts += e["event"] == "GameStartedMode";
        shows += e["event"] == "ad_reward_event_show";
        completeLoads += e["event"] == "ad_reward_complete";
        if (e["event"] == "GameLevel") {
            EXPECT_EQ(e["parameters"][0]["value"], 60);
        }
    }
    EXPECT_EQ(levels, 1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(shows, 0) << "no advert starts without a tap";
    EXPECT_GE(completeLoads, 1) << "the completion advert was there to decline";

    // A second run adds to what the first one saved.
    const Result again = Game("--headless --play arcade --json --seed 6 --start-level 30 --data-dir " + dir);
    const auto k = Line(again);
    const auto after = Progress(dir);
    int heldAfter = -1;
    for (const auto& item : after["inventory"])
        if (item["name"] == "Diamond") heldAfter = item["amount"];
    // The total must grow by what the second run added: if the first left 12 and the second adds
    // 5, 17 are held. Overwriting the old amount would show up here.
    EXPECT_EQ(heldAfter, held + k["added"].get<int>());
    EXPECT_EQ(after["settings"]["playTimes"], 2);
    // Both results go under the same outer entry, so its list grows to two.
    EXPECT_EQ(after["records"][0]["records"].size(), 2u);
}

TEST(PlayCliTest, TheAdvertSwitchesAreCheckedAndTheGameGoesOnWithoutAdverts) {
    TempDir data;
    struct Case {
        std::string args, message;
    };
    const Case bad[] = {
        {"--ads-fill 1.5", "--ads-fill takes a share from 0 to 1, not '1.5'"},
        {"--ads-fill half", "--ads-fill takes a share from 0 to 1"},
        {"--ads-delay -2", "--ads-delay takes seconds from 0 to 600"},
        {"--ads-delay", "--ads-delay needs a number of seconds"},
    };
    for (const Case& c : bad) {
        // The case's arguments come last because "--ads-delay" without a value must end the
        // command line; followed by --data-dir, it would not be the plain case of a missing
        // number.
        const Result r = Game("--headless --data-dir " + data.File("d") + " " + c.args, true);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
    }
    const std::string dir = data.File("none");
    const Result r = Game(
        "--headless --play arcade --json --seed 5 --start-level 20 --ads-fill 0 --ads-delay 0 "
        "--ads-fail-show --data-dir " +
        dir);
    ASSERT_EQ(r.status, 0) << r.out;
    // With every advert load failing, the run must still get through its end menu, finish by lava
    // and be counted as played.
    EXPECT_EQ(Line(r)["cause"], "lava");
    int failed = 0, loaded = 0;
    for (const auto& e : Analytics(dir)) {
        failed += e["event"] == "ad_reward_event_failToLoad";
        loaded += e["event"] == "ad_reward_event_loaded";
    }
    // A failed load has to be reported at least once, which shows that adverts were really asked
    // for; zero loaded events alone would also fit a run that never tried.
    EXPECT_GE(failed, 1);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(Progress(dir)["settings"]["playTimes"], 1);
}

TEST(PlayCliTest, TheEndLineSaysWhatWasSavedAndAFailedSaveOrRecordExitsOne) {
    // A file in the way of the save folder makes every save fail, and one in the way of the record's
    // folder the record: both hold for root, whom folder permissions do not stop.
    struct Case {
        const char* what;
        // The first two choose which file is put in the way, and the third stops the run before it
        // can finish.
        bool blockSaves, blockRecord, stopByFrames;
        // The expected "saved" field is false when either the saves or the replay cannot be
        // written. It is also false for a run stopped by --frames, but with status 0, since having
        // nothing to save is no failure.
        bool saved;
        int status;
        const char* says;  // on standard error
    } cases[] = {
        {"all written", false, false, false, true, 0, ""},
        {"saves fail", true, false, false, false, 1, "quitting with unsaved progress"},
        {"record fails", false, true, false, false, 1, "cannot write the replay"},
        {"stopped by --frames: nothing to save", false, false, true, false, 0, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // An ofstream does not create folders, so d must exist before a file can be placed in it.
        std::filesystem::create_directories(dir.File("d"));
        if (c.blockSaves) std::ofstream(dir.File("d/SavedData")) << "in the way";
        // The replay's path is then r/run.json, and r is a plain file, so no folder can be made
        // for it.
        if (c.blockRecord) std::ofstream(dir.File("r")) << "in the way";
        const std::string args = std::string("--headless --play arcade --json --seed 5 --start-level 20") +
                                 (c.stopByFrames ? " --frames 100" : "") + " --record " +
                                 dir.File(c.blockRecord ? "r/run.json" : "run.json") + " --data-dir " +
                                 dir.File("d");
        // Standard error is left out so that the output is the JSON line alone.
        const Result r = Game(args);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.out;
        const auto j = Line(r);
        EXPECT_EQ(j["saved"], c.saved) << c.what << ": " << r.out;
        if (!c.stopByFrames) {
            EXPECT_EQ(j["cause"], "lava") << c.what;
        }
        // The same command runs once more for its messages. It starts from whatever the first run
        // managed to save, so only the text is checked, not the result.
        const Result withErrors = Game(args, true);
        EXPECT_NE(withErrors.out.find(c.says), std::string::npos) << c.what << ": " << withErrors.out;
    }
}

TEST(PlayCliTest, FramesNWithJsonReportsTheNFramesRunAndTheRunsOwnFrames) {
    // One frame ends before the game scene starts, 240 is a short run, and 1500 leaves plenty of
    // frames in the scene.
    for (const long n : {1L, 240L, 1500L}) {
        SCOPED_TRACE(n);
        TempDir data;
        const Result r = Game("--headless --play arcade --json --seed 3 --frames " + std::to_string(n) +
                              " --data-dir " + data.path());
        ASSERT_EQ(r.status, 0) << r.out;
        const auto j = Line(r);
        EXPECT_EQ(j["cause"], "frames");
        EXPECT_EQ(j["framesRun"], n) << "every frame the game ran";
        // The run's own frames, as its replay counts them: the game scene's, after start-up and loading.
        EXPECT_LT(j["frames"].get<long>(), n);
        // With 1500 frames the run's own count must lie between 1301 and 1499, so start-up and
        // loading take fewer than 200. The smaller limits may stop during loading, where such a
        // lower bound would mean nothing.
        if (n > 1000) {
            EXPECT_GT(j["frames"].get<long>(), n - 200);
        }
    }
    // A run that ends on its own ran as many frames as it took.
    TempDir data;
    // The axis is never set back to 0, so the character keeps going right until the run ends, well
    // before the 5000 frames.
    const std::string script = Script(data, "fall.txt", "0 axis 1\n");
    const Result fell = Game("--headless --play arcade --json --seed 7 --frames 5000 --script " + script +
                             " --data-dir " + data.File("d"));
    ASSERT_EQ(fell.status, 0) << fell.out;
    const auto j = Line(fell);
    ASSERT_NE(j["cause"], "frames");
    EXPECT_LT(j["framesRun"].get<long>(), 5000);
    EXPECT_GT(j["framesRun"].get<long>(), j["frames"].get<long>());
}
