// MainMenuBGCameraController: the menu camera of the demo climb. It starts three levels above the demo's
// start level, rises slowly for as long as the menu is open, and counts a level for every 4 units risen.
#pragma once

#include "engine/object.h"
#include "vocabulary/grid.h"

class MainMenuBGPlayerController;

class MainMenuBGCameraController : public engine::Component {
  public:
    static constexpr float LevelHeight = grid::LevelHeight;
    static constexpr float StartAboveLevel = 12.0f;

    engine::Ref<MainMenuBGPlayerController> bgPlayerController;
    float movingSpeed = 0.4f;  // world units per second
    float lastLevelPostionY = 0;

    void Start() override;
    void Update() override;

    // The camera's height as it is kept: a float position stops moving by a few thousandths a frame once
    // it is far up, so the height is summed in double and only shown through the transform.
    double height() const { return height_; }

  private:
    double height_ = 0;
};
