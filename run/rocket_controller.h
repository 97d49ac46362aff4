// RocketController: the rocket under the player during a flight, its flame pulsing while it flies.
#pragma once

#include "engine/object.h"
#include "engine/tween.h"

class RocketController : public engine::Component {
  public:
    explicit RocketController(engine::GameObject* flame) : _flame(flame) {}

    engine::Ref<engine::GameObject> _flame;
    engine::Tween _flameTweener;

    // Shows the rocket with its flame pulsing.
    void StartRocketMoving();
    // Stops the flame and hides the rocket.
    void EndRocketMoving();
};
