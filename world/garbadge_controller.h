// The collector: it trails 50 units below what it follows and destroys whatever it meets there, whole
// (a platform with its children, an item with its parts), but never the player, the lava, the
// followed object or the parents the world is built under.
#pragma once

#include "engine/object.h"

class GarbadgeController : public engine::Component {
  public:
    static constexpr float kTrailDistance = 50;
    // It rises at most this much a frame: half the height of its area (40), so that even two frames
    // between physics steps leave no gap it has not swept; after a long step of its target it catches
    // up over a few frames instead of jumping over what lies between.
    static constexpr float kMaxRisePerFrame = 20;

    explicit GarbadgeController(engine::GameObject* target) : target(target) {}
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    // What meeting this area would destroy: the object under the scene root or a wrapper that holds
    // it, or nullptr when that is something the collector must leave alone.
    engine::GameObject* WholeItemOf(engine::GameObject* touched) const;

    engine::Ref<engine::GameObject> target;
};
