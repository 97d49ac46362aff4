// The headless audio device: voices on a clock, every call recorded.
#include "engine/backend/headless/headless_audio.h"

#include <cmath>

namespace engine {

int HeadlessAudioDevice::Count(Call::Kind kind) const {
    int n = 0;
    for (const Call& c : calls_)
        if (c.kind == kind) ++n;
    return n;
}

const HeadlessAudioDevice::Voice* HeadlessAudioDevice::voice(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

std::vector<VoiceId> HeadlessAudioDevice::AudibleVoices() const {
    std::vector<VoiceId> out;
    for (const auto& [id, v] : voices_)
        if (!v.paused && IsPlaying(id)) out.push_back(id);
    return out;
}

VoiceId HeadlessAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume,
                                  float startSeconds) {
    const VoiceId id = next_++;
    Voice v;
    v.clip = clip;
    v.loop = loop;
    v.volume = volume;
    v.startedAt = Now() - startSeconds;
    voices_[id] = v;
    if (recording_)
        calls_.push_back(
            {Call::Kind::Play, id, clip ? clip->name : std::string(), loop, volume, startSeconds});
    return id;
}

void HeadlessAudioDevice::SetVolume(VoiceId id, float volume) {
    auto it = voices_.find(id);
    if (it != voices_.end()) it->second.volume = volume;
    Record({Call::Kind::SetVolume, id, {}, false, volume, 0});
}

void HeadlessAudioDevice::Pause(VoiceId id) {
    auto it = voices_.find(id);
    if (it != voices_.end() && !it->second.paused && !it->second.stopped) {
        it->second.pausedAt = Now();
        it->second.paused = true;
    }
    Record({Call::Kind::Pause, id, {}, false, 0, 0});
}

void HeadlessAudioDevice::Resume(VoiceId id) {
    auto it = voices_.find(id);
    if (it != voices_.end() && it->second.paused) {
        it->second.startedAt += Now() - it->second.pausedAt;
        it->second.paused = false;
    }
    Record({Call::Kind::Resume, id, {}, false, 0, 0});
}

void HeadlessAudioDevice::Stop(VoiceId id) {
    auto it = voices_.find(id);
    if (it != voices_.end()) it->second.stopped = true;
    Record({Call::Kind::Stop, id, {}, false, 0, 0});
}

bool HeadlessAudioDevice::IsPlaying(VoiceId id) const {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.stopped || !it->second.clip) return false;
    const Voice& v = it->second;
    return v.loop ? v.clip->length() > 0 : Elapsed(v) < v.clip->length();
}

float HeadlessAudioDevice::Position(VoiceId id) const {
    auto it = voices_.find(id);
    if (it == voices_.end() || !it->second.clip) return 0;
    const Voice& v = it->second;
    const double length = v.clip->length();
    const double t = Elapsed(v);
    if (length <= 0) return 0;
    if (v.loop) return static_cast<float>(std::fmod(t, length));
    return static_cast<float>(t < length ? t : length);
}

}  // namespace engine
