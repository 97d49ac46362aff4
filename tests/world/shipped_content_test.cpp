// The shipped world content: its difficulty curve, themes and palettes, and a property test that plans
// whole runs over many seeds in both modes and checks the rules every planned level must keep.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "engine/assets.h"
#include "engine/random.h"
#include "tuning/spawn_numbers.h"
#include "vocabulary/enum_names.h"
#include "world/game_play_scene_manager.h"
#include "world/spawner.h"

namespace {
using P = PlatformSpawnItem;
using L = LevelSpawnItem;

// The settings tables, the content root and the spawner's handlers are static, so they outlive a
// single test. The fixture clears them on both sides of each test and puts the previous content
// root back.
class ShippedContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousRoot_ = engine::Assets::Root();
        engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
        Forget();
    }
    void TearDown() override {
        Forget();
        engine::Assets::SetRoot(previousRoot_);
    }
    // The handler that PlanRun installs refers to locals of that function. Replacing it with an
    // empty one here keeps a later batch from calling into a run that is gone.
    static void Forget() {
        SpawnNumbers::ClearLoadedSettings();
        GamePlaySceneManager::ClearLoadedSettings();
        Spawner::SetPlannedLevelsHandler({});
        Spawner::SetRepaintHandler({});
    }
    std::string previousRoot_;
};

// Bombs are left out of this sum although Total counts them, so a setting may gain bombs without
// counting as harder.
int PlatformDanger(const SpawnSettingPlatform& s) {
    return s.trap + s.gas + s.mist + s.enermy;
}
int LevelDanger(const SpawnSettingLevel& s) {
    return s.cannon + s.horizontalGuard + s.movingBarrier + s.enermy;
}
// The weights of one setting share a single draw range, so this sum has to fit under
// chaneUpperLimite. Any weight beyond that limit would lie on numbers that are never drawn. A new
// weighted platform item has to be added here as well, or the limit check misses it.
int Total(const SpawnSettingPlatform& s) {
    return PlatformDanger(s) + s.diamond + s.bomb + s.box + s.gold + s.rocket + s.magnet + s.life;
}
}  // namespace

// The settings maps are ordered by key, so walking them from front to back follows the climb, and
// each entry is compared with the one before it.
TEST_F(ShippedContentTest, DifficultyStartsGentleAndRisesOverSeveralHundredLevels) {
    SpawnNumbers::InitializeSettings();
    const auto& plat = SpawnNumbers::SpawnSettingPlatform;
    const auto& lvl = SpawnNumbers::SpawnSettingLevel;
    // The checks at the end compare the last setting with the one before it, which needs at least
    // two entries. A shorter table has to stop the test here.
    ASSERT_GE(plat.size(), 3u);
    ASSERT_GE(lvl.size(), 3u);

    // The first batch (levels 1 to 10) has neither traps nor level hazards.
    const auto& firstPlat = plat.upper_bound(1)->second;
    // The lookup takes the first key strictly above the batch's first level. For a batch from
    // level 1, a setting keyed 1 would be passed over and the next higher key used.
    const auto& firstLvl = lvl.upper_bound(1)->second;
    EXPECT_EQ(PlatformDanger(firstPlat), 0);
    EXPECT_EQ(LevelDanger(firstLvl), 0);

    // Pressure never falls from one setting to the next, and the last one, used for every batch after
    // the first in Hero mode, is the hardest of all and lies several hundred levels up.
    int previous = -1;
    // The start value of -1 lets a first setting with a danger of 0 pass. Equal neighbours pass
    // too, so 0, 0, 50 is accepted and 0, 50, 40 is not.
    for (const auto& [key, s] : plat) {
        EXPECT_GE(PlatformDanger(s), previous) << "platform setting " << key;
        previous = PlatformDanger(s);
        EXPECT_LE(Total(s), SpawnNumbers::chaneUpperLimite) << "platform setting " << key;
        EXPECT_GE(s.GetDiamondValue(), 1);
    }
    // Unlike the steps before it, the last one must be a real rise; a tie with the setting below
    // fails.
    EXPECT_GT(PlatformDanger(plat.rbegin()->second), PlatformDanger(std::next(plat.rbegin())->second));
    previous = -1;
    // The start value is far above a usable interval, so the first setting passes. From there the
    // interval may shrink or stay, since a longer pause between shots would make a later setting
    // easier.
    float interval = 1e9f;
    for (const auto& [key, s] : lvl) {
        EXPECT_GE(LevelDanger(s), previous) << "level setting " << key;
        EXPECT_LE(s.cannonFireInterval, interval) << "level setting " << key;
        EXPECT_GT(s.cannonFireInterval, 0) << "level setting " << key;
        previous = LevelDanger(s);
        interval = s.cannonFireInterval;
        EXPECT_LE(LevelDanger(s), SpawnNumbers::chaneUpperLimite);
    }
    EXPECT_GT(LevelDanger(lvl.rbegin()->second), LevelDanger(std::next(lvl.rbegin())->second));
    EXPECT_GE(plat.rbegin()->first, 500);
    EXPECT_GE(lvl.rbegin()->first, 500);
}

// A weight in one setting is enough. The test joins the types found across all settings and then
// looks for each wanted one, so an item may be missing from the early settings.
TEST_F(ShippedContentTest, EveryItemAndEveryHazardHasAWeightSomewhere) {
    SpawnNumbers::InitializeSettings();
    std::set<int> items, hazards;
    for (const auto& [key, s] : SpawnNumbers::SpawnSettingPlatform) {
        // This fills the shared PlatformChanceSet for one setting, so the entries have to be read
        // before the next setting is built.
        SpawnNumbers::BuildPlatformChances(s);
        for (const auto& e : SpawnNumbers::PlatformChanceSet)
            if (e.ItemWeight > 0 && e.ItemType != 0) items.insert(e.ItemType);
    }
    for (const auto& [key, s] : SpawnNumbers::SpawnSettingLevel) {
        // The level chances work the same way through their own shared set.
        SpawnNumbers::BuildLevelChances(s);
        for (const auto& e : SpawnNumbers::LevelChanceSet)
            if (e.ItemWeight > 0 && e.ItemType != 0) hazards.insert(e.ItemType);
    }
    for (P item : {P::Gold, P::Diamond, P::RandomBox, P::Rocket, P::Magnet, P::Life, P::Bomb, P::PlatformTrap,
                   P::Mist, P::ToxicGas, P::Enermy})
        EXPECT_TRUE(items.count(ToInt(item))) << NameOf(item);
    // CircularGuard is a hazard value too, but the shipped weights are not required to contain it.
    for (L hazard : {L::Cannon, L::HorizontalGuard, L::MovingBarrier, L::Enermy})
        EXPECT_TRUE(hazards.count(ToInt(hazard))) << NameOf(hazard);
    // Barrier collections and multi-bat levels happen somewhere too.
    bool collections = false, bats = false;
    for (const auto& [key, s] : SpawnNumbers::SpawnSettingLevel) {
        // All three conditions must hold in the same setting. A barrier weight in one setting and
        // a collection chance in another would never produce a collection, and a collection number
        // of 0 leaves each barrier standing alone.
        collections |= s.movingBarrier > 0 && s.barrierCollectionChance > 0 && s.barrierCollectionNumber > 0;
        // A number of 1 would cover no more than a single level, hence the strict comparison with
        // 1.
        bats |= s.enermy > 0 && s.enermyMultipleLevelChance > 0 && s.enermyMultipleLevelNumber > 1;
    }
    EXPECT_TRUE(collections);
    EXPECT_TRUE(bats);
    // Item boxes can be opened at any score.
    ASSERT_FALSE(SpawnNumbers::ItemBoxSettings.empty());
    // The bounds must differ: a box whose maximum equals its minimum fails.
    for (const auto& b : SpawnNumbers::ItemBoxSettings) EXPECT_GT(b.diamondMax, b.diamondMin) << b.level;
}

TEST_F(ShippedContentTest, ThemesAndPalettesCoverTheSchedules) {
    GamePlaySceneManager::InitializeSettings();
    const auto& themes = GamePlaySceneManager::SceneInfoDict;
    // Walking the enum rather than the table means that a newly added scene value without a theme
    // entry fails here.
    for (const auto& n : EnumNames<GameplayScene>()) EXPECT_TRUE(themes.count(n.value)) << n.name;
    bool edge = false;
    for (const auto& [id, t] : themes) {
        edge |= t.sceneType == SceneType::EdgeWithContent;
        // Themes of other types may leave the list empty; the requirement holds for the type that
        // allows edge runs.
        if (t.sceneType == SceneType::EdgeWithContent) {
            EXPECT_FALSE(t.wallViewSpriteList.empty()) << NameOf(id);
        }
    }
    EXPECT_TRUE(edge);

    std::set<GameplayScene> scheduled;
    for (const auto& [key, e] : GamePlaySceneManager::SceneSettingsDict) scheduled.insert(e.id);
    // Comparing sizes is enough here. The loop above has shown that each named scene has a theme,
    // so a schedule naming as many different scenes as there are themes leaves none out.
    EXPECT_EQ(scheduled.size(), themes.size());

    const auto& palettes = GamePlaySceneManager::SceneColorInfoDict;
    EXPECT_TRUE(palettes.count(GameplaySceneColor::Red));
    for (const auto& [key, e] : GamePlaySceneManager::SceneColorSettingsDict) {
        EXPECT_TRUE(palettes.count(e.colorId)) << "colour key " << key << " uses " << NameOf(e.colorId);
        // Colour keys beyond the themes would never be read.
        EXPECT_LE(key, GamePlaySceneManager::maxLevel);
    }
    // Every designed theme stretch changes its palette at least once, so random stretches do too.
    std::int32_t previousKey = 0;
    // A stretch runs from just above the previous key up to and including its own. With theme keys
    // 50 and 100, a colour key of 50 counts for the first stretch and 51 for the second. The theme
    // keys have to be in ascending order for this to work.
    for (std::int32_t key : GamePlaySceneManager::SceneSettingLevels) {
        int colours = 0;
        for (std::int32_t c : GamePlaySceneManager::SceneColorSettingLevels)
            colours += c > previousKey && c <= key;
        EXPECT_GT(colours, 0) << "stretch up to " << key;
        previousKey = key;
    }
}

namespace {
// Plans a run the way the run's status keeper does, with a rocket flight now and then, and keeps every
// planned record by level.
struct PlannedRun {
    // Ordered by level, so walking the map climbs the run from the bottom.
    std::map<int, LevelDataModel> levels;
    std::map<int, ColumnSet> landings;  // landing level -> columns handed back
    // Keys of the settings that were in force when a batch was handed over.
    std::set<int> platformKeys, levelKeys;
    std::set<GameplayScene> themes;
    // Counts records whose level was already planned. The first record is kept, so a repeat shows
    // only in this number.
    int duplicates = 0;
};

// Climbs one level at a time up to climbTo, planning ahead as it goes. The handler stays installed
// after the return and refers to locals of this function, so no further levels may be planned
// until Forget or another PlanRun has replaced it.
PlannedRun PlanRun(GameMode mode, std::uint64_t seed, int climbTo) {
    PlannedRun run;
    engine::Random::Seed(seed);
    // The climb seed must be given before InitializeSettings, which takes it up for the climb that
    // starts there.
    Spawner::SeedNextClimb(seed);
    // Rocket launches have a generator of their own, so deciding on them takes no numbers from the
    // source that plans the levels.
    std::mt19937 flights(static_cast<unsigned>(seed));
    Spawner::InitializeSettings(mode, 0);
    GamePlaySceneManager::InitializeSettings();
    Spawner::SetPlannedLevelsHandler([&](int, const std::vector<LevelDataModel>& ls) {
        // emplace reports false in its second member when the level is already present, and that
        // adds one to the duplicates.
        for (const auto& l : ls) run.duplicates += !run.levels.emplace(l.LevelIndex, l).second;
        // The current settings and theme are read while the batch is being handed over, so they
        // must already be the ones this batch was planned with.
        run.platformKeys.insert(SpawnNumbers::CurrentPlatformSetting->level);
        run.levelKeys.insert(SpawnNumbers::CurrentLevelSetting->level);
        run.themes.insert(GamePlaySceneManager::CurrentSceneInfoModel->sceneId);
    });
    // The highest level planned so far; the next batch starts one above it.
    int spawned = 0;
    ColumnSet latest{4};
    // The value -1 means that no flight has taken place, so each level counts as landed.
    int landAt = -1;
    // Plans the first ten levels at the start and ten more at levels 5, 15, 25 and so on. Without
    // a flight, reaching level 5 adds levels 11 to 20, and the frontier stays at least five levels
    // above the player.
    auto reach = [&](int level) {
        Spawner::SpawnColorIfNeeded(level);
        if (spawned == 0 || (level % 5 == 0 && level % 10 != 0)) {
            // On the landing level itself the player is no longer flying, so a batch planned there
            // gets items and hazards again.
            const bool flying = level < landAt;
            const auto r = Spawner::SpawnLevels(spawned + 1, latest, 10, false, level,
                                                flying ? P::None : P::Random, flying ? L::None : L::Random);
            // The returned columns are the entry of the next batch. Keeping the old ones would
            // leave its first level out of reach from the top of this one.
            latest = r.nextIndices;
            spawned += r.count;
        }
    };
    reach(0);
    for (int level = 0; level < climbTo;) {
        // The first two conditions come first so that no number is drawn at the start or in
        // mid-flight. A new flight may begin on the very level where the last one landed.
        if (level >= landAt && level > 0 && flights() % 40 == 0) {
            // Flights cover 5 to 34 levels.
            const int flight = 5 + static_cast<int>(flights() % 30);
            const auto r =
                Spawner::SpawnLevels(spawned + 1, latest, flight, true, level, P::Random, L::Random);
            latest = r.nextIndices;
            spawned += r.count;
            // A short flight can end on a level that was planned before the launch. Then no
            // landing columns are handed back and there is nothing to record.
            if (r.landingIndices) run.landings.emplace(level + flight, *r.landingIndices);
            // Set before the climb goes on, so that regular batches planned during the flight come
            // out empty.
            landAt = level + flight;
        }
        reach(++level);
    }
    return run;
}

// The set drops repeated columns, which lets a caller find repeats by comparing sizes. It is also
// sorted, so its first and last elements are the outermost platforms.
std::set<int> ColumnsOf(const LevelDataModel& l) {
    std::set<int> out;
    for (const auto& p : l.PlatformList) out.insert(p.Index);
    return out;
}
}  // namespace

// Both modes are planned with the same thirty seeds. Each run is walked from level 1 upward while
// the columns of the level below are remembered, and what the runs met is collected and compared
// with the shipped tables at the end.
TEST_F(ShippedContentTest, EveryPlannedLevelOfManyRunsKeepsTheRules) {
    std::set<int> items, hazards, platformKeys, levelKeys;
    std::set<GameplayScene> themes;
    int edgeRuns = 0, landings = 0;
    for (GameMode mode : {GameMode::Arcade, GameMode::Hero}) {
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            SCOPED_TRACE(std::string(NameOf(mode)) + " seed " + std::to_string(seed));
            const PlannedRun run = PlanRun(mode, seed, 1200);
            ASSERT_EQ(run.duplicates, 0);
            ASSERT_FALSE(run.levels.empty());
            // Levels 1 to the frontier, each exactly once.
            EXPECT_EQ(run.levels.begin()->first, 1);
            // Keys in the map are unique and start at 1, so a top key equal to the number of
            // entries proves that no level is missing.
            EXPECT_EQ(run.levels.rbegin()->first, int(run.levels.size()));
            // The last regular batch falls due at level 1195 and brings a run without flights to
            // level 1210.
            EXPECT_GE(int(run.levels.size()), 1205);
            // The climb starts on column 4, which is also the first entry column given to the
            // spawner.
            std::set<int> below{4};
            for (const auto& [n, l] : run.levels) {
                ASSERT_FALSE(l.PlatformList.empty()) << "level " << n;
                ASSERT_LE(l.PlatformList.size(), 4u) << "level " << n;
                const auto cols = ColumnsOf(l);
                ASSERT_EQ(cols.size(), l.PlatformList.size()) << "level " << n << " repeats a column";
                for (const auto& p : l.PlatformList) {
                    // A hop goes exactly one column to the side, so a platform needs a neighbour
                    // column occupied below it. One straight above a platform does not count as
                    // reachable from it.
                    ASSERT_TRUE(below.count(p.Index - 1) || below.count(p.Index + 1))
                        << "level " << n << ", column " << p.Index << " cannot be reached from below";
                    ASSERT_GE(p.Index, 1);
                    ASSERT_LE(p.Index, 7);
                    ASSERT_EQ(p.level, n);
                    // Random is a request to the planner. A finished record must hold the item
                    // that was drawn.
                    ASSERT_NE(p.PlatformSpawnItem, P::Random);
                    if (p.PlatformSpawnItem == P::Diamond) {
                        ASSERT_GE(p.value, 1.0f) << "level " << n;
                    } else {
                        ASSERT_EQ(p.value, 0.0f) << "level " << n;
                    }
                    items.insert(ToInt(p.PlatformSpawnItem));
                }
                // Walls stand outside the platforms, within the grid.
                ASSERT_GE(l.LeftWallIndex, 0);
                ASSERT_LT(l.LeftWallIndex, *cols.begin()) << "level " << n;
                ASSERT_GT(l.RightWallIndex, *cols.rbegin()) << "level " << n;
                ASSERT_LE(l.RightWallIndex, 8);
                // A moved wall stands in the outermost column; the first moved one knows where the wall
                // below it stood.
                if (l.LeftWallType != WallType::Normal) {
                    ASSERT_EQ(l.LeftWallIndex, 0) << "level " << n;
                }
                if (l.RightWallType != WallType::Normal) {
                    ASSERT_EQ(l.RightWallIndex, 8) << "level " << n;
                }
                if (l.LeftWallType == WallType::EdgeContent) {
                    // An edge run starts at the earliest two levels above the one where it is
                    // decided, so level n - 1 exists whenever this branch is taken.
                    ASSERT_EQ(l.PreLeftWallIndex, run.levels.at(n - 1).LeftWallIndex) << "level " << n;
                    ASSERT_GE(l.PreLeftWallIndex, 3);
                    ++edgeRuns;
                }
                if (l.RightWallType == WallType::EdgeContent) {
                    ASSERT_EQ(l.PreRightWallIndex, run.levels.at(n - 1).RightWallIndex) << "level " << n;
                    // This mirrors the left limit of 3 on a grid whose walls run from 0 to 8.
                    ASSERT_LE(l.PreRightWallIndex, 5);
                    ++edgeRuns;
                }
                // An order above 0 promises more barrier levels above. A lone barrier carries -1
                // and the last of a collection 0, so both are skipped, as is the top of the run,
                // which has no level above it.
                if (l.LevelItemType == L::MovingBarrier && l.CollectionOrder > 0 && run.levels.count(n + 1)) {
                    const auto& up = run.levels.at(n + 1);
                    // A collection counts down level by level, unless a batch boundary cut it.
                    if ((n % 10) != 0) {
                        ASSERT_EQ(up.LevelItemType, L::MovingBarrier) << "level " << n;
                        ASSERT_EQ(up.CollectionOrder, l.CollectionOrder - 1) << "level " << n;
                    }
                }
                hazards.insert(ToInt(l.LevelItemType));
                // Only after all checks of this level do its columns become the starting points
                // for the next.
                below = cols;
            }
            for (const auto& [at, cols] : run.landings) {
                ++landings;
                // The order of the columns is compared as well, because the next level branches
                // from them in that order.
                const std::vector<int> handed(cols.begin(), cols.end());
                std::vector<int> planned;
                for (const auto& p : run.levels.at(at).PlatformList) planned.push_back(p.Index);
                EXPECT_EQ(handed, planned) << "landing at " << at;
            }
            platformKeys.insert(run.platformKeys.begin(), run.platformKeys.end());
            levelKeys.insert(run.levelKeys.begin(), run.levelKeys.end());
            themes.insert(run.themes.begin(), run.themes.end());
        }
    }
    // The runs went through every shipped setting and theme and met every item and hazard.
    std::set<int> shippedPlatformKeys(SpawnNumbers::SpawnSettingPlatformLevels.begin(),
                                      SpawnNumbers::SpawnSettingPlatformLevels.end());
    std::set<int> shippedLevelKeys(SpawnNumbers::SpawnSettingLevelLevels.begin(),
                                   SpawnNumbers::SpawnSettingLevelLevels.end());
    // Equality works in both directions: each shipped setting was used, and no batch reported a
    // key that is not in the table.
    EXPECT_EQ(platformKeys, shippedPlatformKeys);
    EXPECT_EQ(levelKeys, shippedLevelKeys);
    EXPECT_EQ(themes.size(), GamePlaySceneManager::SceneInfoDict.size());
    for (P item : {P::None, P::Gold, P::Diamond, P::RandomBox, P::Rocket, P::Magnet, P::Life, P::Bomb,
                   P::PlatformTrap, P::Mist, P::ToxicGas, P::Enermy})
        EXPECT_TRUE(items.count(ToInt(item))) << NameOf(item);
    for (L hazard : {L::None, L::Cannon, L::HorizontalGuard, L::MovingBarrier, L::Enermy})
        EXPECT_TRUE(hazards.count(ToInt(hazard))) << NameOf(hazard);
    EXPECT_GT(edgeRuns, 0);
    EXPECT_GT(landings, 0);
}

// Whole records are compared, so walls, hazards and item values have to repeat along with the
// columns.
TEST_F(ShippedContentTest, TheSameSeedPlansTheSameRun) {
    const auto a = PlanRun(GameMode::Arcade, 77, 300);
    // Clears the settings and the first run's handler, so that the second run starts from the same
    // state.
    Forget();
    const auto b = PlanRun(GameMode::Arcade, 77, 300);
    EXPECT_EQ(a.levels, b.levels);
    Forget();
    const auto c = PlanRun(GameMode::Arcade, 78, 300);
    EXPECT_NE(a.levels, c.levels);
}

TEST_F(ShippedContentTest, NoPlannedLevelForcesAHitThatNoSkillAvoids) {
    // From every platform of a level (the one a path led to, one a hit was taken on, the one a rocket set
    // down on) one hop lands on a platform without a trap that stays; a trap that sinks away as the
    // player comes near is waited out. So a run meets no hit that no skill avoids. Over 36,000 levels
    // per mode, rocket flights included.
    for (GameMode mode : {GameMode::Arcade, GameMode::Hero}) {
        int levels = 0, traps = 0, fixedTraps = 0, forkedAroundTraps = 0;
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            SCOPED_TRACE(std::string(NameOf(mode)) + " seed " + std::to_string(seed));
            const PlannedRun run = PlanRun(mode, seed, 1200);
            // The player's starting platform in column 4, without an item.
            std::vector<PlatformDataModel> below{{4, P::None, 0, 0}};
            for (const auto& [n, l] : run.levels) {
                ++levels;
                for (const auto& from : below) {
                    int hops = 0, clear = 0;
                    for (const auto& p : l.PlatformList) {
                        // Platforms that are not exactly one column away cannot be reached from
                        // this one.
                        if (p.Index != from.Index - 1 && p.Index != from.Index + 1) continue;
                        ++hops;
                        // Everything except a trap that stays counts as clear, including platforms
                        // with other harmful items such as mist or an enemy.
                        clear += !(p.PlatformSpawnItem == P::PlatformTrap && !p.trapDismissable);
                    }
                    ASSERT_GT(hops, 0) << "level " << n << ": column " << from.Index << " leads nowhere";
                    ASSERT_GT(clear, 0) << "level " << n << ": every hop from column " << from.Index
                                        << " lands on a trap that stays";
                    // Counts forks with a fixed trap on one side and a clear platform on the
                    // other. Such a count above zero shows that the planner leaves traps alone
                    // when there is a way round.
                    forkedAroundTraps += hops == 2 && clear == 1;
                }
                for (const auto& p : l.PlatformList)
                    if (p.PlatformSpawnItem == P::PlatformTrap) {
                        ++traps;
                        fixedTraps += !p.trapDismissable;
                    }
                // All platforms are carried over, not just the ones with a clear way in, because a
                // rocket or a hit can put the player on any of them.
                below = l.PlatformList;
            }
        }
        SCOPED_TRACE(NameOf(mode));
        EXPECT_GE(levels, 10000);
        // The guarantee leaves the traps a skilful player dodges: some stay where a fork goes round them.
        EXPECT_GT(traps, levels / 20);
        EXPECT_GT(fixedTraps, 0);
        EXPECT_GT(forkedAroundTraps, 0);
    }
}
