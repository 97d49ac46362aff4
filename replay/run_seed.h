// RunSeed: the seed of each run. The game scene reseeds the game's random source with its run's seed
// before anything in it draws, so what came before (start-up, the loading screen, the menu's demo climb)
// never changes a run, and a run is told again exactly from its seed and its input.
#pragma once

#include <cstdint>
#include <optional>

class RunSeed {
  public:
    // The session's runs take first, first + 1, first + 2, ... in turn.
    static void StartSessionAt(std::uint64_t first);
    // Only the next run takes this seed, whatever the session's (a replay).
    static void UseForNextRun(std::uint64_t seed);
    // At the start of the game scene: chooses the run's seed (a replay's, else the day's for a daily climb,
    // else the session's), seeds the shared random source, the levels'
    // own source and the adverts' own sources with it, and returns it. Without a session seed a run draws its
    // own from the shared source (which the game seeds from the operating system at start).
    static std::uint64_t BeginRun();
    // The seed of the run under way or last begun.
    static std::optional<std::uint64_t> Current();
    static void Reset();
};
