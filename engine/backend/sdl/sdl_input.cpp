/*
 * Turns SDL events into calls on the engine's Input: key states, pointer events in reference
 * units, gamepad buttons and one stick axis. Handle is the entry point; it sends each event
 * through a lookup or a coordinate conversion and returns an Action only for what the caller must
 * do itself, which is quitting or switching fullscreen. Mouse and finger positions both end in
 * Pointer, which relies on the box and scale last given to SetLetterbox, so that has to be kept
 * current as the window changes. The maps of fingers and open pads persist between events, so
 * later events can be matched to the touch or device that began them.
 */
#include "engine/backend/sdl/sdl_input.h"

#include <SDL.h>

#include <utility>

namespace engine::sdl {

namespace {
// The letters and digits the game does not read itself, there for the player to bind.
bool OtherKeyOf(SDL_Scancode s, Key& k) {
    // Scancodes name physical key positions, not printed letters: on a French AZERTY keyboard
    // SDL_SCANCODE_Q is the key labelled A.
    static constexpr std::pair<SDL_Scancode, Key> kOthers[] = {
        {SDL_SCANCODE_B, Key::B},    {SDL_SCANCODE_C, Key::C},    {SDL_SCANCODE_E, Key::E},
        {SDL_SCANCODE_F, Key::F},    {SDL_SCANCODE_G, Key::G},    {SDL_SCANCODE_H, Key::H},
        {SDL_SCANCODE_I, Key::I},    {SDL_SCANCODE_J, Key::J},    {SDL_SCANCODE_K, Key::K},
        {SDL_SCANCODE_L, Key::L},    {SDL_SCANCODE_M, Key::M},    {SDL_SCANCODE_N, Key::N},
        {SDL_SCANCODE_O, Key::O},    {SDL_SCANCODE_P, Key::P},    {SDL_SCANCODE_Q, Key::Q},
        {SDL_SCANCODE_R, Key::R},    {SDL_SCANCODE_T, Key::T},    {SDL_SCANCODE_U, Key::U},
        {SDL_SCANCODE_V, Key::V},    {SDL_SCANCODE_X, Key::X},    {SDL_SCANCODE_Y, Key::Y},
        {SDL_SCANCODE_Z, Key::Z},    {SDL_SCANCODE_0, Key::Num0}, {SDL_SCANCODE_1, Key::Num1},
        {SDL_SCANCODE_2, Key::Num2}, {SDL_SCANCODE_3, Key::Num3}, {SDL_SCANCODE_4, Key::Num4},
        {SDL_SCANCODE_5, Key::Num5}, {SDL_SCANCODE_6, Key::Num6}, {SDL_SCANCODE_7, Key::Num7},
        {SDL_SCANCODE_8, Key::Num8}, {SDL_SCANCODE_9, Key::Num9},
    };
    // A linear search is enough here: 32 entries, walked only for a key that KeyOf's switch did
    // not match.
    for (const auto& [code, key] : kOthers)
        if (code == s) {
            k = key;
            return true;
        }
    return false;
}

// Returns false and leaves k unset for a key the engine has no name for, so callers must check the
// result before reading k.
bool KeyOf(SDL_Scancode s, Key& k) {
    switch (s) {
        case SDL_SCANCODE_LEFT:
            k = Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            k = Key::Right;
            return true;
        case SDL_SCANCODE_A:
            k = Key::A;
            return true;
        case SDL_SCANCODE_D:
            k = Key::D;
            return true;
        case SDL_SCANCODE_UP:
            k = Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            k = Key::Down;
            return true;
        // Two scancodes may share one Key. Input then sees a single key, so letting go of either
        // one reports it as up.
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            k = Key::Escape;
            return true;  // Android's back button arrives as AC_BACK
        case SDL_SCANCODE_SPACE:
            k = Key::Space;
            return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            k = Key::Enter;
            return true;
        case SDL_SCANCODE_F11:
            k = Key::F11;
            return true;
        case SDL_SCANCODE_W:
            k = Key::W;
            return true;
        case SDL_SCANCODE_S:
            k = Key::S;
            return true;
        case SDL_SCANCODE_TAB:
            k = Key::Tab;
            return true;
        case SDL_SCANCODE_LSHIFT:
            k = Key::LeftShift;
            return true;
        case SDL_SCANCODE_RSHIFT:
            k = Key::RightShift;
            return true;
        case SDL_SCANCODE_LCTRL:
            k = Key::LeftCtrl;
            return true;
        case SDL_SCANCODE_RCTRL:
            k = Key::RightCtrl;
            return true;
        case SDL_SCANCODE_LALT:
            k = Key::LeftAlt;
            return true;
        case SDL_SCANCODE_RALT:
            k = Key::RightAlt;
            return true;
        case SDL_SCANCODE_BACKSPACE:
            k = Key::Backspace;
            return true;
        default:
            // A, D, S and W are matched above and are therefore absent from the table behind this
            // call.
            return OtherKeyOf(s, k);
    }
}

// SDL's face letters become positions: A is South, B East, X West, Y North. Buttons without a
// case, such as the guide button or the stick clicks, return false and leave out unset.
bool ButtonOf(Uint8 b, GamepadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            out = GamepadButton::South;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = GamepadButton::East;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = GamepadButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = GamepadButton::DpadRight;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = GamepadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = GamepadButton::West;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = GamepadButton::North;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = GamepadButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = GamepadButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = GamepadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = GamepadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = GamepadButton::RightShoulder;
            return true;
        default:
            return false;
    }
}
}  // namespace

SdlInput::SdlInput(Input& input) : input_(input) {}

// The pads opened here are owned by this object, so it has to be destroyed while SDL's game
// controller subsystem is still running.
SdlInput::~SdlInput() {
    for (auto& [id, pad] : pads_)
        if (pad) SDL_GameControllerClose(pad);
}

void SdlInput::SetLetterbox(const Letterbox& box, float pixelsPerPoint) {
    box_ = box;
    // A scale of zero or less would collapse or mirror every mouse position, so it falls back to
    // 1. A window 720 coordinates wide with 1440 output pixels has a scale of 2.
    pixelsPerPoint_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
}

void SdlInput::OpenGamepads() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* pad = SDL_GameControllerOpen(i))
            pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
    }
}

void SdlInput::Pointer(PointerEvent::Type type, int id, float px, float py) {
    PointerEvent e;
    e.type = type;
    e.id = id;
    // px and py are output pixels; callers convert from window coordinates or touch fractions
    // first.
    e.position = box_.ToReference({px, py});
    input_.PushPointer(e);
}

void SdlInput::ReleaseAll() {
    // Relies on the Key enumerators running from 0 up to Count without gaps.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) input_.SetKey(static_cast<Key>(k), false);
}

SdlInput::Action SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return Action::Quit;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return Action::Quit;
            // Keys let go while another window had focus would otherwise stay held.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            return Action::None;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Key k;
            if (!KeyOf(e.key.keysym.scancode, k)) return Action::None;
            const bool down = e.type == SDL_KEYDOWN;
            input_.SetKey(k, down);
            // Holding the key sends repeated key-down events; without the repeat check the window
            // would keep flipping in and out of fullscreen. Input is told about F11 as well.
            if (k == Key::F11 && down && !e.key.repeat) return Action::ToggleFullscreen;
            return Action::None;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as mouse events; they are handled as touches.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return Action::None;
            // Remembered so that motion is passed on only during a left-button drag; hovering
            // produces no pointer events.
            mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
            // The mouse is always pointer 0, which is why finger ids start at 1.
            Pointer(mouseDown_ ? PointerEvent::Type::Down : PointerEvent::Type::Up, 0,
                    e.button.x * pixelsPerPoint_, e.button.y * pixelsPerPoint_);
            return Action::None;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return Action::None;
            Pointer(PointerEvent::Type::Move, 0, e.motion.x * pixelsPerPoint_, e.motion.y * pixelsPerPoint_);
            return Action::None;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const long long finger = static_cast<long long>(e.tfinger.fingerId);
            auto it = fingers_.find(finger);
            if (e.type == SDL_FINGERDOWN && it == fingers_.end()) {
                int id = 1;
                // Finds an id no current finger uses, scanning again after each clash because the
                // map is ordered by finger, not by id. With ids 2 and 1 stored in that order, the
                // first pass moves 1 to 2, the second moves 2 to 3, and the third finds 3 free.
                // With ids 1 and 3 in use the result is 2.
                for (bool taken = true; taken;) {
                    taken = false;
                    for (auto& [f, used] : fingers_)
                        if (used == id) taken = true, ++id;
                }
                it = fingers_.emplace(finger, id).first;
            }
            if (it == fingers_.end()) return Action::None;  // a move or lift of a touch never seen going down
            // SDL gives touch positions as fractions of the window, so they are scaled by the
            // output size and need no pixelsPerPoint_: 0.5 across a 1080 pixel output is 540.
            const float px = e.tfinger.x * box_.outputWidth, py = e.tfinger.y * box_.outputHeight;
            const auto type = e.type == SDL_FINGERDOWN ? PointerEvent::Type::Down
                              : e.type == SDL_FINGERUP ? PointerEvent::Type::Up
                                                       : PointerEvent::Type::Move;
            Pointer(type, it->second, px, py);
            // Erased only after the Up event has used the id; from then on a new touch may take
            // it.
            if (e.type == SDL_FINGERUP) fingers_.erase(it);
            return Action::None;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is a device index; for a removed one it is an instance
            // id. That is why the key is looked up from the opened pad here.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            return Action::None;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it != pads_.end()) {
                if (it->second) SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            // A pad pulled out mid-press must not leave the axis held.
            for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
                input_.SetGamepadButton(static_cast<GamepadButton>(b), false);
            input_.SetGamepadStick(0);
            return Action::None;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton b;
            // No pad id is passed on, so all connected pads act as one gamepad for the engine.
            if (ButtonOf(e.cbutton.button, b)) input_.SetGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            return Action::None;
        }
        case SDL_CONTROLLERAXISMOTION:
            // Only the left stick's horizontal axis is read. The raw range is -32768 to 32767, so
            // full right gives exactly 1 and full left about -1.00003.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) input_.SetGamepadStick(e.caxis.value / 32767.0f);
            return Action::None;
        default:
            return Action::None;
    }
}

}  // namespace engine::sdl
