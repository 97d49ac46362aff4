// Input scripts read line by line and word by word, numbers as decimals only: the lines and numbers that
// are taken, and the one-line error (file and line) for those that are not.
#include "replay/input_script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InputScript, LinesAndWordsSplitAtAnyWhiteSpace) {
    std::string error;
    // Blank and comment lines count as lines; tabs, carriage returns and runs of spaces separate words;
    // the last line needs no line feed.
    const auto events = ParseInputScript(
        "# a comment\n\n10 axis 1\r\n  12\tpress  360.5 640 1  # a finger\n\n3:0 tap +20 1e2", "s.txt", error,
        ScriptPoints::InLayout);
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(events->size(), 3u);
    EXPECT_EQ((*events)[0].line, 3);
    EXPECT_EQ((*events)[0].value, 1);
    EXPECT_EQ((*events)[1].line, 4);
    EXPECT_EQ((*events)[1].kind, ScriptEvent::Kind::Press);
    EXPECT_EQ((*events)[1].point.x, 360.5f);
    EXPECT_EQ((*events)[1].point.y, 640);
    EXPECT_EQ((*events)[1].pointer, 1);
    EXPECT_EQ((*events)[2].line, 6);
    EXPECT_EQ((*events)[2].scene, 3);
    EXPECT_EQ((*events)[2].point.x, 20);
    EXPECT_EQ((*events)[2].point.y, 100);
}

TEST(InputScript, NumbersThatAreNotWholeDecimalsAreRefusedWithTheirLine) {
    const char* refused[] = {"0x10", "1e", "1,5", "12abc", "inf", "nan", "1e99", ".", "-"};
    for (const char* x : refused) {
        SCOPED_TRACE(x);
        std::string error;
        const auto events = ParseInputScript("5 axis 0\n\n7 tap " + std::string(x) + " 10\n", "s.txt", error,
                                             ScriptPoints::Anywhere);
        EXPECT_FALSE(events);
        EXPECT_EQ(error.rfind("s.txt:3: tap takes X Y", 0), 0u) << error;
    }
}

}  // namespace
