// CameraKeepInView: keeps the player wholly inside a portrait view. The camera rig stays centred on x = 0,
// but a view 20 units high on a 9:16 screen is only 11.25 wide, and the outer columns (x = ±7.5) lie
// beyond it. The camera slides within its rig: smoothly, towards a place that keeps the player a margin
// from the view's side, and, after everything of the frame has moved (the hop, the swing, the zoom), at
// once as far as needed for no drawn part of the character to come nearer the view's edge than `edge`.
// The follow of the rig keeps its feel; the slide only ever adds what the follow leaves out of view.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class SpriteRenderer;
}
class CameraController;

class CameraKeepInView : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    engine::Ref<CameraController> controller;  // while it zooms in on the player, no slide is needed
    // The pictures that make up the character; with none, the target's position alone is kept in view.
    std::vector<engine::Ref<engine::SpriteRenderer>> parts;
    static constexpr float kComfortMargin = 1.8f;
    float margin =
        kComfortMargin;  // world units the smooth slide keeps between the player and the view's side
    float edge = 0.2f;   // world units no part of the character ever comes nearer the view's edge
    float speed = 5;     // how fast the smooth slide catches up, per second

    void LateUpdate() override;

    // Where the smooth slide comes to rest (the camera's x within its rig) while the player stands at
    // x, for a view `halfWidth` wide on each side: in the middle when it can, else `margin` inside.
    static float RestingSlide(float x, float halfWidth, float margin = kComfortMargin);

    // The rectangle, in the rig's space, that holds every shown part of the character now; false when
    // there is nothing to keep in view.
    bool CharacterBounds(engine::Rect& out) const;
};
