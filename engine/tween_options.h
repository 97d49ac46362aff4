// How a tween repeats and how a path tween joins its points: what both the handles (tween.h) and the pool
// (tween_pool.h) speak of.
#pragma once

#include <cstdint>

namespace engine {

enum class LoopType : std::uint8_t {
    Restart,  // every cycle runs from the start values to the end values
    Yoyo,     // odd cycles run forwards, even cycles backwards
};

enum class PathType : std::uint8_t {
    Linear,      // straight segments between the points
    CatmullRom,  // a smooth curve through every point
};

}  // namespace engine
