/*
 * Turns a text of timed input lines into events and plays them into the engine, and turns the
 * engine's own input feed back into such lines. ParseInputScript checks everything up front, so
 * the playing side applies events without checking them again. ScriptClock counts frames from the
 * first load of each scene, and InputScriptPlayer asks it which events are due and passes those to
 * ApplyScriptEvent. The player does not advance the clock: the clock's BeforeFrame has to run
 * first in each frame, or events come a frame late.
 */
#include "replay/input_script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/storage.h"

namespace {
struct ButtonName {
    const char* name;
    engine::GamepadButton button;
};
// Read in both directions, by name when parsing and by button when writing. Each name and each
// button stands here once, so a written button reads back as the same one.
constexpr ButtonName kButtons[] = {
    {"south", engine::GamepadButton::South},     {"east", engine::GamepadButton::East},
    {"left", engine::GamepadButton::DpadLeft},   {"right", engine::GamepadButton::DpadRight},
    {"start", engine::GamepadButton::Start},     {"west", engine::GamepadButton::West},
    {"north", engine::GamepadButton::North},     {"up", engine::GamepadButton::DpadUp},
    {"down", engine::GamepadButton::DpadDown},   {"back", engine::GamepadButton::Back},
    {"lb", engine::GamepadButton::LeftShoulder}, {"rb", engine::GamepadButton::RightShoulder},
};

bool KeyNamed(const std::string& name, engine::Key& key) {
    return engine::KeyFromScriptName(name.c_str(), key);
}
// Key::Count and numbers above it are not keys, so they are not handed on to KeyScriptName.
const char* NameOf(engine::Key key) {
    return key < engine::Key::Count ? engine::KeyScriptName(key) : "?";
}
bool ButtonNamed(const std::string& name, engine::GamepadButton& button) {
    for (const auto& b : kButtons)
        if (name == b.name) {
            button = b.button;
            return true;
        }
    return false;
}
const char* NameOf(engine::GamepadButton button) {
    for (const auto& b : kButtons)
        if (b.button == button) return b.name;
    return "?";
}

// A number read the same way whatever the user's locale; the whole word must be the number.
// (strtof in the C locale, which the game never changes; no iostreams, which the browser build leaves out.)
bool Number(const std::string& text, float& out) {
    // Decimal only, as a stream reads it: strtof would take hexadecimal too.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) ||
        text.find_first_of("xX") != std::string::npos)
        return false;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an ERANGE left by an
    // earlier call would refuse a good number.
    errno = 0;
    out = std::strtof(text.c_str(), &end);
    // The end check refuses "1.5x", the range check "1e50", and isfinite refuses "inf" and "nan",
    // which strtof takes as numbers.
    return errno != ERANGE && end == text.c_str() + text.size() && std::isfinite(out);
}
// The words of a line, split at white space.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> w;
    std::size_t i = 0;
    // The cast matters for bytes above 127: where char is signed they are negative, and isspace is
    // undefined for those.
    const auto space = [&](std::size_t k) { return std::isspace(static_cast<unsigned char>(line[k])) != 0; };
    while (i < line.size()) {
        while (i < line.size() && space(i)) ++i;
        const std::size_t start = i;
        while (i < line.size() && !space(i)) ++i;
        // White space at the end of a line leaves start at the line's end, and no empty word is
        // added.
        if (i > start) w.push_back(line.substr(start, i - start));
    }
    return w;
}
template <typename T>
bool Whole(const std::string& text, T& out) {
    // from_chars skips no white space, takes no plus sign and reports overflow through ec. It does
    // take a minus sign for signed types, so the callers test for negative numbers themselves.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}
// Nine significant digits give a float back exactly.
std::string Exact(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}
}  // namespace

// All or nothing: the first bad line sets error to "file:line: reason" and gives nullopt, and the
// events read before it are dropped. A text with no events gives an empty list, which is not an
// error.
std::optional<std::vector<ScriptEvent>> ParseInputScript(const std::string& text, const std::string& file,
                                                         std::string& error, ScriptPoints points) {
    std::vector<ScriptEvent> events;
    int lineNo = 0;
    for (std::size_t at = 0; at < text.size();) {
        // A last line without a newline gives npos, which min turns into the text's size; at then
        // passes the end and the loop stops.
        const std::size_t eol = std::min(text.find('\n', at), text.size());
        std::string raw = text.substr(at, eol - at);
        at = eol + 1;
        ++lineNo;
        // Cut before the words are split, so a comment may follow an event. The line is already
        // counted, so errors show the number an editor shows.
        const auto hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        const std::vector<std::string> w = Words(raw);
        if (w.empty()) continue;
        auto fail = [&](const std::string& what) {
            error = file + ":" + std::to_string(lineNo) + ": " + what;
            return std::nullopt;
        };
        ScriptEvent e;
        e.line = lineNo;
        std::string when = w[0];
        // "2:30" is frame 30 of scene 2. Without a colon the scene keeps ScriptEvent's default.
        if (const auto colon = when.find(':'); colon != std::string::npos) {
            // ScriptClock keeps first frames for scenes 0 to 3 only, so an event for another scene
            // would never come due.
            if (!Whole(when.substr(0, colon), e.scene) || e.scene < 0 || e.scene > 3)
                return fail("the scene before ':' is 0, 1, 2 or 3, not '" + when.substr(0, colon) + "'");
            when = when.substr(colon + 1);
        }
        if (!Whole(when, e.frame) || e.frame < 0)
            return fail("a line starts with its frame (a whole number from 0), not '" + w[0] + "'");
        if (w.size() < 2) return fail("the frame needs an event after it");
        const std::string& ev = w[1];
        if (ev == "axis") {
            float v = 0;
            // The word count is tested first, as w[2] may not exist. These three values are exact
            // in a float, so comparing with them is sound, and "1.0" passes as well.
            if (w.size() != 3 || !Number(w[2], v) || (v != -1 && v != 0 && v != 1))
                return fail("axis takes -1, 0 or 1");
            e.kind = ScriptEvent::Kind::Axis;
            e.value = v;
        } else if (ev == "tap" || ev == "press" || ev == "release" || ev == "move") {
            const bool takesId = ev != "tap";
            // A tap has no pointer ID, so "tap 360 640 1" is refused, while "press 360 640 1" is
            // pointer 1.
            const bool sizeOk = w.size() == 4 || (takesId && w.size() == 5);
            if (!sizeOk || !Number(w[2], e.point.x) || !Number(w[3], e.point.y) ||
                !(points == ScriptPoints::Anywhere ||
                  (e.point.x >= 0 && e.point.x <= 720 && e.point.y >= 0 && e.point.y <= 1280)))
                return fail(ev + " takes X Y" + (takesId ? " [ID]" : "") +
                            ", a point of the 720 x 1280 layout");
            if (w.size() == 5 && (!Whole(w[4], e.pointer) || e.pointer < 0))
                return fail(ev + " takes a pointer ID from 0 (the mouse) up, not '" + w[4] + "'");
            // Move can be the last case without a test, since the branch admits just these four
            // words.
            e.kind = ev == "tap"       ? ScriptEvent::Kind::Tap
                     : ev == "press"   ? ScriptEvent::Kind::Press
                     : ev == "release" ? ScriptEvent::Kind::Release
                                       : ScriptEvent::Kind::Move;
        } else if (ev == "key") {
            if (w.size() != 4 || !KeyNamed(w[2], e.key) || (w[3] != "down" && w[3] != "up"))
                return fail(
                    "key takes NAME down|up, NAME one of left, right, up, down, space, escape, enter, "
                    "f11, tab, backspace, a letter, a digit, lshift, rshift, lctrl, rctrl, lalt, ralt");
            e.kind = ScriptEvent::Kind::Key;
            e.down = w[3] == "down";
        } else if (ev == "button") {
            if (w.size() != 4 || !ButtonNamed(w[2], e.button) || (w[3] != "down" && w[3] != "up"))
                return fail("button takes NAME down|up, NAME one of south, east, left, right, start");
            e.kind = ScriptEvent::Kind::Button;
            e.down = w[3] == "down";
        } else if (ev == "stick") {
            if (w.size() != 3 || !Number(w[2], e.value) || e.value < -1 || e.value > 1)
                return fail("stick takes a value from -1 to 1");
            e.kind = ScriptEvent::Kind::Stick;
        } else if (ev == "focus") {
            if (w.size() != 3 || (w[2] != "on" && w[2] != "off")) return fail("focus takes on or off");
            e.kind = ScriptEvent::Kind::Focus;
            e.down = w[2] == "on";
        } else {
            return fail("unknown event '" + ev +
                        "' (axis, tap, press, release, move, key, button, stick or focus)");
        }
        // Kept in the order of the text and not sorted by frame; the player applies events due in
        // the same frame in this order.
        events.push_back(e);
    }
    return events;
}

// Error covers both failures, an unreadable file and a bad line, so the caller can show it as it
// is.
std::optional<std::vector<ScriptEvent>> ReadInputScript(const std::string& file, std::string& error) {
    std::string why;
    auto text = engine::ReadWholeFile(file, &why);
    if (!text) {
        error = file + ": cannot read the script (" + why + ")";
        return std::nullopt;
    }
    return ParseInputScript(*text, file, error);
}

// Gives the event's words without scene and frame. The caller has to put those in front, as in
// "0:12 tap 360 640", before ParseInputScript can read the line.
std::string FormatScriptEvent(const ScriptEvent& e) {
    const std::string at = Exact(e.point.x) + " " + Exact(e.point.y);
    // Pointer 0, the mouse, is left out to keep lines short. Tap does not use this text at all,
    // because the parser refuses an ID there.
    const std::string id = e.pointer != 0 ? " " + std::to_string(e.pointer) : "";
    switch (e.kind) {
        case ScriptEvent::Kind::Axis:
            return "axis " + std::to_string(static_cast<int>(e.value));
        case ScriptEvent::Kind::Tap:
            return "tap " + at;
        case ScriptEvent::Kind::Press:
            return "press " + at + id;
        case ScriptEvent::Kind::Release:
            return "release " + at + id;
        case ScriptEvent::Kind::Move:
            return "move " + at + id;
        case ScriptEvent::Kind::Key:
            return std::string("key ") + NameOf(e.key) + (e.down ? " down" : " up");
        case ScriptEvent::Kind::Button:
            return std::string("button ") + NameOf(e.button) + (e.down ? " down" : " up");
        case ScriptEvent::Kind::Stick:
            return "stick " + Exact(e.value);
        case ScriptEvent::Kind::Focus:
            return e.down ? "focus on" : "focus off";
    }
    // Reached only when kind holds a number outside the enum.
    return {};
}

// Scene, frame and line keep their defaults, since the feed's fields used here carry no script
// time; the caller fills them in.
std::optional<ScriptEvent> ScriptEventFromFeed(const engine::InputFeed& f) {
    ScriptEvent e;
    switch (f.kind) {
        case engine::InputFeed::Kind::Key:
            e.kind = ScriptEvent::Kind::Key;
            e.key = f.key;
            e.down = f.down;
            return e;
        case engine::InputFeed::Kind::Button:
            e.kind = ScriptEvent::Kind::Button;
            e.button = f.button;
            e.down = f.down;
            return e;
        case engine::InputFeed::Kind::Stick:
            e.kind = ScriptEvent::Kind::Stick;
            e.value = f.value;
            return e;
        case engine::InputFeed::Kind::Axis:
            e.kind = ScriptEvent::Kind::Axis;
            e.value = f.value;
            return e;
        case engine::InputFeed::Kind::Pointer:
            // A feed never gives a Tap: a recorded tap comes back as a press and a release, each
            // with its own frame. Any type other than Down and Up counts as a move.
            e.kind = f.pointer.type == engine::PointerEvent::Type::Down ? ScriptEvent::Kind::Press
                     : f.pointer.type == engine::PointerEvent::Type::Up ? ScriptEvent::Kind::Release
                                                                        : ScriptEvent::Kind::Move;
            e.point = f.pointer.position;
            e.pointer = f.pointer.id;
            return e;
    }
    return std::nullopt;
}

void ApplyScriptEvent(const ScriptEvent& e, engine::Engine& engine) {
    engine::Input& input = engine.input();
    auto pointer = [&](engine::PointerEvent::Type type) { input.PushPointer({type, e.pointer, e.point}); };
    switch (e.kind) {
        case ScriptEvent::Kind::Axis:
            input.SetVirtual("Horizontal", e.value);
            break;
        case ScriptEvent::Kind::Tap:
            // Both halves are pushed in the same call, so a tap has no length; a held touch needs
            // press and release lines.
            pointer(engine::PointerEvent::Type::Down);
            pointer(engine::PointerEvent::Type::Up);
            break;
        case ScriptEvent::Kind::Press:
            pointer(engine::PointerEvent::Type::Down);
            break;
        case ScriptEvent::Kind::Release:
            pointer(engine::PointerEvent::Type::Up);
            break;
        case ScriptEvent::Kind::Move:
            pointer(engine::PointerEvent::Type::Move);
            break;
        case ScriptEvent::Kind::Key:
            input.SetKey(e.key, e.down);
            break;
        case ScriptEvent::Kind::Button:
            input.SetGamepadButton(e.button, e.down);
            break;
        case ScriptEvent::Kind::Stick:
            input.SetGamepadStick(e.value);
            break;
        case ScriptEvent::Kind::Focus:
            // Focus is a flag of the engine's clock, so this event alone bypasses the input
            // object.
            engine.clock().focused = e.down;
            break;
    }
}

// ---- timing ----

void ScriptClock::BeforeFrame(long sceneLoads, int activeScene) {
    // Counted before the load check, so the frame in which a scene is first seen becomes its frame
    // 0.
    ++frame_;
    // A change in the load count marks a new scene. Only a scene's first load sets its start:
    // scene 1 first seen at frame 200 and loaded again at 500 still counts from 200.
    if (sceneLoads != seenLoads_) {
        seenLoads_ = sceneLoads;
        if (activeScene >= 0 && activeScene <= 3 && firstFrame_[activeScene] < 0)
            firstFrame_[activeScene] = frame_;
    }
}

// No value means that the scene has not been seen yet. With a first frame of 200, a frame_ of 230
// gives 30.
std::optional<long> ScriptClock::FrameOf(int scene) const {
    if (scene < 0 || scene > 3 || firstFrame_[scene] < 0) return std::nullopt;
    return frame_ - firstFrame_[scene];
}

// ---- playing ----

InputScriptPlayer::InputScriptPlayer(std::vector<ScriptEvent> events) : pending_(std::move(events)) {
    // Holds indexes into pending_, in script order. The events themselves stay in place, and only
    // this list shrinks as they are played.
    for (std::size_t i = 0; i < pending_.size(); ++i) next_.push_back(i);
}

void InputScriptPlayer::BeforeFrame(ScriptClock& clock, engine::Engine& engine) {
    std::vector<std::size_t> later;
    for (std::size_t i : next_) {
        const ScriptEvent& e = pending_[i];
        const std::optional<long> at = clock.FrameOf(e.scene);
        // Tested with less-than and not for equality, so an event whose frame has already passed
        // is still played, at the next call, instead of being lost.
        if (!at || *at < e.frame) {
            // An event that is not due does not hold up those after it, so lines for different
            // scenes may be mixed. Those that wait keep their order.
            later.push_back(i);
            continue;
        }
        ApplyScriptEvent(e, engine);
    }
    // Replaced only after the loop, which is still walking over next_.
    next_ = std::move(later);
}

// A button without a name in the table gives "?", which ButtonFromScriptName does not accept.
const char* ButtonScriptName(engine::GamepadButton b) {
    return NameOf(b);
}

// Returns false for an unknown name and then leaves out as it was.
bool ButtonFromScriptName(const std::string& name, engine::GamepadButton& out) {
    return ButtonNamed(name, out);
}
