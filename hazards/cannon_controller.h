// A cannon in a wall: it fires rolling balls across its level, either on a fixed timer or, without one,
// one ball after the other so that exactly one of its balls is in flight.
#pragma once

#include <string>

#include "engine/object.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

// What the cannon template hands its controller: the muzzle's flash, the burst it leaves.
struct CannonParts {
    engine::ParticleSystem* muzzleFlash = nullptr;
    std::string burstPrefab;
};

class CannonController : public engine::Component,
                         public IChangeColorInterface,
                         public IPlayerCollisionInterface {
  public:
    static constexpr const char* cannonBallPath = "Prefabs/Traps/CannonBall";
    static constexpr float FireDelay = 0.5f;
    static constexpr float BallStartOffset = 2.5f;  // from the cannon towards the far wall
    static constexpr int BurstParticles = 5;
    static constexpr engine::Color BurstColor = engine::Color::Bytes(75, 68, 100);

    explicit CannonController(CannonParts parts);

    void Awake() override;
    void Start() override;

    void Fire();
    void FireCannon();
    void SetupColor(const SceneColorInfoModel& colorInfoModel, float duration) override;
    void HandlePlayerCollision() override {}
    void HandleBombCollision() override;

    std::string _cannonBall;
    Direction direction = Direction::Left;
    engine::Ref<CannonController> cannonController;
    engine::Ref<engine::ParticleSystem> particleEmitter;
    std::string _burstPrefab;
    float fireInterval = 0;

  private:
    engine::SpriteRenderer* _sprite = nullptr;
};
