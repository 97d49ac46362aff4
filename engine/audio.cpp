// Audio sources and the audio system that drives them through the backend's device.
#include "engine/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio_synth.h"
#include "engine/camera.h"
#include "engine/engine.h"

namespace engine {

// ---- AudioSource ----

AudioSource::AudioSource() {
    // With no current engine, system_ stays null and Update never visits this source; the other
    // methods test system_ before using it.
    if (Engine* e = Engine::Current()) {
        system_ = &e->audio();
        system_->Add(this);
    }
}

// The voice goes first because DropVoice reaches the device through system_. Remove then takes the
// raw pointer out of the system's list, so Update cannot visit a destroyed source.
AudioSource::~AudioSource() {
    DropVoice();
    if (system_) system_->Remove(this);
}

void AudioSource::Start() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Setting the clip it already has returns early, so playback carries on undisturbed.
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

namespace {
AudioDevice* DeviceOf(AudioSystem* s) {
    return s ? s->device() : nullptr;
}
}  // namespace

// Overwrites voice_ without stopping it, so callers drop any old voice first. The volume is worked
// out before the early return, which keeps effectiveVolume() current even with no device; voice_
// then stays 0 and Update moves time_ by the clock.
void AudioSource::StartVoice() {
    AudioDevice* d = DeviceOf(system_);
    effective_ = system_ ? system_->VolumeFor(*this, Camera::main()) : volume_;
    if (!d || !clip_) return;
    // A sound not made yet is made now, the first time it is heard, rather than played silent.
    if (d->PlaysSamples() && !AudioClips::Ready(*clip_)) AudioClips::Finish(*clip_);
    voice_ = d->Play(clip_, loop_, effective_, time_);
    sentVolume_ = effective_;
}

void AudioSource::DropVoice() {
    if (voice_)
        if (AudioDevice* d = DeviceOf(system_)) d->Stop(voice_);
    voice_ = 0;
}

void AudioSource::Play() {
    if (!clip_) return;
    if (state_ == State::Paused) {
        UnPause();
        return;
    }
    // A stopped source keeps its time_, so a SetTime made before Play decides where the clip
    // starts.
    if (state_ == State::Playing) time_ = 0;
    DropVoice();
    state_ = State::Playing;
    StartVoice();
}

void AudioSource::Pause() {
    if (state_ != State::Playing) return;
    if (voice_)
        if (AudioDevice* d = DeviceOf(system_)) {
            // Saved so that UnPause can start a new voice from here if SetDevice has discarded
            // this one in the meantime.
            time_ = d->Position(voice_);
            d->Pause(voice_);
        }
    state_ = State::Paused;
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    AudioDevice* d = DeviceOf(system_);
    if (voice_ && d)
        d->Resume(voice_);
    else
        StartVoice();
}

void AudioSource::Stop() {
    DropVoice();
    state_ = State::Stopped;
    time_ = 0;
}

float AudioSource::time() const {
    if (voice_ && state_ == State::Playing)
        if (AudioDevice* d = DeviceOf(system_)) return d->Position(voice_);
    return time_;
}

void AudioSource::SetLoop(bool on) {
    if (on == loop_) return;
    loop_ = on;
    // The device takes the loop flag when a voice starts: start the voice again where it is.
    if (voice_ && state_ == State::Playing) {
        // Read before DropVoice: once voice_ is 0, time() returns the stored time_ instead of the
        // device's position.
        time_ = time();
        DropVoice();
        StartVoice();
    }
}

void AudioSource::SetTime(float seconds) {
    const float length = clip_ ? clip_->length() : 0;
    // The finite test comes first because std::clamp would let NaN through. Without a clip the
    // length is 0, so the position becomes 0.
    time_ = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, length);
    if (voice_) {
        DropVoice();
        StartVoice();
        // StartVoice begins playing at once, so a paused source has its new voice paused again.
        if (state_ == State::Paused && voice_)
            if (AudioDevice* d = DeviceOf(system_)) d->Pause(voice_);
    }
}

void AudioSource::SetVolume(float v) {
    volume_ = Clamp01(std::isfinite(v) ? v : 0.0f);
    if (!system_) return;
    effective_ = system_->VolumeFor(*this, Camera::main());
    // Sent here rather than left to Update, which skips paused sources.
    if (voice_)
        if (AudioDevice* d = DeviceOf(system_)) {
            d->SetVolume(voice_, effective_);
            sentVolume_ = effective_;
        }
}

void AudioSource::SetSpatialBlend(float b) {
    spatialBlend_ = Clamp01(std::isfinite(b) ? b : 0.0f);
}
void AudioSource::SetMinDistance(float d) {
    minDistance_ = std::isfinite(d) && d > 0 ? d : 0.0f;
}
void AudioSource::SetMaxDistance(float d) {
    maxDistance_ = std::isfinite(d) && d > 0 ? d : 0.0f;
}

float AudioSource::Falloff(float distance) const {
    if (distance <= minDistance_) return 1;
    if (distance >= maxDistance_) return 0;
    return (maxDistance_ - distance) / (maxDistance_ - minDistance_);
}

// ---- AudioSystem ----

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() {
    for (AudioSource* s : sources_) {
        // Needs system_ still set to reach the device. Clearing it afterwards keeps a source that
        // outlives the system from calling Remove on it.
        s->DropVoice();
        s->system_ = nullptr;
    }
}

void AudioSystem::Remove(AudioSource* s) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void AudioSystem::SetDevice(std::shared_ptr<AudioDevice> device) {
    if (device == device_) return;
    // Runs while device_ is still the old one, since voice ids mean something only to the device
    // that gave them. Paused sources already hold their position from Pause.
    for (AudioSource* s : sources_) {
        if (s->voice_ && device_) {
            if (s->state_ == AudioSource::State::Playing) s->time_ = device_->Position(s->voice_);
            device_->Stop(s->voice_);
        }
        s->voice_ = 0;
    }
    device_ = std::move(device);
    // Paused sources get a voice when they are unpaused.
    for (AudioSource* s : sources_)
        if (s->state_ == AudioSource::State::Playing) s->StartVoice();
}

float AudioSystem::VolumeFor(const AudioSource& s, const Camera* listener) const {
    float v = s.volume_;
    if (s.spatialBlend_ > 0 && listener && s.gameObject()) {
        const float d = Distance(s.transform()->position(), listener->transform()->position());
        // Volume 0.8, blend 0.5 and falloff 0.5 give 0.8 * (0.5 + 0.25) = 0.6.
        v *= (1 - s.spatialBlend_) + s.spatialBlend_ * s.Falloff(d);
    }
    return v;
}

void AudioSystem::Advance(AudioSource& s, float realSeconds) {
    const float length = s.clip_ ? s.clip_->length() : 0;
    s.time_ += realSeconds;
    if (s.time_ < length) return;
    if (s.loop_ && length > 0) {
        s.time_ = std::fmod(s.time_, length);
    } else {
        s.state_ = AudioSource::State::Stopped;
        s.time_ = 0;
    }
}

void AudioSystem::Update() {
    Engine* e = Engine::Current();
    const float dt = e ? e->clock().unscaledDeltaTime : 0;
    const Camera* listener = Camera::main();
    for (AudioSource* s : sources_) {
        if (s->state_ != AudioSource::State::Playing) continue;
        if (s->voice_ && device_) {
            if (!device_->IsPlaying(s->voice_)) {
                s->voice_ = 0;
                s->state_ = AudioSource::State::Stopped;
                s->time_ = 0;
                continue;
            }
            s->time_ = device_->Position(s->voice_);
        } else {
            Advance(*s, dt);
            if (s->state_ != AudioSource::State::Playing) continue;
        }
        s->effective_ = VolumeFor(*s, listener);
        // Compared with the last volume sent, not last frame's, so a slow fade adds up until it
        // passes the threshold. A non-zero voice_ implies a device here, because SetDevice zeroes
        // every voice when it swaps.
        if (s->voice_ && std::fabs(s->effective_ - s->sentVolume_) > 1e-4f) {
            device_->SetVolume(s->voice_, s->effective_);
            s->sentVolume_ = s->effective_;
        }
    }
}

}  // namespace engine
