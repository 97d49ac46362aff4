// The touchable part of a barrier half: it passes contacts and bombs on to its barrier, and takes the
// whole barrier with it when it goes.
#pragma once

#include "engine/object.h"
#include "vocabulary/vocabulary.h"

class BarrierController;

class BarrierWallController : public engine::Component, public IPlayerCollisionInterface {
  public:
    explicit BarrierWallController(BarrierController* parent) : _parentController(parent) {}

    void HandlePlayerCollision() override;
    void HandleBombCollision() override;
    void ResetFromCollision();
    void OnDestroy() override;

    engine::Ref<BarrierController> _parentController;
};
