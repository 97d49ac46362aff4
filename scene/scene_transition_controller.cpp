#include "scene/scene_transition_controller.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/ui_tween.h"

void SceneTransitionController::Start() {
    if (!running_) SetBlocking(false);
}

void SceneTransitionController::SetBlocking(bool on) {
    if (_transitionBG) _transitionBG->raycastTarget = on;
}

void SceneTransitionController::SetAlpha(float a) {
    if (_transitionBG) _transitionBG->color.a = a;
}

bool SceneTransitionController::StartTransition(int toScene, std::function<void()> halfComplete) {
    if (running_) {
        engine::Log("scene transition already running: scene " + std::to_string(toScene) + " not loaded");
        return false;
    }
    running_ = true;
    SetBlocking(true);
    SetAlpha(0);
    fade_.Kill();
    if (!_transitionBG) {
        // Without its image the transition still loads the scene, only without the fade.
        if (halfComplete) halfComplete();
        engine::Engine::Get().LoadScene(toScene);
        running_ = false;
        return true;
    }
    fade_ = engine::UITweens::Fade(_transitionBG.get(), 1, FadeSeconds)
                .SetEase(engine::Ease::Linear)
                .SetRealTime()
                .OnComplete([this, toScene, halfComplete = std::move(halfComplete)] {
                    if (halfComplete) halfComplete();
                    engine::Engine::Get().LoadScene(toScene);
                    // Back on real time too: a run paused while the new scene fades in (the window lost
                    // focus) must not leave the screen dark and every pointer taken.
                    fade_ = engine::UITweens::Fade(_transitionBG.get(), 0, FadeSeconds)
                                .SetEase(engine::Ease::Linear)
                                .SetRealTime()
                                .OnComplete([this] {
                                    running_ = false;
                                    SetBlocking(false);
                                });
                });
    return true;
}
