// A run as a record: the seed, mode and character it was played with and how it ended, written as JSON by
// one function wherever a run is reported: the game's end-of-run line (--json), the simulator's run lines
// and a replay's end. Modes and characters are named as the command line spells them ("arcade", "robin").
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "vocabulary/vocabulary.h"

// How a run ended (or stood when it was stopped: cause "frames").
struct RunOutcome {
    int level = 0, diamonds = 0, boxes = 0;
    double time = 0;  // seconds from level 1 to the end, as the game counts them
    std::string cause = "frames";
    long frames = 0;  // frames of the game scene
    bool operator==(const RunOutcome&) const = default;
};

struct RunRecord {
    std::uint64_t seed = 0;
    GameMode mode = GameMode::Arcade;
    CharacterId character = CharacterId::Robin;
    RunOutcome outcome;
};

// "arcade" or "hero"; "robin", "molly", "baby" or "bird". A value outside these gives "?".
const char* RunModeWord(GameMode mode);
const char* RunCharacterWord(CharacterId character);
std::optional<GameMode> RunModeNamed(std::string_view word);
std::optional<CharacterId> RunCharacterNamed(std::string_view word);

// {"level", "diamonds", "boxes", "time", "cause", "frames"} added to `into`, in that order.
void AddRunOutcome(nlohmann::ordered_json& into, const RunOutcome& outcome);
// {"seed", "mode", "character"} and then the outcome.
nlohmann::ordered_json RunRecordJson(const RunRecord& record);
// The record back from what RunRecordJson wrote; nothing when a field is missing or wrong.
std::optional<RunRecord> RunRecordFromJson(const nlohmann::json& j);
