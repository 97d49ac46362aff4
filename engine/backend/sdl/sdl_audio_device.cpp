/*
 * Plays clips on a fixed set of mixer channels and tracks each sound under a voice id. Play finds
 * a free channel, wraps the clip's samples in a chunk and starts it. The mixer then reports
 * progress and endings through g_slots, whose fields are atomic because those callbacks run on the
 * audio thread. The callbacks only store values; Pump acts on them later, freeing ended voices and
 * carrying on loops that began part-way. Without regular pumping such a loop goes silent after its
 * tail.
 */
#include "engine/backend/sdl/sdl_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/math.h"

namespace engine::sdl {

namespace {
constexpr int kBytesPerFrame = 2;  // mono, 16 bit: the clips' own format
// Global because the mixer's callbacks are given a channel number and no device, so only one
// device should be open at a time.
SdlAudioDevice::Slot g_slots[SdlAudioDevice::kChannels];

void CountFrames(int channel, void*, int len, void*) {
    // len is in bytes: a full buffer of 1024 frames arrives as 2048 and adds 1024.
    if (channel >= 0 && channel < SdlAudioDevice::kChannels) g_slots[channel].frames += len / kBytesPerFrame;
}
void ChannelDone(int channel) {
    if (channel >= 0 && channel < SdlAudioDevice::kChannels) g_slots[channel].finished = true;
}
bool g_reportedSilent = false;
}  // namespace

std::shared_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
    auto silent = [](const std::string& why) {
        if (!g_reportedSilent) LogWarning("audio: no sound device (" + why + "); the game runs silently");
        g_reportedSilent = true;
        return std::shared_ptr<SdlAudioDevice>();
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
    // The clips' own format, mono 44.1 kHz: chunks play a clip's samples where they lie, so starting even
    // a long music loop copies nothing; SDL converts to what the hardware takes as it mixes.
    if (Mix_OpenAudioDevice(kAudioSampleRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
        // Copied before the subsystem is shut down, which may change SDL's error text.
        const std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return silent(why);
    }
    Mix_AllocateChannels(kChannels);
    Mix_ChannelFinished(ChannelDone);
    for (auto& s : g_slots) s.frames = 0, s.finished = false;
    return std::shared_ptr<SdlAudioDevice>(new SdlAudioDevice());
}

SdlAudioDevice::~SdlAudioDevice() {
    // Halting comes first so that the mixer no longer reads any samples. Freeing a quick-loaded
    // chunk releases only its header; the samples go when held_ is destroyed, after this body and
    // so after the mixer is closed.
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    for (auto& [id, v] : voices_) {
        if (v.chunk) Mix_FreeChunk(v.chunk);
        if (v.loopChunk) Mix_FreeChunk(v.loopChunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudioDevice::Held* SdlAudioDevice::Hold(const std::shared_ptr<const AudioClip>& clip) {
    auto& slot = held_[clip.get()];
    if (!slot) {
        slot = std::make_unique<Held>();
        slot->clip = clip;  // keeps the clip alive while the mixer may read it, so its address stays a key
    }
    return slot.get();
}

void SdlAudioDevice::StartChannel(Voice& v, Mix_Chunk* chunk, int loops) {
    // Cleared before the start, so that an end reported by the new sound is not wiped out. The
    // effect is registered after every start because SDL_mixer drops a channel's effects when its
    // sound finishes.
    g_slots[v.channel].frames = 0;
    g_slots[v.channel].finished = false;
    Mix_PlayChannel(v.channel, chunk, loops);
    Mix_RegisterEffect(v.channel, CountFrames, nullptr, nullptr);
}

VoiceId SdlAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume,
                             float startSeconds) {
    if (!clip || clip->samples.empty()) return 0;
    // Frees the channels of ended voices first, so they can be taken below.
    Pump();
    Held* data = Hold(clip);
    const long frames = static_cast<long>(clip->samples.size());
    long start = static_cast<long>(std::lround(std::max(0.0f, startSeconds) * kAudioSampleRate));
    if (start >= frames) {
        if (!loop) return 0;
        // A loop may start beyond its end: 2.5 s into a one second clip is frame 110250, which
        // wraps to 22050. A sound that plays once has nothing left there and gives voice 0.
        start %= frames;
    }
    int channel = -1;
    // Being silent is not enough: a channel whose tail has just ended still belongs to its voice,
    // which needs it for the rest of the loop. Paused channels count as playing for the mixer and
    // are passed over too.
    for (int c = 0; c < kChannels; ++c)
        if (!Mix_Playing(c) && (owner_[c] == 0 || !voices_.count(owner_[c]))) {
            channel = c;
            break;
        }
    if (channel < 0) {
        if (!reportedFull_)
            LogWarning("audio: all " + std::to_string(kChannels) + " voices busy; a sound was dropped");
        reportedFull_ = true;
        return 0;
    }
    Voice v;
    v.channel = channel;
    v.data = data;
    v.loop = loop;
    v.frames = frames;
    v.startFrame = start;
    // The mixer only reads a chunk's bytes; it takes them as not const.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(data->clip->samples.data()));
    const Uint32 total = static_cast<Uint32>(frames * kBytesPerFrame);
    // With start 22050 in a clip of 44100 frames, this chunk skips 44100 bytes and covers the
    // remaining 44100.
    v.chunk = Mix_QuickLoad_RAW(bytes + start * kBytesPerFrame,
                                total - static_cast<Uint32>(start * kBytesPerFrame));
    if (loop && start > 0) {
        v.loopChunk = Mix_QuickLoad_RAW(bytes, total);
        v.wrapPending = true;
    }
    const VoiceId id = next_++;
    owner_[channel] = id;
    // Channel volume outlasts a sound, so it is set before the start; otherwise the first buffer
    // could play at the previous voice's level.
    Mix_Volume(channel, static_cast<int>(std::lround(Clamp01(volume) * MIX_MAX_VOLUME)));
    auto& stored = voices_[id] = v;
    // The mixer's count is of extra plays: -1 repeats for ever, 0 plays once, as the tail must.
    StartChannel(stored, stored.chunk, loop && start == 0 ? -1 : 0);
    return id;
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    if (it != voices_.end())
        Mix_Volume(it->second.channel, static_cast<int>(std::lround(Clamp01(volume) * MIX_MAX_VOLUME)));
}

void SdlAudioDevice::Pause(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) Mix_Pause(it->second.channel);
}

void SdlAudioDevice::Resume(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) Mix_Resume(it->second.channel);
}

void SdlAudioDevice::Free(std::map<VoiceId, Voice>::iterator it) {
    Voice& v = it->second;
    if (owner_[v.channel] == it->first) {
        // Stops the mixer reading the chunk before it is freed below.
        Mix_HaltChannel(v.channel);
        owner_[v.channel] = 0;
    }
    if (v.chunk) Mix_FreeChunk(v.chunk);
    if (v.loopChunk && v.loopChunk != v.chunk) Mix_FreeChunk(v.loopChunk);
    voices_.erase(it);
}

void SdlAudioDevice::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) Free(it);
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    // Between the end of the tail and the next Pump the channel is idle, but the voice is still
    // going.
    if (v.wrapPending) return true;
    return !g_slots[v.channel].finished && Mix_Playing(v.channel);
}

float SdlAudioDevice::Position(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return 0;
    const Voice& v = it->second;
    // For a whole looping clip of 44100 frames, a count of 100000 gives 100000 % 44100 = 11800,
    // about 0.27 s. The division is sound because Play refuses empty clips, so v.frames is at
    // least 1.
    long at = v.startFrame + g_slots[v.channel].frames;
    if (v.loop)
        at %= v.frames;
    else
        at = std::min(at, v.frames);
    return static_cast<float>(at) / kAudioSampleRate;
}

void SdlAudioDevice::Pump() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const bool ended = g_slots[v.channel].finished || !Mix_Playing(v.channel);
        if (ended && v.wrapPending) {
            // The tail of a loop that began part-way has played: go on with the whole clip, looping.
            Mix_FreeChunk(v.chunk);
            // The voice keeps its id and channel, so callers notice no change. Ownership moves to
            // `chunk` and loopChunk is cleared, so Free releases it once.
            v.chunk = v.loopChunk;
            v.loopChunk = nullptr;
            v.wrapPending = false;
            v.startFrame = 0;
            StartChannel(v, v.chunk, -1);
            ++it;
        } else if (ended) {
            // Free erases the entry and invalidates its iterator, so the next one is taken
            // beforehand.
            auto next = std::next(it);
            Free(it);
            it = next;
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl
