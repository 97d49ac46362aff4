// Input as the game sees it: the axis "Horizontal" (raw -1, 0, +1) from the keyboard (arrows, A/D), a
// gamepad and the on-screen jump buttons (the virtual axis), keys pressed this frame, and pointer
// events in reference-layout units for the UI. Backends feed it; game code reads it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

// New keys go at the end: replays store them by number.
enum class Key : std::uint8_t { Left, Right, A, D, Up, Down, Escape, Space, Enter, F11, W, S, Tab, Count };

// Positions, not labels: South is A on an Xbox pad and Cross on a PlayStation pad. New buttons go at the end.
enum class GamepadButton : std::uint8_t {
    South,
    East,
    DpadLeft,
    DpadRight,
    Start,
    West,
    North,
    DpadUp,
    DpadDown,
    Back,
    LeftShoulder,
    RightShoulder,
    Count
};

struct PointerEvent {
    enum class Type : std::uint8_t { Down, Move, Up };
    Type type = Type::Down;
    int id = 0;          // mouse 0, touches 1..n
    Vector2 position{};  // reference-layout units: 720 x 1280, origin lower left
};

// One thing fed to the input between frames, as a recorder of a run sees it.
struct InputFeed {
    enum class Kind : std::uint8_t { Key, Button, Stick, Pointer, Axis };
    Kind kind = Kind::Key;
    Key key = Key::Left;
    GamepadButton button = GamepadButton::South;
    bool down = false;
    float value = 0;  // stick, axis
    PointerEvent pointer{};
};

class Input {
  public:
    // ---- read by game code (the current engine's input) ----
    static float GetAxisRaw(const std::string& axis);
    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);  // went down this frame
    static bool GetButtonDown(GamepadButton b);
    static float GetGamepadStick();  // the left stick, -1..1, as fed (no dead zone)
    // The on-screen buttons hold the virtual axis (0 releases it).
    static void SetVirtualAxis(const std::string& axis, float value);

    // ---- fed by backends and input scripts, between frames ----
    void SetKey(Key k, bool down);
    void SetGamepadButton(GamepadButton b, bool down);
    void SetGamepadStick(float x);  // left stick, -1..1; a dead zone applies
    void PushPointer(const PointerEvent& e);

    // ---- used by the engine ----
    void BeginFrame();  // moves the events fed since the last frame into this frame
    float AxisRaw(const std::string& axis) const;
    bool Key_(Key k) const { return keys_[static_cast<int>(k)]; }
    bool KeyDown(Key k) const { return keysDown_[static_cast<int>(k)]; }
    bool ButtonDown(GamepadButton b) const { return buttonsDown_[static_cast<int>(b)]; }
    float Stick() const { return stick_; }
    // Fed from outside the frame (backends, scripts, players of replays); what game code holds through
    // SetVirtualAxis during a frame is not a feed.
    void SetVirtual(const std::string& axis, float v);
    const std::vector<PointerEvent>& pointerEvents() const { return frameEvents_; }

    // Sees every feed above, in the order it comes (one observer; empty to stop).
    void SetFeedObserver(std::function<void(const InputFeed&)> observer) { observer_ = std::move(observer); }

  private:
    void Notify(const InputFeed& f) const {
        if (observer_) observer_(f);
    }
    void HoldVirtual(const std::string& axis, float v);

    std::function<void(const InputFeed&)> observer_;
    bool keys_[static_cast<int>(Key::Count)] = {};
    bool keysDown_[static_cast<int>(Key::Count)] = {};
    bool pendingDown_[static_cast<int>(Key::Count)] = {};
    bool buttons_[static_cast<int>(GamepadButton::Count)] = {};
    bool buttonsDown_[static_cast<int>(GamepadButton::Count)] = {};
    bool pendingButtons_[static_cast<int>(GamepadButton::Count)] = {};
    float stick_ = 0;
    float virtualHorizontal_ = 0;
    std::vector<PointerEvent> pending_;
    std::vector<PointerEvent> frameEvents_;
};

}  // namespace engine
