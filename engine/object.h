// Scene objects: GameObject with its Transform and Components, and Ref, the handle that knows when its
// object is gone. Objects live in the current Engine; Destroy takes effect at the end of the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/routine.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Collider2D;

// Shared liveness of one object: handles keep the token alive, the object clears `alive` when it goes.
// Not atomic on purpose: game code is single-threaded.
struct LifeToken {
    int refs = 1;
    bool alive = true;
};

class LifeRef {
  public:
    LifeRef() = default;
    explicit LifeRef(LifeToken* t) : t_(t) {}
    LifeRef(const LifeRef& o) : t_(o.t_) {
        if (t_) ++t_->refs;
    }
    LifeRef(LifeRef&& o) noexcept : t_(o.t_) { o.t_ = nullptr; }
    LifeRef& operator=(LifeRef o) noexcept {
        std::swap(t_, o.t_);
        return *this;
    }
    ~LifeRef() {
        if (t_ && --t_->refs == 0) delete t_;
    }
    bool alive() const { return t_ && t_->alive; }
    void kill() {
        if (t_) t_->alive = false;
    }
    const LifeToken* token() const { return t_; }

  private:
    LifeToken* t_ = nullptr;
};

// Base of everything that can be destroyed and referred to by a Ref.
class Object {
  public:
    Object() : life_(new LifeToken) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_.kill(); }

    bool IsAlive() const { return life_.alive(); }
    const LifeRef& life() const { return life_; }

  protected:
    void MarkDead() { life_.kill(); }

  private:
    LifeRef life_;
};

// A handle to an Object that may be destroyed: false once the object is gone. The idiom for
// "none or destroyed" is `if (!ref)`.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    // Through Object, so a game class with a member of its own named `life` still has handles.
    Ref(T* p) : p_(p), life_(p ? static_cast<const Object*>(p)->life() : LifeRef()) {}  // NOLINT
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o)  // NOLINT: handles convert freely
        : p_(o.get()), life_(o.get() ? static_cast<const Object*>(o.get())->life() : LifeRef()) {}

    T* get() const { return life_.alive() ? p_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return p_ && life_.alive(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

  private:
    T* p_ = nullptr;
    LifeRef life_;
};

// Which callbacks a component class really has; found at compile time by AddComponent.
enum CallbackBits : std::uint32_t {
    kCallsStart = 1u << 0,
    kCallsUpdate = 1u << 1,
    kCallsFixedUpdate = 1u << 2,
    kCallsTrigger = 1u << 3,
    kCallsLateUpdate = 1u << 4,
};

class Component : public Object {
  public:
    ~Component() override = default;

    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;

    bool enabled() const { return enabled_; }
    inline void SetEnabled(bool on);
    // How often it was switched back on: systems that sample state once a step (physics) see from this
    // that it was off in between.
    std::uint32_t enableCount() const { return enableCount_; }
    // Enabled and on an object that is active in the hierarchy.
    inline bool isActiveAndEnabled() const;

    // Callbacks, called by the engine. Awake at creation, Start before the first frame update it takes
    // part in, FixedUpdate each physics step, OnTriggerEnter2D when another area starts to overlap one of
    // this object's areas, OnDestroy when the component or its object is destroyed.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    // Once a frame after every Update, delayed call, routine and value animation of the frame: what must
    // see where things ended up before the frame is drawn (a camera that keeps something in view).
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnDestroy() {}

    // Delayed calls and routines owned by this component; they stop when it is destroyed.
    void Invoke(std::function<void()> fn, float delay);          // game time
    void InvokeRealtime(std::function<void()> fn, float delay);  // real time
    void CancelInvokes();
    // Starts a routine: it runs at once up to its first wait, then resumes in the frame loop.
    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Destroy was called on it (or its object); it goes at the end of the frame.
    bool pendingDestroy() const { return pendingDestroy_ || destroyed_; }

    // The callbacks this component's class really overrides (CallbackBits), known from AddComponent.
    std::uint32_t callbacks() const { return calls_; }

  private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    std::uint64_t creation_ = 0;  // the engine's count of components made before it: its place in every phase
    std::uint32_t calls_ = 0;
    bool enabled_ = true;
    bool started_ = false;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    std::uint32_t enableCount_ = 0;
};

class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }

    // Local values, relative to the parent.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Changed();
    }
    Vector3 localEulerAngles() const { return localEuler_; }  // degrees; z turns about the view axis
    void SetLocalEulerAngles(Vector3 e) {
        localEuler_ = e;
        Changed();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Changed();
    }

    // World values.
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Vector3 eulerAngles() const;  // the sum of the angles up the parent chain
    void SetEulerAngles(Vector3 e);
    Vector3 lossyScale() const;
    void Translate(Vector3 delta) { SetPosition(position() + delta); }
    void Rotate(Vector3 degrees) {
        localEuler_ += degrees;
        Changed();
    }

    // Local and world 2D matrices. Turning about x or y (a card flip) shows as a squeeze of that axis.
    // The world matrix is kept from one call to the next until the chain's versions say it may have
    // changed (see chainVersion).
    Matrix2D LocalMatrix() const;
    Matrix2D LocalToWorld() const { return World().matrix; }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* parent() const { return parent_; }
    // Reparents; keeps the world position (and rotation and scale, as far as 2D allows) when asked.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<std::size_t>(i)); }
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // A direct child by name, active or not, that is not being destroyed; "a/b" looks further down.
    Transform* Find(const std::string& name) const;
    bool IsChildOf(const Transform* other) const;

    // Changes of the local values, counted: the sum up the parent chain grows whenever the world matrix
    // may have changed, unless the chain itself changed, which parentChanges() counts for every
    // transform. Caches of world shapes compare both instead of the matrices.
    std::uint64_t chainVersion() const {
        std::uint64_t v = version_;
        for (const Transform* p = parent_; p; p = p->parent_) v += p->version_;
        return v;
    }
    static std::uint32_t parentChanges() { return parentChanges_; }
    // Changes of the shape of the tree below this transform, counted: a child added, taken away or moved
    // among its siblings, or a component given to an object, anywhere below it or on itself. Lists of a
    // tree's objects in tree order (the UI passes') compare it to know when to walk the tree again.
    std::uint32_t shapeVersion() const { return shapeVersion_; }
    // This transform's own count, for a caller that walks the chain anyway (the physics step).
    std::uint32_t version() const { return version_; }

    // The transforms that changed since the list was last taken, each once, in the order of their first
    // change (null where one has died since): moved (their own values or parent), or their object or one
    // of its components switched on or off or marked for destruction, while they or a transform below
    // them carried a physics area (others are left off). Whoever takes the list (the physics step and ray
    // casts) looks at them and what hangs below them instead of at every transform; takes() counts the
    // takings, so a second taker (another engine's physics) knows it missed some and looks at everything.
    template <typename Fn>
    static void TakeMoved(Fn&& fn) {
        ++takes_;
        for (Transform* t : moved_)
            if (t) {
                t->noted_ = false;
                fn(t);
            }
        moved_.clear();
    }
    static std::uint32_t takes() { return takes_; }
    // Puts it on that list without a move: what switching its object or a component on it does.
    void NoteChanged() {
        if (!noted_) NoteMoved();
    }
    // The physics' areas on its object, counted by the physics as they come and go, and the same summed
    // over everything below it too: a walk down from a changed transform passes over branches with none.
    void CountArea(int delta);
    std::uint32_t areasHere() const { return areasHere_; }
    std::uint32_t areasBelow() const { return areasBelow_; }

  private:
    friend class GameObject;
    friend class Engine;
    // The world matrix and depth as last worked out, and the chain's versions they were worked out for.
    struct WorldCache {
        Matrix2D matrix;
        float z = 0;
        std::uint64_t chain = ~std::uint64_t{0};
        std::uint32_t parents = 0;
        // changes_ when the chain was last found unchanged: while no transform anywhere changed since,
        // the chain need not be walked to know it (physics and drawing ask thousands of times a step).
        std::uint64_t seen = ~std::uint64_t{0};
    };
    const WorldCache& World() const;
    // Counts a change of shape here and on every transform above.
    void ShapeChanged() {
        for (Transform* t = this; t; t = t->parent_) ++t->shapeVersion_;
    }
    void Changed() {
        ++version_;
        ++changes_;
        if (!noted_) NoteMoved();
    }
    void NoteMoved();
    // Moves this branch's count of areas off its parents' (-1) or onto them (+1).
    void CarryAreas(int sign);

    GameObject* owner_;
    Transform* parent_ = nullptr;
    mutable WorldCache world_;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_ = Vector3::One();
    std::uint32_t version_ = 0;
    std::uint32_t shapeVersion_ = 0;
    std::uint32_t movedAt_ = 0;  // its place in moved_ while noted_
    std::uint32_t areasHere_ = 0;
    std::uint32_t areasBelow_ = 0;  // with its own
    bool noted_ = false;
    static inline std::uint32_t parentChanges_ = 0;
    static inline std::uint64_t changes_ = 0;  // changes of any transform's local values
    static inline std::vector<Transform*> moved_;
    static inline std::uint32_t takes_ = 0;
};

// Layers by name: "Default" is 0; names are given numbers in the order they are first asked for.
class Layers {
  public:
    // `of` names the object asking, for the error line.
    static int NameToLayer(const std::string& name, const GameObject* of = nullptr);
    // Limits the names to `known` (a game's own layers): asking for any other name then throws a
    // ContentError naming it and the object asking, where it would otherwise become a new, empty layer
    // and a misspelt name would go unnoticed. Numbers are still given in the order names are first asked
    // for. An empty list lifts the limit.
    static void Restrict(std::vector<std::string> known);
    static const std::string& LayerToName(int layer);
    // The mask of the named layers.
    static std::uint32_t Mask(std::initializer_list<const char*> names);
};

// Tags by name: "Untagged" is 0; names are given numbers in the order they are first used. Objects keep
// the number, so comparing tags compares numbers; the names stay for content, look-ups and error lines.
class Tags {
  public:
    static constexpr int Untagged = 0;
    // The tag's number, given on its first use.
    static int Id(std::string_view name);
    // The tag's number, or -1 for a name no object was ever given (no look-up makes a new one).
    static int Find(std::string_view name);
    // "" for a number never given.
    static const std::string& Name(int id);
};

class GameObject : public Object {
  public:
    // Made in the current engine, active, at the scene root (or under parent).
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return Tags::Name(tag_); }
    int tagId() const { return tag_; }
    void SetTag(std::string_view t) { tag_ = Tags::Id(t); }
    bool CompareTag(int tagId) const { return tag_ == tagId; }
    bool CompareTag(std::string_view t) const { return tag_ == Tags::Find(t); }
    int layer() const { return layer_; }
    // Also moves it between its engine's lists by layer (Engine::layerLists()).
    void SetLayer(int layer);
    void SetLayer(const std::string& name) { SetLayer(Layers::NameToLayer(name, this)); }
    // How often any object's layer changed: what sorts areas by layer knows from it when to sort again.
    static std::uint32_t layerChanges() { return layerChanges_; }

    bool activeSelf() const { return active_; }
    // Kept up to date as objects are switched, given another parent or marked for destruction (the
    // change spreads down the branch at once): the update loops ask it of every component every frame.
    bool activeInHierarchy() const { return activeUp_; }
    void SetActive(bool on) {
        if (on && !active_) ++activationCount_;
        if (on == active_) return;
        transform_.NoteChanged();
        active_ = on;
        SpreadUp();
    }
    // How often it was made active again (see Component::enableCount).
    std::uint32_t activationCount() const { return activationCount_; }

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    // Adds a component and calls its Awake at once.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    // Calls fn(T*) for each of them in order, making no list (what the systems ask of every object every
    // frame); components added by fn are seen too.
    template <typename T, typename Fn>
    void ForEachComponent(Fn&& fn) const;
    // This object first, then its children depth first; inactive ones only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Look-ups in the current engine: active objects only, in creation order; an object destroyed earlier
    // in the frame (or under one that was) is no longer found.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    bool pendingDestroy() const { return pendingDestroy_; }
    // This object or one above it is being destroyed: kept like activeInHierarchy.
    bool pendingDestroyInHierarchy() const { return pendingUp_; }

  private:
    friend class Engine;
    friend class Component;
    friend class Transform;  // a new parent changes what the object inherits (SpreadUp)
    friend void DontDestroyOnLoad(GameObject* obj);
    GameObject(Engine* engine, std::string name);
    void Attach(Component* c, std::uint32_t calls);

    Engine* engine_;
    std::uint64_t serial_ = 0;  // its place in the engine's creation order: a later object has a larger one
    std::string name_;
    int tag_ = Tags::Untagged;
    int layer_ = 0;
    bool active_ = true;
    bool pendingDestroy_ = false;
    bool survivesLoad_ = false;
    std::uint32_t activationCount_ = 0;
    // activeInHierarchy's and pendingDestroyInHierarchy's answers.
    bool activeUp_ = true;
    bool pendingUp_ = false;
    static inline std::uint32_t layerChanges_ = 0;
    // Works both answers out again from the parent's, and those below where they changed.
    void SpreadUp();
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Destruction at the end of the frame (or after a delay in game seconds); children go with the object.
void Destroy(GameObject* obj, float delay = 0);
void Destroy(Component* c);
// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* obj);

// ---- inline definitions (asked for by every system, every frame) ----

inline void Component::SetEnabled(bool on) {
    if (on && !enabled_) ++enableCount_;
    if (on != enabled_ && owner_) owner_->transform()->NoteChanged();
    enabled_ = on;
}

inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

// ---- templates ----

template <typename T>
constexpr std::uint32_t CallbacksOf() {
    std::uint32_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) bits |= kCallsStart;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= kCallsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        bits |= kCallsFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= kCallsLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter2D), void (Component::*)(Collider2D*)>)
        bits |= kCallsTrigger;
    return bits;
}

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* c = owned.get();
    components_.push_back(std::move(owned));
    Attach(c, CallbacksOf<T>());
    return c;
}

namespace detail {
// Whether a component is a T. The answer depends only on the component's class, so it is worked out with
// dynamic_cast once per class and then looked up: the engine's systems ask every object for the same few
// types every frame, and a dynamic_cast walks the class hierarchy comparing type names each time.
template <typename T>
bool IsA(const Component* c) {
    struct Known {
        const std::type_info* type;
        bool is;
    };
    static std::vector<Known> known;
    const std::type_info* type = &typeid(*c);
    // A class found moves one place forward, so the classes asked about most are found first.
    for (std::size_t i = 0; i < known.size(); ++i)
        if (known[i].type == type) {
            const bool is = known[i].is;
            if (i > 0) std::swap(known[i], known[i - 1]);
            return is;
        }
    const bool is = dynamic_cast<const T*>(c) != nullptr;
    known.push_back({type, is});
    return is;
}

template <typename T>
T* As(Component* c) {
    if (!IsA<T>(c)) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);
}
}  // namespace detail

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = detail::As<T>(c.get())) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = detail::As<T>(c.get())) out.push_back(t);
    return out;
}

template <typename T, typename Fn>
void GameObject::ForEachComponent(Fn&& fn) const {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyed_)
            if (auto* t = detail::As<T>(c)) fn(t);
    }
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.children()) {
        auto sub = child->gameObject()->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace engine
