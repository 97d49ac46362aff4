/*
 * Moves a lava surface relative to the target it follows, and a row of bricks relative to that
 * surface. After StartTiming lifts the pause, the lava eases toward its rest height below the
 * target; once the timer reaches waitingTime with no further StartTiming call, it climbs at
 * constant speed instead. Later StartTiming calls can end that climb. The bricks poll the
 * controller's rising flag: they hop and drift while it is set and are pinned under the surface
 * while it is not.
 */
#include "run/lava_controller.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/tween.h"

void LavaController::Start() {
    if (_target) _spacing = _target->transform()->position().y - transform()->position().y;
    const engine::Vector3 at = transform()->position();
    if (!_lavaBrickPrefab.empty()) {
        for (int i = 0; i < BrickCount; ++i) {
            const float x = -30.0f + BrickSpacing * static_cast<float>(i);
            const float y = at.y - static_cast<float>(engine::Random::Range(0, 3));
            engine::GameObject* brick = engine::Engine::Get().Instantiate(_lavaBrickPrefab, {x, y, 1});
            if (!brick) break;
            brick->transform()->SetEulerAngles({});
            if (auto* b = brick->GetComponent<LavaBrickController>()) {
                b->_lavaController = this;
                b->_lavaTransform = gameObject();
            }
            bricks_.push_back(brick);
        }
    }
    if (_lavaEmitter) _lavaEmitter->SetActive(false);
}

void LavaController::Update() {
    if (_movingPaused || !_target) return;
    const float dt = engine::Time::deltaTime();
    engine::Vector3 p = transform()->position();
    const float restY = _target->transform()->position().y - _spacing;
    if (_isRising) {
        p.y += dt * _riseSpeed;
        if (p.y >= restY) _stopCounting = 0;
        transform()->SetPosition(p);
        return;
    }
    // The clamp stops a long frame from overshooting: a 0.1 s frame halves the gap, one of 0.2 s
    // or more closes it.
    p.y += (restY - p.y) * std::clamp(dt * 5.0f, 0.0f, 1.0f);
    transform()->SetPosition(p);
    _timer += dt;
    if (_timer >= waitingTime) StartRising();
}

void LavaController::StartTiming() {
    _movingPaused = false;
    _timer = 0;
    if (!_isRising || !_target) return;
    engine::Vector3 p = transform()->position();
    const float restY = _target->transform()->position().y - _spacing;
    // Two calls that find the lava at least 1 below rest end the climb, unless it reached rest in
    // between. With rest at 7 and lava at 5.5, the first call lifts it to 6 and counts 1.
    if (p.y <= restY - 1) {
        p.y = restY - 1;
        transform()->SetPosition(p);
        ++_stopCounting;
        if (_stopCounting > 1) {
            _stopCounting = 0;
            StopRising();
        }
    }
}

void LavaController::StartRising() {
    _isRising = true;
    if (_lavaEmitter) _lavaEmitter->SetActive(true);
    _timer = 0;
}

void LavaController::StopRising() {
    _isRising = false;
    if (_lavaEmitter) _lavaEmitter->SetActive(false);
}

// ---- bricks ----

void LavaBrickController::Start() {
    diffValue = engine::Random::Range(2.0f, 3.0f);
}

void LavaBrickController::Update() {
    if (!_lavaController || !_lavaTransform) return;
    if (_lavaController->_isRising) {
        if (!isMoving && !_lavaController->_movingPaused) moving_ = StartRoutine(Move());
        return;
    }
    // A hop still under way would fight the snap for the rest of its time.
    if (isMoving) {
        StopRoutine(moving_);
        engine::Tweens::Kill(transform());
    }
    engine::Vector3 p = transform()->position();
    p.y = _lavaTransform->transform()->position().y - diffValue;
    transform()->SetPosition(p);
    // A stopped Move never reaches its own reset, so without this no step could start in the next
    // rise.
    isMoving = false;
    didMoveBefore = false;
}

engine::Routine LavaBrickController::Move() {
    isMoving = true;
    const float diff = _lavaTransform->transform()->position().y - transform()->position().y;
    if (!didMoveBefore) {
        co_await engine::WaitSeconds(engine::Random::Range(0.0f, 1.5f));
        didMoveBefore = true;
        diffValue = engine::Random::Range(2.0f, 3.0f);
    }
    if (waitCycle <= 0) {
        // With the lava 3.2 above the brick and diffValue 2.5, the hop is 0.7; a shortfall of 0.2
        // still hops 0.5.
        const float d = diff - diffValue;
        if (d > 0)
            engine::Tweens::MoveY(transform(), std::max(d, 0.5f), moveCycleTime)
                .SetRelative()
                .SetEase(engine::Ease::OutQuad);
        co_await engine::WaitSeconds(moveCycleTime);
        waitCycle = 2;
    } else {
        // After a hop waitCycle is 2, so the drift lasts 0.4 * 2 + 0.1 = 0.9 s.
        const float t = moveCycleTime * static_cast<float>(waitCycle) + 0.1f;
        engine::Tweens::MoveY(transform(), 0.3f, t).SetRelative().SetEase(engine::Ease::OutQuad);
        co_await engine::WaitSeconds(t);
        waitCycle = 0;
    }
    isMoving = false;
}
