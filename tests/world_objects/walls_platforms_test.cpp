// Platforms and wall pieces: which optional layers they keep, their paint, the mask, mirroring, the
// view piece of an edge, shadows and the outline contact areas.
#include <gtest/gtest.h>

#include "engine/physics.h"
#include "scene/scene_info_model.h"
#include "support/world_scene_fixture.h"
#include "vocabulary/grid.h"
#include "world/game_play_scene_manager.h"
#include "world/platform_controller.h"
#include "world/wall_controller.h"

namespace {

// Instantiates single wall and platform prefabs, sets them up directly with a theme and a palette,
// and inspects the layers that remain, without any spawner. The theme and palette are copies taken
// from the scene tables, so a test can force a chance, a clear colour or an empty picture list and
// then make a piece with it. Layers dropped during setup are checked after a frame has run, once
// their removal has taken effect.
class PiecesTest : public WorldSceneTest {
  protected:
    // The order matters: the base fixture comes first, and InitializeSettings has to run before
    // the two tables are read, because at() fails on a missing key.
    void SetUp() override {
        WorldSceneTest::SetUp();
        GamePlaySceneManager::InitializeSettings();
        theme = GamePlaySceneManager::SceneInfoDict.at(GameplayScene::Forest);
        palette = GamePlaySceneManager::SceneColorInfoDict.at(GameplaySceneColor::Blue);
    }
    // Uses the same x as the spawner does for walls in columns 0 and 8, which is -11 and 11, at
    // the height of level 2. viewX is a world position, not an offset from the piece.
    WallController* MakeWall(Direction d, WallType type, float viewX = 0,
                             const char* path = "Prefabs/Walls/Forest/Wall1") {
        engine::GameObject* o = engine.Instantiate(path, {d == Direction::Left ? -11.0f : 11.0f, 8, 0});
        auto* w = o->GetComponent<WallController>();
        w->SetupWallSprites(theme, palette, d, type, viewX);
        return w;
    }
    SceneInfoModel theme;
    SceneColorInfoModel palette;
};

// The part must exist and carry a SpriteRenderer, as neither is checked here; callers assert the
// part first where it is optional.
engine::Color Of(engine::GameObject* part) {
    return part->GetComponent<engine::SpriteRenderer>()->color();
}

TEST_F(PiecesTest, WallLayersFollowTheirChancesAndPaint) {
    // A chance of 1 keeps the layer whatever is drawn, so the first half of the test does not
    // depend on the random seed.
    theme.wallTextureChance = 1;
    theme.wallItemChance = 1;
    palette.wallSubTextureColor = engine::Color::Clear();
    WallController* w = MakeWall(Direction::Left, WallType::Normal);
    EXPECT_EQ(w->MainSp->color(), palette.mainColor);
    // Fatal, because the colour and mask checks below go through these references.
    ASSERT_TRUE(w->textureObject && w->subTextureObject && w->wallItem && w->spriteMask);
    EXPECT_EQ(Of(w->textureObject.get()), palette.wallTextureColor);
    EXPECT_EQ(Of(w->subTextureObject.get()), palette.wallTextureColor);  // the clear black falls back
    EXPECT_EQ(Of(w->wallItem.get()), palette.wallItemColor);
    // The mask takes the shape of the main sprite, so the texture is cut off at the piece's
    // outline.
    EXPECT_EQ(w->spriteMask->sprite(), w->MainSp->sprite());

    // Chance 0 keeps the layer only for a draw of exactly 0, which a seeded run does not give here.
    theme.wallTextureChance = 0;
    theme.wallItemChance = 0;
    // Made after the chances were changed. The texture chance governs the texture, the sub-texture
    // and the mask together, while the wall item has a chance of its own.
    WallController* bare = MakeWall(Direction::Left, WallType::Normal);
    Frames(1);
    EXPECT_FALSE(bare->textureObject);
    EXPECT_FALSE(bare->subTextureObject);
    EXPECT_FALSE(bare->wallItem);
    EXPECT_FALSE(bare->spriteMask);
    // A bare piece fades only its own sprite.
    bare->ChangeSceneColor(GamePlaySceneManager::SceneColorInfoDict.at(GameplaySceneColor::Red), 2);
    // Slightly longer than the 2 second fade, so that the final colour is reached in spite of
    // frame steps.
    Seconds(2.1f);
    EXPECT_EQ(bare->MainSp->color(),
              GamePlaySceneManager::SceneColorInfoDict.at(GameplaySceneColor::Red).mainColor);
}

// A view piece needs both conditions. The cases fail the type twice and the pictures once before
// the last one meets both.
TEST_F(PiecesTest, ViewPiecesOnlyOnEdgeContentWithPictures) {
    struct Case {
        WallType type;
        bool pictures;
        bool view;
    };
    for (const Case& c :
         {Case{WallType::Normal, true, false}, Case{WallType::Edge, true, false},
          Case{WallType::EdgeContent, false, false}, Case{WallType::EdgeContent, true, true}}) {
        if (!c.pictures) theme.wallViewSpriteList.clear();
        WallController* w = MakeWall(Direction::Left, c.type, -6.5f);
        Frames(1);
        // Fatal, so that the checks below never follow a missing view piece.
        ASSERT_EQ(static_cast<bool>(w->wallView), c.view) << static_cast<int>(c.type);
        if (c.view) {
            EXPECT_NEAR(w->wallView->transform()->position().x, -6.5f, 1e-4f);
            EXPECT_NEAR(w->wallView->transform()->position().y, 8.0f, 1e-4f);
            EXPECT_EQ(Of(w->wallView.get()), palette.wallViewColor);
            EXPECT_EQ(w->wallView->GetComponent<engine::SpriteRenderer>()->sortingLayerName(), "Platform");
            // rfind with position 0 can only match at the start, so a result of 0 means the path
            // begins with this prefix. The rest of the name is left open, since the picture comes
            // from a list.
            EXPECT_EQ(w->wallView->GetComponent<engine::SpriteRenderer>()->sprite().path().rfind(
                          "Sprites/Walls/Forest/WallView", 0),
                      0u);
        }
        // Undoes the cleared picture list; without this the last case would find no pictures and
        // fail.
        theme = GamePlaySceneManager::SceneInfoDict.at(GameplayScene::Forest);
    }
}

// Mirroring is done with an x scale of -1, which would also turn a local shift of 0.4 into -0.4.
// The shadow has to make up for that so that the light seems to come from one side for both walls.
TEST_F(PiecesTest, RightPiecesAreMirroredWhileTheirShadowFallsTheSameWay) {
    WallController* left = MakeWall(Direction::Left, WallType::Normal);
    WallController* right = MakeWall(Direction::Right, WallType::EdgeContent, 6.5f);
    EXPECT_EQ(left->transform()->localScale().x, 1);
    EXPECT_EQ(right->transform()->localScale().x, -1);
    // Measured in world space, where the two sides can be compared directly.
    auto shadowShift = [](WallController* w) {
        return w->shadow()->transform()->position() - w->transform()->position();
    };
    EXPECT_NEAR(shadowShift(left).x, 0.4f, 1e-4f);
    EXPECT_NEAR(shadowShift(right).x, 0.4f, 1e-4f);
    EXPECT_NEAR(shadowShift(right).y, -0.36f, 1e-4f);
    auto* shadowSprite = right->shadow()->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(shadowSprite->color(), (engine::Color{0, 0, 0, 0.25f}));
    EXPECT_EQ(shadowSprite->sprite(), right->MainSp->sprite());
    // One order lower within the same sorting layer draws the shadow just behind its piece.
    EXPECT_EQ(shadowSprite->sortingOrder(), right->MainSp->sortingOrder() - 1);
    EXPECT_EQ(shadowSprite->sortingLayerID(), right->MainSp->sortingLayerID());
    // The view piece of a mirrored piece still goes to the given world x.
    ASSERT_TRUE(right->wallView);
    // The piece stands at x 11, so an offset that ignored the mirroring would land on the wrong
    // side of it.
    EXPECT_NEAR(right->wallView->transform()->position().x, 6.5f, 1e-4f);
}

TEST_F(PiecesTest, TheOutlineAreaKillsAtTheInnerEdgeAndLeavesTheNextColumnFree) {
    // A left piece in column 1 and a right one in column 7, as for platforms in columns 3 to 5.
    for (Direction d : {Direction::Left, Direction::Right}) {
        for (const char* path :
             {"Prefabs/Walls/Forest/Wall1", "Prefabs/Walls/Lava/Wall2", "Prefabs/Walls/Color/Wall1"}) {
            const float sign = d == Direction::Left ? -1.0f : 1.0f;
            // Column 1 is at x -7.5 and column 7 at 7.5, so the pieces stand at -8.5 and 8.5,
            // again 1 beyond the column's centre.
            engine::GameObject* o =
                engine.Instantiate(path, {grid::ColumnX(d == Direction::Left ? 1 : 7) + sign * 1.0f, 8, 0});
            o->GetComponent<WallController>()->SetupWallSprites(theme, palette, d, WallType::Normal, 0);
            auto areas = o->GetComponents<engine::PolygonCollider2D>();
            ASSERT_FALSE(areas.empty());
            // An outline can consist of several polygons, so the results are gathered over the
            // whole set: one polygon containing the point is enough.
            bool wallColumnCovered = false, nextColumnTouched = false;
            for (auto* a : areas) {
                wallColumnCovered |= a->OverlapPoint({grid::ColumnX(d == Direction::Left ? 1 : 7), 8});
                // The player standing in the free column beside the wall (its box is 0.8 wide).
                const float nextX = grid::ColumnX(d == Direction::Left ? 2 : 6) - sign * 0.4f;
                nextColumnTouched |= a->OverlapPoint({nextX, 8.5f});
            }
            EXPECT_TRUE(wallColumnCovered) << path;
            EXPECT_FALSE(nextColumnTouched) << path;
            // Removes the piece before the next prefab is tried.
            engine::Destroy(o);
        }
    }
}

TEST_F(PiecesTest, PlatformsPaintByTheColourRuleAndClipTheirTextureOnlyWhenTheThemeSaysSo) {
    engine::GameObject* o = engine.Instantiate("Prefabs/Platforms/Forest/Platform1", {0, 4, 0});
    auto* p = o->GetComponent<PlatformController>();
    // A clear platform colour stands for none given, so the platform takes the palette's main
    // colour instead.
    palette.platformColor = engine::Color::Clear();
    theme.isUsingTextureMask = true;
    p->SetupPlatformSprites(theme, palette);
    EXPECT_EQ(p->MainSp->color(), palette.mainColor);
    EXPECT_EQ(Of(p->textureObject.get()), palette.platformTextureColor);
    ASSERT_TRUE(p->spriteMask);
    EXPECT_EQ(p->spriteMask->sprite(), p->MainSp->sprite());

    SceneColorInfoModel next = GamePlaySceneManager::SceneColorInfoDict.at(GameplaySceneColor::Red);
    // Made clear as well, so that the fade too has to aim at the main colour by the same rule.
    next.platformColor = engine::Color::Clear();
    p->ChangeSceneColor(next, 2);
    // Halfway through the 2 second fade. The 1.1 seconds after it bring the total to 2.1, just
    // past the end.
    Seconds(1);
    EXPECT_NE(p->MainSp->color(), next.mainColor);  // fading
    Seconds(1.1f);
    EXPECT_EQ(p->MainSp->color(), next.mainColor);
    EXPECT_EQ(Of(p->textureObject.get()), next.platformTextureColor);

    // Without the mask the texture is drawn unclipped, not hidden.
    engine::GameObject* q = engine.Instantiate("Prefabs/Platforms/Color/Platform1", {0, 8, 0});
    theme.isUsingTextureMask = false;
    auto* pc = q->GetComponent<PlatformController>();
    pc->SetupPlatformSprites(theme, palette);
    // The frame both completes the removal of the mask and produces the draw list that is searched
    // below.
    Frames(1);
    EXPECT_FALSE(pc->spriteMask);
    auto* texture = pc->textureObject->GetComponent<engine::SpriteRenderer>();
    // A texture still set to show only inside a mask would vanish once the mask is gone, so the
    // setting has to be reset along with it.
    EXPECT_EQ(texture->maskInteraction(), engine::SpriteMaskInteraction::None);
    bool drawn = false;
    // Draw entries carry the address of their game object as source, which is how the texture is
    // recognised among them.
    for (const auto& c : backend.drawList().world)
        drawn |= c.source == reinterpret_cast<std::uint64_t>(pc->textureObject.get());
    EXPECT_TRUE(drawn);
}

}  // namespace
