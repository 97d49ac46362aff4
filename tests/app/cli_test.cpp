// The command lines of hopspire and hopspire-levelgen, run as a player or a script would run them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {
using Result = CliResult;

// Starts the two built programs through RunCommand and judges them by exit status, printed text
// and the files they leave behind. Tests that look for error messages pass true as its second
// argument, so that those messages are in the output they search. Where files matter, a test works
// in a temporary folder handed over with --data-dir or --content-dir. Exit status 2 is expected
// for a refused command line, and 1 for a valid one whose work then failed, such as a picture that
// cannot be written.
const std::string kGame = HOPSPIRE_EXE;
const std::string kLevelgen = LEVELGEN_EXE;
}  // namespace

TEST(HopspireCliTest, HelpVersionAndBadOptions) {
    const Result help = RunCommand(kGame + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--data-dir"), std::string::npos);
    EXPECT_NE(help.out.find("progress"), std::string::npos);
    const Result version = RunCommand(kGame + " --version");
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 can match at the very start alone, so this checks a prefix.
    EXPECT_EQ(version.out.rfind("hopspire ", 0), 0u);

    struct Case {
        const char* args;
        const char* message;
    };
    // A value that is missing is answered with "needs", one that is present but unfit with
    // "takes". Many entries give just the start of the message, since the check is a search within
    // the output.
    const Case bad[] = {
        {"--frames", "--frames needs"},
        {"--frames 0", "--frames takes"},
        {"--seed abc", "--seed takes"},
        {"--lang fr", "--lang takes en or zh-CN"},
        {"--size 10x10", "--size takes"},
        {"--headless --size 4097x5000", "--size takes WxH from 90x160 to 4096x4096, not '4097x5000'"},
        {"--size 720x100000", "--size takes WxH from 90x160 to 4096x4096"},
        {"--headless --seed 1 --seed 2", "--seed is given twice"},
        {"--headless --headless", "--headless is given twice"},
        {"--seed -1", "--seed takes a whole number from 0 to 2^64 - 1, not '-1'"},
        {"--bogus", "unknown option '--bogus'"},
        {"frobnicate", "unknown command"},
        {"--screenshot x.png", "--screenshot needs --frames"},
        {"progress --data-dir", "--data-dir needs a folder"},
        {"progress --all", "unknown option '--all' (see hopspire progress --help)"},
    };
    for (const auto& c : bad) {
        const Result r = RunCommand(kGame + " " + c.args, true);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
    }
}

TEST(HopspireCliTest, HeadlessRunStopsAfterTheFramesAndWritesNothingAtStartButItsLog) {
    TempDir dir;
    const Result r = RunCommand(kGame + " --headless --frames 30 --seed 5 --data-dir " + dir.path());
    EXPECT_EQ(r.status, 0) << r.out;
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        entries.push_back(e.path().filename().string());
    // Comparing the whole list makes a further file fail the test, whatever its name.
    EXPECT_EQ(entries, std::vector<std::string>{"hopspire.log"})
        << "nothing is written to storage at start-up";
}

TEST(HopspireCliTest, DebugLinesGoToTheLogFileAndToTheTerminalOnlyWithVerbose) {
    TempDir dir;
    // A folder in the way of the save folder: the run's saves fail, and that is an error the player sees.
    std::filesystem::create_directories(dir.File("d"));
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the game starts.
    std::ofstream(dir.File("d/SavedData")) << "in the way";
    const std::string run =
        kGame + " --headless --play arcade --seed 5 --start-level 10 --data-dir " + dir.File("d");
    auto log = [&] {
        std::ifstream in(dir.File("d/hopspire.log"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const Result quiet = RunCommand(run, true);
    EXPECT_EQ(quiet.out.find("save folder:"), std::string::npos) << quiet.out;
    EXPECT_EQ(quiet.out.find("-----------"), std::string::npos) << "no advert debug lines: " << quiet.out;
    EXPECT_NE(quiet.out.find("error: could not save"), std::string::npos) << "errors stay on the terminal";
    // Read before the second launch, which moves this file aside to hopspire.log.old and starts a
    // new one.
    const std::string first = log();
    EXPECT_NE(first.find("save folder: " + dir.File("d/SavedData")), std::string::npos) << first;
    EXPECT_NE(first.find("banner done-----------"), std::string::npos) << first;
    EXPECT_NE(first.find("error: could not save"), std::string::npos) << "the log file has every line";

    const Result verbose = RunCommand(run + " --verbose", true);
    EXPECT_NE(verbose.out.find("save folder:"), std::string::npos) << verbose.out;
    EXPECT_NE(verbose.out.find("banner done-----------"), std::string::npos) << verbose.out;
    std::ifstream old(dir.File("d/hopspire.log.old"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), first) << "the launch before is kept";
}

TEST(HopspireCliTest, NoDisplayIsAClearErrorNotAnInvisibleGame) {
    TempDir dir;
    // env -u drops the display variables for this one command, so the test gives the same result
    // on a desktop as on a machine without a screen. The dummy audio driver keeps sound hardware
    // out of the outcome.
    const Result r =
        RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + kGame +
                       " --frames 3 --data-dir " + dir.path(),
                   true);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("no display found"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
}

TEST(HopspireCliTest, ProgressOnAFreshFolderShowsDefaultsAndChangesNothing) {
    TempDir dir;
    const Result r = RunCommand(kGame + " progress --json --data-dir " + dir.path());
    ASSERT_EQ(r.status, 0) << r.out;
    // The false turns exceptions off: bad JSON gives a discarded value, and the assertion below
    // can then print what the program wrote.
    const auto j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    // Not even a log may appear here, unlike a headless launch, which leaves hopspire.log.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(HopspireCliTest, SoundReportListsEveryClipWithItsLevelsAndKeepsTheRules) {
    const Result text = RunCommand(kGame + " --sound-report");
    EXPECT_EQ(text.status, 0) << text.out;
    for (const char* want :
         {"Sounds/MusicMenu", "Sounds/Jump", "peak dBFS", "RMS dBFS", "spread dB", "music"})
        EXPECT_NE(text.out.find(want), std::string::npos) << want;
    const Result json = RunCommand(kGame + " --sound-report --json");
    ASSERT_EQ(json.status, 0);
    const auto j = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << json.out;
    EXPECT_TRUE(j["problems"].empty());
    // Counts the .json files directly inside the folder and expects as many clips in the report,
    // so a new sound needs no change here.
    std::size_t recipes = 0;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(HOPSPIRE_TEST_DIR) + "/../content/Sounds"))
        recipes += e.path().extension() == ".json";
    ASSERT_EQ(j["clips"].size(), recipes);
    for (const auto& c : j["clips"]) {
        EXPECT_GT(c["seconds"].get<double>(), 0) << c;
        // A peak of -1 dB is about 0.89 of full scale; the report must keep that much headroom for
        // the game's own clips.
        EXPECT_LE(c["peakDb"].get<double>(), -1.0) << c;
        EXPECT_LT(c["rmsDb"].get<double>(), c["peakDb"].get<double>()) << c;
    }

    // A clip too loud for its kind, or peaking too high, fails the report with its name.
    TempDir content;
    std::filesystem::create_directories(content.path() + "/Sounds");
    const char* tone =
        R"({"kind":"reward","volume":VOL,"tones":[{"waveform":"sine","frequency":440,"duration":0.2}]})";
    // Puts the volume into the recipe as text, in place of the three letters VOL. Writing the same
    // name again replaces the earlier file.
    auto write = [&](const char* name, const char* volume) {
        std::string t = tone;
        t.replace(t.find("VOL"), 3, volume);
        std::ofstream(content.File(std::string("Sounds/") + name + ".json")) << t;
    };
    // The two clips differ in volume alone: 20 * log10(0.6 / 0.2) is about 9.54, the 9.5 dB in the
    // expected message.
    write("Soft", "0.2");
    write("Loud", "0.6");
    const Result loud = RunCommand(kGame + " --sound-report --content-dir " + content.path(), true);
    EXPECT_EQ(loud.status, 1);
    EXPECT_NE(loud.out.find("kind reward: Sounds/Loud is 9.5 dB RMS louder than Sounds/Soft"),
              std::string::npos)
        << loud.out;
    // 20 * log10(0.99) is about -0.09 dB, above the -1 dB that the game's own clips stay under.
    write("Loud", "0.99");
    EXPECT_NE(RunCommand(kGame + " --sound-report --content-dir " + content.path(), true)
                  .out.find("Sounds/Loud peaks at"),
              std::string::npos);
}

TEST(HopspireCliTest, RenderSoundWritesAWaveFile) {
    TempDir dir;
    const std::string wav = dir.File("jump.wav");
    const Result r = RunCommand(kGame + " --render-sound Jump " + wav);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("wrote Sounds/Jump to " + wav), std::string::npos) << r.out;
    std::ifstream f(wav, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The header takes 44 bytes, so more than that means there are samples. It also stops the test
    // before the reads below could run past the end.
    ASSERT_GT(bytes.size(), 44u);
    // Reads four bytes with the lowest first, as WAVE files store numbers: 44 AC 00 00 in hex
    // gives 44100. Going through unsigned char keeps a byte of 0x80 or more from turning negative
    // and filling the upper bits.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(24), 44100u);         // sample rate
    // Two 16-bit fields are read as one number here: the format at offset 20 is the low half, the
    // channel count at 22 the high half. At offset 34 the high half already belongs to the word
    // "data", so it is masked off.
    EXPECT_EQ(u32(20) & 0xFFFFu, 1u);   // PCM
    EXPECT_EQ(u32(20) >> 16, 1u);       // mono
    EXPECT_EQ(u32(34) & 0xFFFFu, 16u);  // bits a sample
    EXPECT_EQ(bytes.substr(36, 4), "data");
    // The data size leaves out the 44 header bytes, and the size at offset 4 leaves out the first
    // 8. A file of 1044 bytes would hold 1000 and 1036.
    EXPECT_EQ(u32(40), bytes.size() - 44);
    EXPECT_EQ(u32(4), bytes.size() - 8);
    // "Sounds/Jump" names the same sound.
    const std::string again = dir.File("again.wav");
    ASSERT_EQ(RunCommand(kGame + " --render-sound Sounds/Jump " + again).status, 0);
    std::ifstream g(again, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(g)), std::istreambuf_iterator<char>()), bytes);

    struct Case {
        std::string args;
        const char* message;
    };
    TempDir broken;
    std::filesystem::create_directories(broken.path() + "/Sounds");
    // A negative frequency is well-formed JSON with an unfit value, so the error must name the
    // field by its path, down to the index of the tone.
    std::ofstream(broken.File("Sounds/Bad.json"))
        << R"({"tones":[{"waveform":"sine","frequency":-3,"duration":1}]})";
    // The same broken recipe is tried through both commands that load sounds. The cases mix bad
    // command lines with failing work, so the status is just required not to be 0.
    for (const Case& c : std::vector<Case>{
             {"--render-sound Jump", "needs a sound's name and a .wav file"},
             {"--render-sound Nothing " + wav, "no sound named 'Nothing'"},
             {"--render-sound Jump " + dir.path() + "/no/such/folder/x.wav", "cannot write"},
             {"--render-sound Bad x.wav --content-dir " + broken.path(),
              "Bad.json: field 'tones[0].frequency'"},
             {"--sound-report --content-dir " + broken.path(), "Bad.json: field 'tones[0].frequency'"},
             {"--sound-report --all", "unknown option '--all' (see hopspire --sound-report --help)"},
         }) {
        const Result bad = RunCommand(kGame + " " + c.args, true);
        EXPECT_NE(bad.status, 0) << c.args;
        EXPECT_NE(bad.out.find(c.message), std::string::npos) << c.args << ": " << bad.out;
    }
}

TEST(LevelgenCliTest, SameSeedSameOutputAndJsonUsesNumbers) {
    const std::string cmd = kLevelgen + " --seed 11 --mode arcade --levels 40 --json";
    const Result a = RunCommand(cmd), b = RunCommand(cmd);
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.out, b.out);
    const auto j = nlohmann::json::parse(a.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    ASSERT_TRUE(j.contains("levels"));
    ASSERT_EQ(j["levels"].size(), 40u);
    const auto& level = j["levels"][0];
    for (const char* key : {"LevelIndex", "PlatformList", "PreLeftWallIndex", "PreRightWallIndex",
                            "LevelItemType", "CollectionOrder"})
        EXPECT_TRUE(level.contains(key)) << key;
    // Enumeration values must come out as numbers, not as names, for whoever reads this JSON.
    EXPECT_TRUE(level["LevelItemType"].is_number());
    EXPECT_TRUE(level["PlatformList"][0]["PlatformSpawnItem"].is_number());
    // Without a second seed, a generator that ignored --seed would pass the comparison above.
    EXPECT_NE(RunCommand(kLevelgen + " --seed 12 --mode arcade --levels 40 --json").out, a.out);
}

TEST(LevelgenCliTest, BadContentStopsWithOneLineNamingTheFile) {
    TempDir content;
    std::filesystem::create_directories(content.path() + "/Prefabs/SpawnSetting/Platform");
    // The JSON breaks off after its first key, so the failure comes from parsing the file and not
    // from looking for it.
    std::ofstream(content.path() + "/Prefabs/SpawnSetting/Platform/Easy.json") << "{\"key\": ";
    const Result r = RunCommand(kLevelgen + " --seed 1 --mode arcade --content-dir " + content.path(), true);
    EXPECT_EQ(r.status, 2);
    // The message names the file as content/..., not by the temporary folder it really lies in.
    EXPECT_NE(r.out.find("content/Prefabs/SpawnSetting/Platform/Easy.json"), std::string::npos) << r.out;
    // One newline in the whole output means one error line, with no second message from a caller
    // further up.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

TEST(LevelgenCliTest, TextPictureAndErrors) {
    const Result text = RunCommand(kLevelgen + " --seed 2 --mode hero --levels 12");
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("levels 1 to 10"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("levels 11 to 20"), std::string::npos) << "a batch on reaching level 5";
    // The first two leave out --seed or --mode, which shows that both are required. The others
    // give a mode that does not exist, a negative seed and a count of zero levels.
    for (const char* args : {"--mode arcade", "--seed 1", "--seed 1 --mode story", "--seed -4 --mode hero",
                             "--seed 1 --mode hero --levels 0"}) {
        const Result r = RunCommand(kLevelgen + " " + args, true);
        EXPECT_NE(r.status, 0) << args;
        EXPECT_FALSE(r.out.empty()) << args;
    }
}

namespace {
// Width and height from a PNG file's header; (0, 0) when it is not a PNG.
std::pair<unsigned, unsigned> PngSize(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // 24 bytes reach just far enough: 8 of signature, 8 for the length and name of the first
    // chunk, then width at 16 and height at 20.
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // A missing file, or one shorter than 24 bytes, fails the read and gives (0, 0) as well.
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    auto be = [&](int at) {
        // PNG stores the highest byte first: 00 00 02 D0 is 2 * 256 + 208 = 720. The casts come
        // before the shifts because a byte of 128 or more moved up by 24 would not fit an int.
        return (unsigned(h[at]) << 24) | (unsigned(h[at + 1]) << 16) | (unsigned(h[at + 2]) << 8) | h[at + 3];
    };
    return {be(16), be(20)};
}
// Reads a whole file unchanged. A file that cannot be opened gives an empty string, so two missing
// files would compare equal; callers check that the command succeeded first.
std::string Slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(LevelgenCliTest, PngOfTheSpawnedLevelsIsRepeatableAndAtMost16384High) {
    TempDir dir;
    const std::string a = dir.path() + "/a.png", b = dir.path() + "/b.png", c = dir.path() + "/c.png";
    ASSERT_EQ(RunCommand(kLevelgen + " --seed 5 --mode hero --high-score 37 --png " + a).status, 0);
    ASSERT_EQ(RunCommand(kLevelgen + " --seed 5 --mode hero --high-score 37 --png " + b).status, 0);
    const auto [w, h] = PngSize(a);
    EXPECT_EQ(w, 720u);
    // 120 levels by default: 480 world units at the full width's scale.
    EXPECT_GT(h, 12000u);
    EXPECT_LE(h, 16384u);
    // Equal seeds must give the same file byte for byte, not just the same picture size.
    EXPECT_EQ(Slurp(a), Slurp(b));
    ASSERT_EQ(RunCommand(kLevelgen + " --seed 6 --mode hero --high-score 37 --png " + c).status, 0);
    EXPECT_NE(Slurp(a), Slurp(c));

    // A long climb is scaled down to stay within the height.
    ASSERT_EQ(RunCommand(kLevelgen + " --seed 5 --mode arcade --levels 1500 --png " + c).status, 0);
    EXPECT_LE(PngSize(c).second, 16384u);
    // The lower bound catches a picture shrunk far more than the limit asks for. The file of seed
    // 6 is overwritten here, after its comparison is done.
    EXPECT_GT(PngSize(c).second, 10000u);

    // --json and --png exclude each other, so this is refused as a bad command line with 2. The
    // unwritable path below is a valid request that fails in the work, hence 1.
    const Result both = RunCommand(kLevelgen + " --seed 5 --mode arcade --json --png " + c, true);
    EXPECT_EQ(both.status, 2);
    const Result unwritable =
        RunCommand(kLevelgen + " --seed 5 --mode arcade --png " + dir.path() + "/no/such/x.png", true);
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.out.find("cannot write"), std::string::npos) << unwritable.out;
    const Result help = RunCommand(kLevelgen + " --help");
    EXPECT_NE(help.out.find("not the levels of a game run"), std::string::npos);
}

TEST(HopspireCliTest, TheGameSceneShowsASpawnedWorldAndTheDemoStaysReachable) {
    const Result game = RunCommand(kGame + " --headless --frames 120 --seed 4");
    // Seed and frame count match the run above, leaving --demo as the one difference between the
    // outputs.
    const Result demo = RunCommand(kGame + " --headless --frames 120 --seed 4 --demo");
    ASSERT_EQ(game.status, 0);
    ASSERT_EQ(demo.status, 0);
    EXPECT_NE(game.out, demo.out);  // the object counts differ
}

TEST(HopspireCliTest, TheGameRemovesWhatInterruptedSavesLeftAndProgressDoesNot) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("SavedData"));
    // One leftover lies among the saves and one beside the settings, so both folders have to be
    // cleaned.
    const std::string leftovers[] = {dir.File("SavedData/GameItem.dat.tmp-Ab12Cd"),
                                     dir.File("settings.json.tmp-000aaa")};
    for (const auto& f : leftovers) std::ofstream(f) << "half a save";
    // progress has to run before the game, which removes the files this step expects to find
    // untouched.
    ASSERT_EQ(RunCommand(kGame + " progress --data-dir " + dir.path()).status, 0);
    for (const auto& f : leftovers) EXPECT_TRUE(std::filesystem::exists(f)) << "progress changes nothing";
    const Result r = RunCommand(kGame + " --headless --frames 2 --data-dir " + dir.path(), true);
    ASSERT_EQ(r.status, 0) << r.out;
    for (const auto& f : leftovers) EXPECT_FALSE(std::filesystem::exists(f)) << f;
    EXPECT_NE(r.out.find("temporary file(s) of interrupted saves"), std::string::npos) << r.out;
    // The folder itself must stay: is_empty throws when the path does not exist.
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("SavedData")));
}

TEST(HopspireCliTest, OptionsAtTheirLimitsAreAcceptedAndTakeEffect) {
    // An empty logSays asks for exit status 0 alone. The seed is 2^64 - 1, the highest one
    // accepted, and the sizes and frame rates are tried at a low and a high value. "fill
    // 0.200000," ends at the comma because that case gives no delay and so leaves the default
    // unchecked. "zh" and "zh-CN" must lead to the same language.
    const struct {
        std::string args;
        std::string logSays;  // in the session's log: the option took effect
    } cases[] = {
        {"--headless --frames 1 --size 90x160", ""},
        {"--headless --frames 1 --size 4096x4096", ""},
        {"--headless --frames 1 --fps 10", ""},
        {"--headless --frames 1 --fps 240", ""},
        {"--headless --frames 1 --seed 18446744073709551615", ""},
        {"--headless --frames 30 --ads-fill 1 --ads-delay 600", "fill 1.000000, delay 600.000000 s"},
        {"--headless --frames 30 --ads-fill 0 --ads-delay 0", "fill 0.000000, delay 0.000000 s"},
        {"--headless --frames 30 --ads-fill 0.2", "fill 0.200000,"},
        {"--headless --frames 5 --lang zh", "LanguageObjects/CN (\"开始\")"},
        {"--headless --frames 5 --lang zh-CN", "LanguageObjects/CN (\"开始\")"},
        {"--headless --frames 5 --lang en", "LanguageObjects/EN (\"Start\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // A new folder for each case means the log searched below comes from this launch, and no
        // setting carries over from the case before.
        TempDir dir;
        const Result r = RunCommand(kGame + " " + c.args + " --data-dir " + dir.path(), true);
        EXPECT_EQ(r.status, 0) << r.out;
        if (!c.logSays.empty()) {
            const std::string log = Slurp(dir.File("hopspire.log"));
            EXPECT_NE(log.find(c.logSays), std::string::npos) << log;
        }
    }
}

TEST(HopspireCliTest, AScreenshotOfAPlayedRunShowsTheGameSceneAtTheWindowsSize) {
    TempDir dir;
    const std::string shot = dir.File("run.png");
    // Without --headless this takes the path of a windowed game, while SDL's dummy drivers make it
    // work without a screen or sound card.
    const Result r = RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + kGame +
                                " --play arcade --seed 3 --frames 240 --size 90x160 --screenshot " + shot +
                                " --data-dir " + dir.File("d"));
    ASSERT_EQ(r.status, 0) << r.out;
    // The frame saved is the last one asked for, number 240 of --frames 240.
    EXPECT_NE(r.out.find("saved frame 240 of scene 2 to " + shot), std::string::npos) << r.out;
    EXPECT_EQ(PngSize(shot), (std::pair{90u, 160u}));
}
