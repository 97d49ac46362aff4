/*
 * Player contact makes the parent barrier reopen, a bomb bursts it, and the end of this half
 * destroys the barrier's root unless that is already going; without a parent nothing happens.
 */
#include "hazards/barrier_wall_controller.h"

#include "hazards/barrier_controller.h"
#include "hazards/hazard_effects.h"

void BarrierWallController::HandlePlayerCollision() {
    ResetFromCollision();
}

void BarrierWallController::ResetFromCollision() {
    if (_parentController) _parentController->ResetFromCollision();
}

void BarrierWallController::HandleBombCollision() {
    if (_parentController) _parentController->DestroyWithAnimation();
}

void BarrierWallController::OnDestroy() {
    if (_parentController && !IsGoing(_parentController->gameObject()))
        engine::Destroy(_parentController->gameObject());
}
