// Focus groups, the keys that move and press the focus, and the ring drawn around the focused button.
#include "engine/ui_focus.h"

#include <algorithm>
#include <cmath>

#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui_geometry.h"
#include "engine/ui_layout.h"
#include "engine/ui_system.h"
#include "engine/ui_widgets.h"

namespace engine {

namespace {

bool OwnGroup(const GameObject* obj, const FocusGroup* self) {
    bool own = false;
    obj->ForEachComponent<FocusGroup>([&](const FocusGroup* g) { own = own || g != self; });
    return own;
}

void CollectSelectables(Transform* t, const FocusGroup* self, std::vector<Selectable*>& out) {
    GameObject* obj = t->gameObject();
    if (!obj->activeSelf()) return;
    if (OwnGroup(obj, self)) return;  // a nested group keeps its buttons
    for (Selectable* s : obj->GetComponents<Selectable>()) out.push_back(s);
    for (Transform* child : t->children()) CollectSelectables(child, self, out);
}

bool CanFocus(const Selectable* s, bool skipDisabled) {
    return s && s->isActiveAndEnabled() && (!skipDisabled || s->IsInteractable());
}

// Whether CollectSelectables would find one that can take the focus, stopping at the first.
bool AnyFocusableBelow(Transform* t, const FocusGroup* self, bool skipDisabled) {
    GameObject* obj = t->gameObject();
    if (!obj->activeSelf() || OwnGroup(obj, self)) return false;
    bool any = false;
    obj->ForEachComponent<Selectable>([&](const Selectable* s) { any = any || CanFocus(s, skipDisabled); });
    if (any) return true;
    for (Transform* child : t->children())
        if (AnyFocusableBelow(child, self, skipDisabled)) return true;
    return false;
}

bool SideKey(Key k) {
    return k == Key::Left || k == Key::Right || k == Key::A || k == Key::D;
}
bool SideButton(GamepadButton b) {
    return b == GamepadButton::DpadLeft || b == GamepadButton::DpadRight;
}

// Any key or pad button that went down this frame; with `besidesSide`, not counting left and right.
bool AnyKeyOrButton(const Input& in, bool besidesSide) {
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        if (in.KeyDown(static_cast<Key>(k)) && !(besidesSide && SideKey(static_cast<Key>(k)))) return true;
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
        if (in.ButtonDown(static_cast<GamepadButton>(b)) &&
            !(besidesSide && SideButton(static_cast<GamepadButton>(b))))
            return true;
    return false;
}

}  // namespace

// ---- the group ----

std::vector<Selectable*> FocusGroup::Focusable() const {
    std::vector<Selectable*> all;
    if (members) {
        all = members();
    } else if (!order.empty()) {
        for (const Ref<Selectable>& s : order)
            if (s) all.push_back(s.get());
    } else {
        for (Transform* child : transform()->children()) CollectSelectables(child, this, all);
        for (Selectable* s : gameObject()->GetComponents<Selectable>()) all.insert(all.begin(), s);
    }
    std::erase_if(all, [this](const Selectable* s) { return !CanFocus(s, skipDisabled); });
    return all;
}

Selectable* FocusGroup::focused() {
    const std::vector<Selectable*> now = Focusable();
    if (now.empty()) return nullptr;
    if (focused_) {
        if (auto it = std::find(now.begin(), now.end(), focused_.get()); it != now.end()) {
            lastIndex_ = static_cast<int>(it - now.begin());
            return focused_.get();
        }
    }
    // The one it held went away (pressed and spent, hidden): the default, else what took its place.
    Selectable* pick = nullptr;
    if (!focused_ && defaultSelectable &&
        std::find(now.begin(), now.end(), defaultSelectable.get()) != now.end())
        pick = defaultSelectable.get();
    if (!pick) pick = now[std::clamp(lastIndex_, 0, static_cast<int>(now.size()) - 1)];
    focused_ = pick;
    lastIndex_ = static_cast<int>(std::find(now.begin(), now.end(), pick) - now.begin());
    return pick;
}

void FocusGroup::Focus(Selectable* s) {
    focused_ = s;
    const std::vector<Selectable*> now = Focusable();
    if (auto it = std::find(now.begin(), now.end(), s); it != now.end())
        lastIndex_ = static_cast<int>(it - now.begin());
}

bool FocusGroup::Move(int step) {
    Selectable* from = focused();
    const std::vector<Selectable*> now = Focusable();
    if (!from || now.size() < 2) return false;
    const int n = static_cast<int>(now.size());
    const int at = static_cast<int>(std::find(now.begin(), now.end(), from) - now.begin());
    int to = at + step;
    if (wrap)
        to = ((to % n) + n) % n;
    else
        to = std::clamp(to, 0, n - 1);
    if (to == at) return false;
    Focus(now[to]);
    return true;
}

bool FocusGroup::Press() {
    auto* b = dynamic_cast<Button*>(focused());
    if (!b || !b->IsInteractable()) return false;
    b->onClick.Invoke();
    return true;
}

bool FocusGroup::Back() {
    if (onBack.listenerCount() == 0) return false;
    onBack.Invoke();
    return true;
}

bool FocusGroup::IsUp() const {
    if (!isActiveAndEnabled()) return false;
    if (members || !order.empty()) return !Focusable().empty();
    // Asked of every group every frame: the walk stops at the first member found, making no list.
    bool any = false;
    gameObject()->ForEachComponent<Selectable>(
        [&](const Selectable* s) { any = any || CanFocus(s, skipDisabled); });
    if (any) return true;
    for (Transform* child : transform()->children())
        if (AnyFocusableBelow(child, this, skipDisabled)) return true;
    return false;
}

// ---- the keys ----

std::vector<FocusGroup*> UIFocus::UpGroups() const {
    std::vector<FocusGroup*> up;
    UpGroups(up);
    return up;
}

void UIFocus::UpGroups(std::vector<FocusGroup*>& up) const {
    up.clear();
    Engine* engine = Engine::Current();
    if (!engine) return;
    engine->ui().RootCanvases(roots_);
    for (Canvas* c : roots_) {
        if (!c->isActiveAndEnabled()) continue;
        for (const Ref<GameObject>& o : c->passLists().focus)
            if (c->Reaches(o.get()))
                o->ForEachComponent<FocusGroup>([&](FocusGroup* g) {
                    if (g->IsUp()) up.push_back(g);
                });
    }
}

FocusGroup* UIFocus::Top() const {
    const std::vector<FocusGroup*> up = UpGroups();
    return up.empty() ? nullptr : up.back();
}

void UIFocus::Process(bool pointerDown) {
    actions_ = {};
    Engine* engine = Engine::Current();
    if (!engine) return;
    const Input& in = engine->input();
    auto key = [&](Key k) { return in.KeyDown(k); };
    auto pad = [&](GamepadButton b) { return in.ButtonDown(b); };

    // The stick moves the focus once per push past the threshold, as a key would.
    const float stick = in.Stick();
    int stickStep = 0;
    if (std::fabs(stick) >= kStickThreshold && std::fabs(stickSeen_) < kStickThreshold)
        stickStep = stick < 0 ? -1 : 1;
    stickSeen_ = stick;

    std::vector<FocusGroup*>& up = up_;
    UpGroups(up);
    // A group that comes up (a popup opening, even one reused for other content) starts at its default;
    // one that stayed up under a popup keeps its place.
    for (FocusGroup* g : up)
        if (std::none_of(upLastFrame_.begin(), upLastFrame_.end(),
                         [g](const Ref<FocusGroup>& r) { return r.get() == g; }))
            g->ResetFocus();
    upLastFrame_.assign(up.begin(), up.end());
    FocusGroup* top = up.empty() ? nullptr : up.back();
    ringGroup_ = top;

    // Any key shows the ring, except left and right where the group leaves them to the screen (hops
    // before the run, the carousel): those say nothing of where the player will go next.
    if (pointerDown) shown_ = false;
    const bool wasShown = shown_;
    const bool sideIsScreens = top && top->keys == FocusGroup::Keys::UpDown;
    if (AnyKeyOrButton(in, sideIsScreens) || (stickStep != 0 && !sideIsScreens)) shown_ = true;
    if (!top) return;
    const bool prev = key(Key::Up) || key(Key::W) || pad(GamepadButton::DpadUp);
    const bool next = key(Key::Down) || key(Key::S) || pad(GamepadButton::DpadDown);
    const bool sidePrev = key(Key::Left) || key(Key::A) || pad(GamepadButton::DpadLeft) || stickStep < 0;
    const bool sideNext = key(Key::Right) || key(Key::D) || pad(GamepadButton::DpadRight) || stickStep > 0;
    const bool press = key(Key::Enter) || key(Key::Space) || pad(GamepadButton::South);
    const bool back = key(Key::Escape) || pad(GamepadButton::East);

    if (back) {
        actions_.back = top->Back();
        return;
    }
    if (press) {
        actions_.pressed = top->Press();
        return;
    }
    int step = (next ? 1 : 0) - (prev ? 1 : 0);
    if (top->keys == FocusGroup::Keys::All) step += (sideNext ? 1 : 0) - (sidePrev ? 1 : 0);
    if (step == 0) return;
    // The first move of a player who just took up the keys shows where the focus is; the next moves it.
    if (!wasShown) {
        top->focused();
        actions_.moved = true;
        return;
    }
    actions_.moved = top->Move(step > 0 ? 1 : -1);
}

const GameObject* UIFocus::RingTarget() const {
    if (!shown_ || !ringGroup_ || !ringGroup_->IsUp()) return nullptr;
    Selectable* s = ringGroup_->focused();
    return s ? s->gameObject() : nullptr;
}

// ---- the ring ----

void UIFocus::AppendRing(DrawList& out, const UIFrame& frame, std::int32_t mask) {
    const Rect r = frame.rect;
    const float m = kRingMargin, k = kRingCorner;
    const float x0 = r.x - m, y0 = r.y - m, x1 = r.x + r.width + m, y1 = r.y + r.height + m;
    const Color gold = Color::Bytes(255, 201, 74);
    const Color dark = Color::Bytes(11, 12, 24).WithAlpha(0.85f);
    auto box = [&](float x, float y, float w, float h, Color col, PictureId picture, bool fx, bool fy) {
        if (w <= 0 || h <= 0) return;
        DrawCommand c;
        c.kind = DrawKind::Sprite;
        c.picture = picture;
        c.transform = frame.toCanvas;
        c.size = {w, h};
        c.pivot = {-x / w, -y / h};
        c.color = col;
        c.flipX = fx;
        c.flipY = fy;
        c.mask = mask;
        c.maskMode = mask >= 0 ? MaskMode::VisibleInside : MaskMode::None;
        out.ui.push_back(c);
    };
    // Straight runs between the corners: dark edge, gold band, dark edge, from the outside in.
    const float bands[3][2] = {{0, kRingEdge}, {kRingEdge, kRingBand}, {kRingEdge + kRingBand, kRingEdge}};
    for (int i = 0; i < 3; ++i) {
        const float off = bands[i][0], t = bands[i][1];
        const Color col = i == 1 ? gold : dark;
        box(x0 + k, y1 - off - t, x1 - x0 - 2 * k, t, col, kNoPicture, false, false);  // top
        box(x0 + k, y0 + off, x1 - x0 - 2 * k, t, col, kNoPicture, false, false);      // bottom
        box(x0 + off, y0 + k, t, y1 - y0 - 2 * k, col, kNoPicture, false, false);      // left
        box(x1 - off - t, y0 + k, t, y1 - y0 - 2 * k, col, kNoPicture, false, false);  // right
    }
    // The corner picture is the top-left quarter of the ring, in its own colours; flips give the others.
    const PictureId corner = Pictures::Intern("Sprites/HUD/FocusCorner");
    box(x0, y1 - k, k, k, Color::White(), corner, false, false);
    box(x1 - k, y1 - k, k, k, Color::White(), corner, true, false);
    box(x0, y0, k, k, Color::White(), corner, false, true);
    box(x1 - k, y0, k, k, Color::White(), corner, true, true);
}

}  // namespace engine
