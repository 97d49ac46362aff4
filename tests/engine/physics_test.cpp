// Contact-begin events between areas (once per new overlap, enabling, destruction and creation during
// dispatch, order) and the body with a gravity scale.
#include "engine/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/log.h"

using namespace engine;

namespace {

std::vector<std::string> g_events;

// Writes "self<-other" for every contact that begins on its object.
class Hits : public Component {
  public:
    void OnTriggerEnter2D(Collider2D* other) override {
        g_events.push_back(gameObject()->name() + "<-" + other->gameObject()->name());
        if (onHit) onHit(other);
    }
    std::function<void(Collider2D*)> onHit;
};

class Silent : public Component {};

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override { g_events.clear(); }

    GameObject* Box(const std::string& name, Vector2 at, Vector2 size = {1, 1}, bool listen = true) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetPosition(at);
        o->AddComponent<BoxCollider2D>(size);
        if (listen) o->AddComponent<Hits>();
        return o;
    }
    void Step() { engine.physics().Step(0.02f); }
    std::vector<std::string> Take() {
        auto e = g_events;
        g_events.clear();
        return e;
    }

    Engine engine;
    HeadlessBackend backend{engine, 0.02f};  // one fixed step per frame
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(PhysicsTest, BeginsOncePerNewOverlap) {
    Box("a", {0, 0});
    GameObject* b = Box("b", {5, 0});
    Step();
    EXPECT_EQ(Take(), Events{});

    b->transform()->SetPosition(Vector3{0.9f, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Events{"a<-b", "b<-a"}));
    Step();
    b->transform()->SetPosition(Vector3{0.5f, 0.2f, 0});  // still overlapping: no new begin
    Step();
    EXPECT_EQ(Take(), Events{});

    b->transform()->SetPosition(Vector3{3, 0, 0});
    Step();
    EXPECT_EQ(Take(), Events{});
    b->transform()->SetPosition(Vector3{1, 0, 0});  // edges touching count
    Step();
    EXPECT_EQ(Take(), (Events{"a<-b", "b<-a"}));
}

TEST_F(PhysicsTest, RunsFromTheFrameLoopAfterFixedUpdate) {
    struct Mover : Component {
        void FixedUpdate() override { transform()->Translate({0.5f, 0, 0}); }
    };
    Box("wall", {2, 0});
    GameObject* m = Box("mover", {0, 0});
    m->AddComponent<Mover>();
    backend.StepFrame();  // moved to 0.5: apart
    EXPECT_EQ(Take(), Events{});
    backend.StepFrame();  // moved to 1.0 in FixedUpdate, then the step sees the touch in the same frame
    EXPECT_EQ(Take(), (Events{"wall<-mover", "mover<-wall"}));
    backend.Run(3);
    EXPECT_EQ(Take(), Events{});
}

TEST_F(PhysicsTest, DisabledOrAbsentAreasTakeNoPartAndBeginAgainWhenBack) {
    struct Case {
        const char* what;
        std::function<void(GameObject* b, bool on)> set;
    };
    const std::vector<Case> cases = {
        {"area disabled", [](GameObject* b, bool on) { b->GetComponent<BoxCollider2D>()->SetEnabled(on); }},
        {"object inactive", [](GameObject* b, bool on) { b->SetActive(on); }},
        {"parent inactive",
         [](GameObject* b, bool on) { b->transform()->parent()->gameObject()->SetActive(on); }},
        {"body not simulated",
         [](GameObject* b, bool on) { b->GetComponent<Rigidbody2D>()->SetSimulated(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* holder = GameObject::Create("holder");
        Box("a", {0, 0});
        GameObject* b = Box("b", {10, 0});
        b->transform()->SetParent(holder->transform());
        b->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        c.set(b, false);
        b->transform()->SetPosition(Vector3{0.5f, 0, 0});
        Step();
        Step();
        EXPECT_EQ(Take(), Events{});  // none while it is out
        c.set(b, true);
        Step();
        EXPECT_EQ(Take(), (Events{"a<-b", "b<-a"}));
        c.set(b, false);  // out and back over the same object: a new begin
        Step();
        c.set(b, true);
        Step();
        EXPECT_EQ(Take(), (Events{"a<-b", "b<-a"}));
        c.set(b, false);  // out and back between two steps, unseen by either: a new begin all the same
        c.set(b, true);
        Step();
        EXPECT_EQ(Take(), (Events{"a<-b", "b<-a"}));
        Step();
        EXPECT_EQ(Take(), Events{});
        std::vector<Ref<GameObject>> all(engine.objects().begin(), engine.objects().end());
        for (auto& o : all)
            if (o) Destroy(o.get());
        Take();
    }
}

TEST_F(PhysicsTest, OrderFollowsCreationNotPlace) {
    // Made in the order a, b, c but laid out c, b, a along both axes.
    Box("a", {0.6f, 0.6f});
    Box("b", {0.3f, 0.3f});
    Box("c", {0, 0});
    Step();
    EXPECT_EQ(Take(), (Events{"a<-b", "b<-a", "a<-c", "c<-a", "b<-c", "c<-b"}));
}

TEST_F(PhysicsTest, EveryOverridingEnabledComponentHearsIt) {
    GameObject* a = Box("a", {0, 0});
    a->AddComponent<Silent>();
    a->AddComponent<Hits>();                     // a second listener on the same object
    a->AddComponent<Hits>()->SetEnabled(false);  // a disabled one hears nothing
    Box("b", {0.5f, 0}, {1, 1}, false);          // no listener: nothing on b's side
    Step();
    EXPECT_EQ(Take(), (Events{"a<-b", "a<-b"}));
}

TEST_F(PhysicsTest, SolidAreasIgnoreEachOtherAndAnObjectIgnoresItself) {
    GameObject* a = Box("a", {0, 0});
    a->GetComponent<BoxCollider2D>()->SetIsTrigger(false);
    a->AddComponent<CircleCollider2D>(0.5f);  // a second area on the same object
    GameObject* b = Box("b", {0.5f, 0});
    b->GetComponent<BoxCollider2D>()->SetIsTrigger(false);
    Step();
    // Only a's circle (a trigger) meets b's solid box; a's box and circle never meet each other.
    EXPECT_EQ(Take(), (Events{"a<-b", "b<-a"}));
    EXPECT_EQ(engine.physics().touchingPairCount(), 1u);
}

TEST_F(PhysicsTest, CallbackThatDestroysTheOtherStopsItsEvents) {
    // A collectable touched by two areas at once is collected once: its destruction in the first
    // callback holds back every later event that names it, in this step and the next.
    for (bool inFrame : {false, true}) {
        SCOPED_TRACE(inFrame ? "inside a frame" : "outside a frame (destroyed at once)");
        GameObject* player = Box("player", {0, 0});
        int collected = 0;
        player->GetComponent<Hits>()->onHit = [&](Collider2D* other) {
            ++collected;
            Destroy(other->gameObject());
        };
        player->AddComponent<CircleCollider2D>(0.8f);  // the player's second area
        Box("gem", {0.5f, 0});
        Box("gem2", {-0.5f, 0});
        if (inFrame)
            backend.StepFrame();
        else
            Step();
        EXPECT_EQ(collected, 2);
        EXPECT_EQ(Take(), (Events{"player<-gem", "player<-gem2"}));
        backend.StepFrame();
        EXPECT_EQ(Take(), Events{});
        EXPECT_EQ(engine.physics().colliderCount(), 2u);  // the player's two areas
        Destroy(player);
    }
}

TEST_F(PhysicsTest, CallbackThatDisablesOrCreatesAreasIsSafe) {
    GameObject* a = Box("a", {0, 0});
    GameObject* b = Box("b", {0.5f, 0});
    Box("c", {-0.5f, 0});
    GameObject* made = nullptr;
    a->GetComponent<Hits>()->onHit = [&](Collider2D* other) {
        if (other->gameObject() == b) {
            b->GetComponent<BoxCollider2D>()->SetEnabled(false);  // b hears nothing of this contact
            made = Box("new", {0, 0.5f});                         // joins at the next step
        }
    };
    Step();
    EXPECT_EQ(Take(), (Events{"a<-b", "a<-c", "c<-a"}));
    ASSERT_NE(made, nullptr);
    Step();
    EXPECT_EQ(Take(), (Events{"a<-new", "new<-a", "c<-new", "new<-c"}));
}

TEST_F(PhysicsTest, DestroyedAreaLeavesThePairsAndARemadeOneBeginsAgain) {
    Box("a", {0, 0});
    GameObject* b = Box("b", {0.5f, 0});
    Step();
    Take();
    EXPECT_EQ(engine.physics().colliderCount(), 2u);
    Destroy(b->GetComponent<BoxCollider2D>());
    EXPECT_EQ(engine.physics().colliderCount(), 1u);
    Step();
    EXPECT_EQ(engine.physics().touchingPairCount(), 0u);
    b->AddComponent<BoxCollider2D>();  // an area added at run time, over the same object
    Step();
    EXPECT_EQ(Take(), (Events{"a<-b", "b<-a"}));
}

TEST_F(PhysicsTest, ObjectBeingDestroyedTakesNoPartInLaterSteps) {
    // Two fixed steps in one frame: what was destroyed in the first is gone for the second, children of
    // a destroyed parent included, although they are freed only at the end of the frame.
    HeadlessBackend twoSteps{engine, 0.04f};
    struct Sweeper : Component {
        void FixedUpdate() override { transform()->Translate({1, 0, 0}); }
    };
    GameObject* s = Box("sweeper", {-1, 0});
    s->AddComponent<Sweeper>();
    GameObject* parent = GameObject::Create("row");
    GameObject* child = Box("child", {1.6f, 0});
    child->transform()->SetParent(parent->transform());
    const Ref<GameObject> childRef(child);
    Box("gem", {0, 0});
    s->GetComponent<Hits>()->onHit = [&](Collider2D* other) {
        if (other->gameObject()->name() == "gem") Destroy(parent);
    };
    twoSteps.StepFrame();
    // Step one: the sweeper at 0 meets the gem and destroys the row. Step two: the sweeper at 1 would
    // meet the row's child, and does not.
    EXPECT_EQ(Take(), (Events{"sweeper<-gem", "gem<-sweeper"}));
    EXPECT_FALSE(childRef);
}

TEST_F(PhysicsTest, AreaDestroyedMidFrameTakesNoPartInLaterStepsOrRays) {
    // The area alone is destroyed (not its object): it is freed at the end of the frame, but from the
    // call on it meets nothing and no ray sees it.
    HeadlessBackend twoSteps{engine, 0.04f};
    struct Sweeper : Component {
        void FixedUpdate() override { transform()->Translate({1, 0, 0}); }
    };
    GameObject* s = Box("sweeper", {-1, 0});
    s->AddComponent<Sweeper>();
    GameObject* wall = Box("wall", {1.6f, 0});
    Box("gem", {0, 0});
    bool rayStillSawWall = true;
    s->GetComponent<Hits>()->onHit = [&](Collider2D* other) {
        if (other->gameObject()->name() != "gem") return;
        Destroy(wall->GetComponent<BoxCollider2D>());
        rayStillSawWall = static_cast<bool>(engine.physics().Raycast({1.6f, 5}, {0, -1}, 10));
    };
    twoSteps.StepFrame();
    EXPECT_EQ(Take(), (Events{"sweeper<-gem", "gem<-sweeper"}));
    EXPECT_FALSE(rayStillSawWall);
    EXPECT_EQ(wall->GetComponent<BoxCollider2D>(), nullptr);
}

// ---- the body ----

TEST_F(PhysicsTest, DynamicBodyFallsByGravityTimesItsScale) {
    GameObject* o = GameObject::Create("faller");
    o->transform()->SetPosition({1, 10, 3});
    Rigidbody2D* body = o->AddComponent<Rigidbody2D>();
    body->SetGravityScale(3);
    const int steps = 25;
    for (int i = 0; i < steps; ++i) Step();
    // Semi-implicit Euler: after n steps v = -g s n dt and y drops by g s dt^2 n (n + 1) / 2.
    const float g = 9.81f * 3, dt = 0.02f;
    EXPECT_NEAR(body->velocity().y, -g * steps * dt, 1e-3);
    EXPECT_NEAR(o->transform()->position().y, 10 - g * dt * dt * steps * (steps + 1) / 2, 1e-3);
    EXPECT_FLOAT_EQ(o->transform()->position().x, 1);
    EXPECT_FLOAT_EQ(o->transform()->position().z, 3);
}

TEST_F(PhysicsTest, OnlyASimulatedEnabledDynamicBodyMoves) {
    struct Case {
        const char* what;
        std::function<void(Rigidbody2D*)> set;
        Vector2 expected;  // after one step of 0.02 s from (0, 0) with velocity (1, 0)
        float velocityX;   // afterwards
    };
    const float dropped = -9.81f * 0.02f * 0.02f;
    const std::vector<Case> cases = {
        {"dynamic", [](Rigidbody2D*) {}, {0.02f, dropped}, 1},
        {"gravity scale 0", [](Rigidbody2D* b) { b->SetGravityScale(0); }, {0.02f, 0}, 1},
        {"kinematic", [](Rigidbody2D* b) { b->SetBodyType(RigidbodyType2D::Kinematic); }, {0, 0}, 1},
        {"static", [](Rigidbody2D* b) { b->SetBodyType(RigidbodyType2D::Static); }, {0, 0}, 0},
        {"not simulated", [](Rigidbody2D* b) { b->SetSimulated(false); }, {0, 0}, 1},
        {"disabled", [](Rigidbody2D* b) { b->SetEnabled(false); }, {0, 0}, 1},
        {"inactive object", [](Rigidbody2D* b) { b->gameObject()->SetActive(false); }, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = GameObject::Create("body");
        auto* body = o->AddComponent<Rigidbody2D>();
        body->SetVelocity({1, 0});
        c.set(body);
        Step();
        EXPECT_NEAR(o->transform()->position().x, c.expected.x, 1e-6);
        EXPECT_NEAR(o->transform()->position().y, c.expected.y, 1e-6);
        EXPECT_EQ(body->velocity().x, c.velocityX);
        Destroy(o);
    }
}

TEST_F(PhysicsTest, BodyUnderAParentFallsInWorldSpace) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetLocalScale({2, 2, 1});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    GameObject* o = GameObject::Create("child", parent->transform());
    o->transform()->SetPosition({3, 4, 0});
    o->AddComponent<Rigidbody2D>()->SetVelocity({0, -1});
    o->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    Step();
    EXPECT_NEAR(o->transform()->position().x, 3, 1e-5);
    EXPECT_NEAR(o->transform()->position().y, 4 - 0.02f, 1e-5);
}

TEST_F(PhysicsTest, BodiesMoveBeforeContactsAreFound) {
    // The fall of this step carries the body onto the area below within the same step.
    Box("floor", {0, 0}, {4, 1});
    GameObject* o = Box("falling", {0, 1.01f});
    o->AddComponent<Rigidbody2D>()->SetVelocity({0, -1});
    Step();
    EXPECT_EQ(Take(), (Events{"floor<-falling", "falling<-floor"}));
}

TEST_F(PhysicsTest, BodyMadeAfterItsAreasStillGovernsThem) {
    GameObject* a = Box("a", {0, 0});
    Box("b", {0.5f, 0});
    a->AddComponent<Rigidbody2D>()->SetSimulated(false);
    EXPECT_EQ(a->GetComponent<BoxCollider2D>()->attachedRigidbody(), a->GetComponent<Rigidbody2D>());
    Step();
    EXPECT_EQ(Take(), Events{});
    Destroy(a->GetComponent<Rigidbody2D>());  // without the body the area is free again
    EXPECT_EQ(a->GetComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);
    Step();
    EXPECT_EQ(Take(), (Events{"a<-b", "b<-a"}));
}

TEST_F(PhysicsTest, StepFromInsideAnEventIsRefused) {
    GameObject* a = Box("a", {0, 0});
    Box("b", {0.5f, 0});
    int nested = 0;
    a->GetComponent<Hits>()->onHit = [&](Collider2D*) {
        ++nested;
        engine.physics().Step(0.02f);
    };
    LogCapture log;
    Step();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(Take(), (Events{"a<-b", "b<-a"}));
    EXPECT_EQ(log.Count("called from inside a contact event"), 1);
}

TEST_F(PhysicsTest, ListenerThatDisablesTheOtherAreaSilencesTheRestOfItsObject) {
    GameObject* a = Box("a", {0, 0});
    GameObject* b = Box("b", {0.5f, 0});
    a->GetComponent<Hits>()->onHit = [&](Collider2D*) {
        b->GetComponent<BoxCollider2D>()->SetEnabled(false);
    };
    a->AddComponent<Hits>();  // a's second listener comes after the area it hears of is switched off
    Step();
    EXPECT_EQ(Take(), (Events{"a<-b"}));
}

TEST_F(PhysicsTest, FoundPairsMatchACountByHand) {
    // Boxes without turning and circles of mixed sizes, a few of them far larger than the rest, placed
    // at random: the grid must find exactly the pairs a plain all-against-all check finds, each once.
    struct Area {
        bool circle;
        Vector2 at;
        float half;  // half the side, or the radius
    };
    std::uint32_t seed = 12345;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Area> areas;
        for (int i = 0; i < 400; ++i) {
            const bool huge = i % 97 == 0;
            areas.push_back(
                {i % 2 == 0, {next(-30, 30), next(-60, 60)}, huge ? next(10, 40) : next(0.1f, 1.5f)});
        }
        areas.push_back({false, {0.3f, 0.3f}, 0});  // a point-sized box
        for (std::size_t i = 0; i < areas.size(); ++i) {
            GameObject* o = GameObject::Create("area" + std::to_string(i));
            o->transform()->SetPosition(areas[i].at);
            if (areas[i].circle)
                o->AddComponent<CircleCollider2D>(areas[i].half);
            else
                o->AddComponent<BoxCollider2D>(Vector2{2 * areas[i].half, 2 * areas[i].half});
        }
        std::size_t expected = 0;
        for (std::size_t i = 0; i < areas.size(); ++i)
            for (std::size_t j = i + 1; j < areas.size(); ++j) {
                const Area& p = areas[i];
                const Area& q = areas[j];
                const float dx = std::fabs(p.at.x - q.at.x), dy = std::fabs(p.at.y - q.at.y);
                bool touching;
                if (p.circle && q.circle) {
                    touching = dx * dx + dy * dy <= (p.half + q.half) * (p.half + q.half);
                } else if (!p.circle && !q.circle) {
                    touching = dx <= p.half + q.half && dy <= p.half + q.half;
                } else {
                    const Area& box = p.circle ? q : p;
                    const Area& circle = p.circle ? p : q;
                    const float ox = std::max(dx - box.half, 0.0f), oy = std::max(dy - box.half, 0.0f);
                    touching = ox * ox + oy * oy <= circle.half * circle.half;
                }
                expected += touching;
            }
        Step();
        EXPECT_EQ(engine.physics().touchingPairCount(), expected);
        std::vector<Ref<GameObject>> all(engine.objects().begin(), engine.objects().end());
        for (auto& o : all)
            if (o) Destroy(o.get());
    }
}

TEST_F(PhysicsTest, RaysSeeAreasThatChangedLayerCameOrWentSinceTheLastCast) {
    const std::uint32_t wall = Layers::Mask({"Wall"});
    Physics2D& physics = engine.physics();
    GameObject* a = Box("A", {3, 0});
    EXPECT_FALSE(physics.Raycast({0, 0}, {1, 0}, 10, wall));
    a->SetLayer("Wall");  // between two casts, without a step
    EXPECT_TRUE(physics.Raycast({0, 0}, {1, 0}, 10, wall).collider == a->GetComponent<BoxCollider2D>());
    GameObject* b = Box("B", {2, 0});
    b->SetLayer("Wall");
    EXPECT_TRUE(physics.Raycast({0, 0}, {1, 0}, 10, wall).collider == b->GetComponent<BoxCollider2D>());
    Destroy(b);
    EXPECT_TRUE(physics.Raycast({0, 0}, {1, 0}, 10, wall).collider == a->GetComponent<BoxCollider2D>());
    a->SetLayer("Default");
    EXPECT_FALSE(physics.Raycast({0, 0}, {1, 0}, 10, wall));
    // Another mask in between keeps both answers right.
    EXPECT_TRUE(physics.Raycast({0, 0}, {1, 0}, 10, Layers::Mask({"Default"})));
    EXPECT_FALSE(physics.Raycast({0, 0}, {1, 0}, 10, wall));
}

TEST_F(PhysicsTest, AnAreaFollowsEveryChangeUpItsChainAtOnce) {
    Physics2D& physics = engine.physics();
    GameObject* grand = GameObject::Create("Grand");
    GameObject* parent = GameObject::Create("Parent", grand->transform());
    GameObject* child = Box("Child", {0, 0});
    child->transform()->SetParent(parent->transform(), false);
    auto sees = [&](Vector2 at) {
        return static_cast<bool>(physics.Raycast(at + Vector2{0, 5}, {0, -1}, 4.9f));
    };
    EXPECT_TRUE(sees({0, 0}));
    parent->transform()->SetLocalPosition({4, 0, 0});
    EXPECT_TRUE(sees({4, 0}));
    EXPECT_FALSE(sees({0, 0}));
    grand->transform()->Rotate({0, 0, 90});  // (4, 0) turns to (0, 4)
    EXPECT_TRUE(sees({0, 4}));
    grand->transform()->SetLocalEulerAngles({0, 0, 0});
    grand->transform()->SetLocalScale({2, 1, 1});  // (4, 0) stretches to (8, 0)
    EXPECT_TRUE(sees({8, 0}));
    GameObject* other = GameObject::Create("Other");
    other->transform()->SetPosition({-6, 0, 0});
    child->transform()->SetParent(other->transform(), false);  // its local (0, 0) is now at (-6, 0)
    EXPECT_TRUE(sees({-6, 0}));
    EXPECT_FALSE(sees({8, 0}));
    child->transform()->SetPosition({3, 3, 0});
    EXPECT_TRUE(sees({3, 3}));
}
