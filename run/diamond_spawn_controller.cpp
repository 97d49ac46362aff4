/*
 * Asks the spawner for a diamond on a platform the trigger touches, unless spawning is paused;
 * other objects are ignored.
 */
#include "run/diamond_spawn_controller.h"

#include "engine/physics.h"
#include "vocabulary/content_names.h"
#include "world/spawner.h"

void DiamondSpawnController::OnTriggerEnter2D(engine::Collider2D* other) {
    if (ShouldSpawnPause || !other || !other->gameObject()->CompareTag(names::tag::Platform)) return;
    Spawner::SpawnItemForPlatformIfEmpty(other->gameObject(), PlatformSpawnItem::Diamond);
}
