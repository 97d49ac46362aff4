// The axis "Horizontal" from keyboard, gamepad and the on-screen buttons, and keys pressed this frame.
#include "engine/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/time.h"

using namespace engine;

namespace {
// One feed of the input before the frame with that number (frames count from 1), as a backend gives it.
struct Feed {
    long frame;
    std::function<void(Input&)> give;
};
// The lambda holds its own copy of the key, so a feed built now can be given many frames later,
// after this call's arguments are gone.
Feed KeyDown(long frame, Key k) {
    return {frame, [k](Input& in) { in.SetKey(k, true); }};
}
Feed KeyUp(long frame, Key k) {
    return {frame, [k](Input& in) { in.SetKey(k, false); }};
}
Feed Stick(long frame, float x) {
    return {frame, [x](Input& in) { in.SetGamepadStick(x); }};
}
Feed ButtonDown(long frame, GamepadButton b) {
    return {frame, [b](Input& in) { in.SetGamepadButton(b, true); }};
}
Feed ButtonUp(long frame, GamepadButton b) {
    return {frame, [b](Input& in) { in.SetGamepadButton(b, false); }};
}
Feed Axis(long frame, float v) {
    return {frame, [v](Input& in) { in.SetVirtual("Horizontal", v); }};
}
// Runs the frames, each after the feeds of its number in the order listed.
void RunFed(Engine& engine, HeadlessBackend& backend, const std::vector<Feed>& feeds, long frames) {
    // Frames are numbered here from 1, so a feed numbered 0 or above `frames` is never given.
    for (long frame = 1; frame <= frames; ++frame) {
        // The whole list is scanned for each frame, so feeds need not be sorted by frame. Only the
        // order among feeds of one frame matters, since they are given as listed.
        for (const Feed& f : feeds)
            if (f.frame == frame) f.give(engine.input());
        // Steps only after the frame's feeds are in, so an Update in frame n already sees the
        // feeds numbered n.
        backend.StepFrame();
    }
}
}  // namespace

TEST(InputTest, HorizontalAxisFromEverySource) {
    Engine engine;
    HeadlessBackend backend(engine);
    const std::vector<Feed> feeds = {
        KeyDown(2, Key::Left),
        KeyUp(3, Key::Left),
        KeyDown(3, Key::D),
        KeyDown(4, Key::A),  // A with D held: they cancel
        KeyUp(5, Key::D),
        KeyUp(5, Key::A),
        Stick(5, 0.2f),  // inside the dead zone
        Stick(6, 0.9f),
        Stick(7, 0),
        ButtonDown(7, GamepadButton::DpadLeft),
        ButtonUp(8, GamepadButton::DpadLeft),
        Axis(8, 0.4f),  // the on-screen button holds the virtual axis
        Axis(9, 0),
    };
    std::vector<float> seen;
    struct Reader : Component {
        std::vector<float>* out = nullptr;
        void Update() override { out->push_back(Input::GetAxisRaw("Horizontal")); }
    };
    // `out` must be set before the first frame runs, because Update writes through it without a
    // null check.
    GameObject::Create("r")->AddComponent<Reader>()->out = &seen;
    RunFed(engine, backend, feeds, 9);
    // One value for each frame: nothing 0, Left -1, D 1, A against D 0, stick at 0.2 gives 0,
    // stick at 0.9 gives 1, D-pad left -1, virtual 0.4 gives 1, all released 0. The raw axis
    // reports whole steps, so neither 0.9 nor 0.4 comes through as itself.
    EXPECT_EQ(seen, (std::vector<float>{0, -1, 1, 0, 0, 1, -1, 1, 0}));
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
}

TEST(InputTest, KeyDownOnlyInTheFrameItWentDown) {
    Engine engine;
    HeadlessBackend backend(engine);
    // South is never released, so its single 1 in frame 3 shows that the down answer ends with the
    // frame and does not wait for an up.
    const std::vector<Feed> feeds = {KeyDown(2, Key::Escape), KeyUp(5, Key::Escape),
                                     ButtonDown(3, GamepadButton::South)};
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
    // The three pointers have no initial value, so they are set here, before RunFed starts the
    // first Update.
    r->d = &downs, r->h = &held, r->s = &south;
    RunFed(engine, backend, feeds, 5);
    EXPECT_EQ(downs, (std::vector<int>{0, 1, 0, 0, 0}));
    EXPECT_EQ(held, (std::vector<int>{0, 1, 1, 1, 0}));
    EXPECT_EQ(south, (std::vector<int>{0, 0, 1, 0, 0}));
}

TEST(InputTest, PointerEventsArriveInTheNextFrameOnly) {
    Engine engine;
    engine.input().PushPointer({PointerEvent::Type::Down, 0, {100, 200}});
    EXPECT_TRUE(engine.input().pointerEvents().empty());
    engine.Step(0.016f);
    // An ASSERT rather than an EXPECT, since the next line indexes the first event and must not
    // run on an empty list.
    ASSERT_EQ(engine.input().pointerEvents().size(), 1u);
    EXPECT_EQ(engine.input().pointerEvents()[0].position, Vector2(100, 200));
    // Nothing was pushed before this step, so it has to leave the list empty instead of showing
    // the old event again.
    engine.Step(0.016f);
    EXPECT_TRUE(engine.input().pointerEvents().empty());
}

TEST(InputTest, ATapIsOneFingerDownThenUpAtThePlaceInTheNextFrame) {
    Engine engine;
    std::vector<InputFeed> fed;
    engine.input().SetFeedObserver([&](const InputFeed& f) { fed.push_back(f); });
    engine.input().PushTap({300, 40}, 2);
    EXPECT_TRUE(engine.input().pointerEvents().empty());
    // No step has run yet, so the observer is called while the tap is being pushed, not when the
    // events reach a frame.
    ASSERT_EQ(fed.size(), 2u) << "a recorder hears both halves";
    engine.Step(0.016f);
    const std::vector<PointerEvent>& ev = engine.input().pointerEvents();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].type, PointerEvent::Type::Down);
    EXPECT_EQ(ev[1].type, PointerEvent::Type::Up);
    for (const PointerEvent& e : ev) {
        EXPECT_EQ(e.id, 2);
        EXPECT_EQ(e.position, Vector2(300, 40));
    }
}

// ---- edges since the last fixed step ----

namespace {
// What each fixed step saw, with the frame it ran in.
struct StepSeen {
    // Several steps can share one frame number, and a frame too short for a step leaves no entry
    // at all.
    long frame = 0;
    bool keyDown = false, keyUp = false, buttonDown = false, pointerDown = false, pointerUp = false;
    // Signed: 1 for a press to the right, -1 for one to the left, 0 when the step saw no new
    // press, even if a key is held.
    float press = 0;
};
struct StepRecorder : Component {
    std::vector<StepSeen>* out = nullptr;
    void FixedUpdate() override {
        // The values fill StepSeen by position, so their order must follow its fields. Five of
        // them are bools, and swapping two would still compile.
        out->push_back(
            {Time::frameCount(), Input::GetKeyDownSinceStep(Key::Right), Input::GetKeyUpSinceStep(Key::Right),
             Input::GetButtonDownSinceStep(GamepadButton::South), Input::GetPointerDownSinceStep(3),
             Input::GetPointerUpSinceStep(3), Input::GetAxisPressSinceStep("Horizontal")});
    }
};

// Frame times: steady rates, and an uneven run of frames with no step, one, and three.
struct FrameTimes {
    const char* name;
    // Frame times in seconds, repeated for as long as the test runs.
    std::vector<float> cycle;
};
const FrameTimes kFrameTimes[] = {
    {"30 fps", {1.0f / 30}},
    {"60 fps", {1.0f / 60}},
    {"144 fps", {1.0f / 144}},
    {"240 fps", {1.0f / 240}},
    {"0, 1 and 3 steps", {0.004f, 0.004f, 0.06f, 0.02f, 0.005f}},
};

// Presses of the key Right (and the pad's South, and pointer 3), fed before the frames named.
struct PressPattern {
    const char* name;
    // `up` must not come before `down`, and both must lie within the 60 frames the test runs.
    long down, up;  // frame numbers (from 1); the same frame: down and up before one frame
};
const PressPattern kPatterns[] = {
    {"down and up before one frame", 5, 5},
    {"held for one frame", 5, 6},
    {"held for a while", 5, 40},
};
}  // namespace

TEST(InputTest, EveryPressIsSeenByExactlyTheFirstFixedStepAfterItAtAnyFrameRate) {
    for (const FrameTimes& times : kFrameTimes)
        for (const PressPattern& p : kPatterns) {
            SCOPED_TRACE(std::string(times.name) + ", " + p.name);
            // A fresh engine for each pairing of times and pattern, so no held key, waiting edge
            // or leftover time carries over.
            Engine engine;
            HeadlessBackend backend(engine);
            std::vector<StepSeen> seen;
            GameObject::Create("r")->AddComponent<StepRecorder>()->out = &seen;
            Input& in = engine.input();
            for (long frame = 1; frame <= 60; ++frame) {
                // The down block stands before the up block because both run in the same pass when
                // the two numbers are equal. The other way round, the key would end up held.
                if (frame == p.down) {
                    in.SetKey(Key::Right, true);
                    in.SetGamepadButton(GamepadButton::South, true);
                    in.PushPointer({PointerEvent::Type::Down, 3, {10, 10}});
                }
                if (frame == p.up) {
                    in.SetKey(Key::Right, false);
                    in.SetGamepadButton(GamepadButton::South, false);
                    in.PushPointer({PointerEvent::Type::Up, 3, {10, 10}});
                }
                // The index is the frame number modulo the length, so frame 1 takes the second
                // entry of a longer cycle. In the uneven one, frames 5 and 6 add 0.004 s each and
                // frame 7 adds 0.06 s, so a press fed before frame 5 may have to wait for frame 7.
                backend.StepFrame(times.cycle[static_cast<std::size_t>(frame) % times.cycle.size()]);
            }
            // Gives the index of the earliest step run in that frame or a later one, or -1 if
            // there was none. Steps are recorded in the order they ran, so the first match is the
            // earliest.
            auto firstStepFrom = [&](long frame) {
                for (std::size_t i = 0; i < seen.size(); ++i)
                    if (seen[i].frame >= frame) return static_cast<long>(i);
                return -1L;
            };
            // The two can be the same step, when no step ran between press and release. That one
            // step must then see both edges.
            const long downStep = firstStepFrom(p.down), upStep = firstStepFrom(p.up);
            // With -1 no index would match, and the loop below would expect every step to see
            // nothing, so a lost press would pass.
            ASSERT_GE(downStep, 0);
            ASSERT_GE(upStep, 0);
            // Every step is checked, not just the expected one, so an edge repeated in the second
            // or third step of the same frame fails too.
            for (std::size_t i = 0; i < seen.size(); ++i) {
                const bool atDown = static_cast<long>(i) == downStep, atUp = static_cast<long>(i) == upStep;
                EXPECT_EQ(seen[i].keyDown, atDown) << "step " << i << " in frame " << seen[i].frame;
                EXPECT_EQ(seen[i].buttonDown, atDown) << "step " << i;
                EXPECT_EQ(seen[i].pointerDown, atDown) << "step " << i;
                EXPECT_EQ(seen[i].press, atDown ? 1.0f : 0.0f) << "step " << i;
                EXPECT_EQ(seen[i].keyUp, atUp) << "step " << i;
                EXPECT_EQ(seen[i].pointerUp, atUp) << "step " << i;
            }
        }
}

TEST(InputTest, FrameLevelKeyDownStaysThisFrameOnlyBesideTheStepEdges) {
    Engine engine;
    HeadlessBackend backend(engine, 1.0f / 240);
    engine.input().SetKey(Key::Space, true);
    engine.input().SetKey(Key::Space, false);
    backend.StepFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Space)) << "a tap inside one frame is this frame's";
    EXPECT_TRUE(Input::GetKeyDownSinceStep(Key::Space)) << "no step ran yet in a 1/240 s frame";
    backend.StepFrame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    // These six make eight frames, 8/240 s in all, which is long enough for a fixed step to run
    // and use up the edge.
    backend.Run(6);
    EXPECT_FALSE(Input::GetKeyDownSinceStep(Key::Space)) << "a step has seen it";
}

TEST(InputTest, APausedFrameAndASceneLoadDropTheEdgesWaiting) {
    Engine engine;
    engine.RegisterScene(1, [] {});
    HeadlessBackend backend(engine, 1.0f / 60);
    std::vector<StepSeen> seen;
    GameObject* r = GameObject::Create("r");
    // Keeps the recorder through both scene loads below, so `seen` goes on growing and the counts
    // are running totals.
    DontDestroyOnLoad(r);
    r->AddComponent<StepRecorder>()->out = &seen;
    auto pressesSeen = [&] {
        int n = 0;
        for (const StepSeen& s : seen) n += s.press != 0;
        return n;
    };
    // The press is made and released while time stands still. Without the drop, its edge would
    // wait and reach the first step after the scale returns to 1.
    Time::SetTimeScale(0);
    engine.input().SetKey(Key::Right, true);
    engine.input().SetKey(Key::Right, false);
    backend.Run(3);
    Time::SetTimeScale(1);
    backend.Run(3);
    EXPECT_EQ(pressesSeen(), 0) << "pressed over a paused game";
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);

    engine.LoadScene(1);
    engine.input().SetKey(Key::Left, true);
    backend.Run(3);
    EXPECT_EQ(pressesSeen(), 1) << "a press after the load counts";
    // Left is still held from the press above, so it is let go first. Only then does setting it
    // again make a new press for the load to drop.
    engine.input().SetKey(Key::Left, false);
    engine.input().SetKey(Key::Left, true);
    engine.LoadScene(1);  // outside a frame: at once
    backend.Run(3);
    EXPECT_EQ(pressesSeen(), 1) << "pressed before the load";
    // A load drops waiting edges but not the state of the keys, so the axis still reads Left.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1) << "what is held stays held";
}

TEST(InputTest, TheVirtualAxisCountsPressesAndEachIsAnEdge) {
    Engine engine;
    // Frames of 1/30 s are long enough to hold a fixed step, so each StepFrame below gives the
    // recorder a chance to see the press just made.
    HeadlessBackend backend(engine, 1.0f / 30);
    std::vector<StepSeen> seen;
    GameObject::Create("r")->AddComponent<StepRecorder>()->out = &seen;
    // The press that the frame's steps saw (only its first step can see one).
    auto lastPress = [&] {
        float press = 0;
        for (const StepSeen& st : seen)
            if (st.frame == Time::frameCount() && st.press != 0) press = st.press;
        return press;
    };
    // One finger taps the right button inside one frame.
    Input::PressVirtualAxis("Horizontal", +1);
    // Released before any frame runs, so the axis reads 0 afterwards while the step still gets the
    // press.
    Input::ReleaseVirtualAxis("Horizontal", +1);
    backend.StepFrame();
    EXPECT_EQ(lastPress(), 1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    // Two fingers on the left, one lifted: still held; the right pressed too: they cancel, the latest
    // press is right's.
    Input::PressVirtualAxis("Horizontal", -1);
    Input::PressVirtualAxis("Horizontal", -1);
    Input::ReleaseVirtualAxis("Horizontal", -1);
    backend.StepFrame();
    EXPECT_EQ(lastPress(), -1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1);
    Input::PressVirtualAxis("Horizontal", +1);
    backend.StepFrame();
    EXPECT_EQ(lastPress(), 1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    backend.StepFrame();
    EXPECT_EQ(lastPress(), 0) << "held is no new press";
    // A release without its press changes nothing; setting the axis replaces every press.
    Input::ReleaseVirtualAxis("Horizontal", +1);
    Input::ReleaseVirtualAxis("Horizontal", +1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1);
    // Clears the left press that was still counted, with no release for it.
    Input::SetVirtualAxis("Horizontal", 0);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    engine.input().SetVirtual("Horizontal", 1);  // a script's axis: down and up before one frame
    engine.input().SetVirtual("Horizontal", 0);
    backend.StepFrame();
    EXPECT_EQ(lastPress(), 1);
}

TEST(InputTest, TheStickPressesWhenItLeavesTheDeadZoneOrTurns) {
    Engine engine;
    HeadlessBackend backend(engine, 1.0f / 30);
    std::vector<StepSeen> seen;
    GameObject::Create("r")->AddComponent<StepRecorder>()->out = &seen;
    std::vector<float> presses;
    // From rest, 0.2 stays in the dead zone: 0. 0.9 leaves it: 1. 0.8 is still out on the same
    // side: 0. -0.9 turns without a stop in the middle: -1. 0.1 comes back in: 0. -0.5 leaves
    // again: -1.
    for (float x : {0.2f, 0.9f, 0.8f, -0.9f, 0.1f, -0.5f}) {
        engine.input().SetGamepadStick(x);
        // The size before the frame is the index of that frame's first step, the one that can see
        // the edge. The ASSERT below makes sure the entry exists before it is read.
        const std::size_t before = seen.size();
        backend.StepFrame();
        ASSERT_GT(seen.size(), before);
        presses.push_back(seen[before].press);
    }
    EXPECT_EQ(presses, (std::vector<float>{0, 1, 0, -1, 0, -1}));
}
