// The planning half of the level generator: batches of levels as plain records (platform columns, what
// stands on each platform, wall columns and kinds, the hazard of each level), driven by the run and by
// the menu's demo climb. Turning the records into world objects is the spawning half, which receives
// every planned batch through the planned-levels handler below.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "tuning/level_data_model.h"
#include "vocabulary/vocabulary.h"
#include "world/column_set.h"

// The platforms of one planned level and their columns (the entry set of the level above).
struct PlannedLevel {
    std::vector<PlatformDataModel> platforms;
    ColumnSet columns;
};

// A planned batch: its records, the columns of its top level, and for a rocket batch the columns of
// the level the rocket lands on when that level is in the batch.
struct PlannedBatch {
    std::vector<LevelDataModel> levels;
    ColumnSet nextIndices;
    std::optional<ColumnSet> landingIndices;
};

// What SpawnLevels hands back to its caller: how many levels it planned (the caller adds it to its
// count of spawned levels), the columns to grow the next batch from, and the rocket's landing columns.
struct SpawnLevelsResult {
    std::int32_t count = 0;
    ColumnSet nextIndices;
    std::optional<ColumnSet> landingIndices;
};

struct SceneColorInfoModel;

class Spawner {
  public:
    static constexpr std::int32_t SpawnLevelBatchNumber = 10;

    // The run's mode (selects the Hero rule) and best level of that mode (0 for none).
    static inline GameMode _gameMode = GameMode::None;
    static inline std::int32_t _highScore = 0;

    // Receives every batch SpawnLevels plans, in level order, to turn it into world objects. Without a
    // handler the records are dropped after planning (what a tool or benchmark that only plans wants).
    using PlannedLevelsHandler =
        std::function<void(std::int32_t fromLevel, const std::vector<LevelDataModel>& levels)>;
    // Repaints the existing world objects in the palette now in force.
    using RepaintHandler = std::function<void()>;
    // Both return the handler they replace.
    static PlannedLevelsHandler SetPlannedLevelsHandler(PlannedLevelsHandler handler);
    static RepaintHandler SetRepaintHandler(RepaintHandler handler);
    // Forgets the run's mode, high score and both handlers (part of ResetStaticServices).
    static void ResetState();

    // Start of a run (mode and high score) or of the menu's climb (None, 0); loads the spawn settings and
    // fixes the climb's level seed: the one given to SeedNextClimb, or else one drawn from the shared source.
    static void InitializeSettings(GameMode gameMode, std::int32_t highScore);

    // The levels draw from a random source of their own, never from the shared one that particles, the
    // camera's swing and other frame-timed effects draw from: each batch from a stream seeded from the
    // climb's level seed and the batch's first level. So a seed gives the same levels at any frame rate,
    // whatever else was drawn, and a level tool plans exactly a run's levels from its seed.
    // The next InitializeSettings takes `seed` as the climb's level seed (a run gives its run seed).
    static void SeedNextClimb(std::uint64_t seed);
    // The level seed of the climb under way.
    static std::uint64_t ClimbSeed();
    // A batch draws from two streams: one for its theme and plan, one for the objects spawned from the
    // plan (templates, where a hazard stands, which platforms get bats). Apart, so a tool that only plans
    // still plans the same, and one that spawns a planned batch later spawns it as the run did.
    enum class BatchDraws { Planning, Spawning };
    static std::uint64_t BatchSeed(std::int32_t fromLevel, bool rocketBatch, BatchDraws draws);

    // Plans one batch and hands it to the planned-levels handler. A regular batch plans `batchNumber`
    // levels; a rocket batch (`shouldReturnBatchIndices`) plans up to the next multiple of 10 that lies
    // at least five levels above the landing level, without items or hazards. std::invalid_argument for
    // an empty entry set, before anything changes: it would plan levels nobody can reach.
    static SpawnLevelsResult SpawnLevels(std::int32_t fromLevel, const ColumnSet& enterIndices,
                                         std::int32_t batchNumber, bool shouldReturnBatchIndices,
                                         std::int32_t currentLevel, PlatformSpawnItem spawnItem,
                                         LevelSpawnItem levelItem);

    // How many levels SpawnLevels plans for these arguments (never below 0).
    static std::int32_t BatchLevelCount(std::int32_t fromLevel, std::int32_t batchNumber,
                                        bool shouldReturnBatchIndices, std::int32_t currentLevel);

    // Plans `batchNumber` levels from `fromLevel`; `originBatchNumber` is what the caller of SpawnLevels
    // gave (the rocket's flight length). The theme in force decides whether edge runs are laid.
    static PlannedBatch RandomSpawnPlatforms(std::int32_t fromLevel, const ColumnSet& enterIndices,
                                             std::int32_t batchNumber, std::int32_t originBatchNumber,
                                             bool shouldReturnBatchIndices, std::int32_t currentLevel,
                                             PlatformSpawnItem spawnItem, LevelSpawnItem levelItem);

    // Plans one level: each entry column grows one column left or right (or both), and every platform
    // gets `spawnItem`, a drawn item for Random, or nothing with `noItems`.
    static PlannedLevel RandomSpawnPlatformsForALevel(std::int32_t levelNumber, const ColumnSet& enterIndices,
                                                      bool noItems, PlatformSpawnItem spawnItem);

    // Keeps every platform of the level below with a way up that no trap blocks for certain: where each
    // platform of `level` that a platform in an entry column can hop to holds a trap that cannot sink
    // away, the first of them is made to sink away. No draw is made, so the rest of the plan stays.
    // True when a trap was changed.
    static bool KeepAWayUp(const ColumnSet& enterIndices, std::vector<PlatformDataModel>& level);

    // Wall columns of a level: one free column beside the outermost platforms, or the outermost column
    // for a platform in column 1 or 7. A level without platforms gets the outermost columns.
    static std::pair<std::int32_t, std::int32_t> CalculateWallIndices(
        const std::vector<PlatformDataModel>& platforms);

    static WallType CalculateWallType(std::int32_t currentCount, SceneType sceneType);

    // Lays the edge runs of a batch in a theme whose walls may step out to the outermost columns.
    static void LayEdgeRuns(std::vector<LevelDataModel>& levels);

    // The character reached `fromLevel`: chooses the palette and, when it changed during the run, has
    // the world repainted through the repaint handler. True when a repaint was due.
    static bool SpawnColorIfNeeded(std::int32_t fromLevel);

    // ---- the spawning half: world objects from the planned records ----
    // The scene's parents and the templates by path, filled by the scene's SpawnerController when it is
    // made (replacing the previous scene's).
    static inline engine::Ref<engine::GameObject> Wrapper;
    static inline engine::Ref<engine::GameObject> WallWrapper;
    static inline engine::Ref<engine::GameObject> PlatformWrapper;
    static inline std::string Collectable;
    static inline std::string CollectableGas;
    static inline std::string LevelTextReminderPrefab;
    static inline std::string TrapWrapper;
    static inline std::string Cannon;
    static inline std::string Obstacle;
    static inline std::string Barrier;
    static inline std::string Enermy;

    // Turns a planned batch into world objects in the theme and palette in force: per level its
    // platforms with their items, its two wall pieces and, outside mode None, its markers.
    static void DoSpawn(std::int32_t fromLevel, const std::vector<LevelDataModel>& map);
    static engine::GameObject* DoSpawnAPlatform(std::int32_t level, const PlatformDataModel& dataModel);
    static void DoSpawnWall(const LevelDataModel& dataModel);
    static engine::GameObject* DoSpawnAWall(Direction direction, std::int32_t sideEdgeIndex,
                                            std::int32_t levelNumber, std::int32_t prevSideEdgeIndex,
                                            WallType wallType);
    static engine::GameObject* DoSpawnLevelLine(const LevelDataModel& dataModel);
    static engine::GameObject* DoSpawnHighScoreLine(const LevelDataModel& dataModel);
    // The stretch of world x (from x to y) where a marker of the level is seen whole: between the inner
    // faces of its walls, and inside the camera's view from any column the player stands on (from the
    // level's own columns when its walls leave too little room in the middle).
    static engine::Vector2 MarkerRoom(const LevelDataModel& dataModel);
    // The item of a platform's record, made and linked; nothing for the kinds that make no object (the
    // platform trap and the spider come with the hazards).
    static engine::GameObject* DoSpawnPlatformItem(engine::GameObject* platform,
                                                   const PlatformDataModel& dataModel);

    // The hazards (spawner_hazards.cpp). The level's hazard by its record; each step returns what it made.
    static void DoSpawnLevelItem(const LevelDataModel& dataModel);
    static engine::GameObject* DoSpawnLevelItemCannon(std::int32_t leftWallIndex, std::int32_t rightWallIndex,
                                                      std::int32_t levelNumber);
    static engine::GameObject* DoSpawnHorizontalGuard(std::int32_t leftWallIndex, std::int32_t rightWallIndex,
                                                      std::int32_t levelNumber);
    static engine::GameObject* DoSpawnMovingBarrier(std::int32_t leftWallIndex, std::int32_t rightWallIndex,
                                                    std::int32_t levelNumber, std::int32_t collectionOrder);
    static std::vector<engine::GameObject*> DoSpawnLevelItemBat(const LevelDataModel& dataModel);
    // The platform hazards, at the platform's position (the spider beside it), not yet linked to it.
    static engine::GameObject* DoSpawnPlatformTrap(engine::Vector3 platformPosition, bool dismissable);
    static engine::GameObject* DoSpawnSpider(engine::Vector3 platformPosition);

    // Puts a diamond on an empty platform (any other item does nothing); a platform whose item is still
    // there keeps it. Returns the new diamond, or nullptr.
    static engine::GameObject* SpawnItemForPlatformIfEmpty(engine::GameObject* platform,
                                                           PlatformSpawnItem item);

    // Shared by the spawning steps: the palette every set-up paints with (the one in force, or the Red
    // fallback), and a template made upright at a world position under a parent.
    static const SceneColorInfoModel& PaletteNow();
    static engine::GameObject* Make(const std::string& path, engine::Vector3 at,
                                    const engine::Ref<engine::GameObject>& parent);

    // Repaints every platform, wall, the backdrop and whatever follows the palette in the palette in
    // force, over SceneColorChangeDuration.
    static void ChangeSceneColorForExistingObjects();
};
