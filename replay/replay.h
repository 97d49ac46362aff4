// A replay: everything that makes one run, so it can be told again exactly. What the run began with (the
// game's version, the run's seed, the mode, the character and its grades, the inventory the item picker
// offers, the switches that change what happens, the start-of-run advert's state, the engine clock's
// fixed-step remainder), each frame's time step and input from the first frame of the game scene on, and
// how the run ended. Read and written as one JSON document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "replay/input_script.h"
#include "replay/run_record.h"
#include "vocabulary/vocabulary.h"

struct ReplaySetup {
    std::string version;
    std::uint64_t seed = 0;
    GameMode mode = GameMode::Arcade;
    CharacterId character = CharacterId::Robin;
    bool abilityUnlock = false;
    std::vector<std::pair<CharacterStats, int>> grades;  // bought grades of the character's stats
    std::vector<std::pair<GameItem, int>> inventory;     // usable items held, what the item picker offers
    bool music = true, sound = true, reduceMotion = false;
    // The keys and pad buttons of the actions, so that the recorded keys keep their meaning; the file
    // names them only when they are not the defaults (a replay without them was played on the defaults).
    engine::Bindings bindings;
    bool tutorial = false;  // the first run's tutorial shows
    int highScore = 0;      // the mode's best level: where the high-score marker stands
    int startLevel = 0;     // a designer's start flight to this level (0: none)
    // The local advert stand-in: its settings and whether the start-of-run advert was loaded.
    double adsFill = 1, adsDelay = 1, adsRewardSeconds = 5;
    bool adsFailShow = false;
    bool startAdvertReady = false;
    // The engine clock as the game scene began.
    double fixedAccumulator = 0;
    bool focused = true;
};

// How the run ended (or stood when the recording stopped: cause "frames"), and the item spent at the
// first level.
struct ReplayEnd : RunOutcome {
    std::optional<GameItem> item;
    bool operator==(const ReplayEnd&) const = default;
};

// Each frame's time step, run-length coded as the file keeps it: a window's frames vary, a headless run's
// are all alike. Memory grows with the runs, never with the frames they count.
class StepTrack {
  public:
    struct Run {
        float seconds = 0;
        long frames = 0;
        bool operator==(const Run&) const = default;
    };
    // `frames` more frames of this time step.
    void Add(float seconds, long frames = 1);
    long frames() const { return frames_; }
    bool empty() const { return frames_ == 0; }
    const std::vector<Run>& runs() const { return runs_; }
    bool operator==(const StepTrack&) const = default;

  private:
    std::vector<Run> runs_;
    long frames_ = 0;
};
struct Replay {
    static constexpr const char* Format = "hopspire-replay";

    ReplaySetup setup;
    StepTrack steps;                 // each frame's time step in seconds, from the game scene's first frame
    std::vector<ScriptEvent> input;  // frame numbers count from the game scene's first frame
    ReplayEnd end;

    std::string ToJson() const;
    // Nothing, with one line in error, when the text is no replay or a field is wrong: every count and
    // number is checked against what the game can take before it is used (the command line's own limits
    // where the command line sets the same thing), and what the line echoes from the file is made
    // printable.
    static std::optional<Replay> FromJson(const std::string& text, std::string& error);

    // Writes atomically; false with error set when it cannot.
    bool Save(const std::string& file, std::string& error) const;
    // Nothing, with "FILE: what is wrong", when the file cannot be read or is no replay.
    static std::optional<Replay> Load(const std::string& file, std::string& error);
};

// One line on how two ends differ ("level 12 against 14, cause hit against fall"); empty when equal.
std::string DescribeEndDifference(const ReplayEnd& recorded, const ReplayEnd& replayed);
