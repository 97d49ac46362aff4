// hopspire --contact-sheet: one PNG of every picture of the content, made without touching progress.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

using Result = CliResult;

// Each run here captures the error text as well, so a failed check can show why.
Result RunWithOutput(const std::string& command) {
    return RunCommand(command, true);
}

// The caller must make sure that four bytes follow the position. The cast keeps a byte above 127
// from being sign-extended; 00 00 08 70 (hex) gives 8 * 256 + 112 = 2160, the width expected
// below.
unsigned BigEndian32(const std::string& s, std::size_t at) {
    unsigned v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

const std::string kGame = HOPSPIRE_EXE;

TEST(ContactSheetTest, OneSheetHoldsEveryPictureOfTheContentAndProgressIsUntouched) {
    TempDir dir;
    const std::string sheet = dir.File("sheet.png");
    // The data folder is made beforehand, apart from the sheet, so the final emptiness check has a
    // folder to read and does not see the picture.
    fs::create_directories(dir.File("data"));
    const Result r = RunWithOutput("SDL_VIDEODRIVER=dummy " + kGame + " --contact-sheet " + sheet +
                                   " --data-dir " + dir.File("data"));
    ASSERT_EQ(r.status, 0) << r.out;
    // Pictures are counted through all subfolders at run time, so new ones need no change here.
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(HOPSPIRE_CONTENT_DIR) / "Sprites"))
        files += e.path().extension() == ".svg" || e.path().extension() == ".png";
    EXPECT_NE(r.out.find("saved " + std::to_string(files) + " pictures"), std::string::npos) << r.out;
    std::ifstream in(sheet, std::ios::binary);
    const std::string png(std::istreambuf_iterator<char>(in), {});
    ASSERT_GE(png.size(), 24u);
    // Byte 0 of a PNG is not a letter, so the name is compared from byte 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Pages of the portrait layout, three across.
    EXPECT_EQ(BigEndian32(png, 16), 3u * 720u);
    EXPECT_EQ(BigEndian32(png, 20) % 1280u, 0u);
    // Each row of pages holds 3 pages of 24 cells: a sheet 2560 pixels high has 2 rows and room
    // for 144 pictures.
    EXPECT_GE(BigEndian32(png, 20) / 1280u * 3u * 24u, files) << "every picture has a cell";
    EXPECT_TRUE(fs::is_empty(dir.File("data"))) << "the scenes built for it never save progress";
}

TEST(ContactSheetTest, AFileThatCannotBeWrittenOrIsMissingIsAClearError) {
    const Result unwritable =
        RunWithOutput("SDL_VIDEODRIVER=dummy " + kGame + " --contact-sheet /nonexistent-folder/sheet.png");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.out.find("contact sheet: cannot write /nonexistent-folder/sheet.png"),
              std::string::npos)
        << unwritable.out;
    const Result missing = RunWithOutput(kGame + " --contact-sheet");
    // A missing file name is a bad command line, hence 2 where the failed write gave 1.
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("--contact-sheet needs a file name"), std::string::npos) << missing.out;
}

}  // namespace
