// Short ways the player controller's sources share: the run's status, the character's stats, and the
// notification interface of what the player touches.
#pragma once

#include "engine/object.h"
#include "run/diamond_spawn_controller.h"
#include "run/game_play_status_manager.h"
#include "run/player_stats_controller.h"
#include "vocabulary/vocabulary.h"

namespace player_helpers {

inline GamePlayStatusManager* Status() {
    return GamePlayStatusManager::Instance();
}
inline float Stat(CharacterStats s) {
    return PlayerStatsController::Instance().ValueForStats(s);
}
inline int Levels(CharacterStats s) {
    return static_cast<int>(Stat(s));
}
// The first live component of the object that hears the player's contacts, or nothing.
inline IPlayerCollisionInterface* ContractOf(engine::GameObject* o) {
    for (const auto& c : o->components())
        if (!c->pendingDestroy())
            if (auto* i = dynamic_cast<IPlayerCollisionInterface*>(c.get())) return i;
    return nullptr;
}
inline DiamondSpawnController* SpawnArea(const engine::Ref<engine::GameObject>& o) {
    return o ? o->GetComponent<DiamondSpawnController>() : nullptr;
}

}  // namespace player_helpers
