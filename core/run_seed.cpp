/*
 * Picks the seed of each run, in the order one-off seed, session sequence, random device, and
 * passes it to the game's random numbers and to the ads manager if there is one.
 */
#include "core/run_seed.h"

#include <random>

#include "ads/ads_manager.h"
#include "engine/random.h"

namespace {
struct State {
    std::optional<std::uint64_t> next;      // the session's next run
    std::optional<std::uint64_t> onlyNext;  // one run's, before the session's
    std::optional<std::uint64_t> current;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void RunSeed::StartSessionAt(std::uint64_t first) {
    S().next = first;
}

void RunSeed::UseForNextRun(std::uint64_t seed) {
    S().onlyNext = seed;
}

std::uint64_t RunSeed::BeginRun() {
    State& s = S();
    std::uint64_t seed = 0;
    if (s.onlyNext) {
        seed = *s.onlyNext;
        // A one-off seed doesn't use up a session one: with the session at 100 and a one-off 7,
        // the runs get 7, 100, 101.
        s.onlyNext.reset();
    } else if (s.next) {
        seed = (*s.next)++;
    } else {
        std::random_device rd;
        seed = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    }
    s.current = seed;
    engine::Random::Seed(seed);
    if (AdsManager* ads = AdsManager::Instance) ads->ReseedForRun(seed);
    return seed;
}

std::optional<std::uint64_t> RunSeed::Current() {
    return S().current;
}

void RunSeed::Reset() {
    S() = State{};
}
