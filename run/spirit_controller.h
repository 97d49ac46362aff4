// The "Spirit" object: it stands where the player stands every frame, carrying the magnet's reach and the
// character's companion effect.
#pragma once

#include "engine/object.h"

class SpiritController : public engine::Component {
  public:
    explicit SpiritController(engine::GameObject* target) : target(target) {}
    void Update() override {
        if (target) transform()->SetPosition(target->transform()->position());
    }
    engine::Ref<engine::GameObject> target;
};
