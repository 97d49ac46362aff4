// The one shared, seedable random source of the game. The generator and the mapping to ranges are our
// own (not the standard library's distributions), so a seed gives the same numbers on every platform.
#pragma once

#include <cstdint>

namespace engine {

class Random {
  public:
    static void Seed(std::uint64_t seed);
    // Seeds from the operating system; what an unseeded game does at start.
    static void SeedFromSystem();
    static std::uint64_t CurrentSeed();

    // A whole number from min up to max - 1 (max itself excluded); min when the range is empty.
    static int Range(int min, int max);
    // A whole number from min to max, both included.
    static int RangeInclusive(int min, int max);
    // A real number from min to max, both ends included.
    static float Range(float min, float max);
    // A real number from 0 to 1, both included.
    static float Value();
    // Raw 32 random bits.
    static std::uint32_t Next();
};

// A random source of its own, seeded apart from the shared one: what is drawn from it never moves the
// shared sequence, so a run's levels stay the same whatever it is used for.
class RandomStream {
  public:
    explicit RandomStream(std::uint64_t seed = 0) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t Next();
    // The same mappings as the shared source's.
    int Range(int min, int max);
    float Range(float min, float max);
    float Value();

  private:
    std::uint64_t state_ = 0, inc_ = 1;
};

// A seed for one purpose made from a seed and a number (a level, a salt): nearby inputs give unrelated
// seeds, so streams seeded from one run seed and different numbers never follow each other.
std::uint64_t DeriveSeed(std::uint64_t seed, std::uint64_t salt);

// While one lives, every draw of the shared source (Random::...) comes from `stream` instead; code that
// only knows the shared source can so be given a source of its own. Nesting restores the outer one.
class ScopedRandomSource {
  public:
    explicit ScopedRandomSource(RandomStream& stream);
    ~ScopedRandomSource();
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

  private:
    RandomStream* previous_;
};

}  // namespace engine
