/*
 * Fires balls in one of two rhythms, chosen by fireInterval. Start goes through the delay in Fire
 * to FireCannon, which makes a ball and gives it a direction and a way back to this cannon. With a
 * positive interval FireCannon schedules itself again; otherwise the ball calls Fire as it ends.
 */
#include "hazards/cannon_controller.h"

#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "engine/tween.h"
#include "hazards/cannon_ball_controller.h"
#include "hazards/hazard_effects.h"
#include "hazards/hazard_feedback.h"
#include "scene/paint.h"
#include "scene/scene_info_model.h"

using namespace engine;

CannonController::CannonController(CannonParts parts)
    : _cannonBall(cannonBallPath),
      particleEmitter(parts.muzzleFlash),
      _burstPrefab(std::move(parts.burstPrefab)) {}

void CannonController::Awake() {
    _sprite = gameObject()->GetComponent<SpriteRenderer>();
}

void CannonController::Start() {
    cannonController = this;
    Fire();
}

void CannonController::Fire() {
    Invoke([this] { FireCannon(); }, FireDelay);
}

void CannonController::FireCannon() {
    const bool left = direction == Direction::Left;
    Tweens::PunchScale(transform(), {left ? -0.3f : 0.3f, 0.3f, 0}, 0.2f, 1, 1);
    // A ball with Direction::Left moves towards larger x, so its start is shifted that way too:
    // from a cannon at x = 1 it starts at 3.5, with the other direction at -1.5.
    const Vector3 at = transform()->position() + Vector3{left ? BallStartOffset : -BallStartOffset, 0, 0};
    if (GameObject* ball = Engine::Get().Instantiate(_cannonBall, at, nullptr)) {
        ball->transform()->SetEulerAngles({0, 0, 0});
        if (auto* c = ball->GetComponent<CannonBallController>()) {
            c->direction = direction;
            c->cannonController = cannonController;
            // Only one source of the next shot may be on, the ball or the timer below; with both,
            // the balls in flight would multiply.
            c->shouldFireAfterDestroy = fireInterval <= 0;
        }
    }
    if (particleEmitter) particleEmitter->Emit(1);
    Play3D(AudioType3D::CannonFire, transform()->position());
    if (fireInterval > 0) Invoke([this] { FireCannon(); }, fireInterval);
}

void CannonController::SetupColor(const SceneColorInfoModel& palette, float duration) {
    PaintSprite(_sprite, palette.wallTextureColor, duration);
}

void CannonController::HandleBombCollision() {
    if (IsGoing(gameObject())) return;
    SpawnBurst(_burstPrefab, transform()->position(), BurstColor, BurstParticles);
    engine::Destroy(gameObject());
}
