/*
 * Fills Spawner's static slots from one scene and empties them again. The parents are looked up by
 * name, the templates come from the component, and two lambdas forward to Spawner's own static
 * methods. The instance whose Awake ran last owns the slots and is recorded in current_; OnDestroy
 * compares itself with that record before it clears anything.
 */
#include "world/spawner_controller.h"

#include "vocabulary/content_names.h"
#include "world/spawner.h"

void SpawnerController::Awake() {
    Spawner::Wrapper = engine::GameObject::Find(names::object::Wrapper);
    Spawner::WallWrapper = engine::GameObject::Find(names::object::WallWrapper);
    Spawner::PlatformWrapper = engine::GameObject::Find(names::object::PlatformWrapper);
    Spawner::Collectable = templates_.collectable;
    Spawner::CollectableGas = templates_.collectableGas;
    Spawner::LevelTextReminderPrefab = templates_.levelTextReminder;
    Spawner::TrapWrapper = templates_.trapWrapper;
    Spawner::Cannon = templates_.cannon;
    Spawner::Obstacle = templates_.obstacle;
    Spawner::Barrier = templates_.barrier;
    Spawner::Enermy = templates_.enermy;
    Spawner::SetPlannedLevelsHandler([](std::int32_t fromLevel, const std::vector<LevelDataModel>& levels) {
        Spawner::DoSpawn(fromLevel, levels);
    });
    Spawner::SetRepaintHandler([] { Spawner::ChangeSceneColorForExistingObjects(); });
    current_ = this;
}

void SpawnerController::OnDestroy() {
    // A newer scene's spawner may already have taken over; its handlers stay.
    if (current_.get() != this) return;
    current_.reset();
    Spawner::SetPlannedLevelsHandler({});
    Spawner::SetRepaintHandler({});
    // The template strings stay set, since the next Awake overwrites them.
    Spawner::Wrapper.reset();
    Spawner::WallWrapper.reset();
    Spawner::PlatformWrapper.reset();
}
