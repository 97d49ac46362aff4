// Input as the game sees it: the axis "Horizontal" (raw -1, 0, +1) from the keys and pad buttons bound
// to hop left and right (input_bindings.h), the left stick and the on-screen jump buttons (the virtual
// axis), the actions, keys and buttons that went down, and pointer events in reference-layout units for
// the UI. Backends feed it; game code reads it.
//
// Two clocks read it. Frame code (Update, the UI) asks what is held now and what went down this frame
// (GetKeyDown, GetButtonDown). Game logic that runs on fixed steps asks what went down or up since the
// last fixed step (the ...SinceStep reads): the engine clears those edges after every fixed step, so each
// press is seen by exactly one step, the first that follows it, however short the press was (down and up
// in one frame) and however many frames passed without a step. Frames in which game time stands still (a
// paused game) and scene loads drop the edges that are waiting: a press over a paused game or in an old
// scene is no press for the game.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input_bindings.h"
#include "engine/input_keys.h"
#include "engine/math.h"

namespace engine {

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
    // ---- read by frame code (the current engine's input) ----
    static float GetAxisRaw(const std::string& axis);  // held now: -1, 0 or +1
    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);               // went down this frame
    static bool GetButtonDown(GamepadButton b);  // went down this frame
    static float GetGamepadStick();              // the left stick, -1..1, as fed (no dead zone)
    // A key or pad button bound to the action went down this frame.
    static bool GetActionDown(Action a);

    // ---- read by fixed-step code: edges since the last fixed step ----
    static bool GetKeyDownSinceStep(Key k);
    static bool GetKeyUpSinceStep(Key k);
    static bool GetButtonDownSinceStep(GamepadButton b);
    static bool GetButtonUpSinceStep(GamepadButton b);
    static bool GetPointerDownSinceStep(int id);  // id as in PointerEvent
    static bool GetPointerUpSinceStep(int id);
    // The side (-1 or +1) of the latest press of the axis since the last fixed step, 0 when none: a key,
    // pad button or on-screen button of that side going down, or the stick or the virtual axis turning to
    // it. Whether it is still held does not matter.
    static float GetAxisPressSinceStep(const std::string& axis);

    // ---- the on-screen buttons, from game code ----
    // One press of the virtual axis towards `side` (-1 or +1), held until the matching release. Presses
    // count: two fingers on one side hold it until both have lifted, and both sides held cancel out. Every
    // press is an edge, even when its release comes in the same frame.
    static void PressVirtualAxis(const std::string& axis, float side);
    static void ReleaseVirtualAxis(const std::string& axis, float side);
    // Holds the virtual axis at the value's side, replacing every press (0 releases them all).
    static void SetVirtualAxis(const std::string& axis, float value);

    // ---- fed by backends and input scripts, between frames ----
    void SetKey(Key k, bool down);
    void SetGamepadButton(GamepadButton b, bool down);
    void SetGamepadStick(float x);  // left stick, -1..1; a dead zone applies
    void PushPointer(const PointerEvent& e);
    // A finger down and up again at the place: a tap, read in the next frame.
    void PushTap(Vector2 at, int id = 0);

    // ---- used by the engine ----
    void BeginFrame();  // moves the events fed since the last frame into this frame
    // After every fixed step: what it saw is gone. Also for a frame without game time, or a scene load.
    void ClearStepEdges();
    float AxisRaw(const std::string& axis) const;
    bool Key_(Key k) const { return keys_[static_cast<int>(k)]; }
    bool KeyDown(Key k) const { return keysDown_[static_cast<int>(k)]; }
    bool ButtonDown(GamepadButton b) const { return buttonsDown_[static_cast<int>(b)]; }
    float Stick() const { return stick_; }
    // Fed from outside the frame (backends, scripts, players of replays); what game code holds through
    // SetVirtualAxis during a frame is not a feed.
    void SetVirtual(const std::string& axis, float v);
    const std::vector<PointerEvent>& pointerEvents() const { return frameEvents_; }

    // The keys and buttons of the actions. A held table (a replay's, or the defaults under an input
    // script) stands in for the player's own until it is let go, so that recorded keys keep the meaning
    // they had; the player's changes meanwhile are kept for then.
    const Bindings& bindings() const { return held_ ? *held_ : own_; }
    // The player's own table, held or not (what the settings show and change).
    const Bindings& ownBindings() const { return own_; }
    void SetBindings(const Bindings& b) { own_ = b; }
    void HoldBindings(const Bindings& b) { held_ = b; }
    void ReleaseHeldBindings() { held_.reset(); }
    bool ActionDown(Action a) const;

    // Sees every feed above, in the order it comes (one observer; empty to stop).
    void SetFeedObserver(std::function<void(const InputFeed&)> observer) { observer_ = std::move(observer); }
    // How many feeds came so far: it moves whenever the player does anything (what rests while nobody
    // plays watches it).
    std::uint64_t feedCount() const { return feeds_; }

  private:
    static constexpr int kKeys = static_cast<int>(Key::Count);
    static constexpr int kButtons = static_cast<int>(GamepadButton::Count);
    struct Edges {
        bool down = false, up = false;
    };

    void Notify(const InputFeed& f) const {
        if (observer_) observer_(f);
    }
    void HoldVirtual(const std::string& axis, float v);
    void PressVirtual(const std::string& axis, float side);
    void ReleaseVirtual(const std::string& axis, float side);
    float VirtualHorizontal() const;
    bool Held(Key k) const;
    bool Held(GamepadButton b) const;
    Edges PointerEdges(int id) const;

    std::function<void(const InputFeed&)> observer_;
    Bindings own_;
    std::optional<Bindings> held_;
    std::uint64_t feeds_ = 0;
    bool keys_[kKeys] = {};
    bool keysDown_[kKeys] = {};
    bool pendingDown_[kKeys] = {};
    bool buttons_[kButtons] = {};
    bool buttonsDown_[kButtons] = {};
    bool pendingButtons_[kButtons] = {};
    float stick_ = 0;
    // Presses of the virtual axis held now, left and right.
    int virtualLeft_ = 0, virtualRight_ = 0;
    std::vector<PointerEvent> pending_;
    std::vector<PointerEvent> frameEvents_;

    // Since the last fixed step.
    Edges keySteps_[kKeys] = {};
    Edges buttonSteps_[kButtons] = {};
    std::vector<std::pair<int, Edges>> pointerSteps_;  // by pointer id, only those that moved
    float axisPress_ = 0;
};

}  // namespace engine
