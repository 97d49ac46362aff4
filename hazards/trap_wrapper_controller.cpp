/*
 * Runs the two ends of a trap: a slow dismissal when the player enters the wrapper's trigger, and
 * an immediate burst through DestroyTrap. Both finish by destroying the wrapper's own object.
 * Awake must have found the collider and sprite before they can be switched or painted.
 */
#include "hazards/trap_wrapper_controller.h"

#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/tween.h"
#include "hazards/hazard_effects.h"
#include "scene/paint.h"
#include "scene/scene_info_model.h"
#include "vocabulary/content_names.h"

using namespace engine;

void TrapWrapperController::Awake() {
    _col = gameObject()->GetComponent<BoxCollider2D>();
    _trapSprite = SpriteOf(_trap);
}

void TrapWrapperController::setDismissEnabled(bool enabled) {
    _isDismissable = enabled;
    // Before Awake has found the collider, only the flag changes.
    if (_col) _col->SetEnabled(enabled);
}

void TrapWrapperController::SetupColor(const SceneColorInfoModel& palette, float duration) {
    PaintSprite(_trapSprite, palette.trapBodyColor, duration);
}

void TrapWrapperController::OnTriggerEnter2D(Collider2D* other) {
    if (!_isDismissable || !other || !other->gameObject()->CompareTag(names::tag::Player) || !_trap) return;
    // Once under way the dismissal runs to its end; the player stepping out and in again restarts nothing.
    if (_isDismissing) return;
    _isDismissing = true;
    Transform* spike = _trap->transform();
    // The shake takes 0.8 seconds and the sinking 0.15, so the trap goes about 0.95 seconds after
    // the touch. The sinking starts from the height the spike has once the shake is over.
    Tweens::PunchPosition(spike, {0.15f, 0, 0}, 0.8f, 25, 1).OnComplete([this, spike] {
        Tweens::MoveY(spike, spike->position().y - 0.5f, 0.15f).SetEase(Ease::Linear).OnComplete([this] {
            engine::Destroy(gameObject());
        });
    });
}

void TrapWrapperController::DestroyTrap() {
    if (IsGoing(gameObject())) return;
    SpawnBurst(_burstPrefab, transform()->position(), ColorOf(_trapSprite), BurstParticles);
    engine::Destroy(gameObject());
}
