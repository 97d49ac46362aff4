// What the frame loop keeps instead of walking: the answers about an object's chain (active, being
// destroyed) kept until something in the hierarchy changes, and the lists of objects and components
// closed up by the places of what went. Each is compared with the plain walk it stands for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/sorted_drop.h"

using namespace engine;

namespace {

bool PlainActive(const GameObject* o) {
    for (const Transform* t = o->transform(); t; t = t->parent())
        if (!t->gameObject()->activeSelf()) return false;
    return true;
}

bool PlainPending(const GameObject* o) {
    for (const Transform* t = o->transform(); t; t = t->parent())
        if (t->gameObject()->pendingDestroy()) return true;
    return false;
}

// Runs a function from inside a frame, so a Destroy only marks.
class Driver : public Component {
  public:
    explicit Driver(std::function<void()> fn) : fn_(std::move(fn)) {}
    void Update() override {
        if (fn_) fn_();
    }

  private:
    std::function<void()> fn_;
};

std::vector<std::uint64_t> g_updates;

class Numbered : public Component {
  public:
    explicit Numbered(std::uint64_t n) : n_(n) {}
    void Update() override { g_updates.push_back(n_); }
    std::uint64_t n_;
};

}  // namespace

TEST(SortedDropTest, TakesOutExactlyTheGoneSerialsAndKeepsTheOrderOfTheRest) {
    struct Case {
        std::vector<std::uint64_t> list, gone;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{}, {3}},
        {{1, 2, 3}, {}},
        {{1, 2, 3}, {1}},
        {{1, 2, 3}, {3}},
        {{1, 2, 3}, {1, 2, 3}},
        {{1, 3, 5, 7, 9}, {2, 4, 6}},         // none of them there
        {{1, 3, 5, 7, 9}, {0, 3, 4, 9, 10}},  // some there, some before, between and after
        {{2, 4, 6, 8, 10, 12}, {4, 6, 10}},   // neighbours and a gap
        {{5, 6, 7, 8}, {6, 7}},
        {{10, 20, 30, 40, 50}, {10, 50}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint64_t> plain = c.list;
        plain.erase(std::remove_if(plain.begin(), plain.end(),
                                   [&](std::uint64_t v) {
                                       return std::find(c.gone.begin(), c.gone.end(), v) != c.gone.end();
                                   }),
                    plain.end());
        std::vector<std::uint64_t> kept = c.list;
        DropSorted(kept, c.gone, [](std::uint64_t v) { return v; });
        EXPECT_EQ(kept, plain) << "list of " << c.list.size() << ", " << c.gone.size() << " gone";
    }
}

TEST(KeptHierarchyTest, ActiveAndBeingDestroyedFollowEveryChangeAnywhereUpTheChain) {
    Engine engine;
    HeadlessBackend backend{engine, 0.02f};
    std::mt19937 rng(7);
    // Handles: what a frame destroyed is freed at its end.
    std::vector<Ref<GameObject>> pool;
    auto refill = [&] {
        pool.erase(std::remove_if(pool.begin(), pool.end(), [](const Ref<GameObject>& o) { return !o; }),
                   pool.end());
        while (pool.size() < 10) {
            GameObject* o = GameObject::Create("o" + std::to_string(pool.size()));
            o->AddComponent<Numbered>(0);
            if (!pool.empty() && rng() % 2) o->transform()->SetParent(pool[rng() % pool.size()]->transform());
            pool.push_back(o);
        }
    };
    int checks = 0;
    auto checkAll = [&](const std::string& after) {
        for (const Ref<GameObject>& o : pool) {
            ASSERT_TRUE(o) << "nothing is freed inside a frame";
            ASSERT_EQ(o->activeInHierarchy(), PlainActive(o.get())) << o->name() << " after " << after;
            ASSERT_EQ(o->pendingDestroyInHierarchy(), PlainPending(o.get()))
                << o->name() << " after " << after;
            const Component* c = o->GetComponent<Numbered>();
            ASSERT_EQ(c->isActiveAndEnabled(), c->enabled() && PlainActive(o.get()))
                << o->name() << " after " << after;
            ++checks;
        }
    };
    GameObject* driverObject = GameObject::Create("driver");
    driverObject->AddComponent<Driver>([&] {
        for (int step = 0; step < 40; ++step) {
            GameObject* o = pool[rng() % pool.size()].get();
            GameObject* other = pool[rng() % pool.size()].get();
            if (o->pendingDestroy()) continue;
            std::string what;
            switch (rng() % 6) {
                case 0:
                case 1:
                    o->SetActive(!o->activeSelf());
                    what = "switching " + o->name();
                    break;
                case 2:
                    o->transform()->SetParent(other->pendingDestroy() ? nullptr : other->transform());
                    what = "moving " + o->name();
                    break;
                case 3:
                    o->transform()->SetParent(nullptr);
                    what = "moving " + o->name() + " to the root";
                    break;
                case 4:
                    if (rng() % 4 == 0) Destroy(o);
                    what = "destroying " + o->name();
                    break;
                case 5: {
                    Component* c = o->GetComponent<Numbered>();
                    if (c) c->SetEnabled(!c->enabled());
                    what = "switching a component of " + o->name();
                    break;
                }
            }
            checkAll(what);
        }
    });
    for (int frame = 0; frame < 30; ++frame) {
        refill();
        checkAll("making more");
        backend.StepFrame();
    }
    EXPECT_GT(checks, 5000);  // the walk above did look, frame after frame
}

TEST(KeptListsTest, ObjectsLayersAndUpdatesStayInCreationOrderWhateverGoesEachFrame) {
    Engine engine;
    HeadlessBackend backend{engine, 0.02f};
    std::mt19937 rng(11);
    struct Made {
        Ref<GameObject> object;
        Ref<Component> part;
        std::uint64_t n;
    };
    std::vector<Made> made;  // in creation order
    std::uint64_t next = 1;
    auto make = [&](Transform* parent) {
        GameObject* o = GameObject::Create("n" + std::to_string(next), parent);
        o->SetLayer(static_cast<int>(rng() % 4));
        Component* c = o->AddComponent<Numbered>(next);
        made.push_back({o, c, next});
        ++next;
        return o;
    };
    for (int k = 0; k < 60; ++k) make(k % 3 && !made.empty() ? made.back().object->transform() : nullptr);
    GameObject* driverObject = GameObject::Create("driver");
    driverObject->AddComponent<Driver>([&] {
        // Objects (with whatever hangs below), lone components, and new objects, all in one frame.
        for (int k = 0; k < 6; ++k) {
            const Made& m = made[rng() % made.size()];
            if (!m.object) continue;
            if (rng() % 3 == 0 && m.part)
                Destroy(m.part.get());
            else
                Destroy(m.object.get());
        }
        for (int k = 0; k < 4; ++k) {
            const Made& m = made[rng() % made.size()];
            make(m.object && !m.object->pendingDestroy() && rng() % 2 ? m.object->transform() : nullptr);
        }
    });
    backend.StepFrame();  // starts them all
    for (int frame = 0; frame < 40; ++frame) {
        backend.StepFrame();
        // After the frame: exactly the live objects, oldest first (the driver among them), and on each
        // layer the same.
        std::vector<GameObject*> expected, listed;
        for (const Made& m : made)
            if (m.object) expected.push_back(m.object.get());
        for (GameObject* o : engine.objects())
            if (o != driverObject) listed.push_back(o);
        ASSERT_EQ(listed, expected) << "frame " << frame;
        ASSERT_EQ(engine.objects().size(), expected.size() + 1) << "frame " << frame;
        for (int layer = 0; layer < 4; ++layer) {
            std::vector<GameObject*> walked, onLayer;
            for (GameObject* o : engine.objects())
                if (o->layer() == layer) walked.push_back(o);
            for (const LayerLists::Entry& e : engine.layerLists().On(layer)) onLayer.push_back(e.object);
            ASSERT_EQ(onLayer, walked) << "layer " << layer << ", frame " << frame;
        }
        // The next frame's updates: every live component, in the order they were made (one marked for
        // destruction in that frame still has its update; one made in it starts in the frame after).
        g_updates.clear();
        std::vector<std::uint64_t> due;
        for (const Made& m : made)
            if (m.part && m.object && !m.object->pendingDestroy()) due.push_back(m.n);
        backend.StepFrame();
        ASSERT_EQ(g_updates, due) << "frame " << frame;
    }
}

namespace {
int g_starts = 0;
class Started : public Component {
  public:
    void Start() override { ++g_starts; }
};
// Makes another component in its own Awake: that one is made later but waits to start ahead of it.
class MakesOneInAwake : public Component {
  public:
    void Awake() override { gameObject()->AddComponent<Started>(); }
    void Start() override { ++g_starts; }
};
}  // namespace

TEST(KeptListsTest, StartsWaitingOutOfCreationOrderGoWithTheirObjectAndTheRestStillStart) {
    Engine engine;
    HeadlessBackend backend{engine, 0.02f};
    g_starts = 0;
    // Inactive, so both wait in the list of starts across frames; then the object goes.
    GameObject* waiting = GameObject::Create("waiting");
    waiting->SetActive(false);
    waiting->AddComponent<MakesOneInAwake>();
    GameObject* later = GameObject::Create("later");
    later->SetActive(false);
    later->AddComponent<MakesOneInAwake>();
    backend.StepFrame();
    EXPECT_EQ(g_starts, 0);
    GameObject* driver = GameObject::Create("driver");
    driver->AddComponent<Driver>([&] {
        if (waiting) Destroy(waiting);
        waiting = nullptr;
    });
    backend.StepFrame();  // the driver starts and updates, and the first object goes
    backend.StepFrame();
    later->SetActive(true);
    backend.StepFrame();
    EXPECT_EQ(g_starts, 2) << "the second object's two components start, and no freed one is looked at";
}
