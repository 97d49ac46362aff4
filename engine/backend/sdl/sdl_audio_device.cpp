/*
 * Plays clips by mixing a fixed set of voices into the buffers SDL asks for. Play fills a free
 * voice under the device's lock, the callback advances it on SDL's audio thread and marks it
 * ended, and Pump later empties it on the caller's side. Callers know a voice only by its id,
 * which is looked up again at each call, so an id whose voice is gone is simply not found.
 */
#include "engine/backend/sdl/sdl_audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/log.h"
#include "engine/math.h"

namespace engine::sdl {

namespace {
// Shared by the whole process, so repeated attempts to open a device warn once.
bool g_reportedSilent = false;

// Fixed-point volume: 0.5 becomes 16384. Full volume is 32768, one more than 16 bits can hold with
// a sign.
std::int32_t Gain(float volume) {
    return static_cast<std::int32_t>(std::lround(Clamp01(volume) * (1 << 15)));
}

// Locks the device's callback out for a scope.
class Locked {
  public:
    explicit Locked(SDL_AudioDeviceID d) : d_(d) { SDL_LockAudioDevice(d_); }
    ~Locked() { SDL_UnlockAudioDevice(d_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

  private:
    SDL_AudioDeviceID d_;
};
}  // namespace

std::shared_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
    auto silent = [](const std::string& why) {
        if (!g_reportedSilent) LogWarning("audio: no sound device (" + why + "); the game runs silently");
        g_reportedSilent = true;
        return std::shared_ptr<SdlAudioDevice>();
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
    // Made before the device is opened, because the callback needs its address as userdata.
    std::shared_ptr<SdlAudioDevice> device(new SdlAudioDevice(0));
    // The clips' own format, mono 16 bit at 44.1 kHz, asked for as it is (no changes allowed): the callback
    // mixes the clips' samples where they lie, and SDL converts to what the hardware takes.
    SDL_AudioSpec want{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    want.callback = Callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return silent(why);
    }
    device->device_ = id;
    // SDL opens a device paused; the callback starts running from here.
    SDL_PauseAudioDevice(id, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(device_);  // waits for the callback to return, so the voices can go
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int len) {
    // SDL holds the device's lock while it calls this.
    static_cast<SdlAudioDevice*>(self)->MixUnlocked(reinterpret_cast<std::int16_t*>(stream),
                                                    len / static_cast<int>(sizeof(std::int16_t)));
}

void SdlAudioDevice::Mix(std::int16_t* out, int frames) {
    Locked lock(device_);
    MixUnlocked(out, frames);
}

// The caller must hold the device's lock. Longer requests are mixed in rounds of at most
// kBufferFrames, the size of the accumulator.
void SdlAudioDevice::MixUnlocked(std::int16_t* out, int frames) {
    std::int32_t acc[kBufferFrames];
    while (frames > 0) {
        const int n = std::min(frames, kBufferFrames);
        bool any = false;
        for (Voice& v : voices_) {
            if (v.id == 0 || v.paused || v.ended) continue;
            const std::int16_t* samples = v.clip->samples.data();
            if (!any) std::memset(acc, 0, sizeof(std::int32_t) * static_cast<std::size_t>(n));
            any = true;
            const std::int32_t g = v.gain;
            int i = 0;
            while (i < n) {
                // Each run stops at the end of the buffer or of the clip. A looped clip of 300
                // frames standing at 200 fills 1024 frames with runs of 100, 300, 300, 300 and 24,
                // and is left at 24.
                const long run = std::min<long>(n - i, v.frames - v.at);
                const std::int16_t* s = samples + v.at;
                // A sample times its gain is at most 2 to the power 30, so 32 bits hold the
                // product, and 32 voices added up stay far below the limit.
                for (long k = 0; k < run; ++k) acc[i + k] += (s[k] * g) >> 15;
                i += static_cast<int>(run);
                v.at += run;
                if (v.at < v.frames) continue;
                if (!v.loop) {
                    // Only marked here: dropping the clip could free memory on the audio thread,
                    // so that is left to Pump.
                    v.ended = true;
                    break;
                }
                v.at = 0;
            }
        }
        // Nothing playing: silence, and no mixing at all.
        if (!any) {
            std::memset(out, 0, sizeof(std::int16_t) * static_cast<std::size_t>(n));
        } else {
            // The sum is clipped only after all voices are in, so loud voices of opposite sign can
            // still cancel out.
            for (int i = 0; i < n; ++i) out[i] = static_cast<std::int16_t>(std::clamp(acc[i], -32768, 32767));
        }
        out += n;
        frames -= n;
    }
}

SdlAudioDevice::Voice* SdlAudioDevice::Find(VoiceId voice) {
    // Free channels carry id 0, so without this check a search for 0 would return one of them.
    if (voice == 0) return nullptr;
    for (Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

const SdlAudioDevice::Voice* SdlAudioDevice::Find(VoiceId voice) const {
    return const_cast<SdlAudioDevice*>(this)->Find(voice);
}

VoiceId SdlAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume,
                             float startSeconds) {
    // An empty clip must not get a voice: looped, its runs would have length 0 and the mixing loop
    // would never end.
    if (!clip || clip->samples.empty()) return 0;
    // Gives back ended voices first, so their channels can be used for this sound.
    Pump();
    const long frames = static_cast<long>(clip->samples.size());
    long start = static_cast<long>(std::lround(std::max(0.0f, startSeconds) * kAudioSampleRate));
    if (start >= frames) {
        if (!loop) return 0;
        // A looped one-second clip started at 2.5 seconds begins half a second in; without loop, a
        // start past the end plays nothing.
        start %= frames;
    }
    Locked lock(device_);
    auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id == 0; });
    if (free == voices_.end()) {
        if (!reportedFull_)
            LogWarning("audio: all " + std::to_string(kChannels) + " voices busy; a sound was dropped");
        // Never reset, so a device warns of this once.
        reportedFull_ = true;
        return 0;
    }
    Voice& v = *free;
    // A channel gets a new id with each sound, so an old id does not reach the sound that took its
    // place.
    v.id = next_++;
    v.clip = clip;  // keeps the samples alive while the callback reads them
    v.at = start;
    v.frames = frames;
    v.gain = Gain(volume);
    v.loop = loop;
    v.paused = false;
    v.ended = false;
    return v.id;
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
    Locked lock(device_);
    if (Voice* v = Find(voice)) v->gain = Gain(volume);
}

void SdlAudioDevice::Pause(VoiceId voice) {
    Locked lock(device_);
    if (Voice* v = Find(voice)) v->paused = true;
}

void SdlAudioDevice::Resume(VoiceId voice) {
    Locked lock(device_);
    if (Voice* v = Find(voice)) v->paused = false;
}

void SdlAudioDevice::Stop(VoiceId voice) {
    // Locals are destroyed in reverse order, so declaring this before the lock makes it go after
    // the unlock.
    std::shared_ptr<const AudioClip> release;  // let go of outside the lock
    Locked lock(device_);
    if (Voice* v = Find(voice)) {
        release = std::move(v->clip);
        *v = Voice{};
    }
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
    Locked lock(device_);
    const Voice* v = Find(voice);
    // A paused voice still counts as playing.
    return v && !v->ended;
}

float SdlAudioDevice::Position(VoiceId voice) const {
    Locked lock(device_);
    const Voice* v = Find(voice);
    // An ended voice reports the clip's full length until Pump clears it, then 0 like an unknown
    // id.
    return v ? static_cast<float>(std::min(v->at, v->frames)) / kAudioSampleRate : 0.0f;
}

void SdlAudioDevice::Pump() {
    std::array<std::shared_ptr<const AudioClip>, kChannels> release;  // let go of outside the lock
    Locked lock(device_);
    for (int c = 0; c < kChannels; ++c) {
        Voice& v = voices_[static_cast<std::size_t>(c)];
        if (v.id != 0 && v.ended) {
            // Moving the clip out leaves nothing to free when the voice is reset under the lock.
            release[static_cast<std::size_t>(c)] = std::move(v.clip);
            v = Voice{};
        }
    }
}

// Counts taken channels, including paused voices and ended ones that Pump has not cleared yet.
std::size_t SdlAudioDevice::liveVoices() const {
    Locked lock(device_);
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id != 0; }));
}

}  // namespace engine::sdl
