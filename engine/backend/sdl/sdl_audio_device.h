// The desktop audio device on SDL2_mixer: each voice is a mixer channel playing a clip's samples where they
// lie (the device is opened in the clips' own format, mono); positions are counted from the samples the
// mixer has really taken.
#pragma once

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio_device.h"

struct Mix_Chunk;

namespace engine::sdl {

class SdlAudioDevice : public AudioDevice {
  public:
    static constexpr int kChannels = 32;

    // Opens the default sound device; nullptr when there is none, said once in the log (the game then
    // runs silently).
    static std::shared_ptr<SdlAudioDevice> Open();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume,
                 float startSeconds) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    float Position(VoiceId voice) const override;

    // Once a frame: a loop started part-way through goes on from the clip's start; ended voices are freed.
    void Pump();
    std::size_t liveVoices() const { return voices_.size(); }

    struct Slot {
        std::atomic<long> frames{0};  // sample frames the mixer took since the channel last started
        std::atomic<bool> finished{false};
    };

  private:
    SdlAudioDevice() = default;
    struct Held {
        std::shared_ptr<const AudioClip> clip;
    };
    struct Voice {
        int channel = -1;
        Held* data = nullptr;
        Mix_Chunk* chunk = nullptr;      // what the channel plays now
        Mix_Chunk* loopChunk = nullptr;  // the whole clip, for a loop that began part-way
        bool loop = false;
        bool wrapPending = false;  // playing the tail of a loop; the whole clip follows
        long startFrame = 0;       // where the current chunk begins in the clip
        long frames = 0;           // clip length
    };
    Held* Hold(const std::shared_ptr<const AudioClip>& clip);
    void StartChannel(Voice& v, Mix_Chunk* chunk, int loops);
    void Free(std::map<VoiceId, Voice>::iterator it);

    std::map<const AudioClip*, std::unique_ptr<Held>> held_;
    std::map<VoiceId, Voice> voices_;
    std::array<VoiceId, kChannels> owner_{};
    VoiceId next_ = 1;
    bool reportedFull_ = false;
};

}  // namespace engine::sdl
