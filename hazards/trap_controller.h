// The spike of a platform trap: it passes contacts and bombs on to its wrapper, and takes the whole trap
// with it when it goes.
#pragma once

#include "engine/object.h"
#include "vocabulary/vocabulary.h"

class TrapWrapperController;

class TrapController : public engine::Component, public IPlayerCollisionInterface {
  public:
    explicit TrapController(TrapWrapperController* wrapper) : _trapWrapper(wrapper) {}

    void HandlePlayerCollision() override;
    void HandleBombCollision() override;
    void OnDestroy() override;

    engine::Ref<TrapWrapperController> _trapWrapper;
};
