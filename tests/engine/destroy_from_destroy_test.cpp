// Destroying from inside OnDestroy: while a scene is unloaded outside a frame, and while the engine itself
// ends. And handles for a component class with a member of its own named `life`.
#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"

using namespace engine;

namespace {
// Takes another object with it when it goes.
class TakesAlong : public Component {
  public:
    Ref<GameObject> other;
    int* destroyedCount = nullptr;
    void OnDestroy() override {
        if (destroyedCount) ++*destroyedCount;
        if (other) Destroy(other.get());
    }
};

class WithALifeField : public Component {
  public:
    std::shared_ptr<int> life = std::make_shared<int>(3);
};
}  // namespace

TEST(DestroyFromDestroyTest, AnUnloadingSceneMayDestroyALastingObjectAndItsOwnObjects) {
    Engine engine;
    HeadlessBackend backend(engine);
    int gone = 0;
    engine.RegisterScene(1, [] {});
    GameObject* lasting = GameObject::Create("Lasting");
    DontDestroyOnLoad(lasting);
    GameObject* child = GameObject::Create("Child", lasting->transform());
    GameObject* sibling = GameObject::Create("Sibling");
    auto* a = GameObject::Create("A")->AddComponent<TakesAlong>();
    a->other = child;
    a->destroyedCount = &gone;
    auto* b = GameObject::Create("B")->AddComponent<TakesAlong>();
    b->other = sibling;
    b->destroyedCount = &gone;
    Ref<GameObject> childRef = child, siblingRef = sibling, lastingRef = lasting;
    engine.LoadScene(1);  // at once: no frame is running
    EXPECT_EQ(gone, 2);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(siblingRef);
    EXPECT_TRUE(lastingRef);
    backend.Run(2);
    EXPECT_EQ(engine.objects().size(), 1u);
}

TEST(DestroyFromDestroyTest, TheEngineMayEndWhileOnDestroyDestroys) {
    int gone = 0;
    {
        Engine engine;
        auto* a = GameObject::Create("A")->AddComponent<TakesAlong>();
        auto* b = GameObject::Create("B")->AddComponent<TakesAlong>();
        a->other = b->gameObject();
        b->other = a->gameObject();
        a->destroyedCount = b->destroyedCount = &gone;
    }
    EXPECT_EQ(gone, 2);
}

namespace {
// Leaves a last component behind on its own object as it goes (a dying enemy's "puff").
class LeavesAPart : public Component {
  public:
    int* destroyedCount = nullptr;
    void OnDestroy() override {
        for (int i = 0; i < 8; ++i) gameObject()->AddComponent<TakesAlong>()->destroyedCount = destroyedCount;
    }
};
}  // namespace

TEST(DestroyFromDestroyTest, PartsAddedToADyingObjectByItsOnDestroyGoWithIt) {
    Engine engine;
    HeadlessBackend backend(engine);
    int gone = 0;
    GameObject* o = GameObject::Create("Dying");
    o->AddComponent<LeavesAPart>()->destroyedCount = &gone;
    Ref<GameObject> ref = o;
    Destroy(o);
    EXPECT_FALSE(ref);
    EXPECT_EQ(gone, 8) << "each added part hears OnDestroy once";
    backend.Run(1);
    EXPECT_TRUE(engine.objects().empty());
}

TEST(DestroyFromDestroyTest, AClassWithAMemberNamedLifeHasHandles) {
    Engine engine;
    auto* c = GameObject::Create("Owner")->AddComponent<WithALifeField>();
    Ref<WithALifeField> ref(c);
    Ref<Component> base(ref);
    EXPECT_EQ(*ref->life, 3);
    Destroy(c->gameObject());
    EXPECT_FALSE(ref);
    EXPECT_FALSE(base);
}
