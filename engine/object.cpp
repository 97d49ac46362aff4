/*
 * Implements the scene tree: objects that carry components, transforms that link them as parents
 * and children, and the tables that number layers and tags. A changed local value is reported
 * through Changed(), which counts up versions and may put the transform on a shared list; World()
 * compares those counts to decide whether its kept matrix still holds. Active and being-destroyed
 * states are pushed down a branch by SpreadUp(), so reading them needs no walk. Timed calls,
 * routines and destruction are handed to the Engine. Counters, list and tables are static and
 * unlocked, so this code must stay on one thread.
 */
#include "engine/object.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <unordered_map>

#include "engine/assets.h"
#include "engine/engine.h"

namespace engine {

// ---- Component ----

Transform* Component::transform() const {
    // Null until Attach has set the owner, as in a component's own constructor.
    return owner_ ? owner_->transform() : nullptr;
}

// The calls from here to StopAllRoutines follow owner_ without a test, so they must wait until
// Attach has run: Awake may use them, a constructor may not.
void Component::Invoke(std::function<void()> fn, float delay) {
    owner_->engine_->Invoke(this, std::move(fn), delay, false);
}
void Component::InvokeRealtime(std::function<void()> fn, float delay) {
    owner_->engine_->Invoke(this, std::move(fn), delay, true);
}
void Component::CancelInvokes() {
    owner_->engine_->CancelInvokes(this);
}
RoutineId Component::StartRoutine(Routine r) {
    return owner_->engine_->StartRoutine(this, std::move(r));
}
void Component::StopRoutine(RoutineId id) {
    owner_->engine_->StopRoutine(id);
}
void Component::StopAllRoutines() {
    owner_->engine_->StopRoutines(this);
}

// ---- Transform ----

Transform::~Transform() {
    // The entry is blanked, not erased: erasing would shift the later ones and make their movedAt_
    // wrong. TakeMoved skips nulls.
    if (noted_) moved_[movedAt_] = nullptr;
}

void Transform::NoteMoved() {
    // Only areas are looked for on and below what is taken from the list: a branch that carries none is
    // left off (most changes are of the interface, pictures and particles). An area put below it later is
    // seen as new, and a branch with areas put below it is noted itself.
    if (!areasBelow_) return;
    noted_ = true;
    // The index is taken before the push, so it is the place the new entry is about to get.
    movedAt_ = static_cast<std::uint32_t>(moved_.size());
    moved_.push_back(this);
}

// A negative delta relies on unsigned wrap-around: -1 becomes 4294967295, and adding that to 3
// gives 2. The loop starts at this transform, so areasBelow_ includes its own areas.
void Transform::CountArea(int delta) {
    areasHere_ += static_cast<std::uint32_t>(delta);
    for (Transform* t = this; t; t = t->parent_) t->areasBelow_ += static_cast<std::uint32_t>(delta);
}

void Transform::CarryAreas(int sign) {
    if (!areasBelow_) return;
    // Taking off also works by wrap-around: for 3 areas n is 4294967293, and a parent holding 10
    // ends at 7.
    const std::uint32_t n = sign > 0 ? areasBelow_ : 0u - areasBelow_;
    for (Transform* p = parent_; p; p = p->parent_) p->areasBelow_ += n;
}

Matrix2D Transform::LocalMatrix() const {
    // Most objects are not turned: skip the trigonometry (physics and drawing ask for thousands a frame).
    if (localEuler_.x == 0 && localEuler_.y == 0 && localEuler_.z == 0)
        return {localScale_.x, 0, 0, localScale_.y, localPosition_.x, localPosition_.y};
    // A turn about x or y is seen edge-on in 2D: it narrows the other axis by the cosine.
    const float sx = localScale_.x * std::cos(localEuler_.y * kDeg2Rad);
    // With scale 1, a 60 degree turn about x leaves 0.5 of the height, and 180 degrees gives -1, a
    // mirror image.
    const float sy = localScale_.y * std::cos(localEuler_.x * kDeg2Rad);
    return Matrix2D::TRS(localPosition_.xy(), localEuler_.z, {sx, sy});
}

const Transform::WorldCache& Transform::World() const {
    // Every change of a local value counts up its transform's version, and every change of a parent counts
    // up parentChanges: while neither sum moved, nothing the world matrix is made of did.
    if (world_.seen == changes_ && world_.parents == parentChanges_) return world_;
    // Something changed somewhere, so the chain is walked to see whether it was in here. If its
    // sum is the same, only `seen` is brought up to date, and the next call can return at the
    // first test.
    const std::uint64_t chain = chainVersion();
    if (world_.chain == chain && world_.parents == parentChanges_) {
        world_.seen = changes_;
        return world_;
    }
    // Multiplied from this transform up, in the order it always was, so every figure stays the same to
    // the last bit.
    Matrix2D m = LocalMatrix();
    for (const Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    world_.matrix = m;
    // Depths are simply added, untouched by scale or turn. Asking the parent also refreshes its
    // cache, and so on up to the root.
    world_.z = parent_ ? parent_->World().z + localPosition_.z : localPosition_.z;
    world_.chain = chain;
    world_.parents = parentChanges_;
    world_.seen = changes_;
    return world_;
}

// Goes through the parent's matrix rather than this transform's own, so siblings share one cached
// result and no matrix is built here.
Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    const WorldCache& up = parent_->World();
    const Vector2 p = up.matrix.Apply(localPosition_.xy());
    return {p.x, p.y, up.z + localPosition_.z};
}

// Takes the world point back through the parent's matrix. Under an unturned parent at x 10 with
// scale 2, a world x of 14 is stored as 2, since 2 * 2 + 10 = 14.
void Transform::SetPosition(Vector3 p) {
    Changed();
    if (!parent_) {
        localPosition_ = p;
        return;
    }
    const WorldCache& up = parent_->World();
    const Vector2 l = up.matrix.Inverse().Apply(p.xy());
    localPosition_ = {l.x, l.y, p.z - up.z};
}

Vector3 Transform::eulerAngles() const {
    Vector3 e = localEuler_;
    for (const Transform* p = parent_; p; p = p->parent_) e += p->localEuler_;
    return e;
}

void Transform::SetEulerAngles(Vector3 e) {
    // Undoes the plain sum eulerAngles() makes: if the parents add up to 30 and 90 is asked for,
    // 60 is stored.
    localEuler_ = parent_ ? e - parent_->eulerAngles() : e;
    Changed();
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_)
        s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const WorldCache& w = World();
    const Vector2 p = w.matrix.Apply(local.xy());
    return {p.x, p.y, w.z + local.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const WorldCache& w = World();
    const Vector2 p = w.matrix.Inverse().Apply(world.xy());
    return {p.x, p.y, world.z - w.z};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // World values must be read while the old parent is still linked; afterwards they would be
    // worked out from the new one.
    const Vector3 worldPos = position();
    const Vector3 worldRot = eulerAngles();
    const Vector3 worldScale = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent_->ShapeChanged();
    }
    // CarryAreas works on whatever parent_ points to, so the two calls have to stand on either
    // side of the assignment.
    CarryAreas(-1);
    parent_ = parent;
    CarryAreas(+1);
    Changed();
    // The version sum alone could miss a new parent: own version 4 under a parent at 3 gives 7,
    // and after the move 5 under a parent at 2 gives 7 again.
    ++parentChanges_;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->ShapeChanged();
    }
    // Has to follow the assignment of parent_, because the active and pending answers are taken
    // from the new parent.
    owner_->SpreadUp();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetEulerAngles(worldRot);
        if (parent_) {
            const Vector3 ps = parent_->lossyScale();
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            // Written without Changed(): the two setters above have already counted a change, and
            // nothing asks for this transform's matrix in between. Where the parent's scale is 0
            // the world scale is kept undivided.
            localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        } else {
            localScale_ = worldScale;
        }
    }
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    sib.push_back(this);
    parent_->ShapeChanged();
}

void Transform::SetAsFirstSibling() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    sib.insert(sib.begin(), this);
    parent_->ShapeChanged();
}

// Several children may share a name: for "a/b", when the first "a" has no "b", the search goes on
// with the next "a".
Transform* Transform::Find(const std::string& name) const {
    const auto slash = name.find('/');
    const std::string head = name.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_->name() != head || c->owner_->pendingDestroy()) continue;
        if (slash == std::string::npos) return c;
        if (Transform* t = c->Find(name.substr(slash + 1))) return t;
    }
    return nullptr;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// ---- Layers ----

namespace {
struct LayerTable {
    std::vector<std::string> names{"Default"};
    std::unordered_map<std::string, int> ids{{"Default", 0}};
    std::vector<std::string> known;  // empty: any name
};
LayerTable& Layer() {
    static LayerTable t;
    return t;
}
}  // namespace

int Layers::NameToLayer(const std::string& name, const GameObject* of) {
    auto& t = Layer();
    auto it = t.ids.find(name);
    // Looked up before the limit is checked, so a name numbered before Restrict was called is
    // still accepted.
    if (it != t.ids.end()) return it->second;
    if (!t.known.empty() && std::find(t.known.begin(), t.known.end(), name) == t.known.end()) {
        std::string line = "layer \"" + OneLine(name) + "\"";
        if (of) line += " of object \"" + OneLine(of->name()) + "\"";
        line += " is not one of the layers:";
        for (const std::string& k : t.known) line += " " + k;
        throw ContentError(line);
    }
    // A mask has 32 bits, one per layer, so numbers stop at 31 and a further new name gets -1.
    if (t.names.size() >= 32) return -1;
    const int id = static_cast<int>(t.names.size());
    t.names.push_back(name);
    t.ids.emplace(name, id);
    return id;
}

void Layers::Restrict(std::vector<std::string> known) {
    Layer().known = std::move(known);
}

const std::string& Layers::LayerToName(int layer) {
    auto& t = Layer();
    static const std::string none;
    return layer >= 0 && static_cast<std::size_t>(layer) < t.names.size()
               ? t.names[static_cast<std::size_t>(layer)]
               : none;
}

std::uint32_t Layers::Mask(std::initializer_list<const char*> names) {
    std::uint32_t m = 0;
    for (const char* n : names) {
        const int id = NameToLayer(n);
        // A layer without a number is left out, as shifting by -1 is undefined. Layers 0 and 3
        // give 1 + 8 = 9.
        if (id >= 0) m |= 1u << id;
    }
    return m;
}

// ---- Tags ----

namespace {
// Together with equal_to<>, is_transparent lets find() take a string_view without building a
// std::string for each look-up.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
struct TagTable {
    std::deque<std::string> names{"Untagged"};  // a deque: tag() hands out references that must stay put
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids{{"Untagged", Tags::Untagged}};
};
TagTable& TagNames() {
    static TagTable t;
    return t;
}
}  // namespace

int Tags::Id(std::string_view name) {
    auto& t = TagNames();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return it->second;
    const int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

int Tags::Find(std::string_view name) {
    auto& t = TagNames();
    auto it = t.ids.find(name);
    return it == t.ids.end() ? -1 : it->second;
}

const std::string& Tags::Name(int id) {
    auto& t = TagNames();
    static const std::string none;
    return id >= 0 && static_cast<std::size_t>(id) < t.names.size() ? t.names[static_cast<std::size_t>(id)]
                                                                    : none;
}

// ---- GameObject ----

GameObject::GameObject(Engine* engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(this) {}

// Members die in reverse order of declaration, so the components go while the transform still
// exists.
GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer == layer_) return;
    // Counted after the early return, so setting the same layer again does not make others sort
    // anew.
    ++layerChanges_;
    const int from = layer_;
    layer_ = layer;
    if (engine_) engine_->layerLists_.Moved(this, from, layer);
}

// Reads the parent's finished answers, so the parent must be up to date first; the recursion keeps
// that order from the top down. An object switched off by itself stays inactive when its parent is
// switched on.
void GameObject::SpreadUp() {
    const Transform* p = transform_.parent();
    const GameObject* up = p ? p->gameObject() : nullptr;
    const bool active = active_ && (!up || up->activeUp_);
    const bool pending = pendingDestroy_ || (up && up->pendingUp_);
    // Unchanged here: what hangs below was worked out from these same answers.
    if (active == activeUp_ && pending == pendingUp_) return;
    activeUp_ = active;
    pendingUp_ = pending;
    for (Transform* c : transform_.children()) c->gameObject()->SpreadUp();
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    return Engine::Get().CreateObject(name, parent);
}

void GameObject::Attach(Component* c, std::uint32_t calls) {
    // The owner is set before the engine gets the component, as the component's own calls reach
    // the engine through it.
    c->owner_ = this;
    transform_.ShapeChanged();
    engine_->AttachComponent(c, calls);
}

namespace {
// Active and not on its way out, all the way up: a child goes with the object destroyed above it.
bool Findable(const GameObject* o) {
    return o->activeInHierarchy() && !o->pendingDestroyInHierarchy();
}
}  // namespace

GameObject* GameObject::Find(const std::string& name) {
    for (GameObject* o : Engine::Get().objects())
        if (o->name_ == name && Findable(o)) return o;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    // Tags::Find, unlike Tags::Id, gives no number to an unknown name, so a search cannot fill the
    // table and a tag never used ends here without a scan.
    const int id = Tags::Find(tag);
    if (id < 0) return nullptr;
    for (GameObject* o : Engine::Get().objects())
        if (o->tag_ == id && Findable(o)) return o;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    const int id = Tags::Find(tag);
    if (id < 0) return out;
    for (GameObject* o : Engine::Get().objects())
        if (o->tag_ == id && Findable(o)) out.push_back(o);
    return out;
}

void Destroy(GameObject* obj, float delay) {
    // Null is ignored, so callers need not test first.
    if (obj) Engine::Get().Destroy(obj, delay);
}
void Destroy(Component* c) {
    if (c) Engine::Get().Destroy(c);
}

void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // Only a root object can survive; a child goes with its root.
    Transform* t = obj->transform();
    while (t->parent()) t = t->parent();
    t->gameObject()->survivesLoad_ = true;
}

}  // namespace engine
