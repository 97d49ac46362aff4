// Game time against real time, delayed calls and routines.
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"

using namespace engine;

namespace {
// The members are built in the order they are written: the owner is created last because
// GameObject::Create needs a running engine. A frame is 0.01 s, so ten frames make 0.1 s of real
// time.
class TimeTest : public ::testing::Test {
  protected:
    Engine engine;
    HeadlessBackend backend{engine, 0.01f};
    Component* owner = GameObject::Create("owner")->AddComponent<Component>();
};

// Counts five waits and then ends, which takes at least 5 * step on the chosen clock. The count
// goes through a pointer because the routine outlives the call that starts it, so the int must
// live as long as the routine may run.
Routine Count(int* ticks, float step, bool real) {
    for (int i = 0; i < 5; ++i) {
        if (real)
            co_await WaitRealSeconds(step);
        else
            co_await WaitSeconds(step);
        ++*ticks;
    }
}
}  // namespace

TEST_F(TimeTest, ScaledAndUnscaledClocks) {
    backend.Run(10);
    EXPECT_NEAR(Time::time(), 0.1f, 1e-5);
    Time::SetTimeScale(0.5f);
    backend.Run(10);
    // Ten frames at full speed give 0.1 s and ten at half speed 0.05 s more, while real time runs
    // on to 0.2 s.
    EXPECT_NEAR(Time::time(), 0.15f, 1e-5);
    EXPECT_NEAR(Time::unscaledTime(), 0.2f, 1e-5);
    EXPECT_NEAR(Time::deltaTime(), 0.005f, 1e-6);
    Time::SetTimeScale(-3);
    // A negative scale is taken as 0, so game time can stand still but not run backwards.
    EXPECT_EQ(Time::timeScale(), 0);
}

TEST_F(TimeTest, FixedStepsFollowGameTime) {
    struct Fixed : Component {
        int steps = 0;
        float seenDelta = 0;
        void FixedUpdate() override {
            ++steps;
            // Inside FixedUpdate deltaTime has to be the fixed 0.02 s step, not the 0.01 s of the
            // frame that called it.
            seenDelta = Time::deltaTime();
        }
    };
    auto* f = GameObject::Create("f")->AddComponent<Fixed>();
    backend.Run(100);  // 1 s of game time: 50 steps of 0.02 s
    EXPECT_EQ(f->steps, 50);
    EXPECT_FLOAT_EQ(f->seenDelta, 0.02f);
    Time::SetTimeScale(0);
    backend.Run(100);
    EXPECT_EQ(f->steps, 50) << "no physics steps while paused";
}

TEST_F(TimeTest, TimeScaleZeroFreezesGameTimeRoutinesButNotRealTimeOnes) {
    int game = 0, real = 0;
    owner->StartRoutine(Count(&game, 0.1f, false));
    owner->StartRoutine(Count(&real, 0.1f, true));
    Time::SetTimeScale(0);
    // 60 frames are 0.6 s of real time. Five waits of 0.1 s need 0.5 s, and the spare tenth covers
    // waits that end a frame late.
    backend.Run(60);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 5);
    // The paused routine is still alive and waiting, which is what lets it finish all five counts
    // once the scale is back at 1.
    EXPECT_EQ(engine.runningRoutines(), 1u);
    Time::SetTimeScale(1);
    backend.Run(60);
    EXPECT_EQ(game, 5);
    EXPECT_EQ(engine.runningRoutines(), 0u);
}

TEST_F(TimeTest, RoutineRunsToFirstWaitAtOnceAndWaitsAtLeastAFrame) {
    int before = 0, after = 0;
    // The lambda captures nothing and takes pointers as parameters, because a coroutine copies its
    // parameters into its own frame, while captures stay in the lambda object and can be gone when
    // it resumes.
    auto r = [](int* b, int* a) -> Routine {
        ++*b;
        co_await WaitSeconds(0);
        ++*a;
        co_await NextFrame();
        ++*a;
    };
    owner->StartRoutine(r(&before, &after));
    EXPECT_EQ(before, 1);
    // A wait of zero seconds still gives up control, so the code after it runs in the next frame
    // and not within StartRoutine.
    EXPECT_EQ(after, 0);
    backend.StepFrame();
    EXPECT_EQ(after, 1);
    backend.StepFrame();
    EXPECT_EQ(after, 2);
}

TEST_F(TimeTest, RoutinesStopWithTheirOwnerOrOnRequest) {
    int a = 0, b = 0;
    auto* other = GameObject::Create("other")->AddComponent<Component>();
    owner->StartRoutine(Count(&a, 0.02f, false));
    RoutineId id = other->StartRoutine(Count(&b, 0.02f, false));
    backend.Run(3);
    Destroy(owner->gameObject());
    other->StopRoutine(id);
    // The counts are noted after both stops. Each routine still has waits left out of its five,
    // and 20 frames are 0.2 s, so one that went on running would be seen to count.
    const int a0 = a, b0 = b;
    backend.Run(20);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(b, b0);
    EXPECT_EQ(engine.runningRoutines(), 0u);
}

TEST_F(TimeTest, WaitUntilChecksEachFrame) {
    bool flag = false;
    int done = 0;
    auto r = [](bool* f, int* d) -> Routine {
        co_await WaitUntil([f] { return *f; });
        ++*d;
    };
    owner->StartRoutine(r(&flag, &done));
    backend.Run(5);
    EXPECT_EQ(done, 0);
    flag = true;
    // The condition is asked again in every frame, so one frame after the flag turns true is
    // enough.
    backend.StepFrame();
    EXPECT_EQ(done, 1);
}

TEST_F(TimeTest, DelayedCallsOnGameAndRealTime) {
    int game = 0, real = 0;
    owner->Invoke([&] { ++game; }, 0.05f);
    owner->InvokeRealtime([&] { ++real; }, 0.05f);
    Time::SetTimeScale(0);
    backend.Run(10);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    Time::SetTimeScale(1);
    // The ten paused frames did not shorten the game-time delay: four frames make 0.04 s, still
    // under 0.05 s, and two more pass it.
    backend.Run(4);
    EXPECT_EQ(game, 0);
    backend.Run(2);
    EXPECT_EQ(game, 1);
}

TEST_F(TimeTest, DelayedCallsDieWithOwnerAndCanBeCancelled) {
    int calls = 0;
    auto* other = GameObject::Create("x")->AddComponent<Component>();
    owner->Invoke([&] { ++calls; }, 0.05f);
    other->Invoke([&] { ++calls; }, 0.05f);
    // The two calls are dropped in different ways: one by request with its owner still alive, the
    // other by destroying just the component that asked for it.
    owner->CancelInvokes();
    Destroy(other);
    backend.Run(20);
    EXPECT_EQ(calls, 0);
}

TEST_F(TimeTest, LongFrameAdvancesGameTimeByAtMostTheCap) {
    // A single frame of 5 s, as after a long hang. Game time takes no more than maximumDeltaTime
    // from it, while real time takes it all.
    engine.Step(5.0f);
    EXPECT_NEAR(Time::time(), engine.clock().maximumDeltaTime, 1e-5);
    EXPECT_NEAR(Time::unscaledTime(), 5.0f, 1e-5);
}

// The cap bounds the real time a frame counts for; the time scale applies to what is left, so slow
// motion stays exactly as slow through a hitch.
TEST(TimeCapTest, TheCapComesBeforeTheTimeScale) {
    // With the cap at a third of a second, scale 0.5 and a 1 s frame give 1/3 * 0.5 = 1/6. Scaling
    // first would give 0.5, cut to 1/3, which is twice as fast. Scale 2 shows the other side: 2/3
    // of a second is allowed, as the cap holds for the unscaled frame.
    const struct {
        float scale;
        float frame;
        float gameDelta;
    } cases[] = {
        {1, 1, 1.0f / 3},
        {0.5f, 1, 1.0f / 6},
        {2, 1, 2.0f / 3},
        {0.5f, 0.25f, 0.125f},  // under the cap: only the scale
        {0.5f, 1.0f / 60, 1.0f / 120},
    };
    for (const auto& c : cases) {
        // A new engine for each case starts its clock at 0, so after one step the total game time
        // equals that step's delta.
        Engine engine;
        Time::SetTimeScale(c.scale);
        engine.Step(c.frame);
        EXPECT_NEAR(Time::deltaTime(), c.gameDelta, 1e-6) << "scale " << c.scale << ", frame " << c.frame;
        EXPECT_NEAR(Time::time(), c.gameDelta, 1e-6);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), c.frame) << "real time is never capped";
    }
}

TEST_F(TimeTest, TargetFrameRate) {
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(Application::targetFrameRate(), 60);
}
