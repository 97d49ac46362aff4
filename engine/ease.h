// Easing curves: how a value animation spreads its change over its duration.
#pragma once

#include <cstdint>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// What a tween uses when its maker names no easing.
constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased share of the change at share t of the time. Every curve gives exactly 0 at t <= 0 and
// exactly 1 at t >= 1; elastic and back curves leave [0, 1] in between.
float EaseValue(Ease ease, float t);

// The curve's name as written in code ("OutQuad"); "?" for a value outside the enumeration.
const char* EaseName(Ease ease);

}  // namespace engine
