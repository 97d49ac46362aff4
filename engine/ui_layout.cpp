// Rectangle geometry of UI objects, canvases, and the layout containers and fitters.
#include "engine/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui_focus.h"
#include "engine/ui_geometry.h"
#include "engine/ui_system.h"
#include "engine/ui_widgets.h"

namespace engine {

namespace {
// Accepts null so that walks and size lookups can start at a tree root, where FrameOf and RectOf
// turn the null into the screen.
const Transform* ParentOf(const Transform* t) {
    return t ? t->parent() : nullptr;
}

// Root means that no ancestor holds a Canvas, however far up; a canvas nested in another is laid
// out by its RectTransform like any other object.
bool IsRootCanvasObject(const Transform* t) {
    const Canvas* c = t->gameObject()->GetComponent<Canvas>();
    if (!c) return false;
    for (const Transform* p = t->parent(); p; p = p->parent())
        if (p->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}
}  // namespace

UIFrame ScreenFrame() {
    return UIFrame{Matrix2D{}, Rect{0, 0, kReferenceWidth, kReferenceHeight}};
}

namespace {
// The rectangle of a RectTransform inside its parent's rectangle `pr`, and where its pivot sits there.
Rect RectIn(const Rect& pr, const RectTransform* rt, Vector2* pivotPos = nullptr) {
    // Anchors are fractions of the parent's rectangle, counted from its lower left corner. That
    // corner is rarely at 0, because the parent's origin is its pivot: a parent 200 wide with
    // pivot 0.5 has pr.x = -100, so an anchor at 0.25 lands at -50.
    const Vector2 amin{pr.x + rt->anchorMin.x * pr.width, pr.y + rt->anchorMin.y * pr.height};
    const Vector2 amax{pr.x + rt->anchorMax.x * pr.width, pr.y + rt->anchorMax.y * pr.height};
    // sizeDelta is added to the distance between the anchors. With both anchors on one point it is
    // the whole size; with anchors spanning a parent 200 wide, a sizeDelta of -20 gives 180.
    const Vector2 size{amax.x - amin.x + rt->sizeDelta.x, amax.y - amin.y + rt->sizeDelta.y};
    if (pivotPos)
        *pivotPos = {amin.x + (amax.x - amin.x) * rt->pivot.x + rt->anchoredPosition.x,
                     amin.y + (amax.y - amin.y) * rt->pivot.y + rt->anchoredPosition.y};
    // The result is in the object's own space, with the pivot at the origin: a width of 180 with
    // pivot 0.5 runs from -90 to 90. The place in the parent leaves only through pivotPos.
    return Rect{-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
}
}  // namespace

UIFrame ChildFrame(const UIFrame& parent, const Transform* t) {
    const RectTransform* rt = t->gameObject()->GetComponent<RectTransform>();
    const Rect& pr = parent.rect;
    UIFrame f;
    Vector2 pivotPos{};
    if (rt)
        f.rect = RectIn(pr, rt, &pivotPos);
    else
        f.rect = pr;  // covers the parent, sharing its origin
    // Only rotation and scale are kept from the transform's own matrix. Its translation is
    // replaced by the pivot position worked out from the anchors, or by zero without a
    // RectTransform, so moving a UI object means changing anchoredPosition.
    Matrix2D local = t->LocalMatrix();
    local.tx = pivotPos.x;
    local.ty = pivotPos.y;
    f.toCanvas = parent.toCanvas * local;
    return f;
}

namespace {
// Works `t`'s frame (or only its rectangle) out from where it starts, the outermost object holding a
// canvas (which covers the screen) or, outside every canvas, the scene root (placed on the screen), one
// step down the chain at a time: one walk up instead of asking at every step whether it is a root canvas.
template <typename F, typename Step>
F DownTo(const Transform* t, const F& screen, Step step) {
    // Reused between calls to spare an allocation. The step function must therefore not call
    // FrameOf or RectOf, which would refill the chain while it is being walked; ChildFrame and
    // ChildRect do not.
    thread_local std::vector<const Transform*> chain;
    chain.clear();
    std::size_t outermostCanvas = 0;
    bool inCanvas = false;
    for (const Transform* u = t; u; u = u->parent()) {
        // Overwritten at each canvas on the way up, so the last value belongs to the outermost
        // one.
        if (u->gameObject()->GetComponent<Canvas>()) outermostCanvas = chain.size(), inCanvas = true;
        chain.push_back(u);
    }
    // The chain runs from t at index 0 upwards. For t, panel, canvas, scene root the canvas is at
    // 2, so the walk starts from the screen and steps through 1 and 0, ignoring the scene root.
    // When t is itself the outermost canvas no step runs, and its own RectTransform has no say in
    // the result.
    std::size_t below = inCanvas ? outermostCanvas : chain.size() - 1;
    F f = inCanvas ? screen : step(screen, chain.back());
    while (below-- > 0) f = step(f, chain[below]);
    return f;
}

// ChildFrame's rectangle alone, which needs none of the matrices.
Rect ChildRect(const Rect& pr, const Transform* t) {
    // Must give the same rectangle as ChildFrame, since callers mix RectOf and FrameOf for the
    // same object.
    const RectTransform* rt = t->gameObject()->GetComponent<RectTransform>();
    return rt ? RectIn(pr, rt) : pr;
}
}  // namespace

UIFrame FrameOf(const Transform* t) {
    if (!t) return ScreenFrame();
    return DownTo(t, ScreenFrame(), ChildFrame);
}

Rect RectOf(const Transform* t) {
    if (!t) return ScreenFrame().rect;
    return DownTo(t, ScreenFrame().rect, ChildRect);
}

Rect BoundsOf(const UIFrame& f) {
    const Rect& r = f.rect;
    // All four corners are needed because rotation can make any of them the extreme one: a 100 by
    // 100 square turned by 45 degrees has bounds about 141 wide.
    const Vector2 corners[4] = {f.toCanvas.Apply({r.x, r.y}), f.toCanvas.Apply({r.x + r.width, r.y}),
                                f.toCanvas.Apply({r.x, r.y + r.height}),
                                f.toCanvas.Apply({r.x + r.width, r.y + r.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vector2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool FrameContains(const UIFrame& f, Vector2 canvasPoint) {
    const Matrix2D& m = f.toCanvas;
    // The determinant is the factor by which the matrix scales area, and at zero there is no
    // inverse. A scale of 0.001 on both axes gives 1e-6 and can still be hit.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;  // scaled to nothing: nothing to hit
    // The point is taken into the object's own space, so a rotated widget is tested against its
    // true shape and not its bounds.
    return f.rect.Contains(m.Inverse().Apply(canvasPoint));
}

// ---- RectTransform ----

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // Sets the insets from the parent's edges. With left 10, right 30 and pivot 0.5, sizeDelta.x
    // is -40 and anchoredPosition.x is 5 - 15 = -10; in a parent spanning -100 to 100 that gives
    // -90 to 70. The position depends on the pivot, so set the pivot before calling this.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y};
}

// Solves RectIn's size formula for sizeDelta and leaves anchors and pivot alone. In a parent 200
// wide with anchors at 0 and 1, asking for 150 stores -50. With anchors apart the size holds only
// for the parent's present size and follows it afterwards.
void RectTransform::SetSize(Vector2 size) {
    const Rect pr = RectOf(ParentOf(transform()));
    const bool rootCanvas = IsRootCanvasObject(transform());
    // An outermost canvas is measured against the screen even when it hangs below other objects,
    // matching where DownTo starts.
    const Rect parentRect = rootCanvas ? ScreenFrame().rect : pr;
    sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * parentRect.width,
                 size.y - (anchorMax.y - anchorMin.y) * parentRect.height};
}

Rect RectTransform::rect() const {
    return RectOf(transform());
}

// In the object's own units, before its scale or that of its parents.
Vector2 RectTransform::size() const {
    const Rect r = rect();
    return {r.width, r.height};
}

Matrix2D RectTransform::LocalToCanvas() const {
    return FrameOf(transform()).toCanvas;
}

// The axis-aligned box around the object, which is larger than the object itself when it is
// rotated.
Rect RectTransform::CanvasRect() const {
    return BoundsOf(FrameOf(transform()));
}

// The pivot is the origin of the object's own space, so mapping (0, 0) gives the pivot's place and
// not the centre or a corner.
Vector2 RectTransform::CanvasPosition() const {
    return LocalToCanvas().Apply({0, 0});
}

Vector2 RectTransform::CanvasToLocal(Vector2 canvasPoint) const {
    return LocalToCanvas().Inverse().Apply(canvasPoint);
}

bool RectTransform::ContainsCanvasPoint(Vector2 canvasPoint) const {
    return FrameContains(FrameOf(transform()), canvasPoint);
}

// Does not stop at the first canvas found: the outermost one wins, as in DownTo. The search
// includes this object itself.
Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

// ---- Canvas ----

void Canvas::Awake() {
    ++changes_;
    // Without a current engine the canvas is not registered, and nothing here tries again later.
    if (Engine* e = Engine::Current()) e->ui().RegisterCanvas(this);
}

void Canvas::OnDestroy() {
    // Moves the same counter as Awake, so comparing it with an earlier value shows canvases going
    // as well as coming.
    ++changes_;
}

namespace {
template <typename T>
bool Has(const GameObject* obj) {
    bool any = false;
    obj->ForEachComponent<T>([&](T*) { any = true; });
    return any;
}

// Appends obj's components of the kinds asked, in component order, to lists.parts.
void AddParts(const GameObject* obj, Canvas::PassLists& lists, bool ticked) {
    using Kind = Canvas::Part::Kind;
    // One pass over the components keeps selectables and scroll views interleaved as they sit on
    // the object.
    if (ticked) {
        for (const auto& c : obj->components()) {
            if (detail::IsA<Selectable>(c.get())) lists.parts.push_back({c.get(), Kind::Selectable});
            if (detail::IsA<ScrollView>(c.get())) lists.parts.push_back({c.get(), Kind::ScrollView});
        }
        return;
    }
    // Here sliders come first and layout groups after them, whatever their order on the object.
    obj->ForEachComponent<Slider>([&](Slider* s) { lists.parts.push_back({s, Kind::Slider}); });
    obj->ForEachComponent<LayoutGroup>([&](LayoutGroup* g) {
        lists.parts.push_back({g, Kind::LayoutGroup});
    });
}

// `grouped`: the canvas groups on the objects from the canvas down to t's parent.
void Collect(Transform* t, Canvas::PassLists& lists, std::vector<CanvasGroup*>& grouped) {
    // Active state is not looked at, so inactive objects are listed too. Readers have to filter
    // with Reaches, as UIFocus::UpGroups does.
    GameObject* obj = t->gameObject();
    const std::size_t groupedBefore = grouped.size();
    obj->ForEachComponent<CanvasGroup>([&](CanvasGroup* g) { grouped.push_back(g); });
    if (Has<Slider>(obj) || Has<LayoutGroup>(obj)) {
        Canvas::Arrangeable e;
        e.object = obj;
        // Each entry owns the half-open range partsFrom to partsTo of the shared parts list. With
        // 5 parts already there, an object with a slider and one layout group gets 5 to 7. An
        // object in both arrange and tick has a separate range for each.
        e.partsFrom = static_cast<std::uint32_t>(lists.parts.size());
        AddParts(obj, lists, false);
        e.partsTo = static_cast<std::uint32_t>(lists.parts.size());
        lists.arrange.push_back(std::move(e));
    }
    if (Has<Selectable>(obj) || Has<ScrollView>(obj)) {
        Canvas::Tickable e;
        e.object = obj;
        e.partsFrom = static_cast<std::uint32_t>(lists.parts.size());
        AddParts(obj, lists, true);
        e.partsTo = static_cast<std::uint32_t>(lists.parts.size());
        for (std::uint32_t i = e.partsFrom; i < e.partsTo; ++i)
            e.scrolls = e.scrolls || lists.parts[i].kind == Canvas::Part::Kind::ScrollView;
        e.groupsFrom = static_cast<std::uint32_t>(lists.groups.size());
        // Copies the whole path of canvas groups, outermost first and including those on this
        // object, which were pushed above. Each entry then needs no walk up the tree to find them.
        for (CanvasGroup* g : grouped) lists.groups.emplace_back(g);
        e.groupsTo = static_cast<std::uint32_t>(lists.groups.size());
        lists.tick.push_back(std::move(e));
    }
    // Added before the children are visited, so the list is in tree order; UIFocus relies on this
    // when it takes the last group that is up as the topmost.
    if (Has<FocusGroup>(obj)) lists.focus.emplace_back(obj);
    for (Transform* child : t->children()) Collect(child, lists, grouped);
    // Added after the children, unlike the other lists. Fitters are thus listed from the inside
    // out, and an outer one that depends on the size of an inner one comes later.
    if (Has<ContentSizeFitter>(obj)) lists.fit.emplace_back(obj);
    // Drops the groups this object pushed, so that its siblings do not inherit them.
    grouped.resize(groupedBefore);
}
}  // namespace

// Returns cached lists, collected anew on the first call, when the shape version has moved, or on
// every call while listsEachPass is set. The reference is to a member that a later call may
// refill, so do not hold on to its ranges across changes to the tree.
const Canvas::PassLists& Canvas::passLists() {
    const std::uint32_t shape = transform()->shapeVersion();
    if (!listsMade_ || shape != listsShape_ || listsEachPass) {
        lists_.fit.clear();
        lists_.arrange.clear();
        lists_.tick.clear();
        lists_.focus.clear();
        lists_.parts.clear();
        lists_.groups.clear();
        std::vector<CanvasGroup*> grouped;
        Collect(transform(), lists_, grouped);
        listsShape_ = shape;
        listsMade_ = true;
    }
    return lists_;
}

// True when obj lies at or below this canvas and every object from it up to and including the
// canvas is active. Null and objects of another tree give false. Objects above the canvas are not
// checked, so callers test the canvas itself as well.
bool Canvas::Reaches(const GameObject* obj) const {
    const Transform* root = transform();
    for (const Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent()) {
        if (!t->gameObject()->activeSelf()) return false;
        if (t == root) return true;
    }
    return false;
}

// ---- layout ----

namespace {
float Axis(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
void SetAxis(Vector2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}

// Fraction of the spare room that goes before the children: 0 left/top, 0.5 centre, 1 right/bottom.
float AlignFraction(TextAlign a, int axis) {
    // Reads the alignment as a cell of a 3 by 3 table in row order. Value 5 gives 5 % 3 = 2, so 1
    // (right), across and 5 / 3 = 1, so 0.5 (middle), down.
    const int i = static_cast<int>(a);
    return axis == 0 ? (i % 3) * 0.5f : (i / 3) * 0.5f;
}

// Puts a child so that its rectangle's upper left corner is `topLeft` (in the parent's rectangle
// coordinates, measured from the parent's upper left corner, y down) with the given size.
void PlaceChild(RectTransform* child, Vector2 topLeft, Vector2 size) {
    // Replaces whatever anchors the child had. With both on the parent's upper left corner,
    // sizeDelta is the full size and no longer follows the parent.
    child->anchorMin = child->anchorMax = {0, 1};
    child->sizeDelta = size;
    // Turns y down into y up and moves from the corner to the pivot. For topLeft (10, 20), size
    // (100, 40) and a centred pivot the result is (60, -40).
    child->anchoredPosition = {topLeft.x + child->pivot.x * size.x,
                               -topLeft.y - (1 - child->pivot.y) * size.y};
}
}  // namespace

namespace {
// The size of `rt`'s rectangle, which a container holding it works out from its own rectangle `pr`
// instead of from the root down again. Only a canvas (whose rectangle is the screen's when it is the
// outermost) is asked the long way.
Vector2 SizeIn(const Rect& pr, const RectTransform* rt) {
    if (rt->gameObject()->GetComponent<Canvas>()) return rt->size();
    const Rect r = RectIn(pr, rt);
    return {r.width, r.height};
}

// Takes the first enabled layout group's wish, or else the present size, and then lets an enabled
// LayoutElement override each axis. Groups ask their children through this same function, so
// nested containers are measured recursively. With neither a group nor a RectTransform the size
// starts at zero.
Vector2 PreferredSizeIn(const GameObject* obj, const Rect* parentRect) {
    Vector2 pref{};
    const LayoutGroup* group = nullptr;
    obj->ForEachComponent<LayoutGroup>([&](const LayoutGroup* g) {
        if (!group && g->enabled()) group = g;
    });
    if (group) {
        pref = group->PreferredSize();
    } else if (const RectTransform* rt = obj->GetComponent<RectTransform>()) {
        pref = parentRect ? SizeIn(*parentRect, rt) : rt->size();
    }
    if (const LayoutElement* le = obj->GetComponent<LayoutElement>(); le && le->enabled()) {
        // A negative preference means not set, while 0 is a real size. A present size of 100 by 50
        // with preferences 80 and -1 gives 80 by 50.
        if (le->preferredWidth >= 0) pref.x = le->preferredWidth;
        if (le->preferredHeight >= 0) pref.y = le->preferredHeight;
    }
    return pref;
}
}  // namespace

Vector2 PreferredSizeOf(const GameObject* obj) {
    return PreferredSizeIn(obj, nullptr);
}

void LayoutGroup::LaidOutChildren(std::vector<RectTransform*>& out) const {
    out.clear();
    for (Transform* c : transform()->children()) {
        GameObject* o = c->gameObject();
        // An object waiting to be destroyed is left out at once, so its slot closes before it is
        // gone.
        if (!o->activeSelf() || o->pendingDestroy()) continue;
        RectTransform* rt = o->GetComponent<RectTransform>();
        if (!rt) continue;
        // A disabled LayoutElement cannot take its object out of the layout.
        if (const LayoutElement* le = o->GetComponent<LayoutElement>();
            le && le->enabled() && le->ignoreLayout)
            continue;
        out.push_back(rt);
    }
}

Vector2 LinearLayoutGroup::PreferredSize() const {
    const int mainAxis = horizontal_ ? 0 : 1, cross = 1 - mainAxis;
    // Kept apart from Arrange's list. Nested containers measured in the loop fill their own lists,
    // so this one stays intact during the walk.
    std::vector<RectTransform*>& kids = sizeKids_;
    LaidOutChildren(kids);
    float main = 0, crossMax = 0;
    const Rect r = kids.empty() ? Rect{} : RectOf(transform());
    for (const RectTransform* k : kids) {
        const Vector2 p = PreferredSizeIn(k->gameObject(), &r);
        // Sizes add up along the main axis, and the largest counts across it. Widths 100 and 60
        // with spacing 10 and padding 5 on both sides make 180. Without children only the padding
        // remains.
        main += Axis(p, mainAxis);
        crossMax = std::max(crossMax, Axis(p, cross));
    }
    // The check also keeps the unsigned size() - 1 from wrapping round when there are no children.
    if (!kids.empty()) main += spacing * static_cast<float>(kids.size() - 1);
    Vector2 out;
    SetAxis(out, mainAxis, main);
    SetAxis(out, cross, crossMax);
    return {out.x + padding.left + padding.right, out.y + padding.top + padding.bottom};
}

void LinearLayoutGroup::Arrange() {
    std::vector<RectTransform*>& kids = kids_;
    LaidOutChildren(kids);
    // The code below divides by the number of children and subtracts one from it, so it needs at
    // least one.
    if (kids.empty()) return;
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    const int mainAxis = horizontal_ ? 0 : 1, cross = 1 - mainAxis;
    const Rect r = RectOf(transform());
    // Inner area measured from the upper left corner, y down.
    const Vector2 innerStart{padding.left, padding.top};
    const Vector2 innerSize{r.width - padding.left - padding.right, r.height - padding.top - padding.bottom};
    const bool controlMain = horizontal_ ? controlChildWidth : controlChildHeight;
    const bool controlCross = horizontal_ ? controlChildHeight : controlChildWidth;
    const bool expandMain = horizontal_ ? childForceExpandWidth : childForceExpandHeight;
    const bool expandCross = horizontal_ ? childForceExpandHeight : childForceExpandWidth;

    std::vector<Vector2>& prefs = prefs_;
    std::vector<Vector2>& current = current_;
    // Both lists run parallel to kids and are filled before the first PlaceChild, which overwrites
    // the sizes read here.
    prefs.clear();
    current.clear();
    float sum = spacing * static_cast<float>(kids.size() - 1);
    for (RectTransform* k : kids) {
        prefs.push_back(PreferredSizeIn(k->gameObject(), &r));
        current.push_back(SizeIn(r, k));
        sum += Axis(controlMain ? prefs.back() : current.back(), mainAxis);
    }
    const float n = static_cast<float>(kids.size());
    // Negative when the children overflow. For 100 and 60 with spacing 10, an inner width of 300
    // leaves 130, and expanding makes slots of 165 and 125. A width of 150 leaves -20: controlled
    // children that expand get 90 and 50, while free ones keep their sizes and overflow.
    const float extra = Axis(innerSize, mainAxis) - sum;
    // Controlled children shrink as well as grow to share the room; free ones only get wider slots.
    const float share = expandMain ? (controlMain ? extra : std::max(extra, 0.0f)) / n : 0;
    float pos = Axis(innerStart, mainAxis);
    // When expanding, the spare room is already in the slots. On overflow the row starts at the
    // inner edge and runs out at the far end.
    if (!expandMain && extra > 0) pos += extra * AlignFraction(childAlignment, mainAxis);

    for (std::size_t i = 0; i < kids.size(); ++i) {
        const float own = Axis(controlMain ? prefs[i] : current[i], mainAxis);
        // A small child can be given a negative share larger than itself; it stops at zero size.
        const float slot = std::max(0.0f, own + share);
        const float sizeMain = controlMain ? slot : own;
        float sizeCross = Axis(current[i], cross);
        // Expanding across the main axis works only for controlled children; others keep their
        // present size.
        if (controlCross) sizeCross = expandCross ? Axis(innerSize, cross) : Axis(prefs[i], cross);
        const float crossPos = Axis(innerStart, cross) +
                               (Axis(innerSize, cross) - sizeCross) * AlignFraction(childAlignment, cross);
        Vector2 topLeft, size;
        // A free child is aligned within its wider slot: 100 in a slot of 165, centred, starts
        // 32.5 in. A controlled child fills its slot, so the offset is zero.
        SetAxis(topLeft, mainAxis, pos + (slot - sizeMain) * AlignFraction(childAlignment, mainAxis));
        SetAxis(topLeft, cross, crossPos);
        SetAxis(size, mainAxis, sizeMain);
        SetAxis(size, cross, sizeCross);
        PlaceChild(kids[i], topLeft, size);
        pos += slot + spacing;
    }
}

void GridLayoutGroup::GridShape(int count, int& columns, int& rows) const {
    GridShape(count, columns, rows, RectOf(transform()));
}

// Takes the rectangle from the caller so that Arrange, which needs it anyway, walks up the tree
// only once.
void GridLayoutGroup::GridShape(int count, int& columns, int& rows, const Rect& r) const {
    const float innerW = r.width - padding.left - padding.right;
    const float innerH = r.height - padding.top - padding.bottom;
    auto fit = [](float room, float cell, float gap) {
        const float step = cell + gap;
        // n cells need n * cell + (n - 1) * gap, so the room is widened by one gap before
        // dividing: 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3. The small addition
        // keeps rounding from turning an exact fit into one fewer. At least one cell is given even
        // if it does not fit.
        return step > 0 ? std::max(1, static_cast<int>(std::floor((room + gap + 1e-3f) / step))) : 1;
    };
    // Rounds up so that a partly filled line counts: 7 children in 3 columns need 3 rows.
    auto ceilDiv = [](int a, int b) { return b > 0 ? (a + b - 1) / b : 0; };
    // A count below 1 would lead to division by zero in Arrange.
    const int c = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            columns = c, rows = ceilDiv(count, c);
            break;
        case Constraint::FixedRowCount:
            rows = c, columns = ceilDiv(count, c);
            break;
        case Constraint::Flexible:
            // The start axis decides which side is fitted to the room; the other grows with the
            // number of children.
            if (startAxis == Axis::Horizontal) {
                columns = fit(innerW, cellSize.x, spacing.x);
                rows = ceilDiv(count, columns);
            } else {
                rows = fit(innerH, cellSize.y, spacing.y);
                columns = ceilDiv(count, rows);
            }
            break;
    }
}

Vector2 GridLayoutGroup::PreferredSize() const {
    std::vector<RectTransform*>& kids = sizeKids_;
    LaidOutChildren(kids);
    const int count = static_cast<int>(kids.size());
    int cols = 0, rows = 0;
    // In Flexible mode this reads the present rectangle, so the preferred height depends on the
    // current width, or the width on the height when filling by columns.
    GridShape(count, cols, rows);
    if (startAxis == Axis::Horizontal)
        cols = std::min(cols, count);
    else
        rows = std::min(rows, count);
    // Three cells of 100 with gaps of 10 span 320; no cells span 0 and not minus one gap.
    auto span = [](int k, float cell, float gap) { return k > 0 ? k * cell + (k - 1) * gap : 0.0f; };
    return {padding.left + padding.right + span(cols, cellSize.x, spacing.x),
            padding.top + padding.bottom + span(rows, cellSize.y, spacing.y)};
}

void GridLayoutGroup::Arrange() {
    const std::vector<RectTransform*>& kids = kids_;
    LaidOutChildren(kids_);
    const int count = static_cast<int>(kids.size());
    if (count == 0) return;
    int cols = 0, rows = 0;
    const Rect r = RectOf(transform());
    GridShape(count, cols, rows, r);
    // Columns or rows that no child reaches are left out of the block, so a short line is aligned
    // by what it holds. Two cells of 100 with a gap of 10 in a 4-column grid 430 wide make a block
    // of 210, which starts 110 in when centred.
    const int usedCols = startAxis == Axis::Horizontal ? std::min(cols, count) : cols;
    const int usedRows = startAxis == Axis::Horizontal ? rows : std::min(rows, count);
    const Vector2 inner{r.width - padding.left - padding.right, r.height - padding.top - padding.bottom};
    const Vector2 block{usedCols * cellSize.x + (usedCols - 1) * spacing.x,
                        usedRows * cellSize.y + (usedRows - 1) * spacing.y};
    const Vector2 start{padding.left + (inner.x - block.x) * AlignFraction(childAlignment, 0),
                        padding.top + (inner.y - block.y) * AlignFraction(childAlignment, 1)};
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < count; ++i) {
        // Filling by rows with 3 columns puts child 4 at column 1, row 1; filling by columns with
        // 3 rows swaps the two roles.
        int col = startAxis == Axis::Horizontal ? i % cols : i / rows;
        int row = startAxis == Axis::Horizontal ? i / cols : i % rows;
        // Mirrors within the used block, so with 3 columns a lone child in the last row moves from
        // column 0 to column 2.
        if (fromRight) col = usedCols - 1 - col;
        if (fromBottom) row = usedRows - 1 - row;
        // Each child gets exactly cellSize; its own size and any preferred size are not consulted.
        PlaceChild(kids[static_cast<std::size_t>(i)],
                   {start.x + col * (cellSize.x + spacing.x), start.y + row * (cellSize.y + spacing.y)},
                   cellSize);
    }
}

}  // namespace engine
