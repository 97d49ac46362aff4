// Input scripts (--script FILE, and the input of a replay): one event a line, "FRAME EVENT" counting from
// the first frame of the game scene, or "S:FRAME EVENT" from the first frame of scene S (0 to 3).
// Events: "axis -1|0|1" (held from that frame on), "tap X Y", "press X Y [ID]", "release X Y [ID]",
// "move X Y [ID]" (points of the 720 x 1280 layout, origin at its lower left; ID 0 is the mouse, 1 and up
// touches), "key NAME down|up" (left, right, up, down, space, escape, enter, f11, tab,
// backspace, a to z, 0 to 9, lshift, rshift, lctrl, rctrl, lalt, ralt), "button NAME
// down|up" (south, east, left, right, start: a gamepad's), "stick X" (a gamepad's left stick, -1 to 1),
// "focus on|off" (the window gains or loses the input focus). "#" starts a comment.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/input.h"

namespace engine {
class Engine;
}

struct ScriptEvent {
    enum class Kind { Axis, Tap, Press, Release, Move, Key, Button, Stick, Focus };
    int scene = 2;   // the scene whose first frame counts as 0
    long frame = 0;  // frames from that scene's first frame
    Kind kind = Kind::Axis;
    float value = 0;          // axis, stick
    engine::Vector2 point{};  // tap, press, release, move
    int pointer = 0;          // press, release, move: which pointer
    engine::Key key = engine::Key::Left;
    engine::GamepadButton button = engine::GamepadButton::South;
    bool down = false;  // key, button; focus: gained
    int line = 0;       // where it came from
};

// How strictly points are checked: a script someone writes keeps to the layout; what a window recorded
// may lie in the bars beside it.
enum class ScriptPoints { InLayout, Anywhere };

// Reads a script; on a malformed line returns nothing with error set to "FILE:LINE: what is wrong".
std::optional<std::vector<ScriptEvent>> ReadInputScript(const std::string& file, std::string& error);
std::optional<std::vector<ScriptEvent>> ParseInputScript(const std::string& text, const std::string& file,
                                                         std::string& error,
                                                         ScriptPoints points = ScriptPoints::InLayout);
// One event as a script line, without the frame ("key left down"); reading it back gives the same event.
std::string FormatScriptEvent(const ScriptEvent& e);
// The event that gives the same input as a feed, or nothing (an axis other than "Horizontal").
std::optional<ScriptEvent> ScriptEventFromFeed(const engine::InputFeed& feed);
// A pad button's script name ("south", "left" for the d-pad's) and back; "?" for none.
const char* ButtonScriptName(engine::GamepadButton b);
bool ButtonFromScriptName(const std::string& name, engine::GamepadButton& out);
// Feeds the event to the engine's input (focus goes to its clock).
void ApplyScriptEvent(const ScriptEvent& e, engine::Engine& engine);

// Feeds the events to the engine's input as their frames come. Before each frame, call BeforeFrame with
// the engine: it notices scene loads and applies the events due in this frame, in file order.
class InputScriptPlayer {
  public:
    explicit InputScriptPlayer(std::vector<ScriptEvent> events = {});

    void BeforeFrame(class ScriptClock& clock, engine::Engine& engine);
    bool finished() const { return next_.empty(); }

  private:
    std::vector<ScriptEvent> pending_;
    std::vector<std::size_t> next_;  // indices of the events not yet applied
};

// Which frame of each scene the next frame is: the frame number from each scene's first load.
class ScriptClock {
  public:
    // Call before each frame with the engine's scene-load count and active scene.
    void BeforeFrame(long sceneLoads, int activeScene);
    // Frames of scene S before the coming one (its index within S); nothing before S first loaded.
    std::optional<long> FrameOf(int scene) const;
    // The frame about to run, counted from 0 at the first frame of the program.
    long frame() const { return frame_; }

  private:
    long frame_ = -1;
    long seenLoads_ = -1;
    long firstFrame_[4] = {-1, -1, -1, -1};
};
