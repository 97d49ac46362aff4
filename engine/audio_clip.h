// Sound clips: mono PCM made in the engine from small synthesis recipes (content/Sounds/*.json), so
// every backend plays the same samples; clips are loaded by asset path and shared.
#pragma once

#include <cstdint>
#include <memory>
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

// Clips by asset path: "Sounds/Jump" is synthesised from content/Sounds/Jump.json once and then shared.
// A missing or broken recipe throws ContentError naming the file and the field (see audio_synth.h).
class AudioClips {
  public:
    static std::shared_ptr<const AudioClip> Load(const std::string& path);
    static void ClearCache();
};

}  // namespace engine
