#include "engine/input.h"

#include <cmath>

#include "engine/engine.h"

namespace engine {

namespace {
constexpr float kStickDeadZone = 0.35f;
float Sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}
}  // namespace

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
float Input::GetGamepadStick() {
    return Engine::Get().input().Stick();
}
void Input::SetVirtualAxis(const std::string& axis, float value) {
    Engine::Get().input().HoldVirtual(axis, value);
}

void Input::SetKey(Key k, bool down) {
    if (observer_) {
        InputFeed f;
        f.kind = InputFeed::Kind::Key;
        f.key = k;
        f.down = down;
        Notify(f);
    }
    const int i = static_cast<int>(k);
    if (down && !keys_[i]) pendingDown_[i] = true;
    keys_[i] = down;
}

void Input::SetGamepadButton(GamepadButton b, bool down) {
    if (observer_) {
        InputFeed f;
        f.kind = InputFeed::Kind::Button;
        f.button = b;
        f.down = down;
        Notify(f);
    }
    const int i = static_cast<int>(b);
    if (down && !buttons_[i]) pendingButtons_[i] = true;
    buttons_[i] = down;
}

void Input::SetGamepadStick(float x) {
    if (observer_) {
        InputFeed f;
        f.kind = InputFeed::Kind::Stick;
        f.value = x;
        Notify(f);
    }
    stick_ = x;
}

void Input::PushPointer(const PointerEvent& e) {
    if (observer_) {
        InputFeed f;
        f.kind = InputFeed::Kind::Pointer;
        f.pointer = e;
        Notify(f);
    }
    pending_.push_back(e);
}

void Input::SetVirtual(const std::string& axis, float v) {
    if (observer_ && axis == "Horizontal") {
        InputFeed f;
        f.kind = InputFeed::Kind::Axis;
        f.value = Sign(v);
        Notify(f);
    }
    HoldVirtual(axis, v);
}

void Input::HoldVirtual(const std::string& axis, float v) {
    if (axis == "Horizontal") virtualHorizontal_ = Sign(v);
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
    frameEvents_.swap(pending_);
    pending_.clear();
}

float Input::AxisRaw(const std::string& axis) const {
    if (axis != "Horizontal") return 0;
    // Keyboard, gamepad and on-screen buttons add up; opposite directions cancel.
    float v = 0;
    if (Key_(Key::Left) || Key_(Key::A)) v -= 1;
    if (Key_(Key::Right) || Key_(Key::D)) v += 1;
    if (buttons_[static_cast<int>(GamepadButton::DpadLeft)]) v -= 1;
    if (buttons_[static_cast<int>(GamepadButton::DpadRight)]) v += 1;
    if (std::fabs(stick_) >= kStickDeadZone) v += Sign(stick_);
    v += virtualHorizontal_;
    return Sign(v);
}

}  // namespace engine
