// Ray casts look only at the areas their index finds near the ray. Whatever changed between two casts
// (moved, carried, re-parented, switched, destroyed, made, resized, another layer, a body no longer
// simulated), every cast gives what a look at every area of the layers gives: the same area, point,
// normal and distance, the same ties and the same list of every hit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"

using namespace engine;

namespace {

constexpr float kEndless = std::numeric_limits<float>::infinity();

struct World {
    std::vector<GameObject*> boxes;  // boxes, circles and polygons by turns, some turned
    GameObject* carrier = nullptr;   // holds rider1 and rider2
    GameObject* rider1 = nullptr;    // a circle riding the carrier
    GameObject* rider2 = nullptr;    // a polygon riding the carrier
    GameObject* wall = nullptr;      // a tall box on the "Wall" layer
    GameObject* sleeper = nullptr;   // inactive from the start
    GameObject* big = nullptr;       // a box wider than many cells
    Rigidbody2D* body = nullptr;     // on boxes[3]
};

GameObject* Area(const std::string& name, Vector2 at, int kind, Transform* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform()->SetLocalPosition(at);
    if (kind == 0) o->AddComponent<BoxCollider2D>(Vector2{1, 0.8f});
    if (kind == 1) o->AddComponent<CircleCollider2D>(0.6f);
    if (kind == 2)
        o->AddComponent<PolygonCollider2D>(std::vector<Vector2>{{-0.5f, -0.4f}, {0.6f, -0.3f}, {0, 0.7f}});
    return o;
}

World Make() {
    World w;
    for (int i = 0; i < 30; ++i) {
        GameObject* o = Area("box" + std::to_string(i),
                             {static_cast<float>(i % 5) * 1.7f - 3, static_cast<float>(i / 5) * 1.9f}, i % 3);
        if (i % 4 == 1) o->transform()->SetLocalEulerAngles({0, 0, 20.0f * static_cast<float>(i)});
        w.boxes.push_back(o);
    }
    w.body = w.boxes[3]->AddComponent<Rigidbody2D>();
    w.body->SetBodyType(RigidbodyType2D::Kinematic);
    w.carrier = GameObject::Create("carrier");
    w.carrier->transform()->SetLocalPosition(Vector3{6, 2, 0});
    w.rider1 = Area("rider1", {0, 0}, 1, w.carrier->transform());
    w.rider2 = Area("rider2", {0, 1.5f}, 2, w.carrier->transform());
    w.wall = Area("wall", {-5, 4}, 0);
    w.wall->GetComponent<BoxCollider2D>()->SetSize({0.5f, 12});
    w.wall->SetLayer("Wall");
    w.sleeper = Area("sleeper", {1, 12}, 0);
    w.sleeper->SetActive(false);
    w.big = Area("big", {0, 14}, 0);
    w.big->GetComponent<BoxCollider2D>()->SetSize({200, 0.4f});
    return w;
}

struct Ray {
    Vector2 origin, direction;
    float distance;
    std::uint32_t mask;
};

// Rays of every sort across the world: short and long, slanted, along the axes, endless, starting inside
// an area, touching an edge, through no area at all, and on one layer only.
std::vector<Ray> Rays() {
    std::vector<Ray> rays;
    const std::uint32_t wall = Layers::Mask({"Wall"});
    const Vector2 dirs[] = {{0, -1}, {1, 0}, {-1, 0}, {0, 1}, {0.6f, -0.8f}, {-0.3f, 0.7f}};
    for (int y = -1; y <= 15; y += 2)
        for (int x = -7; x <= 9; x += 2)
            for (const Vector2& d : dirs) {
                const Vector2 o{static_cast<float>(x) + 0.3f, static_cast<float>(y) + 0.1f};
                rays.push_back({o, d, 0.9f, kAllLayers});
                rays.push_back({o, d, 4, kAllLayers});
            }
    rays.push_back({{-20, 0.2f}, {1, 0}, kEndless, kAllLayers});
    rays.push_back({{0.3f, 100}, {0, -1}, kEndless, kAllLayers});
    rays.push_back({{-3, 0}, {0, 1}, 40, kAllLayers});
    rays.push_back({{-3.5f, 0}, {0, 1}, 3, kAllLayers});  // along the left edge of the first box
    rays.push_back({{-8, 4}, {1, 0}, 10, wall});
    rays.push_back({{-8, 4}, {1, 0}, 10, Layers::Mask({"Default"})});
    rays.push_back({{40, 14}, {-1, 0}, 5, kAllLayers});  // meets only the big one
    rays.push_back({{0, 0}, {1, 0}, 0, kAllLayers});     // no length
    rays.push_back({{0, 0}, {0, 0}, 5, kAllLayers});     // no direction
    return rays;
}

std::string Describe(const RaycastHit2D& h) {
    if (!h) return "nothing";
    char text[160];
    std::snprintf(text, sizeof text, "%s at (%a, %a) normal (%a, %a) distance %a fraction %a",
                  h.collider->gameObject()->name().c_str(), h.point.x, h.point.y, h.normal.x, h.normal.y,
                  h.distance, h.fraction);
    return text;
}

// Every ray cast through the index and by a look at every area, nearest and all: the same, to the bit.
void ExpectCastsAsByLookingAtEveryArea(Physics2D& physics, const char* when) {
    SCOPED_TRACE(when);
    int hits = 0;
    for (const Ray& r : Rays()) {
        Physics2D::plainCasts = true;
        const std::string plain = Describe(physics.Raycast(r.origin, r.direction, r.distance, r.mask));
        std::vector<std::string> plainAll;
        for (const RaycastHit2D& h : physics.RaycastAll(r.origin, r.direction, r.distance, r.mask))
            plainAll.push_back(Describe(h));
        Physics2D::plainCasts = false;
        const std::string indexed = Describe(physics.Raycast(r.origin, r.direction, r.distance, r.mask));
        std::vector<std::string> indexedAll;
        for (const RaycastHit2D& h : physics.RaycastAll(r.origin, r.direction, r.distance, r.mask))
            indexedAll.push_back(Describe(h));
        ASSERT_EQ(indexed, plain) << "ray from (" << r.origin.x << ", " << r.origin.y << ") towards ("
                                  << r.direction.x << ", " << r.direction.y << ") over " << r.distance;
        ASSERT_EQ(indexedAll, plainAll);
        hits += plain != "nothing";
    }
    EXPECT_GT(hits, 100);  // the rays really meet areas
}

struct Change {
    const char* what;
    std::function<void(World&)> change;
};

}  // namespace

TEST(PhysicsCastsTest, EveryCastAfterEveryKindOfChangeMeetsWhatALookAtEveryAreaMeets) {
    const std::vector<Change> changes = {
        {"nothing", [](World&) {}},
        {"moved",
         [](World& w) {
             w.boxes[7]->transform()->SetLocalPosition(Vector3{0.4f, 0.2f, 0});
         }},
        {"moved by the world position",
         [](World& w) {
             w.boxes[8]->transform()->SetPosition({5, 9, 0});
         }},
        {"turned and scaled",
         [](World& w) {
             w.boxes[9]->transform()->Rotate({0, 0, 33});
             w.boxes[10]->transform()->SetLocalScale({3, 0.5f, 1});
         }},
        {"carried by a moved and turned parent",
         [](World& w) {
             w.carrier->transform()->SetLocalPosition(Vector3{-1, 5, 0});
             w.carrier->transform()->SetLocalEulerAngles({0, 0, 70});
         }},
        {"re-parented", [](World& w) { w.rider2->transform()->SetParent(w.boxes[12]->transform(), false); }},
        {"object made inactive, and a sleeper woken",
         [](World& w) {
             w.boxes[13]->SetActive(false);
             w.sleeper->SetActive(true);
         }},
        {"parent made inactive", [](World& w) { w.carrier->SetActive(false); }},
        {"area disabled", [](World& w) { w.boxes[14]->GetComponent<Collider2D>()->SetEnabled(false); }},
        {"body no longer simulated, then moved",
         [](World& w) {
             w.body->SetSimulated(false);
             w.boxes[3]->transform()->SetLocalPosition(Vector3{0, 0, 0});
         }},
        {"destroyed, and new ones made where others stand",
         [](World& w) {
             Destroy(w.boxes[15]);
             Destroy(w.rider1);
             Area("newcomer", {-3, 0}, 0);  // exactly on box0: a tie of distances goes to the older one
             Area("newcomer2", {2, 6}, 1);
         }},
        {"resized and shifted",
         [](World& w) {
             w.boxes[6]->GetComponent<BoxCollider2D>()->SetSize({4, 0.2f});
             w.boxes[17]->GetComponent<Collider2D>()->SetOffset({1, 1});
             w.boxes[16]->GetComponent<CircleCollider2D>()->SetRadius(1.5f);
         }},
        {"polygon made flat, so it takes no part",
         [](World& w) {
             w.boxes[20]->GetComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {1, 0}, {2, 0}});
         }},
        {"moved onto another layer, and the wall onto the default one",
         [](World& w) {
             w.boxes[19]->SetLayer("Wall");
             w.wall->SetLayer("Default");
         }},
        {"the big one grown endless",
         [](World& w) {
             w.big->GetComponent<BoxCollider2D>()->SetSize({kEndless, 0.4f});
         }},
        {"many moved, more than the index keeps apart",
         [](World& w) {
             for (std::size_t i = 0; i < w.boxes.size(); ++i)
                 w.boxes[i]->transform()->SetLocalPosition(Vector3{
                     static_cast<float>(i % 6) * 1.3f - 2, static_cast<float>(i / 6) * 2.1f + 0.5f, 0});
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        Engine engine;
        World w = Make();
        Physics2D& physics = engine.physics();
        ExpectCastsAsByLookingAtEveryArea(physics, "before");
        c.change(w);
        ExpectCastsAsByLookingAtEveryArea(physics, "right after");
        physics.Step(0.02f);
        ExpectCastsAsByLookingAtEveryArea(physics, "after a step");
        // Changed again after a cast, with the index unchanged since.
        for (GameObject* o : {w.boxes[0], w.boxes[1]}) o->transform()->Translate({0.05f, 0, 0});
        ExpectCastsAsByLookingAtEveryArea(physics, "after a second change");
    }
}

TEST(PhysicsCastsTest, TiesGoToTheAreaMadeFirstWhereverTheIndexKeepsThem) {
    // Two areas meet the ray at the same distance: the older wins, whether it stands in the grid or was
    // moved there since, and whether the younger stands or moved.
    for (int moved = 0; moved < 4; ++moved) {
        SCOPED_TRACE(moved);
        Engine engine;
        Physics2D& physics = engine.physics();
        GameObject* older = Area("older", {moved & 1 ? 20.0f : 0.0f, 0}, 0);
        GameObject* younger = Area("younger", {moved & 2 ? 20.0f : 0.0f, 0}, 0);
        for (int i = 0; i < 20; ++i) Area("crowd" + std::to_string(i), {static_cast<float>(i), 10}, 1);
        EXPECT_EQ(static_cast<bool>(physics.Raycast({0, 5}, {0, -1}, 10)), moved != 3);  // makes the index
        if (moved & 1) older->transform()->SetLocalPosition(Vector3{0, 0, 0});
        if (moved & 2) younger->transform()->SetLocalPosition(Vector3{0, 0, 0});
        const RaycastHit2D hit = physics.Raycast({0, 5}, {0, -1}, 10);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->gameObject()->name(), "older");
        const std::vector<RaycastHit2D> all = physics.RaycastAll({0, 5}, {0, -1}, 10);
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].collider->gameObject()->name(), "older");
        EXPECT_EQ(all[1].collider->gameObject()->name(), "younger");
        EXPECT_EQ(physics.castIndexBuilds(), 1u);
        (void)younger;
    }
}

TEST(PhysicsCastsTest, CastsAmongAFewMoversKeepTheirIndexAndItIsMadeAgainWhenManyChanged) {
    Engine engine;
    Physics2D& physics = engine.physics();
    std::vector<GameObject*> standing;
    for (int i = 0; i < 100; ++i)
        standing.push_back(
            Area("standing", {static_cast<float>(i % 5) * 2, static_cast<float>(i / 5) * 2}, 0));
    GameObject* mover = Area("mover", {0, -5}, 1);
    for (int frame = 0; frame < 50; ++frame) {
        mover->transform()->SetLocalPosition(Vector3{static_cast<float>(frame % 5) * 2 + 1, 3, 0});
        const RaycastHit2D hit = physics.Raycast({static_cast<float>(frame % 5) * 2 + 1, 10}, {0, -1}, 20);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->gameObject(), mover);
        physics.Step(0.02f);
    }
    EXPECT_EQ(physics.castIndexBuilds(), 1u);
    for (GameObject* o : standing) o->transform()->Translate({0, 100, 0});
    EXPECT_FALSE(physics.Raycast({0, 10}, {0, -1}, 20));
    EXPECT_EQ(physics.castIndexBuilds(), 2u);
    // The highest box of the first column below y = 109 now stands at y = 108.
    EXPECT_TRUE(physics.Raycast({0, 109}, {0, -1}, 20).collider == standing[20]->GetComponent<Collider2D>());
}

TEST(PhysicsCastsTest, ChangesTakenByAnotherWorldAreNotLostToThisOnesCasts) {
    // The second engine's step takes the list of changed transforms: the first must make its index again
    // to see its moved area.
    auto first = std::make_unique<Engine>();
    GameObject* a = Area("a", {0, 0}, 0);
    EXPECT_TRUE(first->physics().Raycast({0, 5}, {0, -1}, 10));
    auto second = std::make_unique<Engine>();
    Area("other", {0, 0}, 0);
    a->transform()->SetLocalPosition(Vector3{10, 0, 0});
    second->physics().Step(0.02f);
    EXPECT_FALSE(first->physics().Raycast({0, 5}, {0, -1}, 10));
    EXPECT_TRUE(first->physics().Raycast({10, 5}, {0, -1}, 10));
    EXPECT_EQ(first->physics().castIndexBuilds(), 2u);
    second.reset();
    first.reset();
}

TEST(PhysicsCastsTest, AnAreaWhoseShapeIsNoLongerFiniteIsMetByNoRay) {
    // Placed at a position that is not a number, or grown without end, an area takes no part in
    // contacts; rays pass it by too, rather than meeting it at their origin wherever they start.
    struct Case {
        const char* what;
        std::function<void(World&)> change;
        Ray ray;  // along the area's row, away from every other area
    };
    const std::vector<Case> cases = {
        {"placed where no number says",
         [](World& w) {
             w.boxes[0]->transform()->SetLocalPosition(Vector3{std::nanf(""), 0, 0});
         },
         {{-40, 0}, {-1, 0}, 10, kAllLayers}},
        {"grown without end",
         [](World& w) {
             w.big->GetComponent<BoxCollider2D>()->SetSize({kEndless, 0.4f});
         },
         {{-400, 14}, {-1, 0}, 10, kAllLayers}},
    };
    for (const Case& c : cases)
        for (const bool plain : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (plain ? ", plain" : ", indexed"));
            Engine engine;
            World w = Make();
            c.change(w);
            engine.physics().Step(0.02f);
            EXPECT_EQ(engine.physics().touchingPairCount(), 0u);  // the step leaves it out
            Physics2D::plainCasts = plain;
            const RaycastHit2D hit = engine.physics().Raycast(c.ray.origin, c.ray.direction, c.ray.distance);
            const std::size_t all =
                engine.physics().RaycastAll(c.ray.origin, c.ray.direction, c.ray.distance).size();
            Physics2D::plainCasts = false;
            EXPECT_EQ(Describe(hit), "nothing");
            EXPECT_EQ(all, 0u);
        }
}
