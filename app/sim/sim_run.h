// One run of the balance simulator: a fresh engine, fresh progress in a data folder of its own with every
// character available at grade 0, the run's seed, the game's own way into the run (start-up, the loading
// screen's start button, the game scene), and the autoplayer at the controls until the run ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/sim/autoplayer.h"
#include "replay/replay.h"
#include "replay/run_record.h"
#include "vocabulary/vocabulary.h"

struct SimRunPlan {
    long index = 0;  // the run's place in the whole simulation
    std::uint64_t seed = 1;
    GameMode mode = GameMode::Arcade;
    CharacterId character = CharacterId::Robin;
    const Skill* skill = nullptr;
    bool record = false;     // keep the replay
    std::string dataFolder;  // emptied before the run
    std::string version;     // the game's, for the replay
};

struct SimRunResult {
    long index = 0;
    std::uint64_t seed = 0;
    GameMode mode = GameMode::Arcade;
    CharacterId character = CharacterId::Robin;
    std::string skill;
    int level = 0, diamonds = 0, boxes = 0;
    double time = 0;           // seconds from level 1 to the end, as the game counts it
    std::string cause;         // fall, hit, lava, wall, or frames (stopped after an hour)
    long frames = 0;           // frames of the game scene
    long hops = 0, slips = 0;  // the autoplayer's
    double seconds = 0;        // wall-clock seconds the run took to simulate
    double gameSeconds = 0;    // game seconds it covered, start-up included
    std::optional<Replay> replay;
};

// A run stops after an hour of game time in the game scene at the latest.
inline constexpr long kSimFrameCap = 60L * 60 * 60;
inline constexpr float kSimFrameSeconds = 1.0f / 60.0f;

SimRunResult RunOne(const SimRunPlan& plan);
