// The debug log: lines that echo a file's bytes made printable, and the log file of a launch, bounded and
// kept one launch back.
#include "engine/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

// Checks how raw bytes are turned into printable text, and how the log file behaves over two
// launches in a temporary folder. The first test runs a table of inputs through PrintableText. The
// second opens, fills and closes the same file twice, then reads back both the new file and the
// one set aside.
TEST(LogTest, PrintableTextShowsWhatATerminalWouldActOnAndKeepsReadableText) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain text, 42 % (ok)", "plain text, 42 % (ok)"},
        {"\x1b[2Jcleared", "\\x1B[2Jcleared"},
        {"title\x1b]0;owned\x07", "title\\x1B]0;owned\\x07"},
        {"two\r\nlines\tand a tab", "two\\r\\nlines\\tand a tab"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7F"},
        {"C1 \xc2\x9b"
         "31m",
         "C1 \\u009B31m"},  // the one-character escape sequence introducer
        {"\xe6\x9c\x80\xe9\xab\x98\xe7\xba\xaa\xe5\xbd\x95",
         "\xe6\x9c\x80\xe9\xab\x98\xe7\xba\xaa\xe5\xbd\x95"},  // Chinese kept
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},              // four bytes, kept
        {"bad \xff\xfe end", "bad \\xFF\\xFE end"},
        {"cut \xe6\x9c", "cut \\xE6\\x9C"},  // a sequence cut short
        {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
        {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::PrintableText(c.in), c.out) << c.out;
        // The backslashes of an escape must not be escaped again.
        EXPECT_EQ(engine::PrintableText(c.out), c.out) << "once printable, it stays as it is";
    }
}

TEST(LogTest, TheLogFileTakesEveryLineStopsAtItsBoundAndKeepsTheLaunchBefore) {
    TempDir dir;
    const std::string file = dir.File("logs/hopspire.log");
    auto read = [](const std::string& f) {
        std::ifstream in(f);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string error;
    ASSERT_TRUE(engine::OpenLogFile(file, 1000, error)) << error;
    // A setting of the whole process, so it is switched back once the lines are written.
    engine::SetDebugLinesOnTerminal(false);
    engine::Log("first launch");
    engine::LogWarning("a warning");
    engine::CloseLogFile();
    EXPECT_EQ(read(file), "first launch\nwarning: a warning\n");

    ASSERT_TRUE(engine::OpenLogFile(file, 100, error)) << error;
    // Ten lines of 7 bytes and forty of 8 make 390 bytes, well over the bound of 100.
    for (int i = 0; i < 50; ++i) engine::Log("line " + std::to_string(i));
    engine::CloseLogFile();
    engine::SetDebugLinesOnTerminal(true);
    const std::string second = read(file);
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // new file begins with the new launch's first line.
    EXPECT_EQ(second.rfind("line 0\n", 0), 0u);
    EXPECT_LE(second.size(), 100u + 60u) << "the bound and the one line that says it is reached";
    EXPECT_NE(second.find("the log file is full"), std::string::npos);
    EXPECT_EQ(read(file + ".old"), "first launch\nwarning: a warning\n") << "the launch before is kept";

    // A folder already has this name, so opening it as a file must fail and give a reason.
    std::filesystem::create_directories(dir.File("folder.log"));
    EXPECT_FALSE(engine::OpenLogFile(dir.File("folder.log"), 100, error));
    EXPECT_FALSE(error.empty());
}
