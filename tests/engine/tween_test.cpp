// Tweens: end values and easing, loops, time, target death, control, punches, shakes and paths.
// Frames are 1/64 s so that times add up exactly.
#include "engine/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/tween_pool.h"

using namespace engine;

namespace {

// A power of two, so frame times and sums such as 0.25 + 0.25 are exact in float. Tests can
// therefore name the very frame in which something ends: 0.5 s is the 32nd frame, with no rounding
// to push it into the 33rd.
constexpr float kFrame = 1.0f / 64;

// GoogleTest builds a new fixture for each TEST_F, so no tween or object carries over between
// tests. The member order matters: the backend takes a reference to the engine, and the target
// object is created only once both exist.
class TweenTest : public ::testing::Test {
  protected:
    Engine engine;
    HeadlessBackend backend{engine, kFrame};
    GameObject* go = GameObject::Create("target");
    Transform* tr = go->transform();

    // Steps whole frames, rounded to the nearest: 0.5 s gives 32, but 0.2 s (12.8 frames) gives 13
    // and 0.1 s (6.4) gives 6. Checks that depend on an exact frame use multiples of 1/64 s.
    void Seconds(float s) { backend.Run(static_cast<long>(std::lround(s / kFrame))); }
};

// Compares each component by itself, so a failure tells which axis is off. The tolerance is
// absolute, and callers widen it for angles or interpolated values.
void ExpectVec(Vector3 got, Vector3 want, float tol = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Counts how often a value is written, to show when a tween stops touching its target.
struct Gauge : Component {
    float value = 0;
    int writes = 0;
};

}  // namespace

// ---- easing ----

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number and relies on InOutBounce being its last value: a curve added after
    // it would not be visited until this bound moves.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const auto ease = static_cast<Ease>(e);
        // Compared without tolerance, because tweens promise exact end values and a curve ending
        // at 0.9999 would break that. Times outside 0 to 1 must clamp, also for the curves that
        // overshoot in between.
        EXPECT_EQ(EaseValue(ease, 0), 0) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 1), 1) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, -0.5f), 0) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 1.5f), 1) << EaseName(ease);
        // "?" is the answer for a value without a name, so this catches a curve that was added to
        // the enum but not to the name table.
        EXPECT_STRNE(EaseName(ease), "?");
    }
    EXPECT_STREQ(EaseName(static_cast<Ease>(200)), "?");
}

// Values worked out by hand from the usual formulas. OutQuad at 0.25 is 1 - 0.75² = 0.4375, InExpo
// at 0.5 is 2^-5 = 1/32, and InBounce at 0.5 mirrors OutBounce: 1 - 0.765625 = 0.234375. The InOut
// curves must pass through 0.5 half way, where their two halves meet.
TEST(Ease, KnownValues) {
    struct Case {
        Ease ease;
        float t, want;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 1.0f / 32},
        {Ease::OutExpo, 0.5f, 1 - 1.0f / 32},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.want, 1e-5f) << EaseName(c.ease);
}

TEST(Ease, BackAndElasticOvershootOthersStayInRange) {
    float lowest = 1, highest = 0;
    // Samples only the inside of the curve, 0.01 to 0.99. The bounds ask for a clear overshoot
    // rather than an exact peak, so they hold without pinning the curve's constants.
    for (int k = 1; k < 100; ++k) {
        lowest = std::min(lowest, EaseValue(Ease::InBack, k / 100.0f));
        highest = std::max(highest, EaseValue(Ease::OutBack, k / 100.0f));
    }
    EXPECT_LT(lowest, -0.05f);
    EXPECT_GT(highest, 1.05f);
    float elastic = 0;
    for (int k = 1; k < 100; ++k) elastic = std::max(elastic, EaseValue(Ease::OutElastic, k / 100.0f));
    EXPECT_GT(elastic, 1.1f);
    // These curves must never fall from one sample to the next nor pass 1. The 1e-6 allows for
    // float rounding where the curve is nearly flat, as OutExpo is near its end.
    for (Ease e :
         {Ease::InQuad, Ease::OutQuad, Ease::InOutCubic, Ease::OutSine, Ease::InCirc, Ease::OutExpo}) {
        float prev = 0;
        for (int k = 1; k <= 100; ++k) {
            const float v = EaseValue(e, k / 100.0f);
            EXPECT_GE(v, prev - 1e-6f) << EaseName(e) << " falls at " << k;
            EXPECT_LE(v, 1 + 1e-6f);
            prev = v;
        }
    }
}

// ---- plain tweens ----

TEST_F(TweenTest, EndValuesAreExactAndTheDefaultEasingIsQuadraticOut) {
    // The parent is turned by 30 degrees so that world and local angles differ: the child's local
    // 0 reads as 30 in the world, which is where the "Rotate (world)" case starts.
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 0, 30});
    GameObject* child = GameObject::Create("child", parent->transform());
    Transform* ct = child->transform();
    ct->SetLocalPosition({0.1f, 0.2f, 0});
    ct->SetLocalScale({0.3f, 0.3f, 1});
    // Each case pairs the call that makes a tween with the getter that reads what it changed, so
    // one loop can check them all. Captureless lambdas convert to these plain function pointers.
    struct Case {
        const char* name;
        Tween (*make)(Transform*);
        Vector3 (*read)(Transform*);
        Vector3 start, end;
    } cases[] = {
        {"LocalMove",
         [](Transform* t) {
             return Tweens::LocalMove(t, {0.7f, -1.3f, 0.9f}, 1);
         },
         [](Transform* t) { return t->localPosition(); },
         {0.1f, 0.2f, 0},
         {0.7f, -1.3f, 0.9f}},
        {"LocalMoveY",
         [](Transform* t) { return Tweens::LocalMoveY(t, 5.3f, 1); },
         [](Transform* t) { return t->localPosition(); },
         {0.1f, 0.2f, 0},
         {0.1f, 5.3f, 0}},
        {"Scale",
         [](Transform* t) {
             return Tweens::Scale(t, {1.1f, 0.7f, 1}, 1);
         },
         [](Transform* t) { return t->localScale(); },
         {0.3f, 0.3f, 1},
         {1.1f, 0.7f, 1}},
        {"ScaleX",
         [](Transform* t) { return Tweens::ScaleX(t, 2.5f, 1); },
         [](Transform* t) { return t->localScale(); },
         {0.3f, 0.3f, 1},
         {2.5f, 0.3f, 1}},
        {"LocalRotate",
         [](Transform* t) {
             return Tweens::LocalRotate(t, {0, 0, -170}, 1);
         },
         [](Transform* t) { return t->localEulerAngles(); },
         {0, 0, 0},
         {0, 0, -170}},
        {"Rotate (world)",
         [](Transform* t) {
             return Tweens::Rotate(t, {0, 0, 50}, 1);
         },
         [](Transform* t) { return t->eulerAngles(); },
         {0, 0, 30},
         {0, 0, 50}},
    };
    for (const Case& c : cases) {
        // Every case starts from the same pose; otherwise the end of one would be the start of the
        // next and the expected start values would be wrong.
        ct->SetLocalPosition({0.1f, 0.2f, 0});
        ct->SetLocalScale({0.3f, 0.3f, 1});
        ct->SetLocalEulerAngles({});
        int completions = 0;
        Vector3 atCompletion;
        // The callback captures variables of this loop pass by reference, so the tween has to
        // finish within the pass. It does: 1 s of tween against 1.5 s of frames.
        c.make(ct).OnComplete([&] {
            ++completions;
            atCompletion = c.read(ct);
        });
        Seconds(0.5f);
        // No easing is set, so half the time must give three quarters of the way, 1 - 0.5² = 0.75.
        // For the world rotation that is 30 + 20 * 0.75 = 45 degrees.
        ExpectVec(c.read(ct), c.start + (c.end - c.start) * 0.75f, 1e-4f);
        Seconds(0.5f);
        EXPECT_EQ(completions, 1) << c.name;
        EXPECT_EQ(c.read(ct), c.end) << c.name << ": the end value is exact";
        EXPECT_EQ(atCompletion, c.end) << c.name << ": completion sees the end value";
        // Runs on past the end to show that completion fires once and is not repeated in later
        // frames.
        Seconds(0.5f);
        EXPECT_EQ(completions, 1) << c.name;
        SCOPED_TRACE(c.name);
    }
}

// The target is a world point, so the tween has to go through the parent's offset and scale: (-1 -
// 3) / 2 = -2 and (8 - 4) / 2 = 2 are the local coordinates that put the child there.
TEST_F(TweenTest, WorldMoveOfAChildLandsOnTheWorldPoint) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetLocalPosition({3, 4, 0});
    parent->transform()->SetLocalScale({2, 2, 1});
    Transform* ct = GameObject::Create("child", parent->transform())->transform();
    Tweens::Move(ct, {-1, 8, 0}, 0.5f).SetEase(Ease::Linear);
    Tweens::MoveX(tr, 7, 0.5f);
    // Set after the tween was made, so y and z would be lost if MoveX wrote back a whole position
    // remembered from its creation.
    tr->SetLocalPosition({0, 2, 3});
    Seconds(0.5f);
    ExpectVec(ct->position(), {-1, 8, 0});
    ExpectVec(ct->localPosition(), {-2, 2, 0});
    EXPECT_EQ(tr->localPosition(), Vector3(7, 2, 3)) << "MoveX leaves y and z alone";
}

TEST_F(TweenTest, StartValuesAreTakenWhenTheTweenStartsAfterItsDelay) {
    int starts = 0;
    Tweens::MoveX(tr, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++starts; });
    Seconds(0.25f);
    tr->SetLocalPosition({4, 0, 0});  // moved by someone else before the tween starts
    // Stops one frame short of the delay: 16 + 15 = 31 of its 32 frames have run, so the start
    // callback must not have fired yet.
    Seconds(0.25f - kFrame);
    EXPECT_EQ(starts, 0);
    backend.StepFrame();
    EXPECT_EQ(starts, 1) << "starts as the delay runs out";
    // The starting frame uses up the delay exactly and leaves no time for the tween, so x still
    // has its start value. That value is 4, read now, not the 0 it was when the tween was made.
    EXPECT_EQ(tr->localPosition().x, 4);
    backend.StepFrame();
    EXPECT_NEAR(tr->localPosition().x, 4 + 6 * kFrame, 1e-5f);
    Seconds(1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(tr->localPosition().x, 10);
}

// With SetRelative the given value is an offset from the start: 20 - 170 = -150 degrees, and y
// goes from 1 to 1 + 4 = 5. Angles add as plain numbers and are not wrapped into 0 to 360.
TEST_F(TweenTest, RelativeTweensAddToTheStartValue) {
    tr->SetLocalEulerAngles({0, 0, 20});
    tr->SetLocalPosition({1, 1, 0});
    Tweens::LocalRotate(tr, {0, 0, -170}, 0.5f).SetRelative();
    Tweens::LocalMove(tr, {0, 4, 0}, 0.5f).SetRelative();
    Seconds(0.5f);
    EXPECT_EQ(tr->localEulerAngles(), Vector3(0, 0, -150));
    EXPECT_EQ(tr->localPosition(), Vector3(1, 5, 0));
}

// Each of these tweens adds its own change to the present angles rather than writing absolute
// ones. Two can share a target, and the 10 degrees added by hand survive: y ends at -90 + 90 = 0,
// z at 30, x at 10. Absolute writes would wipe out the others' share.
TEST_F(TweenTest, BlendableRotationsAddUpAndKeepOtherChanges) {
    tr->SetLocalEulerAngles({0, -90, 0});
    Tweens::BlendableRotateBy(tr, {0, 90, 0}, 1);
    Tweens::BlendableRotateBy(tr, {0, 0, 30}, 0.5f).SetEase(Ease::Linear);
    Seconds(0.25f);
    tr->SetLocalEulerAngles(tr->localEulerAngles() + Vector3{10, 0, 0});  // someone else turns it too
    Seconds(0.75f);
    ExpectVec(tr->localEulerAngles(), {10, 0, 30}, 1e-4f);
    EXPECT_EQ(engine.tweens().activeCount(), 0);
}

TEST_F(TweenTest, GenericValuesThroughGetterAndSetter) {
    // The component is the tweens' target, which ties their life to it, while the values
    // themselves may live anywhere, here partly in locals. Those locals are captured by reference,
    // so they must outlast the tweens.
    auto* g = go->AddComponent<Gauge>();
    Color color{1, 0, 0, 0};
    Vector3 v{};
    Vector2 w{2, 2};
    Tweens::To<float>(
        g, [g] { return g->value; },
        [g](float x) {
            g->value = x;
            ++g->writes;
        },
        6.0f, 1)
        .SetEase(Ease::Linear);
    Tweens::To<Color>(
        g, [&] { return color; }, [&](Color c) { color = c; }, Color{1, 0, 0, 1}, 0.5f);
    Tweens::To<Vector3>(
        g, [&] { return v; }, [&](Vector3 x) { v = x; }, Vector3{1, 2, 3}, 0.5f);
    Tweens::To<Vector2>(
        g, [&] { return w; }, [&](Vector2 x) { w = x; }, Vector2{0, 4}, 0.5f);
    Seconds(0.5f);
    EXPECT_NEAR(g->value, 3, 1e-5f);
    EXPECT_EQ(color, Color(1, 0, 0, 1)) << "only the alpha moved";
    EXPECT_EQ(v, Vector3(1, 2, 3));
    EXPECT_EQ(w, Vector2(0, 4));
    Seconds(0.5f);
    EXPECT_EQ(g->value, 6);
    // One write for each of the 64 frames: making the tween writes nothing, and completion adds no
    // second write in the last frame.
    EXPECT_EQ(g->writes, 64);
}

// ---- loops ----

TEST_F(TweenTest, RestartAndYoyoLoops) {
    // One endless and one finite tween run side by side over the same distance, so the two loop
    // types can be compared at the same moments. The first relies on restart being the default
    // type.
    Transform* a = GameObject::Create("a")->transform();
    Transform* b = GameObject::Create("b")->transform();
    int stepsA = 0, stepsB = 0, doneB = 0;
    Tweens::LocalMoveX(a, 4, 1).SetEase(Ease::Linear).SetLoops(-1).OnStepComplete([&] { ++stepsA; });
    Tweens::LocalMoveX(b, 4, 1)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Yoyo)
        .OnStepComplete([&] { ++stepsB; })
        .OnComplete([&] { ++doneB; });
    Seconds(1.25f);
    // At 1.25 s both are a quarter into their second run. Restart begins again from 0 and reads 4
    // * 0.25 = 1; yoyo comes back from 4 and reads 4 - 1 = 3.
    EXPECT_NEAR(a->localPosition().x, 1, 1e-5f) << "restart: back at the start, a quarter on";
    EXPECT_NEAR(b->localPosition().x, 3, 1e-5f) << "yoyo: on the way back";
    Seconds(1);
    EXPECT_NEAR(b->localPosition().x, 1, 1e-5f) << "yoyo: forwards again";
    Seconds(0.75f);
    EXPECT_EQ(b->localPosition().x, 4) << "three runs end at the far end";
    EXPECT_EQ(stepsB, 3);
    EXPECT_EQ(doneB, 1);
    Seconds(7);
    // 1.25 + 1 + 0.75 + 7 = 10 s, so ten runs have just ended. At the end of such a frame an
    // endless restart loop already shows the start of its next run, hence x is 0 and not 4.
    EXPECT_EQ(stepsA, 10);
    EXPECT_EQ(a->localPosition().x, 0);
    EXPECT_EQ(engine.tweens().activeCount(), 1) << "the endless one still runs";
}

TEST_F(TweenTest, IdleBreathingScalesThereAndBackWithoutEnd) {
    tr->SetLocalScale({1, 1, 1});
    Tween idle =
        Tweens::Scale(tr, {1.04f, 0.92f, 1}, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    // Each pass of this loop is one run of the yoyo, so even passes end at the squashed scale and
    // odd ones back at (1, 1, 1). Five rounds would show any drift building up.
    for (int cycle = 0; cycle < 5; ++cycle) {
        Seconds(0.5f);
        const Vector3 want = (cycle % 2 == 0) ? Vector3{1.04f, 0.92f, 1} : Vector3{1, 1, 1};
        ExpectVec(tr->localScale(), want, 1e-5f);
    }
    EXPECT_TRUE(idle.IsActive());
    idle.Kill();
    // Written after the kill: if the tween still ran, the next frame would overwrite it.
    tr->SetLocalScale({1, 1, 1});
    Seconds(0.2f);
    EXPECT_EQ(tr->localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(idle.IsActive());
}

// ---- time ----

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPausedGameTimeOnesDoNot) {
    Transform* real = GameObject::Create("real")->transform();
    int realDone = 0, gameDone = 0;
    Tweens::LocalMoveX(real, 1, 0.3f).SetRealTime().OnComplete([&] { ++realDone; });
    Tweens::LocalMoveX(tr, 1, 0.3f).OnComplete([&] { ++gameDone; });
    // At scale 0 game time stands still while frames go on, so only the real-time tween can pass
    // its 0.3 s within these 32 frames.
    Time::SetTimeScale(0);
    Seconds(0.5f);
    EXPECT_EQ(realDone, 1);
    EXPECT_EQ(real->localPosition().x, 1);
    EXPECT_EQ(gameDone, 0);
    EXPECT_EQ(tr->localPosition().x, 0);
    Time::SetTimeScale(0.5f);
    Seconds(0.5f);
    EXPECT_EQ(gameDone, 0) << "0.25 s of game time so far";
    // Another 0.125 s at half speed brings game time to 0.25 + 0.0625 = 0.3125 s, just past the
    // tween's 0.3 s.
    Seconds(0.125f);
    EXPECT_EQ(gameDone, 1);
}

// The scale applies to time still to come, never to what has already run. 2 s at double speed
// cover 4 of the 10 s, 2 s at half speed add 1, and 1.25 s at four times add the last 5.
TEST_F(TweenTest, PerTweenTimeScaleCanChangeWhileRunning) {
    int done = 0;
    Tween t =
        Tweens::LocalMoveX(tr, 10, 10).SetEase(Ease::Linear).SetTimeScale(2).OnComplete([&] { ++done; });
    Seconds(2);
    EXPECT_NEAR(tr->localPosition().x, 4, 1e-4f);
    EXPECT_EQ(t.timeScale(), 2);
    t.SetTimeScale(0.5f);
    Seconds(2);
    EXPECT_NEAR(tr->localPosition().x, 5, 1e-4f);
    t.SetTimeScale(4);
    Seconds(1.25f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, ATweenMadeInACallbackFollowsWithoutLosingTime) {
    auto* g = go->AddComponent<Gauge>();
    std::vector<float> seen;
    // A flash: up over 0.25 s, then back down over 0.75 s, made when the first part completes.
    auto get = [g] { return g->value; };
    auto set = [g](float v) { g->value = v; };
    Tweens::To<float>(g, get, set, 1.0f, 0.25f).OnComplete([&] {
        seen.push_back(g->value);
        Tweens::To<float>(g, get, set, 0.0f, 0.75f).SetEase(Ease::Linear).OnComplete([&] {
            seen.push_back(g->value);
        });
    });
    Seconds(0.25f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 1);
    // 47 of the second part's 48 frames. Had the new tween missed the frame after its creation, it
    // would end one frame later than the checks below allow.
    Seconds(0.75f - kFrame);
    EXPECT_EQ(seen.size(), 1u);
    backend.StepFrame();
    ASSERT_EQ(seen.size(), 2u) << "the second part takes the whole next frame: no time is lost";
    EXPECT_EQ(seen[1], 0);
}

// ---- target death and control ----

TEST_F(TweenTest, TweensDieSilentlyWithTheirTarget) {
    auto* g = go->AddComponent<Gauge>();
    GameObject* child = GameObject::Create("child", tr);
    int completions = 0, updates = 0;
    Tweens::To<float>(
        g, [g] { return g->value; },
        [g](float v) {
            g->value = v;
            ++g->writes;
        },
        1.0f, 1)
        .OnComplete([&] { ++completions; });
    Tweens::LocalMoveX(child->transform(), 3, 1).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completions;
    });
    Seconds(0.5f);
    // Copied before the Destroy because the gauge goes with its object and must not be read
    // afterwards. By now 0.5 s has written it 32 times.
    const int writes = g->writes;
    const int updatesBefore = updates;
    EXPECT_EQ(engine.tweens().activeCount(), 2);
    Destroy(go);  // the child goes with it
    // Checked before another frame runs: tweens on the object and on its child stop counting as
    // active at once, without waiting for the pool's next step.
    EXPECT_EQ(engine.tweens().activeCount(), 0);
    Seconds(1);
    EXPECT_EQ(writes, 32);
    EXPECT_EQ(updatesBefore, updates);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, ATargetDestroyedDuringTheFrameGetsNoCompletion) {
    // Destroy takes effect at the end of the frame, after tweens run: they must not finish on it.
    struct Killer : Component {
        GameObject* victim = nullptr;
        long atFrame = 0;
        void Update() override {
            if (Time::frameCount() == atFrame) Destroy(victim);
        }
    };
    auto* k = GameObject::Create("killer")->AddComponent<Killer>();
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    k->victim = parent;
    // The frame in which the 0.5 s tween would end, 32 / 64 s, so destruction and completion fall
    // together. The victim is the parent, so the tween must also notice that an object above its
    // target is going.
    k->atFrame = 32;
    int completions = 0;
    Tweens::LocalMoveX(child->transform(), 3, 0.5f).OnComplete([&] { ++completions; });
    // The raw pointer says nothing once the object is gone; the Ref turns false, which proves that
    // the child really was destroyed.
    Ref<GameObject> childRef(child);
    Seconds(1);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(childRef);
}

TEST_F(TweenTest, KillCompletePauseAndStaleHandles) {
    Transform* other = GameObject::Create("other")->transform();
    int completions = 0;
    Tween a = Tweens::LocalMoveX(tr, 10, 1).OnComplete([&] { ++completions; });
    Tweens::Scale(tr, 3, 1).OnComplete([&] { ++completions; });
    Tween c = Tweens::LocalMoveY(other, 10, 1).OnComplete([&] { ++completions; });
    Seconds(0.25f);
    // Killing by target returns how many tweens it stopped, here the move and the scale. Both stay
    // where they are and fire no completion, and the tween on the other object runs on.
    EXPECT_EQ(Tweens::Kill(tr), 2);
    const Vector3 frozen = tr->localPosition();
    c.Pause();
    EXPECT_FALSE(c.IsPlaying());
    EXPECT_TRUE(c.IsActive());
    const float y = other->localPosition().y;
    Seconds(0.5f);
    EXPECT_EQ(tr->localPosition(), frozen);
    EXPECT_EQ(other->localPosition().y, y) << "paused";
    EXPECT_FALSE(a.IsActive());
    a.Kill();
    a.Complete();  // harmless on a dead handle
    c.Play();
    // Takes effect at once: the end value, the callback and the dead handle are all checked
    // without another frame. The single completion counted is this one.
    c.Complete();
    EXPECT_EQ(other->localPosition().y, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(c.IsActive());
    // Slots are reused; an old handle must not reach the tween that took its place.
    Seconds(0.1f);
    Tween fresh = Tweens::LocalMoveX(other, 5, 1);
    a.Kill();
    c.Kill();
    EXPECT_TRUE(fresh.IsActive());
    Seconds(1);
    EXPECT_EQ(other->localPosition().x, 5);
}

TEST_F(TweenTest, CompleteOfAnEndlessTweenEndsAtTheFarEnd) {
    int completions = 0;
    Tween t = Tweens::LocalMoveX(tr, 2, 1).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    // Half way through the second run, on the way back to 0. Completing must still go to 2, the
    // end of a forward run, because an endless loop has no last run to take the end from.
    Seconds(1.5f);
    t.Complete();
    EXPECT_EQ(tr->localPosition().x, 2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::Complete(tr), 0);
}

TEST_F(TweenTest, ACallbackMayKillItsOwnTweenOrDestroyTheTarget) {
    int updates = 0, completions = 0;
    // Declared before it is assigned so that the callback can capture it by reference; by the time
    // the callback runs, it holds the tween's handle.
    Tween t;
    t = Tweens::LocalMoveX(tr, 2, 1)
            .OnUpdate([&] {
                if (++updates == 3) t.Kill();
            })
            .OnComplete([&] { ++completions; });
    Transform* other = GameObject::Create("other")->transform();
    int otherUpdates = 0;
    // Destroying the target from the tween's own callback must end the updates with that one, even
    // though the object itself lasts until the frame is over.
    Tweens::LocalMoveX(other, 2, 1)
        .OnUpdate([&] {
            if (++otherUpdates == 2) Destroy(other->gameObject());
        })
        .OnComplete([&] { ++completions; });
    Seconds(2);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(otherUpdates, 2);
    EXPECT_EQ(completions, 0);
}

// ---- bad input ----

TEST_F(TweenTest, BadInputIsReportedAndHarmless) {
    LogCapture log;
    Tween none = Tweens::Move(nullptr, {1, 1, 0}, 1);
    EXPECT_FALSE(none.IsActive());
    // A refused call returns a dead handle, and setters on it do nothing but return it, so callers
    // can chain without checking first.
    none.SetEase(Ease::Linear).SetLoops(3).OnComplete([] {});
    none.Kill();
    EXPECT_TRUE(log.Contains("Move needs a transform"));
    EXPECT_FALSE(Tweens::Path(tr, {}, 1).IsActive());
    EXPECT_TRUE(log.Contains("Path needs at least one point"));
    EXPECT_FALSE(Tweens::NewSequence(nullptr).IsActive());
    EXPECT_TRUE(log.Contains("sequence needs an object"));
    EXPECT_FALSE(Tweens::To<float>(
                     nullptr, [] { return 0.0f; }, [](float) {}, 1.0f, 1)
                     .IsActive());

    Tween m = Tweens::LocalMoveX(tr, 1, 1);
    Sequence s = Tweens::NewSequence(go);
    // The first append takes the tween over; the second must be refused, since a tween can have
    // only one place in one sequence.
    s.Append(m);
    s.Append(m);
    EXPECT_TRUE(log.Contains("Append: the tween already runs or is in a sequence"));
    s.Append(s);
    EXPECT_TRUE(log.Contains("a sequence cannot hold itself"));
    m.SetLoops(2);
    m.Kill();
    EXPECT_TRUE(log.Contains("Kill on a tween inside a sequence"));
    EXPECT_TRUE(m.IsActive()) << "the refused kill left it in its sequence";
    Seconds(0.5f);
    s.AppendCallback([] {});
    EXPECT_TRUE(log.Contains("AppendCallback: the sequence has already started"));
    // Still the 1 s of the one tween held: neither the second append, nor the sequence appended to
    // itself, nor SetLoops(2) on the nested tween made it longer.
    EXPECT_EQ(s.duration(), 1);
    Tween running = Tweens::LocalMoveY(tr, 1, 1);
    Seconds(0.25f);
    // A tween that has begun on its own cannot be taken into a sequence. The refusal must leave it
    // running and independent, as the next checks show.
    Tweens::NewSequence(go).Append(running);
    EXPECT_TRUE(log.Contains("the tween already runs"));
    EXPECT_TRUE(running.IsActive());
    EXPECT_FALSE(running.IsNested());
}

// ---- callbacks at the end, and delays at 60 frames a second ----

TEST_F(TweenTest, EveryCycleEndsWithItsStepAndOnlyThenComesTheCompletion) {
    std::vector<std::string> log;
    auto note = [&](std::string what, Transform* t) {
        // The name and transform are captured by value because the returned callback outlives this
        // call; only the log, which lives as long as the test, is held by reference. The position
        // is read when the callback fires, so each entry shows what the callback could see.
        return [&log, what, t] { log.push_back(what + "@" + std::to_string(t->localPosition().x)); };
    };
    auto looped = [&](Transform* t, const std::string& name) {
        return Tweens::LocalMoveX(t, 4, 0.5f)
            .SetEase(Ease::Linear)
            .SetLoops(2)
            .OnStepComplete(note(name + " step", t))
            .OnComplete(note(name + " complete", t));
    };
    // Formatted the same way as the notes, "@4.000000". Even the step between two cycles must see
    // 4, so the end value has to be written before the callback and before the restart goes back
    // to 0.
    const std::string end = "@" + std::to_string(4.0f);
    // Run to the end.
    looped(tr, "run");
    Seconds(1.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"run step" + end, "run step" + end, "run complete" + end}));
    // Completed half way through.
    log.clear();
    // Back to 0, as the start is taken from the target: left at 4, the tween would go nowhere and
    // the positions in the log would prove nothing.
    tr->SetLocalPosition({});
    Tween half = looped(tr, "jump");
    Seconds(0.25f);
    // Completed in the first of two cycles, yet both steps are reported before the completion, so
    // the log is the same as for a full run.
    half.Complete();
    EXPECT_EQ(log, (std::vector<std::string>{"jump step" + end, "jump step" + end, "jump complete" + end}));
    // Inside a sequence, which ends after what it holds.
    log.clear();
    tr->SetLocalPosition({});
    Tweens::NewSequence(go)
        .Append(looped(tr, "inner"))
        .OnStepComplete(note("sequence step", tr))
        .OnComplete(note("sequence complete", tr));
    Seconds(1.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"inner step" + end, "inner step" + end, "inner complete" + end,
                                             "sequence step" + end, "sequence complete" + end}));
}

// Has an engine of its own because it needs a frame length that does not divide the delay. Frame 7
// ends at 0.1167 s, and the 0.0067 s beyond the delay must count towards the tween. Starting from
// zero there would give 0.3833 s elapsed after 30 frames instead of 0.39 s.
TEST(TweenAtSixtyFramesTest, TheFrameInWhichADelayEndsCarriesOnIntoTheTween) {
    Engine engine;
    HeadlessBackend backend{engine, 1.0f / 60};
    Transform* t = GameObject::Create("t")->transform();
    long startFrame = 0;
    Tween move = Tweens::MoveX(t, 10, 1).SetEase(Ease::Linear).SetDelay(0.11f).OnStart([&] {
        startFrame = Time::frameCount();
    });
    backend.Run(30);  // half a second
    EXPECT_EQ(startFrame, 7) << "the first frame past 0.11 s";
    EXPECT_NEAR(move.elapsed(), 0.5f - 0.11f, 1e-4f) << "no part of a frame is lost to the delay";
    EXPECT_NEAR(t->position().x, 3.9f, 1e-3f);
    backend.Run(37);  // 1.1166 s in all: the end was at 1.11 s
    EXPECT_EQ(t->position().x, 10);
    EXPECT_FALSE(move.IsActive());
}

// Kill and Complete by target first ask the pool's counts of links: they must agree with a plain count
// through every add and removal, collisions and wrap-arounds of the table included.
TEST(TweenLinkCountsTest, AgreeWithAPlainCountThroughAddsAndRemovals) {
    detail::LinkCounts counts;
    std::map<const Object*, int> plain;
    // A fixed seed, so a failure comes back at the same step in every run.
    std::mt19937 rng(5);
    // Addresses close together and far apart, as objects are.
    std::vector<const Object*> keys;
    // These addresses are only compared and hashed, never followed. Multiples of 3 lie 4096 apart
    // per step and the rest 16, which gives 300 different keys: the small ones end at 4800, below
    // the first large one at 12288. Starting at 1 keeps null out.
    for (std::uintptr_t k = 1; k <= 300; ++k)
        keys.push_back(reinterpret_cast<const Object*>(k * (k % 3 ? 16 : 4096)));
    for (int step = 0; step < 20000; ++step) {
        const Object* p = keys[rng() % keys.size()];
        // Adds get three chances in five, so the counts grow over the run and many keys hold
        // several links at a time. A key must stay present until its last link is removed.
        if (rng() % 5 < 3) {
            counts.Add(p);
            ++plain[p];
        } else if (plain[p] > 0) {
            // Only reached while the plain count is above zero, so each removal has an earlier add
            // to match.
            counts.Remove(p);
            --plain[p];
        }
        // Looks up all 300 keys, not just the one that changed, since a removal that disturbs the
        // table would show on some other key. Doing this at every step would cost 6 million
        // lookups.
        if (step % 97 == 0) {
            for (const Object* q : keys) {
                ASSERT_EQ(counts.Has(q), plain[q] > 0) << "step " << step;
            }
        }
    }
    for (const Object* q : keys)
        while (plain[q] > 0) {
            // Empties the table completely, one link at a time, so that keys leave in large
            // numbers and anything left behind shows in the final check.
            counts.Remove(q);
            --plain[q];
        }
    for (const Object* q : keys) EXPECT_FALSE(counts.Has(q));
    EXPECT_FALSE(counts.Has(nullptr));
}
