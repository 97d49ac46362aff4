// Planning batches of levels: branching, items, walls, hazards and barrier collections, rocket batches,
// edge runs, and the hand-over of the planned records.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "world_fixture.h"

namespace {
using P = PlatformSpawnItem;
using L = LevelSpawnItem;

std::vector<int> Columns(const ColumnSet& s) {
    return {s.begin(), s.end()};
}

// Keeps the planned order, which several tests compare with the order of a ColumnSet.
std::vector<int> Indices(const std::vector<PlatformDataModel>& ps) {
    std::vector<int> out;
    for (const auto& p : ps) out.push_back(p.Index);
    return out;
}

// Bare platforms on level 1, for functions that look at the columns alone.
std::vector<PlatformDataModel> At(std::initializer_list<int> columns) {
    std::vector<PlatformDataModel> out;
    for (int c : columns) out.push_back({c, P::None, 0, 1});
    return out;
}

// Each test writes small settings of its own, so the weights and chances it depends on stand in
// the test itself and not in the shipped content.
class SpawnerTest : public WorldContentTest {
  protected:
    // Settings keyed 1000 with the given overrides, a Normal Color theme, then a run start.
    void Start(const json& platform = json::object(), const json& level = json::object(),
               const std::string& sceneType = "Normal", GameMode mode = GameMode::Arcade) {
        // Both kinds of settings have to be in place before the two InitializeSettings calls
        // below.
        MinimalSpawnSettings(platform, level);
        MinimalScenes(sceneType);
        Spawner::InitializeSettings(mode, 0);
        GamePlaySceneManager::InitializeSettings();
    }
    // A batch of `count` levels from {4}, with the given overrides.
    std::vector<LevelDataModel> Plan(int count, L levelItem = L::Random, P spawnItem = P::Random) {
        std::vector<LevelDataModel> got;
        // The handler refers to a local vector, so after Plan returns a test must install another
        // handler, as the next call of Plan does, before it plans more levels.
        Spawner::SetPlannedLevelsHandler([&](int, const std::vector<LevelDataModel>& ls) { got = ls; });
        Spawner::SpawnLevels(1, {4}, count, false, 0, spawnItem, levelItem);
        return got;
    }
};
}  // namespace

// Columns 1 and 7 have one neighbour inside the grid, so there is nothing to choose.
TEST_F(SpawnerTest, OuterColumnsGrowInwardWithoutADraw) {
    Start();
    for (auto [from, to] : {std::pair{1, 2}, {7, 6}}) {
        engine::Random::Seed(99);
        const auto planned = Spawner::RandomSpawnPlatformsForALevel(5, {from}, true, P::None);
        EXPECT_EQ(Columns(planned.columns), std::vector<int>{to});
        EXPECT_EQ(Indices(planned.platforms), std::vector<int>{to});
        const auto next = engine::Random::Next();
        // Seeding again and drawing once gives the first number of seed 99. The number drawn after
        // planning can only match it if planning took none from the shared source.
        engine::Random::Seed(99);
        EXPECT_EQ(next, engine::Random::Next()) << "growing from column " << from << " used a draw";
    }
}

// The choice is one draw from five values: two send the path left, two send it right and one forks
// it. Over 20,000 tries that means about 8,000, 8,000 and 4,000.
TEST_F(SpawnerTest, FromTheCentreOneSideTwoFifthsEachAndAForkOneFifth) {
    Start();
    std::map<std::vector<int>, int> outcomes;
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        ++outcomes[Columns(Spawner::RandomSpawnPlatformsForALevel(1, {4}, true, P::None).columns)];
    // Checked before the lookups below, because operator[] would add a missing outcome with a
    // count of 0.
    ASSERT_EQ(outcomes.size(), 3u);
    // The tolerance of 0.015 allows 300 tries either way, more than four standard deviations,
    // while a changed share such as one third lies well outside.
    EXPECT_NEAR(outcomes[{3}] / double(n), 0.4, 0.015);
    EXPECT_NEAR(outcomes[{5}] / double(n), 0.4, 0.015);
    // A fork adds the left column first.
    EXPECT_NEAR(outcomes[(std::vector<int>{3, 5})] / double(n), 0.2, 0.015);
}

// From 3 a path can reach 2 and 4, from 5 it can reach 4 and 6. Column 4 can therefore be asked
// for twice and must still appear once.
TEST_F(SpawnerTest, PathsThatMeetShareOnePlatform) {
    Start();
    std::set<std::vector<int>> outcomes;
    for (int i = 0; i < 2000; ++i) {
        const auto planned = Spawner::RandomSpawnPlatformsForALevel(2, {3, 5}, true, P::None);
        const auto cols = Indices(planned.platforms);
        // A set drops repeats, so equal sizes mean that no column was planned twice.
        EXPECT_EQ(std::set<int>(cols.begin(), cols.end()).size(), cols.size());
        for (int c : cols) EXPECT_TRUE(c == 2 || c == 4 || c == 6) << c;
        outcomes.insert(cols);
    }
    // 3 going right and 5 going left: one platform in column 4.
    EXPECT_TRUE(outcomes.count({4}));
    // This comes about when 3 forks to 2 and 4 and 5 goes right, or when both fork.
    EXPECT_TRUE(outcomes.count((std::vector<int>{2, 4, 6})));
}

TEST_F(SpawnerTest, PlatformItemsFollowTheRequest) {
    Start({{"diamond", 1000}, {"_diamondValue", 3}});
    // The test plans single levels without going through SpawnLevels, so it has to set up the
    // chances itself before a Random request can draw from them.
    SpawnNumbers::ResetChances(1, GameMode::Arcade);
    struct Case {
        bool noItems;
        P request;
        P item;
        float value;
    };
    // The noItems flag wins over the request, even over a specific one. A diamond gets the value
    // from the settings whether it was drawn or asked for, and the other items keep 0.
    for (const auto& c : {Case{false, P::Random, P::Diamond, 3}, Case{false, P::Magnet, P::Magnet, 0},
                          Case{false, P::Diamond, P::Diamond, 3}, Case{false, P::None, P::None, 0},
                          Case{true, P::Random, P::None, 0}, Case{true, P::Magnet, P::None, 0}}) {
        const auto planned = Spawner::RandomSpawnPlatformsForALevel(8, {3, 5}, c.noItems, c.request);
        for (const auto& p : planned.platforms) {
            EXPECT_EQ(p.PlatformSpawnItem, c.item)
                << "request " << ToInt(c.request) << ", noItems " << c.noItems;
            EXPECT_EQ(p.value, c.value);
            EXPECT_EQ(p.level, 8);
        }
    }
}

TEST_F(SpawnerTest, WallsStandBesideTheOutermostPlatforms) {
    struct Case {
        std::vector<PlatformDataModel> platforms;
        int left, right;
    };
    // A wall stands two columns beyond the outermost platform, held within 0 and 8. Platforms at 3
    // and 5 give 1 and 7; a platform at 1 would give -1 and is held at 0. The pair 6, 2 shows that
    // the smallest and largest columns count and not the first and last in the list.
    const Case cases[] = {{At({3, 5}), 1, 7}, {At({1}), 0, 3},    {At({7}), 5, 8},    {At({2, 6}), 0, 8},
                          {At({4}), 2, 6},    {At({6, 2}), 0, 8}, {At({1, 7}), 0, 8}, {At({3}), 1, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(Spawner::CalculateWallIndices(c.platforms), (std::pair{c.left, c.right}))
            << "platforms " << ::testing::PrintToString(Indices(c.platforms));
    }
    // Without platforms the walls stand at the outer edges of the grid.
    EXPECT_EQ(Spawner::CalculateWallIndices({}), (std::pair{0, 8}));
}

// Step 0 means that no run is under way, step 1 is the piece with the view and later steps are
// plain edge. Outside an edge theme the step makes no difference.
TEST_F(SpawnerTest, WallTypeOfAnEdgeRunStep) {
    struct Case {
        int step;
        SceneType scene;
        WallType type;
    };
    for (const auto& c :
         {Case{0, SceneType::EdgeWithContent, WallType::Normal},
          Case{1, SceneType::EdgeWithContent, WallType::EdgeContent},
          Case{2, SceneType::EdgeWithContent, WallType::Edge},
          Case{4, SceneType::EdgeWithContent, WallType::Edge}, Case{1, SceneType::Normal, WallType::Normal},
          Case{3, SceneType::Normal, WallType::Normal}})
        EXPECT_EQ(Spawner::CalculateWallType(c.step, c.scene), c.type) << c.step;
}

TEST_F(SpawnerTest, ABarrierCollectionCoversNumberPlusOneLevelsThenAGap) {
    Start({}, {{"movingBarrier", 1000}, {"barrierCollectionChance", 1.0}, {"barrierCollectionNumber", 2}});
    const auto levels = Plan(10);
    ASSERT_EQ(levels.size(), 10u);
    // With a number of 2 the order counts 2, 1, 0 and one level without a hazard follows, so the
    // pattern repeats every four levels. Levels 9 and 10 begin a third collection, which the end
    // of the batch cuts off at order 1.
    const std::vector<std::pair<L, int>> want = {
        {L::MovingBarrier, 2}, {L::MovingBarrier, 1}, {L::MovingBarrier, 0}, {L::None, 0},
        {L::MovingBarrier, 2}, {L::MovingBarrier, 1}, {L::MovingBarrier, 0}, {L::None, 0},
        {L::MovingBarrier, 2}, {L::MovingBarrier, 1}};
    for (std::size_t i = 0; i < levels.size(); ++i)
        EXPECT_EQ((std::pair{levels[i].LevelItemType, levels[i].CollectionOrder}), want[i])
            << "level " << i + 1;
}

TEST_F(SpawnerTest, ACollectionCutAtTheBatchEndDoesNotCarryOver) {
    Start({}, {{"movingBarrier", 1000}, {"barrierCollectionChance", 1.0}, {"barrierCollectionNumber", 12}});
    std::vector<LevelDataModel> got;
    Spawner::SetPlannedLevelsHandler([&](int, const std::vector<LevelDataModel>& ls) { got = ls; });
    const auto first = Spawner::SpawnLevels(1, {4}, 10, false, 0, P::Random, L::Random);
    // The collection starts at 12 on level 1 and drops by one per level, so nine levels later, on
    // level 10, it stands at 3.
    EXPECT_EQ(got.back().CollectionOrder, 3);
    Spawner::SpawnLevels(11, first.nextIndices, 10, false, 5, P::Random, L::Random);
    // A fresh collection, without a gap level first.
    EXPECT_EQ(got.front().LevelItemType, L::MovingBarrier);
    // Had the count carried over, this level would hold 2.
    EXPECT_EQ(got.front().CollectionOrder, 12);
}

// A collection needs both a successful chance and a number above 0. The first case lacks the
// number, the second the chance, and either way the barrier is marked -1 as standing alone.
TEST_F(SpawnerTest, ABarrierThatCannotStartACollectionStandsAlone) {
    for (auto [chance, number] : {std::pair{1.0, 0}, {0.0, 3}}) {
        SCOPED_TRACE(number);
        // Each round writes other settings, so the ones loaded in the round before have to go
        // first.
        ForgetEverything();
        Start({}, {{"movingBarrier", 1000},
                   {"barrierCollectionChance", chance},
                   {"barrierCollectionNumber", number}});
        for (const auto& l : Plan(10)) {
            EXPECT_EQ(l.LevelItemType, L::MovingBarrier);
            EXPECT_EQ(l.CollectionOrder, -1);
        }
    }
}

// In these settings a drawn barrier would start a collection, so an order of 0 shows that a forced
// hazard bypasses the collection logic. It also differs from the -1 that a drawn single hazard
// carries.
TEST_F(SpawnerTest, ForcedHazardsLeaveTheCollectionOrderAtZero) {
    Start({}, {{"movingBarrier", 1000}, {"barrierCollectionChance", 1.0}, {"barrierCollectionNumber", 2}});
    for (L forced : {L::None, L::Cannon, L::CircularGuard, L::MovingBarrier}) {
        for (const auto& l : Plan(10, forced)) {
            EXPECT_EQ(l.LevelItemType, forced);
            EXPECT_EQ(l.CollectionOrder, 0);
        }
    }
}

// A bat level takes its two numbers from the settings when the matching chances succeed, and here
// both are certain.
TEST_F(SpawnerTest, DrawnHazardsAreMarkedAndBatLevelsGetTheirNumbers) {
    Start({}, {{"enermy", 1000},
               {"enermyMultipleLevelChance", 1.0},
               {"enermyMultipleLevelNumber", 3},
               {"enermyMutiplePlatformChance", 1.0},
               {"enermyMutiplePlatformNumber", 2}});
    for (const auto& l : Plan(10)) {
        EXPECT_EQ(l.LevelItemType, L::Enermy);
        EXPECT_EQ(l.CollectionOrder, -1);
        EXPECT_EQ(l.BatLevelNumber, 3);
        EXPECT_EQ(l.BatPlatformtNumber, 2);
    }
    ForgetEverything();
    // The numbers are given but the chances are not, so the numbers alone must not reach the
    // records.
    Start({}, {{"enermy", 1000}, {"enermyMultipleLevelNumber", 3}, {"enermyMutiplePlatformNumber", 2}});
    for (const auto& l : Plan(10)) {
        EXPECT_EQ(l.BatLevelNumber, 0);
        EXPECT_EQ(l.BatPlatformtNumber, 0);
    }
    // Other hazards never carry bat numbers.
    ForgetEverything();
    Start({}, {{"cannon", 1000}, {"enermyMultipleLevelChance", 1.0}, {"enermyMultipleLevelNumber", 3}});
    for (const auto& l : Plan(10)) {
        EXPECT_EQ(l.LevelItemType, L::Cannon);
        EXPECT_EQ(l.BatLevelNumber, 0);
    }
}

// The entry columns 2 and 6 belong to level 10. The batch covers levels 11 to 20, and its top
// columns become the entry of the batch after it.
TEST_F(SpawnerTest, RegularBatchHandsOverItsRecordsAndReturnsTheTopColumns) {
    Start({{"gold", 1000}});
    std::vector<LevelDataModel> got;
    int handedFrom = 0;
    Spawner::SetPlannedLevelsHandler([&](int from, const std::vector<LevelDataModel>& ls) {
        handedFrom = from;
        got = ls;
    });
    const auto [count, next, landing] = Spawner::SpawnLevels(11, {2, 6}, 10, false, 5, P::Random, L::Random);
    EXPECT_EQ(count, 10);
    // Landing columns belong to rocket batches; a regular batch returns none.
    EXPECT_FALSE(landing);
    EXPECT_EQ(handedFrom, 11);
    ASSERT_EQ(got.size(), 10u);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].LevelIndex, 11 + int(i));
        for (const auto& p : got[i].PlatformList) EXPECT_EQ(p.PlatformSpawnItem, P::Gold);
    }
    // The order has to match as well as the columns, since the next batch branches from them in
    // this order.
    EXPECT_EQ(Columns(next), Indices(got.back().PlatformList));
}

// The landing level divided by ten is rounded, with halves going to the even number, and the batch
// ends ten levels above that multiple. Flying 20 from level 23 lands on 43, which rounds to 40, so
// planning runs to level 50. From level 31 that makes 40 - 31 + 11 = 20 levels.
TEST_F(SpawnerTest, RocketBatchRunsToAMultipleOfTenAboveTheLanding) {
    Start({{"gold", 1000}}, {{"cannon", 1000}});
    struct Case {
        int fromLevel, currentLevel, flight, count;
        // Empty when the landing lies below the first level of the batch, because those columns
        // were planned earlier.
        std::optional<int> landingLevel;
    };
    const Case cases[] = {
        {31, 23, 20, 20, 43},           // (20 + 23) / 10 = 4.3 -> 4: up to level 50
        {31, 25, 20, 20, 45},           // 4.5 -> 4: halves go to the even neighbour
        {31, 26, 20, 30, 46},           // 4.6 -> 5: up to level 60
        {21, 15, 10, 10, 25},           // 2.5 -> 2: up to level 30
        {31, 25, 10, 20, 35},           // 3.5 -> 4: up to level 40
        {41, 30, 5, 10, std::nullopt},  // 3.5 -> 4: the landing, 35, lies below the batch
        {41, 20, 2, 0, std::nullopt},   // 2.2 -> 2: 20 - 41 + 11 is negative; nothing is planned
        {31, 10, 12, 0, std::nullopt},  // 2.2 -> 2: 20 - 31 + 11 is 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.fromLevel) + ", at " + std::to_string(c.currentLevel) +
                     ", flying " + std::to_string(c.flight));
        std::vector<LevelDataModel> got;
        Spawner::SetPlannedLevelsHandler([&](int, const std::vector<LevelDataModel>& ls) { got = ls; });
        const auto [count, next, landing] =
            Spawner::SpawnLevels(c.fromLevel, {4}, c.flight, true, c.currentLevel, P::Random, L::Random);
        EXPECT_EQ(count, c.count);
        // Must stop on a mismatch, since the landing level is used as an index into this vector
        // below.
        ASSERT_EQ(got.size(), std::size_t(c.count));
        for (const auto& l : got) {
            // The settings make gold and cannons certain and the call asks for Random, so empty
            // levels show that a flight overrides both.
            EXPECT_EQ(l.LevelItemType, L::None);
            EXPECT_EQ(l.CollectionOrder, 0);
            for (const auto& p : l.PlatformList) EXPECT_EQ(p.PlatformSpawnItem, P::None);
        }
        ASSERT_EQ(landing.has_value(), c.landingLevel.has_value());
        if (landing) {
            // Level fromLevel sits at index 0, so landing level 43 in a batch from 31 is found at
            // index 12.
            EXPECT_EQ(Columns(*landing),
                      Indices(got[std::size_t(*c.landingLevel - c.fromLevel)].PlatformList));
        }
        if (!got.empty()) {
            EXPECT_EQ(Columns(next), Indices(got.back().PlatformList));
        } else {
            // With no level planned, the entry columns come back unchanged and the following batch
            // can still grow from them.
            EXPECT_EQ(Columns(next), std::vector<int>{4});
        }
    }
}

// The current settings and theme are still unset after Start and get chosen when a batch is
// planned. Finding them unset after the exception shows that the entry set is checked before that
// choice.
TEST_F(SpawnerTest, AnEmptyEntrySetIsRefusedBeforeAnythingChanges) {
    Start();
    EXPECT_FALSE(SpawnNumbers::CurrentLevelSetting);
    EXPECT_THROW(Spawner::SpawnLevels(1, {}, 10, false, 0, P::Random, L::Random), std::invalid_argument);
    EXPECT_FALSE(SpawnNumbers::CurrentLevelSetting);
    EXPECT_FALSE(GamePlaySceneManager::CurrentSceneInfoModel);
}

// ---- edge runs ----

namespace {
// Levels 1.. with the given left and right wall columns.
std::vector<LevelDataModel> Walls(std::vector<std::pair<int, int>> walls) {
    std::vector<LevelDataModel> out;
    // Levels are numbered from 1, so the record at index i describes level i + 1.
    int n = 1;
    for (auto [l, r] : walls) {
        LevelDataModel m;
        m.LevelIndex = n++;
        m.LeftWallIndex = l;
        m.RightWallIndex = r;
        out.push_back(m);
    }
    return out;
}
std::vector<int> Left(const std::vector<LevelDataModel>& ls) {
    std::vector<int> out;
    for (const auto& l : ls) out.push_back(l.LeftWallIndex);
    return out;
}
std::vector<WallType> LeftTypes(const std::vector<LevelDataModel>& ls) {
    std::vector<WallType> out;
    for (const auto& l : ls) out.push_back(l.LeftWallType);
    return out;
}
}  // namespace

// A run is decided one level ahead. At the first level the planner sees the wall in column 3 on
// the second, leaves that wall in place, and moves the walls above it to column 0.
TEST_F(SpawnerTest, LeftEdgeRunDecidedAtTheFirstLevel) {
    using W = WallType;
    std::set<int> lengths;
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        engine::Random::Seed(seed);
        // The second level's left wall stands in column 3; everything else stays near the edge and the
        // right walls at 8 start nothing.
        auto ls = Walls({{0, 8}, {3, 8}, {2, 8}, {1, 8}, {2, 8}, {1, 8}, {0, 8}, {0, 8}});
        Spawner::LayEdgeRuns(ls);
        // The length counts the level that keeps its wall. Length 3 covers indices 1 to 3 and
        // length 4 reaches index 4, so the type at index 4 tells them apart.
        const int length = ls[4].LeftWallType == W::Edge ? 4 : 3;
        lengths.insert(length);
        EXPECT_EQ(ls[1].LeftWallIndex, 3);
        EXPECT_EQ(ls[1].LeftWallType, W::Normal);
        // The first moved wall remembers where the wall below it stood, here column 3.
        EXPECT_EQ(ls[2].PreLeftWallIndex, 3);
        if (length == 3) {
            EXPECT_EQ(LeftTypes(ls), (std::vector<W>{W::Normal, W::Normal, W::EdgeContent, W::Edge, W::Normal,
                                                     W::Normal, W::Normal, W::Normal}));
            // Beyond the run the planned columns come back: index 4 keeps its 2 and index 5 its 1.
            EXPECT_EQ(Left(ls), (std::vector<int>{0, 3, 0, 0, 2, 1, 0, 0}));
        } else {
            EXPECT_EQ(LeftTypes(ls), (std::vector<W>{W::Normal, W::Normal, W::EdgeContent, W::Edge, W::Edge,
                                                     W::Normal, W::Normal, W::Normal}));
            EXPECT_EQ(Left(ls), (std::vector<int>{0, 3, 0, 0, 0, 1, 0, 0}));
        }
        for (const auto& l : ls) {
            EXPECT_EQ(l.RightWallType, W::Normal);
            EXPECT_EQ(l.PreRightWallIndex, 0);
            EXPECT_EQ(l.RightWallIndex, 8);
        }
        // Exactly one level of the run carries the earlier wall column; the plain edge levels
        // leave it at 0.
        int pre = 0;
        for (const auto& l : ls) pre += l.PreLeftWallIndex != 0;
        EXPECT_EQ(pre, 1);
    }
    // Both lengths have to turn up among the forty seeds, which shows that the length is drawn.
    EXPECT_EQ(lengths, (std::set<int>{3, 4}));
}

TEST_F(SpawnerTest, RightEdgeRunMirrorsTheLeftAndANewRunWaitsForTheOldToEnd) {
    using W = WallType;
    // The lengths vary with the seed, but twelve levels hold two runs with any mix of them. Two
    // runs of 4 are decided at indices 0 and 6 and end at index 11.
    engine::Random::Seed(3);
    // Every right wall could start a run; left walls at 0 never do.
    auto ls = Walls(std::vector<std::pair<int, int>>(12, {0, 5}));
    Spawner::LayEdgeRuns(ls);
    // Runs are decided at levels 1, then at the level after each run ends (the end level starts nothing).
    std::size_t i = 0;
    int runs = 0;
    while (i + 1 < ls.size()) {
        // A run decided at level i: i + 1 keeps its wall and records it on i + 2.
        EXPECT_EQ(ls[i].RightWallType, W::Normal) << i;
        EXPECT_EQ(ls[i + 1].RightWallType, W::Normal) << i;
        EXPECT_EQ(ls[i + 1].RightWallIndex, 5) << i;
        // The run would start above the top of the batch, so there is no moved wall to look at.
        if (i + 2 >= ls.size()) break;
        ++runs;
        EXPECT_EQ(ls[i + 2].PreRightWallIndex, 5) << i;
        EXPECT_EQ(ls[i + 2].RightWallType, W::EdgeContent) << i;
        EXPECT_EQ(ls[i + 2].RightWallIndex, 8) << i;
        // The scan begins after the view piece and stops at the first level that is no longer
        // edge.
        std::size_t j = i + 3;
        while (j < ls.size() && ls[j].RightWallType == W::Edge) {
            EXPECT_EQ(ls[j].RightWallIndex, 8);
            ++j;
        }
        // Counted from the level that kept its wall up to the last moved one. With i at 0 and the
        // scan stopping at index 4, the length is 3.
        const std::size_t length = j - (i + 1);
        // A run cut off by the top of the batch may be shorter than 3, so its length is not
        // checked.
        if (j >= ls.size()) break;
        EXPECT_TRUE(length == 3 || length == 4) << length;
        // The level ending the run stays as planned, and the next run is decided one level later.
        EXPECT_EQ(ls[j].RightWallIndex, 5);
        EXPECT_EQ(ls[j].RightWallType, W::Normal);
        i = j + 1;
    }
    EXPECT_GE(runs, 2);
    for (const auto& l : ls) EXPECT_EQ(l.LeftWallType, W::Normal);
}

TEST_F(SpawnerTest, ARunDecidedJustBelowTheTopIsDroppedAndWallsFarOutStartNone) {
    // The wall in column 3 is on the top level, so the view piece would belong on a fourth level
    // that this batch does not have. The run is dropped and the walls stay as they were.
    auto top = Walls({{0, 8}, {0, 8}, {3, 8}});
    Spawner::LayEdgeRuns(top);
    EXPECT_EQ(Left(top), (std::vector<int>{0, 0, 3}));
    for (const auto& l : top) {
        EXPECT_EQ(l.LeftWallType, WallType::Normal);
        EXPECT_EQ(l.PreLeftWallIndex, 0);
    }
    // Left walls below 3 and right walls above 5 leave no room for a view piece: no run.
    auto far = Walls({{2, 6}, {1, 7}, {2, 6}, {0, 8}, {2, 6}});
    // A full copy, so that a change to any compared field is noticed and not just a moved wall.
    const auto before = far;
    Spawner::LayEdgeRuns(far);
    EXPECT_EQ(far, before);
}

// The same settings are planned under both themes. Twenty batches give the random columns enough
// chances to bring a wall to column 3 or 5, where a run can start.
TEST_F(SpawnerTest, EdgeRunsOnlyInThemesThatAllowThem) {
    for (const char* scene : {"Normal", "EdgeWithContent"}) {
        // Without this the second round would still hold the theme loaded in the first.
        ForgetEverything();
        Start({}, {}, scene);
        int moved = 0;
        for (int batch = 0; batch < 20; ++batch)
            for (const auto& l : Plan(10))
                moved += l.LeftWallType != WallType::Normal || l.RightWallType != WallType::Normal;
        if (std::string(scene) == "Normal") {
            EXPECT_EQ(moved, 0);
        } else {
            EXPECT_GT(moved, 0);
        }
    }
}

// ---- the levels' own random source ----

namespace {
// Three batches of a climb from {4}, as a run plans them, with `sharedDraws` numbers drawn from the shared
// source before each (what particles and the camera's swing draw between batches, more at a higher
// frame rate).
std::vector<LevelDataModel> Climb(int sharedDraws) {
    std::vector<LevelDataModel> got;
    Spawner::SetPlannedLevelsHandler(
        [&](int, const std::vector<LevelDataModel>& ls) { got.insert(got.end(), ls.begin(), ls.end()); });
    // Each batch grows from the top of the one before it, so a difference in an early batch
    // carries on through the rest of the climb.
    ColumnSet latest{4};
    for (int from : {1, 11, 21}) {
        for (int i = 0; i < sharedDraws; ++i) engine::Random::Next();
        latest = Spawner::SpawnLevels(from, latest, 10, false, from - 1, P::Random, L::Random).nextIndices;
    }
    return got;
}
const nlohmann::json kMixedPlatforms = {
    {"trap", 250}, {"diamond", 250}, {"gold", 200}, {"chanceTrapDismiss", 0.5}};
// The hazard weights add up to 500 of 1000 draws, so about half the levels get none.
const nlohmann::json kMixedLevels = {{"cannon", 300}, {"horizontalGuard", 200}};
}  // namespace

TEST_F(SpawnerTest, TheClimbSeedAloneDecidesTheLevelsWhateverTheSharedSourceDrew) {
    std::vector<LevelDataModel> first;
    for (const int sharedDraws : {0, 1, 7, 1000}) {
        SCOPED_TRACE(sharedDraws);
        // The shared source gets a different seed in each round and a different number of draws
        // between batches. Levels that still match cannot depend on it.
        engine::Random::Seed(static_cast<std::uint64_t>(sharedDraws) + 3);
        // The seed has to be set before Start, because starting a climb is what takes it up.
        Spawner::SeedNextClimb(2027);
        Start(kMixedPlatforms, kMixedLevels);
        const auto levels = Climb(sharedDraws);
        ASSERT_EQ(levels.size(), 30u);
        // The first round supplies the reference that the other three are compared with.
        if (first.empty())
            first = levels;
        else
            EXPECT_EQ(levels, first);
    }
    // Another climb seed plans other levels.
    Spawner::SeedNextClimb(2028);
    Start(kMixedPlatforms, kMixedLevels);
    EXPECT_NE(Climb(0), first);
}

TEST_F(SpawnerTest, PlanningAndSpawningLeaveTheSharedSourceAlone) {
    engine::Random::Seed(5);
    // Remembers the first number that seed 5 gives. The source is then seeded again, so the same
    // number must come up at the end if nobody has drawn in between.
    const std::uint32_t untouched = engine::Random::Next();
    engine::Random::Seed(5);
    // With a climb seed given, starting the climb need not draw one from the shared source, which
    // would spoil the comparison at the end.
    Spawner::SeedNextClimb(9);
    Start(kMixedPlatforms, kMixedLevels);
    // A handler that draws, as spawning objects does.
    Spawner::SetPlannedLevelsHandler([](int, const std::vector<LevelDataModel>&) {
        for (int i = 0; i < 50; ++i) engine::Random::Range(0, 9);
    });
    Spawner::SpawnLevels(1, {4}, 10, false, 0, P::Random, L::Random);
    // A rocket batch goes through the same check as a regular one.
    Spawner::SpawnLevels(11, {4}, 10, true, 3, P::Random, L::Random);
    // Even the fifty draws made by the handler in each batch must not have moved the shared
    // source.
    EXPECT_EQ(engine::Random::Next(), untouched);
}

TEST_F(SpawnerTest, AClimbWithoutAGivenSeedTakesOneFromTheSharedSourceAndAGivenSeedServesOneClimb) {
    engine::Random::Seed(40);
    Start();
    const std::uint64_t drawn = Spawner::ClimbSeed();
    engine::Random::Seed(40);
    Spawner::InitializeSettings(GameMode::Arcade, 0);
    // The same shared seed leads to the same climb seed, which makes a whole session repeatable
    // from one number.
    EXPECT_EQ(Spawner::ClimbSeed(), drawn);
    engine::Random::Seed(41);
    Spawner::InitializeSettings(GameMode::Arcade, 0);
    EXPECT_NE(Spawner::ClimbSeed(), drawn);

    // A given seed takes precedence over the shared source for the next climb and is used up by
    // it.
    Spawner::SeedNextClimb(77);
    Spawner::InitializeSettings(GameMode::Arcade, 0);
    EXPECT_EQ(Spawner::ClimbSeed(), 77u);
    // The next climb (the menu's demo climb after a run) draws its own again.
    Spawner::InitializeSettings(GameMode::None, 0);
    EXPECT_NE(Spawner::ClimbSeed(), 77u);
}

// A failure here after an intended change to the draws means that the table has to be written
// anew. After any other change it means that existing seeds now lead to different levels.
TEST_F(SpawnerTest, ASeededBatchPlansExactlyThisLayout) {
    // Pinned: a draw range off by one (a fork drawn from [0, 5] instead of [0, 4], a weight laid one
    // draw too far) or a draw taken in another order moves these columns and items.
    Spawner::SeedNextClimb(2027);
    Start(kMixedPlatforms, kMixedLevels);
    struct Platform {
        int column;
        P item;
        bool sinks;
    };
    struct Level {
        L hazard;
        std::vector<Platform> platforms;
    };
    // The traps on levels 3 to 5 are each the only platform of their level, so they must sink for
    // the way up to stay open. Level 10 holds the one fork, from column 3 to columns 2 and 4.
    const std::vector<Level> want = {
        {L::None, {{3, P::None, false}}},
        {L::None, {{4, P::Gold, false}}},
        {L::HorizontalGuard, {{3, P::PlatformTrap, true}}},
        {L::None, {{2, P::PlatformTrap, true}}},
        {L::HorizontalGuard, {{1, P::PlatformTrap, true}}},
        {L::None, {{2, P::Gold, false}}},
        {L::None, {{1, P::Diamond, false}}},
        {L::None, {{2, P::None, false}}},
        {L::Cannon, {{3, P::Gold, false}}},
        {L::None, {{2, P::None, false}, {4, P::Diamond, false}}},
    };
    const auto got = Plan(10);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_EQ(got[i].LevelItemType, want[i].hazard);
        // Has to stop on a mismatch, because the loop below indexes both lists with the same
        // counter.
        ASSERT_EQ(got[i].PlatformList.size(), want[i].platforms.size());
        for (std::size_t k = 0; k < want[i].platforms.size(); ++k) {
            EXPECT_EQ(got[i].PlatformList[k].Index, want[i].platforms[k].column);
            EXPECT_EQ(got[i].PlatformList[k].PlatformSpawnItem, want[i].platforms[k].item);
            EXPECT_EQ(got[i].PlatformList[k].trapDismissable, want[i].platforms[k].sinks);
        }
    }
}

TEST_F(SpawnerTest, TheItemDrawsReachTheTopOfTheirRangeAndNeverPassIt) {
    // The draw is 1 to 1000: with every weight but one given to gold (or cannons), "nothing" holds only
    // the top value and comes about once in a thousand draws; with all 1000 given, never. Counts pinned
    // for the seed.
    const struct {
        // The same weight goes to gold and to cannons, so the platform draw and the hazard draw
        // are measured side by side.
        int weight;
        int nothingPlatforms, nothingLevels;
    } cases[] = {{999, 20, 22}, {1000, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        // Drops the weights of the previous case so that the new ones take effect.
        SpawnNumbers::ClearLoadedSettings();
        Start({{"gold", c.weight}}, {{"cannon", c.weight}});
        // No batch is planned here, so the chances have to be built by hand before the first draw.
        SpawnNumbers::ResetChances(1, GameMode::Arcade);
        // Each case starts from the same seed, which keeps the pinned counts independent of the
        // order of the cases.
        engine::Random::Seed(314);
        int nothingPlatforms = 0, nothingLevels = 0;
        for (int i = 0; i < 20000; ++i) {
            // The two draws take turns, so changing their order or adding another draw to the loop
            // changes the pinned counts.
            const P p = SpawnNumbers::RandomPlatformItem();
            const L l = SpawnNumbers::RandomLevelItem();
            ASSERT_TRUE(p == P::Gold || p == P::None) << ToInt(p);
            ASSERT_TRUE(l == L::Cannon || l == L::None) << ToInt(l);
            nothingPlatforms += p == P::None;
            nothingLevels += l == L::None;
        }
        EXPECT_EQ(nothingPlatforms, c.nothingPlatforms);
        EXPECT_EQ(nothingLevels, c.nothingLevels);
    }
}

// ---- a way up that no trap blocks for certain ----

namespace {
// A platform record: column, item, and whether a trap sinks away.
PlatformDataModel On(int column, P item = P::None, bool sinks = false) {
    PlatformDataModel p{column, item, 0, 1};
    p.trapDismissable = sinks;
    return p;
}
std::vector<bool> Sinks(const std::vector<PlatformDataModel>& ps) {
    std::vector<bool> out;
    for (const auto& p : ps) out.push_back(p.trapDismissable);
    return out;
}
// Whether every platform in an entry column can hop to a platform of `level` that no trap blocks.
bool EveryEntryHasAClearHop(const ColumnSet& below, const std::vector<PlatformDataModel>& level) {
    // A single entry without a clear hop makes the whole level fail, however open the others are.
    // An empty entry set passes.
    for (int c : below) {
        bool clear = false;
        for (const auto& p : level)
            if ((p.Index == c - 1 || p.Index == c + 1) &&
                !(p.PlatformSpawnItem == P::PlatformTrap && !p.trapDismissable))
                clear = true;
        if (!clear) return false;
    }
    return true;
}
}  // namespace

// The entries are handled in order, and a trap made to sink for one of them counts as clear for
// those that follow. An entry that already has a clear hop changes nothing.
TEST_F(SpawnerTest, WhereEveryHopFromAPlatformLandsOnAFixedTrapTheFirstOneSinksAway) {
    const P T = P::PlatformTrap;
    struct Case {
        const char* name;
        ColumnSet below;
        std::vector<PlatformDataModel> level;
        std::vector<bool> sinksAfter;
    };
    const std::vector<Case> cases = {
        {"one platform, a fixed trap", {4}, {On(3, T)}, {true}},
        {"a fork of two fixed traps: the first sinks", {4}, {On(3, T), On(5, T)}, {true, false}},
        {"a fork with a free side", {4}, {On(3, T), On(5, P::Gold)}, {false, false}},
        {"a trap that sinks already is a way", {4}, {On(3, T), On(5, T, true)}, {false, true}},
        {"a spider is no trap", {4}, {On(3, P::Enermy)}, {false}},
        {"a trap that is never made is no trap", {4}, {On(3, P::PlatformTrapNoDismiss)}, {false}},
        // From 3 the hops go to 2 or 4, from 5 to 4 or 6: 2 sinks for 3; 4 is still fixed, so it sinks
        // for 5; 6 stays.
        {"two entries sharing the middle", {3, 5}, {On(2, T), On(4, T), On(6, T)}, {true, true, false}},
        // 3 reaches 4 (free); 5 reaches 4 too, so nothing changes.
        {"a shared free platform serves both", {3, 5}, {On(2, T), On(4), On(6, T)}, {false, false, false}},
        {"the outer column hops inward only", {1}, {On(2, T)}, {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // KeepAWayUp changes the platforms in place, so it gets a copy and the case keeps the
        // original for comparison.
        auto level = c.level;
        const bool changed = Spawner::KeepAWayUp(c.below, level);
        EXPECT_EQ(Sinks(level), c.sinksAfter);
        // The return value has to say whether any trap was changed, so it is false for the cases
        // that already had a way up.
        EXPECT_EQ(changed, Sinks(level) != Sinks(c.level));
        EXPECT_TRUE(EveryEntryHasAClearHop(c.below, level));
        // Only the sinking flag may differ afterwards; columns and items stay as drawn.
        for (std::size_t i = 0; i < level.size(); ++i) {
            EXPECT_EQ(level[i].Index, c.level[i].Index);
            EXPECT_EQ(level[i].PlatformSpawnItem, c.level[i].PlatformSpawnItem);
        }
    }
}

TEST_F(SpawnerTest, TrapsOnEveryPlatformThatNeverSinkStillLeaveEveryPlatformAClearHop) {
    // The worst content: a trap on every platform, none drawn to sink away.
    Start({{"trap", 1000}, {"chanceTrapDismiss", 0}});
    std::vector<LevelDataModel> got;
    Spawner::SetPlannedLevelsHandler(
        [&](int, const std::vector<LevelDataModel>& ls) { got.insert(got.end(), ls.begin(), ls.end()); });
    ColumnSet latest{4};
    // Two hundred batches of ten, the last one starting at level 1991.
    for (int from = 1; from <= 2000; from += 10)
        latest = Spawner::SpawnLevels(from, latest, 10, false, from, P::Random, L::Random).nextIndices;
    ASSERT_EQ(got.size(), 2000u);
    ColumnSet below{4};
    int fixed = 0, sinking = 0;
    for (const auto& l : got) {
        ASSERT_TRUE(EveryEntryHasAClearHop(below, l.PlatformList)) << "level " << l.LevelIndex;
        // Emptied and then filled from this level, so that the next level is judged by its direct
        // predecessor alone.
        below = {};
        for (const auto& p : l.PlatformList) {
            EXPECT_EQ(p.PlatformSpawnItem, P::PlatformTrap);
            (p.trapDismissable ? sinking : fixed) += 1;
            below.Add(p.Index);
        }
    }
    // Only what a way up needs was changed: a fork keeps one of its traps fixed.
    EXPECT_GT(fixed, 200);
    // With a trap on every platform, each of the 2000 levels needs at least one that sinks. A
    // count above 2000 shows that some levels needed more than one, because their entries shared
    // no platform.
    EXPECT_GT(sinking, 2000);
}
