// Spawn settings: loading, choosing the setting in force, the chance tables and their draws, the
// readings of the settings, and the item-box and start-advert rewards.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "vocabulary/enum_names.h"
#include "world_fixture.h"

namespace {
using P = PlatformSpawnItem;
using L = LevelSpawnItem;

// Tests SpawnNumbers with small settings made for each case. Table tests fill a setting struct and
// build the chances from it directly. The others write setting files, load them with
// InitializeSettings and call ResetChances with a batch start and a mode, which puts a setting in
// force for the draws and readings. Loaded settings live in static members and are reused, so
// files have to be written before the first load, or the settings cleared before the next.
// Item-box and start-advert rewards are drawn without either call.
class SpawnNumbersTest : public WorldContentTest {
  protected:
    // Turns a braced list into a vector that can be compared, and its parentheses keep the commas
    // of the list from splitting the arguments of the EXPECT_EQ macro. Each entry reads type,
    // weight, first number, last number.
    static std::vector<ChanceDataModel> Table(std::initializer_list<ChanceDataModel> entries) {
        return entries;
    }
};
}  // namespace

TEST_F(SpawnNumbersTest, PlatformTableLaysWeightsInItemOrderWithTheRemainderLast) {
    ::SpawnSettingPlatform s;
    s.gold = 100;
    s.diamond = 300;
    // Each range starts one past the end of the one before: gold takes 1 to 100, diamond 101 to
    // 400, and the remaining 600 numbers up to 1000 mean "nothing". Items of weight 0 get no
    // entry.
    SpawnNumbers::BuildPlatformChances(s);
    EXPECT_EQ(
        SpawnNumbers::PlatformChanceSet,
        Table({{ToInt(P::Gold), 100, 1, 100}, {ToInt(P::Diamond), 300, 101, 400}, {0, 600, 401, 1000}}));

    // Every field lands on its own item, in ascending item number.
    s = {};
    // All eleven weights differ, so two swapped fields would show. They add up to 66, which leaves
    // the remainder of 934 expected below.
    s.trap = 1, s.diamond = 2, s.bomb = 3, s.box = 4, s.gold = 5, s.rocket = 6, s.magnet = 7, s.life = 8;
    s.gas = 9, s.mist = 10, s.enermy = 11;
    SpawnNumbers::BuildPlatformChances(s);
    std::vector<std::pair<P, int>> got;
    for (const auto& e : SpawnNumbers::PlatformChanceSet)
        got.emplace_back(static_cast<P>(e.ItemType), e.ItemWeight);
    const std::vector<std::pair<P, int>> want = {{P::Gold, 5},     {P::Diamond, 2},      {P::RandomBox, 4},
                                                 {P::Rocket, 6},   {P::Magnet, 7},       {P::Life, 8},
                                                 {P::Bomb, 3},     {P::PlatformTrap, 1}, {P::Mist, 10},
                                                 {P::ToxicGas, 9}, {P::Enermy, 11},      {P::None, 934}};
    EXPECT_EQ(got, want);
}

TEST_F(SpawnNumbersTest, LevelTableAndItsRemainder) {
    ::SpawnSettingLevel s;
    // The four weights add up to 100, so the remainder is 900 and starts at 101.
    s.cannon = 10, s.horizontalGuard = 20, s.movingBarrier = 30, s.enermy = 40;
    SpawnNumbers::BuildLevelChances(s);
    EXPECT_EQ(SpawnNumbers::LevelChanceSet, Table({{ToInt(L::Cannon), 10, 1, 10},
                                                   {ToInt(L::HorizontalGuard), 20, 11, 30},
                                                   {ToInt(L::MovingBarrier), 30, 31, 60},
                                                   {ToInt(L::Enermy), 40, 61, 100},
                                                   {0, 900, 101, 1000}}));
    // No weights at all: only the remainder, which always answers "nothing".
    SpawnNumbers::BuildLevelChances({});
    EXPECT_EQ(SpawnNumbers::LevelChanceSet, Table({{0, 1000, 1, 1000}}));
    for (int i = 0; i < 200; ++i) EXPECT_EQ(SpawnNumbers::RandomLevelItem(), L::None);
}

TEST_F(SpawnNumbersTest, DrawsFollowTheWeightsAndNeverReachPast1000) {
    struct Case {
        int gold, diamond;
        std::set<P> possible;
    };
    // 1000 of one item: always that item. Weights past 1000: the entry laid beyond is cut short, the
    // negative remainder never drawn. A negative weight shifts later entries but is never drawn itself.
    const Case cases[] = {
        {1000, 0, {P::Gold}},   {0, 1000, {P::Diamond}},    {900, 300, {P::Gold, P::Diamond}},
        {1000, 500, {P::Gold}}, {-100, 1100, {P::Diamond}},
    };
    // Gold 900 with diamond 300 lays diamond on 901 to 1200, of which only 901 to 1000 can be
    // drawn. With gold at 1000, diamond starts at 1001 and is never reached. Gold at -100 moves
    // the start of diamond down to -99, so its 1100 numbers end at 1000 and cover every draw.
    for (const auto& c : cases) {
        ::SpawnSettingPlatform s;
        s.gold = c.gold;
        s.diamond = c.diamond;
        SpawnNumbers::BuildPlatformChances(s);
        std::set<P> seen;
        // The smallest share among the cases is one draw in ten, so 2000 draws practically cannot
        // miss a possible item. Comparing whole sets also catches an item that should not appear.
        for (int i = 0; i < 2000; ++i) seen.insert(SpawnNumbers::RandomPlatformItem());
        EXPECT_EQ(seen, c.possible) << "gold " << c.gold << ", diamond " << c.diamond;
    }

    // The shares come out near the weights.
    ::SpawnSettingPlatform s;
    s.gold = 100;
    s.diamond = 300;
    SpawnNumbers::BuildPlatformChances(s);
    std::map<P, int> count;
    const int n = 100000;
    for (int i = 0; i < n; ++i) ++count[SpawnNumbers::RandomPlatformItem()];
    // Over 100000 draws the standard deviation of a share is at most about 0.0016, so a tolerance
    // of 0.01 does not fail by chance.
    EXPECT_NEAR(count[P::Gold] / double(n), 0.1, 0.01);
    EXPECT_NEAR(count[P::Diamond] / double(n), 0.3, 0.01);
    EXPECT_NEAR(count[P::None] / double(n), 0.6, 0.01);
}

TEST_F(SpawnNumbersTest, EmptyTableDrawsNothing) {
    SpawnNumbers::PlatformChanceSet.clear();
    // With no range to hold the drawn number, the answer falls back to None instead of failing.
    EXPECT_EQ(SpawnNumbers::RandomPlatformItem(), P::None);
}

TEST_F(SpawnNumbersTest, ChoosesTheFirstKeyAboveTheBatchAndKeepsTheLastBeyondIt) {
    // Each setting carries its own key as its diamond value and firing interval, so the readings
    // reveal which setting is in force.
    for (int key : {10, 20, 30}) {
        PlatformSetting(key, {{"_diamondValue", key}});
        LevelSetting(key, {{"cannonFireInterval", key}});
    }
    // The test draws no boxes, but InitializeSettings refuses content without at least one
    // item-box setting.
    BoxSetting(1, {{"diamond", 1}});
    SpawnNumbers::InitializeSettings();
    struct Step {
        int batchStart, key;
    };
    // The key must lie strictly above the start of the batch: 11 passes over 10 and takes 20. From
    // 31 on no key is higher, so 30 stays in force.
    for (const auto& step : {Step{1, 10}, Step{11, 20}, Step{21, 30}, Step{31, 30}, Step{41, 30}}) {
        SpawnNumbers::ResetChances(step.batchStart, GameMode::Arcade);
        EXPECT_EQ(SpawnNumbers::CurrentLevelSetting->level, step.key) << "batch at " << step.batchStart;
        EXPECT_EQ(SpawnNumbers::CurrentPlatformSetting->level, step.key) << "batch at " << step.batchStart;
        EXPECT_EQ(SpawnNumbers::DiamondValue(), step.key);
        EXPECT_FLOAT_EQ(SpawnNumbers::CannonFireInterval(), float(step.key));
    }
}

TEST_F(SpawnNumbersTest, ASettingCoveringTwoBatchesIsNotRebuiltForTheSecond) {
    // Key 15 lies above both 1 and 11, so it serves the first two batches. The batch at 21 moves
    // on to 30.
    PlatformSetting(15, {{"gold", 1000}});
    PlatformSetting(30, {{"diamond", 1000}});
    LevelSetting(15);
    LevelSetting(30);
    BoxSetting(1, {{"diamond", 1}});
    SpawnNumbers::InitializeSettings();
    SpawnNumbers::ResetChances(1, GameMode::Arcade);
    EXPECT_EQ(SpawnNumbers::CurrentPlatformSetting->level, 15);
    // A table touched between batches stays as it is when the batch keeps its setting.
    SpawnNumbers::PlatformChanceSet.push_back({ToInt(P::Life), 0, 0, 0});
    SpawnNumbers::ResetChances(11, GameMode::Arcade);
    EXPECT_EQ(SpawnNumbers::CurrentPlatformSetting->level, 15);
    // Gold, the remainder and the added entry make three. A rebuilt table would have two.
    EXPECT_EQ(SpawnNumbers::PlatformChanceSet.size(), 3u);
    SpawnNumbers::ResetChances(21, GameMode::Arcade);
    EXPECT_EQ(SpawnNumbers::CurrentPlatformSetting->level, 30);
    // The change of setting must rebuild the table as well, otherwise the gold of the first
    // setting would still be drawn.
    EXPECT_EQ(SpawnNumbers::RandomPlatformItem(), P::Diamond);
}

TEST_F(SpawnNumbersTest, HeroRuleTakesTheHardestSettingFromTheSecondBatchOn) {
    for (int key : {10, 20, 30}) {
        PlatformSetting(key, {{"_diamondValue", key}});
        LevelSetting(key);
    }
    BoxSetting(1, {{"diamond", 1}});
    SpawnNumbers::InitializeSettings();
    SpawnNumbers::ResetChances(1, GameMode::Hero);
    EXPECT_EQ(SpawnNumbers::CurrentLevelSetting->level, 10);
    EXPECT_EQ(SpawnNumbers::CurrentPlatformSetting->level, 10);
    // In Arcade mode a batch at 11 would take key 20. Hero goes straight to the last key, while
    // the first batch above followed the ordinary rule.
    SpawnNumbers::ResetChances(11, GameMode::Hero);
    EXPECT_EQ(SpawnNumbers::CurrentLevelSetting->level, 30);
    EXPECT_EQ(SpawnNumbers::CurrentPlatformSetting->level, 30);
    EXPECT_EQ(SpawnNumbers::DiamondValue(), 30);

    // A new run starts from the first setting again.
    SpawnNumbers::InitializeSettings();
    SpawnNumbers::ResetChances(1, GameMode::Hero);
    EXPECT_EQ(SpawnNumbers::CurrentLevelSetting->level, 10);
}

TEST_F(SpawnNumbersTest, ABatchAboveEveryKeyWithNothingInForceTakesTheLastSetting) {
    PlatformSetting(10);
    PlatformSetting(20, {{"_diamondValue", 4}});
    LevelSetting(20);
    BoxSetting(1, {{"diamond", 1}});
    SpawnNumbers::InitializeSettings();
    // InitializeSettings leaves no setting in force, so there is none to keep when 500 lies above
    // both keys. The choice has to fall back to the last one explicitly.
    SpawnNumbers::ResetChances(500, GameMode::Arcade);
    ASSERT_TRUE(SpawnNumbers::CurrentPlatformSetting);
    EXPECT_EQ(SpawnNumbers::CurrentPlatformSetting->level, 20);
    EXPECT_EQ(SpawnNumbers::DiamondValue(), 4);
}

TEST_F(SpawnNumbersTest, ReadingsBeforeAnySettingIsChosenAreRefused) {
    // Readings need the setting that ResetChances puts in force. Without one they throw, whereas a
    // draw from an empty table quietly answers None.
    EXPECT_THROW(SpawnNumbers::DiamondValue(), std::logic_error);
    EXPECT_THROW(SpawnNumbers::CannonFireInterval(), std::logic_error);
    EXPECT_THROW(SpawnNumbers::ShouldHaveSpecialChanceItem(SpawnChanceItem::BarrierCollection),
                 std::logic_error);
}

TEST_F(SpawnNumbersTest, DiamondValueIsAtLeastOne) {
    // The getter raises anything below 1, so stored values of 0 and -3 both read as 1 while 5 is
    // returned unchanged.
    for (auto [stored, value] : {std::pair{0, 1}, {1, 1}, {-3, 1}, {5, 5}}) {
        ::SpawnSettingPlatform s;
        s._diamondValue = stored;
        EXPECT_EQ(s.GetDiamondValue(), value) << stored;
    }
}

TEST_F(SpawnNumbersTest, SpecialChancesAndNumbersReadTheSettingsInForce) {
    // Chances of exactly 0 and 1 must hold on every draw, and the numbers 3, 4 and 5 all differ so
    // that a reading taken from the wrong field shows.
    MinimalSpawnSettings({{"chanceTrapDismiss", 1.0}}, {{"barrierCollectionChance", 0.0},
                                                        {"enermyMultipleLevelChance", 1.0},
                                                        {"enermyMutiplePlatformChance", 0.0},
                                                        {"barrierCollectionNumber", 3},
                                                        {"enermyMultipleLevelNumber", 4},
                                                        {"enermyMutiplePlatformNumber", 5},
                                                        {"rotateAngle", 7.5},
                                                        {"rotateSpeed", 1.5}});
    SpawnNumbers::InitializeSettings();
    SpawnNumbers::ResetChances(1, GameMode::Arcade);
    // Repeated because a slip at either end of the range, such as a 0 that sometimes passes, would
    // show on only a few draws.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(SpawnNumbers::ShouldHaveSpecialChanceItem(SpawnChanceItem::PlatformTrapDismissable));
        EXPECT_TRUE(
            SpawnNumbers::ShouldHaveSpecialChanceItem(SpawnChanceItem::LevelMulipleEnermyForTheLevel));
        EXPECT_FALSE(SpawnNumbers::ShouldHaveSpecialChanceItem(SpawnChanceItem::BarrierCollection));
        EXPECT_FALSE(
            SpawnNumbers::ShouldHaveSpecialChanceItem(SpawnChanceItem::LevelMulipleEnermyForEachPlatform));
    }
    // An unknown kind answers no, without a draw.
    const auto before = engine::Random::CurrentSeed();
    // Seeds, notes the first number, seeds again and makes the call. If the call had drawn
    // anything, the next number would be the second of the sequence and not the noted one.
    engine::Random::Seed(before);
    const auto expected = engine::Random::Next();
    engine::Random::Seed(before);
    EXPECT_FALSE(SpawnNumbers::ShouldHaveSpecialChanceItem(static_cast<SpawnChanceItem>(9)));
    EXPECT_EQ(engine::Random::Next(), expected);

    EXPECT_EQ(SpawnNumbers::CollectionTimesForLevel(L::MovingBarrier), 3);
    // Only the moving barrier has a collection number here, and asking for a cannon gives 0
    // instead of the barrier's 3.
    EXPECT_EQ(SpawnNumbers::CollectionTimesForLevel(L::Cannon), 0);
    EXPECT_EQ(SpawnNumbers::LevelNumberOfPlatformsToHaveEnermy(), 4);
    EXPECT_EQ(SpawnNumbers::LevelNumberOfEnermiesForEachPlatform(), 5);
    EXPECT_EQ(SpawnNumbers::RotationAngleAndSpeed(), (std::pair{7.5f, 1.5f}));
}

TEST_F(SpawnNumbersTest, AHalfChanceAnswersYesAboutHalfTheTime) {
    MinimalSpawnSettings({}, {{"barrierCollectionChance", 0.5}});
    SpawnNumbers::InitializeSettings();
    SpawnNumbers::ResetChances(1, GameMode::Arcade);
    int yes = 0;
    for (int i = 0; i < 20000; ++i)
        yes += SpawnNumbers::ShouldHaveSpecialChanceItem(SpawnChanceItem::BarrierCollection);
    // With 20000 draws the standard deviation is about 0.0035, so 0.02 leaves ample room for
    // chance.
    EXPECT_NEAR(yes / 20000.0, 0.5, 0.02);
}

TEST_F(SpawnNumbersTest, SettingsAreLoadedOncePerProcessAndALaterDuplicateKeyWins) {
    PlatformSetting(20, {{"_diamondValue", 2}});
    // Both files use key 20 but carry different diamond values, so the value read later tells
    // which of them was kept.
    PlatformSetting(20, {{"chanceTrapDismiss", 0}, {"_diamondValue", 9}}, "Z_same_key");
    LevelSetting(20);
    BoxSetting(1, {{"diamond", 1}});
    SpawnNumbers::InitializeSettings();
    // The list of keys has one entry per file and shows 20 twice, while the keyed settings hold
    // only one of the two.
    EXPECT_EQ(SpawnNumbers::SpawnSettingPlatformLevels, (std::vector<int>{20, 20}));
    SpawnNumbers::ResetChances(1, GameMode::Arcade);
    EXPECT_EQ(SpawnNumbers::DiamondValue(), 9);

    // A second start neither reloads nor keeps the setting in force.
    std::filesystem::remove_all(std::filesystem::path(dir_.path()) / "Prefabs/SpawnSetting/Platform");
    SpawnNumbers::InitializeSettings();
    // Starting again drops the choice but not the loaded settings, so ResetChances must run before
    // the next reading.
    EXPECT_FALSE(SpawnNumbers::CurrentPlatformSetting);
    SpawnNumbers::ResetChances(1, GameMode::Arcade);
    EXPECT_EQ(SpawnNumbers::DiamondValue(), 9);
}

TEST_F(SpawnNumbersTest, BadSpawnContentStopsWithOneLineNamingTheFile) {
    // Each case builds its content through make and names the start of the error it expects. make
    // receives the test as an argument, so the lambdas need no capture.
    struct Case {
        const char* what;
        std::function<void(SpawnNumbersTest&)> make;
        std::string expected;
    };
    const Case cases[] = {
        {"platform setting without its key",
         [](SpawnNumbersTest& t) {
             t.MinimalSpawnSettings();
             // The faulty file is added to an otherwise complete set, so the error can come only
             // from it.
             t.WriteJson("Prefabs/SpawnSetting/Platform/NoKey.json", {{"trap", 0}});
         },
         "content/Prefabs/SpawnSetting/Platform/NoKey.json: field 'level' is missing"},
        {"level setting without a weight",
         [](SpawnNumbersTest& t) {
             t.MinimalSpawnSettings();
             t.WriteJson("Prefabs/SpawnSetting/Level/L1000.json", {{"level", 1000}, {"cannon", 0}});
         },
         "content/Prefabs/SpawnSetting/Level/L1000.json: field 'horizontalGuard' is missing"},
        {"platform setting that is not JSON",
         [](SpawnNumbersTest& t) {
             t.MinimalSpawnSettings();
             // Uses the same file name as the minimal platform setting, so the broken text takes
             // the place of the valid one.
             t.Write("Prefabs/SpawnSetting/Platform/P1000.json", "{ level: 1000 ");
         },
         "content/Prefabs/SpawnSetting/Platform/P1000.json: not valid JSON"},
        {"no platform setting keyed above 1",
         [](SpawnNumbersTest& t) {
             // The first batch starts at 1 and needs a key strictly above it, so a lone key of 1
             // leaves that batch without a setting. The message reports the largest key found.
             t.PlatformSetting(1);
             t.LevelSetting(1000);
             t.BoxSetting(1000);
         },
         "content/Prefabs/SpawnSetting/Platform: needs a setting whose level is above 1 (the first level of "
         "a run), "
         "the largest is 1"},
        {"no level setting at all",
         [](SpawnNumbersTest& t) {
             t.PlatformSetting(1000);
             // An empty folder is reported as having no setting, which differs from the message
             // for an absent folder in the next case.
             t.MakeFolder("Prefabs/SpawnSetting/Level");
             t.BoxSetting(1000);
         },
         "content/Prefabs/SpawnSetting/Level: needs a setting whose level is above 1 (the first level of a "
         "run), "
         "found none"},
        {"no level folder",
         [](SpawnNumbersTest& t) {
             t.PlatformSetting(1000);
             t.BoxSetting(1000);
         },
         "content/Prefabs/SpawnSetting/Level: folder is missing"},
        {"no item-box setting",
         [](SpawnNumbersTest& t) {
             t.PlatformSetting(1000);
             t.LevelSetting(1000);
             t.MakeFolder("Prefabs/SpawnSetting/BoxItem");
         },
         "content/Prefabs/SpawnSetting/BoxItem: needs at least one item-box setting, found none"},
        {"item-box setting without its key",
         [](SpawnNumbersTest& t) {
             t.MinimalSpawnSettings();
             t.WriteJson("Prefabs/SpawnSetting/BoxItem/B1000.json", {{"diamond", 3}});
         },
         "content/Prefabs/SpawnSetting/BoxItem/B1000.json: field 'level' is missing"},
        {"a weight that is not a whole number",
         [](SpawnNumbersTest& t) {
             // A fraction is refused and not cut down to 2, so a mistyped weight cannot slip
             // through as a smaller one.
             t.MinimalSpawnSettings({{"gold", 2.5}});
         },
         "content/Prefabs/SpawnSetting/Platform/P1000.json: field 'gold' must be a whole number"},
        {"an unknown category",
         [](SpawnNumbersTest& t) {
             t.MinimalSpawnSettings({{"category", "Plateau"}});
         },
         "content/Prefabs/SpawnSetting/Platform/P1000.json: field 'category' names no known value "
         "('Plateau')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Files left by the case before could raise their own error first, and settings kept in
        // memory would prevent a new load. Both are removed before the next case is built.
        std::filesystem::remove_all(std::filesystem::path(dir_.path()) / "Prefabs");
        ForgetEverything();
        c.make(*this);
        const std::string message = ContentErrorOf([] { SpawnNumbers::InitializeSettings(); });
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        // Further detail after the expected text is allowed, as long as it stays on one line.
        EXPECT_EQ(message.rfind(c.expected, 0), 0u) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

TEST_F(SpawnNumbersTest, AFailedLoadKeepsNothingAndTheNextStartReadsAgain) {
    // A single key of 1 is refused because the first batch needs a higher one. The failure comes
    // after the file itself has been read without error, which is where partial results could be
    // left behind.
    PlatformSetting(1);
    LevelSetting(1000);
    BoxSetting(1000, {{"diamond", 1}});
    EXPECT_THROW(SpawnNumbers::InitializeSettings(), engine::ContentError);
    EXPECT_TRUE(SpawnNumbers::SpawnSettingPlatform.empty());
    EXPECT_TRUE(SpawnNumbers::SpawnSettingPlatformLevels.empty());
    PlatformSetting(50);
    SpawnNumbers::InitializeSettings();
    // Key 1 is accepted now that 50 lies above the first level. Finding both keys exactly once
    // shows that the failed attempt left nothing in the list.
    EXPECT_EQ(SpawnNumbers::SpawnSettingPlatformLevels, (std::vector<int>{1, 50}));
}

// ---- item boxes and the start advert ----

TEST_F(SpawnNumbersTest, BoxSettingCoversScoresUpToAndIncludingItsKey) {
    // Each setting has a single weighted item, so the item drawn tells which setting was used.
    BoxSetting(5, {{"life", 1}});
    BoxSetting(10, {{"magnet", 1}});
    BoxSetting(20, {{"bomb", 1}});
    struct Case {
        int level;
        GameItem item;
    };
    // A box key includes its own score: 5 still uses key 5 and 7 goes on to 10. Spawn settings
    // differ, as their key must lie strictly above the batch start. Scores beyond the last key,
    // such as 25, keep the last setting.
    for (const auto& c : {Case{0, GameItem::Life}, Case{5, GameItem::Life}, Case{7, GameItem::Magnet},
                          Case{10, GameItem::Magnet}, Case{11, GameItem::Bomb}, Case{25, GameItem::Bomb}}) {
        const auto [item, amount] = SpawnNumbers::SpawnItemForBox(c.level, {});
        EXPECT_EQ(item, c.item) << "box at level " << c.level;
        EXPECT_EQ(amount, 1);
    }
}

TEST_F(SpawnNumbersTest, BoxDrawsEveryWeightedItemIncludingTheLastAndSkipsBlockedOnes) {
    BoxSetting(
        100, {{"diamond", 1}, {"gold", 1}, {"robin", 1}, {"bird", 1}, {"diamondMin", 3}, {"diamondMax", 6}});
    std::map<GameItem, int> seen;
    std::set<int> diamondAmounts;
    // Blocking robin leaves three items of equal weight, about 1333 of the 4000 draws each. The
    // later bound of 1000 for bird therefore holds with a wide margin.
    for (int i = 0; i < 4000; ++i) {
        const auto [item, amount] = SpawnNumbers::SpawnItemForBox(50, {GameItem::CharCardRobin});
        ++seen[item];
        if (item == GameItem::Diamond)
            diamondAmounts.insert(amount);
        else
            EXPECT_EQ(amount, 1);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.count(GameItem::CharCardRobin), 0u);
    EXPECT_GT(seen[GameItem::CharCardBird], 1000);  // the last entry of the table is reachable
    // The upper bound is excluded, so 3 and 6 never give 6.
    EXPECT_EQ(diamondAmounts, (std::set<int>{3, 4, 5}));
}

TEST_F(SpawnNumbersTest, BoxWithOnlyBlockedItemsGivesDiamonds) {
    // Diamond has no weight here, yet it is the fallback when every weighted item is blocked. The
    // amount still follows the bounds of this setting, which give 7 or 8.
    BoxSetting(100, {{"robin", 5}, {"molly", 5}, {"diamondMin", 7}, {"diamondMax", 9}});
    std::set<int> amounts;
    for (int i = 0; i < 500; ++i) {
        const auto [item, amount] =
            SpawnNumbers::SpawnItemForBox(1, {GameItem::CharCardRobin, GameItem::CharCardMolly});
        EXPECT_EQ(item, GameItem::Diamond);
        amounts.insert(amount);
    }
    EXPECT_EQ(amounts, (std::set<int>{7, 8}));
    // Equal bounds give exactly the lower one.
    SpawnNumbers::ClearLoadedSettings();
    // The draws above have already loaded the box settings, so they had to be cleared for this
    // file to be read. Since the upper bound is normally excluded, equal bounds would leave an
    // empty range, and the lower one is given instead.
    BoxSetting(100, {{"diamond", 1}, {"diamondMin", 12}, {"diamondMax", 12}});
    EXPECT_EQ(SpawnNumbers::SpawnItemForBox(1, {}), (std::pair{GameItem::Diamond, 12}));
}

TEST_F(SpawnNumbersTest, StartAdvertRewardPicksAnyAllowedItemWithItsAmount) {
    // Gathers the amounts seen for each item, so that both the choice of item and its range can be
    // checked after the draws.
    std::map<GameItem, std::set<int>> seen;
    for (int i = 0; i < 5000; ++i) {
        const auto [item, amount] = SpawnNumbers::SpawnItemForStartAds({GameItem::CharCardBird});
        seen[item].insert(amount);
    }
    const std::set<GameItem> expected = {
        GameItem::Diamond,       GameItem::Life,          GameItem::RocketSmall,
        GameItem::Magnet,        GameItem::Bomb,          GameItem::Gold,
        GameItem::CharCardRobin, GameItem::CharCardMolly, GameItem::CharCardMonush};
    std::set<GameItem> got;
    for (const auto& [item, amounts] : seen) got.insert(item);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(*seen[GameItem::Diamond].begin(), 10);
    // Both ends must turn up, so the upper bound of 50 is included here, unlike the diamond range
    // of an item box.
    EXPECT_EQ(*seen[GameItem::Diamond].rbegin(), 50);
    EXPECT_EQ(seen[GameItem::Life], (std::set<int>{1, 2, 3}));

    // Everything but diamonds blocked, and everything blocked: diamonds, 10 to 50.
    std::vector<GameItem> allButDiamond, all;
    // Builds the lists from the enum's numbers, from 0 up to and including PlaceHolder, so items
    // added before PlaceHolder are blocked as well.
    for (int n = 0; n <= ToInt(GameItem::PlaceHolder); ++n) {
        all.push_back(static_cast<GameItem>(n));
        if (n != ToInt(GameItem::Diamond)) allButDiamond.push_back(static_cast<GameItem>(n));
    }
    // The second list blocks diamonds too and must still yield them. The fallback ignores the
    // blocked list, so a reward is given even when nothing is allowed.
    for (const auto* blocked : {&allButDiamond, &all}) {
        for (int i = 0; i < 300; ++i) {
            const auto [item, amount] = SpawnNumbers::SpawnItemForStartAds(*blocked);
            EXPECT_EQ(item, GameItem::Diamond);
            EXPECT_GE(amount, 10);
            EXPECT_LE(amount, 50);
        }
    }
}
