// Decimal numbers read exactly without the C library where that is cheap: the browser build's strtod and
// strtof work in 128-bit long double done in software, which made reading the content's JSON numbers (wall
// outlines, sound recipes) a large share of start-up there. The browser build routes strtod and strtof
// through these (engine/backend/web) and falls back to the library for anything they do not take.
#pragma once

namespace engine {

// The plain decimals that can be read with one correctly rounded operation (Clinger's fast path): optional
// white space, an optional sign, digits with an optional point and fraction, an optional exponent; at most
// 2^53 (doubles) or 2^24 (floats) for the digits taken as one whole number, and a power of ten that is
// exact in the type (10^22 for doubles, 10^10 for floats). The value is what strtod / strtof give, and
// *end is set as they set it. False, with nothing written, for anything else (hexadecimal, inf, nan, more
// digits, larger exponents, no digits): the caller asks the library then.
bool FastDecimal(const char* text, double& value, const char*& end);
bool FastDecimal(const char* text, float& value, const char*& end);

}  // namespace engine
