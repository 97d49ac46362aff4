// The desktop install: `cmake --install` into a temporary prefix, what lands where, the desktop entry and
// metadata through their validators, and the installed game started headless from another folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// Installs the built project into a fresh temporary prefix before each test, then checks the
// result from outside, through files and processes. SetUp runs the install, Prefix turns a
// relative name into a path below it, and RunInstalled starts an installed program with its
// working folder and save data kept apart. Each test has its own prefix, so the last one can
// damage an installed file without spoiling the others. The id below ties the desktop entry, the
// metadata and the icons together, in their file names and in their contents.
const std::string kAppId = "org.hopspire.Hopspire";

using Result = CliResult;

Result RunShell(const std::string& command) {
    return RunCommand(command, true);
}

// Single quotes keep spaces and dollar signs literal for the shell. The text itself must hold no
// single quote, which would end the quoting early.
std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// Binary mode keeps the PNG's bytes as they are. A file that cannot be opened reads as an empty
// string, so the checks on its content fail instead of an exception being thrown.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// CMake stores a name ending in NOTFOUND when its search for a program fails, so the text is
// checked before the disk.
bool Found(const char* tool) {
    const std::string path = tool;
    return !path.empty() && path.find("NOTFOUND") == std::string::npos && fs::exists(path);
}

class InstallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An empty path would hand the install an empty prefix, so the test stops here first. A
        // failed assertion in SetUp also keeps the test body from running.
        ASSERT_FALSE(prefix_.path().empty());
        const Result r = RunShell(Quote(CMAKE_EXE) + " --install " + Quote(BUILD_DIR) + " --prefix " +
                                  Quote(prefix_.path()));
        ASSERT_EQ(r.status, 0) << r.out;
    }
    fs::path Prefix(const std::string& rel) const { return fs::path(prefix_.path()) / rel; }
    // The installed game run from a folder of its own, with its saves in another one.
    Result RunInstalled(const std::string& program, const std::string& args) const {
        // Starting in an unrelated folder means that content cannot be found by a path relative to
        // the build. Both home variables point to the temporary data folder, and SDL's dummy
        // drivers need neither screen nor sound device. The arguments go in unquoted so that the
        // shell splits them; a caller quotes any path among them.
        return RunShell("cd " + Quote(elsewhere_.path()) + " && env XDG_DATA_HOME=" + Quote(data_.path()) +
                        " HOME=" + Quote(data_.path()) + " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                        Quote(Prefix("bin/" + program).string()) + " " + args);
    }

    TempDir prefix_, elsewhere_, data_;
};

TEST_F(InstallTest, PutsTheProgramsContentIconAndDesktopFilesUnderThePrefix) {
    for (const char* rel : {"bin/hopspire", "bin/hopspire-levelgen",
                            "share/hopspire/content/Prefabs/Scene/SceneInfo/Color.json",
                            "share/hopspire/content/Localization/LanguageObjects/EN.json",
                            "share/hopspire/content/Sprites/Collectables/Diamond1.svg",
                            "share/hopspire/content/Sounds/Jump.json"}) {
        EXPECT_TRUE(fs::is_regular_file(Prefix(rel))) << rel;
    }
    EXPECT_TRUE(fs::is_regular_file(Prefix("share/applications/" + kAppId + ".desktop")));
    EXPECT_TRUE(fs::is_regular_file(Prefix("share/metainfo/" + kAppId + ".metainfo.xml")));
    const std::string svg = ReadFile(Prefix("share/icons/hicolor/scalable/apps/" + kAppId + ".svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // The PNG's header names its size: 256 x 256, as its folder says.
    const std::string png = ReadFile(Prefix("share/icons/hicolor/256x256/apps/" + kAppId + ".png"));
    // Signature (8 bytes), chunk length (4) and chunk type (4) put the width at byte 16 and the
    // height at byte 20, so 24 bytes must be there before they are read.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // PNG numbers have their highest byte first. Each byte goes through unsigned char, since a
    // negative char would spread its sign over the other bits. For 256 the bytes are 0, 0, 1, 0,
    // and 1 << 8 gives 256.
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 256u);
    EXPECT_EQ(be32(20), 256u);
    // The content's C++ builders are compiled into the game; none of them is installed.
    for (const auto& e : fs::recursive_directory_iterator(Prefix("share/hopspire/content"))) {
        const std::string name = e.path().filename().string();
        EXPECT_FALSE(e.path().extension() == ".cpp" || e.path().extension() == ".h" ||
                     name == "CMakeLists.txt")
            << e.path();
    }
}

TEST_F(InstallTest, InstallsStrippedProgramsInASmallTree) {
    // A stripped ELF file keeps no debug sections, so their names are nowhere in it.
    std::vector<std::string> programs = {"bin/hopspire", "bin/hopspire-levelgen"};
    // The window's module, wherever the library folder is on this system.
    for (const auto& e : fs::recursive_directory_iterator(prefix_.path()))
        if (e.path().filename() == "hopspire-window.so")
            programs.push_back(fs::relative(e.path(), prefix_.path()).string());
    ASSERT_EQ(programs.size(), 3u) << "one window module is installed";
    for (const std::string& program : programs) {
        const std::string bytes = ReadFile(Prefix(program));
        ASSERT_GT(bytes.size(), 4u) << program;
        EXPECT_EQ(bytes.substr(1, 3), "ELF") << program;
        EXPECT_EQ(bytes.find(".debug_info"), std::string::npos) << program << " keeps its debug information";
        EXPECT_EQ(bytes.find(".symtab"), std::string::npos) << program << " keeps its symbol table";
    }
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' instrumentation makes every program many times larger: the tree's size is the
    // release build's to keep, and the plain build's run of this test holds it.
    GTEST_SKIP() << "the installed tree's size is checked by the build without sanitizers";
#else
    std::uintmax_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(prefix_.path()))
        if (e.is_regular_file()) total += e.file_size();
    EXPECT_LE(total, 12u * 1000 * 1000) << "the installed tree";
#endif
}

TEST_F(InstallTest, DesktopEntryAndMetadataPassTheirValidatorsAndNameEachOther) {
    const fs::path desktop = Prefix("share/applications/" + kAppId + ".desktop");
    const fs::path metainfo = Prefix("share/metainfo/" + kAppId + ".metainfo.xml");
    const std::string entry = ReadFile(desktop);
    // The line breaks on both sides make this match the whole line, so an Exec with a full path or
    // extra arguments fails.
    EXPECT_NE(entry.find("\nExec=hopspire\n"), std::string::npos) << "found on PATH, whatever the prefix";
    EXPECT_NE(entry.find("\nIcon=" + kAppId + "\n"), std::string::npos);
    const std::string meta = ReadFile(metainfo);
    EXPECT_NE(meta.find("<id>" + kAppId + "</id>"), std::string::npos);
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"),
              std::string::npos);
    EXPECT_EQ(meta.find('@'), std::string::npos) << "every @VARIABLE@ is filled in";
    // The text checks above have already run, so a machine without the validators skips only the
    // part that needs them.
    if (!Found(DESKTOP_FILE_VALIDATE) || !Found(APPSTREAMCLI))
        GTEST_SKIP()
            << "desktop-file-validate or appstreamcli missing (scripts/install-deps.sh installs them)";
    const Result d = RunShell(Quote(DESKTOP_FILE_VALIDATE) + " " + Quote(desktop.string()));
    EXPECT_EQ(d.status, 0) << d.out;
    EXPECT_EQ(d.out, "") << "hints count too";
    const Result a = RunShell(Quote(APPSTREAMCLI) + " validate --no-net " + Quote(metainfo.string()));
    EXPECT_EQ(a.status, 0) << a.out;
    // Warnings are looked for in the output as well, so the exit status is not the only evidence.
    EXPECT_EQ(a.out.find("W: "), std::string::npos) << a.out;
}

TEST_F(InstallTest, InstalledGameOpensItsWindowFromTheInstalledModule) {
    const std::string shot = (fs::path(elsewhere_.path()) / "frame.png").string();
    const Result game = RunInstalled("hopspire", "--frames 2 --screenshot " + Quote(shot));
    EXPECT_EQ(game.status, 0) << game.out;
    EXPECT_TRUE(fs::is_regular_file(shot)) << game.out;
}

TEST_F(InstallTest, InstalledGameRunsHeadlessFromAnotherFolder) {
    const Result game = RunInstalled("hopspire", "--headless --frames 5");
    EXPECT_EQ(game.status, 0) << game.out;
    EXPECT_NE(game.out.find("ran 5 frames headless"), std::string::npos) << game.out;
    const Result levels = RunInstalled("hopspire-levelgen", "--seed 3 --mode arcade");
    EXPECT_EQ(levels.status, 0) << levels.out;
    // The mode is given in lower case and reported back as Arcade, which shows that the argument
    // was understood and not merely echoed.
    EXPECT_NE(levels.out.find("seed 3, mode Arcade"), std::string::npos) << levels.out;
}

TEST_F(InstallTest, InstalledGameReadsTheContentBesideIt) {
    // The sources' copy stays intact: only a game that reads the installed copy can stop on this.
    std::ofstream(Prefix("share/hopspire/content/Prefabs/Characters/Robin.json"), std::ios::trunc) << "{";
    const Result game = RunInstalled("hopspire", "--headless --frames 5");
    EXPECT_EQ(game.status, 2) << game.out;
    EXPECT_NE(game.out.find("content/Prefabs/Characters/Robin.json: not valid JSON"), std::string::npos)
        << game.out;
    // An explicit --content-dir still wins over the installed folder.
    const Result chosen =
        RunInstalled("hopspire", "--headless --frames 5 --content-dir " + Quote(HOPSPIRE_CONTENT_DIR));
    EXPECT_EQ(chosen.status, 0) << chosen.out;
    // So does the simulator, which a cluster's nodes run installed.
    const Result sim = RunInstalled("hopspire-sim", "--runs 1 --skill weak --jobs 1");
    EXPECT_EQ(sim.status, 1) << sim.out;
    EXPECT_NE(sim.out.find("content/Prefabs/Characters/Robin.json: not valid JSON"), std::string::npos)
        << sim.out;
    const Result simChosen = RunInstalled(
        "hopspire-sim", "--runs 1 --skill weak --jobs 1 --content-dir " + Quote(HOPSPIRE_CONTENT_DIR));
    EXPECT_EQ(simChosen.status, 0) << simChosen.out;
}

}  // namespace
