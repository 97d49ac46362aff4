// Shortest round-trip digits: the C library's correctly rounded printf gives nine digits, each shorter
// length is cut from them and checked with strtof. Reading checks the spelling, then uses the same strtof.
#include "engine/float_text.h"

#include <algorithm>
#include <charconv>  // the integer overloads; the browser build lacks only the floating-point ones
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// The mantissa digits and the exponent of the last one, with no decimal point: strtof reads "6025e-2" the
// same in every locale, where "60.25" depends on the locale's decimal point.
bool ReadsBackAs(std::uint64_t mantissa, int lastDigitExponent, float value) {
    char text[48];
    char* end = std::to_chars(text, text + 24, mantissa).ptr;
    *end++ = 'e';
    *std::to_chars(end, text + sizeof text - 1, lastDigitExponent).ptr = '\0';
    return std::strtof(text, nullptr) == value;
}

// `length` significant digits of a positive float, correctly rounded by printf ("6.025e+01" gives 6025
// and 1). Only the digits and the exponent are taken, so whatever the locale puts for the point does not
// matter.
void RoundedDigits(float magnitude, int length, std::uint64_t& mantissa, int& exponent) {
    char sci[48];
    std::snprintf(sci, sizeof sci, "%.*e", length - 1, static_cast<double>(magnitude));
    mantissa = 0;
    const char* p = sci;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    exponent = std::atoi(p + 1);
}

std::uint64_t Pow10(int n) {
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The gap to the next float down is half the gap up only when the significand is a power of two (and the
// float is normal and not the smallest normal one): the only case where the nearest digits of a length can
// miss while the digits on the other side of the value still read back.
bool HasNarrowerGapBelow(float magnitude) {
    std::uint32_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    return (bits & 0x7fffffu) == 0 && (bits >> 23) > 1;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether s begins with `word` (lower case), in any case.
bool LowerStartsWith(std::string_view s, std::string_view word) {
    if (s.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

}  // namespace

ShortestDecimal ShortestDigits(float value) {
    ShortestDecimal out;
    out.negative = std::signbit(value);
    const float magnitude = std::fabs(value);
    if (magnitude == 0) {
        out.digits.push_back('0');
        return out;
    }
    // Nine significant digits, correctly rounded, always read back as the same float: "6.02500000e+01".
    std::uint64_t nine = 0;
    int nineExponent = 0;
    RoundedDigits(magnitude, 9, nine, nineExponent);

    for (int length = 1; length <= 9; ++length) {
        // The nine digits cut to `length`, rounded. That is the float correctly rounded to `length` digits
        // unless the cut falls exactly on a half ("2.50000000" to one digit), where the nine digits hide on
        // which side of the half the float lies: there printf rounds the float itself.
        const std::uint64_t cut = Pow10(9 - length);
        std::uint64_t mantissa = nine / cut;
        int exponent = nineExponent;
        const std::uint64_t rest = nine % cut;
        if (length < 9 && rest == cut / 2) {
            RoundedDigits(magnitude, length, mantissa, exponent);
        } else if (length < 9 && rest > cut / 2 && ++mantissa == Pow10(length)) {
            mantissa /= 10;
            ++exponent;
        }

        bool found = ReadsBackAs(mantissa, exponent - (length - 1), magnitude);
        if (!found && HasNarrowerGapBelow(magnitude)) {
            // The nearest digits lie below the value, in the narrow half; their neighbour above may lie
            // within the wide half and read back.
            std::uint64_t up = mantissa + 1;
            int upExponent = exponent;
            if (up == Pow10(length)) {
                up /= 10;
                ++upExponent;
            }
            if (ReadsBackAs(up, upExponent - (length - 1), magnitude)) {
                mantissa = up;
                exponent = upExponent;
                found = true;
            }
        }
        if (found) {
            out.digits = std::to_string(mantissa);
            out.exponent = exponent;
            return out;
        }
    }
    return out;  // not reached for a finite float
}

std::optional<float> ParseFloat(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view rest = text.substr(negative ? 1 : 0);
    const float sign = negative ? -1.0f : 1.0f;

    if (LowerStartsWith(rest, "inf") &&
        (rest.size() == 3 || (rest.size() == 8 && LowerStartsWith(rest, "infinity"))))
        return sign * std::numeric_limits<float>::infinity();
    if (LowerStartsWith(rest, "nan")) {
        rest.remove_prefix(3);
        if (!rest.empty()) {
            if (rest.size() < 2 || rest.front() != '(' || rest.back() != ')') return std::nullopt;
            for (char c : rest.substr(1, rest.size() - 2))
                if (!IsDigit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '_')
                    return std::nullopt;
        }
        return std::copysign(std::numeric_limits<float>::quiet_NaN(), sign);
    }

    // Digits, a point and a fraction, an exponent: gathered into "digits e exponent" without a point.
    std::string mantissa;
    std::size_t at = 0;
    long long exponent = 0;
    bool anyDigit = false;
    for (; at < rest.size() && IsDigit(rest[at]); ++at) {
        anyDigit = true;
        if (!mantissa.empty() || rest[at] != '0') mantissa.push_back(rest[at]);
    }
    if (at < rest.size() && rest[at] == '.') {
        for (++at; at < rest.size() && IsDigit(rest[at]); ++at) {
            anyDigit = true;
            if (!mantissa.empty() || rest[at] != '0') mantissa.push_back(rest[at]);
            --exponent;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (at < rest.size() && (rest[at] == 'e' || rest[at] == 'E')) {
        std::size_t e = at + 1;
        const bool negativeExponent = e < rest.size() && rest[e] == '-';
        if (e < rest.size() && (rest[e] == '-' || rest[e] == '+')) ++e;
        if (e >= rest.size() || !IsDigit(rest[e])) return std::nullopt;
        long long written = 0;
        for (; e < rest.size() && IsDigit(rest[e]); ++e)
            written = std::min(written * 10 + (rest[e] - '0'), 1000000000LL);  // far past any float
        exponent += negativeExponent ? -written : written;
        at = e;
    }
    if (at != rest.size()) return std::nullopt;
    if (mantissa.empty()) return sign * 0.0f;

    mantissa += 'e';
    mantissa += std::to_string(exponent);
    const float magnitude = std::strtof(mantissa.c_str(), nullptr);
    // Beyond the range: rounds to infinity, or to zero from digits that are not all zero.
    if (std::isinf(magnitude) || magnitude == 0) return std::nullopt;
    return sign * magnitude;
}

}  // namespace engine
