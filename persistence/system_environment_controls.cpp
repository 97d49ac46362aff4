// The controls of the system settings: the player's keys and pad buttons, the language and the
// high-contrast switch, each kept in the settings store.
#include <string>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "persistence/system_environment_manager.h"

namespace {
using engine::Action;
using engine::Bindings;

constexpr const char* kActionNames[] = {"HopLeft", "HopRight", "Ability", "Pause"};
// An action added without a name here stops the build; otherwise SlotKey would read past the end
// of the names.
static_assert(sizeof kActionNames / sizeof kActionNames[0] == Bindings::kActions);

// The action picks the name by its number and the slot counts from 1 in the text: device "Pad",
// action 3 and slot 1 give "PadPause2". A name or an order changed here makes the slots saved
// before read as absent or as another action's.
std::string SlotKey(const char* device, int action, int slot) {
    return std::string(device) + kActionNames[action] + std::to_string(slot + 1);
}

// Stored for a slot the player left empty, so that it differs from an absent one, which takes the
// default.
constexpr int kNone = -1;
}  // namespace

engine::Bindings SystemEnvironmentManager::BindingsSaved() const {
    const Bindings defaults = Bindings::Defaults();
    Bindings b = defaults;
    // The break below leaves only the inner loop. Once this is false it stays false, and each
    // further action stops at its first slot.
    bool numbersFit = true;
    for (int a = 0; a < Bindings::kActions; ++a)
        for (int s = 0; s < Bindings::kSlots; ++s) {
            const auto action = static_cast<Action>(a);
            const auto def = defaults.key(action, s);
            const int key =
                Store().GetInt(SlotKey("Key", a, s), def == Bindings::kNoKey ? kNone : static_cast<int>(def));
            const auto defPad = defaults.button(action, s);
            const int pad = Store().GetInt(SlotKey("Pad", a, s),
                                           defPad == Bindings::kNoButton ? kNone : static_cast<int>(defPad));
            // The range is checked before the casts, so no number outside the enums reaches the
            // table.
            numbersFit = numbersFit && key >= kNone && key < static_cast<int>(engine::Key::Count) &&
                         pad >= kNone && pad < static_cast<int>(engine::GamepadButton::Count);
            if (!numbersFit) break;
            b.SetKeySlot(action, s, key == kNone ? Bindings::kNoKey : static_cast<engine::Key>(key));
            b.SetButtonSlot(action, s,
                            pad == kNone ? Bindings::kNoButton : static_cast<engine::GamepadButton>(pad));
        }
    // Judged as a whole: a single bad slot, or a saved key that collides with another slot's
    // default, costs the player's whole table and not just that slot.
    if (numbersFit && b.Valid()) return b;
    engine::LogWarning(
        "the saved keys and pad buttons cannot stand (a number out of range, or one bound twice): "
        "the defaults are in force");
    return defaults;
}

bool SystemEnvironmentManager::SaveBindings(const engine::Bindings& b) {
    // Checked before the first write, so a refused table leaves both the store and the input as
    // they were.
    if (!b.Valid()) return false;
    for (int a = 0; a < Bindings::kActions; ++a)
        for (int s = 0; s < Bindings::kSlots; ++s) {
            const auto action = static_cast<Action>(a);
            const engine::Key k = b.key(action, s);
            const engine::GamepadButton p = b.button(action, s);
            // Every slot is written, also those equal to the defaults, so defaults changed later
            // do not reach a player who has saved once.
            Store().SetInt(SlotKey("Key", a, s), k == Bindings::kNoKey ? kNone : static_cast<int>(k));
            Store().SetInt(SlotKey("Pad", a, s), p == Bindings::kNoButton ? kNone : static_cast<int>(p));
        }
    // Without an engine the table is still saved and the result is true; ApplyBindings brings it
    // into force later.
    if (engine::Engine* e = engine::Engine::Current()) e->input().SetBindings(b);
    return true;
}

void SystemEnvironmentManager::ApplyBindings() const {
    if (engine::Engine* e = engine::Engine::Current()) e->input().SetBindings(BindingsSaved());
}

LanguageChoice SystemEnvironmentManager::LanguageChoiceSaved() const {
    const int v = Store().GetInt(LanguageKey);
    return v == 1 ? LanguageChoice::English : v == 2 ? LanguageChoice::Chinese : LanguageChoice::System;
}

void SystemEnvironmentManager::SaveLanguageChoice(LanguageChoice choice) {
    // The enum's own number is stored, while LanguageChoiceSaved compares with 1 and 2, so the two
    // must change together.
    Store().SetInt(LanguageKey, static_cast<int>(choice));
    if (auto* l = LocalizationManager::Instance()) l->UseLanguage(choice);
}

bool SystemEnvironmentManager::IsHighContrastOn() const {
    return highContrast_;
}

bool SystemEnvironmentManager::ToggleHighContrast() {
    // Flips the loaded member and not the store's number, so the two agree only while the store's
    // value is changed through here.
    highContrast_ = !highContrast_;
    Store().SetInt(HighContrastKey, highContrast_ ? 1 : 0);
    return highContrast_;
}

bool SystemEnvironmentManager::HighContrast() {
    return Instance() && Instance()->highContrast_;
}
