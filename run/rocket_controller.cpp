/*
 * Switches the rocket object on and off and runs the flame's endless pulse in between, resetting
 * the flame to full scale at both ends so no pulse starts from a squashed flame.
 */
#include "run/rocket_controller.h"

void RocketController::StartRocketMoving() {
    if (_flame) {
        _flameTweener.Kill();
        engine::Transform* t = _flame->transform();
        t->SetLocalScale({1, 1, 1});
        _flameTweener = engine::Tweens::Scale(t, {1.08f, 0.8f, 1}, 0.4f)
                            .SetEase(engine::Ease::Linear)
                            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    gameObject()->SetActive(true);
}

void RocketController::EndRocketMoving() {
    _flameTweener.Kill();
    if (_flame) _flame->transform()->SetLocalScale({1, 1, 1});
    gameObject()->SetActive(false);
}
