// Images, text labels, and the interactive widgets: their state and how they answer the pointer.
#include "engine/ui_widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/picture_size.h"
#include "engine/ui_geometry.h"
#include "engine/ui_rich_text.h"
#include "engine/ui_system.h"

namespace engine {

namespace {
float Axis(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float& AxisRef(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

Color ClampColor(Color c) {
    return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)};
}

bool Has(const std::vector<int>& v, int id) {
    return std::find(v.begin(), v.end(), id) != v.end();
}
// Keeps each id at most once, so a single Remove is enough to forget a pointer even if its press
// or enter was reported twice.
void Add(std::vector<int>& v, int id) {
    if (!Has(v, id)) v.push_back(id);
}
bool Remove(std::vector<int>& v, int id) {
    auto it = std::find(v.begin(), v.end(), id);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
}

// A critically damped spring toward target over about smoothTime seconds; `speed` carries over frames.
float SpringTo(float current, float target, float& speed, float smoothTime, float dt) {
    // The floor keeps omega finite: a smoothTime of 0 becomes a near-instant snap instead of a
    // division by zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0.0f) == (out > target)) {  // never overshoot
        out = target;
        speed = 0;
    }
    return out;
}

// How far past the edge a dragged view goes for a pull of `over`: less and less, never a whole view.
float Rubber(float over, float viewSize) {
    // The result nears viewSize but never reaches it, and keeps the sign of the pull. In a view of
    // 1000, a pull of 100 gives 1 - 1/1.055, about 52 units; a pull of 1000 gives about 355.
    if (viewSize <= 0) return 0;
    const float s = over < 0 ? -1.0f : 1.0f;
    return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * s;
}
}  // namespace

// ---- Graphic, Image, Text ----

void Graphic::Awake() {
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const {
    return gameObject()->GetComponent<RectTransform>();
}

// False has two meanings: nothing was done (no rectangle or no picture), or the size was set from
// PictureSize while the picture's real size is not known yet. In the second case a later call can
// give another result.
bool Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || picture == kNoPicture) return false;
    rt->SetSize(PictureSize(picture));
    return PictureSizeKnown(picture);
}

// Parsing is repeated only when something baked into the runs differs from the last call. The
// state tint is part of the colour, so a label rebuilds its runs on each step of a fade. The
// returned reference is to the one cached block, which the next call may rewrite.
const TextBlock& Text::Block() const {
    const Color c = color * stateTint();
    if (cacheSize_ < 0 || cacheText_ != text || !(cacheColor_ == c) || cacheSize_ != fontSize ||
        cacheBold_ != bold || cacheRich_ != richText || cacheSprites_ != sprites) {
        const RichTextStyle base{c, fontSize, bold};
        cache_.runs = richText ? ParseRichText(text, base, sprites) : PlainTextRuns(text, base);
        cacheText_ = text, cacheColor_ = c, cacheSize_ = fontSize, cacheBold_ = bold, cacheRich_ = richText;
        cacheSprites_ = sprites;
    }
    // Alignment and wrapping are not part of the runs, so they are copied on every call and need
    // no place in the cache test.
    cache_.align = alignment;
    cache_.wrap = wrap;
    return cache_;
}

// ---- Selectable ----

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    bool refused = false;
    for (const Transform* t = transform(); t && !refused; t = t->parent())
        t->gameObject()->ForEachComponent<CanvasGroup>(
            [&](const CanvasGroup* g) { refused = refused || (g->enabled() && !g->interactable); });
    return !refused;
}

// The same pointer must both hold the widget and be over it. A finger that slides off a held
// button stops it looking pressed, and sliding back restores that, while pressing_ keeps the hold
// until release.
bool Selectable::isPressed() const {
    for (int id : pressing_)
        if (Has(inside_, id)) return true;
    return false;
}

SelectionState Selectable::currentState() const {
    return StateFor(IsInteractable());
}

// The order of the tests is the priority: a selected widget under the pointer shows Selected, not
// Highlighted, and a disabled one shows Disabled even while held. The caller passes
// interactability in, so the walk up the parents need not be repeated.
SelectionState Selectable::StateFor(bool interactable) const {
    if (!interactable) return SelectionState::Disabled;
    if (isPressed()) return SelectionState::Pressed;
    if (Engine* e = Engine::Current(); e && e->ui().selected() == this) return SelectionState::Selected;
    if (!inside_.empty()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Graphic* Selectable::target() const {
    if (targetGraphic) return targetGraphic.get();
    return gameObject()->GetComponent<Graphic>();
}

// A refused press leaves no id behind, so its release raises no onPointerUp either.
void Selectable::OnPointerPress(const PointerData& p) {
    if (!IsInteractable()) return;
    Add(pressing_, p.id);
    onPointerDown.Invoke();
}

void Selectable::OnPointerRelease(const PointerData& p) {
    // Whatever happened since the press (disabled, hidden), a held button lets go of what it holds.
    if (Remove(pressing_, p.id)) onPointerUp.Invoke();
}

void Selectable::OnPointerEnter(const PointerData& p) {
    Add(inside_, p.id);
}
void Selectable::OnPointerExit(const PointerData& p) {
    Remove(inside_, p.id);
}

void Selectable::OnDestroy() {
    // A button destroyed while held must not leave its hold behind.
    if (!pressing_.empty()) {
        // Cleared before the event, so a listener that asks isPressed() already gets false.
        pressing_.clear();
        onPointerUp.Invoke();
    }
}

void Selectable::TickTint(float realSeconds) {
    Graphic* g = target();
    if (!g) return;
    // With tinting off the state is not looked at, so the short circuit saves the walk up the
    // parents.
    TickTint(realSeconds, colorTint && IsInteractable());
}

// Picks the goal colour for the current state and moves the graphic's tint towards it. With
// colorTint off the goal is white, so a widget whose tinting is switched off fades back to its
// plain colour.
void Selectable::TickTint(float realSeconds, bool interactable) {
    Graphic* g = target();
    if (!g) return;
    Color goal = Color::White();
    if (colorTint) {
        switch (StateFor(interactable)) {
            case SelectionState::Normal:
                goal = colors.normalColor;
                break;
            case SelectionState::Highlighted:
                goal = colors.highlightedColor;
                break;
            case SelectionState::Pressed:
                goal = colors.pressedColor;
                break;
            case SelectionState::Selected:
                goal = colors.selectedColor;
                break;
            case SelectionState::Disabled:
                goal = colors.disabledColor;
                break;
        }
        const float m = colors.colorMultiplier;
        // Clamped after multiplying: with a multiplier of 2, a channel of 0.4 becomes 0.8 and one
        // of 0.7 stops at 1.
        goal = ClampColor({goal.r * m, goal.g * m, goal.b * m, goal.a * m});
    }
    // The first tick takes its colour at once, so a widget that starts out disabled does not fade
    // in from white.
    if (!tintStarted_) {
        tintStarted_ = true;
        tintFrom_ = tintTo_ = goal;
        tintT_ = 1;
    } else if (!(goal == tintTo_)) {
        // A new fade starts from the tint now on the graphic, not from the old goal, so a state
        // change in mid-fade causes no jump.
        tintFrom_ = g->stateTint();
        tintTo_ = goal;
        tintT_ = 0;
    }
    // A fade of 0.1 s in frames of 0.02 s advances by 0.2 a frame and ends after five. A duration
    // of zero or less finishes at once and avoids the division.
    if (tintT_ < 1)
        tintT_ = colors.fadeDuration > 0 ? std::min(1.0f, tintT_ + realSeconds / colors.fadeDuration) : 1;
    g->SetStateTint(tintT_ >= 1 ? tintTo_ : Lerp(tintFrom_, tintTo_, tintT_));
}

// Asked again here because the button may have been disabled between the press and the release.
void Button::OnPointerClick(const PointerData&) {
    if (IsInteractable()) onClick.Invoke();
}

// ---- Slider ----

float Slider::value() const {
    const float v = Clamp(value_, std::min(minValue, maxValue), std::max(minValue, maxValue));
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding, so only a visible change counts: a whole-number slider
    // at 3 that is dragged to 3.4 stays silent.
    const bool changed = v != value();
    value_ = v;
    // The value and the visuals are updated before the event, so a listener reads the new state.
    // The visuals are refreshed even when the value is the same, which picks up a changed range or
    // direction.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Swapped limits work: from 10 to 0, a value of 2.5 gives
    // -7.5 / -10 = 0.75.
    if (maxValue == minValue) return 0;
    return Clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Lerp(minValue, maxValue, Clamp01(t)));
}

// Shows the value through anchors, which are fractions of the parent's rectangle. At 0.25, a
// left-to-right fill spans 0 to 0.25 and a right-to-left one 0.75 to 1; the handle's two anchors
// meet at 0.25 or 0.75, and it stays stretched across the other axis.
void Slider::UpdateVisuals() {
    const int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        Image* img = fill->gameObject()->GetComponent<Image>();
        Vector2 amin{0, 0}, amax{1, 1};
        if (img && img->fillMethod != FillMethod::None) {
            // An image with a fill method is cut by its fill amount, so its rectangle keeps the
            // parent's full span; shrinking both would apply the value twice.
            img->fillAmount = n;
        } else {
            AxisRef(amin, axis) = reversed ? 1 - n : 0;
            AxisRef(amax, axis) = reversed ? 1 : n;
        }
        fill->SetAnchors(amin, amax);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 amin{0, 0}, amax{1, 1};
        AxisRef(amin, axis) = AxisRef(amax, axis) = reversed ? 1 - n : n;
        handle->SetAnchors(amin, amax);
    }
}

// Measures along the parent of the fill or handle, because their anchors are fractions of that
// rectangle and so end up under the pointer. The fill itself would not do, as it changes size with
// the value. The slider's own rectangle is the last resort.
void Slider::SetFromPointer(Vector2 canvasPoint) {
    const RectTransform* area = nullptr;
    auto parentRect = [](const RectTransform* r) -> const RectTransform* {
        const Transform* p = r ? r->transform()->parent() : nullptr;
        return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
    };
    if (fillRect) area = parentRect(fillRect.get());
    if (!area && handleRect) area = parentRect(handleRect.get());
    if (!area) area = gameObject()->GetComponent<RectTransform>();
    if (!area) return;
    const int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const UIFrame f = FrameOf(area->transform());
    const Vector2 local = f.toCanvas.Inverse().Apply(canvasPoint);
    const float start = axis == 0 ? f.rect.x : f.rect.y;
    const float length = axis == 0 ? f.rect.width : f.rect.height;
    if (length <= 0) return;
    // With a start of -100 and a length of 200, a local position of 50 gives 0.75, or 0.25 when
    // reversed. Points beyond either end give that end.
    float t = Clamp01((Axis(local, axis) - start) / length);
    if (reversed) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerPress(const PointerData& p) {
    Selectable::OnPointerPress(p);
    // The base class does not report whether it refused the press, and its onPointerDown listeners
    // may have disabled the slider, so the question is asked again before the value jumps to the
    // pointer.
    if (IsInteractable()) SetFromPointer(p.position);
}

void Slider::OnDragBegin(const PointerData& p) {
    if (IsInteractable()) SetFromPointer(p.position);
}

void Slider::OnDragMove(const PointerData& p) {
    if (IsInteractable()) SetFromPointer(p.position);
}

void Slider::OnDragEnd(const PointerData&) {}

// ---- ScrollView ----

RectTransform* ScrollView::ViewRect() const {
    if (viewport) return viewport.get();
    return gameObject()->GetComponent<RectTransform>();
}

namespace {
// The content's rectangle (moved by `delta` in its parent's space) in the view's own space.
struct Spans {
    Rect content, view;
    Matrix2D viewToCanvas, parentToCanvas;
};

// Takes the content's four corners through canvas space into the view's space and keeps the box
// around them, so scaled or rotated content is measured by its outer bounds. `delta` allows a
// position to be tested before it is applied.
Spans Measure(const RectTransform* content, const RectTransform* view, Vector2 delta) {
    Spans s;
    const UIFrame cf = FrameOf(content->transform());
    const UIFrame vf = FrameOf(view->transform());
    s.viewToCanvas = vf.toCanvas;
    s.parentToCanvas = FrameOf(content->transform()->parent()).toCanvas;
    if (!content->transform()->parent()) s.parentToCanvas = Matrix2D{};
    const Vector2 shift = s.parentToCanvas.ApplyVector(delta);
    const Matrix2D toView = vf.toCanvas.Inverse();
    const Rect& r = cf.rect;
    const Vector2 corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}};
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = toView.Apply(cf.toCanvas.Apply(corners[i]) + shift);
        if (i == 0) x0 = x1 = p.x, y0 = y1 = p.y;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    s.content = Rect{x0, y0, x1 - x0, y1 - y0};
    // Content smaller than the view counts as view-sized, placed by its pivot, so it rests where its
    // pivot says rather than drifting freely.
    const Vector2 pv = content->pivot;
    s.view = vf.rect;
    if (s.content.width < s.view.width) {
        // Example: content 300 wide with pivot 0.5 in a view 400 wide has an excess of 100, so the
        // box moves 50 to the left and becomes 400 wide. Centred content then matches the view
        // exactly and needs no correction.
        const float excess = s.view.width - s.content.width;
        s.content.x -= excess * pv.x;
        s.content.width = s.view.width;
    }
    if (s.content.height < s.view.height) {
        const float excess = s.view.height - s.content.height;
        s.content.y -= excess * pv.y;
        s.content.height = s.view.height;
    }
    return s;
}

// A vector in the view's space to the content parent's space.
Vector2 ViewToParent(const Spans& s, Vector2 v) {
    return s.parentToCanvas.Inverse().ApplyVector(s.viewToCanvas.ApplyVector(v));
}
}  // namespace

// The move, in the content parent's space, that would close any gap between content and view after
// `delta`; zero when there is none. Callers add it to a position as it is.
Vector2 ScrollView::BoundsOffset(Vector2 delta) const {
    const RectTransform* view = ViewRect();
    if (!content || !view || movementType == Movement::Unrestricted) return {};
    const Spans s = Measure(content.get(), view, delta);
    Vector2 off{};
    auto axisOffset = [](float cMin, float cSize, float vMin, float vSize) {
        // With a view from 0 to 400, content from 30 to 830 gives -30, and content from -500 to
        // 300 gives +100. The small tolerance keeps rounding errors from counting as a gap and
        // waking the spring.
        if (cMin > vMin + 1e-4f) return vMin - cMin;
        if (cMin + cSize < vMin + vSize - 1e-4f) return (vMin + vSize) - (cMin + cSize);
        return 0.0f;
    };
    if (horizontal) off.x = axisOffset(s.content.x, s.content.width, s.view.x, s.view.width);
    if (vertical) off.y = axisOffset(s.content.y, s.content.height, s.view.y, s.view.height);
    return ViewToParent(s, off);
}

void ScrollView::SetContentPosition(Vector2 p) {
    if (content) content->anchoredPosition = p;
}

void ScrollView::OnDragPrepare(const PointerData&) {
    velocity_ = {};
}

void ScrollView::OnDragBegin(const PointerData& p) {
    // The first pointer owns the drag; a second finger is ignored until the first lets go.
    if (!content || dragging_) return;
    dragging_ = true;
    dragPointer_ = p.id;
    pointerStart_ = p.position;
    contentStart_ = content->anchoredPosition;
}

void ScrollView::OnDragMove(const PointerData& p) {
    if (!content || !dragging_ || p.id != dragPointer_) return;
    const Transform* parent = content->transform()->parent();
    const Matrix2D parentToCanvas = parent ? FrameOf(parent).toCanvas : Matrix2D{};
    const Vector2 moved = parentToCanvas.Inverse().ApplyVector(p.position - pointerStart_);
    const Vector2 now = content->anchoredPosition;
    // Worked out from where the drag began, not from the last move, so errors do not add up and
    // the edge resistance is not applied on top of itself.
    Vector2 pos = contentStart_ + moved;
    if (!horizontal) pos.x = now.x;
    if (!vertical) pos.y = now.y;
    // The content still stands at `now`, so the bounds are tested with the step from there to the
    // proposed position.
    const Vector2 off = BoundsOffset(pos - now);
    if (movementType == Movement::Clamped) {
        pos += off;
    } else if (movementType == Movement::Elastic) {
        const RectTransform* view = ViewRect();
        const Vector2 viewSize = view ? view->size() : Vector2{};
        // Past the edge the content follows the finger less and less.
        if (off.x != 0) pos.x = pos.x + off.x - Rubber(off.x, viewSize.x);
        if (off.y != 0) pos.y = pos.y + off.y - Rubber(off.y, viewSize.y);
    }
    SetContentPosition(pos);
}

void ScrollView::OnDragEnd(const PointerData& p) {
    if (p.id != dragPointer_) return;
    // velocity_ is kept, and Tick carries the content on with it.
    dragging_ = false;
    dragPointer_ = -1;
}

void ScrollView::Tick(float dt) {
    if (!content) return;
    const Vector2 start = content->anchoredPosition;
    if (dt > 0) {
        Vector2 pos = start;
        const Vector2 off = BoundsOffset();
        if (!dragging_ && (off.x != 0 || off.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
            for (int axis = 0; axis < 2; ++axis) {
                if (!(axis == 0 ? horizontal : vertical)) {
                    AxisRef(velocity_, axis) = 0;
                    continue;
                }
                float& v = AxisRef(velocity_, axis);
                // Out of bounds, the spring takes over from the coasting and starts with its
                // speed, so a fling runs past the edge and returns smoothly.
                if (movementType == Movement::Elastic && Axis(off, axis) != 0) {
                    float& p = AxisRef(pos, axis);
                    p = SpringTo(p, p + Axis(off, axis), v, elasticity, dt);
                    if (std::fabs(v) < 1) v = 0;
                } else if (inertia) {
                    // The rate is the share of speed left after one second, whatever the frame
                    // rate: at 0.135, a speed of 1000 falls to 135. Speeds under 1 unit per second
                    // are dropped so that the view comes to rest.
                    v *= std::pow(decelerationRate, dt);
                    if (std::fabs(v) < 1) v = 0;
                    AxisRef(pos, axis) += v * dt;
                } else {
                    v = 0;
                }
            }
            if (movementType == Movement::Clamped) pos += BoundsOffset(pos - start);
            SetContentPosition(pos);
        }
        if (dragging_ && inertia) {
            const Vector2 measured = (pos - prevPosition_) / dt;
            // Blends in the speed seen since the last tick, by 0.2 for a frame of 0.02 s and in
            // full from 0.1 s up. A finger that stops before lifting lets the speed die away, so
            // the view is not flung.
            if (hasPrev_) velocity_ = velocity_ + (measured - velocity_) * std::min(1.0f, dt * 10);
        }
    }
    const Vector2 now = content->anchoredPosition;
    // Compared with the last tick, so moves by drag, by code or by coasting are all reported here,
    // at most once a tick. prevPosition_ is stored before the event, so a move made by a listener
    // is reported on the next tick.
    const bool moved = hasPrev_ && !(now == prevPosition_);
    prevPosition_ = now;
    hasPrev_ = true;
    if (moved) onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollView::normalizedPosition() const {
    const RectTransform* view = ViewRect();
    if (!content || !view) return {};
    const Spans s = Measure(content.get(), view, {});
    auto axis = [](float cMin, float cSize, float vMin, float vSize) {
        // 0 means the low edges meet, 1 the high edges. Content 1000 wide at -150 in a view 400
        // wide at 0 gives 150 / 600 = 0.25; while pulled past an edge the result lies outside 0 to
        // 1. With nothing hidden there is no range to divide by, so the answer is just 0 or 1.
        const float hidden = cSize - vSize;
        if (hidden <= 1e-4f) return vMin > cMin + 1e-4f ? 1.0f : 0.0f;
        return (vMin - cMin) / hidden;
    };
    return {axis(s.content.x, s.content.width, s.view.x, s.view.width),
            axis(s.content.y, s.content.height, s.view.y, s.view.height)};
}

void ScrollView::SetNormalizedPosition(Vector2 p) {
    SetHorizontalNormalizedPosition(p.x);
    SetVerticalNormalizedPosition(p.y);
}

void ScrollView::SetHorizontalNormalizedPosition(float x) {
    const RectTransform* view = ViewRect();
    if (!content || !view) return;
    const Spans s = Measure(content.get(), view, {});
    // The inverse of normalizedPosition: 0.25 with 600 hidden puts the content's low edge 150
    // below the view's. x is not clamped here, and velocity_ is left alone, so a coasting view
    // goes on from the new place.
    const float wantMin = s.view.x - x * (s.content.width - s.view.width);
    content->anchoredPosition += ViewToParent(s, {wantMin - s.content.x, 0});
}

void ScrollView::SetVerticalNormalizedPosition(float y) {
    const RectTransform* view = ViewRect();
    if (!content || !view) return;
    const Spans s = Measure(content.get(), view, {});
    const float wantMin = s.view.y - y * (s.content.height - s.view.height);
    content->anchoredPosition += ViewToParent(s, {0, wantMin - s.content.y});
}

}  // namespace engine
