// A sound clip: mono PCM made in the engine from a small synthesis recipe (audio_synth.h), so every
// backend plays the same samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Mono 16-bit PCM at kAudioSampleRate.
constexpr int kAudioSampleRate = 44100;

struct AudioClip {
    std::string name;  // asset path, e.g. "Sounds/Jump"
    std::vector<std::int16_t> samples;
    // How many samples the clip has once made: a clip made from a recipe knows its length before its
    // samples are there (they are made when first needed), so a sound played where nothing is heard lasts
    // as long as where it is.
    std::size_t frames = 0;
    std::size_t sampleCount() const { return samples.empty() ? frames : samples.size(); }
    float length() const { return static_cast<float>(sampleCount()) / kAudioSampleRate; }
};

}  // namespace engine
