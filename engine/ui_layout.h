// Where UI objects sit: canvases (roots of UI trees, drawn by sort order), rectangles anchored in their
// parent's rectangle, canvas groups (alpha and input for a subtree), masks, and layout containers.
//
// Every UI object is placed by its RectTransform. Its Transform still gives rotation (z) and scale about
// the pivot, but its local position is not used: the anchored position is the place. An object in a UI
// tree without a RectTransform covers its parent's whole rectangle.
#pragma once

#include <vector>

#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Canvas;
class CanvasGroup;

class RectTransform : public Component {
  public:
    // Anchors as fractions of the parent's rectangle; equal anchors pin a point, different ones stretch.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    // The pivot's offset from the anchor point (the anchors' rectangle at the pivot's fraction).
    Vector2 anchoredPosition{};
    // Size beyond the anchors' rectangle: the size itself when the anchors meet.
    Vector2 sizeDelta{100, 100};
    // Fraction of the own rectangle that rotation and scale turn about and the anchored position places.
    Vector2 pivot{0.5f, 0.5f};

    // Convenience setters for the common placements.
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min, anchorMax = max; }
    void PinTo(Vector2 anchor, Vector2 position, Vector2 size) {  // anchor and pivot at one point
        anchorMin = anchorMax = pivot = anchor;
        anchoredPosition = position;
        sizeDelta = size;
    }
    // Stretches over the parent with the given insets from each edge.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Makes the rectangle this size whatever the anchors (sizeDelta absorbs the parent's part).
    void SetSize(Vector2 size);

    // The rectangle in its own space (origin at the pivot), from the parent's current rectangle.
    Rect rect() const;
    Vector2 size() const;
    // Own space (origin at the pivot) to reference-layout units, rotation and scale included.
    Matrix2D LocalToCanvas() const;
    // Axis-aligned bounds in reference-layout units.
    Rect CanvasRect() const;
    // The pivot in reference-layout units.
    Vector2 CanvasPosition() const;
    // Reference-layout point to own space.
    Vector2 CanvasToLocal(Vector2 canvasPoint) const;
    bool ContainsCanvasPoint(Vector2 canvasPoint) const;
    // The canvas whose tree holds this object, or null.
    Canvas* canvas() const;
};

// The root of a UI tree, covering the whole 720 x 1280 reference layout. Canvases are drawn in rising
// sort order (equal orders in the order they were made), each over the world and over lower canvases.
// A canvas inside another canvas's tree is drawn as part of that tree.
class Canvas : public Component {
  public:
    int sortingOrder = 0;
    void Awake() override;
    void OnDestroy() override;
    // How often a canvas was made or destroyed anywhere: whether one canvas lies inside another can
    // change only then or when an object changes parents (Transform::parentChanges).
    static std::uint32_t changes() { return changes_; }
    // The order the canvas was made in, for ties.
    long creationIndex() const { return creation_; }

    // The objects of this canvas's tree that the frame's UI passes work on, active or not, in tree order.
    // Kept while the shape of the tree holds (Transform::shapeVersion: no child, sibling order or
    // component changed in it), so that a pass visits a few dozen objects instead of walking every one.
    // A part of a listed object the passes call, kept with what it is so that no pass asks each
    // component its class again.
    struct Part {
        Ref<Component> component;
        enum class Kind { Selectable, ScrollView, Slider, LayoutGroup } kind;
    };
    // An object the tint step visits: its selectables and scroll views in component order
    // (parts[partsFrom, partsTo)), and the canvas groups on the objects from it up to the canvas
    // (groups[groupsFrom, groupsTo)), the only ones that can refuse its selectables interaction.
    struct Tickable {
        Ref<GameObject> object;
        std::uint32_t partsFrom = 0, partsTo = 0;
        std::uint32_t groupsFrom = 0, groupsTo = 0;
        bool scrolls = false;  // one of its parts is a scroll view, whose listeners may change anything
    };
    // An object the layout pass arranges: its sliders, then its containers, each in component order
    // (parts[partsFrom, partsTo)).
    struct Arrangeable {
        Ref<GameObject> object;
        std::uint32_t partsFrom = 0, partsTo = 0;
    };
    struct PassLists {
        std::vector<Ref<GameObject>> fit;      // with a ContentSizeFitter; children before their parent
        std::vector<Arrangeable> arrange;      // with a Slider or a LayoutGroup; parents first
        std::vector<Tickable> tick;            // with a Selectable or a ScrollView; parents first
        std::vector<Ref<GameObject>> focus;    // with a FocusGroup; parents first
        std::vector<Part> parts;               // the parts of the arranged and the ticked objects
        std::vector<Ref<CanvasGroup>> groups;  // the canvas groups above the ticked objects
    };
    const PassLists& passLists();
    // Lists made afresh on every call, as a walk of every object would find them, root canvases found
    // afresh and every widget asked the long way whether it is interactable: what tests compare the kept
    // lists and their shortcuts against.
    static inline bool listsEachPass = false;
    // Whether `obj` is still in this canvas's tree with every object from it up to the canvas active:
    // what the walk from the canvas down would have reached.
    bool Reaches(const GameObject* obj) const;

  private:
    friend class UISystem;
    long creation_ = 0;
    static inline std::uint32_t changes_ = 0;
    PassLists lists_;
    std::uint32_t listsShape_ = 0;
    bool listsMade_ = false;
};

// Alpha and input for a whole subtree: alphas multiply down the tree; a group that is not interactable
// makes every widget inside it non-interactable; one that does not block raycasts hides its subtree from
// pointer hits.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Shows the descendants of its object only inside its rectangle (or inside the picture of its object's
// Image, when it has one); pointer hits outside it miss them too.
class Mask : public Component {
  public:
    bool showMaskGraphic = true;  // whether the object's own Image is drawn
};

// How layout containers and fitters see one child.
class LayoutElement : public Component {
  public:
    bool ignoreLayout = false;  // containers leave this child where it is
    float preferredWidth = -1;  // negative: use the current width
    float preferredHeight = -1;
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Base of the containers: arranges the active children of its object (those without ignoreLayout) each
// layout pass, from the top left unless the alignment says otherwise. Containers anchor their children
// at their own upper left corner.
class LayoutGroup : public Component {
  public:
    Padding padding;
    TextAlign childAlignment = TextAlign::UpperLeft;

    // The size that would hold every child without squeezing.
    virtual Vector2 PreferredSize() const = 0;
    // Places (and with the control flags, sizes) the children now.
    virtual void Arrange() = 0;

  protected:
    // The children it lays out, in order, into `out` (emptied first): the groups keep one list each for
    // it, so arranging every frame makes none.
    void LaidOutChildren(std::vector<RectTransform*>& out) const;
    mutable std::vector<RectTransform*> kids_;      // Arrange's
    mutable std::vector<RectTransform*> sizeKids_;  // PreferredSize's (asked while the group above arranges)
};

// A row (horizontal) or a column (vertical) with spacing between children.
class LinearLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool controlChildWidth = false;  // set the children's width (to preferred, or shares when expanding)
    bool controlChildHeight = false;
    bool childForceExpandWidth = false;  // share the spare room along the row or column between the children
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

    Vector2 PreferredSize() const override;
    void Arrange() override;

  protected:
    explicit LinearLayoutGroup(bool horizontal) : horizontal_(horizontal) {}

  private:
    bool horizontal_;
    std::vector<Vector2> prefs_, current_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
  public:
    HorizontalLayoutGroup() : LinearLayoutGroup(true) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
  public:
    VerticalLayoutGroup() : LinearLayoutGroup(false) {}
};

// Cells of one size in rows and columns.
class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };  // fill rows first, or columns first
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    Vector2 PreferredSize() const override;
    void Arrange() override;
    // Columns and rows the current children take with the current width and height.
    void GridShape(int count, int& columns, int& rows) const;

  private:
    // The same in a rectangle of the group already worked out.
    void GridShape(int count, int& columns, int& rows, const Rect& r) const;
};

// Resizes its object to the preferred size of its layout container (or of its LayoutElement).
class ContentSizeFitter : public Component {
  public:
    enum class Fit { Unconstrained, PreferredSize };
    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;
};

// The preferred size of one object as containers and fitters see it.
Vector2 PreferredSizeOf(const GameObject* obj);

}  // namespace engine
