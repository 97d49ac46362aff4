// The headless audio device: makes no sound, runs voices on a clock (the engine's real time when given one,
// else time moved on by Advance) and, as a recorder, records every call, so tests can check what would be
// heard. Unheard (a run nobody listens to), it keeps the voices' state alone and says it is not heard, so
// no sound is made for it.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_device.h"
#include "engine/time.h"

namespace engine {

class HeadlessAudioDevice : public AudioDevice {
  public:
    struct Call {
        enum class Kind : std::uint8_t { Play, SetVolume, Pause, Resume, Stop } kind = Kind::Play;
        VoiceId voice = 0;
        std::string clip;  // the clip's name
        bool loop = false;
        float volume = 0;
        float start = 0;
    };
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        float volume = 0;
        bool paused = false;
        bool stopped = false;
        double startedAt = 0;  // device time at which position 0 would have been
        double pausedAt = 0;
    };

    enum class Listener : std::uint8_t { Recorder, Nobody };

    // Follows the clock's real time when given one (for example &engine.clock()).
    explicit HeadlessAudioDevice(const Clock* clock = nullptr, Listener listener = Listener::Recorder)
        : clock_(clock), recording_(listener == Listener::Recorder) {}

    // Moves the device's own time on (only when it follows no clock).
    void Advance(float seconds) { ownTime_ += seconds; }

    // Every call since the last ClearCalls (none when unheard).
    const std::vector<Call>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    int Count(Call::Kind kind) const;
    // The voice's state, or nullptr for an id never handed out.
    const Voice* voice(VoiceId id) const;
    // Voices that would be heard now (playing, not paused, not ended).
    std::vector<VoiceId> AudibleVoices() const;

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume,
                 float startSeconds) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    bool PlaysSamples() const override { return recording_; }

  private:
    void Record(const Call& call) {
        if (recording_) calls_.push_back(call);
    }
    double Now() const { return clock_ ? clock_->unscaledTime : ownTime_; }
    double Elapsed(const Voice& v) const { return (v.paused ? v.pausedAt : Now()) - v.startedAt; }

    const Clock* clock_;
    bool recording_;
    double ownTime_ = 0;
    // Voice k (ids are handed out from 1 on, one after another) is voices_[k - 1]: the sources ask after
    // their voices every frame, and a run makes thousands. A deque, so voice() stays put as more come.
    std::deque<Voice> voices_;
    const Voice* Find(VoiceId id) const {
        return id >= 1 && id <= static_cast<VoiceId>(voices_.size())
                   ? &voices_[static_cast<std::size_t>(id - 1)]
                   : nullptr;
    }
    Voice* Find(VoiceId id) {
        return id >= 1 && id <= static_cast<VoiceId>(voices_.size())
                   ? &voices_[static_cast<std::size_t>(id - 1)]
                   : nullptr;
    }
    std::vector<Call> calls_;
};

}  // namespace engine
