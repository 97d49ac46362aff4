// Sound output as a backend provides it: voices that play clips; the audio system drives it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio_clip.h"

namespace engine {

using VoiceId = std::uint32_t;

// What a backend implements to make sound. Volumes are 0..1 and already include 3D falloff.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume,
                         float startSeconds) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;  // false once a non-looping clip has ended
    virtual float Position(VoiceId voice) const = 0;  // seconds into the clip
    // Whether the device plays the clips' samples (a speaker, or a recorder of what is heard). One that only
    // follows its voices on a clock (a run nobody hears) needs no clip made: AudioSource leaves it unmade.
    virtual bool PlaysSamples() const { return true; }
};

}  // namespace engine
