// ParticleBurst: put on a particle template beside its system, it emits the system's burst count at once
// when the object first runs (after a spawner has tinted it) and never plays on, so a template that asks to
// be destroyed when spent goes as soon as its particles have died.
#pragma once

#include "engine/object.h"

class ParticleBurst : public engine::Component {
  public:
    void Start() override;
};
