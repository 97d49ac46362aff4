/*
 * Turns a text script of timed input into events and feeds them to the engine's input as the game
 * reaches their frames. ParseInputScript reads the text a line at a time and stops at the first
 * bad one, so a caller gets the whole script or one error naming file and line. ScriptClock notes
 * the frame on which each scene from 0 to 3 was first seen loaded, and InputScriptPlayer asks it
 * how far a scene has got before letting an event go. The player does not advance the clock, so
 * the clock's own BeforeFrame has to run first in each frame.
 */
#include "app/hopspire/input_script.h"

#include <sstream>

#include "app/cli_args.h"
#include "engine/storage.h"

namespace {
// Names match exactly, case included; an unknown name returns false and leaves key as it was.
bool KeyNamed(const std::string& name, engine::Key& key) {
    static const std::pair<const char*, engine::Key> keys[] = {
        {"left", engine::Key::Left},   {"right", engine::Key::Right},   {"up", engine::Key::Up},
        {"space", engine::Key::Space}, {"escape", engine::Key::Escape}, {"enter", engine::Key::Enter},
    };
    for (const auto& [n, k] : keys)
        if (name == n) {
            key = k;
            return true;
        }
    return false;
}

bool Number(const std::string& text, float& out) {
    std::istringstream in(text);
    in >> out;
    // The stream is tested before the peek, since peeking at a stream already at its end sets its
    // fail bit. Anything left over refuses the whole word: 12 passes, 12x does not.
    return in && in.peek() == std::char_traits<char>::eof();
}
}  // namespace

std::optional<std::vector<ScriptEvent>> ParseInputScript(const std::string& text, const std::string& file,
                                                         std::string& error) {
    std::vector<ScriptEvent> events;
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(lines, raw)) {
        ++lineNo;
        const auto hash = raw.find('#');
        // Cut before the split into words, so a line holding only a comment yields none and is
        // skipped, though lineNo has counted it.
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& what) {
            error = file + ":" + std::to_string(lineNo) + ": " + what;
            return std::nullopt;
        };
        ScriptEvent e;
        e.line = lineNo;
        std::string when = w[0];
        // 2:30 becomes scene 2 and frame 30; without a colon e.scene keeps its default.
        if (const auto colon = when.find(':'); colon != std::string::npos) {
            if (!ParseWhole(when.substr(0, colon), e.scene) || e.scene < 0 || e.scene > 3)
                return fail("the scene before ':' is 0, 1, 2 or 3, not '" + when.substr(0, colon) + "'");
            when = when.substr(colon + 1);
        }
        if (!ParseWhole(when, e.frame) || e.frame < 0)
            return fail("a line starts with its frame (a whole number from 0), not '" + w[0] + "'");
        if (w.size() < 2) return fail("the frame needs an event after it");
        const std::string& ev = w[1];
        if (ev == "axis") {
            float v = 0;
            // Compared as numbers, so 1.0 passes as 1 while 0.5 is refused.
            if (w.size() != 3 || !Number(w[2], v) || (v != -1 && v != 0 && v != 1))
                return fail("axis takes -1, 0 or 1");
            e.kind = ScriptEvent::Kind::Axis;
            e.value = v;
        } else if (ev == "tap" || ev == "press" || ev == "release") {
            if (w.size() != 4 || !Number(w[2], e.point.x) || !Number(w[3], e.point.y) || e.point.x < 0 ||
                e.point.x > 720 || e.point.y < 0 || e.point.y > 1280)
                return fail(ev + " takes X Y, a point of the 720 x 1280 layout");
            e.kind = ev == "tap" ? ScriptEvent::Kind::Tap
                                 : (ev == "press" ? ScriptEvent::Kind::Press : ScriptEvent::Kind::Release);
        } else if (ev == "key") {
            if (w.size() != 4 || !KeyNamed(w[2], e.key) || (w[3] != "down" && w[3] != "up"))
                return fail("key takes NAME down|up, NAME one of left, right, up, space, escape, enter");
            e.kind = ScriptEvent::Kind::Key;
            e.down = w[3] == "down";
        } else {
            return fail("unknown event '" + ev + "' (axis, tap, press, release or key)");
        }
        events.push_back(e);
    }
    return events;
}

std::optional<std::vector<ScriptEvent>> ReadInputScript(const std::string& file, std::string& error) {
    std::string why;
    auto text = engine::ReadWholeFile(file, &why);
    if (!text) {
        error = file + ": cannot read the script (" + why + ")";
        return std::nullopt;
    }
    return ParseInputScript(*text, file, error);
}

// ---- timing ----

void ScriptClock::BeforeFrame(long sceneLoads, int activeScene) {
    ++frame_;
    // A changed load count means a scene was loaded since the last call. Only the first load of a
    // scene sets its firstFrame_, so loading it again does not restart its count.
    if (sceneLoads != seenLoads_) {
        seenLoads_ = sceneLoads;
        if (activeScene >= 0 && activeScene <= 3 && firstFrame_[activeScene] < 0)
            firstFrame_[activeScene] = frame_;
    }
}

std::optional<long> ScriptClock::FrameOf(int scene) const {
    if (scene < 0 || scene > 3 || firstFrame_[scene] < 0) return std::nullopt;
    // A scene first seen at frame 41 gives 0 in that frame and 9 in frame 50.
    return frame_ - firstFrame_[scene];
}

// ---- playing ----

InputScriptPlayer::InputScriptPlayer(std::vector<ScriptEvent> events) : pending_(std::move(events)) {
    // next_ holds indexes into pending_, which itself never shrinks.
    for (std::size_t i = 0; i < pending_.size(); ++i) next_.push_back(i);
}

void InputScriptPlayer::BeforeFrame(ScriptClock& clock, engine::Input& input) {
    std::vector<std::size_t> later;
    for (std::size_t i : next_) {
        const ScriptEvent& e = pending_[i];
        const std::optional<long> at = clock.FrameOf(e.scene);
        // Waits while the scene is unseen or the frame lies ahead. The test is not for equality,
        // so an event whose frame has already passed still plays, once.
        if (!at || *at < e.frame) {
            later.push_back(i);
            continue;
        }
        switch (e.kind) {
            case ScriptEvent::Kind::Axis:
                input.SetVirtual("Horizontal", e.value);
                break;
            case ScriptEvent::Kind::Tap:
                input.PushPointer({engine::PointerEvent::Type::Down, 0, e.point});
                input.PushPointer({engine::PointerEvent::Type::Up, 0, e.point});
                break;
            case ScriptEvent::Kind::Press:
                input.PushPointer({engine::PointerEvent::Type::Down, 0, e.point});
                break;
            case ScriptEvent::Kind::Release:
                input.PushPointer({engine::PointerEvent::Type::Up, 0, e.point});
                break;
            case ScriptEvent::Kind::Key:
                input.SetKey(e.key, e.down);
                break;
        }
    }
    // Replaced only after the loop, which walks next_ itself. Waiting events keep the script's
    // order.
    next_ = std::move(later);
}
