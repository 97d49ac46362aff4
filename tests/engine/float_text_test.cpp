// Float text without <charconv>: the same digits std::to_chars writes and the same values std::from_chars
// reads, checked against them here, where the library has both.
#include "engine/float_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using engine::ParseFloat;
using engine::ShortestDigits;

namespace {

// Copying the bytes is the well-defined way to reuse the bits; reading them through a cast pointer
// would break the aliasing rules.
float FromBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// "-1.2345e+02" as std::to_chars writes it, rebuilt from our digits and exponent.
std::string Scientific(const engine::ShortestDecimal& d) {
    // The digits carry no point and the exponent belongs to the first of them: "12345" with
    // exponent 2 is 1.2345e+02.
    std::string s = d.negative ? "-" : "";
    s += d.digits.substr(0, 1);
    // A single digit gets no point, as in "3e+00".
    if (d.digits.size() > 1) s += "." + d.digits.substr(1);
    char e[16];
    // The sign is written apart from the absolute value, so the padding to two digits holds for
    // negative exponents too: -5 gives "e-05".
    std::snprintf(e, sizeof e, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return s + e;
}

// With no precision given, std::to_chars writes the fewest digits that read back as the same
// float. It adds no terminating zero, so the string ends at r.ptr.
std::string ToChars(float f) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
    return std::string(buf, r.ptr);
}

// The first float, if any, whose digits differ from std::to_chars or do not read back as it.
std::string FirstMismatch(const std::vector<float>& values) {
    for (float f : values) {
        // Random bit patterns include infinities and NaNs, which have no digits to compare.
        if (!std::isfinite(f)) continue;
        const auto d = ShortestDigits(f);
        const std::string ours = Scientific(d);
        char hex[32];
        // Hex notation names the float exactly in the failure message, whatever is wrong with the
        // decimal digits.
        std::snprintf(hex, sizeof hex, "%a", static_cast<double>(f));
        if (ours != ToChars(f)) return std::string(hex) + ": " + ours + " against " + ToChars(f);
        // A second check that does not lean on std::to_chars. It cannot tell -0 from 0, since they
        // compare equal; the text comparison above does that.
        if (std::strtof(ours.c_str(), nullptr) != f)
            return std::string(hex) + ": " + ours + " reads back wrong";
    }
    return "";
}

}  // namespace

TEST(FloatTextTest, ShortestDigitsOfTrickyFloats) {
    // Among these are both sides of the border between normal and subnormal floats, the smallest
    // subnormal (1e-45f), and 16777217, which a float cannot hold and which becomes 16777216.
    const std::vector<float> tricky = {
        0.1f, 0.3f, -0.3f, 1.0f / 3.0f, 12.0f, 16777216.0f, 16777217.0f, 33554432.0f, 1e-45f, -1e-45f,
        FLT_MAX, -FLT_MAX, FLT_MIN, 1.17549435e-38f, 1.1754942e-38f, 0.0f, -0.0f, 1e15f, 999999999999999.0f,
        123456789012345.0f, 0.00001f, 9.999999e-6f, 7e22f, 95.37f, 60.25f,
        // Powers of two whose nearest short digits fall just outside the narrower gap below them.
        std::ldexp(1.0f, -96), std::ldexp(1.0f, 87), std::ldexp(1.0f, 90), -std::ldexp(1.0f, 90)};
    EXPECT_EQ(FirstMismatch(tricky), "");
    EXPECT_EQ(ShortestDigits(0.0f).digits, "0");
    EXPECT_TRUE(ShortestDigits(-0.0f).negative);
}

TEST(FloatTextTest, ShortestDigitsOfEveryPowerOfTwoAndRandomBitPatterns) {
    std::vector<float> values;
    // Exponent 255 is left out because it encodes infinity and NaN. Mantissa 0 gives the exact
    // powers of two, where the gap to the next float below is half the gap above, and exponent 0
    // gives zero and the subnormals.
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent)
        for (std::uint32_t mantissa : {0u, 1u, 0x400000u, 0x7fffffu})
            for (std::uint32_t sign : {0u, 1u})
                values.push_back(FromBits(sign << 31 | exponent << 23 | mantissa));
    // A fixed seed, and std::mt19937 gives the same sequence on every platform, so a failure can
    // be repeated.
    std::mt19937 random(20240611);
    for (int i = 0; i < 300000; ++i) values.push_back(FromBits(static_cast<std::uint32_t>(random())));
    EXPECT_EQ(FirstMismatch(values), "");
}

TEST(FloatTextTest, ParseFloatReadsWhatFromCharsReads) {
    const char* texts[] = {
        "12", "12.5", "-3", "1e3", "1E2", "1e+05", "1e-05", ".5", "5.", "-.5", "-0", "-0.0e0", "00012",
        "0.000000000000000000000000000000000000000000001", "123456789012345678901234567890", "1e-40", "1e-45",
        "1.5e-45", "3.4028235e38", "0e99999999999", "inf", "INF", "-inf", "infinity", "InFiNiTy", "nan",
        "NaN", "-nan", "nan(1)", "nan(a_b)", "nan()",
        // Refused whole: not a number, not all of the text, or beyond the float range.
        "", ".", "-", "--1", "+3", " 3", "12 ", "0x10", "abc", "3px", "1e", "1e+", "1.2.3", "1e5.5", "infin",
        "nan(", "nan(-)", "1e40", "3.4028236e38", "1e-50", "7e-46", "1e-99999999999"};
    for (const char* text : texts) {
        const std::string_view s(text);
        float expected = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), expected);
        // std::from_chars is content with a leading part: for "12 " it reads 12 and stops at the
        // space. ParseFloat takes all of the text or nothing, so success here also needs `end` to
        // be the end of the text.
        const bool whole = ec == std::errc() && end == s.data() + s.size();
        const auto ours = ParseFloat(s);
        ASSERT_EQ(ours.has_value(), whole) << '"' << text << '"';
        if (!whole) continue;
        // NaN is unequal even to itself, so it needs a check of its own.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(*ours)) << text;
        } else {
            EXPECT_EQ(*ours, expected) << text;
        }
        // Equality would let "-0" come back as 0, and says nothing about the sign of "-nan".
        EXPECT_EQ(std::signbit(*ours), std::signbit(expected)) << text;
    }
    EXPECT_EQ(ParseFloat("12.5"), 12.5f);
    EXPECT_EQ(ParseFloat("1e40"), std::nullopt);
}

TEST(FloatTextTest, ShortestDigitsReadBackThroughParseFloat) {
    std::mt19937 random(7);
    // Here the two halves of the module are checked against each other, and the value has to come
    // back exactly, not just nearly.
    for (int i = 0; i < 20000; ++i) {
        const float f = FromBits(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(f)) continue;
        const std::string text = Scientific(ShortestDigits(f));
        ASSERT_EQ(ParseFloat(text), f) << text;
    }
}
