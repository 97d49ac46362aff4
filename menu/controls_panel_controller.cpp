/*
 * Lets the player pick a slot, waits for the next key or pad button and stores it in the table of
 * bindings. The one piece of state that drives this is waiting_: PressSlot sets it, Update polls
 * the input while it is set, and Bind clears it once a binding is accepted. Bind changes a copy of
 * the table and hands it to SystemEnvironmentManager, then Refresh writes the labels anew from the
 * input's own bindings. Opening, closing and resetting all drop a pending wait.
 */
#include "menu/controls_panel_controller.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "persistence/control_names.h"
#include "persistence/menu_texts.h"
#include "persistence/system_environment_manager.h"
#include "scene/audio_manager.h"
#include "scene/utility.h"

using engine::Action;
using engine::Bindings;

namespace {
// Text colour of the keyboard slots that cannot be rebound.
const engine::Color kFixedText = engine::Color::Bytes(150, 150, 160);

// A slot button carries its texts as named children: "Text" for the current binding and "Default"
// for the line below it. Gives null if the child or its Text component is absent, and callers
// check for that.
engine::Text* SlotLabel(engine::Button* slot, const char* name) {
    engine::Transform* t = slot->transform()->Find(name);
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

// Puts the key's name in place of the first "{key}", whose length is the 5 below; "Default: {key}"
// with "A" becomes "Default: A". A text without the mark comes back unchanged.
std::string ReplaceKey(std::string text, const std::string& key) {
    if (const std::size_t at = text.find("{key}"); at != std::string::npos) text.replace(at, 5, key);
    return text;
}
}  // namespace

bool ControlsPanelController::isOpen() const {
    return panel && panel->activeSelf();
}

void ControlsPanelController::Open() {
    if (!panel) return;
    waiting_.reset();
    panel->SetActive(true);
    Refresh();
    Sound(AudioType::ButtonShow);
}

void ControlsPanelController::Close() {
    // Cleared before the check, so that no wait survives even if the panel was already hidden some
    // other way.
    waiting_.reset();
    if (!isOpen()) return;
    panel->SetActive(false);
    Sound(AudioType::ButtonDismiss);
}

// The indices are not checked, so the slot must lie within kActions and kSlots. The result is null
// where the builder gave no button.
engine::Button* ControlsPanelController::SlotButton(Slot s) const {
    return slotButtons[static_cast<std::size_t>(s.device)][static_cast<std::size_t>(s.action)]
                      [static_cast<std::size_t>(s.index)]
                          .get();
}

std::vector<engine::Selectable*> ControlsPanelController::FocusOrder() const {
    std::vector<engine::Selectable*> out;
    if (waiting_) {
        // While a slot waits for its key, up and down and Enter are keys to bind, not moves.
        if (engine::Button* b = SlotButton(*waiting_)) out.push_back(b);
        return out;
    }
    for (int d = 0; d < 2; ++d)
        for (int a = 0; a < Bindings::kActions; ++a)
            for (int s = 0; s < Bindings::kSlots; ++s)
                if (engine::Button* b = SlotButton({static_cast<Device>(d), static_cast<Action>(a), s}))
                    out.push_back(b);
    if (resetButton) out.push_back(resetButton.get());
    if (backButton) out.push_back(backButton.get());
    return out;
}

void ControlsPanelController::PressSlot(Slot slot) {
    // Pressing the slot that already waits changes nothing, while pressing another one moves the
    // wait there.
    if (!isOpen() || waiting_ == slot) return;
    if (slot.device == Device::Keyboard && Bindings::FixedKeySlot(slot.action, slot.index)) return;
    waiting_ = slot;
    // Update skips this frame; otherwise the Enter or pad South that pressed the slot would be
    // taken as its new binding.
    waitingSince_ = engine::Time::frameCount();
    Sound(AudioType::ButtonHigh);
    Refresh();
    // Comes after waiting_ is set, when FocusOrder offers this slot alone.
    if (focusKeys)
        if (engine::Button* b = SlotButton(slot)) focusKeys->Focus(b);
}

void ControlsPanelController::ResetToDefaults() {
    // Dropped before Refresh, which would otherwise still show the prompt in the waiting slot.
    waiting_.reset();
    if (auto* env = SystemEnvironmentManager::Checked()) env->ResetBindings();
    Sound(AudioType::ButtonHigh);
    Refresh();
}

// Update passes either a key or a button, the other being empty. The slot is taken by value on
// purpose: the caller hands over *waiting_, which is reset below while the slot's data may still
// be needed.
void ControlsPanelController::Bind(Slot slot, std::optional<engine::Key> key,
                                   std::optional<engine::GamepadButton> button) {
    // A copy, so a refused binding leaves the table in force untouched.
    engine::Bindings b = engine::Engine::Get().input().ownBindings();
    const bool bound = key ? b.BindKey(slot.action, slot.index, *key)
                           : button && b.BindButton(slot.action, slot.index, *button);
    if (!bound) return;  // one that may not be bound: the slot keeps waiting
    waiting_.reset();
    // Has to precede Refresh, which reads the bindings back from the input to name the slots.
    if (auto* env = SystemEnvironmentManager::Checked()) env->SaveBindings(b);
    Sound(AudioType::ButtonHigh);
    Refresh();
}

void ControlsPanelController::Update() {
    // A slot pressed in frame 100 is first served in frame 101.
    if (!isOpen() || !waiting_ || engine::Time::frameCount() <= waitingSince_) return;
    const engine::Input& in = engine::Engine::Get().input();
    if (waiting_->device == Device::Keyboard) {
        // The loop ends as soon as Bind accepts a key and clears waiting_. A refused key leaves
        // the wait in place and the scan goes on; of several keys pressed in one frame, the
        // acceptable one with the lowest number wins.
        for (int k = 0; k < static_cast<int>(engine::Key::Count) && waiting_; ++k)
            if (in.KeyDown(static_cast<engine::Key>(k)))
                Bind(*waiting_, static_cast<engine::Key>(k), std::nullopt);
    } else {
        for (int p = 0; p < static_cast<int>(engine::GamepadButton::Count) && waiting_; ++p)
            if (in.ButtonDown(static_cast<engine::GamepadButton>(p)))
                Bind(*waiting_, std::nullopt, static_cast<engine::GamepadButton>(p));
    }
}

void ControlsPanelController::Refresh() {
    const LanguageScript& t = menu_texts::Texts();
    if (title) title->text = t.ui_controls;
    if (keyboardHeader) keyboardHeader->text = t.ui_controls_keyboard;
    if (gamepadHeader) gamepadHeader->text = t.ui_controls_gamepad;
    if (hint) hint->text = t.ui_controls_hint;
    if (resetLabel) resetLabel->text = t.ui_controls_reset;
    if (backLabel) backLabel->text = t.ui_ok;
    const Bindings& b = engine::Engine::Get().input().ownBindings();
    // Needed only for comparison, to tell which slots differ from their default.
    const Bindings defaults = Bindings::Defaults();
    for (int d = 0; d < 2; ++d)
        for (int a = 0; a < Bindings::kActions; ++a) {
            const auto action = static_cast<Action>(a);
            if (auto& label = actionLabels[static_cast<std::size_t>(d)][static_cast<std::size_t>(a)])
                label->text = control_names::ActionName(t, action);
            for (int s = 0; s < Bindings::kSlots; ++s) {
                const Slot slot{static_cast<Device>(d), action, s};
                engine::Button* button = SlotButton(slot);
                engine::Text* text = button ? SlotLabel(button, "Text") : nullptr;
                // Without its main text a slot is left as it is, including whether it can be
                // pressed.
                if (!text) continue;
                const bool keyboard = slot.device == Device::Keyboard;
                const std::string now = keyboard ? control_names::KeyName(t, b.key(action, s))
                                                 : control_names::ButtonName(t, b.button(action, s));
                const std::string was = keyboard ? control_names::KeyName(t, defaults.key(action, s))
                                                 : control_names::ButtonName(t, defaults.button(action, s));
                if (waiting_ == slot)
                    text->text = keyboard ? t.ui_controls_press_key : t.ui_controls_press_button;
                else
                    text->text = now;
                // Where the slot holds another than its default, the default shows below, smaller.
                const bool changed = now != was;
                if (engine::Text* under = SlotLabel(button, "Default"))
                    under->text = changed ? ReplaceKey(t.ui_controls_default, was) : "";
                // Raised from 2 to 12 to make room for the default's line, and lowered again once
                // the slot is back to its default.
                text->rectTransform()->anchoredPosition = {0, changed ? 12.0f : 2.0f};
                const bool fixed = keyboard && Bindings::FixedKeySlot(action, s);
                button->interactable = !fixed;
                // Fixed comes first, then waiting, then the plain white of an ordinary slot.
                text->color = fixed              ? kFixedText
                              : waiting_ == slot ? Utility::buttonActionColor
                                                 : engine::Color::White();
            }
        }
}
