// A platform trap: a spike standing on a platform. A dismissable one shakes, sinks and vanishes once the
// player comes near; any one bursts when the spike is touched or a bomb goes off.
#pragma once

#include <string>

#include "hazards/platform_item_controller.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class BoxCollider2D;
class SpriteRenderer;
}  // namespace engine

// What the trap template hands its wrapper.
struct TrapWrapperParts {
    engine::GameObject* trap = nullptr;
    std::string burstPrefab;
};

// The wrapper also answers a bomb (it carries the tag the bomb looks for), so that a bomb that meets the
// wrapper before the spike bursts the trap instead of dropping it silently.
class TrapWrapperController : public PlatformItemController,
                              public IChangeColorInterface,
                              public IPlayerCollisionInterface {
  public:
    static constexpr int BurstParticles = 8;

    explicit TrapWrapperController(TrapWrapperParts parts)
        : _trap(parts.trap), _burstPrefab(std::move(parts.burstPrefab)) {}

    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    void setDismissEnabled(bool enabled);
    void SetupColor(const SceneColorInfoModel& colorInfoModel, float duration) override;
    void DestroyTrap();
    // Nothing: the surrounding area is no contact for the player; the spike is.
    void HandlePlayerCollision() override {}
    void HandleBombCollision() override { DestroyTrap(); }

    bool _isDismissable = false;
    engine::Ref<engine::GameObject> _trap;
    engine::Ref<engine::BoxCollider2D> _col;
    std::string _burstPrefab;
    bool isDismissing() const { return _isDismissing; }

  private:
    engine::SpriteRenderer* _trapSprite = nullptr;
    bool _isDismissing = false;
};
