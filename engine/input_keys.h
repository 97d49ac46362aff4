// The keys and pad buttons the engine knows, by number: replays and the settings store keep them so,
// so new ones go at the end.
#pragma once

#include <cstdint>

namespace engine {

// The first thirteen are what the game itself reads; the rest (letters, digits, modifiers) are there so
// that players may put an action where their hands like it.
enum class Key : std::uint8_t {
    Left,
    Right,
    A,
    D,
    Up,
    Down,
    Escape,
    Space,
    Enter,
    F11,
    W,
    S,
    Tab,
    B,
    C,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    T,
    U,
    V,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    Backspace,
    Count
};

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

// The key's short name as key caps and scripts spell it ("left", "a", "space", "lshift"), and back;
// nothing for a name no key has.
const char* KeyScriptName(Key k);
bool KeyFromScriptName(const char* name, Key& out);

}  // namespace engine
