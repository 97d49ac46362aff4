// The UI widgets: images (picture or plain colour, partial fill), text labels with rich text, and the
// interactive ones, buttons, sliders and scroll views. They draw through UISystem::Build and hear the
// pointer through UISystem::ProcessPointerEvents.
#pragma once

#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/ui_event.h"
#include "engine/ui_layout.h"

namespace engine {

// Something the UI draws. A graphic makes its object a UI object: it adds a RectTransform when there
// is none. Raycast targets are what pointer hits find, whatever their alpha.
class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    void Awake() override;
    RectTransform* rectTransform() const;

    // The colour a Selectable lays over this graphic (button states), multiplied into what is drawn.
    Color stateTint() const { return stateTint_; }
    void SetStateTint(Color c) { stateTint_ = c; }

  private:
    Color stateTint_ = Color::White();
};

// A picture (or, with no picture, a plain rectangle of its colour) filling its rectangle. With a fill
// method, only the fillAmount part (0..1) is shown: from the left (origin 0) or right (1), the bottom (0)
// or top (1), or around the centre clockwise from the top (origin 0; 1 right, 2 bottom, 3 left).
class Image : public Graphic {
  public:
    PictureId picture = kNoPicture;
    Rect uv{0, 0, 1, 1};  // part of the picture (sprite sheets)
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    int fillOrigin = 0;

    void SetPicture(const std::string& path) { picture = Pictures::Intern(path); }
    // Gives the rectangle the picture's size in pixels as reference units, the size a sprite of it takes
    // (see picture_size.h); false when the picture's file did not give it, so it got the placeholder.
    bool SetNativeSize();
};

// A text label. With richText on, tags in the text style parts of it (see ui_rich_text.h); `sprites` is
// the table that <sprite=N> picks from.
class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }  // labels on buttons should not need to be told to let taps through

    std::string text;
    float fontSize = 32;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;
    bool bold = false;
    bool richText = true;
    std::vector<PictureId> sprites;

    // The runs this label shows now (rich text parsed, colour and alpha applied).
    const TextBlock& Block() const;

  private:
    mutable TextBlock cache_;
    mutable std::string cacheText_;
    mutable Color cacheColor_;
    mutable float cacheSize_ = -1;
    mutable bool cacheBold_ = false, cacheRich_ = false;
    mutable std::vector<PictureId> cacheSprites_;
};

// The colours a selectable widget lays over its target graphic in each state; they multiply the
// graphic's own colour. Changes fade over fadeDuration seconds of real time.
struct ColorSet {
    Color normalColor = Color::White();
    Color highlightedColor = Color::Bytes(245, 245, 245);
    Color pressedColor = Color::Bytes(200, 200, 200);
    Color selectedColor = Color::Bytes(245, 245, 245);
    Color disabledColor = Color::Bytes(200, 200, 200, 128);
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

// Base of the interactive widgets: the interactable flag, the colour set over a target graphic (the
// Graphic of the same object unless another is given), and the state the pointer puts it in. Pressed is
// shown while a pointer that went down on it is held over it; Selected after it took the last press;
// Highlighted while a pointer hovers over it.
class Selectable : public Component, public PressHandler, public HoverHandler {
  public:
    bool interactable = true;
    bool colorTint = true;  // false: leave the target graphic's colour alone
    ColorSet colors;
    Ref<Graphic> targetGraphic;

    // Fired when a pointer goes down on or comes up from an interactable widget; a held on-screen button
    // listens to these.
    UIEvent<> onPointerDown;
    UIEvent<> onPointerUp;

    // Interactable, enabled, active, and not inside a canvas group that refuses interaction.
    bool IsInteractable() const;
    SelectionState currentState() const;
    // The state it shows when it is (or is not) interactable.
    SelectionState StateFor(bool interactable) const;
    bool isPressed() const;  // a pointer that went down here is held over it
    Graphic* target() const;

    void OnPointerPress(const PointerData& p) override;
    void OnPointerRelease(const PointerData& p) override;
    void OnPointerEnter(const PointerData& p) override;
    void OnPointerExit(const PointerData& p) override;
    void OnDestroy() override;

    // Moves the tint of the target toward the current state's colour; called by the UI each frame.
    void TickTint(float realSeconds);
    // The same for a caller that knows whether it is interactable (IsInteractable's answer).
    void TickTint(float realSeconds, bool interactable);

  private:
    std::vector<int> pressing_;  // pointers that went down here and are still down
    std::vector<int> inside_;    // pointers over it
    bool tintStarted_ = false;
    Color tintFrom_, tintTo_;
    float tintT_ = 1;
};

// A tap target: a press and release over it calls onClick, when it is interactable.
class Button : public Selectable, public ClickHandler {
  public:
    UIEvent<> onClick;
    void OnPointerClick(const PointerData& p) override;
};

// A value between minValue and maxValue set by pressing or dragging along the slider. The fill rectangle
// (anchors 0..value) and the handle rectangle (anchored at the value) follow the value; a fill Image
// with a fill method has its fillAmount set instead. Pointer positions map onto the rectangle of the
// fill's parent (the handle's parent without a fill, the slider's own without either).
class Slider : public Selectable, public DragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    // Within minValue..maxValue even if they were changed after the value was set.
    float value() const;
    // Clamps (and rounds for whole numbers); onValueChanged fires when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    // Brings the fill and handle in line with the value.
    void UpdateVisuals();

    void OnPointerPress(const PointerData& p) override;
    void OnDragBegin(const PointerData& p) override;
    void OnDragMove(const PointerData& p) override;
    void OnDragEnd(const PointerData& p) override;

  private:
    void Set(float v, bool notify);
    void SetFromPointer(Vector2 canvasPoint);
    float value_ = 0;
};

// A content rectangle moved inside a viewport by dragging, horizontally and/or vertically. After a drag
// it keeps its velocity with inertia (decelerationRate is the fraction of velocity kept per second);
// bounds are clamped, elastic (pulled back with a spring, elasticity the time it takes) or free. Other
// components on its object that implement DragHandler hear the same drags, after the view has moved.
// Runs on real time.
class ScrollView : public Component, public DragHandler {
  public:
    enum class Movement { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    Movement movementType = Movement::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    UIEvent<Vector2> onValueChanged;  // the normalized position, whenever the content moved

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    // 0 shows the left (bottom) edge of the content, 1 its right (top) edge.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);

    void OnDragPrepare(const PointerData& p) override;
    void OnDragBegin(const PointerData& p) override;
    void OnDragMove(const PointerData& p) override;
    void OnDragEnd(const PointerData& p) override;

    // Inertia, elastic return and velocity; called by the UI each frame with real seconds.
    void Tick(float realSeconds);

    // How far the content lies outside the allowed positions (0 when inside), in the content's parent space.
    Vector2 BoundsOffset(Vector2 delta = {}) const;

  private:
    RectTransform* ViewRect() const;
    void SetContentPosition(Vector2 p);
    bool dragging_ = false;
    int dragPointer_ = -1;
    Vector2 pointerStart_{};
    Vector2 contentStart_{};
    Vector2 velocity_{};
    Vector2 prevPosition_{};
    bool hasPrev_ = false;
};

}  // namespace engine
