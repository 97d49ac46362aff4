// CameraKeepInView: keeps the player inside a portrait view. The camera rig stays centred on x = 0, but a
// view 20 units high on a 9:16 screen is only 11.25 wide, and the outer columns (x = ±7.5) lie beyond it;
// the camera slides sideways within its rig just far enough to keep the player a margin from the edge.
#pragma once

#include "engine/object.h"

class CameraController;

class CameraKeepInView : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    engine::Ref<CameraController> controller;  // while it zooms in on the player, no slide is needed
    float margin = 1.8f;                       // world units between the player and the view's edge
    float speed = 5;                           // how fast the slide catches up, per second

    void Update() override;
};
