// How the keys, pad buttons and actions are named on screen, in the language in force: arrows as
// arrows, letters as capitals, Space and Enter in words, pad buttons by their common letter and place.
#pragma once

#include <string>

#include "engine/input_bindings.h"
#include "persistence/localization_manager.h"

namespace control_names {

// "←", "A", "Space", "L-Shift"; "—" for no key.
std::string KeyName(const LanguageScript& t, engine::Key k);
// "A (bottom)", "D-pad ←", "Start"; "—" for no button.
std::string ButtonName(const LanguageScript& t, engine::GamepadButton b);
const std::string& ActionName(const LanguageScript& t, engine::Action a);
// The action's keys as the tutorial names them: "← (A)" for two, "←" for one, "—" for none.
std::string KeysOf(const LanguageScript& t, const engine::Bindings& b, engine::Action a);
// The text with "{keys}" replaced by KeysOf.
std::string WithKeys(const std::string& text, const LanguageScript& t, const engine::Bindings& b,
                     engine::Action a);

}  // namespace control_names
