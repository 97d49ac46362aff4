#include "hazards/trap_controller.h"

#include "hazards/hazard_effects.h"
#include "hazards/trap_wrapper_controller.h"

void TrapController::HandlePlayerCollision() {
    if (_trapWrapper) _trapWrapper->DestroyTrap();
}

void TrapController::HandleBombCollision() {
    if (_trapWrapper) _trapWrapper->DestroyTrap();
}

void TrapController::OnDestroy() {
    // A spike taken on its own (by the collector) would leave an empty wrapper on the platform for ever.
    if (_trapWrapper && !IsGoing(_trapWrapper->gameObject())) engine::Destroy(_trapWrapper->gameObject());
}
