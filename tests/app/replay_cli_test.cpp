// hopspire --record and --replay from the command line: a headless run and a windowed one with the frame
// times a window gives, told again headless to the same end; replays refused with one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {
// The arguments are pasted in unquoted after the executable's path, so a path or value in them
// must hold no space. withStderr adds standard error to the output, which the tests that look for
// a refusal need.
CliResult Game(const std::string& args, bool withStderr = false) {
    return RunCommand(std::string(HOPSPIRE_EXE) + " " + args, withStderr);
}

// The stream is a temporary that closes at the end of its statement, so the text is on disk before
// the game opens the file. Writing the same name again replaces the old text, which the loops
// below use.
std::string Write(const TempDir& dir, const std::string& name, const std::string& text) {
    const std::string file = dir.File(name);
    std::ofstream(file) << text;
    return file;
}

// Parsing with exceptions off turns a missing or malformed file into a discarded value, so a
// caller checks is_discarded() before it trusts a field.
nlohmann::json ReadJson(const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

// The end line of a headless run or replay, without the fields only a --play run knows.
nlohmann::json End(const CliResult& r) {
    // Only the first line is parsed; with no line break in the output, find gives npos and substr
    // takes all of it.
    auto j = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out;
    // Erasing by key throws on anything but an object, hence the guard; a line without the field
    // is left unchanged, so played and replayed lines go through the same call.
    if (j.is_object()) j.erase("added");
    return j;
}
}  // namespace

TEST(ReplayCliTest, AHeadlessRunRecordedIsToldAgainToTheSameEndLine) {
    TempDir dir;
    // Three short pushes, right, left and right, each released two frames after it starts. No
    // --frames is given, so the run has to end by itself.
    const std::string script =
        Write(dir, "s.txt", "0 axis 1\n2 axis 0\n30 axis -1\n32 axis 0\n60 axis 1\n62 axis 0\n");
    const std::string replay = dir.File("run.replay.json");
    const CliResult played = Game("--headless --play arcade --json --seed 17 --script " + script +
                                  " --record " + replay + " --data-dir " + dir.File("d"));
    ASSERT_EQ(played.status, 0) << played.out;
    ASSERT_TRUE(std::filesystem::exists(replay));
    // Neither seed, script nor mode is passed: all of them have to come out of the replay file.
    const CliResult again = Game("--headless --json --replay " + replay);
    EXPECT_EQ(again.status, 0) << again.out;
    // Whole objects are compared, so a field added to the end line later is covered too, and must
    // come out the same in a replay.
    EXPECT_EQ(End(again), End(played));
    const auto j = ReadJson(replay);
    EXPECT_EQ(j["seed"], 17);
    EXPECT_EQ(j["end"]["level"], End(played)["level"]);
    EXPECT_FALSE(std::filesystem::exists(dir.File("d2"))) << "a replay keeps to a folder of its own";
}

TEST(ReplayCliTest, AWindowedRunWithItsOwnFrameTimesIsToldAgainHeadlessToTheSameEnd) {
    TempDir dir;
    // Enter on the loading screen once it is ready, then hop right until the run ends.
    const std::string script = Write(dir, "w.txt", "3:80 key enter down\n3:81 key enter up\n0 axis 1\n");
    const std::string replay = dir.File("window.replay.json");
    const CliResult played =
        RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(HOPSPIRE_EXE) +
                   " --play arcade --seed 4 --frames 260 --script " + script + " --record " + replay +
                   " --data-dir " + dir.File("d"));
    (void)played;
    // The windowed run is judged by the file it leaves, not by its status or output. If it never
    // got as far as saving, the JSON is discarded and the test stops here.
    const auto j = ReadJson(replay);
    ASSERT_FALSE(j.is_discarded()) << "the windowed run saved its replay";
    EXPECT_NE(j["end"]["cause"], "frames") << "the run ended within the frames";
    std::vector<double> steps;
    // Each entry of steps is a pair, a frame time and the number of frames in a row that had it;
    // only the time matters here.
    for (const auto& run : j["steps"]) steps.push_back(run[0].get<double>());
    // std::unique drops only equal neighbours, so the times are sorted first. The distance to its
    // result is then the number of different times, and more than 3 means at least four. A run of
    // even steps would not test the varying ones.
    std::sort(steps.begin(), steps.end());
    EXPECT_GT(std::unique(steps.begin(), steps.end()) - steps.begin(), 3) << "a window's frames vary";
    const CliResult again = Game("--headless --json --replay " + replay);
    EXPECT_EQ(again.status, 0) << again.out;
    const auto end = End(again);
    ASSERT_TRUE(end.is_object());
    // The replay is held against the end stored in the file. The time is compared exactly, with no
    // tolerance, so the steps must survive the trip through JSON without rounding.
    EXPECT_EQ(end["level"], j["end"]["level"]);
    EXPECT_EQ(end["cause"], j["end"]["cause"]);
    EXPECT_EQ(end["time"], j["end"]["time"]);
}

TEST(ReplayCliTest, AnotherVersionsReplayAndBrokenOnesAreRefusedWithOneLine) {
    TempDir dir;
    const std::string replay = dir.File("r.json");
    // A good replay is needed first: the cases that add an option to it can then be refused only
    // because of that option.
    ASSERT_EQ(Game("--headless --play arcade --seed 3 --frames 300 --record " + replay + " --data-dir " +
                   dir.File("d"))
                  .status,
              0);
    auto j = ReadJson(replay);
    // Nothing but the version changes, so the refusal cannot come from another field.
    j["version"] = "0.0.1-elsewhere";
    const std::string other = Write(dir, "other.json", j.dump());
    // The closing brace is left out on purpose, so this is not even valid JSON.
    const std::string broken = Write(dir, "broken.json", "{\"format\": \"hopspire-replay\"");
    struct Case {
        std::string args, says;
    } cases[] = {
        {"--headless --replay " + other, "a replay of version 0.0.1-elsewhere"},
        {"--headless --replay " + broken, "not a replay"},
        {"--headless --replay " + dir.File("missing.json"), "cannot read the replay"},
        {"--headless --replay " + replay + " --play arcade", "cannot go with --play"},
        {"--headless --replay " + replay + " --seed 4", "cannot go with --seed"},
        {"--headless --replay " + replay + " --script " + replay, "cannot go with --script"},
        {"--headless --replay " + replay + " --character molly", "cannot go with --character"},
        {"--headless --replay " + replay + " --start-level 3", "cannot go with --start-level"},
        {"--headless --replay " + replay + " --record " + dir.File("again.json"), "cannot go with --record"},
        {"--headless --replay " + replay + " --demo", "cannot go with --demo"},
        {"--headless --replay " + replay + " --data-dir " + dir.File("d"), "cannot go with --data-dir"},
        {"--headless --replay " + replay + " --ads-fill 1", "cannot go with the advert options"},
        {"--headless --replay " + replay + " --ads-delay 0", "cannot go with the advert options"},
        {"--headless --replay " + replay + " --ads-fail-show", "cannot go with the advert options"},
    };
    for (const Case& c : cases) {
        const CliResult r = Game(c.args, true);
        // Status 2 means the replay was refused before it was played; a replay that plays but ends
        // otherwise gives 1, as the next test shows.
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
        // The first line break must also be the last character: for "abc\n" both sides are 3.
        // Empty output would make both sides wrap to the same huge value, but the check for the
        // message above already fails then.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
    }
}

TEST(ReplayCliTest, AReplayThatEndsDifferentlyFromItsRecordingSaysSoAndFails) {
    TempDir dir;
    const std::string replay = dir.File("r.json");
    ASSERT_EQ(Game("--headless --play arcade --seed 8 --frames 240 --record " + replay + " --data-dir " +
                   dir.File("d"))
                  .status,
              0);
    auto j = ReadJson(replay);
    j["end"]["level"] = 99;  // what the recording claims, not what its input gives
    const std::string edited = Write(dir, "edited.json", j.dump());
    // Seed, steps and input are untouched, so the run still ends at level 0, with no input to hop.
    // The message puts the level reached first and the recorded one second.
    const CliResult r = Game("--headless --replay " + edited, true);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("ended differently from the recording: level 0 against 99"), std::string::npos)
        << r.out;
}

namespace {
// A short recorded run to edit: its replay as JSON.
nlohmann::json Recorded(const TempDir& dir) {
    // The replay and the data folder are both made inside the caller's folder, under base.json and
    // d, so the caller must not use these names for something else.
    const std::string replay = dir.File("base.json");
    const CliResult r = Game("--headless --play arcade --seed 3 --frames 200 --record " + replay +
                             " --data-dir " + dir.File("d"));
    // An ASSERT cannot be used in a function that returns a value, so a failure is only noted here
    // and the callers stop on a discarded result.
    EXPECT_EQ(r.status, 0) << r.out;
    return ReadJson(replay);
}
// Without the cast, bytes from 0x80 up would be negative where char is signed and count as control
// characters. They pass here, so a C1 control in UTF-8 passes as well; its case below relies on
// the escaped text it expects.
bool Printable(const std::string& line) {
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}
}  // namespace

TEST(ReplayCliTest, BadCountsNumbersAndTextsInAReplayAreRefusedWithOneCleanLine) {
    TempDir dir;
    const nlohmann::json base = Recorded(dir);
    ASSERT_FALSE(base.is_discarded());
    // The recorded frame count is handed to every edit, because a lambda that captures nothing is
    // what converts to the plain function pointer Edit.
    const long frames = base["end"]["frames"];
    using Edit = void (*)(nlohmann::json&, long);
    const struct Case {
        const char* what;
        Edit edit;
        const char* says;
    } cases[] = {
        {"2^64 - 1 steps",
         [](nlohmann::json& j, long) {
             // Both counts are raised together so that they agree, and only the upper limit, 2^40,
             // can refuse them. The braces make an array holding one pair, since nlohmann builds
             // an object only from pairs that start with a string.
             j["steps"] = {{0.0166, UINT64_MAX}};
             j["end"]["frames"] = UINT64_MAX;
         },
         "end.frames is 18446744073709551615, not a whole number from 0 to 1099511627776"},
        {"4 x 10^9 steps claimed by a short list",
         [](nlohmann::json& j, long) {
             // end.frames keeps its recorded value here, so one short pair claims far more frames
             // than the run had.
             j["steps"] = {{0.0166, 4000000000L}};
         },
         "steps count more frames than end.frames says"},
        {"steps that add up past end.frames",
         [](nlohmann::json& j, long n) {
             // Each pair alone fits end.frames; only their sum, 2n against n, goes past it. A
             // check of single entries would let this through.
             j["steps"] = {{0.0166, n}, {0.02, n}};
         },
         "steps count more frames than end.frames says"},
        {"a seed of 1e30", [](nlohmann::json& j, long) { j["seed"] = 1e30; },
         "seed is 1e+30, not a whole number from 0 to 18446744073709551615"},
        {"a negative seed", [](nlohmann::json& j, long) { j["seed"] = -5; },
         "seed is -5, not a whole number"},
        {"a time step past a float",
         [](nlohmann::json& j, long n) {
             // 1e300 is a valid double but far above the largest float, about 3.4e38.
             j["steps"] = {{1e300, n}};
         },
         "a time step is 1e+300, not a number from 0 to below 60"},
        {"start level 10^8", [](nlohmann::json& j, long) { j["startLevel"] = 100000000; },
         "startLevel is 100000000, not a whole number from 0 to 100000"},
        {"grade 999", [](nlohmann::json& j, long) { j["grades"]["Life"] = 999; },
         "grades.Life is 999, not a grade from 0 to "},
        {"a stat the character has not", [](nlohmann::json& j, long) { j["grades"]["LifeSlot"] = 1; },
         "grades.LifeSlot: Robin has no such stat"},
        {"a grade of 2.5", [](nlohmann::json& j, long) { j["grades"]["LifeSlot"] = 2.5; },
         "grades.LifeSlot is 2.5, not a whole number"},
        {"frames as a fraction", [](nlohmann::json& j, long) { j["end"]["frames"] = 60.5; },
         "end.frames is 60.5, not a whole number"},
        {"an advert share of 7", [](nlohmann::json& j, long) { j["adverts"]["fill"] = 7; },
         "adverts.fill is 7, not a number from 0 to 1"},
        {"escape sequences in the version",
         [](nlohmann::json& j, long) { j["version"] = "0.2.0\x1b]0;owned\x07\r\n\x1b[2J"; },
         "a replay of version 0.2.0\\x1B]0;owned\\x07\\r\\n\\x1B[2J"},
        {"an escape sequence in a cause", [](nlohmann::json& j, long) { j["end"]["cause"] = "\x1b[31mred"; },
         "end.cause is '\\x1B[31mred', not fall, hit, lava, wall or frames"},
        {"an escape sequence in an input line",
         [](nlohmann::json& j, long) { j["input"].push_back("3 key \x1b[2Jleft down"); },
         "input:1: key takes NAME down|up"},
        {"a C1 control in a stat's name",
         [](nlohmann::json& j, long) { j["grades"]["Life\xc2\x9bSlot"] = 1; },
         "grades.Life\\u009BSlot is no stat"},
        {"input past the run's frames", [](nlohmann::json& j, long) { j["input"].push_back("99999 axis 1"); },
         "an event outside the run's frames"},
        {"a mode no run has", [](nlohmann::json& j, long) { j["mode"] = "Story"; },
         "mode is Story, not Arcade or Hero"},
    };
    for (const Case& c : cases) {
        // Each case edits a fresh copy, so one bad field never hides behind another from an
        // earlier case.
        nlohmann::json j = base;
        c.edit(j, frames);
        // dump() writes control characters as JSON escapes, so the file itself is valid and the
        // game meets the raw bytes only after parsing.
        const std::string file = Write(dir, "bad.json", j.dump());
        const CliResult r = Game("--headless --json --replay " + file, true);
        EXPECT_EQ(r.status, 2) << c.what << ": " << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.what << ": " << r.out;
        // The one-line check below would hold for empty output, and the substr after it would
        // count from a wrapped size, so empty output stops the test first.
        ASSERT_FALSE(r.out.empty()) << c.what;
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << c.what << ": one line: " << r.out;
        // The final line break is below 0x20 itself and is cut off before the check.
        EXPECT_TRUE(Printable(r.out.substr(0, r.out.size() - 1))) << c.what << ": " << r.out;
    }
}

TEST(ReplayCliTest, TheEndLineNamesTheModeAndTheCharacterOfTheRun) {
    TempDir dir;
    const nlohmann::json base = Recorded(dir);
    ASSERT_FALSE(base.is_discarded());
    const struct {
        const char *mode, *character, *modeWord, *characterWord;
    } cases[] = {
        {"Arcade", "Robin", "arcade", "robin"}, {"Arcade", "Molly", "arcade", "molly"},
        {"Arcade", "Baby", "arcade", "baby"},   {"Hero", "Bird", "hero", "bird"},
        {"Hero", "Robin", "hero", "robin"},
    };
    for (const auto& c : cases) {
        // The steps and the recorded end remain those of the base run. Another character may end
        // differently, so the exit status is not checked, only the names.
        nlohmann::json j = base;
        j["mode"] = c.mode;
        j["character"] = c.character;
        j["grades"] = nlohmann::json::object();  // every character has its own stats
        const CliResult json = Game("--headless --json --replay " + Write(dir, "named.json", j.dump()));
        const auto end = nlohmann::json::parse(json.out.substr(0, json.out.find('\n')), nullptr, false);
        ASSERT_TRUE(end.is_object()) << json.out;
        EXPECT_EQ(end["mode"], c.modeWord) << json.out;
        EXPECT_EQ(end["character"], c.characterWord) << json.out;
        // The same replay without --json: the text form has to carry the names too, as in "arcade,
        // robin".
        const CliResult text = Game("--headless --replay " + Write(dir, "named.json", j.dump()));
        EXPECT_NE(text.out.find(std::string(c.modeWord) + ", " + c.characterWord), std::string::npos)
            << text.out;
    }
}
