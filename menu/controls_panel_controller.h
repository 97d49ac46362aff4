// ControlsPanelController: the settings' screen of keys and pad buttons. Each action (hop left, hop right,
// ability, pause) has two keyboard slots and two pad slots; a press on a slot (tap, click, Enter, Space or
// pad South) waits for the next key (keyboard slot) or pad button (pad slot) and binds it there, swapping
// with the slot that held it before (engine/input_bindings.h). The table is saved in the settings store and
// in force at once. "Reset to defaults" puts the defaults back. Escape and pad East leave the screen at
// any moment, also while a slot waits; neither can ever be bound.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/input_bindings.h"
#include "engine/object.h"

namespace engine {
class Text;
class Button;
class Selectable;
class FocusGroup;
}  // namespace engine

class ControlsPanelController : public engine::Component {
  public:
    enum class Device { Keyboard = 0, Gamepad = 1 };
    struct Slot {
        Device device = Device::Keyboard;
        engine::Action action = engine::Action::HopLeft;
        int index = 0;
        bool operator==(const Slot&) const = default;
    };

    // ---- given by the screen's builder ----
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> title, keyboardHeader, gamepadHeader, hint, resetLabel, backLabel;
    // By device, action and slot.
    std::array<std::array<std::array<engine::Ref<engine::Button>, engine::Bindings::kSlots>,
                          engine::Bindings::kActions>,
               2>
        slotButtons;
    std::array<std::array<engine::Ref<engine::Text>, engine::Bindings::kActions>, 2> actionLabels;
    engine::Ref<engine::FocusGroup> focusKeys;

    void Open();
    void Close();
    bool isOpen() const;
    // A slot's button: waits for its key or button (a fixed slot does nothing).
    void PressSlot(Slot slot);
    void ResetToDefaults();
    // Escape, pad East, the back button: leaves, whatever waits.
    void Back() { Close(); }
    // Every text again in the language in force, and every slot's name.
    void Refresh();

    std::optional<Slot> waiting() const { return waiting_; }
    engine::Button* SlotButton(Slot s) const;
    // The focus order: slot by slot in reading order, then reset, then back (a waiting slot alone).
    std::vector<engine::Selectable*> FocusOrder() const;
    engine::Ref<engine::Button> resetButton, backButton;

    void Update() override;

  private:
    void Bind(Slot slot, std::optional<engine::Key> key, std::optional<engine::GamepadButton> button);
    std::optional<Slot> waiting_;
    long waitingSince_ = 0;  // the frame the slot was pressed: its own key is no new binding
};
