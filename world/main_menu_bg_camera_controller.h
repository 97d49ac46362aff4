// MainMenuBGCameraController: the menu camera of the demo climb. It starts three levels above the demo's
// start level, rises slowly for as long as the menu is open, and counts a level for every 4 units risen.
//
// A menu nobody has touched for restAfterSeconds (real time) is at rest: the climb slows to a stop over
// RestEaseSeconds, so the menu shows a still picture and the desktop stops drawing it (a battery that
// lasts). The first key, tap or pad input sets it rising again, picking up speed as gently.
#pragma once

#include "engine/object.h"
#include "vocabulary/grid.h"

class MainMenuBGPlayerController;

class MainMenuBGCameraController : public engine::Component {
  public:
    static constexpr float LevelHeight = grid::LevelHeight;
    static constexpr float StartAboveLevel = 12.0f;
    static constexpr float RestAfterSeconds = 30.0f;
    static constexpr float RestEaseSeconds = 1.5f;

    engine::Ref<MainMenuBGPlayerController> bgPlayerController;
    float movingSpeed = 0.4f;  // world units per second
    float lastLevelPostionY = 0;
    float restAfterSeconds = RestAfterSeconds;  // infinity: it never rests

    // Share of movingSpeed the climb rises at now: 1 while someone plays, 0 at rest.
    float pace() const { return pace_; }

    void Start() override;
    void Update() override;

    // The camera's height as it is kept: a float position stops moving by a few thousandths a frame once
    // it is far up, so the height is summed in double and only shown through the transform.
    double height() const { return height_; }

  private:
    // Follows the input's feeds: the real seconds since the last one.
    void WatchInput();

    double height_ = 0;
    float pace_ = 1;
    float idleSeconds_ = 0;
    unsigned long long feedsSeen_ = 0;
};
