// Rendering tones: band-limited oscillators, sample-and-hold noise, vibrato, one-pole filters and the
// envelope, a slice at a time so that long music never holds up a frame.
#include "engine/audio_synth_tone.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio_clip.h"

namespace engine::synth {

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr int kSineSize = 4096;

// One period of a sine with a guard point, read with linear interpolation: far cheaper than std::sin,
// and its error (below 1e-6) is far under what 16 bits can show.
const std::array<float, kSineSize + 1>& SineTable() {
    static const std::array<float, kSineSize + 1> table = [] {
        std::array<float, kSineSize + 1> t{};
        for (int i = 0; i <= kSineSize; ++i) t[i] = static_cast<float>(std::sin(kTwoPi * i / kSineSize));
        return t;
    }();
    return table;
}

inline float Sine(const std::array<float, kSineSize + 1>& table, double phase) {
    const double x = phase * kSineSize;
    const int i = static_cast<int>(x);
    const float f = static_cast<float>(x - i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

// The correction that takes the corners off a jump of 2 at phase 0, so squares and saws do not alias.
inline float PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0;
}

// A small generator of our own so noise is the same on every platform and never touches the game's
// shared random source.
inline float NextNoise(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388607.5f - 1.0f;
}

// The envelope of one tone, its divisions done once: the level at t seconds into a tone held for `hold`.
struct EnvelopeShape {
    double attack, decayEnd, decayRate, sustain, hold, releaseRate, atHold;
    int curve;
    EnvelopeShape(const Voice& v, double holdSeconds)
        : attack(v.attack),
          decayEnd(v.attack + v.decay),
          decayRate(v.decay > 0 ? (1.0 - v.sustain) / v.decay : 0),
          sustain(v.sustain),
          hold(holdSeconds),
          releaseRate(v.release > 0 ? 1.0 / v.release : 0),
          curve(v.curve) {
        atHold = Held(hold);
    }
    double Held(double at) const {
        if (at < attack) return at / attack;
        if (at < decayEnd) return 1.0 - decayRate * (at - attack);
        return sustain;
    }
    float operator()(double t) const {
        double level;
        if (t < hold) {
            level = Held(t);
        } else {
            if (releaseRate <= 0) return 0;
            const double r = 1.0 - (t - hold) * releaseRate;
            level = r > 0 ? atHold * r : 0.0;
        }
        double out = level;
        for (int i = 1; i < curve; ++i) out *= level;
        return static_cast<float>(out);
    }
};

float OnePole(float cutoff) {
    return static_cast<float>(1.0 - std::exp(-kTwoPi * cutoff / kAudioSampleRate));
}

std::int64_t SampleCount(const Tone& tone) {
    if (tone.drone) return 2 * tone.droneSamples;
    return static_cast<std::int64_t>(std::llround((tone.duration + tone.voice.release) * kAudioSampleRate));
}
std::int64_t FirstSample(const Tone& tone) {
    return static_cast<std::int64_t>(std::llround(tone.start * kAudioSampleRate));
}
}  // namespace

std::int64_t SamplesInMix(const Tone& tone, std::size_t mixSize) {
    if (tone.drone) return std::min<std::int64_t>(tone.droneSamples, static_cast<std::int64_t>(mixSize)) * 2;
    const std::int64_t room = static_cast<std::int64_t>(mixSize) - FirstSample(tone);
    return std::clamp<std::int64_t>(SampleCount(tone), 0, std::max<std::int64_t>(room, 0));
}

std::size_t RenderSlice(const std::vector<Tone>& tones, RenderCursor& c, float* mix, std::size_t mixSize,
                        std::size_t budget) {
    const auto& table = SineTable();
    std::size_t done = 0;
    while (done < budget && c.tone < tones.size()) {
        const Tone& tone = tones[c.tone];
        const Voice& v = tone.voice;
        const std::int64_t total = SampleCount(tone);
        const std::int64_t count = SamplesInMix(tone, mixSize);
        if (!c.begun) {
            c.begun = true;
            c.sample = 0;
            c.phase = c.vibratoPhase = 0;
            c.freq = tone.f0;
            c.noise = 0x9E3779B9u * tone.seed;
            c.held = NextNoise(c.noise);
            c.low = c.high = 0;
        }
        if (c.sample >= count) {  // nothing (more) of it lands in the mix
            ++c.tone;
            c.begun = false;
            continue;
        }
        const std::size_t left = budget - done;
        const std::int64_t stop = c.sample + static_cast<std::int64_t>(std::min<std::size_t>(
                                                 left, static_cast<std::size_t>(count - c.sample)));
        float* out = mix + FirstSample(tone);
        // The exponential sweep's step per sample and the linear one's, over the whole tone.
        const double span = total > 1 ? static_cast<double>(total - 1) : 1.0;
        const double ratio =
            tone.exponential ? std::pow(static_cast<double>(tone.f1) / tone.f0, 1.0 / span) : 1;
        const double slope = (tone.f1 - tone.f0) / span;
        const bool sweeps = tone.f1 != tone.f0;
        const double vibratoDepth = v.vibrato > 0 ? std::pow(2.0, v.vibrato / 12.0) - 1.0 : 0.0;
        const float lowA = v.lowpass > 0 ? OnePole(v.lowpass) : 0;
        const float highA = v.highpass > 0 ? OnePole(v.highpass) : 0;
        const double toSeconds = 1.0 / kAudioSampleRate;
        const std::int64_t half = count / 2;  // a drone's warming pass, then the loop itself
        // The state in locals for the loop: the mix is written through a float pointer, which could
        // otherwise alias the cursor's own floats and keep them out of registers.
        double phase = c.phase, vibratoPhase = c.vibratoPhase, freq = c.freq;
        std::uint32_t noise = c.noise;
        float held = c.held, low = c.low, high = c.high;
        const double vibratoStep = v.vibratoRate * toSeconds;
        const EnvelopeShape envelope(v, tone.duration);
        for (std::int64_t i = c.sample; i < stop; ++i) {
            double f = freq;
            if (sweeps && !tone.exponential) f = tone.f0 + slope * static_cast<double>(i);
            if (vibratoDepth > 0) {
                f *= 1.0 + vibratoDepth * Sine(table, vibratoPhase);
                vibratoPhase += vibratoStep;
                if (vibratoPhase >= 1) vibratoPhase -= 1;
            }
            const double dt = std::min(f * toSeconds, 0.5);
            float s = 0;
            switch (v.wave) {
                case Wave::Sine:
                    s = Sine(table, phase);
                    break;
                case Wave::Square: {
                    double down = phase - v.duty;
                    if (down < 0) down += 1;
                    s = (phase < v.duty ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(down, dt);
                    break;
                }
                case Wave::Triangle: {
                    double p = phase + 0.25;
                    if (p >= 1) p -= 1;
                    s = static_cast<float>(1.0 - 4.0 * std::fabs(p - 0.5));
                    break;
                }
                case Wave::Saw: {
                    double p = phase + 0.5;
                    if (p >= 1) p -= 1;
                    s = static_cast<float>(2.0 * p - 1.0) - PolyBlep(p, dt);
                    break;
                }
                case Wave::Noise:
                    s = held;
                    break;
            }
            if (highA > 0) {
                high += highA * (s - high);
                s -= high;
            }
            if (lowA > 0) {
                low += lowA * (s - low);
                s = low;
            }
            if (!tone.drone)
                out[i] += s * envelope(static_cast<double>(i) * toSeconds) * v.volume;
            else if (i >= half)
                out[i - half] += s * v.volume;
            phase += dt;
            if (phase >= 1) {
                phase -= std::floor(phase);
                if (v.wave == Wave::Noise) held = NextNoise(noise);
            }
            if (tone.exponential) freq *= ratio;
            if (tone.drone && i + 1 == half) {  // the noise begins again with the loop
                noise = 0x9E3779B9u * tone.seed;
                held = NextNoise(noise);
            }
        }
        c.phase = phase, c.vibratoPhase = vibratoPhase, c.freq = freq;
        c.noise = noise;
        c.held = held, c.low = low, c.high = high;
        done += static_cast<std::size_t>(stop - c.sample);
        c.sample = stop;
        if (c.sample >= count) {
            ++c.tone;
            c.begun = false;
        }
    }
    return done;
}

}  // namespace engine::synth
