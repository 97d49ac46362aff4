// The drop shadow that platforms and wall pieces give themselves when they are made.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class SpriteRenderer;
}

class GameObjectParentController : public engine::Component {
  public:
    engine::Vector3 ShadowOffset{0.4f, -0.36f, 0};

    // Makes the shadow from the object's own picture; the object's sprite is added before this component.
    void Awake() override;

    engine::GameObject* shadow() const { return _shadow.get(); }

  protected:
    engine::Ref<engine::GameObject> _shadow;
};
