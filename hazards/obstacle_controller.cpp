/*
 * Drives the wheel in a fixed order each frame: look for a wall, roll, then bring the shadow
 * along. Awake caches the sprites, which Start needs for building the shadow and SetupColor for
 * painting. A touch and a bomb both end in the same burst, which removes the wheel and its shadow
 * together.
 */
#include "hazards/obstacle_controller.h"

#include "engine/sprite.h"
#include "engine/time.h"
#include "hazards/hazard_effects.h"
#include "scene/paint.h"
#include "scene/scene_info_model.h"
#include "scene/utility.h"

using namespace engine;

void ObstacleController::Awake() {
    _sprite = gameObject()->GetComponent<SpriteRenderer>();
    _textureSprite = SpriteOf(_texture);
}

void ObstacleController::Start() {
    SetUpShadow();
}

void ObstacleController::SetUpShadow() {
    // The shadow is a sibling of the wheel, not a child; as a child its offset would swing round
    // with the spin. The price is that it must be moved each frame and destroyed separately.
    GameObject* shadow = GameObject::Create("Shadow", transform()->parent());
    shadow->transform()->SetPosition(transform()->position() + _shadowOffset);
    shadow->transform()->SetEulerAngles(transform()->eulerAngles());
    shadow->SetTag(gameObject()->tag());
    auto* sr = shadow->AddComponent<SpriteRenderer>();
    if (_sprite) {
        sr->SetSprite(_sprite->sprite());
        sr->SetSize(_sprite->size());
        sr->SetSortingLayerID(_sprite->sortingLayerID());
        // One step lower in the same layer, so the shadow draws behind the wheel.
        sr->SetSortingOrder(_sprite->sortingOrder() - 1);
    }
    sr->SetColor(Color(0, 0, 0, ShadowAlpha));
    _shadow = shadow;
}

void ObstacleController::Update() {
    CheckWalls();
    Roll();
    FollowShadow();
}

void ObstacleController::CheckWalls() {
    if (_isPaused || _movingDirection == 0) return;
    const Vector3 at = transform()->position();
    const bool left = _movingDirection < 0;
    const Vector2 ahead = left ? Vector2{-1, 0} : Vector2{1, 0};
    // The rays start 0.8 ahead of the centre, half a unit above and below it. With the default
    // check distance of 0.4 a wall is noticed up to 1.2 from the centre.
    const Vector3 first = left ? Vector3{-0.8f, 0.5f, 0} : Vector3{0.8f, -0.5f, 0};
    const Vector3 second = left ? Vector3{-0.8f, -0.5f, 0} : Vector3{0.8f, 0.5f, 0};
    if (Utility::Raycast(at, first, ahead, _checkDistance, _wallLayer) ||
        Utility::Raycast(at, second, ahead, _checkDistance, _wallLayer)) {
        // Roll runs next and already uses the new direction in this frame.
        _movingDirection = left ? 1 : -1;
        _isPaused = false;
    }
}

void ObstacleController::Roll() {
    if (_isPaused || _movingDirection == 0) return;
    const float dt = Time::deltaTime();
    Transform* t = transform();
    const Vector3 p = t->position();
    t->SetPosition({p.x + _speed * dt * static_cast<float>(_movingDirection), p.y, p.z});
    // Rolling right (direction 1) turns by a negative angle, clockwise, and rolling left turns the
    // other way.
    t->Rotate({0, 0, dt * (-static_cast<float>(_movingDirection) * _rotationSpeed)});
}

void ObstacleController::FollowShadow() {
    if (!_shadow) return;
    _shadow->transform()->SetPosition(transform()->position() + _shadowOffset);
    _shadow->transform()->SetEulerAngles(transform()->eulerAngles());
}

void ObstacleController::SetupColor(const SceneColorInfoModel& palette, float duration) {
    PaintSprite(_sprite, palette.trapBodyColor, duration);
    PaintSprite(_textureSprite, palette.trapTextureColor, duration);
}

void ObstacleController::HandlePlayerCollision() {
    Burst();
}

void ObstacleController::HandleBombCollision() {
    Burst();
}

void ObstacleController::Burst() {
    if (IsGoing(gameObject())) return;
    SpawnBurst(_burstPrefab, transform()->position(), ColorOf(_sprite), BurstParticles);
    if (_shadow) engine::Destroy(_shadow.get());
    engine::Destroy(gameObject());
}

void ObstacleController::OnDestroy() {
    // Covers a wheel removed by some other way than Burst, which would leave its shadow behind.
    if (_shadow) engine::Destroy(_shadow.get());
}
