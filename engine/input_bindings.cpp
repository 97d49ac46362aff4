// The action table: defaults, swaps, and what a key or button stands for.
#include "engine/input_bindings.h"

namespace engine {

// The arrays start zero-filled, and zero is Key::Left or GamepadButton::South, not an empty slot.
// So all eight key slots and all eight pad slots are set here, the spare ones to kNoKey or
// kNoButton.
Bindings::Bindings() {
    Bindings& b = *this;
    b.keys_[Index(Action::HopLeft)] = {Key::Left, Key::A};
    b.keys_[Index(Action::HopRight)] = {Key::Right, Key::D};
    b.keys_[Index(Action::Ability)] = {Key::Space, Key::Up};
    b.keys_[Index(Action::Pause)] = {Key::Escape, kNoKey};
    b.pads_[Index(Action::HopLeft)] = {GamepadButton::DpadLeft, kNoButton};
    b.pads_[Index(Action::HopRight)] = {GamepadButton::DpadRight, kNoButton};
    b.pads_[Index(Action::Ability)] = {GamepadButton::West, GamepadButton::North};
    b.pads_[Index(Action::Pause)] = {GamepadButton::Start, kNoButton};
}

bool Bindings::Bindable(Key k) {
    return k < Key::Count && k != Key::Escape && k != Key::F11;
}

bool Bindings::Bindable(GamepadButton b) {
    return b < GamepadButton::Count && b != GamepadButton::East;
}

namespace {
// The swap of both kinds of slot: the value goes to (a, slot); where it stood before, the slot's old
// value goes instead.
template <typename Table, typename Value>
void PutSwapping(Table& table, std::size_t a, std::size_t slot, Value v) {
    // Read before the loop, since the last line overwrites the slot. From the defaults, putting D
    // on HopLeft slot 0 saves Left, turns HopRight's D into Left, then writes D: HopLeft holds D
    // and A, HopRight Right and Left. If the slot was empty, the value's former slot becomes
    // empty; if it already held v, nothing changes.
    const Value old = table[a][slot];
    for (auto& row : table)
        for (Value& cell : row)
            if (cell == v) cell = old;
    table[a][slot] = v;
}
}  // namespace

bool Bindings::BindKey(Action a, int slot, Key k) {
    // Bindable also turns down kNoKey, so a slot can't be emptied this way. As neither Escape nor
    // its slot gets past this line, no swap can move Escape.
    if (!InRange(a, slot) || !Bindable(k) || FixedKeySlot(a, slot)) return false;
    PutSwapping(keys_, Index(a), static_cast<std::size_t>(slot), k);
    return true;
}

bool Bindings::BindButton(Action a, int slot, GamepadButton b) {
    // Pads have no fixed slot: Start may be swapped away from Pause.
    if (!InRange(a, slot) || !Bindable(b)) return false;
    PutSwapping(pads_, Index(a), static_cast<std::size_t>(slot), b);
    return true;
}

std::optional<Action> Bindings::ActionOf(Key k) const {
    // Empty slots hold Key::Count, so without this test an empty slot would match and give its
    // action.
    if (k >= Key::Count) return std::nullopt;
    for (int a = 0; a < kActions; ++a)
        for (Key bound : keys_[static_cast<std::size_t>(a)])
            if (bound == k) return static_cast<Action>(a);
    return std::nullopt;
}

std::optional<Action> Bindings::ActionOf(GamepadButton b) const {
    if (b >= GamepadButton::Count) return std::nullopt;
    for (int a = 0; a < kActions; ++a)
        for (GamepadButton bound : pads_[static_cast<std::size_t>(a)])
            if (bound == b) return static_cast<Action>(a);
    return std::nullopt;
}

namespace {
float Side(std::optional<Action> a) {
    // An empty optional equals no action, so an unbound key falls through to 0.
    if (a == Action::HopLeft) return -1;
    if (a == Action::HopRight) return +1;
    return 0;
}
}  // namespace

float Bindings::SideOf(Key k) const {
    return Side(ActionOf(k));
}

float Bindings::SideOf(GamepadButton b) const {
    return Side(ActionOf(b));
}

bool Bindings::Valid() const {
    bool keySeen[static_cast<int>(Key::Count)] = {};
    bool padSeen[static_cast<int>(GamepadButton::Count)] = {};
    for (int a = 0; a < kActions; ++a)
        for (int s = 0; s < kSlots; ++s) {
            const Key k = key(static_cast<Action>(a), s);
            if (FixedKeySlot(static_cast<Action>(a), s)) {
                if (k != Key::Escape) return false;
            } else if (k != kNoKey) {
                // Bindable comes first because it also proves k is below Key::Count, which keeps
                // the index into keySeen in range. It refuses Escape too, so Escape passes only in
                // the fixed slot.
                if (!Bindable(k) || keySeen[static_cast<int>(k)]) return false;
                keySeen[static_cast<int>(k)] = true;
            }
            const GamepadButton b = button(static_cast<Action>(a), s);
            // Empty slots may repeat, so they skip the duplicate check.
            if (b == kNoButton) continue;
            if (!Bindable(b) || padSeen[static_cast<int>(b)]) return false;
            padSeen[static_cast<int>(b)] = true;
        }
    return true;
}

}  // namespace engine
