// Floats to and from decimal text without <charconv>'s floating-point overloads, which the browser
// build's library lacks; the same results, and the same whatever the C locale says a decimal point is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A finite float as the fewest significant decimal digits that read back as the same float (the nearest
// such digits when several do): value = (negative ? -1 : 1) * d.ddd * 10^exponent, digits "dddd".
// The digits and exponent std::to_chars(..., std::chars_format::scientific) writes; zero is "0", exponent 0.
struct ShortestDecimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};
ShortestDecimal ShortestDigits(float value);

// The float that the whole of `text` spells, read as std::from_chars reads it: an optional '-', digits
// with an optional point and fraction, an optional exponent, or "inf", "infinity", "nan", "nan(...)" in
// any case. No leading '+', space or hexadecimal. Nothing when the text is not such a number or its value
// is beyond the float range (too large, or so small that it would read as zero).
std::optional<float> ParseFloat(std::string_view text);

}  // namespace engine
