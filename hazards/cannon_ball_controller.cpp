#include "hazards/cannon_ball_controller.h"

#include "engine/physics.h"
#include "engine/render_tweens.h"
#include "engine/sprite.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "hazards/cannon_controller.h"
#include "hazards/hazard_feedback.h"
#include "vocabulary/content_names.h"

using namespace engine;

void CannonBallController::Update() {
    if (isDestroying) return;
    const float dt = Time::deltaTime();
    const float sign = direction == Direction::Left ? 1.0f : -1.0f;
    Transform* t = transform();
    const Vector3 p = t->position();
    t->SetPosition({p.x + _speed * dt * sign, p.y, p.z});
    if (_body) _body->transform()->Rotate({0, 0, -sign * _bodyRotationSpeed * dt});
    if (_texture) _texture->transform()->Rotate({0, 0, sign * _textureRotationSpeed * dt});
}

void CannonBallController::OnTriggerEnter2D(Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag(names::tag::Wall)) return;
    // A ball starts inside its cannon's wall piece; only a wall ahead of it ends it.
    const float ahead = other->transform()->position().x - transform()->position().x;
    if (direction == Direction::Left ? ahead > 0 : ahead < 0) DestroyBall();
}

void CannonBallController::HandleBombCollision() {
    // Gone without a sound, and without firing the next ball: a bomb ends a cannon's chain.
    shouldFireAfterDestroy = false;
    engine::Destroy(gameObject());
}

void CannonBallController::DestroyBall() {
    // One end per ball: a second contact while it explodes would sound again and fire a second ball.
    if (isDestroying) return;
    isDestroying = true;
    Play3D(AudioType3D::CannonBallExplosion, transform()->position());
    for (const Ref<GameObject>& part : {_texture, _body})
        if (part)
            if (auto* sr = part->GetComponent<SpriteRenderer>())
                RenderTweens::ColorTo(sr, EndColor, _destroyAnimationDuration);
    Tweens::Scale(transform(), EndScale, _destroyAnimationDuration).OnComplete([this] {
        if (shouldFireAfterDestroy && cannonController) cannonController->Fire();
        engine::Destroy(gameObject());
    });
}
