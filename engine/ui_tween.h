// Tweens of UI values on top of the generic tween API: colours and alphas of images, labels and canvas
// groups, fill amounts, anchored positions and sizes, slider values, scroll positions, and the scale of
// a widget's transform. Each is linked to the widget (or group) it changes and dies with it.
#pragma once

#include "engine/tween.h"
#include "engine/ui_layout.h"
#include "engine/ui_widgets.h"

namespace engine {

class UITweens {
  public:
    // The whole colour of an Image or Text.
    static Tween Color(Graphic* g, engine::Color to, float duration);
    // Only the alpha of an Image or Text; red, green and blue stay as they are.
    static Tween Fade(Graphic* g, float alpha, float duration);
    static Tween Fade(CanvasGroup* group, float alpha, float duration);
    static Tween FillAmount(Image* image, float to, float duration);
    static Tween AnchorPos(RectTransform* rt, Vector2 to, float duration);
    static Tween AnchorPosX(RectTransform* rt, float to, float duration);
    static Tween AnchorPosY(RectTransform* rt, float to, float duration);
    static Tween SizeDelta(RectTransform* rt, Vector2 to, float duration);
    // Through the widget's Transform (its local scale), about the rectangle's pivot.
    static Tween Scale(Component* widget, Vector3 to, float duration);
    static Tween PunchScale(Component* widget, Vector3 punch, float duration, int vibrato = 10,
                            float elasticity = 1);
    // Sets the value through the slider, so its listeners hear each step.
    static Tween Value(Slider* slider, float to, float duration);
    static Tween NormalizedPosition(ScrollView* view, Vector2 to, float duration);
};

}  // namespace engine
