// PlayerController: the player character of a run. Input becomes a hop at the next physics step when the
// player stands: every press hops once, a press during a hop hops at its landing (one press kept, the
// latest), and a held direction keeps hopping; a hop ends on the next level or in a fall. Its contacts,
// damage and power-ups (rocket flights, magnet, diamond spawning, toxic gas, the bomb, the ability and the
// run's item) are in player_controller_contacts.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "scene/kept_in_view.h"
#include "vocabulary/grid.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class BoxCollider2D;
class CircleCollider2D;
class ParticleSystem;
class Collider2D;
class Rigidbody2D;
}  // namespace engine
struct CharacterModel;
class MagnetEffectController;
class RocketController;

// What the player template hands its controller: the drawn body and hat, the layer it stands on, the
// rocket and the wrapper that shakes, its emitters and effects, and the templates it makes.
struct PlayerParts {
    engine::GameObject* body = nullptr;
    engine::GameObject* hat = nullptr;
    std::uint32_t groundLayer = 0;
    engine::GameObject* rocket = nullptr;
    engine::GameObject* shakeWrapper = nullptr;
    std::vector<std::string> companionPrefabs;  // one companion effect per character, by id
    std::string dieEmitterPrefab;
    engine::ParticleSystem* breathLeftEmitter = nullptr;
    engine::ParticleSystem* breathRightEmitter = nullptr;
    MagnetEffectController* magnetEffect = nullptr;
    engine::ParticleSystem* itemEmitter = nullptr;
    std::string diamondGetTextPrefab;
    engine::GameObject* diamondSpawnArea = nullptr;
};

class PlayerController : public engine::Component, public KeptInView {
  public:
    PlayerController() = default;  // a bare player, for tests of what looks at one
    explicit PlayerController(PlayerParts parts);

    engine::Ref<engine::GameObject> _spriteBody;
    engine::Ref<engine::GameObject> _spriteHat;
    float _hJumpDistance = grid::ColumnWidth;
    float _vJumpDistance = 4;
    float _groundDistance = 0.5f;
    std::uint32_t _groundLayer = 0;
    float _jumpTime = 0.2f;
    bool _isOnGround = false;
    bool _isJump = false;
    bool _isFalling = false;
    FlyType IsFly = FlyType::None;
    bool IsPoisoned = false;
    bool IsMagneting = false;
    bool IsInvincible = false;
    engine::Ref<engine::CircleCollider2D> _playerSpiritCollider;
    float _xMoveDirection = 0;  // the direction held at the last physics step, or the hop's own
    engine::Tween _bodayScale;
    engine::Tween _hatMove;
    engine::Ref<engine::BoxCollider2D> boxClr;
    float secondFor10Levels = 0.05f;  // seconds of flight per level
    engine::Ref<engine::GameObject> _movingRocket;
    bool _isFlying = false;
    float _flyingY = 0;
    std::vector<std::string> JumpParticelPrefabs;  // one companion effect per character, by id
    engine::Ref<engine::GameObject> _shakeWrapper;
    std::string _dieEmitterPrefab;
    engine::Ref<engine::ParticleSystem> _breathRightEmitter;
    engine::Ref<engine::ParticleSystem> _breathLeftEmitter;
    engine::Ref<MagnetEffectController> _magnetEffectController;
    float _magnetDuration = 0;
    float _magnetTimer = 0;
    engine::Ref<engine::ParticleSystem> _itemEmitter;
    std::string _diamondGetTextPrefab;
    float _platformSpawnDiamondTimer = 0;
    float _platformSpawnDiamondDuration = 0;
    bool _isSpawnDiamond = false;
    bool _dead = false;
    engine::Ref<engine::GameObject> _spawnDiamondCollideObject;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    // A character that fell or died is left behind by the camera.
    bool LeftBehind() const override { return _dead; }

    // ---- movement (player_controller.cpp) ----
    void PhysicsCheck();
    void ReadInput();
    void Movement();
    void Jump();
    void AnimationTransitionToJump();
    void AnimationTransitionToIdle();
    void Fall();
    void EndFall();
    void Die();
    void EndGame();
    // On the ground, neither hopping nor flying, and alive: what a flight, the ability and the item need.
    bool IsStanding() const;

    // ---- contacts and power-ups (player_controller_contacts.cpp) ----
    void GetHurt();
    int ChangeLife(int by);
    void EmitItem();
    void restoreFromHurtInvincible() { IsInvincible = false; }
    void RocketFly(int byLevel);
    // The start rocket: flies as soon as the player stands (0.3 s after the start, or later).
    void InitialFly();
    void FlyingCheck();
    void StartAttractingDiamond(float duration);
    void StopAttractingDiamond();
    void SpawnDiamond();
    void StopSpawnDiamond();
    void GetPosioned(float duration);
    void DestryAllObstacles();
    void SpawnExplosion(int times);
    // The ability under its own condition; a Rocket that cannot fly yet (in a hop) flies once the
    // player stands, while the energy bar is still full.
    void UseAbility();
    bool abilityWaiting() const { return abilityWaiting_; }
    void UseItemButtonDidTap();
    void PickItemButtonDidTap();

  private:
    engine::Routine SpawnExplosionAt(engine::Vector3 position, float delay);
    void HandleCollectable(engine::GameObject* other);
    void LandFlight(int targetLevel, int beforeIndexX);
    void StopIdle();
    CharacterAbility Ability() const;
    CharacterTalent Talent() const;
    bool AlreadyTaken(const engine::GameObject* collectable);

    std::shared_ptr<const CharacterModel> character_;
    engine::Tween jumpRotate_;
    engine::Tween flight_;
    // A start rocket waiting for the player to stand: its levels, or the level it flies to (designers).
    int pendingStartFlight_ = 0;
    int pendingStartTarget_ = 0;
    std::vector<engine::Ref<engine::GameObject>> taken_;
    bool inputHeld_ = false;       // the game was held since the direction was last let go
    float queuedHop_ = 0;          // a press not yet hopped: its direction
    bool abilityWaiting_ = false;  // a Rocket pressed when it could not fly yet
};
