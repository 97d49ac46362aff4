// The world half of a game scene (parents, backdrop, foreground, collector, spawner) and a climb that
// drives it the way a run's level counter does; the game scene, tests and the level tool build the same
// world.
#pragma once

#include <cstdint>

#include "vocabulary/vocabulary.h"
#include "world/column_set.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
class BackgroundController;
class ForegroundEffectController;
class GarbadgeController;
class SpawnerController;
struct SpawnerTemplates;

// Every collider-free parent and controller of the spawned world.
struct WorldRig {
    engine::GameObject* wrapper = nullptr;
    engine::GameObject* wallWrapper = nullptr;
    engine::GameObject* platformWrapper = nullptr;
    BackgroundController* background = nullptr;
    ForegroundEffectController* foreground = nullptr;
    GarbadgeController* collector = nullptr;
    SpawnerController* spawner = nullptr;
};

// The templates a game scene's spawner makes its objects from.
SpawnerTemplates GameSpawnerTemplates();

// Builds it in the current engine; `followed` is what the backdrop, the foreground and the collector
// follow (the player, or whatever stands in for it). The templates must be registered.
WorldRig BuildWorldRig(engine::GameObject* followed);

// The level side of a run: the first batch and the backdrop at the start, then on every level reached
// the palette check, a batch at levels 5, 15, 25, ... and a background decoration offer. It is the
// world's view of a run, not the run: no lava, energy or player.
class WorldClimb {
  public:
    explicit WorldClimb(WorldRig rig) : rig_(rig) {}

    // Starts planning for the mode and best level (None, 0 for the menu's kind of climb).
    void Start(GameMode mode, std::int32_t highScore);
    // Reaches the next level; items and hazards follow the override (Random in a run, None in a flight).
    void ReachNextLevel(PlatformSpawnItem spawnItem = PlatformSpawnItem::Random,
                        LevelSpawnItem levelItem = LevelSpawnItem::Random);
    // A rocket flight of `levels`: the rocket batch up to where it lands (no items or hazards), wind on,
    // every level reached with no items or hazards, wind off.
    void Fly(std::int32_t levels);

    std::int32_t currentLevel() const { return currentLevel_; }
    std::int32_t spawnedLevels() const { return spawned_; }

  private:
    void SpawnBatchIfDue(PlatformSpawnItem spawnItem, LevelSpawnItem levelItem);
    WorldRig rig_;
    std::int32_t currentLevel_ = 0;
    std::int32_t spawned_ = 0;
    ColumnSet latest_{4};
};
