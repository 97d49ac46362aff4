// The ray test against layer masks at the player's and the guards' distances, the debug drawing of rays,
// the Bezier points of the jump, and the conversion of interface colours.
#include "scene/utility.h"

#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/debug_draw.h"
#include "engine/physics.h"

using namespace engine;

namespace {
class UtilityRayTest : public CoreFixture {
  protected:
    // A platform of level n in column c, as the world builds it: a 2 x 0.5 box on the "Platform" layer.
    GameObject* Platform(int column, int level, const char* layer = "Platform") {
        GameObject* o = GameObject::Create("Platform");
        o->SetLayer(layer);
        o->transform()->SetPosition({(column - 4) * 2.5f, level * 4.0f});
        o->AddComponent<BoxCollider2D>(Vector2{2, 0.5f});
        return o;
    }
    GameObject* Wall(float x) {
        GameObject* o = GameObject::Create("Wall");
        o->SetLayer("Wall");
        o->transform()->SetPosition({x, 0});
        o->AddComponent<BoxCollider2D>(Vector2{1, 4});
        return o;
    }
    // The player's ground check: 0.3 below its position, straight down, 0.5 long.
    RaycastHit2D Ground(Vector3 player, std::uint32_t mask) {
        return Utility::Raycast(player, {0, -0.3f, 0}, {0, -1}, 0.5f, mask);
    }
};
}  // namespace

TEST_F(UtilityRayTest, TheGroundRayFindsOnlyPlatformsOfTheMask) {
    GameObject* standOn = Platform(4, 1);
    Platform(5, 1, "Collectable");  // something else under the player: not ground
    const std::uint32_t ground = Layers::Mask({"Platform"});
    // Standing on level 1 (y = 4.5): the ray starts inside the platform.
    RaycastHit2D hit = Ground({0, 4.5f, 0}, ground);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject(), standOn);
    // A column without ground of the mask, and empty air between levels.
    EXPECT_FALSE(Ground({2.5f, 4.5f, 0}, ground));
    EXPECT_FALSE(Ground({-2.5f, 4.5f, 0}, ground));
    EXPECT_TRUE(Ground({2.5f, 4.5f, 0}, kAllLayers));
}

TEST_F(UtilityRayTest, TheGroundRayReachesHalfAUnitBelowItsStart) {
    Platform(4, 0);  // top at y = 0.25
    const std::uint32_t ground = Layers::Mask({"Platform"});
    const std::pair<float, bool> cases[] = {
        {0.5f, true},    // standing
        {1.0f, true},    // ray from 0.7 reaches 0.2
        {1.04f, true},   // reaches 0.24
        {1.06f, false},  // reaches 0.26: just above the top
        {2.0f, false},   // mid-hop
        {-0.5f, false},  // below the platform, pointing away
    };
    for (auto [y, expected] : cases) EXPECT_EQ(static_cast<bool>(Ground({0, y, 0}, ground)), expected) << y;
}

TEST_F(UtilityRayTest, TheGuardsWallRaysReachTheirDistance) {
    Wall(-5);  // right face at x = -4.5
    const std::uint32_t walls = Layers::Mask({"Wall"});
    // Rolling left with its ray start 0.8 left of its centre, looking 0.4 ahead.
    auto look = [&](float centreX, float dy) {
        return Utility::Raycast({centreX, 0, 0}, {-0.8f, dy, 0}, {-1, 0}, 0.4f, walls);
    };
    EXPECT_TRUE(look(-3.35f, 0.5f));
    EXPECT_TRUE(look(-3.35f, -0.5f));
    EXPECT_FALSE(look(-3.25f, 0.5f));
    RaycastHit2D hit = look(-3.4f, 0.5f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 0.3f, 1e-4f);
    EXPECT_NEAR(hit.point.x, -4.5f, 1e-4f);
}

TEST_F(UtilityRayTest, RaysAreDrawnInTheColourOfTheOutcomeUnlessTransparent) {
    Platform(4, 0);
    const std::uint32_t ground = Layers::Mask({"Platform"});
    const Color green(0, 1, 0, 1), red(1, 0, 0, 1);
    Frames(1);
    RaycastHit2D plain = Ground({0, 0.5f, 0}, ground);
    EXPECT_TRUE(DebugDraw::Lines().empty());
    RaycastHit2D drawn = Utility::Raycast({0, 0.5f, 0}, {0, -0.3f, 0}, {0, -1}, 0.5f, ground, green, red);
    EXPECT_EQ(plain.collider.get(), drawn.collider.get());
    EXPECT_EQ(plain.distance, drawn.distance);
    Utility::Raycast({5, 0.5f, 0}, {0, -0.3f, 0}, {0, -1}, 0.5f, ground, green, red);
    // A colour with only alpha 0 is still drawn; all four channels 0 is not.
    Utility::Raycast({0, 0.5f, 0}, {0, -0.3f, 0}, {0, -1}, 0.5f, ground, Color(0, 0, 0, 0), red);
    Utility::Raycast({0, 0.5f, 0}, {0, -0.3f, 0}, {0, -1}, 0.5f, ground, Color(1, 1, 1, 0), red);
    const auto& lines = DebugDraw::Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].color, green);
    EXPECT_NEAR(lines[0].from.y, 0.2f, 1e-6f);
    EXPECT_NEAR(lines[0].to.y, -0.3f, 1e-6f);
    EXPECT_EQ(lines[1].color, red);
    EXPECT_EQ(lines[2].color, Color(1, 1, 1, 0));
    // Lines are kept for their frame only.
    Frames(1);
    EXPECT_TRUE(DebugDraw::Lines().empty());
}

TEST(UtilityBezierTest, TheJumpListHasFiftyPointsEndingExactlyOnTheEndPoint) {
    // A hop from level 0 in column 4 to level 1 in column 5, with the control point above the start.
    const Vector3 start{0, 0.5f, 0}, control{0, 6.1f, 0}, end{2.5f, 4.5f, 0};
    const auto points = Utility::GetBeizerList(start, control, end, 50);
    ASSERT_EQ(points.size(), 50u);
    EXPECT_EQ(points.back(), end);  // exactly, not nearly
    EXPECT_NE(points.front(), start);
    for (int i = 1; i <= 50; ++i) {
        const Vector3 expected = Utility::CalculateCubicBezierPoint(i / 50.0f, start, control, end);
        EXPECT_EQ(points[static_cast<std::size_t>(i - 1)], expected) << i;
    }
    // Awkward end values land exactly too.
    const Vector3 odd{-7.3f, 1234.567f, 0.1f};
    EXPECT_EQ(Utility::GetBeizerList({0.3f, 0.7f, 0}, {9.1f, -3.3f, 0}, odd, 50).back(), odd);
}

TEST(UtilityBezierTest, SegmentCountsAndPointsOfTheCurve) {
    const Vector3 p0{0, 0, 0}, p1{0, 4, 0}, p2{2.5f, 4, 0};
    const auto one = Utility::GetBeizerList(p0, p1, p2, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], p2);
    EXPECT_TRUE(Utility::GetBeizerList(p0, p1, p2, 0).empty());
    EXPECT_TRUE(Utility::GetBeizerList(p0, p1, p2, -3).empty());
    EXPECT_EQ(Utility::CalculateCubicBezierPoint(0, p0, p1, p2), p0);
    EXPECT_EQ(Utility::CalculateCubicBezierPoint(1, p0, p1, p2), p2);
    const Vector3 mid = Utility::CalculateCubicBezierPoint(0.5f, p0, p1, p2);
    EXPECT_FLOAT_EQ(mid.x, 0.625f);
    EXPECT_FLOAT_EQ(mid.y, 3);
    EXPECT_FLOAT_EQ(mid.z, 0);
}

TEST(UtilityColourTest, ChannelsAreDividedAndAlphaPassesThrough) {
    EXPECT_EQ(Utility::colorFor(255, 0, 51, 0.5f), Color(1, 0, 0.2f, 0.5f));
    EXPECT_EQ(Utility::buttonActionColor, Color::Bytes(254, 147, 2));
}
