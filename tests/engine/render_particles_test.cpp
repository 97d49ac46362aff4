// Particle bursts: emission, motion under gravity, lifetime, space, sprite sheets, steady emission, game
// time, and reproducibility from the shared random source.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/random.h"

using namespace engine;

namespace {
// Shared setup for the particle tests. The backend holds on to the engine it is given, so the
// engine is declared first and outlives it. A frame lasts 0.02 s, which turns frame counts into
// time: Run(10) is 0.2 s.
class ParticlesTest : public ::testing::Test {
  protected:
    // Tests change the settings after this returns, so they have to do it before the first Emit,
    // Play or frame that should use them.
    ParticleSystem* MakeSystem(Vector3 at = {}) {
        auto* o = GameObject::Create("Burst");
        o->transform()->SetPosition(at);
        return o->AddComponent<ParticleSystem>();
    }
    Engine engine;
    HeadlessBackend backend{engine, 0.02f};
};
}  // namespace

TEST_F(ParticlesTest, EmitAddsParticlesDrawnAtOnceUpToTheCap) {
    auto* ps = MakeSystem({2, 3});
    ps->settings.maxParticles = 30;
    ps->settings.startSize = 0.5f;
    ps->SetStartColor({1, 0, 0, 1});
    // No frame runs between emitting and building the list, so the particles still sit at the
    // emitter and the positions can be compared exactly.
    ps->Emit(20);
    EXPECT_EQ(ps->particleCount(), 20);
    ps->Emit(20);  // only 10 more fit
    EXPECT_EQ(ps->particleCount(), 30);
    DrawList list;
    engine.BuildDrawList(list);
    ASSERT_EQ(list.world.size(), 30u);
    for (const DrawCommand& c : list.world) {
        EXPECT_EQ(c.transform.tx, 2);
        EXPECT_EQ(c.transform.ty, 3);
        EXPECT_EQ(c.size, Vector2(0.5f, 0.5f));
        EXPECT_EQ(c.color, Color(1, 0, 0, 1));
    }
    ps->Emit(-3);
    // Stop(true) empties the system at once, without waiting for a frame or for the lifetimes to
    // run out.
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->IsSpent());
}

TEST_F(ParticlesTest, ParticlesFlyWithStartSpeedFallWithGravityAndDieAtTheirLifetime) {
    auto* ps = MakeSystem({0, 10});
    ps->settings.startSpeed = 3;
    ps->settings.shapeDirection = 0;  // straight along +x
    // An arc of 0 takes chance out of the direction, so the particle covers exactly 3 * 0.2 = 0.6
    // along x.
    ps->settings.shapeArc = 0;
    ps->settings.gravityModifier = 1;
    ps->settings.startLifetime = 0.5f;
    ps->Emit(1);
    backend.Run(10);  // 0.2 s
    ASSERT_EQ(ps->particleCount(), 1);
    // Refers into the system's own storage, so it is read before the next Run, which can move or
    // remove the particle.
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.position.x, 3 * 0.2f, 1e-4f);
    // Stepwise integration lands within one step's worth of the exact fall of g t^2 / 2.
    EXPECT_NEAR(p.position.y, 10 - 0.5f * 9.81f * 0.2f * 0.2f, 9.81f * 0.2f * 0.02f);
    // Velocity has no stepping error: ten steps of 9.81 * 0.02 add up to 1.962. The tolerance
    // covers rounding alone, unlike the one for the height.
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.2f, 1e-4f);
    backend.Run(14);  // 0.48 s: still alive
    EXPECT_EQ(ps->particleCount(), 1);
    backend.Run(1);  // 0.5 s: gone
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticlesTest, DirectionsStayInsideTheArcAndStartsInsideTheRadius) {
    auto* ps = MakeSystem({1, 1});
    ps->settings.startSpeed = 1;
    // The arc is centred on the direction: 90 degrees with an arc of 60 gives 30 to either side.
    ps->settings.shapeDirection = 90;
    ps->settings.shapeArc = 60;  // 60 to 120 degrees
    ps->settings.shapeRadius = 0.5f;
    ps->settings.startSize = ParticleRange(0.2f, 0.4f);
    ps->settings.startColor = ParticleColorRange({0, 0, 0, 1}, {1, 1, 1, 1});
    ps->Emit(200);
    // Start beyond the opposite ends of the 0.2 to 0.4 range, so the first particle already
    // replaces both.
    float minSize = 1, maxSize = 0;
    for (const Particle& p : ps->particles()) {
        const float deg = std::atan2(p.velocity.y, p.velocity.x) * kRad2Deg;
        EXPECT_GE(deg, 60 - 1e-3f);
        EXPECT_LE(deg, 120 + 1e-3f);
        EXPECT_LE(Distance(p.position, Vector2(1, 1)), 0.5f + 1e-5f);
        EXPECT_NEAR(p.velocity.Length(), 1, 1e-5f);
        minSize = std::min(minSize, p.startSize);
        maxSize = std::max(maxSize, p.startSize);
        // Both ends of the colour range are grey, so a single blend factor keeps the channels
        // equal. A separate draw per channel would give tinted colours.
        EXPECT_FLOAT_EQ(p.startColor.r, p.startColor.g);  // one blend for all channels
    }
    EXPECT_GE(minSize, 0.2f);
    EXPECT_LE(maxSize, 0.4f);
    EXPECT_LT(minSize, 0.25f);  // the range is really used
    EXPECT_GT(maxSize, 0.35f);
}

TEST_F(ParticlesTest, WorldSpaceParticlesStayBehindLocalOnesFollowTheSystem) {
    auto* world = MakeSystem();
    auto* local = MakeSystem();
    local->settings.simulationSpace = ParticleSpace::Local;
    // With speed 0 and the move made after emission, the simulation space is the one thing that
    // can set the two drawn positions apart.
    for (auto* ps : {world, local}) {
        ps->settings.startSpeed = 0;
        ps->Emit(1);
        ps->transform()->SetPosition({5, 0});
    }
    DrawList list;
    engine.BuildDrawList(list);
    ASSERT_EQ(list.world.size(), 2u);
    EXPECT_EQ(list.world[0].transform.tx, 0);  // world: where it was emitted
    EXPECT_EQ(list.world[1].transform.tx, 5);  // local: moved with the system
}

TEST_F(ParticlesTest, SheetFramesPlayOverLifetimeOrArePickedAtRandom) {
    auto* ps = MakeSystem();
    ps->settings.sprite.picture = Pictures::Intern("Sprites/Test/Puff");
    // Four columns over 400 x 100 pixels make square 100 x 100 cells, which the check of equal
    // width and height below relies on.
    ps->settings.sprite.pixelSize = {400, 100};
    ps->settings.sheetColumns = 4;
    ps->settings.sheetRows = 1;
    ps->settings.startLifetime = 1;
    ps->settings.startSpeed = 0;
    ps->settings.endColor = {1, 1, 1, 0};
    ps->settings.endSize = 0;
    ps->Emit(1);
    // If this step counted, the ages below would be 0.01 s too low and miss the 1e-4 tolerance on
    // alpha and size.
    ps->Simulate(-0.01f);  // a negative step is ignored
    // The offset keeps the samples off the frame changes: ages 0.05, 0.30, 0.55 and 0.80 fall
    // inside frames 0, 1, 2 and 3.
    ps->Simulate(0.05f);
    DrawList list;
    for (int quarter = 0; quarter < 4; ++quarter) {
        const float age = 0.05f + 0.25f * static_cast<float>(quarter);
        // The same list is reused for all four builds, so a size of 1 also shows that a build
        // replaces the old commands.
        engine.BuildDrawList(list);
        ASSERT_EQ(list.world.size(), 1u);
        const DrawCommand& c = list.world[0];
        EXPECT_EQ(c.picture, Pictures::Intern("Sprites/Test/Puff"));
        EXPECT_FLOAT_EQ(c.uv.x, 0.25f * static_cast<float>(quarter)) << quarter;
        EXPECT_FLOAT_EQ(c.uv.width, 0.25f);
        EXPECT_NEAR(c.color.a, 1 - age, 1e-4f);  // fading out
        EXPECT_NEAR(c.size.x, 1 - age, 1e-4f);   // shrinking; square cells stay square
        EXPECT_NEAR(c.size.y, c.size.x, 1e-6f);
        ps->Simulate(0.25f);
    }
    ps->Clear();
    ps->settings.sheetAnimation = SheetAnimation::RandomFrame;
    ps->Emit(100);
    bool seen[4] = {};
    for (const Particle& p : ps->particles()) {
        // These two must be ASSERTs: a frame outside 0 to 3 would write past the end of seen.
        ASSERT_GE(p.frame, 0);
        ASSERT_LT(p.frame, 4);
        seen[p.frame] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

TEST_F(ParticlesTest, SteadyEmissionWhilePlayingFollowsGameTime) {
    auto* ps = MakeSystem();
    ps->settings.rateOverTime = 50;
    ps->settings.burstCount = 5;
    // Far longer than the test runs, so no particle dies and the counts show emission alone.
    ps->settings.startLifetime = 100;
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 5);
    backend.Run(50);  // 1 s
    // The burst of 5 plus 50 per second for one second. The tolerance of 1 allows for rounding
    // when fractions of a particle are added up.
    EXPECT_NEAR(ps->particleCount(), 55, 1);
    Time::SetTimeScale(0);  // paused: nothing moves, nothing new
    const int before = ps->particleCount();
    backend.Run(50);
    EXPECT_EQ(ps->particleCount(), before);
    ps->settings.useUnscaledTime = true;  // unless the system runs on real time
    backend.Run(50);
    EXPECT_NEAR(ps->particleCount(), before + 50, 1);
    Time::SetTimeScale(1);
    ps->Stop();
    const int stopped = ps->particleCount();
    // At 50 per second these ten frames would add about ten particles if the system were still
    // emitting.
    backend.Run(10);
    EXPECT_EQ(ps->particleCount(), stopped);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticlesTest, PlayOnAwakeStartsWhenTheComponentFirstRuns) {
    auto* o = GameObject::Create("Lava particles");
    auto* ps = o->AddComponent<ParticleSystem>();
    // Set after the component was added, so the flag has to be read at the first frame and not
    // while the component is being added.
    ps->settings.playOnAwake = true;
    ps->settings.burstCount = 3;
    EXPECT_EQ(ps->particleCount(), 0);
    backend.StepFrame();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(ParticlesTest, TheSameSeedGivesTheSameParticlesFrameForFrame) {
    auto run = [](std::uint64_t seed) {
        Engine e;
        HeadlessBackend b(e, 0.02f);
        b.KeepFrames();
        // Seeded before the first particle is drawn, so that both the emission in Emit and the
        // steady one during Run start from the same random state.
        Random::Seed(seed);
        auto* ps = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
        ps->settings.startSpeed = ParticleRange(1, 6);
        ps->settings.startLifetime = ParticleRange(0.3f, 1.2f);
        ps->settings.startRotation = ParticleRange(0, 360);
        ps->settings.gravityModifier = 0.5f;
        ps->settings.rateOverTime = 30;
        ps->Play();
        ps->Emit(50);
        b.Run(60);
        return b.frameHashes();
    };
    const auto a = run(42), b = run(42), c = run(43);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticlesTest, ASpentBurstDestroysItsObjectWhenAskedTo) {
    auto* keep = MakeSystem();
    auto* burst = MakeSystem();
    auto* idle = MakeSystem();  // never emitted: left alone
    // 0.1 s is five frames: the particles are alive after four and gone after six.
    for (auto* ps : {keep, burst, idle}) ps->settings.startLifetime = 0.1f;
    burst->settings.destroyWhenSpent = true;
    idle->settings.destroyWhenSpent = true;
    // Ref turns false once its object is destroyed, so it can be tested afterwards, where a plain
    // pointer would dangle.
    Ref<GameObject> keepObj = keep->gameObject(), burstObj = burst->gameObject(),
                    idleObj = idle->gameObject();
    keep->Emit(3);
    burst->Emit(3);
    backend.Run(4);  // 0.08 s: alive
    EXPECT_TRUE(burstObj);
    backend.Run(2);
    EXPECT_FALSE(burstObj);
    EXPECT_TRUE(keepObj);
    EXPECT_TRUE(idleObj);
    EXPECT_EQ(keep->particleCount(), 0);
}
