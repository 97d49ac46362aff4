// The level preview behind the level tool: the run's planning sequence, the palette at every level, and
// the JSON and text forms.
#include "world/level_preview.h"

#include <gtest/gtest.h>

#include <sstream>

#include "world_fixture.h"

namespace {
// Runs the level planner over a small, fixed content set and checks the preview it returns as
// data, JSON and text. SetUp writes settings, two scheduled themes and two palettes whose keys
// fall at low levels, so a short run already crosses a theme change and a palette change. Each
// test then calls PlanLevelPreview with a seed, mode, level count and best score, and compares the
// result with those keys or with the planned records themselves.
class LevelPreviewTest : public WorldContentTest {
  protected:
    void SetUp() override {
        WorldContentTest::SetUp();
        // The diamond value 2 here and the rotate angle 4 below are the numbers the batch checks
        // expect back.
        PlatformSetting(1000, {{"diamond", 500}, {"gold", 100}, {"_diamondValue", 2}});
        LevelSetting(1000, {{"cannon", 300}, {"rotateAngle", 4}, {"rotateSpeed", 1.5}});
        BoxSetting(1000, {{"diamond", 1}});
        Theme("Color");
        Theme("Forest");
        Theme("Sea", "EdgeWithContent");
        // A theme key is the last level it covers: Forest serves levels 1 to 20, and Sea serves 21
        // up to 1000.
        ThemeKey(20, "Forest");
        ThemeKey(1000, "Sea");
        Palette("Red");
        Palette("Blue");
        // A palette key is the level at which the palette ends: Red holds below 10, and Blue
        // follows from 10 itself.
        ColorKey(10, "Red");
        ColorKey(30, "Blue");
    }
};
}  // namespace

TEST_F(LevelPreviewTest, PlansBatchesWhereARunDoesAndNotesThePaletteOfEveryLevel) {
    const LevelPreview p = PlanLevelPreview(3, GameMode::Arcade, 45, 0);
    // Batches are ten levels long, so the last one plans 41 to 50, yet the preview holds just the
    // 45 levels asked for.
    ASSERT_EQ(p.levels.size(), 45u);
    for (std::size_t i = 0; i < p.levels.size(); ++i) ASSERT_EQ(p.levels[i].record.LevelIndex, int(i) + 1);
    // Batches at the start and on reaching 5, 15 and 25 (planning 31 to 40) and 35 (41 to 50).
    struct B {
        int from, at;
        GameplayScene theme;
    };
    // Each row gives the first planned level, the level the character has reached at that moment,
    // and the theme. The batch from 21 is the first one past Forest's key of 20, so it turns to
    // Sea while the character is still at 15.
    const std::vector<B> want = {{1, 0, GameplayScene::Forest},
                                 {11, 5, GameplayScene::Forest},
                                 {21, 15, GameplayScene::Sea},
                                 {31, 25, GameplayScene::Sea},
                                 {41, 35, GameplayScene::Sea}};
    ASSERT_EQ(p.batches.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(p.batches[i].fromLevel, want[i].from);
        EXPECT_EQ(p.batches[i].currentLevel, want[i].at);
        EXPECT_EQ(p.batches[i].count, 10);
        EXPECT_EQ(p.batches[i].sceneId, want[i].theme);
        EXPECT_EQ(p.batches[i].diamondValue, 2);
        EXPECT_FLOAT_EQ(p.batches[i].rotateAngle, 4);
    }
    // The palette changes when the character reaches 10 (Blue), and only that change repaints.
    for (const auto& l : p.levels) {
        const int n = l.record.LevelIndex;
        // The two bounds differ: level 10 already shows the next palette, while level 20 still
        // belongs to the theme keyed 20.
        EXPECT_EQ(l.colorId, n < 10 ? GameplaySceneColor::Red : GameplaySceneColor::Blue) << n;
        EXPECT_EQ(l.repainted, n == 10) << n;
        EXPECT_EQ(l.sceneId, n <= 20 ? GameplayScene::Forest : GameplayScene::Sea) << n;
    }
    // A batch carries the palette in force when it is planned, not the one its own levels will
    // show: the first is planned at 0, under Red, and the third at 15, after the change at 10.
    EXPECT_EQ(p.batches[0].colorId, GameplaySceneColor::Red);
    EXPECT_EQ(p.batches[2].colorId, GameplaySceneColor::Blue);
}

TEST_F(LevelPreviewTest, JsonCarriesEveryRecordFieldWithEnumerationsAsNumbers) {
    const LevelPreview p = PlanLevelPreview(11, GameMode::Hero, 30, 17);
    const auto j = PreviewToJson(p);
    EXPECT_EQ(j["seed"], 11);
    EXPECT_EQ(j["mode"], 1);
    EXPECT_EQ(j["highScore"], 17);
    ASSERT_EQ(j["levels"].size(), 30u);
    // These flags prove that the sample holds a diamond, a cannon and an unusual wall. Without
    // them the field comparisons could pass on default values alone.
    bool sawDiamond = false, sawCannon = false, sawEdge = false;
    for (std::size_t i = 0; i < p.levels.size(); ++i) {
        const auto& l = p.levels[i].record;
        const auto& jl = j["levels"][i];
        EXPECT_EQ(jl["LevelIndex"], l.LevelIndex);
        EXPECT_EQ(jl["LeftWallIndex"], l.LeftWallIndex);
        EXPECT_EQ(jl["RightWallIndex"], l.RightWallIndex);
        EXPECT_EQ(jl["PreLeftWallIndex"], l.PreLeftWallIndex);
        EXPECT_EQ(jl["PreRightWallIndex"], l.PreRightWallIndex);
        EXPECT_EQ(jl["LevelItemType"], ToInt(l.LevelItemType));
        EXPECT_EQ(jl["LeftWallType"], ToInt(l.LeftWallType));
        EXPECT_EQ(jl["RightWallType"], ToInt(l.RightWallType));
        EXPECT_EQ(jl["CollectionOrder"], l.CollectionOrder);
        EXPECT_EQ(jl["BatLevelNumber"], l.BatLevelNumber);
        EXPECT_EQ(jl["BatPlatformtNumber"], l.BatPlatformtNumber);
        EXPECT_EQ(jl["sceneId"], ToInt(p.levels[i].sceneId));
        EXPECT_EQ(jl["colorId"], ToInt(p.levels[i].colorId));
        ASSERT_EQ(jl["PlatformList"].size(), l.PlatformList.size());
        for (std::size_t k = 0; k < l.PlatformList.size(); ++k) {
            const auto& x = l.PlatformList[k];
            EXPECT_EQ(jl["PlatformList"][k]["Index"], x.Index);
            EXPECT_EQ(jl["PlatformList"][k]["PlatformSpawnItem"], ToInt(x.PlatformSpawnItem));
            EXPECT_EQ(jl["PlatformList"][k]["value"], x.value);
            EXPECT_EQ(jl["PlatformList"][k]["level"], x.level);
            sawDiamond |= x.PlatformSpawnItem == PlatformSpawnItem::Diamond;
        }
        sawCannon |= l.LevelItemType == LevelSpawnItem::Cannon;
        sawEdge |= l.LeftWallType != WallType::Normal || l.RightWallType != WallType::Normal;
    }
    EXPECT_TRUE(sawDiamond);
    EXPECT_TRUE(sawCannon);
    EXPECT_TRUE(sawEdge);  // the Sea theme lets walls step out
    // The batch from 11 ends at 20, Forest's last level, so it has not moved on to Sea.
    EXPECT_EQ(j["batches"][1]["fromLevel"], 11);
    EXPECT_EQ(j["batches"][1]["sceneId"], ToInt(GameplayScene::Forest));
}

TEST_F(LevelPreviewTest, TheSameSeedGivesTheSameOutput) {
    // Whole dumps are compared, so a difference in any written field counts. Planning again in the
    // same process also shows whether state left by the first run leaks into the second.
    const std::string a = PreviewToJson(PlanLevelPreview(5, GameMode::Arcade, 60, 0)).dump();
    const std::string text = PreviewToText(PlanLevelPreview(5, GameMode::Arcade, 60, 0));
    EXPECT_EQ(PreviewToJson(PlanLevelPreview(5, GameMode::Arcade, 60, 0)).dump(), a);
    EXPECT_EQ(PreviewToText(PlanLevelPreview(5, GameMode::Arcade, 60, 0)), text);
    // Another seed must change the output, or the equalities above would hold for a planner that
    // ignored its seed.
    EXPECT_NE(PreviewToJson(PlanLevelPreview(6, GameMode::Arcade, 60, 0)).dump(), a);
}

TEST_F(LevelPreviewTest, TextPictureDrawsWallsAndPlatformsInTheirColumns) {
    const LevelPreview p = PlanLevelPreview(9, GameMode::Arcade, 25, 12);
    const std::string text = PreviewToText(p);
    std::istringstream in(text);
    std::map<int, std::string> rows;
    for (std::string line; std::getline(in, line);) {
        int n = 0;
        // A level row has its number in the first five characters and then a space; headings such
        // as "levels 21 to 30" do not parse as a number and are skipped. The size test comes first
        // so that line[5] exists.
        if (line.size() > 6 && std::sscanf(line.c_str(), "%5d", &n) == 1 && line[5] == ' ') rows[n] = line;
    }
    ASSERT_EQ(rows.size(), 25u);
    for (const auto& pl : p.levels) {
        const auto& l = pl.record;
        const std::string& row = rows.at(l.LevelIndex);
        // Cells are three characters wide after the six-character prefix, so column 4 starts at 6
        // + 3 * 4 = 18.
        auto cell = [&](int c) { return row.substr(6 + 3 * std::size_t(c), 3); };
        for (const auto& x : l.PlatformList) {
            EXPECT_EQ(cell(x.Index)[0], '[') << row;
            // The middle character tells the item; platforms with anything but a diamond or gold
            // show a space there.
            EXPECT_EQ(cell(x.Index)[1], x.PlatformSpawnItem == PlatformSpawnItem::Diamond ? 'd'
                                        : x.PlatformSpawnItem == PlatformSpawnItem::Gold  ? 'g'
                                                                                          : ' ')
                << row;
        }
        EXPECT_NE(cell(l.LeftWallIndex).find_first_of("#%="), std::string::npos) << row;
        EXPECT_NE(cell(l.RightWallIndex).find_first_of("#%="), std::string::npos) << row;
        EXPECT_EQ(row.find("Cannon") != std::string::npos, l.LevelItemType == LevelSpawnItem::Cannon) << row;
        // The best score passed in was 12, so the row of level 12 and no other carries the mark.
        EXPECT_EQ(row.find("(best so far)") != std::string::npos, l.LevelIndex == 12) << row;
    }
    EXPECT_NE(text.find("levels 21 to 30: theme Sea"), std::string::npos);
    // Top level first.
    EXPECT_LT(text.find(rows.at(25)), text.find(rows.at(1)));
}

TEST_F(LevelPreviewTest, BadContentAndBadCountsAreReported) {
    EXPECT_THROW(PlanLevelPreview(1, GameMode::Arcade, 0, 0), std::invalid_argument);
    Remove("Prefabs/Scene/SceneInfo/Color.json");
    // Color is required even though the schedule names just Forest and Sea. Calling rfind from
    // position 0 can match at the very start only, which makes this a prefix test.
    EXPECT_EQ(ContentErrorOf([] {
                  PlanLevelPreview(1, GameMode::Arcade, 10, 0);
              }).rfind("content/Prefabs/Scene/SceneInfo: needs the Color theme", 0),
              0u);
}
