// Particle bursts made from a template, tinted and gone when spent; the panel open animation on real time
// in a paused game, and the dismiss that does not wait.
#include "scene/utility_mono.h"

#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/particles.h"
#include "engine/time.h"
#include "scene/particle_burst.h"

using namespace engine;

namespace {
// The fixture registers the template under this path and the tests spawn by it, so both sides have
// to use the same string.
constexpr const char* kBurst = "Prefabs/Test/Burst";

class UtilityMonoTest : public CoreFixture {
  protected:
    // Registers a factory that builds a fresh object on each call. The engine is a member of the
    // base fixture, so it already exists when this constructor runs.
    UtilityMonoTest() {
        engine.RegisterTemplate(kBurst, [] {
            GameObject* o = GameObject::Create("Burst");
            o->transform()->SetEulerAngles({0, 0, 35});  // the template's own turn: made upright anyway
            auto* ps = o->AddComponent<ParticleSystem>();
            // At 60 frames a second this is 30 frames; the frame counts in the test of the spent
            // burst depend on it.
            ps->settings.startLifetime = 0.5f;
            ps->settings.startColor = Color(1, 1, 1, 1);
            ps->settings.burstCount = 12;
            ps->settings.destroyWhenSpent = true;
            o->AddComponent<ParticleBurst>();
            return o;
        });
    }
};
}  // namespace

// Follows one burst from spawn to removal: placed and upright at once, particles after the first
// frame, object gone once they have expired.
TEST_F(UtilityMonoTest, ABurstIsMadeTintedAndGoneWhenSpent) {
    const Color tint(0.2f, 0.6f, 1, 1);
    ParticleSystem* ps = UtilityMono::SpawnParticleEffect(kBurst, {2.5f, 8, 0}, tint);
    ASSERT_NE(ps, nullptr);
    // A Ref can still be asked after the object is destroyed, when it tests false. The plain ps
    // pointer must not be used past that point.
    Ref<GameObject> obj = ps->gameObject();
    EXPECT_EQ(obj->transform()->position(), Vector3(2.5f, 8, 0));
    EXPECT_EQ(obj->transform()->eulerAngles(), Vector3(0, 0, 0));
    Frames(1);
    // Checked with ASSERT because the loop below would pass without testing anything if there were
    // no particles.
    ASSERT_EQ(ps->particleCount(), 12);
    for (const Particle& p : ps->particles()) EXPECT_EQ(p.startColor, tint);
    Frames(25);  // 0.42 s
    EXPECT_TRUE(obj);
    // 36 frames in all, or 0.6 s, which leaves a margin beyond the lifetime.
    Frames(10);  // past 0.5 s
    EXPECT_FALSE(obj);
}

TEST_F(UtilityMonoTest, ATransparentColourKeepsTheTemplatesOwn) {
    ParticleSystem* ps = UtilityMono::SpawnParticleEffect(kBurst, {}, Color::Clear());
    ASSERT_NE(ps, nullptr);
    Frames(1);
    ASSERT_GT(ps->particleCount(), 0);
    EXPECT_EQ(ps->particles()[0].startColor, Color(1, 1, 1, 1));
    // Alpha 0 alone is a colour like any other.
    ParticleSystem* clearWhite = UtilityMono::SpawnParticleEffect(kBurst, {}, Color(1, 1, 1, 0));
    // Read from the settings, which carry the tint as soon as the spawn returns, so no frame has
    // to run first.
    EXPECT_EQ(clearWhite->settings.startColor.color(), Color(1, 1, 1, 0));
}

// Both failures give null: a path nobody registered, and a template whose object has no
// ParticleSystem. Callers have to check the result before using it.
TEST_F(UtilityMonoTest, AnUnknownTemplateGivesNoSystem) {
    EXPECT_EQ(UtilityMono::SpawnParticleEffect("Prefabs/Test/Missing", {}, Color::White()), nullptr);
    engine.RegisterTemplate("Prefabs/Test/Plain", [] { return GameObject::Create("Plain"); });
    EXPECT_EQ(UtilityMono::SpawnParticleEffect("Prefabs/Test/Plain", {}, Color::White()), nullptr);
}

TEST_F(UtilityMonoTest, ThePanelOpensOnRealTimeWhileTheGameIsPaused) {
    GameObject* panel = GameObject::Create("PausePanel");
    // Game time stands still from here on, so an animation driven by it would stay at its starting
    // scale and never call back.
    Time::SetTimeScale(0);
    int completed = 0;
    UtilityMono::AnimateUIOpen(panel, [&] { ++completed; });
    // The starting scale is set within the call, before any frame runs, so the panel is not shown
    // at full size first. Depth stays at 1.
    EXPECT_EQ(panel->transform()->localScale(), Vector3(0.5f, 0.5f, 1));
    Frames(12);  // 0.2 s of real time: at the overshoot
    EXPECT_NEAR(panel->transform()->localScale().x, 1.1f, 0.01f);
    EXPECT_EQ(completed, 0);
    Frames(5);  // 0.283 s
    EXPECT_EQ(completed, 0);
    // 19 frames in all, about 0.317 s.
    Frames(2);  // past 0.3 s
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(panel->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(Time::timeScale(), 0);
    // Half a second more, to show that the callback does not run again.
    Frames(30);
    EXPECT_EQ(completed, 1);
}

// The callback runs inside the call itself, before any frame. The frames after it would reveal a
// scale change that came late.
TEST_F(UtilityMonoTest, DismissCompletesAtOnceAndLeavesThePanelAlone) {
    GameObject* panel = GameObject::Create("Popup");
    panel->transform()->SetLocalScale({1, 1, 1});
    int completed = 0;
    UtilityMono::AnimateUIDismiss(panel, [&] { ++completed; });
    EXPECT_EQ(completed, 1);
    Frames(10);
    EXPECT_EQ(panel->transform()->localScale(), Vector3(1, 1, 1));
    UtilityMono::AnimateUIDismiss(panel, nullptr);  // no callback: nothing to call
}
