// UI tweens: getters and setters of widget values handed to the generic tween API.
#include "engine/ui_tween.h"

namespace engine {

// Builds tweens of widget values by giving the generic tween API an owner, a getter, a setter, a
// target and a duration. The lambdas capture the raw widget pointer, so they may only run while
// the widget lives, which is why it is also passed as the first argument. The type is spelled
// engine::Color because inside this class plain Color names the method.
Tween UITweens::Color(Graphic* g, engine::Color to, float duration) {
    return Tweens::To<engine::Color>(
        g, [g] { return g->color; }, [g](engine::Color c) { g->color = c; }, to, duration);
}

Tween UITweens::Fade(Graphic* g, float alpha, float duration) {
    return Tweens::To<float>(
        g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration);
}

Tween UITweens::Fade(CanvasGroup* group, float alpha, float duration) {
    return Tweens::To<float>(
        group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, alpha, duration);
}

// Clamped on each write, so a step that lands at 1.1 is stored as 1.
Tween UITweens::FillAmount(Image* image, float to, float duration) {
    return Tweens::To<float>(
        image, [image] { return image->fillAmount; }, [image](float v) { image->fillAmount = Clamp01(v); },
        to, duration);
}

Tween UITweens::AnchorPos(RectTransform* rt, Vector2 to, float duration) {
    return Tweens::To<Vector2>(
        rt, [rt] { return rt->anchoredPosition; }, [rt](Vector2 p) { rt->anchoredPosition = p; }, to,
        duration);
}

// Writes x alone, so it can run beside a tween of y; AnchorPos writes both.
Tween UITweens::AnchorPosX(RectTransform* rt, float to, float duration) {
    return Tweens::To<float>(
        rt, [rt] { return rt->anchoredPosition.x; }, [rt](float x) { rt->anchoredPosition.x = x; }, to,
        duration);
}

Tween UITweens::AnchorPosY(RectTransform* rt, float to, float duration) {
    return Tweens::To<float>(
        rt, [rt] { return rt->anchoredPosition.y; }, [rt](float y) { rt->anchoredPosition.y = y; }, to,
        duration);
}

Tween UITweens::SizeDelta(RectTransform* rt, Vector2 to, float duration) {
    return Tweens::To<Vector2>(
        rt, [rt] { return rt->sizeDelta; }, [rt](Vector2 s) { rt->sizeDelta = s; }, to, duration);
}

// The widget is dereferenced at once to reach its transform, so it must not be null.
Tween UITweens::Scale(Component* widget, Vector3 to, float duration) {
    return Tweens::Scale(widget->transform(), to, duration);
}

Tween UITweens::PunchScale(Component* widget, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Tweens::PunchScale(widget->transform(), punch, duration, vibrato, elasticity);
}

// SetValue clamps and, with wholeNumbers, rounds, so the slider moves in whole steps and notifies
// only when the rounded value changes.
Tween UITweens::Value(Slider* slider, float to, float duration) {
    return Tweens::To<float>(
        slider, [slider] { return slider->value(); }, [slider](float v) { slider->SetValue(v); }, to,
        duration);
}

// The getter measures the content against the view, so both need to be set for a meaningful start
// value.
Tween UITweens::NormalizedPosition(ScrollView* view, Vector2 to, float duration) {
    return Tweens::To<Vector2>(
        view, [view] { return view->normalizedPosition(); },
        [view](Vector2 p) { view->SetNormalizedPosition(p); }, to, duration);
}

}  // namespace engine
