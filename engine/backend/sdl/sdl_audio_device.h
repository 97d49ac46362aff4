// The desktop audio device, mixed by our own callback on SDL's audio: each voice plays a clip's samples
// where they lie (the device is opened in the clips' own format, mono 16 bit, and SDL converts to what the
// hardware takes); positions are counted from the samples the callback has really taken. With nothing
// playing the callback only writes silence.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio_device.h"

namespace engine::sdl {

class SdlAudioDevice : public AudioDevice {
  public:
    static constexpr int kChannels = 32;
    // Sample frames a callback mixes at a time (about 23 ms at 44.1 kHz).
    static constexpr int kBufferFrames = 1024;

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

    // Once a frame: voices that ended are given back.
    void Pump();
    std::size_t liveVoices() const;

    // Mixes `frames` sample frames of every playing voice into `out` and moves them on: what the device's
    // callback does, here under the device's lock, so that a test (with the device paused) hears exactly
    // what a buffer holds.
    void Mix(std::int16_t* out, int frames);
    // SDL's id of the open device (to pause it, say).
    std::uint32_t sdlDevice() const { return device_; }

  private:
    explicit SdlAudioDevice(std::uint32_t device) : device_(device) {}
    struct Voice {
        VoiceId id = 0;  // 0: the channel is free
        std::shared_ptr<const AudioClip> clip;
        long at = 0;            // the next sample frame to mix
        long frames = 0;        // clip length
        std::int32_t gain = 0;  // volume, 1.0 = 1 << 15
        bool loop = false;
        bool paused = false;
        bool ended = false;  // a clip without loop that played to its end
    };
    static void Callback(void* self, std::uint8_t* stream, int len);
    void MixUnlocked(std::int16_t* out, int frames);
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;

    std::uint32_t device_;
    // Read and written by the callback on SDL's audio thread: touched elsewhere only under the device's
    // lock (SDL holds it around the callback).
    std::array<Voice, kChannels> voices_{};
    VoiceId next_ = 1;
    bool reportedFull_ = false;
};

}  // namespace engine::sdl
