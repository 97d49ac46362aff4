// Audio sources and the audio system: AudioSource components play clips (audio_clip.h; loaded by path with
// AudioClips, audio_synth.h) through the AudioDevice that the backend provides (audio_device.h). Positional
// sources fade with distance from the camera.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/audio_device.h"
#include "engine/object.h"

namespace engine {

class AudioSystem;

// Plays one clip. Play starts it (from `time`, which Stop and the end of the clip set back to 0; a
// paused source resumes where it was; a playing one starts over). With spatial blend above 0 the volume
// fades with the distance from the camera (the listener): full up to minDistance, silent from
// maxDistance, linear between, mixed with the flat volume by the blend. Playback runs on real time.
class AudioSource : public Component {
  public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // A new clip stops what was playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    void Play();
    void Pause();
    void UnPause();  // resumes only a paused source
    void Stop();
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }

    bool loop() const { return loop_; }
    void SetLoop(bool on);
    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1
    // Playback position in seconds into the clip.
    float time() const;
    void SetTime(float seconds);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

    float spatialBlend() const { return spatialBlend_; }  // 0 flat, 1 fully positional
    void SetSpatialBlend(float b);
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float d);
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d);

    // The volume with the distance falloff applied, as last worked out (what the device plays at).
    float effectiveVolume() const { return effective_; }
    // The distance factor 0..1 for a listener at that distance.
    float Falloff(float distance) const;

    void Start() override;

  private:
    friend class AudioSystem;
    enum class State : std::uint8_t { Stopped, Playing, Paused };
    void StartVoice();
    void DropVoice();

    AudioSystem* system_ = nullptr;
    std::shared_ptr<const AudioClip> clip_;
    State state_ = State::Stopped;
    VoiceId voice_ = 0;
    bool loop_ = false;
    bool playOnAwake_ = false;
    float volume_ = 1;
    float time_ = 0;
    float spatialBlend_ = 0;
    float minDistance_ = 1;
    float maxDistance_ = 500;
    float effective_ = 1;
    float sentVolume_ = -1;  // last volume given to the device
};

// The engine's one audio system (Engine::audio()). It keeps the device, works out positional volumes
// once a frame and follows voices to their end. With no device, sources keep their state and advance
// their positions on real time, making no sound.
class AudioSystem {
  public:
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Replaces the device; playing sources carry on from their positions on the new one.
    void SetDevice(std::shared_ptr<AudioDevice> device);
    AudioDevice* device() const { return device_.get(); }
    // Whether what plays is heard: a device that plays samples is there (clips are made only then).
    bool NeedsSamples() const { return device_ && device_->PlaysSamples(); }

    // Once a frame: positions follow the device (or real time), ended clips stop, positional volumes
    // follow the camera.
    void Update();

    const std::vector<AudioSource*>& sources() const { return sources_; }
    void Add(AudioSource* s) { sources_.push_back(s); }
    void Remove(AudioSource* s);

  private:
    friend class AudioSource;
    float VolumeFor(const AudioSource& s, const class Camera* listener) const;
    void Advance(AudioSource& s, float realSeconds);

    std::shared_ptr<AudioDevice> device_;
    std::vector<AudioSource*> sources_;
};

}  // namespace engine
