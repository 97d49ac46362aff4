// The small scene effects: the magnet's circles, the collector, the rising diamond text and the spirit.
#include <gtest/gtest.h>

#include "hazards/collectable_controller.h"
#include "run/diamond_get_text_object_controller.h"
#include "run/magnet_effect_controller.h"
#include "support/world_scene_fixture.h"
#include "world/platform_controller.h"

namespace {

class EffectsTest : public WorldSceneTest {
  protected:
    MagnetEffectController* MakeMagnet() {
        engine::GameObject* visual = engine::GameObject::Create("Magnet", player->transform());
        engine::GameObject* c1 = engine::GameObject::Create("Circle1", visual->transform());
        engine::GameObject* c2 = engine::GameObject::Create("Circle2", visual->transform());
        auto* m =
            visual->AddComponent<MagnetEffectController>(MagnetEffectParts{.circle1 = c1, .circle2 = c2});
        visual->SetActive(false);
        return m;
    }
    // How many shrinks run at once, and whether each circle shows.
    static int Running(MagnetEffectController* m) {
        return m->_circle1Animation.IsActive() + m->_circle2Animation.IsActive();
    }
};

TEST_F(EffectsTest, MagnetCirclesShrinkOneAfterTheOtherAndRepeat) {
    MagnetEffectController* m = MakeMagnet();
    m->StartMagnetEffect();
    EXPECT_TRUE(m->gameObject()->activeSelf());
    EXPECT_FALSE(m->_circle2->activeSelf());
    Seconds(0.1f);
    EXPECT_TRUE(m->_circle1->activeSelf());
    EXPECT_LT(m->_circle1->transform()->localScale().x, 1.6f);
    Seconds(1.5f);  // 1.6 s: circle 2 started at 1.54
    EXPECT_EQ(Running(m), 2);
    EXPECT_TRUE(m->_circle2->activeSelf());
    Seconds(0.7f);  // 2.3 s: circle 1 done at 2.2 and waits 0.88
    EXPECT_FALSE(m->_circle1->activeSelf());
    EXPECT_EQ(Running(m), 1);
    Seconds(0.85f);  // 3.15 s: circle 1 again from 1.6
    EXPECT_EQ(Running(m), 2);
    EXPECT_TRUE(m->_circle1->activeSelf());
}

TEST_F(EffectsTest, TheMagnetStopsWithItsRestartsAndNeverRunsTwice) {
    MagnetEffectController* m = MakeMagnet();
    m->StartMagnetEffect();
    Seconds(2.25f);  // circle 1 waits for its restart, circle 2 shrinks
    m->EndMagnetEffect();
    EXPECT_FALSE(m->gameObject()->activeSelf());
    EXPECT_EQ(Running(m), 0);
    m->gameObject()->SetActive(true);  // even shown again, nothing restarts by itself
    Seconds(4);
    EXPECT_EQ(Running(m), 0);

    // Starting twice, and again while running, keeps one shrink per circle.
    m->StartMagnetEffect();
    m->StartMagnetEffect();
    Seconds(1.0f);
    m->StartMagnetEffect();  // restarts from circle 1
    EXPECT_EQ(m->_circle1->transform()->localScale().x, 1.6f);
    EXPECT_FALSE(m->_circle2->activeSelf());
    for (int i = 0; i < 12; ++i) {
        Seconds(0.5f);
        EXPECT_LE(Running(m), 2);
    }
    const int tweens = engine.tweens().activeCount();
    Seconds(3.08f);  // one whole period later the same number runs
    EXPECT_EQ(engine.tweens().activeCount(), tweens);
}

TEST_F(EffectsTest, TheCollectorTrailsFiftyBelowAndRemovesWholeItemsOnly) {
    climb->Start(GameMode::Arcade, 0);
    for (int i = 0; i < 5; ++i) climb->ReachNextLevel();
    engine::GameObject* lava = engine::GameObject::Create("Lava");
    lava->SetLayer("Wall");
    lava->AddComponent<engine::BoxCollider2D>(engine::Vector2{40, 2});
    lava->transform()->SetPosition({0, 30, 0});
    const engine::Ref<engine::GameObject> lavaRef(lava);
    const std::size_t platforms = All<PlatformController>().size();
    ASSERT_GT(platforms, 0u);

    Place(0, 4);
    Frames(2);
    const float startY = rig.collector->transform()->position().y;
    EXPECT_NEAR(startY, 0.5f - 50, 1e-4f);
    player->transform()->SetPosition({0, -20, 0});  // never down
    Frames(2);
    EXPECT_NEAR(rig.collector->transform()->position().y, startY, 1e-4f);

    // Climb to 60.5: the collector at 10.5 spans -9.5 to 30.5, over levels 1 and 2, the lava's bottom
    // edge and the backdrop's decorations' heights.
    player->transform()->SetPosition({0, 60.5f, 0});
    Frames(1);  // it catches up at most 20 a frame, sweeping everything between
    EXPECT_NEAR(rig.collector->transform()->position().y, startY + GarbadgeController::kMaxRisePerFrame,
                1e-4f);
    Frames(4);
    EXPECT_NEAR(rig.collector->transform()->position().y, 10.5f, 1e-4f);
    for (auto* p : All<PlatformController>()) EXPECT_GT(p->transform()->position().y, 30.5f - 0.25f - 1e-3f);
    // Every collectable left is on a platform still standing; nothing is left half.
    for (auto* c : All<CollectableController>()) {
        EXPECT_TRUE(c->Platform);
        EXPECT_TRUE(c->gameObject()->transform()->parent() == rig.wrapper->transform());
    }
    EXPECT_TRUE(lavaRef);
    EXPECT_TRUE(rig.wrapper->IsAlive() && rig.wallWrapper->IsAlive() && rig.platformWrapper->IsAlive());
    // A whole item goes with its children: no shadow, mask or texture is left without its piece.
    for (engine::GameObject* o : engine.objects()) {
        if (o->name() == "Shadow" || o->name() == "Texture") {
            EXPECT_NE(o->transform()->parent(), nullptr);
        }
    }

    // The player and things that hold it are never taken, even where it overlaps.
    EXPECT_EQ(rig.collector->WholeItemOf(player), nullptr);
    EXPECT_EQ(rig.collector->WholeItemOf(diamondArea), nullptr);
    EXPECT_EQ(rig.collector->WholeItemOf(spirit), nullptr);
    EXPECT_EQ(rig.collector->WholeItemOf(lava), nullptr);
    EXPECT_EQ(rig.collector->WholeItemOf(rig.wrapper), nullptr);
}

TEST_F(EffectsTest, TheDiamondTextRisesOneUnitAndGoesAfterOneSecond) {
    engine::GameObject* o = engine.Instantiate(TemplatePaths::DiamondGetText, {1, 5, 0});
    o->GetComponent<DiamondGetTextObjectController>()->ConfigureDiamondText("+3");
    EXPECT_EQ(o->GetComponent<engine::TextMesh>()->text(), "+3");
    const engine::Ref<engine::GameObject> ref(o);
    Seconds(0.95f);
    ASSERT_TRUE(ref);
    EXPECT_NEAR(o->transform()->position().y, 5.95f, 0.03f);
    Seconds(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(EffectsTest, TheSpiritStandsWhereThePlayerStands) {
    player->transform()->SetPosition({-2.5f, 12.5f, 0});
    Frames(1);
    EXPECT_EQ(spirit->transform()->position(), player->transform()->position());
}

}  // namespace
