// Area shapes in the world (transforms, parents, mirroring, offsets, polygons) and ray casts against a
// layer mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"

using namespace engine;

namespace {

// One object with one area, written down as an aggregate so a case can list its values in order
// and leave the rest at their defaults. A box reads both sides from size and a polygon reads only
// points, so the fields a kind does not use may stay empty.
struct Placed {
    Collider2D::Kind kind = Collider2D::Kind::Box;
    Vector2 size{1, 1};  // box size, or x = circle radius
    std::vector<Vector2> points;
    Vector2 at{};
    float degrees = 0;
    Vector2 scale{1, 1};
    Vector2 offset{};
    Vector3 euler{};  // overrides degrees when set (turns about x or y too)
};

// Makes the object without a parent, so its world position and its local turn and scale place the
// area completely. Returns the area; a test that reuses the world destroys it through
// gameObject().
Collider2D* Make(const std::string& name, const Placed& p) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetPosition(p.at);
    // An euler of all zeros counts as not set. Falling back to degrees is harmless then, as a case
    // that wants no turn leaves both at zero.
    o->transform()->SetLocalEulerAngles(p.euler == Vector3{} ? Vector3{0, 0, p.degrees} : p.euler);
    o->transform()->SetLocalScale({p.scale.x, p.scale.y, 1});
    Collider2D* c = nullptr;
    switch (p.kind) {
        case Collider2D::Kind::Box:
            c = o->AddComponent<BoxCollider2D>(p.size);
            break;
        case Collider2D::Kind::Circle:
            c = o->AddComponent<CircleCollider2D>(p.size.x);
            break;
        case Collider2D::Kind::Polygon:
            c = o->AddComponent<PolygonCollider2D>(p.points);
            break;
    }
    // The offset is in the object's own space, so turn and scale act on it too: with a scale of
    // (-1, 1) an offset of (1, 0) puts the area at (-1, 0).
    c->SetOffset(p.offset);
    return c;
}

Placed Square(Vector2 at, float side) {
    return Placed{Collider2D::Kind::Box, {side, side}, {}, at};
}

// The right angle is at the object's origin and the long side lies on x + y = 1. The corners run
// counter-clockwise, and stay so under the positive scales AnyShape gives.
const std::vector<Vector2> kTriangle = {{0, 0}, {1, 0}, {0, 1}};

// A seeded stream of floats in a range, the same on every run.
struct Numbers {
    // The whole state of the stream. Each draw replaces it, so a Numbers must be passed by
    // reference for draws to carry on where the last one stopped.
    std::uint32_t seed;
    // The unsigned product wraps at 32 bits. Dropping the low 8 bits leaves 24, which a float
    // holds exactly, and dividing by 2^24 gives a share from 0 to just below 1. From seed 99 the
    // state becomes 1178692198, the upper bits 4604266, the share about 0.2744, and next(-12, 12)
    // gives about -5.41.
    float operator()(float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    }
};

// One of a field of mixed shapes at random: kind i % 4 is a box without turning, a turned box, a
// stretched and turned triangle or a circle, each up to `size` across.
Placed AnyShape(Numbers& next, int i, Vector2 at, float size) {
    using K = Collider2D::Kind;
    // The draws stand inside braces, which are evaluated left to right, so one seed gives the same
    // shapes with any compiler. Adding or reordering a draw changes every shape that follows it.
    switch (i % 4) {
        case 0:
            return Square(at, next(0.2f, size));
        case 1:
            return Placed{K::Box, {next(0.2f, size), next(0.2f, size)}, {}, at, next(0, 360)};
        case 2:
            // The triangle gets its size from the scale, as its points are fixed. The size field
            // is empty because a polygon does not read it.
            return Placed{K::Polygon, {}, kTriangle, at, next(0, 360), {next(0.3f, size), next(0.3f, size)}};
        default:
            // A radius is drawn up to half of size, so that the diameter stays within size.
            return Placed{K::Circle, {next(0.1f, size / 2), 0}, {}, at};
    }
}

// GoogleTest builds a new fixture for each test, so every test starts with its own engine and an
// empty world. Within one test the world is shared, and cases in a loop must clear away what they
// made.
class ShapesTest : public ::testing::Test {
  protected:
    // Runs only the physics step, not a whole frame: no Update is called. Tests that need a frame
    // call engine.Step instead.
    void Step() { engine.physics().Step(0.02f); }
    Engine engine;
};

}  // namespace

// Puts two areas into the world, steps once and reads the number of touching pairs. Many cases sit
// just on either side of contact, so small changes to their numbers can flip the expected answer.
TEST_F(ShapesTest, OverlapFollowsTheRealShapeNotItsBounds) {
    using K = Collider2D::Kind;
    struct Case {
        const char* what;
        Placed a, b;
        bool touching;
    };
    // The tips reach sqrt(0.5), about 0.707, from the centre. A unit square at (1.2, 1.2) starts
    // at (0.7, 0.7), so the bounds overlap by 0.007, while the slanted side x + y = 0.707 stays
    // far from that corner.
    const Placed diamond{K::Box, {1, 1}, {}, {0, 0}, 45};
    // Radius 0.5. The square at (0.85, 0.85) has its corner at (0.35, 0.35), 0.495 away and
    // inside; at (0.9, 0.9) the corner is 0.566 away. For two such circles the centres are 0.990
    // or 1.018 apart against a radius sum of 1.
    const Placed unitCircle{K::Circle, {0.5f, 0}, {}};
    // A small square at (0.7, 0.7) has its near corner at (0.6, 0.6), where x + y is 1.2 and past
    // the long side. At (0.4, 0.4) that corner is (0.3, 0.3), with a sum of 0.6, inside.
    const Placed triangle{K::Polygon, {}, kTriangle};
    // The negative x scale moves the triangle to x from -1 to 0, so the square that spans 0.2 to
    // 0.4 no longer meets it.
    const Placed mirroredTriangle{K::Polygon, {}, kTriangle, {0, 0}, 0, {-1, 1}};
    // Two groups need working out. A circle scaled (1, 3) gets radius 0.5 * 3 = 1.5 in all
    // directions, so it reaches a square starting at x = 1.3. A unit box turned 60 degrees about y
    // keeps half its width, as cos 60 is 0.5: it ends at x = 0.25, short of a square starting at
    // 0.3 but past one starting at 0.2.
    const std::vector<Case> cases = {
        {"boxes overlapping", Square({0, 0}, 1), Square({0.9f, 0.3f}, 1), true},
        {"boxes a hair apart", Square({0, 0}, 1), Square({1.01f, 0}, 1), false},
        {"diamond and box, bounds overlap only", diamond, Square({1.2f, 1.2f}, 1), false},
        {"diamond tip into box", diamond, Square({1.1f, 0}, 1), true},
        {"circle and box corner inside", unitCircle, Square({0.85f, 0.85f}, 1), true},
        {"circle and box corner outside", unitCircle, Square({0.9f, 0.9f}, 1), false},
        {"circles overlapping", unitCircle, Placed{K::Circle, {0.5f, 0}, {}, {0.7f, 0.7f}}, true},
        {"circles apart", unitCircle, Placed{K::Circle, {0.5f, 0}, {}, {0.72f, 0.72f}}, false},
        {"triangle and box past its long side", triangle, Square({0.7f, 0.7f}, 0.2f), false},
        {"triangle and box inside", triangle, Square({0.4f, 0.4f}, 0.2f), true},
        {"mirrored triangle, box on its side", mirroredTriangle, Square({-0.3f, 0.3f}, 0.2f), true},
        {"mirrored triangle, box where it was", mirroredTriangle, Square({0.3f, 0.3f}, 0.2f), false},
        {"circle offset onto box", Placed{K::Circle, {0.3f, 0}, {}, {}, 0, {1, 1}, {2, 0}},
         Square({2, 0}, 0.2f), true},
        {"circle offset away from box", Placed{K::Circle, {0.3f, 0}, {}, {}, 0, {1, 1}, {2, 0}},
         Square({0, 0}, 0.2f), false},
        {"circle scaled unevenly uses the larger axis", Placed{K::Circle, {0.5f, 0}, {}, {}, 0, {1, 3}},
         Square({1.4f, 0}, 0.2f), true},
        {"box turned edge-on about y narrows", Placed{K::Box, {1, 1}, {}, {}, 0, {1, 1}, {}, {0, 60, 0}},
         Square({0.4f, 0}, 0.2f), false},
        {"box turned about y still there", Placed{K::Box, {1, 1}, {}, {}, 0, {1, 1}, {}, {0, 60, 0}},
         Square({0.3f, 0}, 0.2f), true},
        {"mirrored box with offset, where the mirror puts it",
         Placed{K::Box, {1, 1}, {}, {}, 0, {-1, 1}, {1, 0}}, Square({-1, 0}, 0.2f), true},
        {"mirrored box with offset, not where the offset points",
         Placed{K::Box, {1, 1}, {}, {}, 0, {-1, 1}, {1, 0}}, Square({1, 0}, 0.2f), false},
        {"polygon offset", Placed{K::Polygon, {}, kTriangle, {}, 0, {1, 1}, {5, 0}},
         Square({5.2f, 0.2f}, 0.1f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collider2D* a = Make("a", c.a);
        Collider2D* b = Make("b", c.b);
        Step();
        EXPECT_EQ(engine.physics().touchingPairCount(), c.touching ? 1u : 0u);
        // The pair count covers the whole world, so both objects have to go before the next case
        // adds its own two.
        Destroy(a->gameObject());
        Destroy(b->gameObject());
    }
}

// A child under a parent that is moved, turned and scaled unevenly, checked through the bounds and
// through single points. No step runs here: the area answers from the transforms as they are at
// the call.
TEST_F(ShapesTest, AreasFollowTheirParents) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({5, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale({2, 1, 1});
    GameObject* child = GameObject::Create("child", parent->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    auto* box = child->AddComponent<BoxCollider2D>(Vector2{1, 1});
    // Local x is doubled, then everything turns a quarter: the box stands at (5, 2), 1 wide and 2 tall.
    const Rect r = box->bounds();
    // From the centre (5, 2) the box reaches 0.5 to the sides and 1 up and down, so its lowest
    // corner is (4.5, 1).
    EXPECT_NEAR(r.x, 4.5f, 1e-5);
    EXPECT_NEAR(r.y, 1, 1e-5);
    EXPECT_NEAR(r.width, 1, 1e-5);
    EXPECT_NEAR(r.height, 2, 1e-5);
    // This point is 0.4 and 0.9 from the centre, inside only if the box is taller than wide. The
    // next one is 0.6 to the side, and would be inside if the quarter turn had not swapped the
    // sides.
    EXPECT_TRUE(box->OverlapPoint({5.4f, 2.9f}));
    EXPECT_FALSE(box->OverlapPoint({5.6f, 2}));

    parent->transform()->SetPosition({0, 0, 0});  // moving the parent moves the area
    EXPECT_TRUE(box->OverlapPoint({0, 2}));
    EXPECT_FALSE(box->OverlapPoint({5, 2}));
}

TEST_F(ShapesTest, TouchingMatchesAFullSeparatingAxisCheck) {
    // Turned and plain boxes, triangles and circles at random: the step skips the axes of boxes without
    // turning (their bounds stand for them), and must find exactly the pairs a check of every edge of
    // both outlines finds, once the bounds overlap.
    using K = Collider2D::Kind;
    Numbers next{99};
    // True when some edge of a has the whole of b strictly on its outer side. It tries only a's
    // edges, so a pair needs it both ways round. The normal (e.y, -e.x) points outwards only for
    // corners in counter-clockwise order.
    auto separated = [](const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            const Vector2 e = a[(i + 1) % a.size()] - a[i];
            const Vector2 n{e.y, -e.x};
            // An edge without length has no normal and can separate nothing.
            if (n.x == 0 && n.y == 0) continue;
            // Strictly greater, so outlines that merely touch are not separated and count as a
            // contact.
            if (std::all_of(b.begin(), b.end(), [&](Vector2 q) { return n.Dot(q) > n.Dot(a[i]); }))
                return true;
        }
        return false;
    };
    // True when the circle's centre lies in the polygon or some edge comes within r of it. The
    // corners must run counter-clockwise, and no edge may have zero length, as its squared length
    // divides below.
    auto circleMeets = [](const std::vector<Vector2>& poly, Vector2 c, float r) {
        bool inside = true;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
            // A negative cross product puts the centre to the right of this edge, which is outside
            // a counter-clockwise outline.
            if ((b - a).x * (c - a).y - (b - a).y * (c - a).x < 0) inside = false;
            const Vector2 ab = b - a;
            // The clamp keeps the nearest point on the edge itself. Without it a circle beyond a
            // corner would be measured against the endless line through the edge.
            const float t = std::clamp((c - a).Dot(ab) / ab.Dot(ab), 0.0f, 1.0f);
            const Vector2 d = c - (a + ab * t);
            if (d.Dot(d) <= r * r) return true;
        }
        // Reached only when no edge is within r. The circle then meets the polygon only if it lies
        // wholly inside, away from all edges.
        return inside;
    };
    // All rounds draw from one stream, so each gets a different field, and the same four come back
    // on every run.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Collider2D*> areas;
        for (int i = 0; i < 300; ++i) {
            const Vector2 at{next(-12, 12), next(-12, 12)};
            const Placed p = AnyShape(next, i, at, 2);
            areas.push_back(Make("area", p));
        }
        std::size_t expected = 0;
        for (std::size_t i = 0; i < areas.size(); ++i)
            for (std::size_t j = i + 1; j < areas.size(); ++j) {
                // The expected count starts from the areas' own world shapes. This test therefore
                // checks which pairs are found and how contact is decided, not whether the shapes
                // are placed rightly.
                const auto& a = areas[i]->worldShape();
                const auto& b = areas[j]->worldShape();
                // Areas whose bounds share just an edge pass on to the outline check, in keeping
                // with touching counting as contact.
                if (a.minX > b.maxX || b.minX > a.maxX || a.minY > b.maxY || b.minY > a.maxY) continue;
                const bool ca = areas[i]->kind() == K::Circle, cb = areas[j]->kind() == K::Circle;
                bool touching;
                if (ca && cb)
                    touching = (a.center - b.center).Dot(a.center - b.center) <=
                               (a.radius + b.radius) * (a.radius + b.radius);
                else if (ca || cb)
                    touching = ca ? circleMeets(b.corners, a.center, a.radius)
                                  : circleMeets(a.corners, b.center, b.radius);
                else
                    touching = !separated(a.corners, b.corners) && !separated(b.corners, a.corners);
                expected += touching;
            }
        Step();
        EXPECT_EQ(engine.physics().touchingPairCount(), expected);
        EXPECT_GT(expected, 50u);  // a crowded field, so many pairs are decided by the outlines
        for (Collider2D* c : areas) Destroy(c->gameObject());
        // Steps once with the field destroyed, before the next round fills the world again.
        Step();
    }
}

// Builds a chain of nested objects and compares the matrix in the last one's area with the one its
// transform gives. Both are worked out for the same chain, so no expected numbers are written
// down.
TEST_F(ShapesTest, WorldMatrixMatchesTheTransform) {
    struct Level {
        Vector3 pos, euler, scale;
    };
    // The chains cover mirroring, turns about x and y, uneven scale above a turned child, and a
    // parent whose zero scale flattens everything below it.
    const std::vector<std::vector<Level>> chains = {
        {{{1, 2, 0}, {}, {1, 1, 1}}},
        {{{1, 2, 0}, {0, 0, 30}, {2, -1, 1}}},
        {{{-3, 1, 0}, {20, 50, 0}, {1, 1, 1}}},
        {{{4, 0, 0}, {0, 0, 90}, {2, 1, 1}},
         {{1, 1, 0}, {}, {1, 3, 1}},
         {{0, -2, 0}, {0, 180, 15}, {-1, 1, 1}}},
        {{{0, 0, 0}, {}, {0, 1, 1}}, {{1, 1, 0}, {0, 0, -45}, {1, 1, 1}}},
    };
    for (std::size_t i = 0; i < chains.size(); ++i) {
        SCOPED_TRACE("chain " + std::to_string(i));
        Transform* parent = nullptr;
        GameObject* last = nullptr;
        for (const Level& l : chains[i]) {
            last = GameObject::Create("level", parent);
            last->transform()->SetLocalPosition(l.pos);
            last->transform()->SetLocalEulerAngles(l.euler);
            last->transform()->SetLocalScale(l.scale);
            parent = last->transform();
        }
        // The shape does not matter, as only its matrix is read.
        auto* c = last->AddComponent<CircleCollider2D>();
        const Matrix2D got = c->worldShape().matrix;
        const Matrix2D want = last->transform()->LocalToWorld();
        // The first pair spells out its type and the braces after it take the same one.
        for (auto [g, w] : {std::pair{got.a, want.a},
                            {got.b, want.b},
                            {got.c, want.c},
                            {got.d, want.d},
                            {got.tx, want.tx},
                            {got.ty, want.ty}})
            EXPECT_NEAR(g, w, 1e-5);
    }
}

TEST_F(ShapesTest, NonConvexOutlineBecomesItsHullAndAFlatOneTakesNoPart) {
    LogCapture log;
    GameObject* wall = GameObject::Create("WallPiece");
    // An L shape: the inner corner (1, 1) lies inside the hull.
    auto* poly = wall->AddComponent<PolygonCollider2D>(
        std::vector<Vector2>{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    EXPECT_TRUE(log.Contains("PolygonCollider2D on \"WallPiece\": the outline is not convex"));
    // The hull runs straight from (2, 1) to (1, 2), along x + y = 3. The inner corner has a sum of
    // 2 and drops out, leaving five of the six points.
    EXPECT_EQ(poly->points().size(), 5u);
    EXPECT_TRUE(poly->OverlapPoint({1.4f, 1.4f}));  // inside the hull, outside the L

    // Corners in clockwise order with a point on an edge are taken as they are, without a warning.
    GameObject* other = GameObject::Create("Clockwise");
    // The L has already logged this warning, so the test compares counts instead of looking for
    // the text.
    const int before = log.Count("not convex");
    auto* cw = other->AddComponent<PolygonCollider2D>(
        std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0.5f}, {1, 0}});
    EXPECT_EQ(log.Count("not convex"), before);
    // (1, 0.5) lies on the edge from (1, 1) to (1, 0) and adds nothing to the outline, so four
    // corners remain.
    EXPECT_EQ(cw->points().size(), 4u);

    GameObject* flat = GameObject::Create("Flat");
    // Here the flat outline runs from (0.5, 0.5) to (2.5, 2.5), across both other areas. If it
    // took part, the count below would be higher than 1.
    flat->transform()->SetPosition({0.5f, 0.5f, 0});
    auto* line = flat->AddComponent<PolygonCollider2D>(std::vector<Vector2>{{0, 0}, {1, 1}, {2, 2}});
    EXPECT_TRUE(log.Contains("PolygonCollider2D on \"Flat\": the outline needs three points"));
    engine.physics().Step(0.02f);
    EXPECT_EQ(engine.physics().touchingPairCount(), 1u);  // the L and the square only
    // A layer of its own lets the ray look for this area alone. The ray goes down x = 1 and
    // crosses the flat line at y = 1, so a miss shows that the area is left out.
    flat->SetLayer(std::string("Flat"));
    EXPECT_FALSE(engine.physics().Raycast({1, 5}, {0, -1}, 10, Layers::Mask({"Flat"})));

    line->SetPoints({{0, 0}, {1, 0}, {0, 1}});  // mended: it takes part again
    engine.physics().Step(0.02f);
    // The three areas now overlap one another, which makes three pairs: L and square, L and
    // triangle, square and triangle.
    EXPECT_EQ(engine.physics().touchingPairCount(), 3u);
}

// ---- ray casts ----

namespace {
class RayTest : public ShapesTest {
  protected:
    // Hands back the area it was given, so it can be wrapped around Make.
    Collider2D* On(const char* layer, Collider2D* c) {
        c->gameObject()->SetLayer(std::string(layer));
        return c;
    }
};
}  // namespace

TEST_F(RayTest, NearestHitWithinDistanceOnTheMask) {
    Collider2D* ground = On("Ground", Make("ground", Placed{Collider2D::Kind::Box, {4, 1}, {}, {0, -2}}));
    Collider2D* ledge = On("Wall", Make("ledge", Placed{Collider2D::Kind::Box, {1, 0.2f}, {}, {0, -1}}));
    ledge->SetIsTrigger(false);  // solid areas are seen too
    const std::uint32_t groundMask = Layers::Mask({"Ground"}), wallMask = Layers::Mask({"Wall"});
    Physics2D& physics = engine.physics();

    // A null expected area means the ray must miss, and hitY is not read then.
    struct Case {
        const char* what;
        float distance;
        std::uint32_t mask;
        Collider2D* expected;
        float hitY;
    };
    // The last two cases set the limit: 1.4 falls short of the ground's top at 1.5, while a length
    // of exactly 1.5 still counts as a hit.
    const std::vector<Case> cases = {
        {"every layer: the nearer ledge", 10, kAllLayers, ledge, -0.9f},
        {"ground only: through the ledge", 10, groundMask, ground, -1.5f},
        {"wall only", 10, wallMask, ledge, -0.9f},
        {"both layers by mask", 10, groundMask | wallMask, ledge, -0.9f},
        {"no layer", 10, 0, nullptr, 0},
        {"too short for the ground", 1.4f, groundMask, nullptr, 0},
        {"just long enough", 1.5f, groundMask, ground, -1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RaycastHit2D hit = physics.Raycast({0, 0}, {0, -1}, c.distance, c.mask);
        ASSERT_EQ(static_cast<bool>(hit), c.expected != nullptr);
        // A miss that was expected ends the case here, as there is no hit to read.
        if (!hit) continue;
        EXPECT_EQ(hit.collider.get(), c.expected);
        EXPECT_NEAR(hit.point.x, 0, 1e-5);
        EXPECT_NEAR(hit.point.y, c.hitY, 1e-5);
        EXPECT_NEAR(hit.distance, -c.hitY, 1e-5);
        // The fraction is the hit distance over the length of the cast: 0.9 over 10 gives 0.09.
        EXPECT_NEAR(hit.fraction, -c.hitY / c.distance, 1e-5);
        EXPECT_NEAR(hit.normal.x, 0, 1e-5);
        EXPECT_NEAR(hit.normal.y, 1, 1e-5);
    }

    const auto all = physics.RaycastAll({0, 0}, {0, -3}, 10, kAllLayers);  // length of direction ignored
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider.get(), ledge);
    EXPECT_EQ(all[1].collider.get(), ground);
    EXPECT_TRUE(physics.RaycastAll({0, 0}, {0, 1}, 10).empty());
}

TEST_F(RayTest, PointAndNormalOnEachShape) {
    using K = Collider2D::Kind;
    // Serves twice: it is half the diagonal of a unit box, and both parts of a unit normal at 45
    // degrees.
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* what;
        Placed shape;
        Vector2 origin, direction;
        Vector2 point, normal;
    };
    // Off centre, the ray runs 0.6 above the circle's middle, where half the chord is sqrt(1 -
    // 0.36) = 0.8. It hits at 5 - 0.8 = 4.2, with the normal (-0.8, 0.6) pointing from the centre
    // to that point. The turned box has its left tip at 5 - s, and 0.1 higher its side has drawn
    // back by 0.1.
    const std::vector<Case> cases = {
        {"circle from the left", Placed{K::Circle, {1, 0}, {}, {5, 0}}, {0, 0}, {1, 0}, {4, 0}, {-1, 0}},
        {"circle off centre",
         Placed{K::Circle, {1, 0}, {}, {5, 0}},
         {0, 0.6f},
         {1, 0},
         {4.2f, 0.6f},
         {-0.8f, 0.6f}},
        {"turned box edge",
         Placed{K::Box, {1, 1}, {}, {5, 0}, 45},
         {0, 0.1f},
         {1, 0},
         {5 - s + 0.1f, 0.1f},
         {-s, s}},
        {"triangle long side from above right",
         Placed{K::Polygon, {}, kTriangle},
         {2, 2},
         {-1, -1},
         {0.5f, 0.5f},
         {s, s}},
        {"mirrored triangle",
         Placed{K::Polygon, {}, kTriangle, {0, 0}, 0, {-1, 1}},
         {-2, 0.5f},
         {1, 0},
         {-0.5f, 0.5f},
         {-s, s}},
        {"box from below", Square({0, 3}, 2), {0.5f, 0}, {0, 1}, {0.5f, 2}, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collider2D* area = Make("shape", c.shape);
        const RaycastHit2D hit = engine.physics().Raycast(c.origin, c.direction);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider.get(), area);
        EXPECT_NEAR(hit.point.x, c.point.x, 1e-4);
        EXPECT_NEAR(hit.point.y, c.point.y, 1e-4);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4);
        // Distances are in world units whatever the direction's length: from (2, 2) along (-1, -1)
        // to (0.5, 0.5) it is about 2.12, not 1.5.
        EXPECT_NEAR(hit.distance, Distance(c.origin, c.point), 1e-4);
        Destroy(area->gameObject());
    }
}

// The origin lies in all three shapes. For the triangle, moved by (-0.5, -0.5), it is the local
// point (0.6, 0.3), whose sum of 0.9 is just inside the long side.
TEST_F(RayTest, StartingInsideHitsAtTheOrigin) {
    for (Placed p : {Square({0, 0}, 2), Placed{Collider2D::Kind::Circle, {1, 0}, {}},
                     Placed{Collider2D::Kind::Polygon, {}, kTriangle, {-0.5f, -0.5f}}}) {
        Collider2D* area = Make("inside", p);
        const RaycastHit2D hit = engine.physics().Raycast({0.1f, -0.2f}, {0, -2}, 0.5f);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider.get(), area);
        EXPECT_EQ(hit.distance, 0);
        EXPECT_EQ(hit.point, (Vector2{0.1f, -0.2f}));
        // There is no surface to take a normal from, so it is the reversed ray direction at unit
        // length: (0, -2) gives (0, 1).
        EXPECT_EQ(hit.normal, (Vector2{0, 1}));
        Destroy(area->gameObject());
    }
}

// The near area stands between the ray's origin and the far one, and is taken out in a different
// way in each case. The ray must then reach the far area.
TEST_F(RayTest, OnlyAreasThatTakePartAreSeen) {
    struct Case {
        const char* what;
        std::function<void(Collider2D*)> set;
    };
    const std::vector<Case> cases = {
        {"disabled", [](Collider2D* c) { c->SetEnabled(false); }},
        {"inactive", [](Collider2D* c) { c->gameObject()->SetActive(false); }},
        {"being destroyed", [](Collider2D*) {}},
        {"body not simulated",
         [](Collider2D* c) { c->gameObject()->AddComponent<Rigidbody2D>()->SetSimulated(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collider2D* far = Make("far", Square({0, -3}, 1));
        Collider2D* near = Make("near", Square({0, -1}, 1));
        c.set(near);
        // The case is picked by its text, and its set function does nothing. If the two texts
        // differ, the near area stays in place and the check in the other branch fails.
        if (std::string(c.what) == "being destroyed") {
            // Inside a frame destruction waits for its end; the area must not be seen meanwhile.
            struct Killer : Component {
                // Casts right after Destroy, in the same Update, while the frame is still running.
                // The hit is kept in a member so the test can read it after the frame.
                void Update() override {
                    Destroy(target);
                    hit = Engine::Get().physics().Raycast({0, 0}, {0, -1});
                }
                GameObject* target = nullptr;
                RaycastHit2D hit;
            };
            auto* k = GameObject::Create("killer")->AddComponent<Killer>();
            k->target = near->gameObject();
            // A whole frame, because the physics step alone would not call Update. It also
            // finishes off the near area, so this branch destroys only the killer.
            engine.Step(0.02f);
            EXPECT_EQ(k->hit.collider.get(), far);
            Destroy(k->gameObject());
        } else {
            EXPECT_EQ(engine.physics().Raycast({0, 0}, {0, -1}).collider.get(), far);
            Destroy(near->gameObject());
        }
        Destroy(far->gameObject());
    }
}

// Both squares stand at the same place, so only the order in which they were made can decide
// between them.
TEST_F(RayTest, TiesGoToTheEarlierAreaAndHitsForgetDestroyedOnes) {
    Collider2D* first = Make("first", Square({0, -2}, 1));
    Collider2D* second = Make("second", Square({0, -2}, 1));
    RaycastHit2D hit = engine.physics().Raycast({0, 0}, {0, -1});
    EXPECT_EQ(hit.collider.get(), first);
    const auto all = engine.physics().RaycastAll({0, 0}, {0, -1});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider.get(), first);
    EXPECT_EQ(all[1].collider.get(), second);
    Destroy(first->gameObject());
    EXPECT_FALSE(hit);  // the hit record knows its area is gone
    EXPECT_EQ(engine.physics().Raycast({0, 0}, {0, -1}).collider.get(), second);
}

TEST_F(RayTest, RaysSeeWhereAreasAreNowAndOddRaysMeetNothing) {
    // Once moved, the square spans x from 9.5 to 10.5. A ray down x = 9.5 runs along its edge and
    // hits, while one at 9.4 misses by 0.1.
    Collider2D* area = Make("moved", Square({0, -2}, 1));
    area->transform()->SetPosition({10, -2, 0});  // moved since the last step: the ray sees it moved
    EXPECT_FALSE(engine.physics().Raycast({0, 0}, {0, -1}));
    EXPECT_EQ(engine.physics().Raycast({10, 0}, {0, -1}).collider.get(), area);
    EXPECT_FALSE(engine.physics().Raycast({10, 0}, {0, 0}));                  // no direction
    EXPECT_FALSE(engine.physics().Raycast({10, 0}, {0, -1}, std::nanf("")));  // no length
    EXPECT_FALSE(engine.physics().Raycast({10, 0}, {0, -1}, -5));             // a negative length is none
    EXPECT_TRUE(engine.physics().Raycast({9.5f, 0}, {0, -1}, 10));            // grazing the edge counts
    EXPECT_FALSE(engine.physics().Raycast({9.4f, 0}, {0, -1}, 10));           // just beside it
}

TEST_F(RayTest, AShortRaySeesWhatTheEndlessOneSeesUpToItsLength) {
    // Rays of every length and heading, along the axes too and some grazing edges, through a field of
    // turned and plain boxes, triangles and circles: the cast passes over areas outside the ray's own
    // bounds at once, and must still find what the endless ray finds within the length.
    Numbers next{4242};
    // The shapes lie within 20 of the middle and the rays start within 22, so some rays begin
    // outside the field.
    for (int i = 0; i < 120; ++i) Make("area", AnyShape(next, i, {next(-20, 20), next(-20, 20)}, 3));
    Physics2D& physics = engine.physics();
    int hits = 0, misses = 0;
    for (int i = 0; i < 2000; ++i) {
        const Vector2 origin{next(-22, 22), next(-22, 22)};
        Vector2 direction{next(-1, 1), next(-1, 1)};
        // The remainders 0 and 1 never fall on the same ray, so at most one axis is cleared and
        // the other keeps its drawn value.
        if (i % 5 == 0) direction.x = 0;                // straight up or down
        if (i % 5 == 1) direction.y = 0;                // straight across
        if (i % 7 == 0) direction = direction * 1e-3f;  // the length of the direction does not matter
        // A third of the rays are at most 0.5 long and often end before the first area. The others
        // reach up to 30, so both outcomes turn up often.
        const float length = i % 3 == 0 ? next(0, 0.5f) : next(0, 30);
        // The cast without a length is the reference. Its list runs from nearest to farthest, so
        // the first entry alone decides what the limited ray must find.
        const auto all = physics.RaycastAll(origin, direction);
        const RaycastHit2D hit = physics.Raycast(origin, direction, length);
        SCOPED_TRACE("ray " + std::to_string(i));
        if (all.empty() || all[0].distance > length) {
            EXPECT_FALSE(hit);
            ++misses;
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider.get(), all[0].collider.get());
        // Compared exactly, as limiting the length may change which areas are looked at but not
        // how a hit is worked out.
        EXPECT_EQ(hit.distance, all[0].distance);
        EXPECT_EQ(hit.normal, all[0].normal);
        ++hits;
    }
    // Without these two counts the test could pass with nearly all rays going through one branch.
    EXPECT_GT(hits, 200);
    EXPECT_GT(misses, 200);
}
