// Reading a sound recipe (its format is written in audio_synth.h) into the tones it plays. Only the
// audio_synth files use this.
#pragma once

#include <vector>

#include "engine/assets.h"
#include "engine/audio_synth_tone.h"

namespace engine::synth {

struct Recipe {
    std::vector<Tone> tones;
    double length = 0;  // seconds of the clip
    bool loop = false;  // what sounds past the end comes back at the start
    float volume = 1;   // master
};

// ContentError naming the recipe's file and field when it is broken.
Recipe ParseRecipe(const DataNode& recipe);

}  // namespace engine::synth
