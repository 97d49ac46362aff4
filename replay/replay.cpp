/*
 * Turns a Replay into one JSON document and back, and compares two run ends. Writing goes through
 * ToJson, whose text Save hands to an atomic file write. Reading goes from Load to FromJson, which
 * fills the setup, then the end, then the steps and the input, in that order because the last two
 * are measured against the frame count the end gives. The reading helpers check a value before
 * they convert it and throw Bad at the first fault, which FromJson turns into the caller's error
 * text.
 */
#include "replay/replay.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/log.h"
#include "engine/storage.h"
#include "replay/run_limits.h"
#include "run/game_play_status_manager.h"
#include "vocabulary/enum_names.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {
// Carries the message from a reading helper up to FromJson, the one place that catches it. A fault
// deep inside a nested field thus ends the whole read without every level passing an error back.
struct Bad {
    std::string what;
};

// What a field of the file holds, for an error line: short, and printable whatever the file put there.
std::string Shown(const json& v) {
    // With its default handler dump throws on a string that is not valid UTF-8; replace puts a
    // substitute character there instead.
    std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
    // Forty bytes is the most that goes on: a text of 41 is cut to its first 37 and the three
    // dots.
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return engine::PrintableText(s);
}
// Nine significant digits with trailing zeros dropped, so a limit reads as 1 or 0.25 in an error
// line where std::to_string would give 1.000000.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// The result points into j and lives no longer than it does. The test has to come first, because
// operator[] on a const json must not be asked for an absent name. contains is also false when j
// is no object, so that case is reported as a missing field too.
const json& Member(const json& j, const std::string& path, const char* field) {
    if (!j.contains(field)) throw Bad{path + field + " is missing"};
    return j[field];
}

// A whole number from lo to hi. A fraction, a number past the range (a negative seed, a count past 64
// bits) or anything else is refused before it is converted, so no conversion can overflow.
template <typename T>
T Whole(const json& v, const std::string& name, T lo, T hi) {
    // The library keeps a whole number without a sign as unsigned and a negative one as signed, so
    // both forms are tried. is_number_integer is true of unsigned values as well, which is why
    // unsigned is asked first: a seed above the signed 64-bit range would come out wrong as
    // std::int64_t.
    bool ok = false;
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        ok = std::cmp_greater_equal(u, lo) && std::cmp_less_equal(u, hi);
    } else if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        // The cmp functions compare by mathematical value. A plain >= between -1 and an unsigned
        // lower limit of 0 would first turn -1 into a huge number and let it pass.
        ok = std::cmp_greater_equal(i, lo) && std::cmp_less_equal(i, hi);
    }
    if (!ok)
        throw Bad{name + " is " + Shown(v) + ", not a whole number from " + std::to_string(lo) + " to " +
                  std::to_string(hi)};
    return v.is_number_unsigned() ? static_cast<T>(v.get<std::uint64_t>())
                                  : static_cast<T>(v.get<std::int64_t>());
}
// The path is the prefix with its closing dot, or empty at the top level; path and field together
// make the name in the error, as "end." and "level" give "end.level".
template <typename T>
T WholeField(const json& j, const std::string& path, const char* field, T lo, T hi) {
    return Whole<T>(Member(j, path, field), path + field, lo, hi);
}
// The fallback stands only for an absent field. One that is there with a wrong value, null
// included, is still refused.
template <typename T>
T WholeFieldOr(const json& j, const std::string& path, const char* field, T lo, T hi, T fallback) {
    return j.contains(field) ? WholeField<T>(j, path, field, lo, hi) : fallback;
}

// A number from lo to hi (below hi when `belowHi`), read as a double: never converted while out of range.
double Decimal(const json& v, const std::string& name, double lo, double hi, bool belowHi = false) {
    // get on something that is no number would throw the library's own exception, which FromJson
    // does not catch, so 0 stands in until the next line refuses the value.
    const double d = v.is_number() ? v.get<double>() : 0;
    // The upper limit itself is allowed unless belowHi is set: clock.fixedAccumulator, read from 0
    // to below 1, takes 0.999 and refuses 1, while adverts.fill takes its own maximum.
    if (!v.is_number() || !std::isfinite(d) || d < lo || d > hi || (belowHi && d == hi))
        throw Bad{name + " is " + Shown(v) + ", not a number from " + Number(lo) +
                  (belowHi ? " to below " : " to ") + Number(hi)};
    return d;
}
double DecimalFieldOr(const json& j, const std::string& path, const char* field, double lo, double hi,
                      double fallback, bool belowHi = false) {
    return j.contains(field) ? Decimal(j[field], path + field, lo, hi, belowHi) : fallback;
}

// Nothing is converted: a 1 or the text "true" is refused like any other wrong value.
bool BoolFieldOr(const json& j, const std::string& path, const char* field, bool fallback) {
    if (!j.contains(field)) return fallback;
    if (!j[field].is_boolean()) throw Bad{path + field + " is " + Shown(j[field]) + ", not true or false"};
    return j[field].get<bool>();
}

std::string TextField(const json& j, const std::string& path, const char* field) {
    const json& v = Member(j, path, field);
    if (!v.is_string()) throw Bad{path + field + " is " + Shown(v) + ", not a text"};
    return v.get<std::string>();
}

// An absent object reads as an empty one, so the optional fields looked up in it all give their
// fallbacks. The empty one is static because a reference to it is returned, which a local object
// would not outlive.
const json& ObjectFieldOr(const json& j, const std::string& path, const char* field) {
    static const json empty = json::object();
    if (!j.contains(field)) return empty;
    if (!j[field].is_object()) throw Bad{path + field + " is " + Shown(j[field]) + ", not an object"};
    return j[field];
}

// The file holds a name and not the enum's number, so a value's place in the enum does not matter
// to a stored replay.
template <typename E>
E EnumField(const json& j, const char* field) {
    const std::string name = TextField(j, "", field);
    auto v = ParseEnum<E>(name);
    if (!v) throw Bad{std::string(field) + " names no known value ('" + engine::PrintableText(name) + "')"};
    return *v;
}

// "frames" is no RunEndCause, so it is tested apart. The list is kept by hand: a cause added to
// the enum has to be added here and to the message in ReadEnd, or replays that end by it are
// refused.
bool KnownCause(const std::string& cause) {
    if (cause == "frames") return true;
    for (RunEndCause c : {RunEndCause::Fall, RunEndCause::Hit, RunEndCause::Lava, RunEndCause::Wall})
        if (cause == RunEndCauseName(c)) return true;
    return false;
}

// ReadEnd requires level, diamonds, boxes, time, cause and frames, and all of these have to come
// from AddRunOutcome, since only the item is added here. A null item reads back the same as an
// absent one.
ordered_json EndJson(const ReplayEnd& e) {
    ordered_json j;
    AddRunOutcome(j, e);
    j["item"] = e.item ? ordered_json(NameOf(*e.item)) : ordered_json(nullptr);
    return j;
}
}  // namespace

// A step equal to the last run's lengthens that run and any other opens a new one: 0.5, 0.5, 0.25,
// 0.5 become the runs (0.5, 2), (0.25, 1), (0.5, 1) with a total of 4. Neighbouring runs therefore
// never hold equal steps, so two tracks compare equal however their frames were grouped when
// added.
void StepTrack::Add(float seconds, long frames) {
    // Keeps every run at one frame or more. The player relies on it, as it leaves a run only after
    // playing a frame of it.
    if (frames <= 0) return;
    if (!runs_.empty() && runs_.back().seconds == seconds)
        runs_.back().frames += frames;
    else
        runs_.push_back({seconds, frames});
    frames_ += frames;
}

namespace {
// Indexed by the value of engine::Action, so the order must follow that enum and there must be a
// name for each action. The names are also fields of the file: changing one makes stored bindings
// unreadable.
constexpr const char* kActionFields[] = {"hopLeft", "hopRight", "ability", "pause"};

ordered_json BindingsJson(const engine::Bindings& b) {
    ordered_json keys = ordered_json::object(), buttons = ordered_json::object();
    for (int a = 0; a < engine::Bindings::kActions; ++a) {
        ordered_json k = ordered_json::array(), p = ordered_json::array();
        for (int slot = 0; slot < engine::Bindings::kSlots; ++slot) {
            const engine::Key key = b.key(static_cast<engine::Action>(a), slot);
            const engine::GamepadButton button = b.button(static_cast<engine::Action>(a), slot);
            // An empty slot is written as the word BindingsFrom looks for. ButtonScriptName would
            // give "?" for it, which does not read back.
            k.push_back(key == engine::Bindings::kNoKey ? "none" : engine::KeyScriptName(key));
            p.push_back(button == engine::Bindings::kNoButton ? "none" : ButtonScriptName(button));
        }
        keys[kActionFields[a]] = k;
        buttons[kActionFields[a]] = p;
    }
    return {{"keys", keys}, {"buttons", buttons}};
}

// Both tables, every action with its two slots by script name ("none" for an empty one), and a table
// that could stand in the settings (no key twice, Escape first for pause).
engine::Bindings BindingsFrom(const json& j) {
    if (!j.is_object()) throw Bad{"bindings is " + Shown(j) + ", not an object"};
    engine::Bindings b;
    // One loop reads both tables; the first letter of the table's name, 'k' for keys, picks the
    // lookup, the wording of the error and the setter.
    for (const char* table : {"keys", "buttons"}) {
        const json& t = Member(j, "bindings.", table);
        if (!t.is_object())
            throw Bad{std::string("bindings.") + table + " is " + Shown(t) + ", not an object"};
        for (int a = 0; a < engine::Bindings::kActions; ++a) {
            const std::string path = std::string("bindings.") + table + "." + kActionFields[a];
            const json& slots = Member(t, std::string("bindings.") + table + ".", kActionFields[a]);
            if (!slots.is_array() || slots.size() != engine::Bindings::kSlots)
                throw Bad{path + " is " + Shown(slots) + ", not a list of two names"};
            for (int slot = 0; slot < engine::Bindings::kSlots; ++slot) {
                const json& name = slots[static_cast<std::size_t>(slot)];
                const std::string text = name.is_string() ? name.get<std::string>() : "";
                const auto action = static_cast<engine::Action>(a);
                engine::Key key = engine::Bindings::kNoKey;
                engine::GamepadButton button = engine::Bindings::kNoButton;
                // For "none" the lookup is skipped, and key and button keep the empty values set
                // above. The slot is then set to empty rather than left at whatever b began with.
                const bool none = text == "none";
                const bool known = table[0] == 'k' ? none || engine::KeyFromScriptName(text.c_str(), key)
                                                   : none || ButtonFromScriptName(text, button);
                if (!known)
                    throw Bad{path + " holds " + Shown(name) + ", which names no " +
                              (table[0] == 'k' ? "key" : "pad button")};
                if (table[0] == 'k')
                    b.SetKeySlot(action, slot, key);
                else
                    b.SetButtonSlot(action, slot, button);
            }
        }
    }
    // Asked only when both tables are complete: while slots are filled one by one, a key may stand
    // twice for a moment.
    if (!b.Valid())
        throw Bad{
            "bindings cannot stand: a key or button bound twice, one that may not be bound, or Escape "
            "not the first pause key"};
    return b;
}
}  // namespace

std::string Replay::ToJson() const {
    const ReplaySetup& s = setup;
    // ordered_json keeps the fields in the order they are added here, where plain json would sort
    // them by name. Reading finds them by name, so the order matters only to someone looking at
    // the file.
    ordered_json j;
    j["format"] = Format;
    j["version"] = s.version;
    j["seed"] = s.seed;
    j["mode"] = NameOf(s.mode);
    j["character"] = NameOf(s.character);
    j["abilityUnlock"] = s.abilityUnlock;
    ordered_json grades = ordered_json::object();
    for (const auto& [stat, grade] : s.grades) grades[NameOf(stat)] = grade;
    j["grades"] = grades;
    ordered_json items = ordered_json::object();
    for (const auto& [item, amount] : s.inventory) items[NameOf(item)] = amount;
    j["inventory"] = items;
    j["settings"] = {
        {"music", s.music}, {"sound", s.sound}, {"reduceMotion", s.reduceMotion}, {"tutorial", s.tutorial}};
    // When the field is left out, ReadSwitches leaves the bindings as constructed, so a
    // default-constructed Bindings has to equal Defaults() for a replay to read back the same.
    if (s.bindings != engine::Bindings::Defaults()) j["bindings"] = BindingsJson(s.bindings);
    j["highScore"] = s.highScore;
    j["startLevel"] = s.startLevel;
    j["adverts"] = {{"fill", s.adsFill},
                    {"delay", s.adsDelay},
                    {"rewardSeconds", s.adsRewardSeconds},
                    {"failShow", s.adsFailShow},
                    {"startAdvertReady", s.startAdvertReady}};
    j["clock"] = {{"fixedAccumulator", s.fixedAccumulator}, {"focused", s.focused}};
    j["end"] = EndJson(end);
    ordered_json runs = ordered_json::array();
    // Each run becomes a pair, so 300 frames of a quarter second are [0.25, 300]. Widening the
    // float to a double loses nothing, and ReadSteps narrows it back to the same float.
    for (const StepTrack::Run& run : steps.runs())
        runs.push_back(ordered_json::array({run.seconds, run.frames}));
    j["steps"] = runs;
    ordered_json lines = ordered_json::array();
    // The line carries no scene, so every event in input has to belong to the game scene, the one
    // a bare frame number counts from.
    for (const ScriptEvent& e : input) lines.push_back(std::to_string(e.frame) + " " + FormatScriptEvent(e));
    j["input"] = lines;
    return j.dump(1) + "\n";
}

namespace {

using namespace run_limits;
constexpr int kMostInt = std::numeric_limits<int>::max();

// Who plays and with what: the version, seed, mode, character, grades and inventory.
void ReadPlayer(const json& j, ReplaySetup& s) {
    s.version = TextField(j, "", "version");
    s.seed = WholeField<std::uint64_t>(j, "", "seed", 0, kMostSeed);
    s.mode = EnumField<GameMode>(j, "mode");
    if (s.mode != GameMode::Arcade && s.mode != GameMode::Hero)
        throw Bad{std::string("mode is ") + NameOf(s.mode) + ", not Arcade or Hero"};
    s.character = EnumField<CharacterId>(j, "character");
    // A name can be a valid CharacterId and still not be one that can run, so the id is turned
    // into its run word and that word looked up again.
    if (!RunCharacterNamed(RunCharacterWord(s.character)))
        throw Bad{std::string("character is ") + NameOf(s.character) + ", not one who plays"};
    s.abilityUnlock = BoolFieldOr(j, "", "abilityUnlock", false);
    // The grades' upper bounds are the content's; the player checks them against it.
    for (const auto& [name, grade] : ObjectFieldOr(j, "", "grades").items()) {
        auto stat = ParseEnum<CharacterStats>(name);
        if (!stat) throw Bad{"grades." + engine::PrintableText(name) + " is no stat"};
        s.grades.emplace_back(*stat, Whole<int>(grade, "grades." + name, 0, kMostInt));
    }
    for (const auto& [name, amount] : ObjectFieldOr(j, "", "inventory").items()) {
        auto item = ParseEnum<GameItem>(name);
        if (!item) throw Bad{"inventory." + engine::PrintableText(name) + " is no item"};
        s.inventory.emplace_back(*item, Whole<int>(amount, "inventory." + name, 0, kMostInt));
    }
}

// The switches the recording ran with: settings, records, adverts, the clock.
void ReadSwitches(const json& j, ReplaySetup& s) {
    // Nothing in this function is required. The fallbacks repeat the initial values of
    // ReplaySetup, and the two sets have to be changed together, or a field left out of the file
    // would mean something else than one never set.
    const json& settings = ObjectFieldOr(j, "", "settings");
    s.music = BoolFieldOr(settings, "settings.", "music", true);
    s.sound = BoolFieldOr(settings, "settings.", "sound", true);
    s.reduceMotion = BoolFieldOr(settings, "settings.", "reduceMotion", false);
    s.tutorial = BoolFieldOr(settings, "settings.", "tutorial", false);
    if (j.contains("bindings")) s.bindings = BindingsFrom(j["bindings"]);
    s.highScore = WholeFieldOr(j, "", "highScore", 0, kMostLevel, 0);
    s.startLevel = WholeFieldOr(j, "", "startLevel", 0, kMostStartLevel, 0);
    const json& ads = ObjectFieldOr(j, "", "adverts");
    s.adsFill = DecimalFieldOr(ads, "adverts.", "fill", 0, kMostAdsFill, 1.0);
    s.adsDelay = DecimalFieldOr(ads, "adverts.", "delay", 0, kMostAdsSeconds, 1.0);
    s.adsRewardSeconds = DecimalFieldOr(ads, "adverts.", "rewardSeconds", 0, kMostAdsSeconds, 5.0);
    s.adsFailShow = BoolFieldOr(ads, "adverts.", "failShow", false);
    s.startAdvertReady = BoolFieldOr(ads, "adverts.", "startAdvertReady", false);
    const json& clock = ObjectFieldOr(j, "", "clock");
    s.fixedAccumulator = DecimalFieldOr(clock, "clock.", "fixedAccumulator", 0, 1, 0.0, true);
    s.focused = BoolFieldOr(clock, "clock.", "focused", true);
}

ReplayEnd ReadEnd(const json& j) {
    ReplayEnd e;
    // Unlike the switches, the end has no fallbacks except for the item: a guessed value would
    // show up as a false difference, and frames is what the steps and the input are checked
    // against.
    const json& end = Member(j, "", "end");
    if (!end.is_object()) throw Bad{"end is " + Shown(end) + ", not an object"};
    e.level = WholeField(end, "end.", "level", 0, kMostLevel);
    e.diamonds = WholeField(end, "end.", "diamonds", 0, kMostInt);
    e.boxes = WholeField(end, "end.", "boxes", 0, kMostInt);
    e.time = Decimal(Member(end, "end.", "time"), "end.time", 0, 1e12);
    e.cause = TextField(end, "end.", "cause");
    if (!KnownCause(e.cause))
        throw Bad{"end.cause is '" + engine::PrintableText(e.cause) +
                  "', not fall, hit, lava, wall or frames"};
    // The 0L matters: the type is deduced from both limits, and a plain 0 would not match a long.
    // Zero frames are accepted, and the steps must then be an empty list.
    e.frames = WholeField(end, "end.", "frames", 0L, kMostFrames);
    if (end.contains("item") && !end["item"].is_null()) e.item = EnumField<GameItem>(end, "item");
    return e;
}

// The frames the runs count must add up to end.frames: each run is checked, and the sum kept
// within it, before anything is stored.
StepTrack ReadSteps(const json& j, long frames) {
    StepTrack track;
    const json& steps = Member(j, "", "steps");
    if (!steps.is_array()) throw Bad{"steps is " + Shown(steps) + ", not a list"};
    for (const json& run : steps) {
        if (!run.is_array() || run.size() != 2) throw Bad{"steps holds [seconds, frames] pairs"};
        const double dt = Decimal(run[0], "a time step", 0, kMostStepSeconds, true);
        const long n = Whole<long>(run[1], "a run of time steps", 1, kMostFrames);
        // Written as a subtraction, so no sum is formed before it is known to fit. The total never
        // passes frames, so the difference is never negative: with 100 frames and a first run of
        // 60, a second of 50 is refused because only 40 are left.
        if (n > frames - track.frames())
            throw Bad{"steps count more frames than end.frames says (" + std::to_string(frames) + ")"};
        // The file's double becomes the float the track keeps. Two neighbouring steps that differ
        // only beyond a float's precision join into one run here.
        track.Add(static_cast<float>(dt), n);
    }
    if (track.frames() != frames)
        throw Bad{"steps count " + std::to_string(track.frames()) + " frames, end.frames says " +
                  std::to_string(frames)};
    return track;
}

// The input lines, each an event inside the run's frames.
std::vector<ScriptEvent> ReadInput(const json& j, long frames) {
    // The entries are joined into one script and parsed in one go, so the parser's line numbers
    // follow the places in the list and can be used in the error lines.
    std::string lines;
    const json& input = Member(j, "", "input");
    if (!input.is_array()) throw Bad{"input is " + Shown(input) + ", not a list"};
    for (const json& line : input) {
        if (!line.is_string()) throw Bad{"input holds script lines"};
        const std::string& l = line.get_ref<const std::string&>();
        // One line each: a line break inside would make two lines of one.
        if (l.find_first_of("\n\r") != std::string::npos) throw Bad{"an input line holds a line break"};
        lines += l + "\n";
    }
    std::string why;
    auto events = ParseInputScript(lines, "input", why, ScriptPoints::Anywhere);
    if (!events) throw Bad{why};
    // A script line may name another scene, but a replay covers the game scene alone. An event
    // numbered like the frame count itself is let through: with 100 frames, 0 to 99 are played,
    // and the player is done before it would apply one at 100.
    for (const ScriptEvent& e : *events)
        if (e.scene != ToInt(SceneId::Game) || e.frame > frames)
            throw Bad{"input:" + std::to_string(e.line) + ": an event outside the run's frames"};
    return std::move(*events);
}

}  // namespace

std::optional<Replay> Replay::FromJson(const std::string& text, std::string& error) {
    // The last argument turns exceptions off, so broken text gives a discarded value instead of a
    // throw.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a replay (no JSON object)";
        return std::nullopt;
    }
    // Tested before any other field, so that some unrelated JSON file is called no replay instead
    // of a replay with a missing version.
    if (!j.contains("format") || j["format"] != Format) {
        error = "not a replay (format is not \"" + std::string(Format) + "\")";
        return std::nullopt;
    }
    try {
        Replay r;
        ReadPlayer(j, r.setup);
        ReadSwitches(j, r.setup);
        r.end = ReadEnd(j);
        r.steps = ReadSteps(j, r.end.frames);
        r.input = ReadInput(j, r.end.frames);
        return r;
    } catch (const Bad& b) {
        // The whole line is made printable here because a message may hold a name as the file
        // spells it, such as the stat in an error about its grade.
        error = engine::PrintableText(b.what);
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
        error = engine::PrintableText(file) + ": cannot read the replay (" + why + ")";
        return std::nullopt;
    }
    // FromJson knows no file name, so its reason is taken into why and the name put in front of it
    // here.
    auto r = FromJson(*text, why);
    if (!r) error = engine::PrintableText(file) + ": " + why;
    return r;
}

std::string DescribeEndDifference(const ReplayEnd& a, const ReplayEnd& b) {
    std::string out;
    // Each field is compared as the text it would be shown as, so two times count as equal when
    // their nine significant digits agree. The second end's value comes first in the line and the
    // first end's follows "against".
    auto part = [&](const std::string& what, const std::string& x, const std::string& y) {
        if (x == y) return;
        if (!out.empty()) out += ", ";
        out += what + " " + y + " against " + x;
    };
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
    return out;
}
