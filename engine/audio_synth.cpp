// Sound synthesis: recipes of tones and note tracks rendered into 16-bit PCM, and clips by asset path.
#include "engine/audio_synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

namespace engine {

namespace {
enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Voice {
    Wave wave = Wave::Sine;
    float duty = 0.5f;
    float volume = 1;
    float attack = 0.005f, decay = 0, sustain = 1, release = 0.01f;
};

struct Tone {
    Voice voice;
    double start = 0;     // seconds
    double duration = 0;  // held, seconds
    float f0 = 0, f1 = 0;
    bool exponential = false;
    double end() const { return start + duration + voice.release; }
};

constexpr float kNyquist = kAudioSampleRate / 2.0f;
constexpr std::size_t kMaxSounds = 10000;

float CheckedFloat(const DataNode& n, const std::string& field, float lo, float hi, float fallback,
                   bool required) {
    if (!required && !n.Has(field)) return fallback;
    const float v = n.Float(field);
    if (!std::isfinite(v) || v < lo || v > hi) {
        auto num = [](float x) {
            std::string s = std::to_string(x);
            s.erase(s.find_last_not_of('0') + 1);
            if (!s.empty() && s.back() == '.') s.pop_back();
            return s;
        };
        n.Fail(field, "must be from " + num(lo) + " to " + num(hi));
    }
    return v;
}

Wave ParseWave(const DataNode& n) {
    const std::string w = n.String("waveform");
    if (w == "sine") return Wave::Sine;
    if (w == "square") return Wave::Square;
    if (w == "triangle") return Wave::Triangle;
    if (w == "saw") return Wave::Saw;
    if (w == "noise") return Wave::Noise;
    n.Fail("waveform", "must be one of sine, square, triangle, saw, noise (is \"" + w + "\")");
}

Voice ParseVoice(const DataNode& n) {
    Voice v;
    v.wave = ParseWave(n);
    v.duty = CheckedFloat(n, "duty", 0.01f, 0.99f, 0.5f, false);
    v.volume = CheckedFloat(n, "volume", 0, 4, 1, false);
    v.attack = CheckedFloat(n, "attack", 0, kMaxClipSeconds, v.attack, false);
    v.decay = CheckedFloat(n, "decay", 0, kMaxClipSeconds, v.decay, false);
    v.sustain = CheckedFloat(n, "sustain", 0, 1, v.sustain, false);
    v.release = CheckedFloat(n, "release", 0, kMaxClipSeconds, v.release, false);
    return v;
}

// Level of the envelope at t seconds into a tone held for `hold` seconds.
float Envelope(const Voice& v, double t, double hold) {
    auto held = [&](double at) -> double {
        if (at < v.attack) return at / v.attack;
        if (at < v.attack + v.decay) return 1.0 - (1.0 - v.sustain) * (at - v.attack) / v.decay;
        return v.sustain;
    };
    if (t < hold) return static_cast<float>(held(t));
    if (v.release <= 0) return 0;
    const double r = 1.0 - (t - hold) / v.release;
    return r > 0 ? static_cast<float>(held(hold) * r) : 0.0f;
}

// A small generator of our own so noise is the same on every platform and never touches the game's
// shared random source.
struct NoiseGen {
    std::uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388607.5f - 1.0f;
    }
};

void Render(const Tone& tone, std::size_t index, std::vector<float>& mix, bool loop) {
    const double total = tone.duration + tone.voice.release;
    const auto first = static_cast<std::int64_t>(std::llround(tone.start * kAudioSampleRate));
    const auto count = static_cast<std::int64_t>(std::llround(total * kAudioSampleRate));
    const auto n = static_cast<std::int64_t>(mix.size());
    if (n == 0) return;
    NoiseGen noise{static_cast<std::uint32_t>(0x9E3779B9u * (index + 1))};
    float held = noise.Next();
    double phase = 0;
    const Voice& v = tone.voice;
    for (std::int64_t i = 0; i < count; ++i) {
        std::int64_t at = first + i;
        if (at >= n) {
            if (!loop) break;
            at %= n;
        }
        const double t = static_cast<double>(i) / kAudioSampleRate;
        const double u = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
        const double f = tone.exponential ? tone.f0 * std::pow(static_cast<double>(tone.f1) / tone.f0, u)
                                          : tone.f0 + (tone.f1 - tone.f0) * u;
        float s = 0;
        switch (v.wave) {
            case Wave::Sine:
                s = static_cast<float>(std::sin(2 * 3.14159265358979323846 * phase));
                break;
            case Wave::Square:
                s = phase < v.duty ? 1.0f : -1.0f;
                break;
            case Wave::Triangle: {
                double p = phase + 0.25;
                p -= std::floor(p);
                s = static_cast<float>(1.0 - 4.0 * std::fabs(p - 0.5));
                break;
            }
            case Wave::Saw: {
                double p = phase + 0.5;
                p -= std::floor(p);
                s = static_cast<float>(2.0 * p - 1.0);
                break;
            }
            case Wave::Noise:
                s = held;
                break;
        }
        mix[static_cast<std::size_t>(at)] += s * Envelope(v, t, tone.duration) * v.volume;
        phase += f / kAudioSampleRate;
        if (phase >= 1) {
            phase -= std::floor(phase);
            if (v.wave == Wave::Noise) held = noise.Next();
        }
    }
}
}  // namespace

float NoteFrequency(const std::string& name) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) return 0;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semis = kSemitone[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#')
        ++semis, ++i;
    else if (name[i] == 'b')
        --semis, ++i;
    if (i >= name.size()) return 0;
    char* end = nullptr;
    const long octave = std::strtol(name.c_str() + i, &end, 10);
    if (end == name.c_str() + i || *end != '\0' || octave < -1 || octave > 9) return 0;
    const int midi = static_cast<int>(octave + 1) * 12 + semis;
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

std::shared_ptr<AudioClip> Synthesize(const DataNode& recipe, const std::string& name) {
    std::vector<Tone> tones;
    double natural = 0;  // where the clip ends by itself
    double musical = 0;  // where the last track's beats end (the loop point of music)
    const bool loop = recipe.BoolOr("loop", false);

    for (const DataNode& t : recipe.ArrayOr("tones")) {
        Tone tone;
        tone.voice = ParseVoice(t);
        tone.f0 = CheckedFloat(t, "frequency", 1, kNyquist, 0, true);
        tone.f1 = CheckedFloat(t, "frequencyEnd", 1, kNyquist, tone.f0, false);
        const std::string sweep = t.StringOr("sweep", "linear");
        if (sweep != "linear" && sweep != "exponential")
            t.Fail("sweep", "must be \"linear\" or \"exponential\" (is \"" + sweep + "\")");
        tone.exponential = sweep == "exponential";
        tone.start = CheckedFloat(t, "start", 0, kMaxClipSeconds, 0, false);
        tone.duration = CheckedFloat(t, "duration", 0, kMaxClipSeconds, 0, true);
        natural = std::max(natural, tone.end());
        tones.push_back(tone);
    }

    for (const DataNode& tr : recipe.ArrayOr("tracks")) {
        const Voice voice = ParseVoice(tr);
        const double beat = 60.0 / CheckedFloat(tr, "bpm", 1, 1000, 0, true);
        const float gate = CheckedFloat(tr, "gate", 0.01f, 1, 0.9f, false);
        double at = 0;
        for (const DataNode& note : tr.Array("notes")) {
            std::string pitch;
            float beats = 1;
            if (note.json().is_string()) {
                const std::string s = note.AsString();
                const auto colon = s.find(':');
                pitch = s.substr(0, colon);
                if (colon != std::string::npos) {
                    char* end = nullptr;
                    const std::string b = s.substr(colon + 1);
                    beats = std::strtof(b.c_str(), &end);
                    if (b.empty() || *end != '\0')
                        note.Fail("", "has beats \"" + b + "\" that are not a number");
                }
            } else if (note.json().is_object()) {
                pitch = note.String("note");
                beats = note.FloatOr("beats", 1);
            } else {
                note.Fail("", "must be a text like \"C4:1\" or an object with \"note\" and \"beats\"");
            }
            if (!std::isfinite(beats) || beats <= 0 || beats > 1000)
                note.Fail("", "must last from 0 to 1000 beats");
            const double length = beats * beat;
            if (pitch != "rest" && pitch != "-") {
                const float f = NoteFrequency(pitch);
                if (f <= 0 || f > kNyquist)
                    note.Fail("", "names \"" + pitch + "\", which is not a note (like C4, F#3, Bb5 or rest)");
                Tone tone;
                tone.voice = voice;
                tone.f0 = tone.f1 = f;
                tone.start = at;
                tone.duration = length * gate;
                natural = std::max(natural, tone.end());
                tones.push_back(tone);
            }
            at += length;
            if (at > kMaxClipSeconds)
                tr.Fail("notes", "last longer than the " + std::to_string(int(kMaxClipSeconds)) +
                                     " s a clip may last");
            if (tones.size() > kMaxSounds)
                tr.Fail("notes", "hold more than " + std::to_string(kMaxSounds) + " sounds");
        }
        musical = std::max(musical, at);
    }

    if (tones.empty() && musical == 0)
        recipe.Fail(recipe.Has("tones") ? "tones" : "tracks",
                    "must hold at least one tone or note (a recipe needs "
                    "\"tones\" or \"tracks\")");
    if (tones.size() > kMaxSounds)
        recipe.Fail("tones", "hold more than " + std::to_string(kMaxSounds) + " sounds");

    double length = loop && musical > 0 ? musical : natural;
    if (recipe.Has("length")) length = CheckedFloat(recipe, "length", 0, kMaxClipSeconds, 0, true);
    if (length > kMaxClipSeconds)
        recipe.Fail(
            recipe.Has("tones") ? "tones" : "tracks",
            "make a clip longer than the " + std::to_string(int(kMaxClipSeconds)) + " s a clip may last");
    const float master = CheckedFloat(recipe, "volume", 0, 1, 1, false);

    std::vector<float> mix(static_cast<std::size_t>(std::llround(length * kAudioSampleRate)), 0.0f);
    for (std::size_t i = 0; i < tones.size(); ++i) Render(tones[i], i, mix, loop);

    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.resize(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const float s = std::clamp(mix[i] * master, -1.0f, 1.0f);
        clip->samples[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
    }
    return clip;
}

// ---- clips by path ----

namespace {
std::map<std::string, std::shared_ptr<const AudioClip>>& ClipCache() {
    static std::map<std::string, std::shared_ptr<const AudioClip>> cache;
    return cache;
}
}  // namespace

std::shared_ptr<const AudioClip> AudioClips::Load(const std::string& path) {
    auto& cache = ClipCache();
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    const DataAsset recipe = Assets::LoadData(path);
    std::shared_ptr<const AudioClip> clip = Synthesize(recipe.root(), path);
    cache.emplace(path, clip);
    return clip;
}

void AudioClips::ClearCache() {
    ClipCache().clear();
}

}  // namespace engine
