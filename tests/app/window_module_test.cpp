// The window as a module of its own: a headless run never loads SDL or the libraries it brings, a
// window loads them when it opens, and a program without its module says so instead of failing later.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

const std::string kGame = HOPSPIRE_EXE;

std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// Every file the dynamic loader opens while the command runs, at start or later, one "file=" line each.
CliResult LoadedFiles(const std::string& program, const std::string& args, const TempDir& data) {
    return RunCommand("env LD_DEBUG=files XDG_DATA_HOME=" + Quote(data.path()) +
                          " HOME=" + Quote(data.path()) + " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                          Quote(program) + " " + args,
                      true);
}

}  // namespace

TEST(WindowModuleTest, AHeadlessRunLoadsNoSdlAndAWindowLoadsItWhenItOpens) {
    TempDir data, shots;
    const CliResult headless = LoadedFiles(kGame, "--headless --frames 3", data);
    ASSERT_EQ(headless.status, 0) << headless.out;
    EXPECT_NE(headless.out.find("ran 3 frames headless"), std::string::npos) << headless.out;
    EXPECT_NE(headless.out.find("file=libstdc++"), std::string::npos) << "the loader's lines are read";
    for (const char* library : {"libSDL2-2.0", "libSDL2_mixer", "libSDL2_image", "libSDL2_ttf",
                                "libfontconfig", "hopspire-window.so"})
        EXPECT_EQ(headless.out.find(library), std::string::npos) << library << " was loaded headless";

    const std::string shot = shots.File("frame.png");
    const CliResult window = LoadedFiles(kGame, "--frames 2 --screenshot " + Quote(shot), data);
    ASSERT_EQ(window.status, 0) << window.out;
    EXPECT_TRUE(fs::is_regular_file(shot));
    for (const char* library : {"hopspire-window.so", "libSDL2-2.0", "libSDL2_ttf"})
        EXPECT_NE(window.out.find(library), std::string::npos) << library << " was not loaded for the window";
}

TEST(WindowModuleTest, AProgramWithoutItsModuleRefusesTheWindowWithOneLineAndStillRunsHeadless) {
    TempDir alone, data;
    // The program alone in a folder of its own: a hard link keeps the 100 MB build copy off the disk.
    const fs::path copy = fs::path(alone.path()) / "hopspire";
    std::error_code ec;
    fs::create_hard_link(kGame, copy, ec);
    if (ec) fs::copy_file(kGame, copy, ec);
    ASSERT_FALSE(ec) << ec.message();
    const CliResult window =
        LoadedFiles(copy.string(), "--frames 2 --screenshot " + Quote(alone.File("x.png")), data);
    EXPECT_EQ(window.status, 1) << window.out;
    EXPECT_NE(window.out.find("hopspire: the window cannot open: no hopspire-window.so"), std::string::npos)
        << window.out;
    EXPECT_FALSE(fs::exists(alone.File("x.png")));
    const CliResult sheet =
        RunCommand(Quote(copy.string()) + " --contact-sheet " + Quote(alone.File("s.png")), true);
    EXPECT_EQ(sheet.status, 1) << sheet.out;
    EXPECT_NE(sheet.out.find("--contact-sheet needs the software renderer: the window cannot open"),
              std::string::npos)
        << sheet.out;
    const CliResult headless = LoadedFiles(copy.string(), "--headless --frames 2", data);
    EXPECT_EQ(headless.status, 0) << headless.out;
}
