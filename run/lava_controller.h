// LavaController: the lava below the player. It keeps its distance while the player climbs, starts rising
// after 2 seconds without a new level and stops again once the player climbs away; a row of bricks along
// its surface bubbles while it rises. It does not move at all before the first level is reached.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"

// What the lava template hands its controller: what it follows, its embers, the template of one brick.
struct LavaParts {
    engine::GameObject* target = nullptr;
    engine::GameObject* emitter = nullptr;
    std::string brickPrefab;
};

class LavaController : public engine::Component {
  public:
    explicit LavaController(LavaParts parts)
        : _target(parts.target),
          _lavaEmitter(parts.emitter),
          _lavaBrickPrefab(std::move(parts.brickPrefab)) {}

    static constexpr float waitingTime = 2.0f;
    static constexpr int BrickCount = 21;
    static constexpr float BrickSpacing = 3.0f;

    engine::Ref<engine::GameObject> _target;
    float _spacing = 0;  // the target's height above the lava when the lava first runs
    float _timer = 0;
    bool _isRising = false;
    float _riseSpeed = 1.2f;
    engine::Ref<engine::GameObject> _lavaEmitter;
    bool _movingPaused = true;
    int _stopCounting = 0;
    std::string _lavaBrickPrefab;  // template path of one brick

    void Start() override;
    void Update() override;

    // The player reached a level.
    void StartTiming();
    void PauseMoving() { _movingPaused = true; }
    void StartRising();
    void StopRising();

    const std::vector<engine::Ref<engine::GameObject>>& bricks() const { return bricks_; }

  private:
    std::vector<engine::Ref<engine::GameObject>> bricks_;
};

// One brick along the lava's surface: hops and drifts up while the lava rises, snaps back under the
// surface when it stops.
class LavaBrickController : public engine::Component {
  public:
    static constexpr float moveCycleTime = 0.4f;

    engine::Ref<LavaController> _lavaController;
    engine::Ref<engine::GameObject> _lavaTransform;
    bool isMoving = false;
    bool didMoveBefore = false;
    int waitCycle = 0;  // 0: the next step is a hop; 2: a slow drift
    float diffValue = 2;

    void Start() override;
    void Update() override;

  private:
    engine::Routine Move();
    engine::RoutineId moving_;
};
