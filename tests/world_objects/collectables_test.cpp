// Collectables: their look per kind, diamond values, the gas drift, the dissolve and what a second
// contact does, bombs, and the magnet's pull on diamonds only.
#include <gtest/gtest.h>

#include "engine/particles.h"
#include "hazards/collectable_controller.h"
#include "support/world_scene_fixture.h"
#include "world/game_play_scene_manager.h"

namespace {

class CollectablesTest : public WorldSceneTest {
  protected:
    // The default spot lies 3.5 above (0, 4.5), where Place(1, 4) puts the player, so an item
    // touches the player only if a test asks for it.
    CollectableController* Make(PlatformSpawnItem kind, engine::Vector3 at = {0, 8, 0}) {
        // Gas has a template of its own; all other kinds share one and get their differences from
        // setCollectableType.
        const char* path =
            kind == PlatformSpawnItem::ToxicGas ? TemplatePaths::Gas : TemplatePaths::Collectable;
        auto* c =
            engine.Instantiate(path, at, rig.wrapper->transform())->GetComponent<CollectableController>();
        c->setCollectableType(kind);
        return c;
    }
    static std::string PictureOf(CollectableController* c) { return c->_mainRenderer->sprite().path(); }
};

TEST_F(CollectablesTest, EachKindHasItsPictureBackdropAndTag) {
    // `box` says whether the item has a backdrop behind its picture.
    struct Case {
        PlatformSpawnItem kind;
        const char* picture;
        bool box;
        const char* tag;
    };
    const Case cases[] = {
        {PlatformSpawnItem::Gold, "Sprites/Collectables/Gold", false, "Untagged"},
        {PlatformSpawnItem::Diamond, "Sprites/Collectables/Diamond1", false, "Untagged"},
        {PlatformSpawnItem::RandomBox, "Sprites/Collectables/Box", false, "Untagged"},
        {PlatformSpawnItem::Rocket, "Sprites/Collectables/Rocket", true, "Untagged"},
        {PlatformSpawnItem::Magnet, "Sprites/Collectables/Magnet", true, "Untagged"},
        {PlatformSpawnItem::Life, "Sprites/Collectables/Life", true, "Untagged"},
        {PlatformSpawnItem::Bomb, "Sprites/Collectables/Bomb", true, "Untagged"},
        {PlatformSpawnItem::Mist, "Sprites/Collectables/Mist", false, "Trap"},
        {PlatformSpawnItem::ToxicGas, "Sprites/Collectables/Gas", false, "Trap"},
    };
    for (const Case& c : cases) {
        CollectableController* item = Make(c.kind);
        Frames(1);
        EXPECT_EQ(PictureOf(item), c.picture) << c.picture;
        EXPECT_EQ(static_cast<bool>(item->_boxBG), c.box) << c.picture;
        // Mist and gas are tagged as traps, yet the next check finds them on the Collectable layer
        // like the rest.
        EXPECT_EQ(item->gameObject()->tag(), c.tag) << c.picture;
        EXPECT_EQ(engine::Layers::LayerToName(item->gameObject()->layer()), "Collectable");
        EXPECT_FALSE(item->gameObject()->GetComponents<engine::Collider2D>().empty());
    }
}

TEST_F(CollectablesTest, ADiamondShowsItsWholeValue) {
    // The fraction is dropped, so 2.9 shows picture 2. Values outside 1 to 3, here 0 and 5, fall
    // back to picture 1.
    const std::pair<float, const char*> cases[] = {{1, "Sprites/Collectables/Diamond1"},
                                                   {2.9f, "Sprites/Collectables/Diamond2"},
                                                   {3, "Sprites/Collectables/Diamond3"},
                                                   {0, "Sprites/Collectables/Diamond1"},
                                                   {5, "Sprites/Collectables/Diamond1"}};
    for (auto [value, picture] : cases) {
        CollectableController* d = Make(PlatformSpawnItem::Diamond);
        d->SetValue(value);
        EXPECT_EQ(PictureOf(d), picture) << value;
        // Only the picture is rounded; the stored value stays exactly as given, 2.9 included.
        EXPECT_EQ(d->value, value);
    }
    // A value on another kind is kept but changes no picture.
    CollectableController* life = Make(PlatformSpawnItem::Life);
    life->SetValue(3);
    EXPECT_EQ(PictureOf(life), "Sprites/Collectables/Life");
}

TEST_F(CollectablesTest, GasCloudsStartDriftingAtTheirOwnMomentsAndMoveDownAndBack) {
    // Two clouds made at the same moment, so different start times can only come from the clouds
    // themselves.
    CollectableController* a = Make(PlatformSpawnItem::ToxicGas);
    CollectableController* b = Make(PlatformSpawnItem::ToxicGas);
    ASSERT_TRUE(a->_gasTexture && b->_gasTexture);
    // The resting height, against which the drift is measured.
    const float y0 = a->_gasTexture->transform()->localPosition().y;
    float startA = -1, startB = -1, lowest = y0;
    // Four seconds at 60 frames a second, enough for the latest allowed start plus a full move
    // down.
    for (int f = 0; f < 60 * 4; ++f) {
        Frames(1);
        const float t = static_cast<float>(f + 1) / 60;
        // Only the first active frame is recorded; -1 stands for "not started yet".
        if (startA < 0 && a->SequenceGasTexture.IsActive()) startA = t;
        if (startB < 0 && b->SequenceGasTexture.IsActive()) startB = t;
        lowest = std::min(lowest, a->_gasTexture->transform()->localPosition().y);
    }
    ASSERT_GT(startA, 0);
    ASSERT_GT(startB, 0);
    EXPECT_GE(startA, 0.1f);
    EXPECT_LE(startA, 2.05f);
    EXPECT_NE(startA, startB);
    // The lowest point is sampled once per frame and may miss the exact turning point, hence the
    // tolerance.
    EXPECT_NEAR(lowest, y0 - 0.12f, 0.01f);
    EXPECT_GE(a->_gasTexture->transform()->localPosition().y, y0 - 0.12f - 1e-4f);
    // Destroying a cloud stops its drift with it (the handle is kept: the cloud is freed at once).
    const engine::Sequence drift = a->SequenceGasTexture;
    engine::Destroy(a->gameObject());
    Frames(1);
    EXPECT_FALSE(drift.IsActive());
}

TEST_F(CollectablesTest, TouchedItemsDissolveOnceAndAreNoLongerThereForAnyone) {
    // Despite the variable's name this is a rocket, placed exactly where Place(1, 4) puts the
    // player.
    CollectableController* box = Make(PlatformSpawnItem::Rocket, {0, 4.5f, 0});
    const engine::Ref<engine::GameObject> ref(box->gameObject());
    Place(1, 4);
    Frames(2);  // a physics step
    // Two frames in contact still give a single notification.
    EXPECT_EQ(standIn->notified, 1);
    EXPECT_TRUE(box->isDestroying);
    // Leaving and coming back while it dissolves: it is no contact any more.
    player->transform()->Translate({0, 3, 0});
    Frames(2);
    Place(1, 4);
    Frames(2);
    EXPECT_EQ(standIn->notified, 1);
    EXPECT_EQ(standIn->met.size(), 1u);
    // Calls the handler directly, past the contact check, to show that the handler itself ignores
    // a repeat; a restarted dissolve would last longer than the times below allow.
    box->HandlePlayerCollision();  // a second notification changes nothing either
    Seconds(0.2f);
    // Stops the test here if the item is already gone, since the next lines use its raw pointer.
    ASSERT_TRUE(ref);
    // Part of the way through, the item has grown and become more transparent, but still exists.
    EXPECT_GT(box->transform()->localScale().x, 1.0f);
    EXPECT_LT(box->_mainRenderer->color().a, 1.0f);
    Seconds(0.35f);
    EXPECT_FALSE(ref);
}

TEST_F(CollectablesTest, ADiamondBurstsAndIsGoneAtOnce) {
    // Unlike the rocket, which takes about half a second to dissolve, a diamond has to be gone
    // within the two frames after contact.
    CollectableController* d = Make(PlatformSpawnItem::Diamond, {0, 4.5f, 0});
    const engine::Ref<engine::GameObject> ref(d->gameObject());
    Place(1, 4);
    Frames(2);
    EXPECT_FALSE(ref);
    // The burst is an object of its own and outlives the diamond, at the place where the diamond
    // was.
    auto bursts = All<engine::ParticleSystem>();
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->particleCount(), CollectableController::kDiamondBurstParticles);
    EXPECT_NEAR(bursts[0]->transform()->position().y, 4.5f, 1e-4f);
    Seconds(1.0f);
    EXPECT_TRUE(All<engine::ParticleSystem>().empty());  // a spent burst goes
}

TEST_F(CollectablesTest, TheBombTakesMistAndGasAsHazardsAndAnyKindAtOnce) {
    CollectableController* mist = Make(PlatformSpawnItem::Mist);
    CollectableController* gas = Make(PlatformSpawnItem::ToxicGas);
    CollectableController* gold = Make(PlatformSpawnItem::Gold);
    // Taken before the bomb goes off, as the raw pointers of destroyed items can no longer be
    // used.
    const engine::Ref<engine::GameObject> m(mist->gameObject()), g(gas->gameObject()), o(gold->gameObject());
    standIn->Bomb();
    Frames(1);
    EXPECT_FALSE(m);
    EXPECT_FALSE(g);
    // The bomb passes over gold because it is no hazard.
    EXPECT_TRUE(o);
    // Called directly, the handler destroys gold too, so the choice of targets is made by the bomb
    // and not by the item.
    gold->HandleBombCollision();
    Frames(1);
    EXPECT_FALSE(o);
}

TEST_F(CollectablesTest, TheMagnetDrawsOnlyDiamondsAndKeepsDrawingThem) {
    // The two items mirror each other around the player's column, at equal distance, so only their
    // kind can explain a different result.
    CollectableController* diamond = Make(PlatformSpawnItem::Diamond, {2.5f, 6.5f, 0});
    CollectableController* life = Make(PlatformSpawnItem::Life, {-2.5f, 6.5f, 0});
    Place(1, 4);  // (0, 4.5), both within the reach of 3
    Frames(1);
    EXPECT_FALSE(diamond->IsMovingTowardsPlayer);  // no magnet yet
    magnetReach->SetEnabled(true);
    Frames(2);
    EXPECT_TRUE(diamond->IsMovingTowardsPlayer);
    magnetReach->SetEnabled(false);  // the magnet ends; the diamond keeps coming
    // Positions are taken after the reach is switched off, so the movement measured below happens
    // without the magnet.
    const engine::Vector3 lifeAt = life->transform()->position();
    const engine::Vector3 before = diamond->transform()->position();
    Frames(6);  // 0.1 s at 10 units a second: 1 unit nearer
    const engine::Vector3 after = diamond->transform()->position();
    const auto dist = [&](engine::Vector3 p) {
        // Measured in the plane only; z plays no part.
        const engine::Vector3 d = player->transform()->position() - p;
        return std::sqrt(d.x * d.x + d.y * d.y);
    };
    EXPECT_NEAR(dist(before) - dist(after), 1.0f, 0.05f);
    EXPECT_EQ(life->transform()->position(), lifeAt);
    // It never overshoots: it ends on the player (and is collected there).
    const engine::Ref<engine::GameObject> ref(diamond->gameObject());
    player->AddComponent<engine::BoxCollider2D>(engine::Vector2{0.1f, 0.1f})->SetEnabled(false);
    // After the first unit a little over 2 units remain, about a quarter of a second at this
    // speed, so one second is ample.
    Seconds(1);
    EXPECT_FALSE(ref);
}

TEST_F(CollectablesTest, ATouchedHazardWhileInvincibleHearsNothingButACollectableDoes) {
    // Both items lie on the same spot, so one placement of the player touches both and only the
    // layer and kind differ.
    CollectableController* mist = Make(PlatformSpawnItem::Mist, {0, 4.5f, 0});
    mist->gameObject()->SetLayer("Trap");  // as a hazard would be
    CollectableController* life = Make(PlatformSpawnItem::Life, {0, 4.5f, 0});
    // Must be set before the player is placed, as the contact is handled in the frames right after
    // that.
    standIn->invincible = true;
    Place(1, 4);
    Frames(2);
    // The hazard was touched but never told, so it does not start to dissolve, while the life on
    // the same spot does.
    EXPECT_FALSE(mist->isDestroying);
    EXPECT_TRUE(life->isDestroying);
}

TEST_F(CollectablesTest, ANewDiamondOfTheGoldTurnsToFaceTheViewer) {
    CollectableController* d = Make(PlatformSpawnItem::Diamond);
    d->ShowDiamondSpawn();
    // The turn starts at once, edge-on to the viewer, before any frame has run.
    EXPECT_EQ(d->transform()->eulerAngles().y, -90);
    EXPECT_EQ(All<engine::ParticleSystem>().size(), 1u);
    Seconds(1.1f);
    // A little more than a second later the turn is complete and the diamond faces the viewer.
    EXPECT_NEAR(d->transform()->eulerAngles().y, 0, 1e-3f);
}

}  // namespace
