// The game's actions (hop left, hop right, ability, pause) and the keys and pad buttons that stand for
// them: two keyboard slots and two pad slots an action, the player's own or the defaults. Each key and
// each button stands for one action at most: binding one that is in use elsewhere swaps the two slots.
//
// What is never the player's to bind: Escape (it always pauses and always goes back, so no screen can
// be left without a way out), F11 (the window's full screen) and the pad's East (the pad's way back).
// Escape is shown as the first pause key and cannot be changed. The left stick always hops.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/input_keys.h"

namespace engine {

enum class Action : std::uint8_t { HopLeft, HopRight, Ability, Pause, Count };

class Bindings {
  public:
    static constexpr int kActions = static_cast<int>(Action::Count);
    static constexpr int kSlots = 2;
    static constexpr Key kNoKey = Key::Count;
    static constexpr GamepadButton kNoButton = GamepadButton::Count;

    // Left or A hop left, Right or D hop right, Space or Up the ability, Escape pauses; on a pad the
    // d-pad hops, West or North the ability, Start pauses.
    static Bindings Defaults() { return Bindings{}; }
    Bindings();  // the defaults

    Key key(Action a, int slot) const { return keys_[Index(a)][static_cast<std::size_t>(slot)]; }
    GamepadButton button(Action a, int slot) const { return pads_[Index(a)][static_cast<std::size_t>(slot)]; }

    // Whether the player may put this key or button on an action at all.
    static bool Bindable(Key k);
    static bool Bindable(GamepadButton b);
    // The first pause key is Escape for good.
    static bool FixedKeySlot(Action a, int slot) { return a == Action::Pause && slot == 0; }

    // Puts the key on the slot. A key in use elsewhere takes the slot's old key in its place (a swap), so
    // no key is ever bound twice. False, and nothing changes, for a key that may not be bound, a fixed
    // slot, or a slot out of range.
    bool BindKey(Action a, int slot, Key k);
    bool BindButton(Action a, int slot, GamepadButton b);

    // The action the key or button stands for, or nothing.
    std::optional<Action> ActionOf(Key k) const;
    std::optional<Action> ActionOf(GamepadButton b) const;
    // The side of the axis "Horizontal" (-1, +1) the key or button hops to, 0 for none.
    float SideOf(Key k) const;
    float SideOf(GamepadButton b) const;

    // The slot set as given, for a table read back from a file: check Valid() after.
    void SetKeySlot(Action a, int slot, Key k) {
        if (InRange(a, slot)) keys_[Index(a)][static_cast<std::size_t>(slot)] = k;
    }
    void SetButtonSlot(Action a, int slot, GamepadButton b) {
        if (InRange(a, slot)) pads_[Index(a)][static_cast<std::size_t>(slot)] = b;
    }

    // True when every slot holds a key or button that may stand there, and none stands twice (a table
    // read back from a file that someone edited may not).
    bool Valid() const;

    bool operator==(const Bindings&) const = default;

  private:
    static std::size_t Index(Action a) { return static_cast<std::size_t>(a); }
    static bool InRange(Action a, int slot) {
        return static_cast<int>(a) < kActions && slot >= 0 && slot < kSlots;
    }
    std::array<std::array<Key, kSlots>, kActions> keys_{};
    std::array<std::array<GamepadButton, kSlots>, kActions> pads_{};
};

}  // namespace engine
