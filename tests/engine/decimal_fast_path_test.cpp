// The fast decimal path gives exactly what the C library's strtod and strtof give, or leaves the text to
// them: checked against them here on the content's kinds of numbers, the edges of the path and random ones.
#include "engine/decimal_fast_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>

namespace {

template <typename T>
T Library(const char* text, char** end) {
    if constexpr (std::is_same_v<T, double>)
        return std::strtod(text, end);
    else
        return std::strtof(text, end);
}

// Taken: the same bits and the same end as the library's. Not taken: nothing written.
template <typename T>
void ExpectLikeLibrary(const std::string& text, bool taken) {
    SCOPED_TRACE(text);
    T fast = 12345;
    const char* end = nullptr;
    const bool took = engine::FastDecimal(text.c_str(), fast, end);
    EXPECT_EQ(took, taken);
    if (!took) {
        EXPECT_EQ(fast, T(12345));
        EXPECT_EQ(end, nullptr);
        return;
    }
    char* libEnd = nullptr;
    const T lib = Library<T>(text.c_str(), &libEnd);
    EXPECT_EQ(std::memcmp(&fast, &lib, sizeof(T)), 0) << fast << " against " << lib;
    EXPECT_EQ(end - text.c_str(), libEnd - text.c_str());
}

struct Case {
    const char* text;
    bool taken;
};

const Case kCases[] = {
    // what the content holds
    {"0.5", true},
    {"1040", true},
    {"0.004", true},
    {"-12.75", true},
    {"3.5e2", true},
    {"1E-3", true},
    {"0", true},
    {"-0", true},
    {"-0.0", true},
    {"+7", true},
    {".5", true},
    {"5.", true},
    // the number stops where strtod stops
    {"  42,", true},
    {"\t-1.25]", true},
    {"1e", true},
    {"1e+", true},
    {"2E-x", true},
    {"1.5.5", true},
    // a tenth is inexact: the one rounding must be the library's
    {"0.1", true},
    {"0.3", true},
    {"123456.789", true},
    {"9007199254740993e-5", false},
    // the path's edges
    {"9007199254740992", true},
    {"1e22", true},
    {"1e-22", true},
    {"1e23", false},
    {"1e-23", false},
    {"0.0000000000000000000001", true},
    {"0.00000000000000000000001", false},
    // left to the library
    {"", false},
    {".", false},
    {"-", false},
    {"inf", false},
    {"-infinity", false},
    {"nan", false},
    {"0x10", false},
    {"0X1p3", false},
    {"1e99999", false},
    {"12345678901234567890", false},
};

TEST(DecimalFastPath, DoublesAreTheLibrarysOrLeftToIt) {
    for (const Case& c : kCases) ExpectLikeLibrary<double>(c.text, c.taken);
}

TEST(DecimalFastPath, FloatsKeepToTheirOwnNarrowerEdges) {
    const Case floats[] = {
        {"0.5", true},    {"0.1", true},     {"16777216", true},     {"16777217", false},
        {"1e10", true},   {"1e-10", true},   {"1e11", false},        {"1e-11", false},
        {"-2.5e3", true}, {"123.456", true}, {"0.0000000001", true}, {"0x1", false},
    };
    for (const Case& c : floats) ExpectLikeLibrary<float>(c.text, c.taken);
}

// Random decimals of the forms the content and the saves hold: every one taken matches the library.
std::string RandomDecimal(std::mt19937_64& rng, std::uint64_t whole, std::uint64_t fraction, int exponents) {
    std::string text = (rng() % 4 == 0) ? "-" : "";
    text += std::to_string(rng() % whole);
    if (rng() % 2) text += "." + std::to_string(rng() % fraction);
    if (rng() % 3 == 0)
        text += "e" + std::to_string(static_cast<int>(rng() % (2 * exponents + 1)) - exponents);
    return text;
}

TEST(DecimalFastPath, RandomDecimalsMatchTheLibrary) {
    std::mt19937_64 rng(23);
    int takenDoubles = 0, takenFloats = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string d = RandomDecimal(rng, 100000000, 1000000, 15);
        double dv = 0;
        const char* end = nullptr;
        if (engine::FastDecimal(d.c_str(), dv, end)) {
            ++takenDoubles;
            ASSERT_EQ(dv, std::strtod(d.c_str(), nullptr)) << d;
        }
        const std::string f = RandomDecimal(rng, 10000, 1000, 5);
        float fv = 0;
        if (engine::FastDecimal(f.c_str(), fv, end)) {
            ++takenFloats;
            ASSERT_EQ(fv, std::strtof(f.c_str(), nullptr)) << f;
        }
    }
    // Nearly all of them take the path (otherwise it would not be worth having).
    EXPECT_GT(takenDoubles, 19000);
    EXPECT_GT(takenFloats, 19000);
}

}  // namespace
