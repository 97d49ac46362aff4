// The magnet's two pulsing circles, shrinking towards the player one after the other while the magnet
// runs. Starting again restarts the sequence from circle 1; ending stops everything, restarts included.
#pragma once

#include "engine/object.h"
#include "engine/tween.h"

// What the magnet's template hands its controller: its two circles.
struct MagnetEffectParts {
    engine::GameObject* circle1 = nullptr;
    engine::GameObject* circle2 = nullptr;
};

class MagnetEffectController : public engine::Component {
  public:
    explicit MagnetEffectController(MagnetEffectParts parts)
        : _circle1(parts.circle1), _circle2(parts.circle2) {}

    void StartMagnetEffect();
    void EndMagnetEffect();
    bool IsRunning() const { return running_; }

    float magnetCircleDuration = 2.2f;
    float magnetCircleScale = 0.1f;
    float circleScale = 1.6f;
    float delayedTimePropotion = 0.7f;
    engine::Ref<engine::GameObject> _circle1, _circle2;
    engine::Tween _circle1Animation, _circle2Animation;

  private:
    void StartCircle(int n);
    void StopCircles();
    bool running_ = false;
};
