// Given a seed and an input script, a headless run shows the same thing frame for frame.
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/tween.h"

using namespace engine;

namespace {
// A little of everything that draws on the random source or on input: spawns at random places, moves
// with the axis, shakes, bursts particles and counts contacts.
class Busy : public Component {
  public:
    void Update() override {
        transform()->Translate({Input::GetAxisRaw("Horizontal") * 3 * Time::deltaTime(), 0});
        if (Time::frameCount() % 7 == 0) {
            auto* o = GameObject::Create("spawned");
            // A braced list is evaluated left to right, so the x draw comes before the y draw. As
            // plain function arguments the two could swap between compilers, and one seed would
            // give different places. The colour below relies on the same order.
            o->transform()->SetPosition({Random::Range(-5.0f, 5.0f), Random::Range(0.0f, 8.0f)});
            auto* s = o->AddComponent<SpriteRenderer>();
            s->SetSize({1, 1});
            s->SetColor({Random::Value(), Random::Value(), Random::Value(), 1});
            s->SetSortingOrder(Random::Range(0, 5));
            o->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
            Tweens::ShakePosition(o->transform(), 0.5f, {0.3f, 0.3f, 0});
            // The lifetime is drawn too. A spawn comes every 7 frames, about 0.12 s at 60 frames a
            // second, so with lives of 0.2 to 1 s several spawned boxes exist at once.
            Destroy(o, Random::Range(0.2f, 1.0f));
        }
        if (Time::frameCount() % 20 == 0) gameObject()->GetComponent<ParticleSystem>()->Emit(8);
    }
    void OnTriggerEnter2D(Collider2D*) override { ++contacts; }
    int contacts = 0;
};

struct RunResult {
    std::vector<std::uint64_t> hashes;
    int contacts = 0;
};

// Seeds the shared random source before the engine exists, so the run cannot draw from where an
// earlier one left off. Engine, scene and backend are local, which lets two runs in one process
// start alike.
RunResult RunOnce(std::uint64_t seed) {
    SetLogThreshold(LogLevel::Error);
    Random::Seed(seed);
    Engine engine;
    HeadlessBackend backend(engine);
    backend.KeepFrames();
    auto* player = GameObject::Create("player");
    player->AddComponent<SpriteRenderer>()->SetSize({1, 2});
    player->AddComponent<BoxCollider2D>()->SetSize({1, 2});
    auto* ps = player->AddComponent<ParticleSystem>();
    ps->settings.startSpeed = ParticleRange(1, 4);
    ps->settings.startLifetime = ParticleRange(0.3f, 0.8f);
    ps->settings.startColor = ParticleColorRange({1, 0, 0, 1}, {1, 1, 0, 1});
    auto* busy = player->AddComponent<Busy>();
    // A key held for 25 frames every 40, left and right by turns, fed before its frame as a backend feeds.
    for (long frame = 1; frame <= 300; ++frame) {
        // Presses fall on frames 10, 50, 90 and so on to 290. For f = 10, f / 40 is 0 and Right is
        // held until frame 35; for f = 50 it is 1 and Left is held until frame 75. The press at
        // 290 is still held when the run ends.
        for (long f = 10; f < 300; f += 40) {
            const Key key = (f / 40) % 2 ? Key::Left : Key::Right;
            if (frame == f) engine.input().SetKey(key, true);
            if (frame == f + 25) engine.input().SetKey(key, false);
        }
        backend.StepFrame();
    }
    SetLogThreshold(LogLevel::Info);
    return {backend.frameHashes(), busy->contacts};
}
}  // namespace

TEST(DeterminismTest, SameSeedAndScriptGiveTheSameDrawListEveryFrame) {
    const RunResult a = RunOnce(42);
    const RunResult b = RunOnce(42);
    ASSERT_EQ(a.hashes.size(), 300u);
    for (std::size_t i = 0; i < a.hashes.size(); ++i)
        ASSERT_EQ(a.hashes[i], b.hashes[i]) << "frame " << i + 1;
    // Contacts are counted but not drawn, so the hashes alone would not show a difference here.
    EXPECT_EQ(a.contacts, b.contacts);
    EXPECT_GT(a.contacts, 0) << "the scene should exercise contacts";
}

TEST(DeterminismTest, AnotherSeedShowsSomethingElse) {
    const RunResult a = RunOnce(42);
    const RunResult c = RunOnce(43);
    int differing = 0;
    // At most 49 of the 300 frames may match. The input script is the same in both runs, so the
    // differences come from the random draws.
    for (std::size_t i = 0; i < a.hashes.size(); ++i) differing += a.hashes[i] != c.hashes[i];
    EXPECT_GT(differing, 250);
}

TEST(RandomStreamTest, ASourceOfItsOwnLeavesTheSharedSequenceAlone) {
    engine::Random::Seed(21);
    std::vector<std::uint32_t> shared;
    for (int i = 0; i < 5; ++i) shared.push_back(engine::Random::Next());

    engine::Random::Seed(21);
    engine::RandomStream own(99);
    std::vector<int> ownDraws;
    for (int i = 0; i < 50; ++i) ownDraws.push_back(own.Range(0, 1000));
    {
        // Code that only knows the shared source draws from the stream while the scope lives.
        engine::ScopedRandomSource use(own);
        for (int i = 0; i < 50; ++i) engine::Random::Range(0, 10);
    }
    // Still the first five values after seed 21: neither the 50 draws from own nor the 50 made
    // through Random inside the scope moved the shared source on.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(engine::Random::Next(), shared[i]) << i;

    engine::RandomStream again(99);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(again.Range(0, 1000), ownDraws[i]) << "a stream repeats from its seed";
    engine::RandomStream other(100);
    int same = 0;
    // Two unrelated draws agree about once in 1000, so 50 pairs should give close to none; the
    // limit leaves room for chance.
    for (int i = 0; i < 50; ++i) same += other.Range(0, 1000) == ownDraws[i];
    EXPECT_LT(same, 5);
}
