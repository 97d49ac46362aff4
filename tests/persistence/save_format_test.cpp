// The save container byte by byte, the indented JSON form, float spelling and the lenient readers.
#include "persistence/save_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

using savefile::Unwrap;
using savefile::Wrap;

namespace {
// Builds a string one byte at a time, so 0x00 bytes are kept; constructing it from a plain literal
// would stop at the first zero. Values above 0x7F become the matching raw char.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(static_cast<char>(v));
    return s;
}
// The 22 bytes that stand before the length field. Other tests here rely on the offsets: byte 9 is
// the start of the format version, byte 17 the type of the first record, and byte 22 of a whole
// file is where the text length begins.
const std::string kHeader = Bytes({0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00,
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x01, 0x00, 0x00, 0x00});
}  // namespace

// The smallest useful file spelled out: 22 header bytes, one length byte, two bytes of text and
// the end byte 0x0B, 26 in all.
TEST(SaveContainerTest, HeaderStringRecordAndEndByteByByte) {
    const std::string file = Wrap("[]");
    EXPECT_EQ(file, kHeader + Bytes({0x02}) + "[]" + Bytes({0x0B}));
}

// The length is stored low seven bits first, and a set high bit means another byte follows. 300 is
// 2 * 128 + 44, so it becomes 0x2C with the high bit set, 0xAC, and then 0x02.
TEST(SaveContainerTest, LengthFieldGrowsBySevenBitsPerByte) {
    struct Case {
        std::size_t length;
        std::string field;
    };
    // Apart from 0 and 300, the lengths sit on either side of the points where the field gains a
    // byte: 127 and 128, 16383 and 16384.
    const Case cases[] = {
        {0, Bytes({0x00})},         {127, Bytes({0x7F})},         {128, Bytes({0x80, 0x01})},
        {300, Bytes({0xAC, 0x02})}, {16383, Bytes({0xFF, 0x7F})}, {16384, Bytes({0x80, 0x80, 0x01})},
    };
    for (const auto& c : cases) {
        const std::string text(c.length, 'x');
        const std::string file = Wrap(text);
        EXPECT_EQ(file.substr(22, c.field.size()), c.field) << c.length;
        // Header, length field, text and one end byte leave no room for padding: a text of 300
        // bytes makes a file of 22 + 2 + 300 + 1 = 325.
        EXPECT_EQ(file.size(), 22 + c.field.size() + c.length + 1) << c.length;
        EXPECT_EQ(static_cast<unsigned char>(file.back()), 0x0B);
        auto back = Unwrap(file);
        ASSERT_TRUE(back.ok) << back.problem;
        EXPECT_EQ(back.text, text);
    }
}

TEST(SaveContainerTest, LengthCountsUtf8BytesNotCharacters) {
    const std::string text = "\"\xE8\x8E\xAB\xE8\x8E\x89\"";  // "莫莉": 2 characters, 8 bytes with quotes
    const std::string file = Wrap(text);
    // Reading one byte is enough because the length is below 128; a count of characters would give
    // 4 here.
    EXPECT_EQ(static_cast<unsigned char>(file[22]), 8);
    EXPECT_EQ(Unwrap(file).text, text);
}

// The reasons are compared word for word, so rewording a message in the reader has to be matched
// in this table.
TEST(SaveContainerTest, AnythingButAWholeContainerIsRefusedWithAReason) {
    // This text is 28 bytes long, so the whole file is 52. Dropping the last five bytes takes the
    // end byte and four bytes of text, which leaves the 24 of 28 reported below.
    const std::string good = Wrap("{\"isHeroModeunlocked\": true}");
    std::string wrongType = good;
    // Only the record type changes, from 0x06 to 0x07; the rest of the header still matches.
    wrongType[17] = 0x07;
    std::string wrongVersion = good;
    wrongVersion[9] = 0x02;
    std::string noEnd = good;
    noEnd.back() = 0x00;
    struct Case {
        const char* what;
        std::string bytes;
        const char* problem;
    };
    // A ten-byte piece of a real header counts as cut short, while seven bytes of garbage count as
    // no header at all, so the reader must compare the bytes it has before it complains about
    // their number. For the length past the end, the 3 bytes found are the two of text plus the
    // end byte. The field FF FF FF FF 0F spells 4294967295, more than 31 bits can hold.
    const Case cases[] = {
        {"empty file", "", "the file is empty"},
        {"cut inside the header", good.substr(0, 10), "the file is cut short inside its header"},
        {"cut before the text", good.substr(0, 20), "the file is cut short before its text"},
        {"cut inside the text", good.substr(0, good.size() - 5), "its text is cut short (24 of 28 bytes)"},
        {"cut just before the end record", good.substr(0, good.size() - 1),
         "the file is cut short before its end record"},
        {"length past the end", kHeader + Bytes({0xAC, 0x02}) + "[]" + Bytes({0x0B}),
         "its text is cut short (3 of 300 bytes)"},
        {"length that never ends", kHeader + Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}),
         "the length of its text is malformed"},
        {"length beyond 31 bits", kHeader + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) + "x",
         "the length of its text is malformed"},
        {"not a text record", wrongType, "its first record is not a text"},
        {"unknown version", wrongVersion, "its header has an unknown format version"},
        {"no end record", noEnd, "its text is not followed by the end record"},
        {"plain JSON", "[{\"id\": 0, \"amount\": 5}]", "it does not start with a save header"},
        {"garbage", Bytes({0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03}),
         "it does not start with a save header"},
    };
    for (const auto& c : cases) {
        auto r = Unwrap(c.bytes);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.problem, c.problem) << c.what;
    }
}

// Reading stops at the end record, so a longer tail neither fails the file nor leaks into the
// text.
TEST(SaveContainerTest, BytesAfterTheEndRecordAreIgnored) {
    auto r = Unwrap(Wrap("[]") + "trailing");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.text, "[]");
}

TEST(SaveJsonTextTest, FloatsAreTheShortestTextThatReadsBackAsTheSameFloat) {
    // Values from 0.00001 up to but not including 1e15 use the fixed layout; nonzero ones outside
    // it use an exponent with a sign and at least two digits. Both layouts keep a decimal point,
    // so 12 is written as 12.0. 16777217 has no float of its own and is already 16777216 before it
    // is formatted.
    const std::pair<float, const char*> cases[] = {
        {12.0f, "12.0"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {0.1f, "0.1"},
        {1.5f, "1.5"},
        {95.37f, "95.37"},
        {123.456f, "123.456"},
        {1.0f / 3.0f, "0.33333334"},
        {100000.0f, "100000.0"},
        {16777216.0f, "16777216.0"},
        {0.00001f, "0.00001"},
        {-3.25f, "-3.25"},
        {1e20f, "1.0e+20"},
        {1.5e-7f, "1.5e-07"},
        // The edges of the range, of the fixed layout and of exactness.
        {1e-45f, "1.0e-45"},
        {-1e-45f, "-1.0e-45"},
        {FLT_MAX, "3.4028235e+38"},
        {-FLT_MAX, "-3.4028235e+38"},
        {1.17549435e-38f, "1.1754944e-38"},
        {16777217.0f, "16777216.0"},
        {0.3f, "0.3"},
        {-0.3f, "-0.3"},
        {1e14f, "100000000000000.0"},
        {123456789012345.0f, "123456790000000.0"},
        {1e15f, "1.0e+15"},
        {0.00098f, "0.00098"},
        {0.0000099999f, "9.9999e-06"},
        {-2.5e-6f, "-2.5e-06"},
        {7e22f, "7.0e+22"},
        {std::ldexp(1.0f, 90), "1.2379401e+27"},
    };
    for (const auto& [value, text] : cases) {
        // This comparison is also what guards the sign of -0.0, because the numeric one below
        // treats -0.0 and 0.0 as equal.
        EXPECT_EQ(savefile::FormatFloat(value), text);
        // Reading the text back gives the very same float.
        EXPECT_EQ(std::strtof(savefile::FormatFloat(value).c_str(), nullptr), value) << text;
    }
    // At most 9 significant digits, whatever the value.
    for (float f : {3.14159265f, 1234.5678f, 0.987654321f, 7.1e-3f}) {
        // Collects the digits and drops leading zeros, which are not significant: 0.0071 gives
        // 00071 and then 71. Exponent digits would be counted too, so the values here stay within
        // the fixed layout.
        std::string digits;
        for (char c : savefile::FormatFloat(f))
            if (c >= '0' && c <= '9') digits += c;
        while (!digits.empty() && digits.front() == '0') digits.erase(0, 1);
        EXPECT_LE(digits.size(), 9u) << savefile::FormatFloat(f);
        EXPECT_EQ(std::stof(savefile::FormatFloat(f)), f);
    }
}

TEST(SaveJsonTextTest, IndentedFormKeepsMemberOrderAndWritesEmptyArraysOnOneLine) {
    // ordered_json keeps members in the order they were added, whereas the library's default json
    // type sorts them by key. The second object puts z before a to show the difference.
    nlohmann::ordered_json j = nlohmann::ordered_json::array();
    nlohmann::ordered_json e;
    e["id"] = 3;
    e["abilityUnlock"] = false;
    e["statsList"] = nlohmann::ordered_json::array();
    e["time"] = 12.0;
    e["recordId"] = "0b0f4c1e-7a4d-4f6e-9c1a-2b3c4d5e6f70";
    j.push_back(e);
    j.push_back(nlohmann::ordered_json::object({{"z", 1}, {"a", nlohmann::ordered_json::array({1, 2})}}));
    // Each level indents by two spaces, a filled array puts each element on its own line, and no
    // newline follows the last bracket.
    EXPECT_EQ(savefile::WriteIndented(j),
              "[\n"
              "  {\n"
              "    \"id\": 3,\n"
              "    \"abilityUnlock\": false,\n"
              "    \"statsList\": [],\n"
              "    \"time\": 12.0,\n"
              "    \"recordId\": \"0b0f4c1e-7a4d-4f6e-9c1a-2b3c4d5e6f70\"\n"
              "  },\n"
              "  {\n"
              "    \"z\": 1,\n"
              "    \"a\": [\n"
              "      1,\n"
              "      2\n"
              "    ]\n"
              "  }\n"
              "]");
    EXPECT_EQ(savefile::WriteIndented(nlohmann::ordered_json::array()), "[]");
}

TEST(SaveJsonTextTest, TextsAreEscaped) {
    EXPECT_EQ(savefile::WriteIndented(nlohmann::ordered_json("a\"b\\c\n")), "\"a\\\"b\\\\c\\n\"");
}

// Absent and null are treated alike, as no value given. A value of the wrong kind throws instead
// of falling back to the default, so the caller can tell damage from absence.
TEST(SaveReadersTest, AbsentOrNullMembersTakeTheDefaultAndWrongTypesAreRefused) {
    const auto j = savefile::Parse(R"({"i": 7, "w": 12.0, "f": 12, "b": true, "s": "x", "n": null,
                                      "big": 4294967296, "frac": 1.5, "str": "7", "l": [1]})");
    EXPECT_EQ(savefile::IntMember(j, "i"), 7);
    // A whole number written with a fraction part, 12.0, is accepted as an integer; 1.5 further
    // down is refused rather than rounded.
    EXPECT_EQ(savefile::IntMember(j, "w"), 12);
    EXPECT_EQ(savefile::IntMember(j, "missing", 4), 4);
    EXPECT_EQ(savefile::IntMember(j, "n", 5), 5);
    EXPECT_EQ(savefile::FloatMember(j, "f"), 12.0f);
    EXPECT_TRUE(savefile::BoolMember(j, "b"));
    EXPECT_FALSE(savefile::BoolMember(j, "missing"));
    EXPECT_EQ(savefile::StringMember(j, "s"), "x");
    EXPECT_FALSE(savefile::StringMember(j, "missing").has_value());
    EXPECT_FALSE(savefile::StringMember(j, "n").has_value());
    EXPECT_EQ(savefile::ArrayMember(j, "missing"), nullptr);
    EXPECT_NE(savefile::ArrayMember(j, "l"), nullptr);
    // 4294967296 is 2 to the 32nd, past the range of a 32-bit int; it must throw and not wrap
    // round to 0.
    EXPECT_THROW(savefile::IntMember(j, "big"), savefile::ShapeError);
    EXPECT_THROW(savefile::IntMember(j, "frac"), savefile::ShapeError);
    EXPECT_THROW(savefile::IntMember(j, "str"), savefile::ShapeError);
    EXPECT_THROW(savefile::BoolMember(j, "i"), savefile::ShapeError);
    EXPECT_THROW(savefile::StringMember(j, "i"), savefile::ShapeError);
    EXPECT_THROW(savefile::ArrayMember(j, "s"), savefile::ShapeError);
    // Text that is not JSON at all, cut off or not valid UTF-8, surfaces as the same ShapeError as
    // a wrong type, so callers have one exception to catch.
    EXPECT_THROW(savefile::Parse("{\"a\": "), savefile::ShapeError);
    EXPECT_THROW(savefile::Parse("\xFF\xFE"), savefile::ShapeError);
}
