// The template table against what is registered and what the shipped themes name; the wall outlines.
#include <gtest/gtest.h>

#include <set>

#include "engine/log.h"
#include "engine/physics.h"
#include "support/temp_dir.h"
#include "support/world_scene_fixture.h"
#include "world/game_play_scene_manager.h"
#include "world/platform_controller.h"
#include "world/wall_controller.h"

namespace {

using TemplatesTest = WorldSceneTest;

// Checks in both directions: each listed path must have a template in the engine, and each prefab
// a theme names must be in the list. A theme entry missing from the table would otherwise show
// only when that theme is played. Pictures are not templates, so they are looked up as asset
// files.
TEST_F(TemplatesTest, TheTableListsEveryRegisteredPathAndEveryPathTheThemesName) {
    for (const std::string& path : RegisteredTemplatePaths()) EXPECT_TRUE(engine.HasTemplate(path)) << path;
    const std::set<std::string> table(RegisteredTemplatePaths().begin(), RegisteredTemplatePaths().end());
    // The set drops repeats, so a smaller size than the list's means a duplicate.
    EXPECT_EQ(table.size(), RegisteredTemplatePaths().size()) << "a path listed twice";
    GamePlaySceneManager::InitializeSettings();
    for (const auto& [id, theme] : GamePlaySceneManager::SceneInfoDict) {
        for (const auto& p : theme.platformPrefabList) EXPECT_TRUE(table.count(p)) << p;
        for (const auto& p : theme.wallPrefabList) EXPECT_TRUE(table.count(p)) << p;
        for (const auto& p : theme.wallViewSpriteList) EXPECT_TRUE(engine::Assets::Exists(p, ".svg")) << p;
        for (const auto& p : theme.bgItemList) EXPECT_TRUE(engine::Assets::Exists(p, ".svg")) << p;
    }
    EXPECT_THROW(TemplatePaths::Require("Prefabs/Nowhere"), engine::ContentError);
}

// Makes one of each platform and wall in the table, so a new theme is covered as soon as it is
// listed there.
TEST_F(TemplatesTest, EveryPieceHasItsTagLayerAreaAndPictures) {
    // Has to exist before the first piece is made, because warnings about an outline are collected
    // from here on and judged at the end.
    engine::LogCapture log;
    for (const auto& theme : TemplatePaths::Themes()) {
        for (const auto& path : theme.platforms) {
            engine::GameObject* o = engine.Instantiate(path);
            EXPECT_TRUE(o->CompareTag("Platform"));
            EXPECT_EQ(engine::Layers::LayerToName(o->layer()), "Platform");
            auto* box = o->GetComponent<engine::BoxCollider2D>();
            ASSERT_NE(box, nullptr) << path;
            // Columns are 2.5 apart, so a contact area 2 wide leaves a gap of 0.5 between
            // platforms in neighbouring columns.
            EXPECT_EQ(box->size(), (engine::Vector2{2, 0.5f}));
            ASSERT_NE(o->GetComponent<PlatformController>(), nullptr);
            EXPECT_TRUE(engine::Assets::Exists(o->GetComponent<PlatformController>()->MainSp->sprite().path(),
                                               ".svg"));
        }
        for (const auto& path : theme.walls) {
            engine::GameObject* o = engine.Instantiate(path, {-11, 4, 0});
            EXPECT_TRUE(o->CompareTag("Wall"));
            EXPECT_EQ(engine::Layers::LayerToName(o->layer()), "Wall");
            auto* w = o->GetComponent<WallController>();
            ASSERT_NE(w, nullptr) << path;
            EXPECT_TRUE(engine::Assets::Exists(w->MainSp->sprite().path(), ".svg"));
            // The dictionaries must be filled before their first entries are used below. That one
            // theme and palette dress each wall, whatever theme its path belongs to, since only
            // the outline matters here.
            GamePlaySceneManager::InitializeSettings();
            w->SetupWallSprites(GamePlaySceneManager::SceneInfoDict.begin()->second,
                                GamePlaySceneManager::SceneColorInfoDict.begin()->second, Direction::Left,
                                WallType::Normal, 0);
            auto areas = o->GetComponents<engine::PolygonCollider2D>();
            ASSERT_FALSE(areas.empty()) << path;
            // Half the height bounds y on both sides. The x bounds fit a picture 10 wide: with the
            // pivot at 0.8, 8 units lie to its left and 2 to its right.
            const engine::Vector2 half = w->MainSp->size() * 0.5f;
            for (auto* a : areas) {
                // An outline with fewer than three points encloses no area, so the wall could
                // never be touched there.
                EXPECT_GE(a->points().size(), 3u);
                for (engine::Vector2 p : a->points()) {
                    // Inside the picture (pivot 0.8 across), at most 2 right of the piece's position.
                    EXPECT_GE(p.x, -8.0f - 1e-4f) << path;
                    EXPECT_LE(p.x, 2.0f + 1e-4f) << path;
                    EXPECT_LE(std::abs(p.y), half.y + 1e-4f) << path;
                }
            }
        }
    }
    // Authored outlines are convex: the engine would warn about any it had to replace by its hull.
    EXPECT_TRUE(log.lines().empty()) << (log.lines().empty() ? "" : log.lines().front());
}

}  // namespace
