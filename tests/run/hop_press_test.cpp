// Every press of a hop key or jump button hops once, at any frame rate: taps shorter than a frame, presses
// in frames without a physics step, a press during a hop kept for its landing (one, the latest), and a
// held direction hopping at every landing.
#include <tuple>

#include "run/run_fixture.h"

namespace {
struct StepCounter : engine::Component {
    long steps = 0;
    void FixedUpdate() override { ++steps; }
};

struct HopCase;
}  // namespace
class HopPressTest;
namespace {
struct HopCase {
    const char* name;
    void (*play)(HopPressTest& t, int fps);
    int level;  // where the player stands in the end
    int column;
};
}  // namespace

class HopPressTest : public RunTest, public ::testing::WithParamInterface<std::tuple<HopCase, int>> {
  public:
    using RunTest::eng;
    // Levels 1 to 4 with a platform in every column a hop from the start can reach, so every pattern
    // lands wherever it goes.
    void LayOutEveryReachableColumn() {
        for (int level = 1; level <= 4; ++level)
            for (int c = 1; c <= 7; ++c)
                if (std::abs(c - 4) <= level && (c - 4 + level) % 2 == 0) PlacePlatform(level, c);
    }
    void Tick(int fps, long n = 1) { FramesAt(fps, n); }
    template <class F>
    bool TickUntil(int fps, F cond, long max = 2000) {
        for (long i = 0; i < max && !cond(); ++i) Tick(fps);
        return cond();
    }
    // Down and up both fed before the next frame.
    void TapKey(engine::Key k) {
        eng.input().SetKey(k, true);
        eng.input().SetKey(k, false);
    }
    void Pointer(engine::PointerEvent::Type type, engine::Button* b) {
        eng.input().PushPointer(
            {type, 1, b->gameObject()->GetComponent<engine::RectTransform>()->CanvasPosition()});
    }
    void TapButton(engine::Button* b) {
        eng.input().PushTap(b->gameObject()->GetComponent<engine::RectTransform>()->CanvasPosition(), 1);
    }
    engine::Button* right() const { return screen()->display.rightJumpButton.get(); }
    engine::Button* left() const { return screen()->display.leftJumpButton.get(); }
    // Runs frames until the next one will run no physics step (when the rate has such frames at all).
    void UntilAFrameWithoutAStepComes(int fps) {
        const engine::Clock& c = eng.clock();
        const double dt = 1.0 / fps;
        if (dt >= c.fixedDeltaTime) return;
        for (int i = 0; i < 10 && c.fixedAccumulator + dt + 1e-7 >= c.fixedDeltaTime; ++i) Tick(fps);
    }
    // One frame in which no physics step runs, where the rate allows it.
    void FrameWithoutAStep(int fps) {
        const long before = steps->steps;
        Tick(fps);
        if (fps > 50) {
            EXPECT_EQ(steps->steps, before) << "the press falls between physics steps";
        }
    }
    bool hopping() const { return player()->_isJump; }
    int level() const { return status()->PlayerCurrentLevelCounter; }

    StepCounter* steps = nullptr;
};

namespace {
const HopCase kCases[] = {
    {"KeyTapInsideOneFrame",
     [](HopPressTest& t, int fps) {
         t.TapKey(engine::Key::Right);
         t.Tick(fps);
     },
     1, 5},
    {"JumpButtonTapInsideOneFrame",
     [](HopPressTest& t, int fps) {
         t.TapButton(t.right());
         t.Tick(fps);
     },
     1, 5},
    {"KeyHeldForOneFrameWithoutAStep",
     [](HopPressTest& t, int fps) {
         t.UntilAFrameWithoutAStepComes(fps);
         t.eng.input().SetKey(engine::Key::D, true);
         t.FrameWithoutAStep(fps);
         t.eng.input().SetKey(engine::Key::D, false);
     },
     1, 5},
    {"JumpButtonHeldForOneFrameWithoutAStep",
     [](HopPressTest& t, int fps) {
         t.UntilAFrameWithoutAStepComes(fps);
         t.Pointer(engine::PointerEvent::Type::Down, t.left());
         t.FrameWithoutAStep(fps);
         t.Pointer(engine::PointerEvent::Type::Up, t.left());
     },
     1, 3},
    {"APressDuringAHopHopsAtItsLanding",
     [](HopPressTest& t, int fps) {
         t.TapKey(engine::Key::Right);
         ASSERT_TRUE(t.TickUntil(fps, [&] { return t.hopping(); }));
         t.Tick(fps);
         t.TapKey(engine::Key::Left);
         t.Tick(fps);
         EXPECT_TRUE(t.hopping()) << "still the first hop";
         EXPECT_EQ(t.level(), 0);
     },
     2, 4},
    {"TwoPressesDuringOneHopKeepOneTheLatest",
     [](HopPressTest& t, int fps) {
         t.TapButton(t.right());
         ASSERT_TRUE(t.TickUntil(fps, [&] { return t.hopping(); }));
         t.TapButton(t.right());
         t.Tick(fps);
         t.TapButton(t.left());
         t.Tick(fps);
         EXPECT_TRUE(t.hopping()) << "both in the first hop";
     },
     2, 4},
    {"HoldingHopsAtEveryLanding",
     [](HopPressTest& t, int fps) {
         t.eng.input().SetKey(engine::Key::Right, true);
         ASSERT_TRUE(t.TickUntil(fps, [&] { return t.level() == 3; }));
         t.eng.input().SetKey(engine::Key::Right, false);
     },
     3, 7},
    {"ReleasedAsTheHopLandsStandsThere",
     [](HopPressTest& t, int fps) {
         t.eng.input().SetKey(engine::Key::Right, true);
         ASSERT_TRUE(t.TickUntil(fps, [&] { return t.level() == 1; }));
         t.eng.input().SetKey(engine::Key::Right, false);
     },
     1, 5},
    {"ReleasedDuringTheHopStandsAfterIt",
     [](HopPressTest& t, int fps) {
         t.eng.input().SetGamepadButton(engine::GamepadButton::DpadLeft, true);
         ASSERT_TRUE(t.TickUntil(fps, [&] { return t.hopping(); }));
         t.eng.input().SetGamepadButton(engine::GamepadButton::DpadLeft, false);
     },
     1, 3},
};
}  // namespace

TEST_P(HopPressTest, EndsWhereItsPressesLeadAtAnyFrameRate) {
    const auto& [c, fps] = GetParam();
    StartRun();
    WaitForTransition();
    ClearWorld();
    screen()->ConfirmTutorial();
    Frame();
    LayOutEveryReachableColumn();
    steps = engine::GameObject::Create("Steps")->AddComponent<StepCounter>();
    Tick(fps, 3);
    ASSERT_EQ(column(), 4);
    c.play(*this, fps);
    // Time for one more hop than the presses asked for, had one been seen twice.
    Tick(fps, fps);
    EXPECT_EQ(level(), c.level);
    EXPECT_EQ(column(), c.column);
    EXPECT_FALSE(hopping());
    EXPECT_FALSE(player()->_dead);
}

INSTANTIATE_TEST_SUITE_P(PressPatterns, HopPressTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(30, 60, 144, 240)),
                         [](const ::testing::TestParamInfo<std::tuple<HopCase, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "At" +
                                    std::to_string(std::get<1>(info.param)) + "fps";
                         });

// Two fingers on one jump button, and the button goes (the scene is left): nothing stays held for the
// next scene to hop with.
TEST_F(RunTest, AJumpButtonThatGoesLetsGoOfEveryFingersPress) {
    StartRun();
    WaitForTransition();
    screen()->ConfirmTutorial();
    Frame();
    engine::Button* right = screen()->display.rightJumpButton.get();
    const engine::Vector2 at = right->gameObject()->GetComponent<engine::RectTransform>()->CanvasPosition();
    eng.input().PushPointer({engine::PointerEvent::Type::Down, 1, at});
    eng.input().PushPointer({engine::PointerEvent::Type::Down, 2, at});
    Frame();
    ASSERT_EQ(engine::Input::GetAxisRaw("Horizontal"), 1);
    eng.input().PushPointer({engine::PointerEvent::Type::Up, 1, at});
    Frame();
    EXPECT_EQ(engine::Input::GetAxisRaw("Horizontal"), 1) << "the other finger still holds it";
    eng.input().PushPointer({engine::PointerEvent::Type::Down, 1, at});
    Frame();
    engine::Destroy(right->gameObject());
    Frame();
    EXPECT_EQ(engine::Input::GetAxisRaw("Horizontal"), 0);
}
