#include "engine/decimal_fast_path.h"

#include <cstddef>
#include <cstdint>

namespace engine {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr double kDoublePowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr float kFloatPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// The digits as one whole number `mantissa` and the power of ten that scales it; false past `most`.
bool Scan(const char* text, std::uint64_t most, bool& negative, std::uint64_t& mantissa, int& exponent,
          const char*& end) {
    const char* p = text;
    while (IsSpace(*p)) ++p;
    negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    mantissa = 0;
    exponent = 0;
    int digits = 0;
    for (; IsDigit(*p); ++p, ++digits) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        if (mantissa > most) return false;
    }
    if (*p == '.') {
        ++p;
        for (; IsDigit(*p); ++p, ++digits, --exponent) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
            if (mantissa > most) return false;
        }
    }
    if (digits == 0) return false;  // no number ("", ".", "-", "inf", "nan"): the library's answer
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        const bool down = *q == '-';
        if (*q == '-' || *q == '+') ++q;
        if (IsDigit(*q)) {  // otherwise the 'e' is not part of the number, as strtod reads it
            int e = 0;
            for (; IsDigit(*q); ++q) {
                e = e * 10 + (*q - '0');
                if (e > 1000) return false;
            }
            exponent += down ? -e : e;
            p = q;
        }
    }
    // "0x..." is hexadecimal to strtod: the "0" alone would be a different answer.
    if (*p == 'x' || *p == 'X') return false;
    end = p;
    return true;
}

template <typename T, std::size_t N>
bool Fast(const char* text, T& value, const char*& end, std::uint64_t most, const T (&powers)[N]) {
    bool negative = false;
    std::uint64_t mantissa = 0;
    int exponent = 0;
    const char* stop = nullptr;
    if (!Scan(text, most, negative, mantissa, exponent, stop)) return false;
    const int top = static_cast<int>(N) - 1;
    if (exponent > top || exponent < -top) return false;
    // The whole number is exact in T and so is the power: one rounding, the correct one.
    T v = static_cast<T>(mantissa);
    v = exponent >= 0 ? v * powers[exponent] : v / powers[-exponent];
    value = negative ? -v : v;
    end = stop;
    return true;
}

}  // namespace

bool FastDecimal(const char* text, double& value, const char*& end) {
    return Fast(text, value, end, std::uint64_t{1} << 53, kDoublePowers);
}

bool FastDecimal(const char* text, float& value, const char*& end) {
    return Fast(text, value, end, std::uint64_t{1} << 24, kFloatPowers);
}

}  // namespace engine
