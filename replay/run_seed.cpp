#include "replay/run_seed.h"

#include "ads/ads_manager.h"
#include "base/static_services.h"
#include "engine/random.h"
#include "persistence/daily_climb.h"
#include "world/spawner.h"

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
bool SeedsAreFresh() {
    return !S().next && !S().onlyNext && !S().current;
}
const GameWideRegistration kRunSeedState{"RunSeed", {"s"}, &RunSeed::Reset, &SeedsAreFresh};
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
    // The day's climb takes the day's seed; the session's count goes on untouched for the runs after it.
    daily::SetRunDate(s.onlyNext ? std::nullopt : daily::Armed());
    if (s.onlyNext) {
        seed = *s.onlyNext;
        s.onlyNext.reset();
    } else if (daily::RunDate()) {
        seed = daily::SeedOf(*daily::RunDate());
    } else if (s.next) {
        seed = (*s.next)++;
    } else {
        // From the shared source as it stands: the game seeds it from the system at start, a test with
        // its own seed, so a test's runs repeat.
        seed = (static_cast<std::uint64_t>(engine::Random::Next()) << 32) ^ engine::Random::Next();
    }
    s.current = seed;
    engine::Random::Seed(seed);
    // The levels draw from their own source, seeded from the run's seed alone.
    Spawner::SeedNextClimb(seed);
    if (AdsManager* ads = AdsManager::Checked()) ads->ReseedForRun(seed);
    return seed;
}

std::optional<std::uint64_t> RunSeed::Current() {
    return S().current;
}

void RunSeed::Reset() {
    S() = State{};
}
