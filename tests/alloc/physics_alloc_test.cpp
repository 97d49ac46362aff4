// The physics step of a settled world allocates nothing: the global allocator is counted around it.
// The replaced allocator lives in a test program of its own, so no other test runs on it.
#include <gtest/gtest.h>

#include "alloc/counting_allocator.h"
#include "engine/engine.h"
#include "engine/physics.h"

using namespace engine;

TEST(PhysicsAllocation, SteadyStepsAllocateNothing) {
    Engine engine;
    struct Listener : Component {
        void OnTriggerEnter2D(Collider2D*) override { ++hits; }
        int hits = 0;
    };
    // A tall world of boxes, circles and polygons, some touching, all drifting together; one pair
    // starts touching at every step so the dispatch runs too.
    std::vector<GameObject*> objects;
    for (int i = 0; i < 600; ++i) {
        GameObject* o = GameObject::Create("area");
        o->transform()->SetPosition({static_cast<float>(i % 7) * 1.2f, static_cast<float>(i / 7) * 1.5f, 0});
        if (i % 3 == 0) o->AddComponent<BoxCollider2D>(Vector2{1.3f, 1});
        if (i % 3 == 1) o->AddComponent<CircleCollider2D>(0.7f);
        if (i % 3 == 2) o->AddComponent<PolygonCollider2D>(std::vector<Vector2>{{0, 0}, {1, 0}, {0.5f, 1}});
        objects.push_back(o);
    }
    auto* listener = objects[0]->AddComponent<Listener>();
    GameObject* visitor = GameObject::Create("visitor");
    visitor->AddComponent<BoxCollider2D>(Vector2{0.2f, 0.2f});
    visitor->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    Physics2D& physics = engine.physics();

    auto drift = [&](int step) {
        for (GameObject* o : objects) o->transform()->Translate({0, 0.01f, 0});
        // In and out of the first area, so its pair begins every other step.
        visitor->transform()->SetPosition(objects[0]->transform()->position() +
                                          Vector3{step % 2 ? 0.f : 5.f, 0, 0});
    };
    for (int step = 0; step < 10; ++step) {
        drift(step);
        physics.Step(0.02f);
    }
    const int hitsBefore = listener->hits;
    g_allocations = 0;
    for (int step = 10; step < 30; ++step) {
        drift(step);
        g_counting = true;
        physics.Step(0.02f);
        g_counting = false;
    }
    EXPECT_EQ(g_allocations, 0);
    EXPECT_EQ(listener->hits - hitsBefore, 10);  // the dispatch really ran while counting
    EXPECT_GT(physics.touchingPairCount(), 500u);
}

TEST(PhysicsAllocation, StepsOfAMostlyStillWorldAllocateNothing) {
    // The game's usual world: most areas stand (their pairs kept, the standing grid asked) and a few
    // move among them (swept), one of them in and out of a standing area so pairs begin and end.
    Engine engine;
    struct Listener : Component {
        void OnTriggerEnter2D(Collider2D*) override { ++hits; }
        int hits = 0;
    };
    std::vector<GameObject*> standing;
    for (int i = 0; i < 300; ++i) {
        GameObject* o = GameObject::Create("standing");
        o->transform()->SetPosition({static_cast<float>(i % 6) * 1.2f, static_cast<float>(i / 6) * 1.0f, 0});
        if (i % 2 == 0) o->AddComponent<BoxCollider2D>(Vector2{1.4f, 1});
        if (i % 2 == 1) o->AddComponent<CircleCollider2D>(0.6f);
        standing.push_back(o);
    }
    auto* listener = standing[0]->AddComponent<Listener>();
    std::vector<GameObject*> movers;
    for (int i = 0; i < 20; ++i) {
        GameObject* o = GameObject::Create("mover");
        o->AddComponent<BoxCollider2D>(Vector2{0.3f, 0.3f});
        movers.push_back(o);
    }
    Physics2D& physics = engine.physics();
    auto move = [&](int step) {
        for (std::size_t i = 0; i < movers.size(); ++i)
            movers[i]->transform()->SetPosition(
                {static_cast<float>(i % 6) * 1.5f + 0.01f * static_cast<float>(step % 50),
                 static_cast<float>(i) * 3.0f + 0.3f, 0});
        movers[0]->transform()->SetPosition(standing[0]->transform()->position() +
                                            Vector3{step % 2 ? 0.f : 5.f, 0, 0});
    };
    for (int step = 0; step < 10; ++step) {
        move(step);
        physics.Step(0.02f);
    }
    const int hitsBefore = listener->hits;
    g_allocations = 0;
    for (int step = 10; step < 40; ++step) {
        move(step);
        g_counting = true;
        physics.Step(0.02f);
        g_counting = false;
    }
    EXPECT_EQ(g_allocations, 0);
    EXPECT_EQ(listener->hits - hitsBefore, 15);  // the dispatch really ran while counting
    EXPECT_GT(physics.touchingPairCount(), 300u);
}
