// Tweens of the drawing model: sprite and world-text colours and opacity, and the camera's orthographic
// size. Each is linked to the component it changes and dies with it.
#pragma once

#include "engine/math.h"
#include "engine/tween.h"

namespace engine {

class SpriteRenderer;
class TextMesh;
class Camera;

class RenderTweens {
  public:
    // The whole colour, alpha included.
    static Tween ColorTo(SpriteRenderer* sprite, Color to, float duration);
    static Tween ColorTo(TextMesh* text, Color to, float duration);
    // Only the alpha; red, green and blue stay free for other changes while it runs.
    static Tween FadeTo(SpriteRenderer* sprite, float alpha, float duration);
    static Tween FadeTo(TextMesh* text, float alpha, float duration);
    static Tween OrthoSizeTo(Camera* camera, float size, float duration);
};

}  // namespace engine
