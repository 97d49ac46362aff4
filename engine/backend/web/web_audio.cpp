/*
 * Passes the engine's sound calls on to the page's WebAudio functions, naming clips by address and
 * voices by a running number. Play hands over a clip's samples the first time it is heard, and the
 * other calls need only the voice number it returned.
 */
#include "engine/backend/web/web_audio.h"

#include <cstdint>

extern "C" {
void hs_web_audio_clip(std::uintptr_t clip, const std::int16_t* samples, int count, int rate);
void hs_web_audio_play(std::uint32_t voice, std::uintptr_t clip, int loop, float volume, float start);
void hs_web_audio_volume(std::uint32_t voice, float volume);
void hs_web_audio_pause(std::uint32_t voice, int paused);
void hs_web_audio_stop(std::uint32_t voice);
int hs_web_audio_playing(std::uint32_t voice);
float hs_web_audio_position(std::uint32_t voice);
}

namespace engine::web {

VoiceId WebAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume,
                             float startSeconds) {
    // Voice numbers start at 1, so 0 tells the caller that nothing was started.
    if (!clip || clip->samples.empty()) return 0;
    const auto key = reinterpret_cast<std::uintptr_t>(clip.get());
    // The insertion succeeds only for a clip not met before, so its samples go over once, ahead of
    // the first play. Holding the shared pointer also keeps the address from being reused by
    // another clip, which would then play the old one's sound.
    if (clips_.emplace(clip.get(), clip).second)
        hs_web_audio_clip(key, clip->samples.data(), static_cast<int>(clip->samples.size()),
                          kAudioSampleRate);
    const VoiceId voice = next_++;
    hs_web_audio_play(voice, key, loop ? 1 : 0, volume, startSeconds);
    return voice;
}

void WebAudioDevice::SetVolume(VoiceId voice, float volume) {
    hs_web_audio_volume(voice, volume);
}
void WebAudioDevice::Pause(VoiceId voice) {
    hs_web_audio_pause(voice, 1);
}
void WebAudioDevice::Resume(VoiceId voice) {
    hs_web_audio_pause(voice, 0);
}
void WebAudioDevice::Stop(VoiceId voice) {
    hs_web_audio_stop(voice);
}
bool WebAudioDevice::IsPlaying(VoiceId voice) const {
    return hs_web_audio_playing(voice) != 0;
}
float WebAudioDevice::Position(VoiceId voice) const {
    return hs_web_audio_position(voice);
}

}  // namespace engine::web
