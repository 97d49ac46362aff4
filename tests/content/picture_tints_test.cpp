// The colours the contact sheet shows: the palette the Color theme starts with, and each picture painted
// from the palette field the game paints it with.
#include "content/picture_tints.h"

#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "replay/static_services.h"
#include "scene/scene_info_model.h"
#include "support/temp_dir.h"
#include "world/game_play_scene_manager.h"

namespace {

class PictureTintsTest : public ::testing::Test {
  protected:
    PictureTintsTest() {
        engine::SetDataFolder(data.path());
        ResetStaticServices();
        engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
        engine::Random::Seed(3);
        RegisterGameContent(eng);
    }
    ~PictureTintsTest() override {
        ResetStaticServices();
        engine::SetDataFolder("");
    }
    const SceneColorInfoModel& Palette(GameplaySceneColor id) {
        GamePlaySceneManager::InitializeSettings();
        return GamePlaySceneManager::SceneColorInfoDict.at(id);
    }

    TempDir data;
    engine::Engine eng;
};

TEST_F(PictureTintsTest, TheColorThemesFirstPaletteIsTheOneARunInTheColorThemeStartsWith) {
    const SceneColorInfoModel* first = ColorThemeFirstPalette();
    ASSERT_NE(first, nullptr);
    // The shipped schedule starts with the Color theme: the first batch's theme and the first level's
    // palette, chosen as a run chooses them.
    GamePlaySceneManager::ResetSceneAndColor();
    GamePlaySceneManager::ResetScene(1);
    ASSERT_EQ(GamePlaySceneManager::CurrentSceneInfoModel->sceneId, GameplayScene::Color);
    GamePlaySceneManager::ResetColorIfNeeded(0);
    EXPECT_EQ(first->colorId, GamePlaySceneManager::CurrentSceneColorInfoModel->colorId);
}

TEST_F(PictureTintsTest, EachPictureTakesThePaletteFieldTheGamePaintsItWith) {
    // A palette that is not the one a run starts with, so the world's objects must be repainted too.
    const SceneColorInfoModel& p = Palette(GameplaySceneColor::Lava2);
    ASSERT_NE(ColorThemeFirstPalette()->colorId, p.colorId);
    const auto tints = PictureTints(eng, p);
    auto tint = [&](const std::string& path) {
        auto it = tints.find(path);
        EXPECT_NE(it, tints.end()) << path;
        return it == tints.end() ? PictureTint{} : it->second;
    };
    auto same = [](engine::Color a, engine::Color b) {
        return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f &&
               std::abs(a.a - b.a) < 1e-3f;
    };
    const engine::Color platform = p.platformColor == engine::Color::Clear() ? p.mainColor : p.platformColor;
    const engine::Color subTexture =
        p.wallSubTextureColor == engine::Color::Clear() ? p.wallTextureColor : p.wallSubTextureColor;
    struct Case {
        const char* path;
        engine::Color expected;
    };
    const Case cases[] = {
        {"Sprites/Walls/Forest/Wall1", p.mainColor},
        {"Sprites/Walls/Lava/Texture", p.wallTextureColor},
        {"Sprites/Walls/Desert/SubTexture", subTexture},
        {"Sprites/Walls/Sea/Item", p.wallItemColor},
        {"Sprites/Walls/Lava/WallView2", p.wallViewColor},
        {"Sprites/Platforms/Space/Platform3", platform},
        {"Sprites/Platforms/Forest/Texture", p.platformTextureColor},
        {"Sprites/Background/Sea/Item2", p.bgItemColor.WithAlpha(p.bgUpperItemAlpha)},
        {"Sprites/Traps/BatWingsUp", p.trapBodyColor},
        {"Sprites/Traps/SpiderBody", p.trapTextureColor},
    };
    for (const Case& c : cases) {
        const PictureTint t = tint(c.path);
        EXPECT_TRUE(t.seen) << c.path;
        EXPECT_FALSE(t.ui) << c.path;
        EXPECT_TRUE(same(t.color, c.expected))
            << c.path << ": " << t.color.r << " " << t.color.g << " " << t.color.b << " " << t.color.a;
    }
    // The interface keeps its own colours, whatever the palette.
    EXPECT_TRUE(tint("Sprites/HUD/Pause").ui);
}

}  // namespace
