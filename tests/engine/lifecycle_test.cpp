// The frame loop: callback order, destruction at the end of the frame, handles, scenes and templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;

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

class UpdateOnly : public Component {
  public:
    void Update() override { ++updates; }
    int updates = 0;
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { g_calls.clear(); }
    Engine engine;
    HeadlessBackend backend{engine, 0.02f};  // one fixed step per frame
};
}  // namespace

TEST_F(LifecycleTest, AwakeAtOnceThenStartFixedUpdateUpdateInOrder) {
    auto* a = GameObject::Create("a");
    a->AddComponent<Recorder>("a");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake"}));
    backend.StepFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.Start", "a.FixedUpdate", "a.Update"}));
    g_calls.clear();
    backend.StepFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.FixedUpdate", "a.Update"}));
}

TEST_F(LifecycleTest, ComponentMadeDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        void Update() override {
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
    Ref<GameObject> parentRef = parent;
    Ref<Recorder> recRef = rec;
    backend.StepFrame();

    struct Killer : Component {
        GameObject* victim = nullptr;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            if (!victim) return;
            Destroy(victim);
            sawAliveAfterDestroy = static_cast<bool>(Ref<GameObject>(victim));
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
    Destroy(o, 0.1f);
    backend.Run(4);  // 0.08 s
    EXPECT_TRUE(ref);
    backend.Run(2);
    EXPECT_FALSE(ref);

    auto* p = GameObject::Create("p");
    auto* u2 = p->AddComponent<UpdateOnly>();
    Ref<UpdateOnly> u2ref = u2;
    Destroy(u2);
    EXPECT_FALSE(u2ref);
    EXPECT_EQ(p->GetComponent<UpdateOnly>(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(p));
    (void)upd;
}

TEST_F(LifecycleTest, InactiveObjectsAreNotUpdatedNorFound) {
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", root->transform());
    auto* upd = child->AddComponent<UpdateOnly>();
    root->SetActive(false);
    backend.Run(3);
    EXPECT_EQ(upd->updates, 0);
    EXPECT_EQ(GameObject::Find("child"), nullptr);
    EXPECT_NE(root->transform()->Find("child"), nullptr) << "the transform still finds inactive children";
    root->SetActive(true);
    backend.Run(2);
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
    EXPECT_EQ(GameObject::FindWithTag("Platform"), b);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Platform"), (std::vector<GameObject*>{b, c}));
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
    engine.LoadScene(0);
    auto* keeper = GameObject::Create("Global");
    auto* keeperChild = GameObject::Create("Fader", keeper->transform());
    DontDestroyOnLoad(keeperChild);  // a child marks its root
    Ref<GameObject> old = GameObject::Find("scene0-object");
    ASSERT_TRUE(old);
    backend.Run(10);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.2f, 1e-4);

    struct Loader : Component {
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
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0f, 1e-6);
    EXPECT_EQ(built, 1);
}

namespace {
// Destroys another object when it goes, as a part that takes its whole object with it does.
class TakesAlong : public Component {
  public:
    Ref<GameObject> other;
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
    Destroy(child);  // no frame is running: at once, and the parent and the sibling after it
    EXPECT_FALSE(p);
    EXPECT_FALSE(s);
    EXPECT_EQ(destroyed, 2);

    // The same at the engine's end: an object destroyed along the way is not destroyed twice.
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->AddComponent<TakesAlong>()->other = GameObject::Create("Late");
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
    auto* c = engine.Instantiate("Prefabs/Traps/Cannon", {2.5f, 4}, parent->transform());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transform()->parent(), parent->transform());
    EXPECT_EQ(c->transform()->position(), Vector3(2.5f, 4));
    EXPECT_EQ(c->transform()->localPosition(), Vector3(-7.5f, 4));
    EXPECT_NE(c->transform()->Find("Barrel"), nullptr);
    EXPECT_EQ(engine.Instantiate("Prefabs/Nothing"), nullptr);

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
    const Vector3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 4, 1e-5);
    c->transform()->SetPosition({3, 2});
    EXPECT_NEAR(c->transform()->localPosition().x, 0, 1e-5);
    EXPECT_NEAR(c->transform()->localPosition().y, -1, 1e-5);
    EXPECT_NEAR(c->transform()->eulerAngles().z, 90, 1e-5);

    // Reparenting keeps the world position when asked.
    auto* q = GameObject::Create("q");
    q->transform()->SetLocalPosition({-5, 0});
    c->transform()->SetParent(q->transform(), true);
    EXPECT_NEAR(c->transform()->position().x, 3, 1e-5);
    EXPECT_NEAR(c->transform()->position().y, 2, 1e-5);
    EXPECT_NEAR(c->transform()->lossyScale().x, 2, 1e-5);
    EXPECT_EQ(p->transform()->childCount(), 0);
    EXPECT_EQ(q->transform()->GetChild(0), c->transform());
    // A cycle is refused.
    q->transform()->SetParent(c->transform());
    EXPECT_EQ(q->transform()->parent(), nullptr);
}

TEST(LayersTest, NamesAndMasks) {
    const int wall = Layers::NameToLayer("Wall");
    EXPECT_GT(wall, 0);
    EXPECT_EQ(Layers::NameToLayer("Wall"), wall);
    EXPECT_EQ(Layers::LayerToName(wall), "Wall");
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::Mask({"Wall", "Default"}), (1u << wall) | 1u);
}
