// SceneTransitionController: every scene change fades a full-screen image to opaque (on real time, so it
// runs while the game is paused), calls an optional half-way action, loads the scene and fades back (also
// on real time, so a pause in the new scene never leaves the screen dark). One
// transition at a time: a second request while one runs is refused, and the image takes every pointer
// meanwhile, so a double tap never loads a scene twice.
#pragma once

#include <functional>

#include "engine/object.h"
#include "engine/tween.h"

namespace engine {
class Image;
}

class SceneTransitionController : public engine::Component {
  public:
    static constexpr float FadeSeconds = 0.3f;

    engine::Ref<engine::Image> _transitionBG;

    void Start() override;

    // False (and a log line) when a transition is already running.
    bool StartTransition(int toScene, std::function<void()> halfComplete = {});
    void MainMenuTransition() {}
    bool isTransitioning() const { return running_; }

  private:
    void SetBlocking(bool on);
    void SetAlpha(float a);

    bool running_ = false;
    engine::Tween fade_;
};
