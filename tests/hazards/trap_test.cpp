// Platform traps: the spike hurts and bursts, the surrounding area dismisses only for the player and only
// once, a trap that is not dismissable has its area switched off.
#include <gtest/gtest.h>

#include "engine/particles.h"
#include "engine/sprite.h"
#include "hazards/trap_controller.h"
#include "hazards/trap_wrapper_controller.h"
#include "hazards_fixture.h"

using namespace engine;

namespace {
class TrapTest : public HazardsFixture {
  protected:
    // A trap on a platform at (0, 8); the player waits far to the side.
    TrapWrapperController* MakeTrap(bool dismissable) {
        GameObject* o = Make(TemplatePaths::TrapWrapper, {0, 8, 0});
        auto* t = o->GetComponent<TrapWrapperController>();
        t->setDismissEnabled(dismissable);
        t->SetupColor(palette, 0);
        return t;
    }
};
}  // namespace

TEST_F(TrapTest, TheSpikeTakesThePalettesTrapColourAndSitsOnThePlatform) {
    TrapWrapperController* trap = MakeTrap(false);
    ASSERT_TRUE(trap->_trap);
    EXPECT_EQ(trap->_trap->GetComponent<SpriteRenderer>()->color(), palette.trapBodyColor);
    EXPECT_EQ(trap->gameObject()->tag(), "Trap");
    EXPECT_EQ(Layers::LayerToName(trap->_trap->layer()), "Trap");
    // The spike's foot on the platform's top (a platform is half a unit thick).
    const float foot =
        trap->_trap->transform()->position().y - trap->_trap->GetComponent<SpriteRenderer>()->size().y * 0.5f;
    EXPECT_NEAR(foot, 8.25f, 0.02f);
}

TEST_F(TrapTest, ADismissableTrapShakesSinksAndVanishesWithoutABurstWhenThePlayerComesNear) {
    TrapWrapperController* trap = MakeTrap(true);
    Ref<GameObject> root = trap->gameObject();
    StandInPlayer* player = MakePlayer({30, 0, 0});
    Frames(2);
    MoveTo(player, {2.5f, 4.5f, 0});  // on the platform diagonally below
    Frames(2);
    ASSERT_TRUE(trap->isDismissing());
    const Transform* spike = trap->_trap->transform();
    const float top = spike->position().y;
    // Shaking sideways for 0.8 s, at its height.
    Seconds(0.4f);
    EXPECT_NEAR(spike->position().y, top, 1e-4f);
    Seconds(0.45f);  // 0.85 s: sinking
    EXPECT_LT(spike->position().y, top - 0.05f);
    Seconds(0.15f);  // 1.0 s: gone
    EXPECT_FALSE(root);
    EXPECT_EQ(Bursts(), 0);
    EXPECT_EQ(player->hits, 0);
}

TEST_F(TrapTest, OnlyThePlayerDismissesAndOnlyOnce) {
    TrapWrapperController* trap = MakeTrap(true);
    Ref<GameObject> root = trap->gameObject();
    GameObject* spirit = MakeSpirit({30, 0, 0});
    StandInPlayer* player = MakePlayer({-30, 0, 0});
    Frames(2);
    spirit->transform()->SetPosition({2.5f, 4.5f, 0});
    Frames(30);
    EXPECT_FALSE(trap->isDismissing());

    MoveTo(player, {2.5f, 4.5f, 0});
    Frames(2);
    ASSERT_TRUE(trap->isDismissing());
    // Out and in again at 0.5 s: the dismissal keeps its own time.
    Seconds(0.4f);
    MoveTo(player, {30, 0, 0});
    Frames(2);
    MoveTo(player, {2.5f, 4.5f, 0});
    Frames(2);
    Seconds(0.55f);  // 1.0 s after the first entry
    EXPECT_FALSE(root);
}

TEST_F(TrapTest, ATrapThatIsNotDismissableOnlyMeetsThePlayerAtItsSpike) {
    TrapWrapperController* trap = MakeTrap(false);
    Ref<GameObject> root = trap->gameObject();
    EXPECT_FALSE(trap->_col->enabled());
    StandInPlayer* player = MakePlayer({30, 0, 0});
    Frames(2);
    MoveTo(player, {2.5f, 4.5f, 0});
    Frames(120);
    EXPECT_TRUE(root);
    EXPECT_EQ(player->hits, 0);

    MoveTo(player, trap->_trap->transform()->position());
    Frames(2);
    EXPECT_EQ(player->hits, 1);
    EXPECT_FALSE(root);
    EXPECT_EQ(Bursts(), 1);
}

TEST_F(TrapTest, TouchingTheSpikeWhileItShakesOrSinksHurtsAndBurstsAtOnce) {
    for (float at : {0.3f, 0.85f}) {
        SCOPED_TRACE(at);
        TrapWrapperController* trap = MakeTrap(true);
        Ref<GameObject> root = trap->gameObject();
        StandInPlayer* player = MakePlayer({2.5f, 4.5f, 0});
        Frames(2);
        ASSERT_TRUE(trap->isDismissing());
        Seconds(at);
        const Vector3 spike = trap->_trap->transform()->position();
        MoveTo(player, spike);
        Frames(1);
        EXPECT_EQ(player->hits, 1);
        EXPECT_FALSE(root);
        ASSERT_EQ(Bursts(), 1);
        Destroy(player->gameObject());
        Frames(60);  // the burst is spent
        ASSERT_EQ(Bursts(), 0);
    }
}

TEST_F(TrapTest, TheBurstHasEightParticlesInTheSpikesColour) {
    TrapWrapperController* trap = MakeTrap(false);
    InFrame([trap] {
        trap->DestroyTrap();
        trap->DestroyTrap();  // reached twice (by its spike and by itself): one burst
    });
    ASSERT_EQ(Bursts(), 1);
    for (GameObject* o : engine.objects())
        if (o->name() == "HazardBurst") {
            auto* ps = o->GetComponent<ParticleSystem>();
            EXPECT_EQ(ps->particleCount(), 8);
            EXPECT_EQ(ps->particles()[0].startColor, palette.trapBodyColor);
        }
}

TEST_F(TrapTest, LosingTheSpikeTakesTheWholeTrap) {
    TrapWrapperController* trap = MakeTrap(false);
    Ref<GameObject> root = trap->gameObject();
    InFrame([trap] { Destroy(trap->_trap.get()); });
    EXPECT_FALSE(root);
    EXPECT_EQ(Bursts(), 0);
}

TEST_F(TrapTest, ATrapSinkingAwayIgnoresThePlayerSteppingOffAndOn) {
    TrapWrapperController* trap = MakeTrap(true);
    Ref<GameObject> root = trap->gameObject();
    const Transform* spike = trap->_trap->transform();
    const float x = spike->position().x;
    StandInPlayer* player = MakePlayer({2.5f, 4.5f, 0});
    Frames(2);
    ASSERT_TRUE(trap->isDismissing());
    Seconds(0.82f);  // the shake is over, the sinking under way
    ASSERT_NEAR(spike->position().x, x, 1e-4f);
    MoveTo(player, {30, 0, 0});
    Frames(1);
    MoveTo(player, {2.5f, 4.5f, 0});
    Frames(2);
    ASSERT_TRUE(root);
    EXPECT_NEAR(spike->position().x, x, 1e-4f) << "no second shake";
    Seconds(0.15f);
    EXPECT_FALSE(root) << "gone when the first dismissal ends";
    EXPECT_EQ(player->hits, 0);
}

TEST_F(TrapTest, ABombThatMeetsTheSpikeBurstsTheWholeTrap) {
    TrapWrapperController* trap = MakeTrap(true);
    Ref<GameObject> root = trap->gameObject();
    auto* spike = trap->_trap->GetComponent<TrapController>();
    ASSERT_NE(spike, nullptr);
    InFrame([spike] { spike->HandleBombCollision(); });
    EXPECT_FALSE(root);
    EXPECT_EQ(Bursts(), 1);
}
