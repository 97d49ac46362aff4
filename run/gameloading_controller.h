// GameloadingController: the game-loading screen between the menu and every run. Its bar fills in about
// a second, the start button is enabled at the end, and the start button moves to the game scene.
#pragma once

#include "engine/object.h"

namespace engine {
class Text;
class Slider;
class Button;
}  // namespace engine

class GameloadingController : public engine::Component {
  public:
    engine::Ref<engine::Text> _loadingBarText;
    engine::Ref<engine::Slider> _progressBar;
    engine::Ref<engine::Button> _startButton;

    void Start() override;
    // Enter presses the start button once it is enabled.
    void Update() override;
    // The start button: hides the banner and moves to the game scene.
    void StartGame();

    bool loadingComplete() const { return complete_; }

  private:
    engine::Routine StartToLoad();
    bool complete_ = false;
};
