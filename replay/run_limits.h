// The limits a run's set-up keeps to, wherever it comes from: the command line (--start-level, --seed,
// --frames, the advert switches) and a replay file are checked against the same numbers.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

namespace run_limits {
// A designer's start flight goes to a level from 1 to this (0 in a replay: no flight). Levels counted in a
// replay (the best level, where a run ended) stay within the same bound plus what a run can climb.
inline constexpr int kMostStartLevel = 100000;
inline constexpr int kMostLevel = 10 * kMostStartLevel;
// Seeds are whole numbers of 64 bits without a sign.
inline constexpr std::uint64_t kMostSeed = UINT64_MAX;
// Frames: what --frames may ask for, and the most a replay's run may have (2^40, or what a long holds
// where it has 32 bits).
inline constexpr long kMostFrames = static_cast<long>(std::min<long long>(1LL << 40, LONG_MAX));
// The local advert stand-in: a share from 0 to 1, and seconds from 0 to this for a request's delay and a
// rewarded advert's length.
inline constexpr double kMostAdsFill = 1;
inline constexpr double kMostAdsSeconds = 600;
// A frame's time step in a replay, in seconds: from 0 to below this.
inline constexpr double kMostStepSeconds = 60;
}  // namespace run_limits
