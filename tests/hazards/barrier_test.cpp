// Moving barriers: the first delay of a row, the cycle's timing, where the halves meet, a contact throwing
// them open, and the barrier going whole.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/sprite.h"
#include "hazards/barrier_controller.h"
#include "hazards/barrier_wall_controller.h"
#include "hazards_fixture.h"

using namespace engine;

namespace {
constexpr float kY = 5.2f;

class BarrierTest : public HazardsFixture {
  protected:
    // A barrier at x between walls at -7.5 and 7.5, as the spawner sets it up.
    BarrierController* MakeBarrier(float x, int order = -1) {
        GameObject* o = Make(TemplatePaths::Barrier, {x, kY, 0});
        auto* b = o->GetComponent<BarrierController>();
        b->_collectionOrder = order;
        b->SetupColor(palette, 0);
        b->_leftPosition = {-7.5f, kY, 0};
        b->_rightPosition = {7.5f, kY, 0};
        return b;
    }
    static float LeftX(const BarrierController* b) { return b->_leftBarrier->transform()->position().x; }
    static float RightX(const BarrierController* b) { return b->_rightBarrier->transform()->position().x; }
    static bool Shut(const BarrierController* b, float x) {
        return std::abs(LeftX(b) - (x - 0.1f)) < 1e-3f && std::abs(RightX(b) - (x + 0.1f)) < 1e-3f;
    }
    static bool Open(const BarrierController* b) {
        return std::abs(LeftX(b) + 8.0f) < 1e-3f && std::abs(RightX(b) - 8.0f) < 1e-3f;
    }
    // The frame (from now) at which the barrier is first shut, within a limit.
    long FramesUntilShut(const BarrierController* b, float x, long limit = 600) {
        for (long f = 1; f <= limit; ++f) {
            Frames(1);
            if (Shut(b, x)) return f;
        }
        return -1;
    }
};
}  // namespace

TEST_F(BarrierTest, TheHalvesWaitInTheWallsAndAreTintedFromThePalette) {
    BarrierController* b = MakeBarrier(2.5f, 0);
    Frames(1);
    EXPECT_TRUE(Open(b));
    EXPECT_FLOAT_EQ(b->_leftBarrier->transform()->position().y, kY);
    for (const Ref<GameObject>& part : {b->_leftBarrier, b->_rightBarrier, b->_leftSpike, b->_rightSpike})
        EXPECT_EQ(part->GetComponent<SpriteRenderer>()->color(), palette.mainColor);
    for (const Ref<GameObject>& part : {b->_leftTexture, b->_rightTexture})
        EXPECT_EQ(part->GetComponent<SpriteRenderer>()->color(), palette.wallTextureColor);
    EXPECT_EQ(Layers::LayerToName(b->_leftBarrier->layer()), "Barrier");
    EXPECT_EQ(b->gameObject()->tag(), "Trap");
}

TEST_F(BarrierTest, OrderTwoShakesAfterThreeTenthsAndIsShutAtOneAndAHalfSeconds) {
    BarrierController* b = MakeBarrier(0, 2);
    Frames(1);  // first runs
    const Vector3 rest = b->_leftBarrier->transform()->position();
    Frames(17);  // 0.28 s after it first ran: still still
    EXPECT_EQ(b->_leftBarrier->transform()->position(), rest);
    Frames(6);  // 0.38 s: shaking
    EXPECT_NE(b->_leftBarrier->transform()->position(), rest);
    EXPECT_FALSE(Shut(b, 0));
    const long shut = FramesUntilShut(b, 0);
    EXPECT_NEAR(static_cast<float>(24 + shut) / 60.0f, 1.5f, 2.5f / 60.0f);
}

TEST_F(BarrierTest, ARowShutsFromOrderThreeToOrderZeroTwoTenthsApart) {
    BarrierController* row[4];
    for (int order = 0; order < 4; ++order) row[order] = MakeBarrier(0, order);
    long shutAt[4] = {-1, -1, -1, -1};
    for (long f = 1; f <= 200; ++f) {
        Frames(1);
        for (int order = 0; order < 4; ++order)
            if (shutAt[order] < 0 && Shut(row[order], 0)) shutAt[order] = f;
    }
    for (int order = 0; order < 3; ++order) EXPECT_NEAR(shutAt[order] - shutAt[order + 1], 12, 1);
    EXPECT_NEAR(static_cast<float>(shutAt[3] - 1) / 60.0f, 1.3f, 2.5f / 60.0f);
}

TEST_F(BarrierTest, AStandAloneBarrierStartsWithinTheOpenTime) {
    for (int i = 0; i < 20; ++i) {
        BarrierController* b = MakeBarrier(0, -1);
        const float d = b->FirstDelayFor(b->_collectionOrder);
        EXPECT_GE(d, 0.1f);
        EXPECT_LE(d, 2.0f);
        Destroy(b->gameObject());
    }
}

TEST_F(BarrierTest, TheHalvesMeetAroundTheBarriersOwnPositionAndTheCycleTakesFivePointTwoSeconds) {
    BarrierController* b = MakeBarrier(5.0f, 3);
    const long first = FramesUntilShut(b, 5.0f);
    ASSERT_GT(first, 0);
    EXPECT_NEAR(RightX(b) - LeftX(b), 0.2f, 1e-4f);
    // Shut for 1.6 s, opening 0.4 s, open 2 s, shaking 1 s, closing 0.2 s.
    Seconds(1.5f);
    EXPECT_TRUE(Shut(b, 5.0f));
    Seconds(0.6f);
    EXPECT_TRUE(Open(b));
    Frames(1);
    while (Shut(b, 5.0f)) Frames(1);  // leave the shut stretch
    const long again = FramesUntilShut(b, 5.0f);
    EXPECT_NEAR(static_cast<float>(again + 127) / 60.0f, 5.2f, 2.5f / 60.0f);
}

TEST_F(BarrierTest, AContactThrowsItOpenWithinFourTenthsAndTheNextShakeComesTwoSecondsLater) {
    BarrierController* b = MakeBarrier(0, 3);
    StandInPlayer* player = MakePlayer({0, 30, 0});
    ASSERT_GT(FramesUntilShut(b, 0), 0);
    Frames(10);
    MoveTo(player, {0, kY, 0});
    Frames(1);
    EXPECT_EQ(player->hits, 1);
    EXPECT_TRUE(b->IsResetting);
    Seconds(0.4f);
    EXPECT_TRUE(Open(b));
    const Vector3 open = b->_leftBarrier->transform()->position();
    Seconds(1.95f);
    EXPECT_EQ(b->_leftBarrier->transform()->position(), open);  // open, waiting
    Seconds(0.1f);
    EXPECT_NE(b->_leftBarrier->transform()->position(), open);  // shaking again
    EXPECT_FALSE(b->IsResetting);
    // Back at its height after the shake that the contact cut short.
    EXPECT_NEAR(b->_leftBarrier->transform()->position().y, kY, 0.31f);
}

TEST_F(BarrierTest, ASecondContactWhileItFliesOpenChangesNothing) {
    BarrierController* b = MakeBarrier(0, 3);
    ASSERT_GT(FramesUntilShut(b, 0), 0);
    BarrierWallController* wall = b->_leftBarrier->GetComponent<BarrierWallController>();
    InFrame([wall] { wall->HandlePlayerCollision(); });
    Frames(12);  // 0.2 s into the flight
    const float x = LeftX(b);
    InFrame([wall] { wall->ResetFromCollision(); });
    EXPECT_LT(LeftX(b), x);  // still flying the same way
    Seconds(0.2f);
    EXPECT_TRUE(Open(b));
    // The restart comes 2 s after the first flight ended, not after the second contact.
    Seconds(1.9f);  // 2.33 s after the first contact
    EXPECT_TRUE(Open(b));
    Seconds(0.15f);
    EXPECT_FALSE(Open(b));
}

TEST_F(BarrierTest, AContactBeforeTheFirstStartCancelsIt) {
    BarrierController* b = MakeBarrier(0, 0);  // would start 0.7 s after it first runs
    Frames(1);
    BarrierWallController* wall = b->_rightBarrier->GetComponent<BarrierWallController>();
    InFrame([wall] { wall->HandlePlayerCollision(); });
    // The pending first start does not run over the flight: nothing moves until 2.4 s (open after 0.4 s,
    // then 2 s open).
    Seconds(2.3f);
    EXPECT_TRUE(Open(b));
    Seconds(0.2f);
    EXPECT_FALSE(Open(b));
    // One pair of cycles: the halves keep in step, shut together.
    ASSERT_GT(FramesUntilShut(b, 0), 0);
}

TEST_F(BarrierTest, ABombBurstsBothHalvesOnceAndTheBarrierGoesWhole) {
    BarrierController* b = MakeBarrier(0, 3);
    StandInPlayer* player = MakePlayer({0, 30, 0});
    Ref<GameObject> root = b->gameObject(), left = b->_leftBarrier, right = b->_rightBarrier;
    Frames(2);
    Bomb(player);
    EXPECT_FALSE(root);
    EXPECT_FALSE(left);
    EXPECT_FALSE(right);
    EXPECT_EQ(Bursts(), 2);
    EXPECT_TRUE(player->destroyedOutright.empty());
}

TEST_F(BarrierTest, LosingAHalfTakesTheWholeBarrier) {
    BarrierController* b = MakeBarrier(0, 3);
    Ref<GameObject> root = b->gameObject(), other = b->_rightBarrier;
    Frames(2);
    InFrame([b] { Destroy(b->_leftBarrier.get()); });
    EXPECT_FALSE(root);
    EXPECT_FALSE(other);
    EXPECT_EQ(Bursts(), 0);
}

TEST_F(BarrierTest, AShutHalfReachesBackFromTheMeetingPointIntoItsWall) {
    BarrierController* b = MakeBarrier(2.5f, 3);
    ASSERT_GT(FramesUntilShut(b, 2.5f), 0);
    auto* left = b->_leftBarrier->GetComponent<BoxCollider2D>();
    auto* right = b->_rightBarrier->GetComponent<BoxCollider2D>();
    // Left: from the tip at 2.4 back past where it waits open (-8.0), 2 units on into the wall.
    EXPECT_NEAR(left->bounds().x + left->bounds().width, 2.4f, 1e-3f);
    EXPECT_NEAR(left->bounds().x, -8.0f - 2.0f, 1e-3f);
    EXPECT_NEAR(right->bounds().x, 2.6f, 1e-3f);
    EXPECT_NEAR(right->bounds().x + right->bounds().width, 8.0f + 2.0f, 1e-3f);
    // The bar drawn over the same stretch.
    auto* bar = b->_leftBarrier->GetComponent<SpriteRenderer>();
    EXPECT_NEAR(bar->size().x, 2.4f + 10.0f, 1e-3f);
}
