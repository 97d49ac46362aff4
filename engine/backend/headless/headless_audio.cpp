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
    return Find(id);
}

std::vector<VoiceId> HeadlessAudioDevice::AudibleVoices() const {
    std::vector<VoiceId> out;
    // Ids run from 1 to the deque's size, so Find cannot return nullptr here.
    for (VoiceId id = 1; id <= static_cast<VoiceId>(voices_.size()); ++id)
        if (!Find(id)->paused && IsPlaying(id)) out.push_back(id);
    return out;
}

VoiceId HeadlessAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume,
                                  float startSeconds) {
    const auto id = static_cast<VoiceId>(voices_.size() + 1);
    Voice v;
    v.clip = clip;
    v.loop = loop;
    v.volume = volume;
    // Backdated so Elapsed begins at startSeconds: played at time 10 from second 2, startedAt is
    // 8.
    v.startedAt = Now() - startSeconds;
    voices_.push_back(v);
    // Tested here rather than in Record, so an unheard run does not copy the clip's name.
    if (recording_)
        calls_.push_back(
            {Call::Kind::Play, id, clip ? clip->name : std::string(), loop, volume, startSeconds});
    return id;
}

void HeadlessAudioDevice::SetVolume(VoiceId id, float volume) {
    Voice* it = Find(id);
    if (it) it->volume = volume;
    Record({Call::Kind::SetVolume, id, {}, false, volume, 0});
}

void HeadlessAudioDevice::Pause(VoiceId id) {
    Voice* it = Find(id);
    // A second Pause must not move pausedAt, or the position would jump ahead; the call is
    // recorded even when it changes nothing.
    if (it && !it->paused && !it->stopped) {
        it->pausedAt = Now();
        it->paused = true;
    }
    Record({Call::Kind::Pause, id, {}, false, 0, 0});
}

void HeadlessAudioDevice::Resume(VoiceId id) {
    Voice* it = Find(id);
    if (it && it->paused) {
        // Shifting the start by the pause's length keeps the position: started at 8, paused at 12
        // and resumed at 15, it becomes 11, still 4 seconds in.
        it->startedAt += Now() - it->pausedAt;
        it->paused = false;
    }
    Record({Call::Kind::Resume, id, {}, false, 0, 0});
}

void HeadlessAudioDevice::Stop(VoiceId id) {
    Voice* it = Find(id);
    // Nothing clears this flag, and the entry stays in the deque because ids are indices into it.
    if (it) it->stopped = true;
    Record({Call::Kind::Stop, id, {}, false, 0, 0});
}

bool HeadlessAudioDevice::IsPlaying(VoiceId id) const {
    const Voice* it = Find(id);
    if (!it || it->stopped || !it->clip) return false;
    const Voice& v = *it;
    // A paused voice still counts as playing, so AudibleVoices tests paused itself.
    return v.loop ? v.clip->length() > 0 : Elapsed(v) < v.clip->length();
}

float HeadlessAudioDevice::Position(VoiceId id) const {
    const Voice* it = Find(id);
    if (!it || !it->clip) return 0;
    const Voice& v = *it;
    const double length = v.clip->length();
    const double t = Elapsed(v);
    // Must come before fmod, which gives NaN for a zero length.
    if (length <= 0) return 0;
    if (v.loop) return static_cast<float>(std::fmod(t, length));
    return static_cast<float>(t < length ? t : length);
}

}  // namespace engine
