// Value animations (tweens) linked to a target object; they die with it.
#pragma once

#include "engine/object.h"

namespace engine {

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    // Advances every running tween: game-time ones by dt, real-time ones by unscaledDt.
    void Update(float dt, float unscaledDt);
};

}  // namespace engine
