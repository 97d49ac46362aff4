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
// The arguments come after the program's path, so a run that needs environment settings in front
// of it calls RunCommand directly.
CliResult Game(const std::string& args, bool withStderr = false) {
    return RunCommand(std::string(HOPSPIRE_EXE) + " " + args, withStderr);
}

// The temporary stream closes at the end of its statement, so the text is complete on disk before
// the returned path reaches a command.
std::string Write(const TempDir& dir, const std::string& name, const std::string& text) {
    const std::string file = dir.File(name);
    std::ofstream(file) << text;
    return file;
}

// A missing file and broken JSON both come back as a discarded value, without a throw; callers
// test for that where the file may not have been saved.
nlohmann::json ReadJson(const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

// The end line of a headless run or replay, without the fields only a --play run knows.
nlohmann::json End(const CliResult& r) {
    // Only the text before the first line break is parsed; with no line break, the whole output
    // is.
    auto j = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out;
    // Erasing a key from something other than an object would throw, so a failed parse skips this.
    if (j.is_object()) j.erase("added");
    return j;
}
}  // namespace

TEST(ReplayCliTest, AHeadlessRunRecordedIsToldAgainToTheSameEndLine) {
    TempDir dir;
    // Each hop holds the axis for two frames and then releases it.
    const std::string script =
        Write(dir, "s.txt", "0 axis 1\n2 axis 0\n30 axis -1\n32 axis 0\n60 axis 1\n62 axis 0\n");
    const std::string replay = dir.File("run.replay.json");
    const CliResult played = Game("--headless --play arcade --json --seed 17 --script " + script +
                                  " --record " + replay + " --data-dir " + dir.File("d"));
    ASSERT_EQ(played.status, 0) << played.out;
    ASSERT_TRUE(std::filesystem::exists(replay));
    // The replay gets no seed, mode or script, so all of them have to come from the recorded file.
    const CliResult again = Game("--headless --json --replay " + replay);
    EXPECT_EQ(again.status, 0) << again.out;
    // The whole objects are compared, so a difference in any field but "added" fails.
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
    // The run is windowed because --headless is absent; the dummy drivers keep it off the screen
    // and the speakers.
    const CliResult played =
        RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(HOPSPIRE_EXE) +
                   " --play arcade --seed 4 --frames 260 --script " + script + " --record " + replay +
                   " --data-dir " + dir.File("d"));
    (void)played;
    const auto j = ReadJson(replay);
    // The replay file is the evidence that the run worked, as its exit status is not tested.
    ASSERT_FALSE(j.is_discarded()) << "the windowed run saved its replay";
    // A cause of "frames" would mean that the limit of 260 cut the run off, and the replay would
    // then not be tested up to a real ending.
    EXPECT_NE(j["end"]["cause"], "frames") << "the run ended within the frames";
    std::vector<double> steps;
    for (const auto& run : j["steps"]) steps.push_back(run[0].get<double>());
    // unique drops only neighbouring repeats, so the values are sorted first. Its result minus
    // begin() is then the number of different frame times: 0.016, 0.016, 0.017 would count as 2.
    std::sort(steps.begin(), steps.end());
    EXPECT_GT(std::unique(steps.begin(), steps.end()) - steps.begin(), 3) << "a window's frames vary";
    const CliResult again = Game("--headless --json --replay " + replay);
    EXPECT_EQ(again.status, 0) << again.out;
    const auto end = End(again);
    ASSERT_TRUE(end.is_object());
    // The windowed run is compared through the end stored in its replay. The time must match
    // exactly, so even a small drift while adding up the frames would show.
    EXPECT_EQ(end["level"], j["end"]["level"]);
    EXPECT_EQ(end["cause"], j["end"]["cause"]);
    EXPECT_EQ(end["time"], j["end"]["time"]);
}

TEST(ReplayCliTest, AnotherVersionsReplayAndBrokenOnesAreRefusedWithOneLine) {
    TempDir dir;
    const std::string replay = dir.File("r.json");
    ASSERT_EQ(Game("--headless --play arcade --seed 3 --frames 300 --record " + replay + " --data-dir " +
                   dir.File("d"))
                  .status,
              0);
    auto j = ReadJson(replay);
    // Only the version of a good recording is changed, so nothing else in the file can be the
    // cause of the refusal.
    j["version"] = "0.0.1-elsewhere";
    const std::string other = Write(dir, "other.json", j.dump());
    // The closing brace is left out, so the text names the right format but is not valid JSON.
    const std::string broken = Write(dir, "broken.json", "{\"format\": \"hopspire-replay\"");
    // The last two rows use the good recording: it already fixes the mode and the seed, so giving
    // either again is refused.
    struct Case {
        std::string args, says;
    } cases[] = {
        {"--headless --replay " + other, "a replay of version 0.0.1-elsewhere"},
        {"--headless --replay " + broken, "not a replay"},
        {"--headless --replay " + dir.File("missing.json"), "cannot read the replay"},
        {"--headless --replay " + replay + " --play arcade", "cannot go with --play"},
        {"--headless --replay " + replay + " --seed 4", "cannot go with --seed"},
    };
    for (const Case& c : cases) {
        const CliResult r = Game(c.args, true);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
        // The first line break must also be the last character. The message check before it rules
        // out empty output, for which both sides would be npos.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
    }
}

TEST(ReplayCliTest, AReplayThatEndsDifferentlyFromItsRecordingSaysSoAndFails) {
    TempDir dir;
    const std::string replay = dir.File("r.json");
    // No script is given, so the run stays at level 0, the first number in the message expected
    // below.
    ASSERT_EQ(Game("--headless --play arcade --seed 8 --frames 240 --record " + replay + " --data-dir " +
                   dir.File("d"))
                  .status,
              0);
    auto j = ReadJson(replay);
    j["end"]["level"] = 99;  // what the recording claims, not what its input gives
    const std::string edited = Write(dir, "edited.json", j.dump());
    const CliResult r = Game("--headless --replay " + edited, true);
    // The file was accepted and played, so this is a failed result with 1, not a refusal with 2.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("ended differently from the recording: level 0 against 99"), std::string::npos)
        << r.out;
}
