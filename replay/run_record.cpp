/*
 * Turns a run's record into JSON and back, with modes and characters written as words. Two small
 * tables hold the words and are searched in both directions, so a listed value that RunRecordJson
 * writes is one that RunRecordFromJson can read.
 */
#include "replay/run_record.h"

namespace {
struct ModeWord {
    GameMode mode;
    const char* word;
};
constexpr ModeWord kModes[] = {{GameMode::Arcade, "arcade"}, {GameMode::Hero, "hero"}};
struct CharacterWord {
    CharacterId character;
    const char* word;
};
constexpr CharacterWord kCharacters[] = {{CharacterId::Robin, "robin"},
                                         {CharacterId::Molly, "molly"},
                                         {CharacterId::Baby, "baby"},
                                         {CharacterId::Bird, "bird"}};
}  // namespace

const char* RunModeWord(GameMode mode) {
    for (const auto& m : kModes)
        if (m.mode == mode) return m.word;
    // RunModeNamed does not know this word, so a record written with it is refused when read back.
    return "?";
}

const char* RunCharacterWord(CharacterId character) {
    for (const auto& c : kCharacters)
        if (c.character == character) return c.word;
    return "?";
}

std::optional<GameMode> RunModeNamed(std::string_view word) {
    for (const auto& m : kModes)
        if (word == m.word) return m.mode;
    return std::nullopt;
}

std::optional<CharacterId> RunCharacterNamed(std::string_view word) {
    for (const auto& c : kCharacters)
        if (word == c.word) return c.character;
    return std::nullopt;
}

// An ordered_json keeps its keys in the order they are first set, so the order of these lines is
// the order in the output.
void AddRunOutcome(nlohmann::ordered_json& j, const RunOutcome& o) {
    j["level"] = o.level;
    j["diamonds"] = o.diamonds;
    j["boxes"] = o.boxes;
    j["time"] = o.time;
    j["cause"] = o.cause;
    j["frames"] = o.frames;
}

nlohmann::ordered_json RunRecordJson(const RunRecord& r) {
    nlohmann::ordered_json j;
    j["seed"] = r.seed;
    j["mode"] = RunModeWord(r.mode);
    j["character"] = RunCharacterWord(r.character);
    AddRunOutcome(j, r.outcome);
    return j;
}

// at() throws on a missing key and get() on a value of the wrong type; both are json exceptions,
// so one catch turns either into an empty result.
std::optional<RunRecord> RunRecordFromJson(const nlohmann::json& j) {
    try {
        RunRecord r;
        r.seed = j.at("seed").get<std::uint64_t>();
        const auto mode = RunModeNamed(j.at("mode").get<std::string>());
        const auto character = RunCharacterNamed(j.at("character").get<std::string>());
        // An unknown word throws nothing, so it is tested for before the optionals are read.
        if (!mode || !character) return std::nullopt;
        r.mode = *mode;
        r.character = *character;
        r.outcome.level = j.at("level").get<int>();
        r.outcome.diamonds = j.at("diamonds").get<int>();
        r.outcome.boxes = j.at("boxes").get<int>();
        r.outcome.time = j.at("time").get<double>();
        r.outcome.cause = j.at("cause").get<std::string>();
        r.outcome.frames = j.at("frames").get<long>();
        return r;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}
