/*
 * Turns key, pad button and action codes into the words shown to the player, taking some from the
 * LanguageScript passed in and keeping the rest as fixed text. WithKeys fills a text through
 * KeysOf, which walks the slots of an action and names each bound key through KeyName. Nothing is
 * cached, so a changed binding or language shows at the next call. A key code out of range, or a
 * button or action not listed, comes out as a dash.
 */
#include "persistence/control_names.h"

#include <cctype>

namespace control_names {

namespace {
// A named object rather than a literal at each return, because ActionName hands out a reference to
// it and a temporary would be gone by then.
const std::string kNothing = "—";
}

std::string KeyName(const LanguageScript& t, engine::Key k) {
    using engine::Key;
    switch (k) {
        case Key::Left:
            return "←";
        case Key::Right:
            return "→";
        case Key::Up:
            return "↑";
        case Key::Down:
            return "↓";
        case Key::Space:
            return t.key_space;
        case Key::Enter:
            return t.key_enter;
        case Key::Escape:
            return "Esc";
        case Key::Tab:
            return "Tab";
        case Key::F11:
            return "F11";
        case Key::Backspace:
            return "Backspace";
        case Key::LeftShift:
            return "L-Shift";
        case Key::RightShift:
            return "R-Shift";
        case Key::LeftCtrl:
            return "L-Ctrl";
        case Key::RightCtrl:
            return "R-Ctrl";
        case Key::LeftAlt:
            return "L-Alt";
        case Key::RightAlt:
            return "R-Alt";
        default:
            break;
    }
    // Codes from Count upwards name no key, so they leave before the script name is asked for.
    if (k >= Key::Count) return kNothing;
    // Letters and digits: their script name is the character itself.
    std::string name = engine::KeyScriptName(k);
    // The cast to unsigned char is needed: toupper is undefined for negative values other than
    // EOF, and a plain char can be negative.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string ButtonName(const LanguageScript& t, engine::GamepadButton b) {
    using engine::GamepadButton;
    switch (b) {
        case GamepadButton::South:
            return t.pad_south;
        case GamepadButton::East:
            return t.pad_east;
        case GamepadButton::West:
            return t.pad_west;
        case GamepadButton::North:
            return t.pad_north;
        case GamepadButton::DpadLeft:
            return t.pad_dpad + " ←";
        case GamepadButton::DpadRight:
            return t.pad_dpad + " →";
        case GamepadButton::DpadUp:
            return t.pad_dpad + " ↑";
        case GamepadButton::DpadDown:
            return t.pad_dpad + " ↓";
        case GamepadButton::Start:
            return "Start";
        case GamepadButton::Back:
            return "Back";
        case GamepadButton::LeftShoulder:
            return "LB";
        case GamepadButton::RightShoulder:
            return "RB";
        default:
            return kNothing;
    }
}

const std::string& ActionName(const LanguageScript& t, engine::Action a) {
    switch (a) {
        case engine::Action::HopLeft:
            return t.ui_action_hop_left;
        case engine::Action::HopRight:
            return t.ui_action_hop_right;
        case engine::Action::Ability:
            return t.ui_action_ability;
        case engine::Action::Pause:
            return t.ui_action_pause;
        default:
            return kNothing;
    }
}

std::string KeysOf(const LanguageScript& t, const engine::Bindings& b, engine::Action a) {
    std::string first, second;
    // Empty slots are skipped, so a key bound only in a later slot still comes first: no key and
    // then A gives "A", not a dash with "(A)".
    for (int s = 0; s < engine::Bindings::kSlots; ++s) {
        const engine::Key k = b.key(a, s);
        if (k == engine::Bindings::kNoKey) continue;
        (first.empty() ? first : second) = KeyName(t, k);
    }
    if (first.empty()) return kNothing;
    return second.empty() ? first : first + " (" + second + ")";
}

std::string WithKeys(const std::string& text, const LanguageScript& t, const engine::Bindings& b,
                     engine::Action a) {
    std::string out = text;
    const std::string keys = KeysOf(t, b, a);
    // The search goes on behind the inserted names, so they are not searched themselves; the 6
    // below is the length of "{keys}".
    for (std::size_t at = out.find("{keys}"); at != std::string::npos;
         at = out.find("{keys}", at + keys.size()))
        out.replace(at, 6, keys);
    return out;
}

}  // namespace control_names
