// The action table: the defaults, swaps that never leave a key bound twice, what may never be bound, and
// the input read through the table (the axis, its press per fixed step, the actions), a held table
// standing in for the player's own.
#include "engine/input_bindings.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/time.h"

using namespace engine;

namespace {
constexpr Key kNoKey = Bindings::kNoKey;
constexpr GamepadButton kNoButton = Bindings::kNoButton;

// Every key and button at most once in the table.
void ExpectEachOnce(const Bindings& b) {
    // One counter for each enum value, all starting at zero. A key's first use brings its counter
    // to 1; a second use reads 2 and fails with the key's name.
    std::vector<int> keys(static_cast<int>(Key::Count) + 1), pads(static_cast<int>(GamepadButton::Count) + 1);
    for (int a = 0; a < Bindings::kActions; ++a)
        for (int s = 0; s < Bindings::kSlots; ++s) {
            const Key k = b.key(static_cast<Action>(a), s);
            const GamepadButton p = b.button(static_cast<Action>(a), s);
            // Empty slots are passed over, since several may be empty at once.
            if (k != kNoKey) {
                EXPECT_EQ(++keys[static_cast<int>(k)], 1) << "key " << KeyScriptName(k);
            }
            if (p != kNoButton) {
                EXPECT_EQ(++pads[static_cast<int>(p)], 1) << "button " << static_cast<int>(p);
            }
        }
    // Uniqueness is only part of the rule: Valid() also refuses reserved keys and a moved Escape.
    EXPECT_TRUE(b.Valid());
}
}  // namespace

TEST(InputBindingsTest, TheDefaultsAreTheKeysTheGameAlwaysRead) {
    const Bindings b = Bindings::Defaults();
    // A plain Bindings is the same table as Defaults(), which the tests below rely on when they
    // start from one.
    EXPECT_EQ(b, Bindings{});
    EXPECT_EQ(b.key(Action::HopLeft, 0), Key::Left);
    EXPECT_EQ(b.key(Action::HopLeft, 1), Key::A);
    EXPECT_EQ(b.key(Action::HopRight, 0), Key::Right);
    EXPECT_EQ(b.key(Action::HopRight, 1), Key::D);
    EXPECT_EQ(b.key(Action::Ability, 0), Key::Space);
    EXPECT_EQ(b.key(Action::Ability, 1), Key::Up);
    EXPECT_EQ(b.key(Action::Pause, 0), Key::Escape);
    EXPECT_EQ(b.key(Action::Pause, 1), kNoKey);
    EXPECT_EQ(b.button(Action::HopLeft, 0), GamepadButton::DpadLeft);
    EXPECT_EQ(b.button(Action::HopRight, 0), GamepadButton::DpadRight);
    EXPECT_EQ(b.button(Action::Ability, 0), GamepadButton::West);
    EXPECT_EQ(b.button(Action::Ability, 1), GamepadButton::North);
    EXPECT_EQ(b.button(Action::Pause, 0), GamepadButton::Start);
    ExpectEachOnce(b);
    // SideOf looks past the first slot: A sits in the second slot of HopLeft and still gives -1. A
    // key bound to an action that is no hop gives 0.
    EXPECT_EQ(b.SideOf(Key::A), -1);
    EXPECT_EQ(b.SideOf(Key::D), +1);
    EXPECT_EQ(b.SideOf(Key::Space), 0);
    EXPECT_EQ(b.ActionOf(Key::W), std::nullopt);
}

TEST(InputBindingsTest, AKeyInUseSwapsPlacesAndWhatMayNotBeBoundChangesNothing) {
    // Each row binds one key in a default table and names two places to look at afterwards. Where
    // no swap takes place, the former place is the slot itself or one that must stay as it was.
    struct Case {
        const char* name;
        Action action;
        int slot;
        Key key;
        bool bound;
        // After: the slot, and where the key was before (which takes the slot's old key).
        Key inSlot;
        Action formerAction;
        int formerSlot;
        Key inFormer;
    };
    // The swap between actions, traced: Ability slot 0 holds Space and HopLeft slot 1 holds A.
    // Binding A to Ability slot 0 puts A there and sends Space to HopLeft slot 1. When the empty
    // Pause slot 1 takes D, there is no old key to send back, so HopRight slot 1 ends empty.
    const Case cases[] = {
        {"a free key", Action::HopLeft, 0, Key::J, true, Key::J, Action::HopLeft, 0, Key::J},
        {"a key of another action swaps", Action::Ability, 0, Key::A, true, Key::A, Action::HopLeft, 1,
         Key::Space},
        {"a key of the same action swaps slots", Action::HopLeft, 1, Key::Left, true, Key::Left,
         Action::HopLeft, 0, Key::A},
        {"an empty slot takes a key in use: its old place empties", Action::Pause, 1, Key::D, true, Key::D,
         Action::HopRight, 1, kNoKey},
        {"the key it holds already", Action::HopRight, 0, Key::Right, true, Key::Right, Action::HopRight, 0,
         Key::Right},
        {"Escape", Action::HopLeft, 0, Key::Escape, false, Key::Left, Action::Pause, 0, Key::Escape},
        {"F11", Action::Ability, 1, Key::F11, false, Key::Up, Action::Ability, 1, Key::Up},
        {"the fixed Escape slot", Action::Pause, 0, Key::P, false, Key::Escape, Action::Pause, 0,
         Key::Escape},
        {"no key", Action::HopLeft, 0, kNoKey, false, Key::Left, Action::HopLeft, 0, Key::Left},
        {"a slot out of range", Action::HopLeft, 2, Key::J, false, Key::Left, Action::HopLeft, 0, Key::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bindings b;
        EXPECT_EQ(b.BindKey(c.action, c.slot, c.key), c.bound);
        // Slot 2 lies outside the table, so the row that tries it is not read back through key().
        if (c.slot < Bindings::kSlots) {
            EXPECT_EQ(b.key(c.action, c.slot), c.inSlot);
        }
        EXPECT_EQ(b.key(c.formerAction, c.formerSlot), c.inFormer);
        if (!c.bound) {
            EXPECT_EQ(b, Bindings::Defaults()) << "a refused binding changes nothing";
        }
        ExpectEachOnce(b);
    }
}

TEST(InputBindingsTest, PadButtonsSwapTooAndThePadsWayBackIsNeverBound) {
    Bindings b;
    EXPECT_TRUE(b.BindButton(Action::Pause, 0, GamepadButton::DpadLeft));
    EXPECT_EQ(b.button(Action::Pause, 0), GamepadButton::DpadLeft);
    EXPECT_EQ(b.button(Action::HopLeft, 0), GamepadButton::Start) << "swapped";
    EXPECT_TRUE(b.BindButton(Action::HopLeft, 1, GamepadButton::LeftShoulder));
    EXPECT_EQ(b.SideOf(GamepadButton::LeftShoulder), -1);
    // Taken after the swaps, so the refusals are checked against a table that differs from the
    // defaults.
    const Bindings before = b;
    EXPECT_FALSE(b.BindButton(Action::Ability, 0, GamepadButton::East));
    EXPECT_FALSE(b.BindButton(Action::Ability, 0, kNoButton));
    EXPECT_EQ(b, before);
    ExpectEachOnce(b);
}

// BindKey and BindButton refuse or swap, so they cannot build the bad tables wanted here.
// SetKeySlot and SetButtonSlot write a slot as given, and Valid() is what catches the result.
TEST(InputBindingsTest, ATableReadBackIsValidOnlyWhenItCouldHaveBeenMade) {
    struct Case {
        const char* name;
        void (*edit)(Bindings&);
        bool valid;
    };
    // In the rows with a double, the other holder is a default: Left is in HopLeft slot 0 and West
    // in Ability slot 0.
    const Case cases[] = {
        {"as made", [](Bindings&) {}, true},
        {"empty slots", [](Bindings& b) { b.SetKeySlot(Action::HopLeft, 1, kNoKey); }, true},
        {"a key twice", [](Bindings& b) { b.SetKeySlot(Action::Ability, 1, Key::Left); }, false},
        {"a button twice", [](Bindings& b) { b.SetButtonSlot(Action::Pause, 1, GamepadButton::West); },
         false},
        {"Escape moved", [](Bindings& b) { b.SetKeySlot(Action::Pause, 0, Key::P); }, false},
        {"Escape elsewhere too", [](Bindings& b) { b.SetKeySlot(Action::HopLeft, 0, Key::Escape); }, false},
        {"F11", [](Bindings& b) { b.SetKeySlot(Action::HopLeft, 0, Key::F11); }, false},
        {"pad East", [](Bindings& b) { b.SetButtonSlot(Action::HopLeft, 1, GamepadButton::East); }, false},
    };
    for (const Case& c : cases) {
        Bindings b;
        c.edit(b);
        EXPECT_EQ(b.Valid(), c.valid) << c.name;
    }
}

TEST(InputBindingsTest, KeyNamesReadBack) {
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        // Starts as a value that is no key, so a reader that returned true without writing would
        // fail the comparison.
        Key back = Key::Count;
        ASSERT_TRUE(KeyFromScriptName(KeyScriptName(static_cast<Key>(i)), back)) << i;
        EXPECT_EQ(back, static_cast<Key>(i));
    }
    Key k = Key::Left;
    // An unknown name gives false and leaves the caller's key as it was.
    EXPECT_FALSE(KeyFromScriptName("shift", k));
    EXPECT_EQ(k, Key::Left);
}

namespace {
struct Seen {
    float axis = 0, press = 0;
    bool ability = false, pause = false;
};
// Records what a component sees. Updates and fixed steps go to separate lists because the two need
// not come one for one. Both pointers must be set before the first frame, since they are followed
// without a check.
struct Reader : Component {
    std::vector<Seen>* frames = nullptr;
    std::vector<float>* steps = nullptr;
    void Update() override {
        frames->push_back({Input::GetAxisRaw("Horizontal"), 0, Input::GetActionDown(Action::Ability),
                           Input::GetActionDown(Action::Pause)});
    }
    void FixedUpdate() override { steps->push_back(Input::GetAxisPressSinceStep("Horizontal")); }
};
}  // namespace

TEST(InputBindingsTest, TheGameReadsTheActionsThroughTheTableAtOnce) {
    Engine engine;
    HeadlessBackend backend(engine);
    std::vector<Seen> frames;
    std::vector<float> steps;
    auto* r = GameObject::Create("Reader")->AddComponent<Reader>();
    r->frames = &frames;
    r->steps = &steps;
    Input& in = engine.input();
    Bindings own;
    own.BindKey(Action::HopLeft, 0, Key::J);  // Left is free now
    own.BindKey(Action::Ability, 0, Key::K);  // Space is free
    own.BindKey(Action::Pause, 1, Key::P);
    own.BindButton(Action::HopRight, 1, GamepadButton::RightShoulder);
    in.SetBindings(own);
    backend.StepFrame();

    // One tap takes two frames: frames[0] is the one with the key down and frames[1] the one after
    // its release. Clearing first makes index 0 belong to this tap, and the release keeps the key
    // from reaching the next one. steps gathers the fixed steps of both frames.
    auto tap = [&](auto press) {
        frames.clear();
        steps.clear();
        press(true);
        backend.StepFrame();
        press(false);
        backend.StepFrame();
    };
    tap([&](bool d) { in.SetKey(Key::J, d); });
    EXPECT_EQ(frames[0].axis, -1) << "J hops left";
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[0], -1) << "and the fixed step sees its press";
    tap([&](bool d) { in.SetKey(Key::Left, d); });
    EXPECT_EQ(frames[0].axis, 0) << "Left no longer hops";
    // The steps of both frames are looked at, since a press seen late would be in a later entry.
    for (float s : steps) EXPECT_EQ(s, 0);
    tap([&](bool d) { in.SetGamepadButton(GamepadButton::RightShoulder, d); });
    EXPECT_EQ(frames[0].axis, 1);
    EXPECT_EQ(steps[0], 1);
    tap([&](bool d) { in.SetKey(Key::K, d); });
    EXPECT_TRUE(frames[0].ability);
    tap([&](bool d) { in.SetKey(Key::Space, d); });
    EXPECT_FALSE(frames[0].ability) << "Space is no ability key now";
    tap([&](bool d) { in.SetKey(Key::P, d); });
    EXPECT_TRUE(frames[0].pause);
    tap([&](bool d) { in.SetKey(Key::Escape, d); });
    EXPECT_TRUE(frames[0].pause) << "Escape always pauses";

    // A held table (a replay's) stands in for the player's until it is let go; changes meanwhile wait.
    in.HoldBindings(Bindings::Defaults());
    tap([&](bool d) { in.SetKey(Key::Left, d); });
    EXPECT_EQ(frames[0].axis, -1);
    Bindings later = own;
    later.BindKey(Action::HopLeft, 1, Key::H);
    // While a table is held, SetBindings changes only the player's own: the game still reads the
    // defaults, though ownBindings() already has H.
    in.SetBindings(later);
    EXPECT_EQ(in.bindings(), Bindings::Defaults());
    EXPECT_EQ(in.ownBindings(), later) << "what the settings show";
    // Letting go brings in the table set meanwhile, not the one in force when the hold began: H
    // now hops left, which it did not do in own.
    in.ReleaseHeldBindings();
    EXPECT_EQ(in.bindings(), later);
    tap([&](bool d) { in.SetKey(Key::H, d); });
    EXPECT_EQ(frames[0].axis, -1);
}
