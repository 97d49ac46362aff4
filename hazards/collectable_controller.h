// Every item that stands on a platform and is picked up or passed through: gold, diamonds, boxes,
// rockets, magnets, lives, bombs, mist and toxic gas. Its look per kind, the gas drift, the magnet's pull
// on diamonds, the spin of a diamond made by the gold, and its disappearance.
#pragma once

#include <string>

#include "engine/tween.h"
#include "hazards/platform_item_controller.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class SpriteRenderer;
}

// What a collectable template hands its controller (the box's back and the gas texture where its kind has
// them).
struct CollectableParts {
    engine::GameObject* boxBG = nullptr;
    engine::GameObject* gasTexture = nullptr;
    std::string diamondEmitter;
};

class CollectableController : public PlatformItemController, public IPlayerCollisionInterface {
  public:
    static constexpr float destroyAnimationDuration = 0.5f;
    static constexpr int kDiamondBurstParticles = 10;

    // The template's parts: the box backdrop (none on the gas), the drifting gas texture (gas only) and
    // the diamond's burst template.
    explicit CollectableController(CollectableParts parts)
        : _boxBG(parts.boxBG),
          _gasTexture(parts.gasTexture),
          _diamondEmitter(std::move(parts.diamondEmitter)) {}

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnDestroy() override;

    void setCollectableType(PlatformSpawnItem type);
    void SetValue(float dValue);
    void ShowDiamondSpawn();
    void AnimateGasTexture();

    void HandlePlayerCollision() override;
    void HandleBombCollision() override;

    // Still on its platform: neither dissolving nor being destroyed.
    bool IsPresent() const { return !isDestroying && !gameObject()->pendingDestroy(); }

    PlatformSpawnItem Type = PlatformSpawnItem::None;
    engine::Ref<engine::GameObject> _player;
    float _movingSpeed = 10;
    bool IsMovingTowardsPlayer = false;
    engine::SpriteRenderer* _mainRenderer = nullptr;
    engine::Ref<engine::GameObject> _boxBG;
    float value = 0;
    engine::Ref<engine::GameObject> _gasTexture;
    engine::Sequence SequenceGasTexture;
    bool isDestroying = false;
    std::string _diamondEmitter;

    // The collectables' pictures, by asset path.
    static constexpr const char* Diamond1 = "Sprites/Collectables/Diamond1";
    static constexpr const char* Diamond2 = "Sprites/Collectables/Diamond2";
    static constexpr const char* Diamond3 = "Sprites/Collectables/Diamond3";
    static constexpr const char* Gold = "Sprites/Collectables/Gold";
    static constexpr const char* RandomBox = "Sprites/Collectables/Box";
    static constexpr const char* Rocket = "Sprites/Collectables/Rocket";
    static constexpr const char* Magnet = "Sprites/Collectables/Magnet";
    static constexpr const char* Life = "Sprites/Collectables/Life";
    static constexpr const char* Bomb = "Sprites/Collectables/Bomb";
    static constexpr const char* Mist = "Sprites/Collectables/Mist";

  private:
    void SetPicture(const char* path);
    void DropBox();
    void StopGas();
    void BurstDiamond();
};
