// The easing curves: the usual polynomial, sine, exponential, circular, elastic, back and bounce ones.
#include "engine/ease.h"

#include <cmath>

#include "engine/math.h"

namespace engine {

namespace {

// Makes InBack dip to about -0.1 before it rises, and OutBack reach about 1.1.
constexpr float kBackOvershoot = 1.70158f;
// InOutBack halves its curve's output, so it needs a larger constant to overshoot by about the
// same 0.1.
constexpr float kBackOvershootInOut = kBackOvershoot * 1.525f;

// Four parabolas of equal steepness that meet at height 1. Each branch shifts t to the centre of
// its arc and lifts the arc's lowest point: at t = 0.5 the second one gives 7.5625 * 0.04545^2 +
// 0.75 = 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Expects n of at least 1; anything lower also returns t.
float Power(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
float InPow(float t, int n) {
    return Power(t, n);
}
// InPow turned about the centre: with n = 2, t = 0.25 gives 1 - 0.75^2 = 0.4375.
float OutPow(float t, int n) {
    return 1 - Power(1 - t, n);
}
float InOutPow(float t, int n) {
    return t < 0.5f ? 0.5f * Power(2 * t, n) : 1 - 0.5f * Power(2 - 2 * t, n);
}

}  // namespace

// Takes any t; the negated comparison also sends NaN to 0. The cases below can rely on 0 < t < 1,
// which keeps the square roots of the circular curves real.
float EaseValue(Ease ease, float t) {
    // The ends are exact for every curve, so a tween always lands on its end value.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return 0.5f * (1 - std::cos(kPi * t));
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        // The formula tends to 2^-10, about 0.001, near t = 0; only the early return above makes
        // the start exactly 0. OutExpo has the same gap at its end.
        case Ease::InExpo:
            return std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? 0.5f * (1 - std::sqrt(1 - 4 * t * t))
                            : 0.5f * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
        // With this c one swing takes 0.3 of the duration. The offset 10.75 puts the sine at -1
        // when t reaches 1, so the negated product arrives at 1.
        case Ease::InElastic: {
            constexpr float c = 2 * kPi / 3;
            return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * c);
        }
        case Ease::OutElastic: {
            constexpr float c = 2 * kPi / 3;
            return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * c) + 1;
        }
        // At t = 0.5 the sine is -1, so both halves give 0.5 and join without a jump.
        case Ease::InOutElastic: {
            constexpr float c = 2 * kPi / 4.5f;
            return t < 0.5f ? -0.5f * std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)
                            : 0.5f * std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c) + 1;
        }
        case Ease::InBack:
            return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
        // u runs from -1 to 0, measured back from the end, which makes this InBack turned about
        // the centre.
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + u * u * ((kBackOvershoot + 1) * u + kBackOvershoot);
        }
        case Ease::InOutBack: {
            constexpr float s = kBackOvershootInOut;
            if (t < 0.5f) {
                const float u = 2 * t;
                return 0.5f * u * u * ((s + 1) * u - s);
            }
            const float u = 2 * t - 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        // Each half runs OutBounce over its full range at half height, mirrored in the first half,
        // so the bounces shrink away from the middle towards both ends.
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * (1 + OutBounce(2 * t - 1));
    }
    // Reached only by a value outside the enumeration, which then moves linearly.
    return t;
}

// The names are looked up by enumerator value, so the table must keep the order of Ease; a new
// curve needs its name at the same position.
const char* EaseName(Ease ease) {
    static const char* const kNames[] = {
        "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InElastic",  "OutElastic", "InOutElastic", "InBack",    "OutBack",    "InOutBack",
        "InBounce",  "OutBounce",  "InOutBounce"};
    const auto i = static_cast<unsigned>(ease);
    return i < sizeof(kNames) / sizeof(kNames[0]) ? kNames[i] : "?";
}

}  // namespace engine
