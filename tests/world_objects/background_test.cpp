// The backdrop and its decorations: which layer a slot makes, the scrolling at each layer's speed, the
// backdrop never moving down, repainting; the foreground's wind streaks.
#include <gtest/gtest.h>

#include "scene/scene_info_model.h"
#include "support/world_scene_fixture.h"
#include "world/background_controller.h"
#include "world/bg_item_controller.h"
#include "world/foreground_effect_controller.h"
#include "world/game_play_scene_manager.h"

namespace {

// Drives the background and foreground controllers of a test scene directly and checks what they
// spawn, move and recolour. Spawning tests set the layer counters and theme gaps by hand and then
// ask for one slot at a time. Scrolling tests move the player and run frames, since the backdrop
// follows the player's height and the decorations shift against it. Theme and palette are the
// fixture's own copies, while the controllers belong to the rig made by the base SetUp.
class BackgroundTest : public WorldSceneTest {
  protected:
    void SetUp() override {
        WorldSceneTest::SetUp();
        GamePlaySceneManager::InitializeSettings();
        // Copied by value after InitializeSettings has filled the dictionaries, so a test can
        // change the gaps without touching the shared entry. at() throws if the scene is missing,
        // which fails the test at once.
        theme = GamePlaySceneManager::SceneInfoDict.at(GameplayScene::Forest);
        palette = GamePlaySceneManager::SceneColorInfoDict.at(GameplaySceneColor::Blue);
        bg = rig.background;
    }
    std::vector<BGItemLayer> Layers() {
        std::vector<BGItemLayer> out;
        // The tests read this list as creation order: the first decoration made is at the front,
        // the newest at the back.
        for (auto* i : All<BGItemController>()) out.push_back(i->itemLayer);
        return out;
    }
    SceneInfoModel theme;
    SceneColorInfoModel palette;
    BackgroundController* bg = nullptr;
};

TEST_F(BackgroundTest, ASlotMakesAtMostOneDecorationLowerLayerFirst) {
    theme.bgLowerGap = 7;
    theme.bgMiddleGap = 3;
    theme.bgUpperGap = 3;
    bg->lowerCount = 8;
    bg->middleCount = 9;  // due, but waits for the lower layer
    bg->upperCount = 9;
    // Lower is due with 8 against a gap of 7, so it spawns and its count returns to 0. The other
    // two are past their gaps of 3 as well, but only count on from 9 to 10.
    bg->SpawnBackgroundItemAtLevel(theme, palette, 2);
    EXPECT_EQ(Layers(), (std::vector<BGItemLayer>{BGItemLayer::BGItemLayerLower}));
    EXPECT_EQ(bg->lowerCount, 0);
    EXPECT_EQ(bg->middleCount, 10);
    EXPECT_EQ(bg->upperCount, 10);
    // Next the middle layer is due; the upper one waits for it.
    bg->SpawnBackgroundItemAtLevel(theme, palette, 3);
    EXPECT_EQ(Layers().size(), 2u);
    EXPECT_EQ(Layers()[1], BGItemLayer::BGItemLayerMiddle);
    // The upper count has gone 9, 10, 11 over the two calls: a layer that waits keeps counting, so
    // it stays due.
    EXPECT_EQ(bg->upperCount, 11);
    // With the middle layer satisfied the upper one comes.
    bg->middleCount = 0;
    bg->SpawnBackgroundItemAtLevel(theme, palette, 4);
    EXPECT_EQ(Layers().back(), BGItemLayer::BGItemLayerUpper);
    auto items = All<BGItemController>();
    auto* upper = items.back();
    EXPECT_EQ(upper->movementSpeed, 0.7f);
    EXPECT_EQ(upper->spRenderer->sortingOrder(), items.front()->spRenderer->sortingOrder() + 2);
    EXPECT_EQ(upper->spRenderer->color().a, palette.bgUpperItemAlpha);
    EXPECT_TRUE(upper->gameObject()->CompareTag("BackgroundDetail"));
    const engine::Vector3 p = upper->transform()->localPosition();
    EXPECT_EQ(p.y, 16.0f);
    EXPECT_GE(p.x, -7.5f);
    EXPECT_LE(p.x, 7.5f);
}

TEST_F(BackgroundTest, AnUpsideDownGapRangeTakesItsLowerBound) {
    // An upper gap below the middle one leaves [middle - 1, upper - 1] upside down.
    theme.bgLowerGap = 100;
    // With middle 6 and upper 2 the range is [5, 1], and its lower bound is 5.
    theme.bgMiddleGap = 6;
    theme.bgUpperGap = 2;
    // The outcome is random, so many passes are made. The counters are set again each time because
    // the call changes them; with lower and middle at 0, only the upper layer is due.
    for (int i = 0; i < 200; ++i) {
        bg->lowerCount = 0;
        bg->middleCount = 0;
        bg->upperCount = 3;
        bg->SpawnBackgroundItemAtLevel(theme, palette, 1);
        // 0 and 5 are the only values accepted; anything from 1 to 4 would mean the reversed range
        // had been drawn from.
        EXPECT_TRUE(bg->upperCount == 0 || bg->upperCount == 5) << bg->upperCount;
    }
    // The shipped themes have no such range.
    for (const auto& [id, t] : GamePlaySceneManager::SceneInfoDict) {
        // This is the loaded dictionary, not the copy altered above. Upper at or above middle
        // keeps [middle - 1, upper - 1] the right way up, and middle of at least 2 keeps its lower
        // bound at 1 or more.
        EXPECT_GE(t.bgUpperGap, t.bgMiddleGap) << static_cast<int>(id);
        EXPECT_GE(t.bgMiddleGap, 2) << static_cast<int>(id);
    }
}

TEST_F(BackgroundTest, DecorationsScrollAtTheirLayersSpeedAndTheBackdropNeverMovesDown) {
    // Both decorations start at local height 20 and differ in speed, so the same climb must move
    // them by different amounts.
    engine::GameObject* upper = bg->SpawnItem(0.7f, 2, theme.bgItemList[0], palette.bgItemColor, 1, 20,
                                              BGItemLayer::BGItemLayerUpper);
    engine::GameObject* lower = bg->SpawnItem(0.3f, 0, theme.bgItemList[0], palette.bgItemColor, 1, 20,
                                              BGItemLayer::BGItemLayerLower);
    Frames(1);
    Place(0, 4);
    player->transform()->Translate({0, -3, 0});  // below its start: nothing moves
    Frames(1);
    EXPECT_EQ(upper->transform()->localPosition().y, 20.0f);
    EXPECT_NEAR(bg->transform()->position().y, 0.5f, 1e-4f);  // where the target stood

    player->transform()->SetPosition({0, 10.5f, 0});  // 10 above its start
    Frames(1);
    EXPECT_NEAR(bg->transform()->position().y, 10.5f, 1e-4f);
    // A rise of 10 lowers each decoration by 10 times its speed: 20 - 0.7 * 10 = 13 here, and 20 -
    // 0.3 * 10 = 17 for the lower one.
    EXPECT_NEAR(upper->transform()->localPosition().y, 13.0f, 1e-4f);
    EXPECT_NEAR(lower->transform()->localPosition().y, 17.0f, 1e-4f);
    // The player drops 8.5, yet neither the backdrop nor the decoration moves back: only a new
    // greatest height scrolls.
    player->transform()->SetPosition({0, 2, 0});
    Frames(1);
    EXPECT_NEAR(bg->transform()->position().y, 10.5f, 1e-4f);
    EXPECT_NEAR(upper->transform()->localPosition().y, 13.0f, 1e-4f);

    // Far enough down it goes.
    const engine::Ref<engine::GameObject> upperRef(upper);
    // A rise of 60 takes the upper decoration from 13 to 13 - 0.7 * 60 = -29, and one more unit
    // takes it to -29.7.
    player->transform()->SetPosition({0, 70.5f, 0});
    Frames(1);
    player->transform()->SetPosition({0, 71.5f, 0});
    Frames(2);
    EXPECT_FALSE(upperRef);
}

TEST_F(BackgroundTest, RepaintingSkipsDecorationsAlreadyInTheColour) {
    // Colour and alpha already equal bgItemColor. A repaint would give it the middle layer's alpha
    // instead, so keeping its own shows that it was skipped.
    engine::GameObject* exact = bg->SpawnItem(0.5f, 1, theme.bgItemList[0], palette.bgItemColor,
                                              palette.bgItemColor.a, 4, BGItemLayer::BGItemLayerMiddle);
    engine::GameObject* other = bg->SpawnItem(0.5f, 1, theme.bgItemList[0], {0.1f, 0.2f, 0.3f, 1}, 0.5f, 4,
                                              BGItemLayer::BGItemLayerMiddle);
    bg->ChangeSceneColor(palette, 0);
    Frames(1);
    EXPECT_EQ(exact->GetComponent<engine::SpriteRenderer>()->color(), palette.bgItemColor);
    // A repainted decoration takes its colour from bgItemColor but its alpha from its layer, here
    // the middle one.
    engine::Color want = palette.bgItemColor;
    want.a = palette.bgMiddleItemAlpha;
    EXPECT_EQ(other->GetComponent<engine::SpriteRenderer>()->color(), want);
    EXPECT_EQ(bg->spRenderer->color(), palette.bgColor);
}

TEST_F(BackgroundTest, WindStreaksComeInBurstsWhileOnAndFallAway) {
    ForegroundEffectController* fg = rig.foreground;
    // The number of streaks per call varies, so the bounds are checked over many calls.
    for (int i = 0; i < 100; ++i) {
        const int made = fg->SpawnWindStrip();
        EXPECT_GE(made, 0);
        EXPECT_LE(made, 4);
    }
    // Clears the streaks made by the direct calls, which would otherwise be counted with the timed
    // bursts. The frame after it lets the destruction take effect.
    for (auto* s : All<WindStripController>()) engine::Destroy(s->gameObject());
    Frames(1);
    fg->StartWindStripEffect();
    Seconds(1.0f);  // four bursts
    const auto strips = All<WindStripController>();
    EXPECT_GT(strips.size(), 0u);
    // Four bursts of at most 4 streaks each.
    EXPECT_LE(strips.size(), 16u);
    for (auto* s : strips) {
        const engine::Vector3 p = s->transform()->localPosition();
        EXPECT_GE(p.x, -20.0f);
        EXPECT_LE(p.x, 20.0f);
        EXPECT_LE(p.y, 15.0f);
        EXPECT_GE(s->transform()->localScale().y, 1.0f);
        EXPECT_LE(s->transform()->localScale().y, 1.6f);
    }
    // Has to come before the wait, or new bursts would keep the list from emptying. In 1.5 s a
    // streak falls 45 units, so even one starting at 15 ends at -30, past the limit of 25 below.
    fg->EndWindStripEffect();
    Seconds(1.5f);  // 30 units a second: every streak is 25 below the foreground and gone
    EXPECT_TRUE(All<WindStripController>().empty());
    // The foreground follows its target.
    player->transform()->SetPosition({2.5f, 40, 0});
    Frames(1);
    EXPECT_EQ(fg->transform()->position().x, 2.5f);
    EXPECT_EQ(fg->transform()->position().y, 40.0f);
}

}  // namespace
