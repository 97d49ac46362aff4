// The UI system: layout passes, drawing of the canvases, pointer hit-testing and event delivery.
#include "engine/ui_system.h"

#include <algorithm>
#include <iterator>

#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui_geometry.h"
#include "engine/ui_layout.h"
#include "engine/ui_widgets.h"

namespace engine {

namespace {

template <typename C>
C* EnabledComponent(const GameObject* obj) {
    C* found = nullptr;
    obj->ForEachComponent<C>([&](C* c) {
        if (!found && c->enabled()) found = c;
    });
    return found;
}

// Components of `obj` that implement H and are enabled (the object is known to be active).
template <typename H>
std::vector<std::pair<Ref<Component>, H*>> HandlersOf(GameObject* obj) {
    std::vector<std::pair<Ref<Component>, H*>> out;
    if (!obj) return out;
    for (const auto& c : obj->components())
        if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled())
            out.emplace_back(Ref<Component>(c.get()), h);
    return out;
}

// The nearest object from `from` up its parents with an active, enabled component implementing H.
template <typename H>
GameObject* NearestHandler(GameObject* from) {
    for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent())
        if (!HandlersOf<H>(t->gameObject()).empty()) return t->gameObject();
    return nullptr;
}

GameObject* NearestPressOrClick(GameObject* from) {
    for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent())
        if (!HandlersOf<PressHandler>(t->gameObject()).empty() ||
            !HandlersOf<ClickHandler>(t->gameObject()).empty())
            return t->gameObject();
    return nullptr;
}

float GroupAlpha(const GameObject* obj) {
    float a = 1;
    obj->ForEachComponent<CanvasGroup>([&](const CanvasGroup* g) {
        if (g->enabled()) a *= g->alpha;
    });
    return a;
}

bool BlocksRaycasts(const GameObject* obj) {
    bool blocks = true;
    obj->ForEachComponent<CanvasGroup>(
        [&](const CanvasGroup* g) { blocks = blocks && !(g->enabled() && !g->blocksRaycasts); });
    return blocks;
}

// Whether a canvas group on `obj` refuses interaction to the widgets below it.
bool Refuses(const CanvasGroup* g) {
    return g->enabled() && !g->interactable;
}

bool RefusesOwn(const GameObject* obj) {
    bool refused = false;
    obj->ForEachComponent<CanvasGroup>(
        [&](const CanvasGroup* g) { refused = refused || (g->enabled() && !g->interactable); });
    return refused;
}

// The same for any object from `t` up.
bool RefusesInteraction(const Transform* t) {
    for (; t; t = t->parent())
        if (RefusesOwn(t->gameObject())) return true;
    return false;
}

Vector2 PivotOf(const Rect& r) {
    return {r.width != 0 ? -r.x / r.width : 0, r.height != 0 ? -r.y / r.height : 0};
}

// ---- drawing ----

struct Painter {
    DrawList& out;
    const GameObject* ringTarget = nullptr;  // the focused button, whose ring is drawn after it

    void Node(Transform* t, const UIFrame& frame, float alpha, std::int32_t mask) {
        GameObject* obj = t->gameObject();
        if (!obj->activeSelf()) return;
        alpha *= GroupAlpha(obj);
        const Mask* m = EnabledComponent<Mask>(obj);
        for (const auto& c : obj->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->enabled()) continue;
            if (m && !m->showMaskGraphic) continue;
            if (auto* img = dynamic_cast<Image*>(g))
                DrawImage(obj, *img, frame, alpha, mask);
            else if (auto* txt = dynamic_cast<Text*>(g))
                DrawText(obj, *txt, frame, alpha, mask);
        }
        std::int32_t childMask = mask;
        if (m) {
            MaskShape shape;
            const Image* img = EnabledComponent<Image>(obj);
            shape.picture = img ? img->picture : kNoPicture;
            shape.transform = frame.toCanvas;
            shape.size = {frame.rect.width, frame.rect.height};
            shape.pivot = PivotOf(frame.rect);
            childMask = static_cast<std::int32_t>(out.masks.size());
            out.masks.push_back(shape);
        }
        for (Transform* child : t->children()) Node(child, ChildFrame(frame, child), alpha, childMask);
        // Over the button and what it holds, under whatever is drawn after it.
        if (obj == ringTarget && alpha > 0) UIFocus::AppendRing(out, frame, mask);
    }

    DrawCommand Base(const GameObject* obj, const UIFrame& frame, std::int32_t mask) {
        DrawCommand c;
        c.transform = frame.toCanvas;
        c.size = {frame.rect.width, frame.rect.height};
        c.pivot = PivotOf(frame.rect);
        c.mask = mask;
        c.maskMode = mask >= 0 ? MaskMode::VisibleInside : MaskMode::None;
        c.source = reinterpret_cast<std::uint64_t>(obj);
        return c;
    }

    void DrawImage(const GameObject* obj, const Image& img, const UIFrame& frame, float alpha,
                   std::int32_t mask) {
        Color col = img.color * img.stateTint();
        col.a *= alpha;
        if (col.a <= 0) return;
        if (img.fillMethod != FillMethod::None && img.fillAmount <= 0) return;
        DrawCommand c = Base(obj, frame, mask);
        c.kind = DrawKind::Sprite;
        c.picture = img.picture;
        c.color = col;
        c.uv = img.uv;
        c.fillMethod = img.fillMethod;
        c.fillAmount = Clamp01(img.fillAmount);
        c.fillOrigin = img.fillOrigin;
        out.ui.push_back(c);
    }

    void DrawText(const GameObject* obj, const Text& txt, const UIFrame& frame, float alpha,
                  std::int32_t mask) {
        const TextBlock& block = txt.Block();
        if (block.runs.empty() || alpha <= 0) return;
        bool visible = false;
        for (const TextRun& r : block.runs) visible = visible || r.color.a > 0;
        if (!visible) return;
        DrawCommand c = Base(obj, frame, mask);
        c.kind = DrawKind::Text;
        // Runs carry their own colours; the command's colour carries what canvas groups fade.
        c.color = Color::White().WithAlpha(alpha);
        c.text = static_cast<std::int32_t>(out.texts.size());
        out.texts.push_back(block);
        out.ui.push_back(c);
    }
};

// ---- hit-testing ----

GameObject* HitNode(Transform* t, const UIFrame& frame, Vector2 p) {
    GameObject* obj = t->gameObject();
    if (!obj->activeSelf() || !BlocksRaycasts(obj)) return nullptr;
    const bool clipsChildren = EnabledComponent<Mask>(obj) != nullptr;
    if (!clipsChildren || FrameContains(frame, p)) {
        const auto& kids = t->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (GameObject* hit = HitNode(*it, ChildFrame(frame, *it), p)) return hit;
    }
    bool target = false;
    obj->ForEachComponent<Graphic>(
        [&](const Graphic* g) { target = target || (g->enabled() && g->raycastTarget); });
    return target && FrameContains(frame, p) ? obj : nullptr;
}

// ---- layout ----

// One fitter's object: sized to what its container (or LayoutElement) prefers.
void Fit(GameObject* obj) {
    const ContentSizeFitter* fit = EnabledComponent<ContentSizeFitter>(obj);
    RectTransform* rt = obj->GetComponent<RectTransform>();
    if (!fit || !rt) return;
    const Vector2 pref = PreferredSizeOf(obj);
    const Rect pr = RectOf(obj->transform()->parent());
    if (fit->horizontalFit == ContentSizeFitter::Fit::PreferredSize)
        rt->sizeDelta.x = pref.x - (rt->anchorMax.x - rt->anchorMin.x) * pr.width;
    if (fit->verticalFit == ContentSizeFitter::Fit::PreferredSize)
        rt->sizeDelta.y = pref.y - (rt->anchorMax.y - rt->anchorMin.y) * pr.height;
}

// One object's sliders and its (first enabled) layout container, which place what it holds.
void Arrange(const Canvas::PassLists& lists, const Canvas::Arrangeable& e) {
    if (Canvas::listsEachPass) {  // the plain path, asking the object
        GameObject* obj = e.object.get();
        obj->ForEachComponent<Slider>([](Slider* s) {
            if (s->enabled()) s->UpdateVisuals();
        });
        if (LayoutGroup* g = EnabledComponent<LayoutGroup>(obj)) g->Arrange();
        return;
    }
    for (std::uint32_t i = e.partsFrom; i < e.partsTo; ++i)
        if (Component* c = lists.parts[i].component.get(); c && c->enabled()) {
            if (lists.parts[i].kind == Canvas::Part::Kind::Slider) {
                static_cast<Slider*>(c)->UpdateVisuals();
            } else {
                static_cast<LayoutGroup*>(c)->Arrange();
                return;
            }
        }
}

}  // namespace

UISystem::UISystem() = default;
UISystem::~UISystem() = default;

void UISystem::SetSelected(Selectable* s) {
    selected_ = s;
}

void UISystem::RegisterCanvas(Canvas* c) {
    c->creation_ = nextCanvas_++;
    canvases_.emplace_back(c);
}

std::vector<Canvas*> UISystem::RootCanvases() {
    std::vector<Canvas*> out;
    RootCanvases(out);
    return out;
}

void UISystem::RootCanvases(std::vector<Canvas*>& out) {
    if (!RootsStillHold()) MakeRoots();
    out.assign(roots_.begin(), roots_.end());
}

bool UISystem::RootsStillHold() const {
    // Which canvases are roots changes only when a canvas comes or goes or an object changes parents;
    // their order, when a root's sorting order changes.
    // Canvases at the scene root stay roots whatever else changes parents.
    if (!rootsMade_ || Canvas::listsEachPass || rootsCanvasChanges_ != Canvas::changes() ||
        rootsRegistered_ != canvases_.size() ||
        (!rootsAllAtTop_ && rootsParentChanges_ != Transform::parentChanges()))
        return false;
    for (const Ref<Canvas>& c : canvases_)
        if (!c || (rootsAllAtTop_ && c->transform()->parent())) return false;
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i]->sortingOrder != rootOrders_[i]) return false;
    return true;
}

void UISystem::MakeRoots() {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*>& out = roots_;
    out.clear();
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* c = ref.get();
        bool nested = false;
        for (const Transform* p = c->transform()->parent(); p && !nested; p = p->parent())
            nested = p->gameObject()->GetComponent<Canvas>() != nullptr;
        if (!nested) out.push_back(c);
    }
    // A handful, nearly always in order already: an insertion sort, which needs no buffer (stable_sort
    // asks for one on every call). The creation index makes the order total, so any sort gives this one.
    auto before = [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationIndex() < b->creationIndex();
    };
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t k = i; k > 0 && before(out[k], out[k - 1]); --k) std::swap(out[k], out[k - 1]);
    rootOrders_.clear();
    for (const Canvas* c : out) rootOrders_.push_back(c->sortingOrder);
    rootsMade_ = true;
    rootsAllAtTop_ = std::all_of(canvases_.begin(), canvases_.end(),
                                 [](const Ref<Canvas>& c) { return !c->transform()->parent(); });
    rootsCanvasChanges_ = Canvas::changes();
    rootsParentChanges_ = Transform::parentChanges();
    rootsRegistered_ = canvases_.size();
}

void UISystem::UpdateLayout() {
    RootCanvases(layoutRoots_);
    // Fitters children first (a parent fits what its children became), then containers parents first
    // (a container places children that then place their own), each over the active part of the tree.
    for (Canvas* c : layoutRoots_) {
        if (!c->isActiveAndEnabled()) continue;
        const Canvas::PassLists& lists = c->passLists();
        for (const Ref<GameObject>& o : lists.fit)
            if (c->Reaches(o.get())) Fit(o.get());
        for (const Canvas::Arrangeable& e : lists.arrange)
            if (c->Reaches(e.object.get())) Arrange(lists, e);
    }
}

void UISystem::Build(DrawList& out) {
    UpdateLayout();
    Painter painter{out, focus_.RingTarget()};
    for (Canvas* c : RootCanvases()) {
        if (!c->isActiveAndEnabled()) continue;
        // Widgets made or changed since the input pass show their state colour from their first frame.
        for (const Canvas::Tickable& e : c->passLists().tick)
            if (c->Reaches(e.object.get()))
                e.object->ForEachComponent<Selectable>([](Selectable* s) {
                    if (s->enabled()) s->TickTint(0);
                });
        painter.Node(c->transform(), ScreenFrame(), 1, -1);
    }
}

GameObject* UISystem::Raycast(Vector2 point) {
    auto roots = RootCanvases();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        Canvas* c = *it;
        if (!c->isActiveAndEnabled()) continue;
        if (GameObject* hit = HitNode(c->transform(), ScreenFrame(), point)) return hit;
    }
    return nullptr;
}

void UISystem::ProcessPointerEvents() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    UpdateLayout();
    // A copy: handlers may feed input while we deliver.
    const std::vector<PointerEvent> events = engine->input().pointerEvents();
    bool pointerDown = false;
    for (const PointerEvent& e : events) {
        HandlePointer(e);
        pointerDown = pointerDown || e.type == PointerEvent::Type::Down;
    }
    focus_.Process(pointerDown);
    Tick(engine->clock().unscaledDeltaTime);
}

void UISystem::Tick(float realSeconds) {
    RootCanvases(tickRoots_);
    for (Canvas* c : tickRoots_) {
        if (!c->isActiveAndEnabled()) continue;
        const Canvas::PassLists& lists = c->passLists();
        // The canvas is active and enabled, so everything above it is active.
        const Transform* above = c->transform()->parent();
        for (const Canvas::Tickable& e : lists.tick) {
            GameObject* obj = e.object.get();
            if (!c->Reaches(obj)) continue;
            // Reached: every object from it up to the canvas is active, so a selectable here is
            // interactable unless it says no or a canvas group on the way up does. A scroll view's
            // listeners may change anything, so after one the selectables ask the long way.
            bool refused = false;
            for (std::uint32_t i = e.groupsFrom; i < e.groupsTo && !refused; ++i)
                if (const CanvasGroup* g = lists.groups[i].get()) refused = Refuses(g);
            refused = refused || RefusesInteraction(above);
            for (std::uint32_t i = e.partsFrom; i < e.partsTo; ++i) {
                Component* comp = lists.parts[i].component.get();
                if (!comp || !comp->enabled()) continue;
                if (lists.parts[i].kind == Canvas::Part::Kind::Selectable) {
                    auto* s = static_cast<Selectable*>(comp);
                    if (e.scrolls || Canvas::listsEachPass)
                        s->TickTint(realSeconds);
                    else
                        s->TickTint(realSeconds, s->interactable && !refused);
                } else {
                    static_cast<ScrollView*>(comp)->Tick(realSeconds);
                }
            }
        }
    }
}

void UISystem::HandlePointer(const PointerEvent& e) {
    switch (e.type) {
        case PointerEvent::Type::Down:
            Down(e.id, e.position);
            break;
        case PointerEvent::Type::Move:
            Move(e.id, e.position);
            break;
        case PointerEvent::Type::Up:
            Up(e.id, e.position);
            break;
    }
}

PointerData UISystem::Data(int id, const PointerState& st, Vector2 delta) const {
    PointerData d;
    d.id = id;
    d.position = st.position;
    d.pressPosition = st.pressPosition;
    d.delta = delta;
    d.dragging = st.dragging;
    d.pressed = st.press.get();
    return d;
}

void UISystem::UpdateHover(int id, PointerState& st, Vector2 p, bool over) {
    std::vector<Ref<GameObject>> now;
    if (over)
        if (GameObject* hit = Raycast(p))
            for (Transform* t = hit->transform(); t; t = t->parent()) now.emplace_back(t->gameObject());
    auto contains = [](const std::vector<Ref<GameObject>>& v, const GameObject* o) {
        return std::any_of(v.begin(), v.end(), [&](const Ref<GameObject>& r) { return r.get() == o; });
    };
    const PointerData d = Data(id, st, {});
    const auto before = st.hovered;
    st.hovered = now;
    for (const Ref<GameObject>& old : before)
        if (old && !contains(now, old.get()))
            for (auto& [ref, h] : HandlersOf<HoverHandler>(old.get()))
                if (ref) h->OnPointerExit(d);
    // Outermost first, as the pointer comes in from outside.
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (*it && !contains(before, it->get()))
            for (auto& [ref, h] : HandlersOf<HoverHandler>(it->get()))
                if (ref) h->OnPointerEnter(d);
}

void UISystem::Down(int id, Vector2 p) {
    if (pointers_[id].down) Up(id, pointers_[id].position);  // a lost release: end the old press first
    PointerState& st = pointers_[id];
    st.position = st.pressPosition = p;
    st.down = true;
    st.dragging = false;
    UpdateHover(id, st, p, true);
    GameObject* hit = Raycast(p);
    GameObject* pressObj = NearestPressOrClick(hit);
    st.press = pressObj;
    st.eligibleForClick = pressObj != nullptr;
    Selectable* sel = pressObj ? pressObj->GetComponent<Selectable>() : nullptr;
    selected_ = (sel && sel->IsInteractable()) ? sel : nullptr;
    st.drag = NearestHandler<DragHandler>(hit);
    const PointerData d = Data(id, st, {});
    st.pressHandlers.clear();
    for (auto& [ref, h] : HandlersOf<PressHandler>(pressObj)) st.pressHandlers.push_back(ref);
    for (auto& [ref, h] : HandlersOf<PressHandler>(pressObj))
        if (ref) h->OnPointerPress(d);
    for (auto& [ref, h] : HandlersOf<DragHandler>(st.drag.get()))
        if (ref) h->OnDragPrepare(d);
}

void UISystem::Move(int id, Vector2 p) {
    PointerState& st = pointers_[id];
    const Vector2 delta = p - st.position;
    st.position = p;
    UpdateHover(id, st, p, true);
    if (!st.down || !st.drag) return;
    if (!st.dragging && Distance(p, st.pressPosition) >= dragThreshold) {
        st.dragging = true;
        const PointerData d = Data(id, st, delta);
        st.dragHandlers.clear();
        for (auto& [ref, h] : HandlersOf<DragHandler>(st.drag.get())) {
            st.dragHandlers.push_back(ref);
            if (ref) h->OnDragBegin(d);
        }
        // The drag belongs to someone else: the pressed widget lets go without a click.
        if (st.press && st.press.get() != st.drag.get()) {
            ReleasePress(id, st, delta);
            st.press.reset();
            st.eligibleForClick = false;
        }
    }
    if (st.dragging) {
        const PointerData d = Data(id, st, delta);
        for (auto& [ref, h] : HandlersOf<DragHandler>(st.drag.get()))
            if (ref) h->OnDragMove(d);
    }
}

void UISystem::ReleasePress(int id, PointerState& st, Vector2 delta) {
    // The release goes to whoever took the press, even if it was hidden or disabled since.
    const PointerData d = Data(id, st, delta);
    const auto handlers = std::move(st.pressHandlers);
    st.pressHandlers.clear();
    for (const Ref<Component>& ref : handlers)
        if (auto* h = dynamic_cast<PressHandler*>(ref.get())) h->OnPointerRelease(d);
}

void UISystem::Up(int id, Vector2 p) {
    PointerState& st = pointers_[id];
    if (!st.down) {
        st.position = p;
        UpdateHover(id, st, p, id == 0);
        if (id != 0) pointers_.erase(id);
        return;
    }
    const Vector2 delta = p - st.position;
    st.position = p;
    const PointerData d = Data(id, st, delta);
    const Ref<GameObject> pressRef = st.press;
    ReleasePress(id, st, delta);
    // Checked again after the release: a release handler may have taken the widget away.
    if (GameObject* pressObj = pressRef.get();
        pressObj && st.eligibleForClick && pressObj->activeInHierarchy()) {
        GameObject* under = NearestPressOrClick(Raycast(p));
        if (under == pressObj)
            for (auto& [ref, h] : HandlersOf<ClickHandler>(pressObj))
                if (ref) h->OnPointerClick(d);
    }
    // The end goes to whoever heard the beginning, even if hidden since, so no view stays dragged.
    if (st.dragging)
        for (const Ref<Component>& ref : st.dragHandlers)
            if (auto* h = dynamic_cast<DragHandler*>(ref.get())) h->OnDragEnd(d);
    st.dragHandlers.clear();
    st.down = false;
    st.dragging = false;
    st.press.reset();
    st.drag.reset();
    st.eligibleForClick = false;
    // A lifted finger is over nothing; the mouse stays where it is.
    UpdateHover(id, st, p, id == 0);
    if (id != 0) pointers_.erase(id);
}

}  // namespace engine
