// A cannon's ball: it rolls towards the far wall and explodes on a wall or the player; the end of a ball
// of a cannon without a timer makes the cannon fire the next one.
#pragma once

#include "engine/object.h"
#include "vocabulary/vocabulary.h"

class CannonController;

// What the cannon-ball template hands its controller.
struct CannonBallParts {
    engine::GameObject* body = nullptr;
    engine::GameObject* texture = nullptr;
};

class CannonBallController : public engine::Component, public IPlayerCollisionInterface {
  public:
    static constexpr float _bodyRotationSpeed = 200;     // degrees per second
    static constexpr float _textureRotationSpeed = 160;  // degrees per second, the other way
    static constexpr float _destroyAnimationDuration = 0.5f;
    static constexpr float EndScale = 2;
    static constexpr engine::Color EndColor{1, 1, 1, 0.2f};

    explicit CannonBallController(CannonBallParts parts) : _body(parts.body), _texture(parts.texture) {}

    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    void HandlePlayerCollision() override { DestroyBall(); }
    void HandleBombCollision() override;
    void DestroyBall();

    engine::Ref<CannonController> cannonController;
    Direction direction = Direction::Left;
    float _speed = 5;
    engine::Ref<engine::GameObject> _body, _texture;
    bool isDestroying = false;
    bool shouldFireAfterDestroy = true;
};
