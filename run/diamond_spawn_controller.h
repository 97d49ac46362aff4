// The area around the player that, while the gold's status runs, puts a diamond on every empty platform
// it touches (paused during a flight).
#pragma once

#include "engine/object.h"

class DiamondSpawnController : public engine::Component {
  public:
    void SetShouldSpawnPause(bool should) { ShouldSpawnPause = should; }
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    bool ShouldSpawnPause = false;
};
