// Tweens of sprite and text colours and of the camera size, on the generic tween of a value.
#include "engine/render_tweens.h"

#include "engine/camera.h"
#include "engine/sprite.h"
#include "engine/world_text.h"

namespace engine {

namespace {
// Serves any component with color() and SetColor(). Both lambdas hold the bare pointer, so they
// rely on the link, the first argument to To, to end the tween before the component goes.
template <typename R>
Tween ColorOf(R* r, Color to, float duration) {
    // A null component gives an empty Tween, before any lambda captures the pointer.
    if (!r) return {};
    return Tweens::To<Color>(
        r, [r] { return r->color(); }, [r](Color c) { r->SetColor(c); }, to, duration);
}

template <typename R>
Tween AlphaOf(R* r, float alpha, float duration) {
    if (!r) return {};
    // The setter reads the colour afresh at each step and replaces only its alpha: a sprite turned
    // red halfway through a fade stays red.
    return Tweens::To<float>(
        r, [r] { return r->color().a; }, [r](float a) { r->SetColor(r->color().WithAlpha(a)); }, alpha,
        duration);
}
}  // namespace

Tween RenderTweens::ColorTo(SpriteRenderer* sprite, Color to, float duration) {
    return ColorOf(sprite, to, duration);
}
Tween RenderTweens::ColorTo(TextMesh* text, Color to, float duration) {
    return ColorOf(text, to, duration);
}
Tween RenderTweens::FadeTo(SpriteRenderer* sprite, float alpha, float duration) {
    return AlphaOf(sprite, alpha, duration);
}
Tween RenderTweens::FadeTo(TextMesh* text, float alpha, float duration) {
    return AlphaOf(text, alpha, duration);
}

// Same pattern as the colour tweens, with the camera as the link.
Tween RenderTweens::OrthoSizeTo(Camera* camera, float size, float duration) {
    if (!camera) return {};
    return Tweens::To<float>(
        camera, [camera] { return camera->orthographicSize(); },
        [camera](float s) { camera->SetOrthographicSize(s); }, size, duration);
}

}  // namespace engine
