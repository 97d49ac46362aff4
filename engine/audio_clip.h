// A sound clip: mono PCM made in the engine from a small synthesis recipe (audio_synth.h), so every
// backend plays the same samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Mono 16-bit PCM at kAudioSampleRate.
constexpr int kAudioSampleRate = 44100;

struct AudioClip {
    std::string name;  // asset path, e.g. "Sounds/Jump"
    std::vector<std::int16_t> samples;
    float length() const { return static_cast<float>(samples.size()) / kAudioSampleRate; }
};

}  // namespace engine
