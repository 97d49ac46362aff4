// The synthesiser's inner parts: a tone (one sound with its waveform, pitch, envelope and filters) and the
// renderer that adds tones into a mix a slice at a time. Only the audio_synth files use them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::synth {

enum class Wave : std::uint8_t { Sine, Square, Triangle, Saw, Noise };

// How a tone sounds, apart from its pitch and timing.
struct Voice {
    Wave wave = Wave::Sine;
    float duty = 0.5f;
    float volume = 1;
    float attack = 0.005f, decay = 0, sustain = 1, release = 0.01f;
    int curve = 1;          // the envelope raised to this power: 2 to 4 make decays die away naturally
    float lowpass = 0;      // one-pole cut-off in Hz, 0 for none
    float highpass = 0;     // one-pole cut-off in Hz, 0 for none
    float vibrato = 0;      // depth in semitones
    float vibratoRate = 5;  // Hz
};

struct Tone {
    Voice voice;
    double start = 0;      // seconds into the clip
    double duration = 0;   // held, seconds; the release follows
    float f0 = 0, f1 = 0;  // pitch at the start and at the end of the tone (release included)
    bool exponential = false;
    std::uint32_t seed = 1;  // of the noise
    // A drone lasts a whole loop of droneSamples and joins its own start: steady, whole cycles, noise
    // that repeats with the loop, and filters that start as they end (a first pass warms them).
    bool drone = false;
    std::int64_t droneSamples = 0;
    double end() const { return drone ? start : start + duration + voice.release; }
};

// Where rendering stands between slices: the tone under way and its oscillator and filter state.
struct RenderCursor {
    std::size_t tone = 0;
    std::int64_t sample = 0;  // into the tone
    bool begun = false;
    double phase = 0, vibratoPhase = 0, freq = 0;
    std::uint32_t noise = 0;
    float held = 0, low = 0, high = 0;
};

// Samples of the tone that land in a mix of mixSize samples.
std::int64_t SamplesInMix(const Tone& tone, std::size_t mixSize);

// Adds up to `budget` samples of the tones, from where the cursor stands, into mix; returns how many it
// rendered (fewer only when every tone is done).
std::size_t RenderSlice(const std::vector<Tone>& tones, RenderCursor& cursor, float* mix, std::size_t mixSize,
                        std::size_t budget);

}  // namespace engine::synth
