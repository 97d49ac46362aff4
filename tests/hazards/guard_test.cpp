// The rolling guard: it turns at the walls its rays find, rolls and turns as it goes, keeps its shadow
// with it, and bursts with the shadow when touched or bombed.
#include <gtest/gtest.h>

#include "engine/sprite.h"
#include "hazards/obstacle_controller.h"
#include "hazards_fixture.h"

using namespace engine;

namespace {
// Rolls a guard along one height, kY, between walls the tests place, and reads its position, its
// _movingDirection and its shadow after a number of frames. MakeGuard paints the guard but runs no
// frame; the shadow is looked at only after the first one. A guard starts out rolling left at 4
// units a second, and a direction of 1 means right. Tests that need it to stand still set the
// direction to 0 before the first frame.
constexpr float kY = 9.6f;

class GuardTest : public HazardsFixture {
  protected:
    ObstacleController* MakeGuard(float x) {
        GameObject* o = Make(TemplatePaths::Obstacle, {x, kY, 0});
        auto* g = o->GetComponent<ObstacleController>();
        g->SetupColor(palette, 0);
        return g;
    }
    static float X(const ObstacleController* g) { return g->transform()->position().x; }
};
}  // namespace

TEST_F(GuardTest, RollingLeftItTurnsWhenItsCentreIsWithinOneAndAFifthOfTheWall) {
    // A wall whose inner face stands at x = -5.
    MakeWall({-5.5f, kY, 0});
    ObstacleController* g = MakeGuard(0);
    float turnedAt = 1e9f;
    // The huge start value means "not turned yet" and ends the loop once replaced. From 0 the
    // guard has 3.8 units to roll, about 57 frames, so 200 is only a guard against looping without
    // end.
    for (int f = 0; f < 200 && turnedAt > 1e8f; ++f) {
        // The position is taken before the frame, because the turn is decided from where the guard
        // stood then, not from where that frame leaves it.
        const float before = X(g);
        Frames(1);
        if (g->_movingDirection == 1) turnedAt = before;
    }
    ASSERT_LT(turnedAt, 1e8f);
    // Its centre stood within 1.2 of the face, and less than one frame's roll (4/60) further in.
    EXPECT_LE(turnedAt - (-5.0f), 1.2f + 1e-4f);
    EXPECT_GT(turnedAt - (-5.0f), 1.2f - 4.0f / 60.0f - 1e-4f);
    // It rolls right from there, turning clockwise.
    const float x = X(g);
    const float z = g->transform()->localEulerAngles().z;
    Frames(30);
    // Thirty frames are half a second: 2 units at 4 a second, and 100 degrees at 200 a second,
    // negative because clockwise.
    EXPECT_NEAR(X(g) - x, 2.0f, 0.01f);
    EXPECT_NEAR(g->transform()->localEulerAngles().z - z, -100.0f, 0.5f);
}

TEST_F(GuardTest, AWallOnlyOneRayMeetsStillTurnsIt) {
    // Short walls: one level with the upper ray only, one with the lower only.
    for (float dy : {0.5f, -0.5f}) {
        SCOPED_TRACE(dy);
        // The wall spans 0.35 to 0.65 above or below the guard's centre line, so a single ray
        // along the centre would miss it. Its near face stands at x = -2.5.
        GameObject* wall = MakeWall({-3.0f, kY + dy, 0}, {1.0f, 0.3f});
        ObstacleController* g = MakeGuard(0);
        Frames(60);
        EXPECT_EQ(g->_movingDirection, 1);
        EXPECT_GT(X(g), -1.9f);  // never reached the wall itself
        Destroy(wall);
        Destroy(g->gameObject());
        // Clears the scene so the next guard meets only its own wall.
        Frames(1);
    }
}

TEST_F(GuardTest, BetweenTwoWallsItGoesToAndFroForEver) {
    MakeWall({-5.5f, kY, 0});
    MakeWall({5.5f, kY, 0});
    ObstacleController* g = MakeGuard(0);
    float lo = 0, hi = 0;
    int turns = 0;
    int last = g->_movingDirection;
    for (int f = 0; f < 60 * 12; ++f) {
        Frames(1);
        lo = std::min(lo, X(g));
        hi = std::max(hi, X(g));
        if (g->_movingDirection != last) ++turns;
        last = g->_movingDirection;
    }
    // The first turn comes after 3.8 units, about 0.95 s, and each crossing of 7.6 units takes 1.9
    // s. Twelve seconds hold about six turns, so five leaves a margin.
    EXPECT_GE(turns, 5);
    // The 0.07 is slightly more than one frame's roll of 4/60, the furthest it can overrun before
    // turning.
    EXPECT_GT(lo, -5.0f + 1.2f - 0.07f);
    EXPECT_LT(hi, 5.0f - 1.2f + 0.07f);
}

TEST_F(GuardTest, WithoutADirectionItNeitherMovesNorLooksButItsShadowFollows) {
    MakeWall({-1.0f, kY, 0});  // well within reach of its rays
    ObstacleController* g = MakeGuard(0);
    g->_movingDirection = 0;
    Frames(30);
    EXPECT_FLOAT_EQ(X(g), 0);
    EXPECT_EQ(g->_movingDirection, 0);
    g->transform()->SetPosition({1, kY + 1, 0});
    Frames(1);
    ASSERT_TRUE(g->_shadow);
    // The shadow sits 0.2 to the right of the guard and 0.14 below it, even after a move made from
    // outside.
    EXPECT_EQ(g->_shadow->transform()->position(), Vector3(1.2f, kY + 1 - 0.14f, 0));
}

TEST_F(GuardTest, TheShadowCopiesThePictureBehindItAndCarriesTheTag) {
    ObstacleController* g = MakeGuard(0);
    Frames(1);
    ASSERT_TRUE(g->_shadow);
    auto* own = g->gameObject()->GetComponent<SpriteRenderer>();
    auto* shadow = g->_shadow->GetComponent<SpriteRenderer>();
    EXPECT_EQ(own->color(), palette.trapBodyColor);
    EXPECT_EQ(g->_texture->GetComponent<SpriteRenderer>()->color(), palette.trapTextureColor);
    EXPECT_EQ(shadow->sprite(), own->sprite());
    EXPECT_EQ(shadow->color(), Color(0, 0, 0, 0.25f));
    EXPECT_EQ(shadow->sortingLayerID(), own->sortingLayerID());
    EXPECT_EQ(shadow->sortingOrder(), own->sortingOrder() - 1);
    EXPECT_EQ(g->_shadow->tag(), "Trap");
    EXPECT_EQ(g->_shadow->name(), "Shadow");
    // Lets the guard roll first, so that the angles compared are not both still at their start.
    Frames(20);
    EXPECT_EQ(g->_shadow->transform()->eulerAngles(), g->transform()->eulerAngles());
}

TEST_F(GuardTest, ATouchBurstsItWithItsShadowAndABombDoesTheSameOnce) {
    for (bool bomb : {false, true}) {
        SCOPED_TRACE(bomb);
        ObstacleController* g = MakeGuard(0);
        StandInPlayer* player = MakePlayer({0, kY + 30, 0});
        Ref<GameObject> guard = g->gameObject();
        Frames(1);
        // Can be taken only after a frame has run, because the shadow is not there before.
        Ref<GameObject> shadow = g->_shadow;
        if (bomb) {
            Bomb(player);
        } else {
            // Uses the guard's current position, as it has been rolling since the first frame.
            MoveTo(player, g->transform()->position());
            Frames(1);
        }
        EXPECT_FALSE(guard);
        EXPECT_FALSE(shadow);
        EXPECT_EQ(Bursts(), 1);
        EXPECT_EQ(player->hits, bomb ? 0 : 1);
        Destroy(player->gameObject());
        Frames(60);
    }
}

TEST_F(GuardTest, WhileThePlayerIsInvincibleATouchLeavesItAlone) {
    ObstacleController* g = MakeGuard(0);
    // Held still so the player stays on top of it for all five frames.
    g->_movingDirection = 0;
    StandInPlayer* player = MakePlayer({0, kY + 30, 0});
    player->invincible = true;
    Ref<GameObject> guard = g->gameObject();
    Frames(1);
    MoveTo(player, g->transform()->position());
    Frames(5);
    EXPECT_TRUE(guard);
    EXPECT_EQ(player->hits, 0);
    EXPECT_EQ(player->notified, 0);
}
