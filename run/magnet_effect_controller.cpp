/*
 * Runs two circles through repeated shrinks, half a cycle apart. Each shrink's completion hides
 * its circle and schedules the next through Invoke, so stopping must cancel both the tweens and
 * the pending calls.
 */
#include "run/magnet_effect_controller.h"

void MagnetEffectController::StopCircles() {
    // Delayed restarts belong to the sequence being stopped: none may start a circle later.
    CancelInvokes();
    _circle1Animation.Kill();
    _circle2Animation.Kill();
}

void MagnetEffectController::StartMagnetEffect() {
    gameObject()->SetActive(true);
    StopCircles();
    running_ = true;
    if (_circle2) _circle2->SetActive(false);
    StartCircle(1);
    Invoke([this] { StartCircle(2); }, magnetCircleDuration * delayedTimePropotion);
}

void MagnetEffectController::EndMagnetEffect() {
    running_ = false;
    StopCircles();
    gameObject()->SetActive(false);
}

void MagnetEffectController::StartCircle(int n) {
    if (!running_) return;
    engine::Ref<engine::GameObject>& circle = n == 1 ? _circle1 : _circle2;
    engine::Tween& animation = n == 1 ? _circle1Animation : _circle2Animation;
    if (!circle) return;
    animation.Kill();  // one shrink per circle at a time
    engine::GameObject* c = circle.get();
    c->transform()->SetLocalScale({circleScale, circleScale, 1});
    // Keeps the circles evenly staggered: 2.2 * (0.7 - 0.3) = 0.88 s of pause after a 2.2 s shrink
    // makes a 3.08 s cycle, twice the 1.54 s head start of circle 1. A proportion below 0.5 would
    // make this delay negative.
    const float restartDelay = magnetCircleDuration * (delayedTimePropotion - (1 - delayedTimePropotion));
    animation =
        engine::Tweens::Scale(c->transform(), {magnetCircleScale, magnetCircleScale, 1}, magnetCircleDuration)
            .OnStart([c] { c->SetActive(true); })
            .OnComplete([this, c, n, restartDelay] {
                c->SetActive(false);
                Invoke([this, n] { StartCircle(n); }, restartDelay);
            });
}
