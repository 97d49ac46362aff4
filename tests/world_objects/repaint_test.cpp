// A palette change during a run: the whole world fades over 2 seconds, ahead of and below the
// character; what is spawned meanwhile starts in the new palette; two changes in quick succession end on
// the latest; markers keep their opacity.
#include <gtest/gtest.h>

#include "support/world_scene_fixture.h"
#include "vocabulary/grid.h"
#include "world/background_controller.h"
#include "world/bg_item_controller.h"
#include "world/game_play_scene_manager.h"
#include "world/level_text_object_controller.h"
#include "world/platform_controller.h"
#include "world/wall_controller.h"

namespace {

class RepaintTest : public WorldSceneTest {
  protected:
    void ClimbTo(int level) {
        while (climb->currentLevel() < level) climb->ReachNextLevel();
    }
    static const SceneColorInfoModel& Now() { return *GamePlaySceneManager::CurrentSceneColorInfoModel; }
    // Whether every platform, wall and the backdrop show the palette's colours.
    static bool AllIn(const SceneColorInfoModel& p) {
        for (auto* pc : All<PlatformController>())
            if (pc->MainSp->color() != PlatformController::PlatformColorOf(p)) return false;
        for (auto* wc : All<WallController>())
            if (wc->MainSp->color() != p.mainColor) return false;
        auto* bg = engine::GameObject::FindWithTag("Background")->GetComponent<BackgroundController>();
        return bg->spRenderer->color() == p.bgColor;
    }
    static bool NoneIn(const SceneColorInfoModel& p) {
        for (auto* pc : All<PlatformController>())
            if (pc->MainSp->color() == PlatformController::PlatformColorOf(p)) return false;
        return true;
    }
};

TEST_F(RepaintTest, TheWorldFadesOverTwoSecondsAheadAndBelowAndNewObjectsStartInTheNewPalette) {
    climb->Start(GameMode::Arcade, 0);
    ClimbTo(24);
    const SceneColorInfoModel first = Now();
    EXPECT_TRUE(AllIn(first));
    const std::size_t before = All<PlatformController>().size();
    EXPECT_EQ(All<LevelTextObjectController>().size(), 3u);                       // levels 10, 20, 30
    All<LevelTextObjectController>()[0]->levelText()->SetColor({1, 1, 1, 0.8f});  // level 10 was passed

    ClimbTo(25);  // the palette changes, then the batch 31 to 40 is spawned
    const SceneColorInfoModel second = Now();
    ASSERT_NE(second.colorId, first.colorId);
    auto platforms = All<PlatformController>();
    ASSERT_GT(platforms.size(), before);
    for (std::size_t i = before; i < platforms.size(); ++i)
        EXPECT_EQ(platforms[i]->MainSp->color(), PlatformController::PlatformColorOf(second)) << i;
    for (std::size_t i = 0; i < before; ++i)
        EXPECT_EQ(platforms[i]->MainSp->color(), PlatformController::PlatformColorOf(first));

    Seconds(1.0f);
    for (std::size_t i = 0; i < before; ++i) {
        const engine::Color c = platforms[i]->MainSp->color();
        EXPECT_NE(c, PlatformController::PlatformColorOf(first));
        EXPECT_NE(c, PlatformController::PlatformColorOf(second));
    }
    Seconds(1.1f);
    EXPECT_TRUE(AllIn(second));
    // Markers change at once and keep their own opacity.
    auto markers = All<LevelTextObjectController>();
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_EQ(markers[0]->levelText()->color(),
              (engine::Color{second.mainColor.r, second.mainColor.g, second.mainColor.b, 0.8f}));
    EXPECT_EQ(markers[1]->levelText()->color(),
              (engine::Color{second.mainColor.r, second.mainColor.g, second.mainColor.b, 0.4f}));
}

TEST_F(RepaintTest, TwoChangesWithinTheFadeEndOnTheLatestPalette) {
    climb->Start(GameMode::Arcade, 0);
    ClimbTo(25);
    const SceneColorInfoModel second = Now();
    Seconds(0.5f);
    ClimbTo(50);
    const SceneColorInfoModel third = Now();
    ASSERT_NE(third.colorId, second.colorId);
    Seconds(0.5f);
    EXPECT_TRUE(NoneIn(second) || !AllIn(third));
    Seconds(2.0f);
    EXPECT_TRUE(AllIn(third));
    // Decorations take the latest palette's colour with their layer's opacity.
    auto items = All<BGItemController>();
    ASSERT_FALSE(items.empty());
    for (auto* item : items) {
        engine::Color want = third.bgItemColor;
        want.a = BGItemController::LayerAlpha(third, item->itemLayer);
        EXPECT_EQ(item->spRenderer->color(), want);
    }
}

TEST_F(RepaintTest, TheHighScoreUnderlineTakesItsTextsOpacity) {
    climb->Start(GameMode::Arcade, 8);
    auto markers = All<LevelTextObjectController>();
    ASSERT_EQ(markers.size(), 2u);  // the bar at 8 and the number at 10
    LevelTextObjectController* bar = markers[0]->isHighScore ? markers[0] : markers[1];
    player->transform()->SetPosition({grid::ColumnX(4), grid::LevelY(8) + 0.3f, 0});
    Frames(2);
    bar->SetupColor(GamePlaySceneManager::SceneColorInfoDict.at(GameplaySceneColor::Red), 2);
    EXPECT_EQ(bar->underLine()->GetComponent<engine::SpriteRenderer>()->color().a, 0.8f);
    EXPECT_EQ(bar->levelText()->color().a, 0.8f);
}

}  // namespace
