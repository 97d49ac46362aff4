// The levels of every sound recipe under Sounds/: each clip's length, peak and RMS, grouped by the kind
// its recipe names, and the levelling rules they must keep (peaks at most -1 dBFS; no clip more than
// 3 dB RMS louder than another of its kind).
#pragma once

#include <string>
#include <vector>

#include "engine/audio_synth.h"

constexpr float kMaxPeakDb = -1.0f;
constexpr float kMaxKindSpreadDb = 3.0f;

struct SoundLevels {
    std::string path;  // "Sounds/Jump"
    std::string kind;  // the recipe's "kind"; empty when it names none
    engine::ClipLevels levels;
    double synthesisSeconds = 0;  // how long making the clip took, at once
};

// Synthesises every recipe under Sounds/ at once, in name order. ContentError when one is broken.
std::vector<SoundLevels> MeasureSounds();

// What breaks the levelling rules, one line each; empty when all is well. A clip without a kind is one.
std::vector<std::string> LevelProblems(const std::vector<SoundLevels>& sounds);

// The report as text: a line per clip, then a line per kind with its RMS spread.
std::string SoundReportText(const std::vector<SoundLevels>& sounds);
