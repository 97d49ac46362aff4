/*
 * Turns raw keyboard, gamepad, stick, pointer and on-screen button feeds into held state and press
 * or release edges. Each press edge of a key or pad button is recorded twice: once for per-frame
 * reads, which BeginFrame publishes from a pending set, and once for fixed-step reads, which last
 * until ClearStepEdges. Feeds may therefore arrive at any time between frames without a short tap
 * being lost. The static calls forward to the current engine's input, while the horizontal axis is
 * worked out on demand from what is held.
 */
#include "engine/input.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace engine {

namespace {
constexpr float kStickDeadZone = 0.35f;
float Sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}
// The dead zone's edge counts as tilted: 0.35 gives 1, 0.34 gives 0 and -0.5 gives -1.
float StickSide(float x) {
    return std::fabs(x) >= kStickDeadZone ? Sign(x) : 0.0f;
}
}  // namespace

// An engine must exist before this or the other static calls are used, since Engine::Get aborts
// without one.
float Input::GetAxisRaw(const std::string& axis) {
    return Engine::Get().input().AxisRaw(axis);
}
bool Input::GetKey(Key k) {
    return Engine::Get().input().Key_(k);
}
bool Input::GetKeyDown(Key k) {
    return Engine::Get().input().KeyDown(k);
}
bool Input::GetButtonDown(GamepadButton b) {
    return Engine::Get().input().ButtonDown(b);
}
bool Input::GetActionDown(Action a) {
    return Engine::Get().input().ActionDown(a);
}
bool Input::GetKeyDownSinceStep(Key k) {
    return Engine::Get().input().keySteps_[static_cast<int>(k)].down;
}
bool Input::GetKeyUpSinceStep(Key k) {
    return Engine::Get().input().keySteps_[static_cast<int>(k)].up;
}
bool Input::GetButtonDownSinceStep(GamepadButton b) {
    return Engine::Get().input().buttonSteps_[static_cast<int>(b)].down;
}
bool Input::GetButtonUpSinceStep(GamepadButton b) {
    return Engine::Get().input().buttonSteps_[static_cast<int>(b)].up;
}
bool Input::GetPointerDownSinceStep(int id) {
    return Engine::Get().input().PointerEdges(id).down;
}
bool Input::GetPointerUpSinceStep(int id) {
    return Engine::Get().input().PointerEdges(id).up;
}
// The side of the latest press since the edges were cleared, which stays set even if that press
// has already been released.
float Input::GetAxisPressSinceStep(const std::string& axis) {
    return axis == "Horizontal" ? Engine::Get().input().axisPress_ : 0.0f;
}
void Input::PressVirtualAxis(const std::string& axis, float side) {
    Engine::Get().input().PressVirtual(axis, side);
}
void Input::ReleaseVirtualAxis(const std::string& axis, float side) {
    Engine::Get().input().ReleaseVirtual(axis, side);
}
float Input::GetGamepadStick() {
    return Engine::Get().input().Stick();
}
// Goes straight to HoldVirtual, so unlike SetVirtual it neither counts as a feed nor reaches the
// observer.
void Input::SetVirtualAxis(const std::string& axis, float value) {
    Engine::Get().input().HoldVirtual(axis, value);
}

// The observer is told before any state changes, and also of repeats that make no edge. The key
// indexes the arrays directly, so it must be below Key::Count.
void Input::SetKey(Key k, bool down) {
    ++feeds_;
    if (observer_) {
        InputFeed f;
        f.kind = InputFeed::Kind::Key;
        f.key = k;
        f.down = down;
        Notify(f);
    }
    const int i = static_cast<int>(k);
    // Only a change from up to down is a press, so repeated downs of a held key add no edge. The
    // flags stay set after a release, which keeps a tap that begins and ends between two frames
    // visible.
    if (down && !keys_[i]) {
        pendingDown_[i] = true;
        keySteps_[i].down = true;
        if (const float side = bindings().SideOf(k); side != 0) axisPress_ = side;
    }
    if (!down && keys_[i]) keySteps_[i].up = true;
    keys_[i] = down;
}

void Input::SetGamepadButton(GamepadButton b, bool down) {
    ++feeds_;
    if (observer_) {
        InputFeed f;
        f.kind = InputFeed::Kind::Button;
        f.button = b;
        f.down = down;
        Notify(f);
    }
    const int i = static_cast<int>(b);
    if (down && !buttons_[i]) {
        pendingButtons_[i] = true;
        buttonSteps_[i].down = true;
        if (const float side = bindings().SideOf(b); side != 0) axisPress_ = side;
    }
    if (!down && buttons_[i]) buttonSteps_[i].up = true;
    buttons_[i] = down;
}

void Input::SetGamepadStick(float x) {
    ++feeds_;
    if (observer_) {
        InputFeed f;
        f.kind = InputFeed::Kind::Stick;
        f.value = x;
        Notify(f);
    }
    const float side = StickSide(x);
    // Only entering a side is a press: 0.2 to 0.5 presses right, 0.5 to 0.9 does nothing, and 0.9
    // to -0.6 presses left with no stop at the centre.
    if (side != 0 && side != StickSide(stick_)) axisPress_ = side;
    stick_ = x;
}

void Input::PushPointer(const PointerEvent& e) {
    ++feeds_;
    if (observer_) {
        InputFeed f;
        f.kind = InputFeed::Kind::Pointer;
        f.pointer = e;
        Notify(f);
    }
    if (e.type != PointerEvent::Type::Move) {
        // Each pointer id gets one entry, made by its first event other than a move, so edges of
        // several fingers stay apart.
        auto at = std::find_if(pointerSteps_.begin(), pointerSteps_.end(),
                               [&](const std::pair<int, Edges>& p) { return p.first == e.id; });
        if (at == pointerSteps_.end()) at = pointerSteps_.insert(pointerSteps_.end(), {e.id, Edges{}});
        (e.type == PointerEvent::Type::Down ? at->second.down : at->second.up) = true;
    }
    pending_.push_back(e);
}

// Both events land in the same frame's queue, down first, and both step edges of this id are set.
void Input::PushTap(Vector2 at, int id) {
    PushPointer({PointerEvent::Type::Down, id, at});
    PushPointer({PointerEvent::Type::Up, id, at});
}

void Input::SetVirtual(const std::string& axis, float v) {
    ++feeds_;
    if (observer_ && axis == "Horizontal") {
        InputFeed f;
        f.kind = InputFeed::Kind::Axis;
        f.value = Sign(v);
        Notify(f);
    }
    HoldVirtual(axis, v);
}

// Overwrites the counts kept by PressVirtual: with two left presses held, a value of 1 leaves left
// at 0 and right at 1, and records a right press. Repeating the same side records nothing.
void Input::HoldVirtual(const std::string& axis, float v) {
    if (axis != "Horizontal") return;
    const float before = VirtualHorizontal();
    virtualLeft_ = v < 0 ? 1 : 0;
    virtualRight_ = v > 0 ? 1 : 0;
    const float now = VirtualHorizontal();
    if (now != 0 && now != before) axisPress_ = now;
}

// Counts holds, so two buttons on one side keep it held until both are released. Every call
// records a press, even when that side was already held.
void Input::PressVirtual(const std::string& axis, float side) {
    if (axis != "Horizontal" || Sign(side) == 0) return;
    (side < 0 ? virtualLeft_ : virtualRight_) += 1;
    axisPress_ = Sign(side);
}

void Input::ReleaseVirtual(const std::string& axis, float side) {
    if (axis != "Horizontal" || Sign(side) == 0) return;
    int& held = side < 0 ? virtualLeft_ : virtualRight_;
    // Stopping at zero lets a release arrive after HoldVirtual has reset the counts without
    // spoiling the next press.
    if (held > 0) --held;
}

float Input::VirtualHorizontal() const {
    return static_cast<float>((virtualRight_ > 0 ? 1 : 0) - (virtualLeft_ > 0 ? 1 : 0));
}

Input::Edges Input::PointerEdges(int id) const {
    for (const auto& [pointer, edges] : pointerSteps_)
        if (pointer == id) return edges;
    return {};
}

// Leaves held state and the per-frame edges alone, so a key still down stays down but needs a new
// press to make an edge.
void Input::ClearStepEdges() {
    for (Edges& e : keySteps_) e = {};
    for (Edges& e : buttonSteps_) e = {};
    pointerSteps_.clear();
    axisPress_ = 0;
}

void Input::BeginFrame() {
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        keysDown_[i] = pendingDown_[i];
        pendingDown_[i] = false;
    }
    for (int i = 0; i < static_cast<int>(GamepadButton::Count); ++i) {
        buttonsDown_[i] = pendingButtons_[i];
        pendingButtons_[i] = false;
    }
    // Swapping hands over the queued events and reuses the previous frame's storage for the next
    // ones. The clear then drops the old events, which would otherwise be delivered again.
    frameEvents_.swap(pending_);
    pending_.clear();
}

float Input::AxisRaw(const std::string& axis) const {
    if (axis != "Horizontal") return 0;
    // Keyboard, gamepad and on-screen buttons add up; opposite directions cancel.
    // Within the keyboard, and within the pad, a side counts once however many of its keys are held.
    const Bindings& b = bindings();
    bool keyLeft = false, keyRight = false, padLeft = false, padRight = false;
    for (int s = 0; s < Bindings::kSlots; ++s) {
        keyLeft = keyLeft || Held(b.key(Action::HopLeft, s));
        keyRight = keyRight || Held(b.key(Action::HopRight, s));
        padLeft = padLeft || Held(b.button(Action::HopLeft, s));
        padRight = padRight || Held(b.button(Action::HopRight, s));
    }
    float v = 0;
    if (keyLeft) v -= 1;
    if (keyRight) v += 1;
    if (padLeft) v -= 1;
    if (padRight) v += 1;
    v += StickSide(stick_);
    v += VirtualHorizontal();
    // The sum can reach 4 either way, so only its sign is returned: a left key, a right pad button
    // and a left stick give -1 + 1 - 1 = -1.
    return Sign(v);
}

// A binding slot may hold a value outside the real keys; it reads as not held, so AxisRaw can pass
// every slot unchecked.
bool Input::Held(Key k) const {
    return k < Key::Count && keys_[static_cast<int>(k)];
}

bool Input::Held(GamepadButton b) const {
    return b < GamepadButton::Count && buttons_[static_cast<int>(b)];
}

bool Input::ActionDown(Action a) const {
    const Bindings& b = bindings();
    for (int s = 0; s < Bindings::kSlots; ++s) {
        const Key k = b.key(a, s);
        const GamepadButton p = b.button(a, s);
        // The range checks come first so that a slot without a real key or button is never looked
        // up.
        if ((k < Key::Count && KeyDown(k)) || (p < GamepadButton::Count && ButtonDown(p))) return true;
    }
    return false;
}

}  // namespace engine
