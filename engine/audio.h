// Audio: clips are made from small synthesis recipes (content/Sounds/*.json) into PCM in the engine, so
// every backend plays the same samples; AudioSource components play them through the AudioDevice that
// the backend provides. Positional sources fade with distance from the camera.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

// Mono 16-bit PCM at kAudioSampleRate.
constexpr int kAudioSampleRate = 44100;

struct AudioClip {
    std::string name;  // asset path, e.g. "Sounds/Jump"
    std::vector<std::int16_t> samples;
    float length() const { return static_cast<float>(samples.size()) / kAudioSampleRate; }
};

using VoiceId = std::uint32_t;

// What a backend implements to make sound. Volumes are 0..1 and already include 3D falloff.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume, float startSeconds) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;  // false once a non-looping clip has ended
    virtual float Position(VoiceId voice) const = 0;  // seconds into the clip
};

class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();
    // Once a frame: positional volumes follow the camera.
    void Update();
};

}  // namespace engine
