// Theme and palette schedules: the designed phase, the random 100-level stretches, the repaint decision,
// the fallbacks and bad theme content.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "vocabulary/enum_names.h"
#include "world_fixture.h"

namespace {
using M = GamePlaySceneManager;

// Exercises the choice of theme and palette in the static state of GamePlaySceneManager, over
// small content sets written by the tests. InitializeSettings loads the content, ResetScene then
// picks the theme for a batch, and ResetColorIfNeeded, called directly or through
// Spawner::SpawnColorIfNeeded, picks the palette for the level the character has reached. Past the
// highest theme key a randomly picked stretch of the schedule is replayed with its colour keys
// shifted. Because the state is static, the loops over seeds and over bad content clear it on
// every pass.
class SceneManagerTest : public WorldContentTest {
  protected:
    // Themes keyed 50 (Forest), 100 (Sea) and 200 (Desert), colour keys 10, 30, 50, 120, 150, 200.
    void ThreeStretches() {
        MinimalSpawnSettings();
        for (const char* t : {"Color", "Forest", "Sea", "Desert"}) Theme(t);
        ThemeKey(50, "Forest");
        ThemeKey(100, "Sea");
        ThemeKey(200, "Desert");
        for (const char* p : {"Red", "Blue", "Purple", "Sea1", "Sea2", "Desert1", "Desert2"}) Palette(p);
        // The colour keys are spread unevenly over the stretches between theme keys: 10, 30 and 50
        // fall in (0, 50], none in (50, 100], and 120, 150 and 200 in (100, 200].
        ColorKey(10, "Blue");
        ColorKey(30, "Purple");
        ColorKey(50, "Red");
        ColorKey(120, "Sea1");
        ColorKey(150, "Sea2");
        ColorKey(200, "Desert1");
        // Loading comes last, because the themes, palettes and keys above must be in the content
        // folder by then.
        M::InitializeSettings();
    }
    static GameplayScene CurrentTheme() { return M::CurrentSceneInfoModel->sceneId; }
    static std::vector<int> RandomKeys() { return M::RandomizedSceneColorSettingLevels; }
};
}  // namespace

TEST_F(SceneManagerTest, DesignedThemesFollowTheirKeysBatchByBatch) {
    ThreeStretches();
    // The highest theme key ends the designed phase.
    EXPECT_EQ(M::maxLevel, 200);
    struct Step {
        int batch, key;
        GameplayScene theme;
    };
    // A key covers batches up to and including its own level: the batch at 41 still finds 50,
    // while the one at 51 is past it and takes 100.
    for (const auto& s : {Step{1, 50, GameplayScene::Forest}, Step{11, 50, GameplayScene::Forest},
                          Step{41, 50, GameplayScene::Forest}, Step{51, 100, GameplayScene::Sea},
                          Step{91, 100, GameplayScene::Sea}, Step{101, 200, GameplayScene::Desert},
                          Step{191, 200, GameplayScene::Desert}}) {
        M::ResetScene(s.batch);
        EXPECT_EQ(M::CurrentSceneLevelSetting->level, s.key) << "batch at " << s.batch;
        EXPECT_EQ(CurrentTheme(), s.theme) << "batch at " << s.batch;
    }
}

TEST_F(SceneManagerTest, RandomPhaseReplaysAPickedStretchForAHundredLevels) {
    ThreeStretches();
    // Which stretch is picked is random; every one of the three must come up, each replayed right.
    const std::map<GameplayScene, std::vector<int>> replayedKeys = {
        {GameplayScene::Forest, {210, 230, 250}},  // (0, 50]: 200 + c
        {GameplayScene::Desert, {220, 250, 300}},  // (100, 200]: 200 + (c - 100)
    };
    std::set<GameplayScene> picked;
    // The seeds are fixed, so the picks repeat from run to run, and sixty of them are enough to
    // meet all three stretches.
    for (std::uint64_t seed = 0; seed < 60; ++seed) {
        engine::Random::Seed(seed);
        // The previous seed left the schedule at key 400, so that state has to go before the next
        // run begins.
        M::ResetSceneAndColor();
        // 191 is the last batch of the designed phase, under key 200; 201 is the first past
        // maxLevel and triggers the random pick.
        M::ResetScene(191);
        M::ResetScene(201);
        // The replay lasts a hundred levels whatever the length of the picked stretch: 200 + 100 =
        // 300.
        EXPECT_EQ(M::CurrentSceneLevelSetting->level, 300);
        const GameplayScene theme = CurrentTheme();
        picked.insert(theme);
        if (theme == GameplayScene::Sea) {
            // (50, 100] holds no colour key: the random schedule is empty.
            EXPECT_TRUE(RandomKeys().empty());
        } else {
            EXPECT_EQ(RandomKeys(), replayedKeys.at(theme)) << NameOf(theme);
        }
        // Replayed entries carry their shifted level, not the designed one: the copy of key 10
        // stored at 210 says 210.
        for (int key : RandomKeys()) EXPECT_EQ(M::RandomizedSceneColorSettingsDict.at(key).level, key);
        // The batches up to 291 keep the stretch; 301 picks again.
        for (int batch = 211; batch <= 291; batch += 10) {
            M::ResetScene(batch);
            EXPECT_EQ(M::CurrentSceneLevelSetting->level, 300);
            EXPECT_EQ(CurrentTheme(), theme);
        }
        // 301 is past the key 300, so a new stretch runs to 400. The theme is not compared here,
        // since the same stretch may be picked twice in a row.
        M::ResetScene(301);
        EXPECT_EQ(M::CurrentSceneLevelSetting->level, 400);
    }
    EXPECT_EQ(picked.size(), 3u);
}

TEST_F(SceneManagerTest, TheReplayedColoursComeFromThePickedStretch) {
    ThreeStretches();
    // Searching for a seed that picks Desert keeps the test free of the generator's exact
    // sequence; the bound turns an endless search into a failure.
    for (std::uint64_t seed = 0;; ++seed) {
        ASSERT_LT(seed, 200u) << "the stretch (100, 200] was never picked";
        engine::Random::Seed(seed);
        M::ResetSceneAndColor();
        M::ResetScene(201);
        if (CurrentTheme() == GameplayScene::Desert) break;
    }
    // Colour keys 120, 150, 200 replayed at 220, 250, 300 with their palettes.
    EXPECT_EQ(M::RandomizedSceneColorSettingsDict.at(220).colorId, GameplaySceneColor::Sea1);
    EXPECT_EQ(M::RandomizedSceneColorSettingsDict.at(250).colorId, GameplaySceneColor::Sea2);
    EXPECT_EQ(M::RandomizedSceneColorSettingsDict.at(300).colorId, GameplaySceneColor::Desert1);
    // The character at 200 and above reads the random schedule.
    M::CurrentSceneColorLevelSetting = GamePlaySceneColorSetting{200, GameplaySceneColor::Desert1};
    // A colour key is in force until the character reaches it. At 200 the entry keyed 200 is used
    // up, and the next one comes from the random schedule, at 220.
    EXPECT_TRUE(M::ResetColorIfNeeded(200));
    EXPECT_EQ(M::CurrentSceneColorLevelSetting->level, 220);
    EXPECT_EQ(M::CurrentSceneColorInfoModel->colorId, GameplaySceneColor::Sea1);
    // 219 is still below the key in force, so nothing changes; 220 reaches it and moves on to 250.
    EXPECT_FALSE(M::ResetColorIfNeeded(219));
    EXPECT_TRUE(M::ResetColorIfNeeded(220));
    EXPECT_EQ(M::CurrentSceneColorLevelSetting->level, 250);
}

TEST_F(SceneManagerTest, ARandomStretchStartsAtTheBatchRoundedDownToTen) {
    ThreeStretches();
    for (std::uint64_t seed = 0;; ++seed) {
        ASSERT_LT(seed, 200u);
        engine::Random::Seed(seed);
        M::ResetSceneAndColor();
        M::ResetScene(237);
        if (CurrentTheme() == GameplayScene::Forest) break;
    }
    // The first stretch (P = 0) is replayed at (237 / 10) * 10 + c.
    EXPECT_EQ(M::CurrentSceneLevelSetting->level, 330);
    // Integer division drops the 7, so the base is 230: the stretch ends at 330, and keys 10, 30
    // and 50 land on 240, 260 and 280.
    EXPECT_EQ(RandomKeys(), (std::vector<int>{240, 260, 280}));
}

TEST_F(SceneManagerTest, PaletteChangesAtItsKeysAndOnlyLaterOnesRepaint) {
    MinimalSpawnSettings();
    Theme("Color");
    ThemeKey(1000, "Color");
    Palette("Red");
    Palette("Blue");
    ColorKey(10, "Red");
    ColorKey(30, "Blue");
    Spawner::InitializeSettings(GameMode::Arcade, 0);
    M::InitializeSettings();
    int repaints = 0;
    // Counting the handler's calls tells a palette that was merely chosen from one that asked for
    // a repaint.
    Spawner::SetRepaintHandler([&] { ++repaints; });

    // With no palette yet, level 0 takes Red, the entry with the first key above it. This first
    // choice returns false and does not call the handler.
    EXPECT_FALSE(Spawner::SpawnColorIfNeeded(0));
    EXPECT_EQ(M::CurrentSceneColorLevelSetting->level, 10);
    EXPECT_EQ(M::CurrentSceneColorInfoModel->colorId, GameplaySceneColor::Red);
    for (int level = 1; level <= 9; ++level) EXPECT_FALSE(Spawner::SpawnColorIfNeeded(level)) << level;
    EXPECT_EQ(M::CurrentSceneColorLevelSetting->level, 10);
    EXPECT_EQ(repaints, 0);

    // Reaching Red's key replaces an existing palette, so this change does repaint.
    EXPECT_TRUE(Spawner::SpawnColorIfNeeded(10));
    EXPECT_EQ(M::CurrentSceneColorInfoModel->colorId, GameplaySceneColor::Blue);
    EXPECT_EQ(repaints, 1);
    // Beyond the last key nothing changes.
    for (int level = 30; level < 40; ++level) EXPECT_FALSE(Spawner::SpawnColorIfNeeded(level));
    // Level 30 reaches Blue's own key, but no later key exists, so Blue stays in force.
    EXPECT_EQ(M::CurrentSceneColorInfoModel->colorId, GameplaySceneColor::Blue);
    EXPECT_EQ(repaints, 1);

    // A new run starts without a palette, and its first choice repaints nothing.
    M::InitializeSettings();
    EXPECT_FALSE(M::CurrentSceneColorInfoModel);
    EXPECT_FALSE(Spawner::SpawnColorIfNeeded(0));
    EXPECT_EQ(repaints, 1);
}

TEST_F(SceneManagerTest, ThePhaseOfTheColourScheduleFollowsTheThemeBound) {
    ThreeStretches();
    // Designed colour keys above maxLevel are never read: from 200 on only the random schedule counts,
    // and it is still empty before the first random batch.
    ColorKey(260, "Blue");
    // ThreeStretches has already loaded the schedule, so the loaded settings are dropped for the
    // added key 260 to be read.
    M::ClearLoadedSettings();
    M::InitializeSettings();
    // The state is set by hand to the moment the character stands at the end of the designed
    // phase: key 200 in force and the random schedule empty.
    M::CurrentSceneColorLevelSetting = GamePlaySceneColorSetting{200, GameplaySceneColor::Desert1};
    M::RandomizedSceneColorSettingsDict.clear();
    M::RandomizedSceneColorSettingLevels.clear();
    // Key 260 lies above 200 and would be next in the designed schedule, but at maxLevel that
    // schedule no longer counts, so the current entry stays.
    EXPECT_FALSE(M::ResetColorIfNeeded(200));
    EXPECT_EQ(M::CurrentSceneColorLevelSetting->level, 200);
    // 259 is the last level before the designed key 260, and that key is still not taken.
    EXPECT_FALSE(M::ResetColorIfNeeded(199 + 60));
}

TEST_F(SceneManagerTest, UnknownThemesAndPalettesFallBackToColorAndRed) {
    MinimalSpawnSettings();
    Theme("Color");
    Palette("Red", "#ff0000");
    ThemeKey(100, "Space");  // no Space theme loaded
    ColorKey(10, "Space4");  // no Space4 palette loaded
    M::InitializeSettings();
    M::ResetScene(1);
    // The schedule entry keeps the id it names; only the theme looked up for it is replaced by
    // Color. The palette below behaves the same way.
    EXPECT_EQ(M::CurrentSceneLevelSetting->id, GameplayScene::Space);
    EXPECT_EQ(CurrentTheme(), GameplayScene::Color);
    M::ResetColorIfNeeded(0);
    EXPECT_EQ(M::CurrentSceneColorLevelSetting->colorId, GameplaySceneColor::Space4);
    EXPECT_EQ(M::CurrentSceneColorInfoModel->colorId, GameplaySceneColor::Red);
    // The colour matches the one written for Red above, so the fallback is the loaded palette and
    // not a blank one.
    EXPECT_EQ(M::CurrentSceneColorInfoModel->mainColor, engine::Color(1, 0, 0, 1));
}

TEST_F(SceneManagerTest, ThemeAndPaletteAssetsAreReadWithTheirFields) {
    MinimalScenes();
    // The id is given as a number here and as a name in the palette below; both forms are
    // accepted, and 1 is Forest.
    WriteJson("Prefabs/Scene/SceneInfo/Forest.json", {{"sceneId", 1},
                                                      {"platformPrefabList", {"Prefabs/P/A", "Prefabs/P/B"}},
                                                      {"wallPrefabList", {"Prefabs/W/A"}},
                                                      {"wallViewSpriteList", {"Sprites/V/A"}},
                                                      {"isUsingTextureMask", true},
                                                      {"wallTextureChance", 0.25},
                                                      {"wallItemChance", 0.75},
                                                      {"sceneType", "EdgeWithContent"},
                                                      {"bgUpperGap", 1},
                                                      {"bgMiddleGap", 2},
                                                      {"bgLowerGap", 3},
                                                      {"bgItemList", {"Sprites/B/A"}}});
    // Colours come in several forms: six hex digits, eight with alpha at the end, or a list of
    // three or four fractions. The checks below cover each form, including the opaque default when
    // alpha is left out.
    json pal = {{"colorId", "Sea2"},
                {"mainColor", "#ff8000"},
                {"platformColor", "#00ff0080"},
                {"platformTextureColor", {0.5, 0.25, 1.0}},
                {"wallTextureColor", {0, 0, 0, 0.5}},
                {"wallSubTextureColor", "#00000000"},
                {"wallItemColor", "#FFFFFF"},
                {"wallViewColor", "#000000"},
                {"bgColor", "#0000ff"},
                {"bgItemColor", "#ff0000"},
                {"trapBodyColor", "#00ff00"},
                {"trapTextureColor", "#0000ff"},
                {"bgUpperItemAlpha", 0.8},
                {"bgMiddleItemAlpha", 0.5},
                {"bgLowerItemAlpha", 0.2}};
    WriteJson("Prefabs/Scene/ColorInfo/Sea2.json", pal);
    M::InitializeSettings();
    const auto& t = M::SceneInfoDict.at(GameplayScene::Forest);
    EXPECT_EQ(t.platformPrefabList, (std::vector<std::string>{"Prefabs/P/A", "Prefabs/P/B"}));
    EXPECT_EQ(t.wallViewSpriteList, std::vector<std::string>{"Sprites/V/A"});
    EXPECT_TRUE(t.isUsingTextureMask);
    EXPECT_FLOAT_EQ(t.wallItemChance, 0.75f);
    EXPECT_EQ(t.sceneType, SceneType::EdgeWithContent);
    EXPECT_EQ(t.bgLowerGap, 3);
    const auto& p = M::SceneColorInfoDict.at(GameplaySceneColor::Sea2);
    EXPECT_EQ(p.mainColor, engine::Color::Bytes(255, 128, 0));
    // The last pair of digits is alpha: hex 80 is 128.
    EXPECT_EQ(p.platformColor, engine::Color::Bytes(0, 255, 0, 128));
    // A list of three numbers gets alpha 1.
    EXPECT_EQ(p.platformTextureColor, engine::Color(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(p.wallTextureColor, engine::Color(0, 0, 0, 0.5f));
    EXPECT_EQ(p.wallSubTextureColor, engine::Color::Clear());
    EXPECT_EQ(p.wallItemColor, engine::Color::White());
    EXPECT_FLOAT_EQ(p.bgLowerItemAlpha, 0.2f);
}

TEST_F(SceneManagerTest, BadThemeContentStopsWithOneLineNamingTheFile) {
    struct Case {
        const char* what;
        // Each case starts from the minimal valid scenes and spoils one thing, so the reported
        // error can be tied to that change.
        std::function<void(SceneManagerTest&)> make;
        // The message must begin with this text; whatever follows it is left open.
        std::string expected;
    };
    const Case cases[] = {
        {"theme without its key",
         [](SceneManagerTest& t) {
             t.MinimalScenes();
             t.WriteJson("Prefabs/Scene/SceneInfo/Sea.json", {{"platformPrefabList", {"A"}}});
         },
         "content/Prefabs/Scene/SceneInfo/Sea.json: field 'sceneId' is missing"},
        {"theme with an unknown id",
         [](SceneManagerTest& t) {
             t.MinimalScenes();
             t.WriteJson("Prefabs/Scene/SceneInfo/Moon.json", {{"sceneId", "Moon"}});
         },
         "content/Prefabs/Scene/SceneInfo/Moon.json: field 'sceneId' names no known value ('Moon')"},
        {"theme id past 32 bits (it once wrapped onto a known theme)",
         [](SceneManagerTest& t) {
             t.MinimalScenes();
             // 4294967297 is 2^32 + 1, which cut to 32 bits would become 1, the id of Forest. It
             // must be refused before any such narrowing.
             t.WriteJson("Prefabs/Scene/SceneInfo/Wrap.json", {{"sceneId", 4294967297LL}});
         },
         "content/Prefabs/Scene/SceneInfo/Wrap.json: field 'sceneId' must be a whole number from"},
        {"theme without platform templates",
         [](SceneManagerTest& t) {
             t.MinimalScenes();
             t.WriteJson("Prefabs/Scene/SceneInfo/Sea.json",
                         {{"sceneId", "Sea"}, {"platformPrefabList", json::array()}});
         },
         "content/Prefabs/Scene/SceneInfo/Sea.json: field 'platformPrefabList' must name at least one asset"},
        {"no Color theme",
         [](SceneManagerTest& t) {
             t.MinimalScenes();
             t.Remove("Prefabs/Scene/SceneInfo/Color.json");
             // Another theme is put in so that the folder is not empty and the complaint concerns
             // Color itself.
             t.Theme("Sea");
         },
         "content/Prefabs/Scene/SceneInfo: needs the Color theme"},
        {"no Red palette",
         [](SceneManagerTest& t) {
             t.MinimalScenes();
             t.Remove("Prefabs/Scene/ColorInfo/Red.json");
             t.Palette("Blue");
         },
         "content/Prefabs/Scene/ColorInfo: needs the Red palette"},
        {"palette with a bad colour",
         [](SceneManagerTest& t) {
             t.MinimalScenes();
             // Five digits fit neither the six-digit nor the eight-digit form.
             t.Palette("Blue", "#12345");
         },
         "content/Prefabs/Scene/ColorInfo/Blue.json: field 'mainColor' must be a colour"},
        {"theme schedule entry without its key",
         [](SceneManagerTest& t) {
             t.MinimalScenes();
             t.WriteJson("Prefabs/Scene/SceneLevelSetting/S1.json", {{"id", "Color"}});
         },
         "content/Prefabs/Scene/SceneLevelSetting/S1.json: field 'level' is missing"},
        {"empty theme schedule",
         [](SceneManagerTest& t) {
             t.MinimalScenes();
             t.Remove("Prefabs/Scene/SceneLevelSetting");
             // The folder is made again, empty, because a missing folder is a different error, as
             // the last case shows.
             t.MakeFolder("Prefabs/Scene/SceneLevelSetting");
         },
         "content/Prefabs/Scene/SceneLevelSetting: needs at least one theme schedule entry"},
        {"colour schedule entry without its palette",
         [](SceneManagerTest& t) {
             t.MinimalScenes();
             t.WriteJson("Prefabs/Scene/SceneColorSetting/C5.json", {{"level", 5}});
         },
         "content/Prefabs/Scene/SceneColorSetting/C5.json: field 'colorId' is missing"},
        {"colour schedule without a key above 0",
         [](SceneManagerTest& t) {
             t.MinimalScenes();
             t.Remove("Prefabs/Scene/SceneColorSetting");
             // An entry exists, but a run starts at level 0 and looks for a key above that, so a
             // schedule with 0 alone offers it nothing.
             t.ColorKey(0, "Red");
         },
         "content/Prefabs/Scene/SceneColorSetting: needs a colour schedule entry whose level is above 0"},
        {"no palette folder",
         [](SceneManagerTest& t) {
             t.MinimalScenes();
             t.Remove("Prefabs/Scene/ColorInfo");
         },
         "content/Prefabs/Scene/ColorInfo: folder is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The files of the previous case go first, and then the settings already loaded from them;
        // otherwise one case's content could hide or cause the error of the next.
        std::filesystem::remove_all(std::filesystem::path(dir_.path()) / "Prefabs");
        ForgetEverything();
        c.make(*this);
        const std::string message = ContentErrorOf([] { M::InitializeSettings(); });
        // Searching from position 0 makes this a prefix test, and the full message is printed when
        // it fails.
        EXPECT_EQ(message.rfind(c.expected, 0), 0u) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}
