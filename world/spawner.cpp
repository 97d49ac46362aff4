#include "world/spawner.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "engine/random.h"
#include "tuning/spawn_numbers.h"
#include "world/game_play_scene_manager.h"

namespace {
// A function-local static is built on first use, so a handler can be installed during static
// initialisation too. The reference lets the setter and ResetState replace it in place.
Spawner::PlannedLevelsHandler& PlannedHandler() {
    static Spawner::PlannedLevelsHandler handler;
    return handler;
}
Spawner::RepaintHandler& Repainter() {
    static Spawner::RepaintHandler handler;
    return handler;
}

// The climb's level seed, and the one the next climb is to take.
struct LevelSeed {
    std::uint64_t current = 0;
    std::optional<std::uint64_t> next;
};
LevelSeed& Seeds() {
    static LevelSeed s;
    return s;
}
// Keeps the batch streams of regular and rocket batches apart even where they start at the same level.
constexpr std::uint64_t kRegularBatchSalt = 0x6c65'7665'6c73'0000ULL;
constexpr std::uint64_t kRocketBatchSalt = 0x726f'636b'6574'0000ULL;
constexpr std::uint64_t kSpawningSalt = 0x0000'0001'0000'0000ULL;

// A platform the player can land on without a hit that no skill avoids.
bool ClearToLand(const PlatformDataModel& p) {
    return !(p.PlatformSpawnItem == PlatformSpawnItem::PlatformTrap && !p.trapDismissable);
}

// (a / 10) rounded to the nearest whole number, halves to the even neighbour (45 gives 4, 55 gives 6),
// done in whole numbers so the result never depends on the floating-point rounding mode.
std::int32_t RoundTenthsHalfEven(std::int64_t a) {
    std::int64_t q = a / 10;
    std::int64_t r = a % 10;
    // Division in C++ truncates toward zero, so a negative remainder is moved into 0 to 9 first.
    // For -7 the pair 0 and -7 becomes -1 and 3, which rounds to -1.
    if (r < 0) {
        r += 10;
        q -= 1;
    }
    if (r > 5 || (r == 5 && (q % 2 != 0))) ++q;
    return static_cast<std::int32_t>(q);
}

// The hazard state of one batch: a collection of moving barriers under way, and whether one just ended.
struct HazardState {
    // The order number the next barrier of the collection will get; -1 means no collection is
    // under way.
    std::int32_t remaining = -1;
    LevelSpawnItem collectionItem = LevelSpawnItem::None;
    // Set by the last barrier of a collection and cleared by the level after it, which stays
    // empty.
    bool justEnded = false;
};

// A fixed item goes to the level as given and leaves the batch state alone. Only Random runs the
// collection logic. A collection of n covers n + 1 levels, counting down to 0: with n = 3 the
// levels get orders 3, 2, 1 and 0, the next level is empty, and the one after that draws again.
void ChooseLevelHazard(LevelDataModel& level, LevelSpawnItem levelItem, HazardState& st) {
    if (levelItem != LevelSpawnItem::Random) {
        level.LevelItemType = levelItem;
        return;
    }
    if (st.collectionItem != LevelSpawnItem::None && st.remaining >= 0) {
        level.CollectionOrder = st.remaining;
        level.LevelItemType = st.collectionItem;
        --st.remaining;
        if (st.remaining < 0) st.justEnded = true;
        return;
    }
    st.remaining = -1;
    st.collectionItem = LevelSpawnItem::None;
    if (st.justEnded) {
        // A breather right after a collection.
        level.LevelItemType = LevelSpawnItem::None;
    } else {
        const LevelSpawnItem item = SpawnNumbers::RandomLevelItem();
        level.LevelItemType = item;
        level.CollectionOrder = -1;
        if (item == LevelSpawnItem::MovingBarrier &&
            SpawnNumbers::ShouldHaveSpecialChanceItem(SpawnChanceItem::BarrierCollection)) {
            const std::int32_t n = SpawnNumbers::CollectionTimesForLevel(LevelSpawnItem::MovingBarrier);
            if (n > 0) {
                level.CollectionOrder = n;
                // This level has already used order n, so the next one continues with n - 1.
                st.remaining = n - 1;
                st.collectionItem = LevelSpawnItem::MovingBarrier;
                st.justEnded = false;
                return;
            }
        }
        if (item == LevelSpawnItem::Enermy) {
            // The two chances are drawn independently, so a level can get more platforms with
            // bats, more bats on each, both or neither. A number not set here keeps the record's
            // default.
            if (SpawnNumbers::ShouldHaveSpecialChanceItem(SpawnChanceItem::LevelMulipleEnermyForTheLevel))
                level.BatLevelNumber = SpawnNumbers::LevelNumberOfPlatformsToHaveEnermy();
            if (SpawnNumbers::ShouldHaveSpecialChanceItem(SpawnChanceItem::LevelMulipleEnermyForEachPlatform))
                level.BatPlatformtNumber = SpawnNumbers::LevelNumberOfEnermiesForEachPlatform();
        }
    }
    st.justEnded = false;
}

// One side's edge-run state while walking a batch upward.
struct EdgeRun {
    // k counts the levels done in the current run, and length is the value of k at which it ends.
    bool active = false;
    std::int32_t k = 0;
    std::int32_t length = 0;
};

// The two sides differ only in which fields they touch, where their outermost column is and which
// walls are far enough in to start a run.
struct EdgeSide {
    // Pointers to members let one step function serve both sides, so a change to the run logic
    // can't make left and right drift apart.
    std::int32_t LevelDataModel::*wallIndex;
    std::int32_t LevelDataModel::*preWallIndex;
    WallType LevelDataModel::*wallType;
    std::int32_t outermost;
    bool (*startsRun)(std::int32_t wallIndexAbove);
};

// A run is started from the level below it. With length 3 its first level (k = 0) keeps its
// planned wall, the next two move to the outermost column as EdgeContent and Edge, and the fourth
// only ends the run. The first level of a batch can't belong to a run, since no level below it is
// looked at.
void StepEdgeRun(std::vector<LevelDataModel>& levels, std::size_t i, const EdgeSide& side, EdgeRun& run) {
    const bool hasAbove = i + 1 < levels.size();
    if (run.active) {
        if (run.k == run.length) {
            // The run is over; this level stays as planned and starts nothing.
            run.active = false;
            return;
        }
        if (run.k == 0) {
            // The level above is about to have its wall moved outward, so it is told where the
            // wall stood before the step.
            if (hasAbove)
                levels[i + 1].*side.preWallIndex = levels[i].*side.wallIndex;
            else
                run.active = false;  // no level left to step out on
        }
        levels[i].*side.wallType = Spawner::CalculateWallType(run.k, SceneType::EdgeWithContent);
        // The first level of the run is skipped because the wall has to step out from its planned
        // column.
        if (run.k != 0) levels[i].*side.wallIndex = side.outermost;
        ++run.k;
    }
    // The level above has not been stepped yet, so this tests its planned wall column. The upper
    // end of Range is excluded, which makes a run 3 or 4 long.
    if (!run.active && hasAbove && side.startsRun(levels[i + 1].*side.wallIndex)) {
        run.length = engine::Random::Range(3, 5);
        run.k = 0;
        run.active = true;
    }
}
}  // namespace

Spawner::PlannedLevelsHandler Spawner::SetPlannedLevelsHandler(PlannedLevelsHandler handler) {
    return std::exchange(PlannedHandler(), std::move(handler));
}

void Spawner::ResetState() {
    _gameMode = GameMode::None;
    _highScore = 0;
    Seeds() = LevelSeed{};
    PlannedHandler() = {};
    Repainter() = {};
    Wrapper.reset();
    WallWrapper.reset();
    PlatformWrapper.reset();
    Collectable.clear();
    CollectableGas.clear();
    LevelTextReminderPrefab.clear();
    TrapWrapper.clear();
    Cannon.clear();
    Obstacle.clear();
    Barrier.clear();
    Enermy.clear();
}

Spawner::RepaintHandler Spawner::SetRepaintHandler(RepaintHandler handler) {
    return std::exchange(Repainter(), std::move(handler));
}

void Spawner::InitializeSettings(GameMode gameMode, std::int32_t highScore) {
    _gameMode = gameMode;
    _highScore = highScore;
    SpawnNumbers::InitializeSettings();
    LevelSeed& seeds = Seeds();
    if (seeds.next) {
        seeds.current = *seeds.next;
        seeds.next.reset();
    } else {
        // No seed given (the menu's demo climb, a test): one from the shared source as it stands.
        seeds.current = (static_cast<std::uint64_t>(engine::Random::Next()) << 32) ^ engine::Random::Next();
    }
}

void Spawner::SeedNextClimb(std::uint64_t seed) {
    Seeds().next = seed;
}

std::uint64_t Spawner::ClimbSeed() {
    return Seeds().current;
}

std::uint64_t Spawner::BatchSeed(std::int32_t fromLevel, bool rocketBatch, BatchDraws draws) {
    const std::uint64_t salt = (rocketBatch ? kRocketBatchSalt : kRegularBatchSalt) ^
                               (draws == BatchDraws::Spawning ? kSpawningSalt : 0) ^
                               static_cast<std::uint32_t>(fromLevel);
    return engine::DeriveSeed(Seeds().current, salt);
}

std::int32_t Spawner::BatchLevelCount(std::int32_t fromLevel, std::int32_t batchNumber,
                                      bool shouldReturnBatchIndices, std::int32_t currentLevel) {
    // Held in 64 bits so that neither the sum nor the product below can overflow before the clamp.
    std::int64_t count = batchNumber;
    if (shouldReturnBatchIndices) {
        // Up to R * 10 + 10, the multiple of 10 that keeps the frontier 5 to 15 levels above the landing.
        const std::int32_t r = RoundTenthsHalfEven(static_cast<std::int64_t>(batchNumber) + currentLevel);
        // The 11 is the 10 above the rounded level plus one, because both ends are planned. A
        // flight of 30 from level 12 lands on 42, which rounds to 40; from level 25 the count is
        // 40 - 25 + 11 = 26, covering levels 25 to 50.
        count = static_cast<std::int64_t>(r) * 10 - fromLevel + 11;
    }
    // A frontier already above that bound plans nothing; a negative count would make the caller re-plan
    // levels that exist.
    return static_cast<std::int32_t>(std::max<std::int64_t>(count, 0));
}

SpawnLevelsResult Spawner::SpawnLevels(std::int32_t fromLevel, const ColumnSet& enterIndices,
                                       std::int32_t batchNumber, bool shouldReturnBatchIndices,
                                       std::int32_t currentLevel, PlatformSpawnItem spawnItem,
                                       LevelSpawnItem levelItem) {
    if (enterIndices.empty())
        throw std::invalid_argument(
            "Spawner::SpawnLevels: the entry set is empty; there is no platform to grow from");
    // Every draw of this batch, the theme's, the plan's and the spawned objects', from the batch's own
    // streams: how many numbers frame-timed effects drew before never changes a level, and what this batch
    // draws never changes the next one.
    const std::int32_t count =
        BatchLevelCount(fromLevel, batchNumber, shouldReturnBatchIndices, currentLevel);
    PlannedBatch batch;
    {
        engine::RandomStream planning(BatchSeed(fromLevel, shouldReturnBatchIndices, BatchDraws::Planning));
        engine::ScopedRandomSource draws(planning);
        SpawnNumbers::ResetChances(fromLevel, _gameMode);
        GamePlaySceneManager::ResetScene(fromLevel);
        batch = RandomSpawnPlatforms(fromLevel, enterIndices, count, batchNumber, shouldReturnBatchIndices,
                                     currentLevel, spawnItem, levelItem);
    }
    if (PlannedHandler()) {
        engine::RandomStream spawning(BatchSeed(fromLevel, shouldReturnBatchIndices, BatchDraws::Spawning));
        engine::ScopedRandomSource draws(spawning);
        PlannedHandler()(fromLevel, batch.levels);
    }
    return {count, batch.nextIndices, batch.landingIndices};
}

PlannedBatch Spawner::RandomSpawnPlatforms(std::int32_t fromLevel, const ColumnSet& enterIndices,
                                           std::int32_t batchNumber, std::int32_t originBatchNumber,
                                           bool shouldReturnBatchIndices, std::int32_t currentLevel,
                                           PlatformSpawnItem spawnItem, LevelSpawnItem levelItem) {
    if (enterIndices.empty())
        throw std::invalid_argument(
            "Spawner::RandomSpawnPlatforms: the entry set is empty; there is no platform to grow from");
    // Without a theme the scene counts as Normal and no edge runs are laid.
    const auto* theme = GamePlaySceneManager::CurrentSceneInfoModel;
    const SceneType sceneType = theme ? theme->sceneType : SceneType::Normal;

    PlannedBatch batch;
    // Starting from the entry set means that a batch of no levels hands the same columns back.
    batch.nextIndices = enterIndices;
    // A negative number converted to size_t would become a huge reservation, hence the clamp to 0.
    batch.levels.reserve(static_cast<std::size_t>(std::max(batchNumber, 0)));
    HazardState hazard;
    const std::int64_t landingLevel = static_cast<std::int64_t>(originBatchNumber) + currentLevel;
    for (std::int32_t i = 0; i < batchNumber; ++i) {
        const std::int32_t n = fromLevel + i;
        PlannedLevel planned =
            RandomSpawnPlatformsForALevel(n, batch.nextIndices, shouldReturnBatchIndices, spawnItem);
        LevelDataModel level;
        level.LevelIndex = n;
        // Has to come before the platforms are moved into the record on the next line.
        std::tie(level.LeftWallIndex, level.RightWallIndex) = CalculateWallIndices(planned.platforms);
        level.PlatformList = std::move(planned.platforms);
        // A rocket flies past its levels: they carry no hazard.
        if (!shouldReturnBatchIndices) ChooseLevelHazard(level, levelItem, hazard);
        batch.levels.push_back(std::move(level));
        batch.nextIndices = planned.columns;
        // Stays unset when the batch starts above the landing level, so the caller must check it.
        if (shouldReturnBatchIndices && n == landingLevel) batch.landingIndices = planned.columns;
    }
    // Waits until the whole batch is planned, because a run looks one level ahead and overwrites
    // wall columns.
    if (sceneType == SceneType::EdgeWithContent && !batch.levels.empty()) LayEdgeRuns(batch.levels);
    return batch;
}

PlannedLevel Spawner::RandomSpawnPlatformsForALevel(std::int32_t levelNumber, const ColumnSet& enterIndices,
                                                    bool noItems, PlatformSpawnItem spawnItem) {
    PlannedLevel out;
    for (int c : enterIndices) {
        if (c == ColumnSet::kMaxColumn) {
            out.columns.Add(c - 1);
        } else if (c == ColumnSet::kMinColumn) {
            out.columns.Add(c + 1);
        } else {
            const int r = engine::Random::Range(0, 5);
            if (r == 0) {  // the path forks
                out.columns.Add(c - 1);
                out.columns.Add(c + 1);
            } else if (r <= 2) {
                out.columns.Add(c - 1);
            } else {
                out.columns.Add(c + 1);
            }
        }
    }
    out.platforms.reserve(static_cast<std::size_t>(out.columns.size()));
    for (int c : out.columns) {
        PlatformDataModel p;
        p.Index = c;
        p.level = levelNumber;
        if (!noItems) {
            p.PlatformSpawnItem =
                spawnItem == PlatformSpawnItem::Random ? SpawnNumbers::RandomPlatformItem() : spawnItem;
            if (p.PlatformSpawnItem == PlatformSpawnItem::Diamond)
                p.value = static_cast<float>(SpawnNumbers::DiamondValue());
            if (p.PlatformSpawnItem == PlatformSpawnItem::PlatformTrap)
                p.trapDismissable =
                    SpawnNumbers::ShouldHaveSpecialChanceItem(SpawnChanceItem::PlatformTrapDismissable);
        }
        out.platforms.push_back(p);
    }
    KeepAWayUp(enterIndices, out.platforms);
    return out;
}

bool Spawner::KeepAWayUp(const ColumnSet& enterIndices, std::vector<PlatformDataModel>& level) {
    // The player may stand on any platform of the level below: the one a path led to, one a trap hit
    // was taken on, the one a rocket set down on. Each of them needs a hop that lands clear.
    bool changed = false;
    for (int c : enterIndices) {
        PlatformDataModel* first = nullptr;
        bool clear = false;
        for (auto& p : level) {
            if (p.Index != c - 1 && p.Index != c + 1) continue;
            if (ClearToLand(p)) clear = true;
            if (!first) first = &p;
        }
        if (clear || !first) continue;
        first->trapDismissable = true;
        changed = true;
    }
    return changed;
}

std::pair<std::int32_t, std::int32_t> Spawner::CalculateWallIndices(
    const std::vector<PlatformDataModel>& platforms) {
    if (platforms.empty()) return {0, 8};
    std::int32_t m = platforms.front().Index;
    std::int32_t M = m;
    for (const auto& p : platforms) {
        m = std::min(m, p.Index);
        M = std::max(M, p.Index);
    }
    // Leaves one column free beside the platform. A leftmost platform in column 3 puts the wall in
    // 1, while columns 2 and 1 both give 0. On the right, 5 gives 7, and 6 and 7 both give 8.
    const std::int32_t left = m - 1 < 1 ? 0 : m - 2;
    const std::int32_t right = M + 1 > 7 ? 8 : M + 2;
    return {left, right};
}

WallType Spawner::CalculateWallType(std::int32_t currentCount, SceneType sceneType) {
    // Count 0 is the level a run steps out from, so its wall stays Normal; count 1 carries the
    // content and later ones are plain Edge.
    if (currentCount == 0 || sceneType != SceneType::EdgeWithContent) return WallType::Normal;
    return currentCount == 1 ? WallType::EdgeContent : WallType::Edge;
}

void Spawner::LayEdgeRuns(std::vector<LevelDataModel>& levels) {
    // A run needs a wall at least three columns in from the outermost one: 3 or more on the left,
    // 5 or less on the right.
    static constexpr EdgeSide kLeft{&LevelDataModel::LeftWallIndex, &LevelDataModel::PreLeftWallIndex,
                                    &LevelDataModel::LeftWallType, 0,
                                    [](std::int32_t above) { return above >= 3; }};
    static constexpr EdgeSide kRight{&LevelDataModel::RightWallIndex, &LevelDataModel::PreRightWallIndex,
                                     &LevelDataModel::RightWallType, 8,
                                     [](std::int32_t above) { return above <= 5; }};
    // Each side has its own run state and touches only its own fields, so runs on both sides may
    // overlap.
    EdgeRun left;
    EdgeRun right;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        StepEdgeRun(levels, i, kLeft, left);
        StepEdgeRun(levels, i, kRight, right);
    }
}

// Returns true for a changed palette even when no repaint handler is installed.
bool Spawner::SpawnColorIfNeeded(std::int32_t fromLevel) {
    if (!GamePlaySceneManager::ResetColorIfNeeded(fromLevel)) return false;
    if (Repainter()) Repainter()();
    return true;
}
