// The rolling guard: a spiked wheel that rolls from wall to wall along its level, turning as it rolls,
// with a soft shadow that follows it. It finds the walls with two short rays ahead of itself.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class SpriteRenderer;
}

// What the guard template hands its controller: the turning texture, the layer of the walls it rolls back
// from, the burst it leaves.
struct ObstacleParts {
    engine::GameObject* texture = nullptr;
    std::uint32_t wallLayer = 0;
    std::string burstPrefab;
};

class ObstacleController : public engine::Component,
                           public IChangeColorInterface,
                           public IPlayerCollisionInterface {
  public:
    static constexpr int BurstParticles = 5;
    static constexpr float _rotationSpeed = 200;  // degrees per second
    static constexpr float ShadowAlpha = 0.25f;

    explicit ObstacleController(ObstacleParts parts)
        : _wallLayer(parts.wallLayer), _texture(parts.texture), _burstPrefab(std::move(parts.burstPrefab)) {}

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetupColor(const SceneColorInfoModel& colorInfoModel, float duration) override;
    void HandlePlayerCollision() override;
    void HandleBombCollision() override;
    void FlipMovingDirection() { _isPaused = false; }

    engine::Ref<engine::GameObject> _shadow;
    float _checkDistance = 0.4f;
    std::uint32_t _wallLayer;
    float _speed = 4;
    int _movingDirection = -1;
    bool _isPaused = false;
    engine::Ref<engine::GameObject> _texture;
    engine::Vector3 _shadowOffset{0.2f, -0.14f, 0};
    std::string _burstPrefab;

  private:
    void SetUpShadow();
    void CheckWalls();
    void Roll();
    void FollowShadow();
    void Burst();

    engine::SpriteRenderer* _sprite = nullptr;
    engine::SpriteRenderer* _textureSprite = nullptr;
};
