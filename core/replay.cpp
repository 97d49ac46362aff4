/*
 * Turns a recorded run into JSON text and back, and puts the differences between two run ends into
 * words. Writing goes from ToJson through Save to an atomic file write; reading goes from Load to
 * FromJson, which checks each field as it copies it. The first bad field throws a Bad, which
 * FromJson catches and turns into the error text, so a caller gets either a complete replay or
 * none. Enum values travel as names rather than numbers, so reordering an enum does not change
 * what a stored replay means.
 */
#include "core/replay.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/storage.h"
#include "vocabulary/enum_names.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {
// Carries the one-line reason out of the nested readers; it is thrown and caught within this file.
struct Bad {
    std::string what;
};

template <typename E>
E EnumField(const json& j, const char* field) {
    if (!j.contains(field) || !j[field].is_string()) throw Bad{std::string(field) + " is missing or no name"};
    auto v = ParseEnum<E>(j[field].get<std::string>());
    if (!v) throw Bad{std::string(field) + " names no known value ('" + j[field].get<std::string>() + "')"};
    return *v;
}
// The check for presence comes first because indexing a const json object with a missing key is
// undefined behaviour in the library, not an exception. A library type error is rethrown as Bad,
// so that FromJson has one kind of failure to catch.
template <typename T>
T Field(const json& j, const char* field) {
    if (!j.contains(field)) throw Bad{std::string(field) + " is missing"};
    try {
        return j[field].get<T>();
    } catch (const json::exception&) {
        throw Bad{std::string(field) + " has the wrong type"};
    }
}
// The fallback covers an absent field only. One that is present with the wrong type, null
// included, still rejects the replay.
template <typename T>
T FieldOr(const json& j, const char* field, T fallback) {
    return j.contains(field) ? Field<T>(j, field) : fallback;
}

ordered_json EndJson(const ReplayEnd& e) {
    ordered_json j;
    j["level"] = e.level;
    j["diamonds"] = e.diamonds;
    j["boxes"] = e.boxes;
    j["time"] = e.time;
    j["cause"] = e.cause;
    j["frames"] = e.frames;
    // The key is written even without an item, as null, which FromJson reads as no item.
    j["item"] = e.item ? ordered_json(NameOf(*e.item)) : ordered_json(nullptr);
    return j;
}
}  // namespace

std::string Replay::ToJson() const {
    const ReplaySetup& s = setup;
    ordered_json j;
    j["format"] = Format;
    j["version"] = s.version;
    j["seed"] = s.seed;
    j["mode"] = NameOf(s.mode);
    j["character"] = NameOf(s.character);
    j["abilityUnlock"] = s.abilityUnlock;
    // Started as an explicit empty object, since a default-made json value would be written as
    // null and FromJson would refuse that as no object.
    ordered_json grades = ordered_json::object();
    for (const auto& [stat, grade] : s.grades) grades[NameOf(stat)] = grade;
    j["grades"] = grades;
    ordered_json items = ordered_json::object();
    for (const auto& [item, amount] : s.inventory) items[NameOf(item)] = amount;
    j["inventory"] = items;
    j["settings"] = {
        {"music", s.music}, {"sound", s.sound}, {"reduceMotion", s.reduceMotion}, {"tutorial", s.tutorial}};
    j["highScore"] = s.highScore;
    j["startLevel"] = s.startLevel;
    j["adverts"] = {{"fill", s.adsFill},
                    {"delay", s.adsDelay},
                    {"rewardSeconds", s.adsRewardSeconds},
                    {"failShow", s.adsFailShow},
                    {"startAdvertReady", s.startAdvertReady}};
    j["clock"] = {{"fixedAccumulator", s.fixedAccumulator}, {"focused", s.focused}};
    j["end"] = EndJson(end);
    // Time steps run-length coded: a window's frames vary, a headless run's are all alike.
    ordered_json runs = ordered_json::array();
    // Steps of 0.02, 0.02, 0.03 become [0.02, 2] and [0.03, 1]. Only exactly equal neighbours are
    // merged, so expanding the pairs gives back the same sequence. n starts at 1, so i moves on in
    // every round.
    for (std::size_t i = 0; i < steps.size();) {
        std::size_t n = 1;
        while (i + n < steps.size() && steps[i + n] == steps[i]) ++n;
        runs.push_back(ordered_json::array({steps[i], n}));
        i += n;
    }
    j["steps"] = runs;
    ordered_json lines = ordered_json::array();
    // The frame number goes in front of the event's own text, giving a line that ParseInputScript
    // can take back in FromJson.
    for (const ScriptEvent& e : input) lines.push_back(std::to_string(e.frame) + " " + FormatScriptEvent(e));
    j["input"] = lines;
    return j.dump(1) + "\n";
}

std::optional<Replay> Replay::FromJson(const std::string& text, std::string& error) {
    // With exceptions switched off, broken text comes back as a discarded value, which the next
    // check catches together with valid JSON that is no object.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a replay (no JSON object)";
        return std::nullopt;
    }
    if (!j.contains("format") || j["format"] != Format) {
        error = "not a replay (format is not \"" + std::string(Format) + "\")";
        return std::nullopt;
    }
    try {
        Replay r;
        ReplaySetup& s = r.setup;
        s.version = Field<std::string>(j, "version");
        s.seed = Field<std::uint64_t>(j, "seed");
        s.mode = EnumField<GameMode>(j, "mode");
        s.character = EnumField<CharacterId>(j, "character");
        s.abilityUnlock = FieldOr(j, "abilityUnlock", false);
        if (j.contains("grades")) {
            if (!j["grades"].is_object()) throw Bad{"grades is no object"};
            // The parsed object iterates in key order, so the list may come out in a different
            // order from the one that was written.
            for (const auto& [name, grade] : j["grades"].items()) {
                auto stat = ParseEnum<CharacterStats>(name);
                if (!stat || !grade.is_number_integer() || grade.get<int>() < 0)
                    throw Bad{"grades." + name + " is no stat with a grade from 0"};
                s.grades.emplace_back(*stat, grade.get<int>());
            }
        }
        if (j.contains("inventory")) {
            if (!j["inventory"].is_object()) throw Bad{"inventory is no object"};
            for (const auto& [name, amount] : j["inventory"].items()) {
                auto item = ParseEnum<GameItem>(name);
                if (!item || !amount.is_number_integer() || amount.get<int>() < 0)
                    throw Bad{"inventory." + name + " is no item with an amount from 0"};
                s.inventory.emplace_back(*item, amount.get<int>());
            }
        }
        // A missing group is replaced by an empty object, so each of its fields takes its own
        // fallback. The same holds for adverts and clock below.
        const json settings = j.value("settings", json::object());
        s.music = FieldOr(settings, "music", true);
        s.sound = FieldOr(settings, "sound", true);
        s.reduceMotion = FieldOr(settings, "reduceMotion", false);
        s.tutorial = FieldOr(settings, "tutorial", false);
        s.highScore = FieldOr(j, "highScore", 0);
        s.startLevel = FieldOr(j, "startLevel", 0);
        const json ads = j.value("adverts", json::object());
        // The fallback's type decides how the field is read: with 1 in place of 1.0 a stored fill
        // of 0.5 would be read as an int and become 0.
        s.adsFill = FieldOr(ads, "fill", 1.0);
        s.adsDelay = FieldOr(ads, "delay", 1.0);
        s.adsRewardSeconds = FieldOr(ads, "rewardSeconds", 5.0);
        s.adsFailShow = FieldOr(ads, "failShow", false);
        s.startAdvertReady = FieldOr(ads, "startAdvertReady", false);
        const json clock = j.value("clock", json::object());
        s.fixedAccumulator = FieldOr(clock, "fixedAccumulator", 0.0);
        s.focused = FieldOr(clock, "focused", true);

        // Unlike the groups above, the end is required, and so are its fields apart from item.
        const json end = Field<json>(j, "end");
        r.end.level = Field<int>(end, "level");
        r.end.diamonds = Field<int>(end, "diamonds");
        r.end.boxes = Field<int>(end, "boxes");
        r.end.time = Field<double>(end, "time");
        r.end.cause = Field<std::string>(end, "cause");
        r.end.frames = Field<long>(end, "frames");
        if (end.contains("item") && !end["item"].is_null()) r.end.item = EnumField<GameItem>(end, "item");

        const json steps = Field<json>(j, "steps");
        if (!steps.is_array()) throw Bad{"steps is no list"};
        for (const json& run : steps) {
            // The parser marks negative whole numbers as signed, so the unsigned test turns away a
            // negative frame count as well as a fractional one.
            if (!run.is_array() || run.size() != 2 || !run[0].is_number() || !run[1].is_number_unsigned())
                throw Bad{"steps holds [seconds, frames] pairs"};
            const float dt = run[0].get<float>();
            // Zero is allowed and 60 is not. The negated form also refuses NaN, for which both
            // comparisons are false.
            if (!(dt >= 0 && dt < 60)) throw Bad{"a time step is out of range"};
            // Undoes the run-length coding: [0.02, 3] appends three steps of 0.02.
            r.steps.insert(r.steps.end(), run[1].get<std::size_t>(), dt);
        }
        // The player takes one step per frame and stops when they run out, so a total that
        // disagrees with end.frames would stop the run at another frame than the recorded end.
        if (static_cast<long>(r.steps.size()) != r.end.frames)
            throw Bad{"steps count " + std::to_string(r.steps.size()) + " frames, end.frames says " +
                      std::to_string(r.end.frames)};
        // The list is joined into one text because the script parser works on a whole script; an
        // empty list gives an empty text.
        std::string lines;
        for (const json& line : Field<json>(j, "input")) {
            if (!line.is_string()) throw Bad{"input holds script lines"};
            lines += line.get<std::string>() + "\n";
        }
        std::string why;
        auto events = ParseInputScript(lines, "input", why, ScriptPoints::Anywhere);
        if (!events) throw Bad{why};
        r.input = std::move(*events);
        return r;
    } catch (const Bad& b) {
        error = b.what;
        return std::nullopt;
    }
}

bool Replay::Save(const std::string& file, std::string& error) const {
    const engine::FileResult r = engine::WriteFileAtomic(file, ToJson());
    if (!r) {
        error = file + ": cannot write the replay (" + r.error + ")";
        return false;
    }
    return true;
}

std::optional<Replay> Replay::Load(const std::string& file, std::string& error) {
    std::string why;
    auto text = engine::ReadWholeFile(file, &why);
    if (!text) {
        error = file + ": cannot read the replay (" + why + ")";
        return std::nullopt;
    }
    // FromJson knows nothing of the file, so its reason is put into why and the file name is added
    // here.
    auto r = FromJson(*text, why);
    if (!r) error = file + ": " + why;
    return r;
}

// The replayed value comes first: a recorded level of 14 and a replayed 12 read "level 12 against
// 14".
std::string DescribeEndDifference(const ReplayEnd& a, const ReplayEnd& b) {
    std::ostringstream out;
    auto part = [&](const std::string& what, const std::string& x, const std::string& y) {
        if (x == y) return;
        // The comma depends on whether anything has been written yet, so equal leading parts leave
        // no stray separator.
        if (out.tellp() > 0) out << ", ";
        out << what << " " << y << " against " << x;
    };
    // Times are compared as printed, to nine significant digits, so 12.3456789 and 12.34567891
    // count as alike here, while ReplayEnd's == compares them exactly.
    auto num = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", v);
        return std::string(buf);
    };
    part("level", std::to_string(a.level), std::to_string(b.level));
    part("diamonds", std::to_string(a.diamonds), std::to_string(b.diamonds));
    part("boxes", std::to_string(a.boxes), std::to_string(b.boxes));
    part("time", num(a.time), num(b.time));
    part("cause", a.cause, b.cause);
    part("frames", std::to_string(a.frames), std::to_string(b.frames));
    part("item", a.item ? NameOf(*a.item) : "none", b.item ? NameOf(*b.item) : "none");
    return out.str();
}
