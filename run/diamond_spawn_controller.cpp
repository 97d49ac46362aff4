#include "run/diamond_spawn_controller.h"

#include "engine/physics.h"
#include "world/spawner.h"

void DiamondSpawnController::OnTriggerEnter2D(engine::Collider2D* other) {
    if (ShouldSpawnPause || !other || !other->gameObject()->CompareTag("Platform")) return;
    Spawner::SpawnItemForPlatformIfEmpty(other->gameObject(), PlatformSpawnItem::Diamond);
}
