// Sound in the browser: the engine's synthesised clips handed once to WebAudio as buffers, each voice a
// buffer source through its own gain. Browsers keep sound locked until the player first touches the page
// or presses a key; what loops waits for that moment, a short sound asked for before it is let pass.
#pragma once

#include <map>

#include "engine/audio_device.h"

namespace engine::web {

class WebAudioDevice : public AudioDevice {
  public:
    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume,
                 float startSeconds) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    float Position(VoiceId voice) const override;

  private:
    // Clips by address, kept alive while the page holds their samples.
    std::map<const AudioClip*, std::shared_ptr<const AudioClip>> clips_;
    VoiceId next_ = 1;
};

}  // namespace engine::web
