// The axis "Horizontal" from keyboard, gamepad and the on-screen buttons, and keys pressed this frame.
#include "engine/input.h"

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"

using namespace engine;

namespace {
using K = ScriptedInput::Kind;
// The defaults let a script line give only what its kind of event uses. In Stick, Axis and button
// events Key::Left is just a filler to reach the later arguments.
ScriptedInput At(long frame, K kind, Key key = Key::Left, float value = 0,
                 GamepadButton b = GamepadButton::South) {
    ScriptedInput s;
    s.frame = frame;
    s.kind = kind;
    s.key = key;
    s.value = value;
    s.button = b;
    return s;
}
}  // namespace

TEST(InputTest, HorizontalAxisFromEverySource) {
    Engine engine;
    HeadlessBackend backend(engine);
    backend.SetScript({
        At(2, K::KeyDown, Key::Left),
        At(3, K::KeyUp, Key::Left),
        At(3, K::KeyDown, Key::D),
        At(4, K::KeyDown, Key::A),  // A with D held: they cancel
        At(5, K::KeyUp, Key::D),
        At(5, K::KeyUp, Key::A),
        At(5, K::Stick, Key::Left, 0.2f),  // inside the dead zone
        At(6, K::Stick, Key::Left, 0.9f),
        At(7, K::Stick, Key::Left, 0),
        At(7, K::ButtonDown, Key::Left, 0, GamepadButton::DpadLeft),
        At(8, K::ButtonUp, Key::Left, 0, GamepadButton::DpadLeft),
        At(8, K::Axis, Key::Left, 0.4f),  // the on-screen button holds the virtual axis
        At(9, K::Axis, Key::Left, 0),
    });
    std::vector<float> seen;
    // Samples the axis once per Update, so entry n - 1 of `seen` belongs to frame n.
    struct Reader : Component {
        std::vector<float>* out = nullptr;
        void Update() override { out->push_back(Input::GetAxisRaw("Horizontal")); }
    };
    GameObject::Create("r")->AddComponent<Reader>()->out = &seen;
    backend.Run(9);
    // An event counts from the very frame it is scripted for: Left goes down at 2 and the second
    // entry is -1. The raw axis gives whole steps, so the stick at 0.9 and the virtual axis at 0.4
    // both read 1, while 0.2 on the stick reads 0.
    EXPECT_EQ(seen, (std::vector<float>{0, -1, 1, 0, 0, 1, -1, 1, 0}));
    // An axis that no event has touched reads 0.
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
}

TEST(InputTest, KeyDownOnlyInTheFrameItWentDown) {
    Engine engine;
    HeadlessBackend backend(engine);
    // The entry for frame 3 stands after the one for frame 5 and still takes effect at 3: the
    // frame number counts, not the place in the list.
    backend.SetScript({At(2, K::KeyDown, Key::Escape), At(5, K::KeyUp, Key::Escape),
                       At(3, K::ButtonDown, Key::Left, 0, GamepadButton::South)});
    std::vector<int> downs, held, south;
    struct Reader : Component {
        std::vector<int>*d, *h, *s;
        void Update() override {
            d->push_back(Input::GetKeyDown(Key::Escape));
            h->push_back(Input::GetKey(Key::Escape));
            s->push_back(Input::GetButtonDown(GamepadButton::South));
        }
    };
    auto* r = GameObject::Create("r")->AddComponent<Reader>();
    r->d = &downs, r->h = &held, r->s = &south;
    backend.Run(5);
    EXPECT_EQ(downs, (std::vector<int>{0, 1, 0, 0, 0}));
    // Held from frame 2 to 4; the release at 5 already shows within frame 5.
    EXPECT_EQ(held, (std::vector<int>{0, 1, 1, 1, 0}));
    EXPECT_EQ(south, (std::vector<int>{0, 0, 1, 0, 0}));
}

TEST(InputTest, PointerEventsArriveInTheNextFrameOnly) {
    Engine engine;
    // Pushed while no frame is running, so the event waits in a queue and pointerEvents() stays
    // empty until the next Step.
    engine.input().PushPointer({PointerEvent::Type::Down, 0, {100, 200}});
    EXPECT_TRUE(engine.input().pointerEvents().empty());
    engine.Step(0.016f);
    ASSERT_EQ(engine.input().pointerEvents().size(), 1u);
    EXPECT_EQ(engine.input().pointerEvents()[0].position, Vector2(100, 200));
    // Each Step replaces the list, so an event not read during its own frame is gone.
    engine.Step(0.016f);
    EXPECT_TRUE(engine.input().pointerEvents().empty());
}
