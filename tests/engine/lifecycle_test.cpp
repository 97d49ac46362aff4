// The frame loop: callback order, destruction at the end of the frame, handles, scenes and templates.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/tween.h"

using namespace engine;

namespace {
// Builds small scenes, steps them through a headless backend and compares the callbacks that ran,
// in order, with a written-out list. Components defined here append to g_calls, either directly or
// through a log pointer, or keep what they saw in fields that the test reads afterwards. Whether
// Destroy is called from inside a frame matters throughout: from an Update the object lasts to the
// end of that frame, while from the test body it is normally gone when the call returns. The
// transform tests check world values against ones worked out from the local values alone, and the
// layer and tag tests check the mapping between names and numbers.
std::vector<std::string> g_calls;

// Awake is logged inside AddComponent, so a test that wants only a frame's calls clears g_calls
// after building its scene. LateUpdate is not recorded.
class Recorder : public Component {
  public:
    explicit Recorder(std::string n) : name_(std::move(n)) {}
    void Awake() override { g_calls.push_back(name_ + ".Awake"); }
    void Start() override { g_calls.push_back(name_ + ".Start"); }
    void Update() override { g_calls.push_back(name_ + ".Update"); }
    void FixedUpdate() override { g_calls.push_back(name_ + ".FixedUpdate"); }
    void OnDestroy() override { g_calls.push_back(name_ + ".OnDestroy"); }
    std::string name_;
};

// Writes nothing to g_calls, so it can share a scene with recording components without changing
// the expected list.
class UpdateOnly : public Component {
  public:
    void Update() override { ++updates; }
    int updates = 0;
};

// The engine is torn down after the test body, and components still alive then can log OnDestroy.
// That is why g_calls is a global, which outlives the engine, and why SetUp empties it before each
// test.
class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { g_calls.clear(); }
    Engine engine;
    // Built from engine, so it has to stay declared after it: members are constructed in order of
    // declaration and destroyed in reverse.
    HeadlessBackend backend{engine, 0.02f};  // one fixed step per frame
};
}  // namespace

TEST_F(LifecycleTest, AwakeAtOnceThenStartFixedUpdateUpdateInOrder) {
    auto* a = GameObject::Create("a");
    a->AddComponent<Recorder>("a");
    // Checked before any frame has run, which shows that Awake happens within AddComponent and
    // Start does not.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake"}));
    backend.StepFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.Start", "a.FixedUpdate", "a.Update"}));
    g_calls.clear();
    // The second frame shows that Start runs once only: the log was emptied, and just the two
    // repeating callbacks come back.
    backend.StepFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.FixedUpdate", "a.Update"}));
}

TEST_F(LifecycleTest, ComponentMadeDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        void Update() override {
            // Makes the recorder in the first Update only. Without the check each frame would add
            // another, and the second frame would log a further late.Awake.
            if (!made) made = GameObject::Create("late")->AddComponent<Recorder>("late");
        }
        Recorder* made = nullptr;
    };
    GameObject::Create("s")->AddComponent<Spawner>();
    backend.StepFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Awake"}));
    backend.StepFrame();
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"late.Awake", "late.Start", "late.FixedUpdate", "late.Update"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndHandlesTellItIsGone) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    auto* rec = child->AddComponent<Recorder>("child");
    // Handles are taken while both objects live. After the frame the raw pointers dangle and
    // cannot be asked anything, but a handle then tests false.
    Ref<GameObject> parentRef = parent;
    Ref<Recorder> recRef = rec;
    backend.StepFrame();

    struct Killer : Component {
        GameObject* victim = nullptr;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            if (!victim) return;
            Destroy(victim);
            // A new handle made straight after Destroy must still test true, because the object is
            // only marked until the frame ends.
            sawAliveAfterDestroy = static_cast<bool>(Ref<GameObject>(victim));
            // The killer goes on updating in later frames, when the victim has been freed, so the
            // pointer is dropped here.
            victim = nullptr;
        }
    };
    auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
    killer->victim = parent;
    g_calls.clear();
    backend.StepFrame();
    EXPECT_TRUE(killer->sawAliveAfterDestroy) << "still there until the end of the frame";
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(recRef) << "children go with their parent";
    // Only the last entry is compared: the child's recorder is older than the killer and still
    // gets its ordinary callbacks in this frame before it is destroyed.
    EXPECT_EQ(g_calls.back(), "child.OnDestroy");
    EXPECT_EQ(GameObject::Find("child"), nullptr);
    g_calls.clear();
    backend.StepFrame();
    EXPECT_TRUE(g_calls.empty()) << "a destroyed component is never called again";
}

TEST_F(LifecycleTest, DelayedDestroyAndComponentDestroy) {
    auto* o = GameObject::Create("o");
    auto* upd = o->AddComponent<UpdateOnly>();
    Ref<GameObject> ref = o;
    // At 0.02 s a frame the delay is five frames. The object must be there after four (0.08 s) and
    // gone after six (0.12 s), so rounding around the fifth does not decide the result.
    Destroy(o, 0.1f);
    backend.Run(4);  // 0.08 s
    EXPECT_TRUE(ref);
    backend.Run(2);
    EXPECT_FALSE(ref);

    auto* p = GameObject::Create("p");
    auto* u2 = p->AddComponent<UpdateOnly>();
    Ref<UpdateOnly> u2ref = u2;
    // No frame is running, so the component is freed before the next line. Its object stays and
    // only loses the component from its list.
    Destroy(u2);
    EXPECT_FALSE(u2ref);
    EXPECT_EQ(p->GetComponent<UpdateOnly>(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(p));
    (void)upd;
}

namespace {
// Destroys what it is given in its first Update.
class Destroyer : public Component {
  public:
    // Both pointers are cleared after use because this component keeps updating in later frames,
    // by which time the things they pointed to are freed.
    void Update() override {
        if (component) Destroy(component);
        if (object) Destroy(object);
        component = nullptr;
        object = nullptr;
    }
    Component* component = nullptr;
    GameObject* object = nullptr;
};
}  // namespace

TEST_F(LifecycleTest, ComponentsAndObjectsDestroyedInAFrameAreFreedAtItsEnd) {
    // A component of a live object, with or without an object going in the same frame: the object's own
    // list loses it, the object lists lose only the object that went, and a delayed destruction waits on.
    for (const bool objectToo : {false, true}) {
        SCOPED_TRACE(objectToo);
        auto* p = GameObject::Create("p");
        auto* kept = p->AddComponent<UpdateOnly>();
        auto* lost = p->AddComponent<UpdateOnly>();
        auto* victim = GameObject::Create("victim");
        auto* later = GameObject::Create("later");
        // The delay is five frames of 0.02 s: the object outlasts the single step below and is
        // gone after the six that follow it, at 0.14 s.
        Destroy(later, 0.1f);
        Ref<GameObject> laterRef = later;
        auto* d = GameObject::Create("d")->AddComponent<Destroyer>();
        d->component = lost;
        if (objectToo) d->object = victim;
        // Counted once everything is made, so that any difference after the step comes from
        // destruction alone. The four objects of a pass become three when the victim goes and stay
        // four when only a component does.
        const std::size_t objects = engine.objects().size();
        backend.StepFrame();
        ASSERT_EQ(p->components().size(), 1u) << "only the kept one";
        EXPECT_EQ(p->GetComponent<UpdateOnly>(), kept);
        EXPECT_EQ(engine.objects().size(), objects - (objectToo ? 1 : 0));
        EXPECT_TRUE(laterRef);
        backend.Run(6);
        EXPECT_FALSE(laterRef);
        // Walks a copy of the list: outside a frame Destroy frees at once and takes the object out
        // of engine.objects(), which would upset a loop over the list itself. Clearing up here
        // also lets the second pass start without the first one's objects.
        for (GameObject* o : std::vector<GameObject*>(engine.objects())) Destroy(o);
    }
}

TEST_F(LifecycleTest, InactiveObjectsAreNotUpdatedNorFound) {
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", root->transform());
    auto* upd = child->AddComponent<UpdateOnly>();
    // Only the root is switched off, yet the child stops updating and drops out of the search by
    // name: being active depends on the parents too.
    root->SetActive(false);
    backend.Run(3);
    EXPECT_EQ(upd->updates, 0);
    EXPECT_EQ(GameObject::Find("child"), nullptr);
    EXPECT_NE(root->transform()->Find("child"), nullptr) << "the transform still finds inactive children";
    root->SetActive(true);
    backend.Run(2);
    // Two updates for the two frames since the root came back: the three frames missed are not
    // made up for.
    EXPECT_EQ(upd->updates, 2);
    EXPECT_EQ(GameObject::Find("child"), child);
}

TEST_F(LifecycleTest, FindByNameAndTag) {
    auto* a = GameObject::Create("Lava");
    auto* b = GameObject::Create("p1");
    auto* c = GameObject::Create("p2");
    b->SetTag("Platform");
    c->SetTag("Platform");
    EXPECT_EQ(GameObject::Find("Lava"), a);
    // Two objects carry the tag, and the one made first is the answer. The full list below has the
    // same order of creation.
    EXPECT_EQ(GameObject::FindWithTag("Platform"), b);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Platform"), (std::vector<GameObject*>{b, c}));
    // Outside a frame, so the search on the next line must already leave it out.
    Destroy(b);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Platform"), (std::vector<GameObject*>{c}));
}

TEST_F(LifecycleTest, SceneLoadReplacesObjectsButKeepsSurvivors) {
    int built = 0;
    engine.RegisterScene(0, [&] {
        ++built;
        GameObject::Create("scene0-object");
    });
    engine.RegisterScene(1, [&] { GameObject::Create("scene1-object")->AddComponent<Recorder>("s1"); });
    // Called outside a frame, so the builder has run by the time it returns and the scene's object
    // can be found below.
    engine.LoadScene(0);
    auto* keeper = GameObject::Create("Global");
    auto* keeperChild = GameObject::Create("Fader", keeper->transform());
    DontDestroyOnLoad(keeperChild);  // a child marks its root
    Ref<GameObject> old = GameObject::Find("scene0-object");
    ASSERT_TRUE(old);
    // Ten frames of 0.02 s give the 0.2 s since the scene was loaded.
    backend.Run(10);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.2f, 1e-4);

    struct Loader : Component {
        // Asks for the load from a component that the load itself destroys. The switch is complete
        // when StepFrame returns, and the loader is gone with the rest of the old scene.
        void Update() override { Engine::Get().LoadScene(1); }
    };
    GameObject::Create("loader")->AddComponent<Loader>();
    backend.StepFrame();
    EXPECT_EQ(engine.activeScene(), 1);
    EXPECT_FALSE(old);
    EXPECT_EQ(GameObject::Find("Global"), keeper);
    EXPECT_EQ(GameObject::Find("Fader"), keeperChild);
    EXPECT_NE(GameObject::Find("scene1-object"), nullptr);
    EXPECT_EQ(GameObject::Find("loader"), nullptr);
    // The frame in which the load was asked for does not count towards the new scene's time, which
    // starts from zero.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0f, 1e-6);
    // Only the load of scene 0 ran its builder. Loading scene 1 must not build scene 0 again.
    EXPECT_EQ(built, 1);
}

namespace {
// Destroys another object when it goes, as a part that takes its whole object with it does.
class TakesAlong : public Component {
  public:
    // A handle and not a raw pointer, because the other object may be gone by the time OnDestroy
    // runs. It then tests false and nothing more is destroyed.
    Ref<GameObject> other;
    // May be left null. A component that lives until the engine goes must not point at a local of
    // the test body, which has ended by then.
    int* destroyed = nullptr;
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
        if (other) engine::Destroy(other.get());
    }
};
}  // namespace

TEST_F(LifecycleTest, WhatAnOnDestroyDestroysOutsideAFrameGoesAfterItWithoutHarm) {
    int destroyed = 0;
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent->transform());
    GameObject* sibling = GameObject::Create("Sibling");
    auto* a = child->AddComponent<TakesAlong>();
    a->other = parent;
    a->destroyed = &destroyed;
    auto* b = parent->AddComponent<TakesAlong>();
    b->other = sibling;
    b->destroyed = &destroyed;
    Ref<GameObject> p = parent, s = sibling;
    // Sets off a chain: the child's OnDestroy destroys its parent, whose OnDestroy destroys the
    // sibling. All of it is finished when this call returns.
    Destroy(child);  // no frame is running: at once, and the parent and the sibling after it
    EXPECT_FALSE(p);
    EXPECT_FALSE(s);
    // One call each for the child's part and the parent's. The child also lies under the parent
    // being destroyed, and a second OnDestroy for it would make this 3.
    EXPECT_EQ(destroyed, 2);

    // The same at the engine's end: an object destroyed along the way is not destroyed twice.
    GameObject* keeper = GameObject::Create("Keeper");
    // Nothing is checked here: the fixture tears the engine down after the body, and the keeper's
    // OnDestroy then destroys or passes over the other object. The counter is left null because
    // the local it would point to no longer exists.
    keeper->AddComponent<TakesAlong>()->other = GameObject::Create("Late");
}

namespace {
// Refuses to stay: destroys its object, or only itself, as soon as it is made.
class LeavesAtOnce : public Component {
  public:
    explicit LeavesAtOnce(bool wholeObject) : wholeObject_(wholeObject) {}
    // Runs inside AddComponent, so Destroy is called while the caller is still waiting for the
    // pointer to this component.
    void Awake() override {
        if (wholeObject_)
            Destroy(gameObject());
        else
            Destroy(this);
    }
    void Update() override { ++updates; }
    void OnDestroy() override { g_calls.push_back("left"); }
    int updates = 0;
    bool wholeObject_;
};
}  // namespace

TEST_F(LifecycleTest, WhatAnAwakeDestroysOutsideAFrameOutlivesTheAddComponentThatMadeIt) {
    for (bool wholeObject : {true, false}) {
        SCOPED_TRACE(wholeObject ? "the object" : "the component");
        g_calls.clear();
        GameObject* o = GameObject::Create("Leaver");
        auto* c = o->AddComponent<LeavesAtOnce>(wholeObject);
        // The caller still holds what AddComponent returned: it is on its way out, not freed.
        EXPECT_TRUE(wholeObject ? o->pendingDestroy() : c->pendingDestroy());
        EXPECT_EQ(c->gameObject(), o);
        // An object on its way out is already hidden from Find, although its memory is still
        // there. When only the component leaves, the object is found as before.
        EXPECT_EQ(GameObject::Find("Leaver") == nullptr, wholeObject);
        // Being marked for destruction does not call OnDestroy yet. That waits for the step below.
        EXPECT_TRUE(g_calls.empty());
        Ref<LeavesAtOnce> ref = c;
        Ref<GameObject> obj = o;
        backend.StepFrame();
        EXPECT_FALSE(ref);
        EXPECT_EQ(static_cast<bool>(obj), !wholeObject);
        EXPECT_EQ(g_calls, std::vector<std::string>{"left"}) << "gone before the frame, OnDestroy once";
        // When only the component left, its object is still alive. It is removed so that no object
        // of the same name is left for Find to meet in another pass.
        if (obj) Destroy(obj.get());
    }
}

TEST_F(LifecycleTest, TemplatesByPath) {
    engine.RegisterTemplate("Prefabs/Traps/Cannon", [] {
        auto* o = GameObject::Create("Cannon");
        o->SetTag("Trap");
        GameObject::Create("Barrel", o->transform());
        return o;
    });
    auto* parent = GameObject::Create("Wrapper");
    parent->transform()->SetPosition({10, 0});
    // The position given is in the world, not relative to the parent: under a wrapper at x = 10, a
    // world x of 2.5 becomes a local x of -7.5.
    auto* c = engine.Instantiate("Prefabs/Traps/Cannon", {2.5f, 4}, parent->transform());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transform()->parent(), parent->transform());
    EXPECT_EQ(c->transform()->position(), Vector3(2.5f, 4));
    EXPECT_EQ(c->transform()->localPosition(), Vector3(-7.5f, 4));
    EXPECT_NE(c->transform()->Find("Barrel"), nullptr);
    // A path that was never registered gives null, so callers have to check the result.
    EXPECT_EQ(engine.Instantiate("Prefabs/Nothing"), nullptr);

    // Without a position the local one set by the template is kept, here (0, 0), so the object
    // lands wherever its parent stands.
    auto* kept = engine.Instantiate("Prefabs/Traps/Cannon", parent->transform());
    EXPECT_EQ(kept->transform()->localPosition(), Vector3(0, 0)) << "keeps the template's local position";
}

TEST(TransformTest, WorldConversionsThroughRotatedScaledParents) {
    Engine engine;
    auto* p = GameObject::Create("p");
    p->transform()->SetLocalPosition({1, 2});
    p->transform()->SetLocalEulerAngles({0, 0, 90});
    p->transform()->SetLocalScale({2, 2, 1});
    auto* c = GameObject::Create("c", p->transform());
    c->transform()->SetLocalPosition({1, 0});
    // Scale comes first, then the turn, then the offset: (1, 0) doubles to (2, 0), turns by 90
    // degrees to (0, 2) and moves by (1, 2) to (1, 4).
    const Vector3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 4, 1e-5);
    // The same steps backwards: (3, 2) less (1, 2) is (2, 0), turned back by 90 degrees it is (0,
    // -2), and halved it is (0, -1).
    c->transform()->SetPosition({3, 2});
    EXPECT_NEAR(c->transform()->localPosition().x, 0, 1e-5);
    EXPECT_NEAR(c->transform()->localPosition().y, -1, 1e-5);
    // The child has no turn of its own, so the 90 degrees are all its parent's.
    EXPECT_NEAR(c->transform()->eulerAngles().z, 90, 1e-5);

    // Reparenting keeps the world position when asked.
    auto* q = GameObject::Create("q");
    q->transform()->SetLocalPosition({-5, 0});
    c->transform()->SetParent(q->transform(), true);
    EXPECT_NEAR(c->transform()->position().x, 3, 1e-5);
    EXPECT_NEAR(c->transform()->position().y, 2, 1e-5);
    // Keeping the world position also keeps the world scale: the new parent is unscaled, yet the
    // factor 2 from the old one remains.
    EXPECT_NEAR(c->transform()->lossyScale().x, 2, 1e-5);
    EXPECT_EQ(p->transform()->childCount(), 0);
    EXPECT_EQ(q->transform()->GetChild(0), c->transform());
    // A cycle is refused.
    q->transform()->SetParent(c->transform());
    EXPECT_EQ(q->transform()->parent(), nullptr);
}

namespace {
// The world matrix worked out from scratch, as the chain of local matrices multiplied from the bottom up.
Matrix2D ChainProduct(const Transform* t) {
    // The results are compared exactly, so the grouping matters: with floats, root * (mid * leaf)
    // can differ in the last bits from (root * mid) * leaf.
    Matrix2D m = t->LocalMatrix();
    for (const Transform* p = t->parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
    return m;
}
// Depth is a plain sum down the chain, untouched by turns and scales. The sum starts at the root,
// so 0.3, 0.25 and -0.5 are added as (0.3 + 0.25) - 0.5. This is compared exactly too, so the
// order counts.
float ChainZ(const Transform* t) {
    return t->parent() ? ChainZ(t->parent()) + t->localPosition().z : t->localPosition().z;
}
}  // namespace

TEST(TransformTest, KeptWorldValuesFollowEveryChangeUpTheChain) {
    Engine engine;
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root->transform());
    auto* leaf = GameObject::Create("leaf", mid->transform());
    auto* other = GameObject::Create("other");
    other->transform()->SetLocalPosition({-3, 7, 1});
    root->transform()->SetLocalPosition({0.1f, 0.2f, 0.3f});
    mid->transform()->SetLocalPosition({1.7f, -0.3f, 0.25f});
    leaf->transform()->SetLocalPosition({0.35f, 2.2f, -0.5f});
    Transform* t = leaf->transform();

    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    // The cases build on one another: nothing is reset between them, so each change meets the
    // turns, scales and parents left by those before it. Moving one changes what the later ones
    // test.
    const Case cases[] = {
        {"nothing yet", [] {}},
        {"root moved",
         [&] {
             // Changes only the grandparent. The leaf's own values stay the same, so its kept
             // world value has to notice a change two levels up.
             root->transform()->SetLocalPosition({2.5f, -1.25f, 0.5f});
         }},
        {"root turned",
         [&] {
             root->transform()->SetLocalEulerAngles({0, 0, 33});
         }},
        {"mid scaled",
         [&] {
             mid->transform()->SetLocalScale({1.5f, 0.75f, 1});
         }},
        {"mid turned by Rotate",
         [&] {
             mid->transform()->Rotate({0, 0, 12});
         }},
        {"mid flipped edge-on",
         [&] {
             mid->transform()->SetLocalEulerAngles({0, 60, 12});
         }},
        {"root placed in the world",
         [&] {
             root->transform()->SetPosition({-4, 3, 2});
         }},
        {"leaf moved by Translate",
         [&] {
             t->Translate({0.5f, 0.5f, 0});
         }},
        {"mid moved to another parent", [&] { mid->transform()->SetParent(other->transform(), false); }},
        {"the new parent moved",
         [&] {
             // The leaf now hangs below this object through mid, so a chain joined only after the
             // values were first kept must be followed as well.
             other->transform()->SetLocalPosition({9, -2, 4});
         }},
        {"mid back at the root of the scene", [&] { mid->transform()->SetParent(nullptr, true); }},
        {"leaf straight under the root", [&] { t->SetParent(root->transform(), false); }},
    };
    for (const Case& c : cases) {
        // Asked once before the change, so a kept value is there to go stale.
        (void)t->LocalToWorld(), (void)t->position();
        c.apply();
        // Worked out after the change from local matrices alone, so it cannot share a stale world
        // value with the code being tested.
        const Matrix2D want = ChainProduct(t);
        EXPECT_EQ(t->LocalToWorld(), want) << c.change;
        // Twice: the second answer is the kept one.
        EXPECT_EQ(t->LocalToWorld(), want) << c.change << ", asked again";
        const Vector2 p =
            t->parent() ? ChainProduct(t->parent()).Apply(t->localPosition().xy()) : t->localPosition().xy();
        const Vector3 pos = t->position();
        EXPECT_EQ(pos.x, p.x) << c.change;
        EXPECT_EQ(pos.y, p.y) << c.change;
        EXPECT_EQ(pos.z, ChainZ(t)) << c.change;
        // Out to the world and back again. Both ways round off, so this is compared with a
        // tolerance, unlike the exact checks above.
        const Vector3 back = t->InverseTransformPoint(t->TransformPoint({0.5f, -0.25f, 0.125f}));
        EXPECT_NEAR(back.x, 0.5f, 1e-4f) << c.change;
        EXPECT_NEAR(back.z, 0.125f, 1e-5f) << c.change;
    }
}

TEST(TransformTest, AChildLeftBehindByADestroyedParentKeepsNoStaleWorld) {
    Engine engine;
    HeadlessBackend backend(engine);
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetLocalPosition({10, 10, 0});
    auto* child = GameObject::Create("child", parent->transform());
    child->transform()->SetLocalPosition({1, 1, 0});
    auto* other = GameObject::Create("other");
    other->transform()->SetLocalPosition({-2, 0, 0});
    auto* otherChild = GameObject::Create("otherChild", other->transform());
    otherChild->transform()->SetLocalPosition({1, 0, 0});
    // The parent's -2 plus the local 1. Asking here also makes the engine work the value out
    // before the changes below, so that an outdated one would show.
    EXPECT_EQ(otherChild->transform()->position().x, -1);
    // Another object's child taken out of its chain: every kept world is checked again.
    child->transform()->SetParent(nullptr, false);
    // The child has been taken out from under it by now, so it is not destroyed along with its
    // former parent.
    Destroy(parent);
    backend.StepFrame();
    other->transform()->SetLocalPosition({5, 0, 0});
    EXPECT_EQ(otherChild->transform()->position().x, 6);
    // The child was detached without keeping its world position, so its local (1, 1) now counts
    // from the origin. The former parent's 10 must not linger, which would give 11.
    EXPECT_EQ(child->transform()->position().x, 1);
}

TEST(LayersTest, NamesAndMasks) {
    const int wall = Layers::NameToLayer("Wall");
    // Zero belongs to "Default", as checked below. The exact number is left open, but asking again
    // must give the same one.
    EXPECT_GT(wall, 0);
    EXPECT_EQ(Layers::NameToLayer("Wall"), wall);
    EXPECT_EQ(Layers::LayerToName(wall), "Wall");
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    // Layer n is bit n of the mask. If "Wall" were layer 3, for instance, the result would be 8 |
    // 1 = 9.
    EXPECT_EQ(Layers::Mask({"Wall", "Default"}), (1u << wall) | 1u);
}

TEST(TagsTest, ObjectsKeepTheTagsNumberAndItsName) {
    Engine engine;
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    EXPECT_EQ(a->tagId(), Tags::Untagged);
    EXPECT_EQ(a->tag(), "Untagged");
    EXPECT_TRUE(a->CompareTag("Untagged"));
    a->SetTag("TagsTest-Hazard");
    const int hazard = a->tagId();
    EXPECT_NE(hazard, Tags::Untagged);
    EXPECT_EQ(a->tag(), "TagsTest-Hazard") << "the name stays for content and error lines";
    EXPECT_EQ(Tags::Name(hazard), "TagsTest-Hazard");
    // The name is put together at run time, so the match must be on the characters and not on the
    // address of a literal.
    b->SetTag(std::string("TagsTest-") + "Hazard");
    EXPECT_EQ(b->tagId(), hazard) << "one number for one name, however it is spelt out";
    EXPECT_TRUE(b->CompareTag(hazard));
    EXPECT_TRUE(b->CompareTag("TagsTest-Hazard"));
    EXPECT_FALSE(b->CompareTag("TagsTest-hazard")) << "names are compared exactly";
    // Asking after a name nobody was given neither matches nor makes a tag.
    EXPECT_FALSE(b->CompareTag("TagsTest-Never"));
    EXPECT_EQ(GameObject::FindWithTag("TagsTest-Never"), nullptr);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("TagsTest-Never").empty());
    // Asked after the comparison and both searches, so it also shows that none of them entered the
    // name as a new tag.
    EXPECT_EQ(Tags::Find("TagsTest-Never"), -1);
    EXPECT_EQ(Tags::Name(-1), "");
    // A name's reference stays good while many more tags are made.
    const std::string& name = a->tag();
    for (int i = 0; i < 200; ++i) Tags::Id("TagsTest-" + std::to_string(i));
    EXPECT_EQ(name, "TagsTest-Hazard");
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("TagsTest-Hazard"), (std::vector<GameObject*>{a, b}));
}

// ---- order of components within a phase ----

namespace {
// Records every callback as "<name>.<callback>" into one shared log.
class Tracer : public Component {
  public:
    // The log is borrowed and must outlive the component, because OnDestroy writes to it even
    // while the engine is being torn down.
    Tracer(std::string n, std::vector<std::string>* log) : name_(std::move(n)), log_(log) {}
    void Start() override { log_->push_back(name_ + ".Start"); }
    void FixedUpdate() override { log_->push_back(name_ + ".FixedUpdate"); }
    void Update() override { log_->push_back(name_ + ".Update"); }
    void OnDestroy() override { log_->push_back(name_ + ".OnDestroy"); }

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

// The calls of one frame, phase by phase, for the named components.
std::vector<std::string> Phases(const std::vector<std::string>& names, bool withStart) {
    std::vector<std::string> out;
    // Phases form the outer loop because every component finishes one phase before the next
    // begins. For a and b without Start the list is a.FixedUpdate, b.FixedUpdate, a.Update,
    // b.Update.
    for (const char* phase : {"Start", "FixedUpdate", "Update"}) {
        if (!withStart && std::string(phase) == "Start") continue;
        for (const auto& n : names) out.push_back(n + "." + phase);
    }
    return out;
}
}  // namespace

TEST_F(LifecycleTest, ComponentsRunInTheOrderTheyWereMadeAcrossAndWithinObjects) {
    auto& log = g_calls;  // outlives the objects, which log again as the engine goes
    auto* player = GameObject::Create("player");
    player->AddComponent<Tracer>("move", &log);
    auto* camera = GameObject::Create("camera");
    camera->AddComponent<Tracer>("follow", &log);
    // The player's two components now have the camera's first one between them, so running the
    // components object by object would give a different order.
    player->AddComponent<Tracer>("jump", &log);  // made after the camera: runs after it
    auto* waiting = GameObject::Create("waiting");
    waiting->AddComponent<Tracer>("lava", &log);
    // Switched off before any frame, so its component has not started and takes no part in the
    // first step.
    waiting->SetActive(false);
    camera->AddComponent<Tracer>("zoom", &log);

    backend.StepFrame();
    EXPECT_EQ(log, Phases({"move", "follow", "jump", "zoom"}, true));

    // One that waited to start takes its place by creation, not by when it started.
    log.clear();
    waiting->SetActive(true);
    backend.StepFrame();
    // Only the late one starts in this frame. In the other phases it runs before zoom, which
    // started a frame earlier but was made after it.
    std::vector<std::string> want{"lava.Start"};
    for (const auto& c : Phases({"move", "follow", "jump", "lava", "zoom"}, false)) want.push_back(c);
    EXPECT_EQ(log, want);
}

TEST_F(LifecycleTest, ComponentsMadeDuringAFrameStartNextFrameAndRunAfterTheOlderOnes) {
    auto& log = g_calls;  // outlives the objects, which log again as the engine goes
    struct Maker : Component {
        std::vector<std::string>* log = nullptr;
        GameObject* host = nullptr;
        int frame = 0;
        void Update() override {
            // Acts in the first Update only, so the second frame's list holds nothing newly made
            // by the maker.
            if (++frame != 1) return;
            host->AddComponent<Tracer>("madeInUpdate", log);
            // A component made by a Start starts in the same pass, after the one that made it.
            struct StartMaker : Component {
                std::vector<std::string>* log = nullptr;
                void Start() override {
                    log->push_back("starter.Start");
                    gameObject()->AddComponent<Tracer>("madeInStart", log);
                }
            };
            // The log is set only after AddComponent returns. That is early enough because Start
            // waits for the next frame, but an Awake here would still see null.
            GameObject::Create("starter")->AddComponent<StartMaker>()->log = log;
        }
    };
    auto* host = GameObject::Create("host");
    auto* maker = host->AddComponent<Maker>();
    maker->log = &log;
    maker->host = host;
    // Made after the maker, so its Update comes later in the same frame, when the new components
    // already exist. They still have to wait.
    GameObject::Create("old")->AddComponent<Tracer>("old", &log);
    backend.StepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"old.Start", "old.FixedUpdate", "old.Update"}))
        << "nothing made during the Update runs in that frame";
    log.clear();
    backend.StepFrame();
    // The component made by a Start joins that frame's FixedUpdate and Update as well. The starter
    // appears once because it has no other callbacks.
    EXPECT_EQ(log, (std::vector<std::string>{"madeInUpdate.Start", "starter.Start", "madeInStart.Start",
                                             "old.FixedUpdate", "madeInUpdate.FixedUpdate",
                                             "madeInStart.FixedUpdate", "old.Update", "madeInUpdate.Update",
                                             "madeInStart.Update"}));
}

// ---- destruction ----

TEST_F(LifecycleTest, ChildrenHearOnDestroyBeforeTheirParentAndCanStillReachIt) {
    auto& log = g_calls;  // outlives the objects, which log again as the engine goes
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    auto* a1 = GameObject::Create("a1", a->transform());
    auto* b = GameObject::Create("b", root->transform());
    // The first component made here and yet the last to hear OnDestroy: destruction goes by the
    // tree, not by age.
    auto* rootTracer = root->AddComponent<Tracer>("root", &log);
    a->AddComponent<Tracer>("a", &log);
    b->AddComponent<Tracer>("b", &log);
    // Outside a frame Destroy frees at once: the answer is kept outside the component.
    bool parentThere = false;
    struct Unregister : Component {
        Ref<Tracer> parentPart;
        bool* parentThere = nullptr;
        // The result goes out through a pointer because the component is freed before the test can
        // read it.
        void OnDestroy() override { *parentThere = static_cast<bool>(parentPart); }
    };
    auto* leaving = a1->AddComponent<Unregister>();
    leaving->parentPart = rootTracer;
    leaving->parentThere = &parentThere;
    a1->AddComponent<Tracer>("a1", &log);
    // Lets everything start, so that after the clear below the log holds nothing but the
    // destruction.
    backend.StepFrame();
    log.clear();
    Destroy(root);
    // Depth first, with siblings in the order they were made: a1 before its parent a, then b, and
    // the root at the end.
    EXPECT_EQ(log,
              (std::vector<std::string>{"a1.OnDestroy", "a.OnDestroy", "b.OnDestroy", "root.OnDestroy"}));
    EXPECT_TRUE(parentThere) << "the parent's components are still alive for the children";
}

TEST_F(LifecycleTest, AnObjectDestroyedEarlierInTheFrameIsNotFound) {
    auto* root = GameObject::Create("Wrapper");
    auto* old = GameObject::Create("Platform", root->transform());
    GameObject::Create("Item", old->transform());
    struct Replacer : Component {
        GameObject* victim = nullptr;
        Transform* direct = nullptr;
        Transform* nested = nullptr;
        GameObject* byName = nullptr;
        GameObject* itemByName = nullptr;
        void Update() override {
            if (!victim) return;
            Destroy(victim);
            // The old child is still under the wrapper with the same name and came first, so a
            // search that ignored pending destruction would return it instead of this one.
            auto* fresh = GameObject::Create("Platform", transform());
            direct = transform()->Find("Platform");
            // The new platform has no Item, so a result could only come from inside the old one.
            nested = transform()->Find("Platform/Item");
            byName = GameObject::Find("Platform");
            itemByName = GameObject::Find("Item");
            EXPECT_EQ(direct, fresh->transform());
            victim = nullptr;
        }
    };
    auto* r = root->AddComponent<Replacer>();
    r->victim = old;
    const Transform* oldTransform = old->transform();  // only compared once old is freed
    backend.StepFrame();
    EXPECT_NE(r->direct, oldTransform) << "the destroyed child is passed over";
    EXPECT_EQ(r->nested, nullptr) << "nor is anything found through it";
    EXPECT_NE(r->byName, nullptr);
    EXPECT_NE(r->byName, old);
    EXPECT_EQ(r->itemByName, nullptr) << "a child goes with the object destroyed above it";
}

TEST(DelayedDestroyTest, CountsGameTimeSoAPausedGameKeepsTheObject) {
    Engine engine;
    HeadlessBackend backend{engine, 1.0f / 60};
    backend.Run(10);
    Time::SetTimeScale(0);
    backend.Run(60);  // real time runs a second ahead of game time
    auto* o = GameObject::Create("spark");
    Ref<GameObject> ref = o;
    // Game time stands at 10/60 s. A delay counted in real time would run out after 30 of the 120
    // frames that follow.
    Destroy(o, 0.5f);  // asked for during the pause
    backend.Run(120);  // two more seconds of real time, none of game time
    EXPECT_TRUE(ref) << "a pause does not run the delay down";
    Time::SetTimeScale(1);
    // Half a second is 30 frames at 1/60 s. The object is checked after 29 and after 31, one frame
    // to either side, to leave room for rounding.
    backend.Run(29);
    EXPECT_TRUE(ref);
    backend.Run(2);
    EXPECT_FALSE(ref);
}

// A late update sees where the frame's value animations left things, so a camera that keeps an animated
// object in view acts on the place the frame is drawn with; a component without one is never called late.
TEST_F(LifecycleTest, LateUpdateRunsAfterTheFramesAnimationsAndStopsWithItsComponent) {
    struct Watcher : Component {
        // Read in LateUpdate without a null check, so it has to be set before the first frame.
        Transform* moved = nullptr;
        std::vector<float> seenX;
        void Update() override { g_calls.push_back("w.Update"); }
        void LateUpdate() override {
            g_calls.push_back("w.LateUpdate");
            seenX.push_back(moved->position().x);
        }
    };
    auto* mover = GameObject::Create("mover");
    // Linear easing makes the expected places simple: 10 units in 0.1 s is 2 units for each frame
    // of 0.02 s, so 2 and then 4.
    Tweens::MoveX(mover->transform(), 10, 0.1f).SetEase(Ease::Linear);
    auto* w = GameObject::Create("w")->AddComponent<Watcher>();
    w->moved = mover->transform();
    GameObject::Create("plain")->AddComponent<UpdateOnly>();
    backend.StepFrame();
    backend.StepFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"w.Update", "w.LateUpdate", "w.Update", "w.LateUpdate"}));
    ASSERT_EQ(w->seenX.size(), 2u);
    EXPECT_NEAR(w->seenX[0], 2, 1e-4f);  // 0.02 s of 0.1 s already applied when it looks
    EXPECT_NEAR(w->seenX[1], 4, 1e-4f);
    Destroy(w->gameObject());
    backend.StepFrame();
    g_calls.clear();
    // With the watcher gone neither its Update nor its LateUpdate may run. The remaining objects
    // log nothing, so the list must stay empty.
    backend.StepFrame();
    EXPECT_TRUE(g_calls.empty());
}
