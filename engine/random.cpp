/*
 * Produces random numbers with a PCG32 generator and maps them to ranges. The number-giving Random
 * functions take their bits from Draw, which reads either the shared generator or the stream that
 * a ScopedRandomSource has put in the redirect pointer. RandomStream's Range and Value install
 * their own stream there and call the Random versions, so both share one mapping. A seed repeats
 * its results only while the calls come in the same order.
 */
#include "engine/random.h"

#include <random>

namespace engine {
namespace {
// PCG32 (XSH RR): small state, good statistical quality, trivially portable.
struct Pcg32 {
    std::uint64_t state = 0x853c49e6748fea9bULL;
    std::uint64_t inc = 0xda3e39cb94b95bdbULL;
    std::uint64_t seed = 0;

    void Seed(std::uint64_t s) {
        seed = s;
        state = 0;
        // The increment must be odd for the state to run through all 2^64 values before repeating.
        inc = (s << 1u) | 1u;
        Step();
        state += 0x853c49e6748fea9bULL ^ s;
        Step();
    }
    void Step() { state = state * 6364136223846793005ULL + inc; }
    std::uint32_t Next() {
        const std::uint64_t old = state;
        Step();
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        // At rot 0 the left shift would be by 32, which is undefined for a 32-bit value; the mask
        // makes it 0.
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};

Pcg32& Gen() {
    static Pcg32 gen = [] {
        Pcg32 g;
        g.Seed(0);
        return g;
    }();
    return gen;
}

RandomStream*& Redirect() {
    static RandomStream* stream = nullptr;
    return stream;
}

// The next 32 bits of whichever source is in use.
std::uint32_t Draw() {
    return Redirect() ? Redirect()->Next() : Gen().Next();
}

// Unbiased draw of a number below bound (Lemire's method with rejection).
std::uint32_t Below(std::uint32_t bound) {
    std::uint64_t m = static_cast<std::uint64_t>(Draw()) * bound;
    auto low = static_cast<std::uint32_t>(m);
    if (low < bound) {
        // This is 2^32 mod bound, the count of low values to reject so that every result is
        // equally likely. For bound 6 it is 4, so a draw of 0x80000000 gives low 0 and is drawn
        // again.
        const std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(Draw()) * bound;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    // Reseeds the shared generator even while draws are redirected to a stream.
    Gen().Seed(seed);
}

void Random::SeedFromSystem() {
    std::random_device rd;
    Seed((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
}

std::uint64_t Random::CurrentSeed() {
    return Gen().seed;
}

std::uint32_t Random::Next() {
    return Draw();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + Below(span));
}

int Random::RangeInclusive(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1;
    // The full int range has 2^32 values, a span that would turn into 0 in 32 bits; a raw draw
    // then serves as the offset.
    if (span > 0xffffffffULL) return static_cast<int>(static_cast<std::int64_t>(min) + Draw());
    return static_cast<int>(static_cast<std::int64_t>(min) + Below(static_cast<std::uint32_t>(span)));
}

float Random::Value() {
    // 24 bits map exactly onto floats; dividing by 2^24 - 1 lets both 0 and 1 come out.
    return static_cast<float>(Draw() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    const float t = Value();
    if (t >= 1.0f) return max;
    return min + (max - min) * t;
}

// ---- a source of its own ----

void RandomStream::Seed(std::uint64_t seed) {
    Pcg32 g;
    g.Seed(seed);
    state_ = g.state;
    inc_ = g.inc;
}

std::uint32_t RandomStream::Next() {
    Pcg32 g;
    g.state = state_;
    g.inc = inc_;
    const std::uint32_t v = g.Next();
    state_ = g.state;
    return v;
}

int RandomStream::Range(int min, int max) {
    ScopedRandomSource use(*this);
    return Random::Range(min, max);
}

float RandomStream::Range(float min, float max) {
    ScopedRandomSource use(*this);
    return Random::Range(min, max);
}

float RandomStream::Value() {
    ScopedRandomSource use(*this);
    return Random::Value();
}

std::uint64_t DeriveSeed(std::uint64_t seed, std::uint64_t salt) {
    // Two rounds of the SplitMix64 finaliser over the seed and the salt.
    auto mix = [](std::uint64_t z) {
        z += 0x9e3779b97f4a7c15ULL;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    };
    // Mixing the seed before the xor keeps the arguments from being interchangeable: a plain seed
    // ^ salt gives 3 for both 1, 2 and 2, 1.
    return mix(mix(seed) ^ salt);
}

// Only a pointer to the stream is kept, so the stream must outlive this object.
ScopedRandomSource::ScopedRandomSource(RandomStream& stream) : previous_(Redirect()) {
    Redirect() = &stream;
}

ScopedRandomSource::~ScopedRandomSource() {
    Redirect() = previous_;
}

}  // namespace engine
