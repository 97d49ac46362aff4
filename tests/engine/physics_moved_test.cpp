// The step learns of moved transforms instead of looking at every area: an area moved, carried by a
// moved parent, re-parented, switched, destroyed, resized or turned solid between two steps is seen at the
// very next step, in a field of areas that stand still (so the standing grid and the kept pairs are in
// use), without the step looking at every area again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"

using namespace engine;

namespace {

std::vector<std::string> g_began;

class Ear : public Component {
  public:
    void OnTriggerEnter2D(Collider2D* other) override {
        g_began.push_back(gameObject()->name() + "<-" + other->gameObject()->name());
    }
};

struct Field {
    GameObject* probe = nullptr;    // a box at (0, 0), size 1, alone until a case changes something
    GameObject* target = nullptr;   // a box at (10, 0), size 1
    GameObject* carrier = nullptr;  // at (30, 0), holding target2 at local (0, 0)
    GameObject* target2 = nullptr;  // a box riding the carrier
    GameObject* far = nullptr;      // an empty object at (0, 40), no area
    GameObject* sleeper = nullptr;  // a box at (0, 0), touching probe, made inactive before the field settles
    Rigidbody2D* targetBody = nullptr;
};

GameObject* Box(const std::string& name, Vector2 at, Transform* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform()->SetLocalPosition(at);
    o->AddComponent<BoxCollider2D>(Vector2{1, 1});
    o->AddComponent<Ear>();
    return o;
}

struct Case {
    const char* what;
    std::function<void(Field&)> change;
    std::vector<std::string> began;  // at the step right after the change
    std::size_t touching;            // pairs touching after it
};

}  // namespace

TEST(PhysicsMovedTest, EveryKindOfChangeIsSeenAtTheNextStep) {
    const std::vector<Case> cases = {
        {"own transform moved onto the probe",
         [](Field& f) {
             f.target->transform()->SetLocalPosition(Vector3{0.5f, 0, 0});
         },
         {"probe<-target", "target<-probe"},
         1},
        {"moved by the world position",
         [](Field& f) {
             f.target->transform()->SetPosition(Vector3{0, 0.5f, 0});
         },
         {"probe<-target", "target<-probe"},
         1},
        {"scaled until it reaches the probe",
         [](Field& f) {
             f.target->transform()->SetLocalScale(Vector3{20, 1, 1});
         },
         {"probe<-target", "target<-probe"},
         1},
        {"its parent moved, carrying it onto the probe",
         [](Field& f) {
             f.carrier->transform()->SetLocalPosition(Vector3{0.25f, 0, 0});
         },
         {"probe<-target2", "target2<-probe"},
         1},
        {"its parent moved and turned, swinging it onto the probe",
         [](Field& f) {
             f.target2->transform()->SetLocalPosition(Vector3{20, 0, 0});
             f.carrier->transform()->SetLocalPosition(Vector3{0, -20, 0});
             f.carrier->transform()->SetLocalEulerAngles(Vector3{0, 0, 90});  // (20, 0) turns to (0, 20)
         },
         {"probe<-target2", "target2<-probe"},
         1},
        {"taken off its carrier and put under the probe, keeping its local place",
         [](Field& f) { f.target2->transform()->SetParent(f.probe->transform(), false); },
         {"probe<-target2", "target2<-probe"},
         1},
        {"moved onto the probe, then put under an object elsewhere, keeping its local place",
         [](Field& f) {
             f.target->transform()->SetLocalPosition(Vector3{0.5f, 0, 0});
             f.target->transform()->SetParent(f.far->transform(), false);
         },
         {},
         0},
        {"an inactive area made active where it touches",
         [](Field& f) { f.sleeper->SetActive(true); },
         {"probe<-sleeper", "sleeper<-probe"},
         1},
        {"made inactive, moved onto the probe and made active again",
         [](Field& f) {
             f.target->SetActive(false);
             f.target->transform()->SetLocalPosition(Vector3{0, 0, 0});
             f.target->SetActive(true);
         },
         {"probe<-target", "target<-probe"},
         1},
        {"its area disabled and enabled again while it moved on",
         [](Field& f) {
             f.target->GetComponent<BoxCollider2D>()->SetEnabled(false);
             f.target->transform()->SetLocalPosition(Vector3{0, 0.75f, 0});
             f.target->GetComponent<BoxCollider2D>()->SetEnabled(true);
         },
         {"probe<-target", "target<-probe"},
         1},
        {"its body no longer simulated, then moved onto the probe",
         [](Field& f) {
             f.targetBody->SetSimulated(false);
             f.target->transform()->SetLocalPosition(Vector3{0, 0, 0});
         },
         {},
         0},
        {"destroyed, and another made on the probe",
         [](Field& f) {
             Destroy(f.target);
             Box("newcomer", {0.5f, 0.5f});
         },
         {"probe<-newcomer", "newcomer<-probe"},
         1},
        {"its area grown until it reaches the probe",
         [](Field& f) {
             f.target->GetComponent<BoxCollider2D>()->SetSize({20, 1});
         },
         {"probe<-target", "target<-probe"},
         1},
        {"its area shifted onto the probe",
         [](Field& f) {
             f.target->GetComponent<BoxCollider2D>()->SetOffset({-10, 0});
         },
         {"probe<-target", "target<-probe"},
         1},
        {"moved onto the probe with both made solid",
         [](Field& f) {
             f.probe->GetComponent<BoxCollider2D>()->SetIsTrigger(false);
             f.target->GetComponent<BoxCollider2D>()->SetIsTrigger(false);
             f.target->transform()->SetLocalPosition(Vector3{0, 0, 0});
         },
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        Field f;
        f.probe = Box("probe", {0, 0});
        f.target = Box("target", {10, 0});
        f.targetBody = f.target->AddComponent<Rigidbody2D>();
        f.targetBody->SetBodyType(RigidbodyType2D::Kinematic);
        f.carrier = GameObject::Create("carrier");
        f.carrier->transform()->SetLocalPosition(Vector3{30, 0, 0});
        f.target2 = Box("target2", {0, 0}, f.carrier->transform());
        f.far = GameObject::Create("far");
        f.far->transform()->SetLocalPosition(Vector3{0, 40, 0});
        f.sleeper = Box("sleeper", {0, 0});
        f.sleeper->SetActive(false);
        // A still crowd far off, so most areas stand still and the step keeps their pairs in its grid.
        for (int i = 0; i < 40; ++i)
            Box("crowd" + std::to_string(i), {100.0f + 0.5f * static_cast<float>(i), 0});
        for (int i = 0; i < 4; ++i) engine.physics().Step(0.02f);
        const std::size_t crowdPairs = engine.physics().touchingPairCount();
        g_began.clear();
        const std::uint64_t looksBefore = engine.physics().fullLooks();

        c.change(f);
        engine.physics().Step(0.02f);
        std::sort(g_began.begin(), g_began.end());
        std::vector<std::string> expected = c.began;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(g_began, expected);
        EXPECT_EQ(engine.physics().touchingPairCount(), crowdPairs + c.touching);
        EXPECT_EQ(engine.physics().fullLooks(), looksBefore) << "the step looked at every area";

        // And nothing begins again at the step after, with nothing changed.
        g_began.clear();
        engine.physics().Step(0.02f);
        EXPECT_TRUE(g_began.empty());
        EXPECT_EQ(engine.physics().touchingPairCount(), crowdPairs + c.touching);
        EXPECT_EQ(engine.physics().fullLooks(), looksBefore);
    }
}

TEST(PhysicsMovedTest, AMoveBackToWhereItStoodBeginsNothingAndAMoveAwayEndsThePair) {
    Engine engine;
    GameObject* a = Box("a", {0, 0});
    GameObject* b = Box("b", {0.5f, 0});
    for (int i = 0; i < 3; ++i) Box("still" + std::to_string(i), {50.0f + 5 * static_cast<float>(i), 0});
    engine.physics().Step(0.02f);
    ASSERT_EQ(engine.physics().touchingPairCount(), 1u);
    g_began.clear();
    // Away and back between two steps: the pair touches on, nothing begins.
    b->transform()->SetLocalPosition(Vector3{30, 0, 0});
    b->transform()->SetLocalPosition(Vector3{0.5f, 0, 0});
    engine.physics().Step(0.02f);
    EXPECT_TRUE(g_began.empty());
    EXPECT_EQ(engine.physics().touchingPairCount(), 1u);
    // Away for a step and back: it begins again.
    a->transform()->SetLocalPosition(Vector3{-30, 0, 0});
    engine.physics().Step(0.02f);
    EXPECT_EQ(engine.physics().touchingPairCount(), 0u);
    a->transform()->SetLocalPosition(Vector3{0, 0, 0});
    engine.physics().Step(0.02f);
    EXPECT_EQ(g_began, (std::vector<std::string>{"a<-b", "b<-a"}));
}

TEST(PhysicsMovedTest, MovesTakenByAnotherWorldsStepAreNotLostToThisOne) {
    // Two engines at once: the second's step takes the list of moved transforms, so the first must find
    // its own moved area by looking at every area.
    auto first = std::make_unique<Engine>();
    Box("a", {0, 0});
    GameObject* b = Box("b", {10, 0});
    first->physics().Step(0.02f);
    auto second = std::make_unique<Engine>();
    Box("other", {0, 0});
    second->physics().Step(0.02f);
    b->transform()->SetLocalPosition(Vector3{0.5f, 0, 0});
    g_began.clear();
    second->physics().Step(0.02f);
    EXPECT_TRUE(g_began.empty());
    const std::uint64_t looks = first->physics().fullLooks();
    first->physics().Step(0.02f);
    EXPECT_EQ(g_began, (std::vector<std::string>{"a<-b", "b<-a"}));
    EXPECT_EQ(first->physics().fullLooks(), looks + 1);
    second.reset();
    first.reset();
}

TEST(PhysicsMovedTest, AreasFollowTheirNewParentsAfterEveryRearrangement) {
    // Re-parented at one step, carried at a later one: the parents' counts of the areas below them follow
    // every re-parenting, so the walk down from a moved parent still finds its new riders.
    Engine engine;
    Box("probe", {0, 0});
    GameObject* rider = Box("rider", {0, 0}, GameObject::Create("old")->transform());
    rider->transform()->parent()->SetLocalPosition(Vector3{10, 0, 0});
    GameObject* carrier = GameObject::Create("carrier");
    GameObject* inner = GameObject::Create("inner", carrier->transform());
    carrier->transform()->SetLocalPosition(Vector3{0, 20, 0});
    engine.physics().Step(0.02f);
    rider->transform()->SetParent(inner->transform(), false);  // at (0, 20) now
    engine.physics().Step(0.02f);
    g_began.clear();
    const std::uint64_t looks = engine.physics().fullLooks();
    carrier->transform()->SetLocalPosition(Vector3{0, 0.5f, 0});
    engine.physics().Step(0.02f);
    EXPECT_EQ(g_began, (std::vector<std::string>{"probe<-rider", "rider<-probe"}));
    EXPECT_EQ(engine.physics().fullLooks(), looks);
    // Its old parent carries nothing now; the new ones carry it until it goes.
    EXPECT_EQ(carrier->transform()->areasBelow(), 1u);
    Destroy(rider);
    EXPECT_EQ(carrier->transform()->areasBelow(), 0u);
    EXPECT_EQ(engine.physics().touchingPairCount(), 1u);  // until the next step
    engine.physics().Step(0.02f);
    EXPECT_EQ(engine.physics().touchingPairCount(), 0u);
}

TEST(PhysicsMovedTest, EveryAreaOfEveryObjectIsFoundFromItsMovedTransformAfterAreasCameAndWent) {
    // Objects with one to three areas each, some areas and objects destroyed and others made in their
    // place (so the physics' table of the objects' areas grows, empties places and fills them again);
    // then every object still there is moved onto the probe at once, and each of its areas must begin
    // a contact at the next step, found through its own moved transform.
    Engine engine;
    Box("probe", {0, 0})->GetComponent<BoxCollider2D>()->SetSize({1000, 1});
    std::vector<GameObject*> objects;
    for (int i = 0; i < 120; ++i) {
        GameObject* o = GameObject::Create("o" + std::to_string(i));
        o->transform()->SetLocalPosition(Vector3{static_cast<float>(i) * 3, 50, 0});
        for (int k = 0; k <= i % 3; ++k) o->AddComponent<BoxCollider2D>(Vector2{0.5f, 0.5f});
        objects.push_back(o);
    }
    engine.physics().Step(0.02f);
    for (int i = 0; i < 120; i += 7) Destroy(objects[static_cast<std::size_t>(i)]);
    for (int i = 2; i < 120; i += 5) {  // the first, a middle or the last area of an object
        if (i % 7 == 0) continue;
        const auto areas = objects[static_cast<std::size_t>(i)]->GetComponents<BoxCollider2D>();
        Destroy(areas[static_cast<std::size_t>(i / 5) % areas.size()]);
    }
    engine.Step(0.02f);  // what was destroyed goes at the end of the frame
    for (int i = 0; i < 30; ++i) {
        GameObject* o = GameObject::Create("n" + std::to_string(i));
        o->transform()->SetLocalPosition(Vector3{static_cast<float>(i) * 3, 60, 0});
        o->AddComponent<BoxCollider2D>(Vector2{0.5f, 0.5f});
        objects.push_back(o);
    }
    engine.physics().Step(0.02f);
    const std::uint64_t looks = engine.physics().fullLooks();
    std::size_t areas = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i < 120 && i % 7 == 0) continue;
        objects[i]->transform()->SetLocalPosition(Vector3{static_cast<float>(i), 0, 0});
        areas += objects[i]->GetComponents<BoxCollider2D>().size();
    }
    engine.physics().Step(0.02f);
    EXPECT_EQ(engine.physics().touchingPairCount(), areas);
    EXPECT_EQ(engine.physics().fullLooks(), looks);
    EXPECT_GT(areas, 150u);
}
