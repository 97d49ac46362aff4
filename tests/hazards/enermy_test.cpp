// Bats and spiders: the bat's closed flight through its way-points from a drawn start, the way-points
// read and then gone, the spider's rectangle, the flapping, and the burst.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/particles.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "hazards/enermy_controller.h"
#include "hazards_fixture.h"

using namespace engine;

namespace {
// Runs bats, spiders and an enemy of no kind on simulated frames, 60 to the second, and checks
// their flight, walk, flapping, colours and end. A test makes an enemy, changes its way-points or
// the random seed if it needs to, and only then lets frames run. That order matters because a bat
// draws its start and uses up its way-points in its first frame. Afterwards the tests read the
// state the enemy exposes: position, flightPath, the time scale of Path and the sorting layers of
// its wings.
class EnermyTest : public HazardsFixture {
  protected:
    // Runs no frame itself, so the caller gets the enemy before its first run and can still
    // replace _batPoints. The 0 passed to SetupColor puts the colours on at once.
    EnermyController* MakeEnermy(EnermyType type, Vector3 at) {
        GameObject* o = Make(TemplatePaths::Enermy, at);
        auto* e = o->GetComponent<EnermyController>();
        e->setupEnermy(type);
        e->SetupColor(palette, 0);
        return e;
    }
    static Vector3 At(const Component* c) { return c->transform()->position(); }
    static void ExpectNear(Vector3 a, Vector3 b, float tolerance) {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
    }
};
}  // namespace

TEST_F(EnermyTest, ABatWithThreeWayPointsAndStartIndexTwoFliesP2P0P1AndBack) {
    // Three way-points instead of the template's own, and a seed whose first draw from 0..2 is 2.
    std::uint64_t seed = 1;
    // Tries seeds 1, 2, 3 and so on until one gives 2 as its first draw; the range leaves out its
    // upper bound 3. The search uses up that draw, so the seed has to be set again later.
    for (;; ++seed) {
        Random::Seed(seed);
        if (Random::Range(0, 3) == 2) break;
    }
    EnermyController* bat = MakeEnermy(EnermyType::Bat, {0, 10, 0});
    // The template's points are destroyed as well as dropped from the list, leaving the bat only
    // the three made below.
    for (const Ref<GameObject>& p : bat->_batPoints) Destroy(p.get());
    bat->_batPoints.clear();
    const Vector3 p[3] = {{-2, 10, 0}, {0, 12, 0}, {2, 10, 0}};
    for (const Vector3& q : p) {
        GameObject* point = GameObject::Create("Point", bat->transform());
        // Placed in world space after parenting, so the point stands at q wherever the bat is.
        point->transform()->SetPosition(q);
        bat->_batPoints.emplace_back(point);
    }
    // Seeded right before the first frame, so that the bat's draw of its start is the first one
    // and gives 2. The path then runs from index 2 and wraps round: 2, 0, 1.
    Random::Seed(seed);
    Frames(1);
    ASSERT_EQ(bat->flightPath().size(), 3u);
    EXPECT_EQ(bat->flightPath()[0], p[2]);
    EXPECT_EQ(bat->flightPath()[1], p[0]);
    EXPECT_EQ(bat->flightPath()[2], p[1]);
    ExpectNear(At(bat), p[2], 0.1f);
    // At an even pace along the closed curve: it passes P0, then P1, then comes back to P2 after 10 s.
    float nearestToP0 = 1e9f, nearestToP1 = 1e9f;
    long whenP0 = 0, whenP1 = 0;
    // 595 frames are about 9.9 s, just short of the 10 s lap. With the one frame before and the
    // six after, the bat is checked at frame 602, about 10.03 s, when it is back at P2.
    for (long f = 1; f <= 595; ++f) {
        Frames(1);
        const float d0 = Distance(At(bat), p[0]), d1 = Distance(At(bat), p[1]);
        if (d0 < nearestToP0) {
            nearestToP0 = d0;
            whenP0 = f;
        }
        if (d1 < nearestToP1) {
            nearestToP1 = d1;
            whenP1 = f;
        }
        bat->BatPathTimer = 0;  // keep the pace at 1 for the timing
    }
    EXPECT_LT(nearestToP0, 0.1f);
    EXPECT_LT(nearestToP1, 0.1f);
    // The order of the two closest passes tells the direction: a bat flying P2, P1, P0 would also
    // come near both points.
    EXPECT_LT(whenP0, whenP1);
    Frames(6);
    ExpectNear(At(bat), p[2], 0.1f);
}

TEST_F(EnermyTest, TheWayPointsAreReadWhereTheyStandWhenTheBatFirstRunsThenGone) {
    EnermyController* bat = MakeEnermy(EnermyType::Bat, {2.5f, 10, 0});
    std::vector<Vector3> points;
    std::vector<Ref<GameObject>> objects;
    // Positions and references are copied now because the first frame destroys the points; a Ref
    // to a destroyed object then tests false.
    for (const Ref<GameObject>& p : bat->_batPoints) {
        points.push_back(p->transform()->position());
        objects.push_back(p);
    }
    ASSERT_GE(points.size(), 3u);
    Frames(1);
    for (const Ref<GameObject>& o : objects) EXPECT_FALSE(o);
    // The flight keeps to those points as the bat flies away from them.
    Seconds(3);
    // Looks for each point anywhere in the path, since the drawn start decides which comes first.
    for (const Vector3& q : points)
        EXPECT_NE(std::find(bat->flightPath().begin(), bat->flightPath().end(), q), bat->flightPath().end());
    EXPECT_GT(Distance(At(bat), bat->flightPath()[0]), 0.5f);
}

TEST_F(EnermyTest, ABatWithoutWayPointsStaysWhereItIsAndStillFlaps) {
    EnermyController* bat = MakeEnermy(EnermyType::Bat, {0, 10, 0});
    for (const Ref<GameObject>& p : bat->_batPoints) Destroy(p.get());
    bat->_batPoints.clear();
    Frames(1);
    Seconds(3);
    EXPECT_EQ(At(bat), Vector3(0, 10, 0));
    EXPECT_TRUE(bat->flightPath().empty());
    EXPECT_FALSE(bat->Path);
}

TEST_F(EnermyTest, TheBatsPaceIsDrawnAnewEveryTwoSeconds) {
    EnermyController* bat = MakeEnermy(EnermyType::Bat, {0, 10, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(bat->Path.timeScale(), 1.0f);
    std::vector<float> scales;
    for (int i = 0; i < 6; ++i) {
        // Slightly over 2 s, so each sample falls just after a new draw. The extra 0.05 s adds up
        // to only 0.3 s over six rounds, too little to skip a pace.
        Seconds(2.05f);
        scales.push_back(bat->Path.timeScale());
    }
    for (float s : scales) {
        EXPECT_GE(s, 0.8f);
        EXPECT_LE(s, 1.4f);
    }
    EXPECT_NE(scales.front(), scales.back());
}

TEST_F(EnermyTest, TheBatKeepsEachPaceForTwoSecondsExactly) {
    EnermyController* bat = MakeEnermy(EnermyType::Bat, {0, 10, 0});
    Frames(1);
    // The samples fall near 1.9, 2.1, 3.9 and 4.1 s, one on each side of the changes at 2 s and 4
    // s.
    Seconds(1.9f);
    EXPECT_FLOAT_EQ(bat->Path.timeScale(), 1.0f) << "the first pace until 2 s";
    Seconds(0.2f);
    const float second = bat->Path.timeScale();
    EXPECT_NE(second, 1.0f) << "a new pace just after 2 s";
    Seconds(1.8f);
    EXPECT_EQ(bat->Path.timeScale(), second) << "kept until the next 2 s are over";
    Seconds(0.2f);
    EXPECT_NE(bat->Path.timeScale(), second);
}

TEST_F(EnermyTest, ASpiderWalksItsRectangle) {
    const Vector3 start{-7.0f, 12.6f, 0};
    EnermyController* spider = MakeEnermy(EnermyType::Spider, start);
    Frames(1);
    // Times count from the start, not from the row before. The spider goes 4 units right, 2 down,
    // 4 left and 2 up at 2 units a second, so a lap takes 2 + 1 + 2 + 1 = 6 s; the row at 8 s
    // checks that a second lap follows the first.
    const struct {
        float seconds;
        Vector3 at;
    } table[] = {{2, {-3.0f, 12.6f, 0}},
                 {3, {-3.0f, 10.6f, 0}},
                 {5, {-7.0f, 10.6f, 0}},
                 {6, start},
                 {8, {-3.0f, 12.6f, 0}}};
    float elapsed = 0;
    for (const auto& row : table) {
        SCOPED_TRACE(row.seconds);
        Seconds(row.seconds - elapsed);
        elapsed = row.seconds;
        // The tolerance is two frames of walking at 2 units a second, 4/60, plus a little for
        // rounding.
        ExpectNear(At(spider), row.at, 4.0f / 60.0f + 1e-3f);
    }
    // Its own area besides the template's, both covering its body.
    EXPECT_EQ(spider->gameObject()->GetComponents<CircleCollider2D>().size(), 2u);
    EXPECT_TRUE(spider->flightPath().empty());
}

TEST_F(EnermyTest, EveryKindFlapsEveryThreeTenthsAndAnEnemyOfNoKindOnlyFlaps) {
    for (EnermyType type : {EnermyType::Bat, EnermyType::Spider, EnermyType::None}) {
        SCOPED_TRACE(static_cast<int>(type));
        EnermyController* e = MakeEnermy(type, {0, 10, 0});
        auto* up = e->_wingsUp->GetComponent<SpriteRenderer>();
        auto* down = e->_wingsDown->GetComponent<SpriteRenderer>();
        auto* downShadow = e->_wingsDownShadow->GetComponent<SpriteRenderer>();
        Frames(1);
        EXPECT_EQ(up->sortingLayerName(), "Enermy");
        EXPECT_EQ(down->sortingLayerName(), "Default");
        std::vector<long> toggles;
        bool last = e->isWingsUp;
        for (long f = 1; f <= 120; ++f) {
            Frames(1);
            if (e->isWingsUp != last) toggles.push_back(f);
            last = e->isWingsUp;
        }
        ASSERT_GE(toggles.size(), 5u);
        // 0.3 s is 18 frames. Only the gaps between toggles are compared, so the moment of the
        // first one doesn't matter.
        for (std::size_t i = 1; i < toggles.size(); ++i) EXPECT_NEAR(toggles[i] - toggles[i - 1], 18, 1);
        // The frame shown and its shadow in the enemy layer, the other pair in the hidden one.
        SpriteRenderer* shown = e->isWingsUp ? up : down;
        SpriteRenderer* hidden = e->isWingsUp ? down : up;
        EXPECT_EQ(shown->sortingLayerName(), "Enermy");
        EXPECT_EQ(shown->sortingOrder(), 5);
        EXPECT_EQ(hidden->sortingLayerName(), "Default");
        if (!e->isWingsUp) {
            EXPECT_EQ(downShadow->sortingLayerName(), "Enermy");
        }
        if (type == EnermyType::None) {
            EXPECT_EQ(At(e), Vector3(0, 10, 0));
        }
        Destroy(e->gameObject());
        Frames(1);
    }
}

TEST_F(EnermyTest, ItsPartsTakeThePalettesTrapColoursAndTheShadowsKeepTheirs) {
    EnermyController* e = MakeEnermy(EnermyType::Spider, {0, 10, 0});
    EXPECT_EQ(e->_body->GetComponent<SpriteRenderer>()->color(), palette.trapTextureColor);
    EXPECT_EQ(e->_wingsUp->GetComponent<SpriteRenderer>()->color(), palette.trapBodyColor);
    EXPECT_EQ(e->_wingsDown->GetComponent<SpriteRenderer>()->color(), palette.trapBodyColor);
    EXPECT_EQ(e->_wingsUpShadow->GetComponent<SpriteRenderer>()->color().a, 0.3f);
    // A spider shows the spider's pictures.
    EXPECT_NE(e->_body->GetComponent<SpriteRenderer>()->sprite().path().find("Spider"), std::string::npos);
    // A repaint over 2 seconds reaches the new colours at the end.
    SceneColorInfoModel next = palette;
    next.trapBodyColor = Color(0.9f, 0.4f, 0.1f);
    e->SetupColor(next, 2);
    // Halfway through the repaint the new colour must not be reached yet; the next wait ends at
    // 2.05 s, just past its end.
    Seconds(1);
    EXPECT_NE(e->_wingsUp->GetComponent<SpriteRenderer>()->color(), next.trapBodyColor);
    Seconds(1.05f);
    EXPECT_EQ(e->_wingsUp->GetComponent<SpriteRenderer>()->color(), next.trapBodyColor);
}

TEST_F(EnermyTest, ATouchOrABombBurstsItWithTenParticlesInItsBodysColour) {
    for (bool bomb : {false, true}) {
        SCOPED_TRACE(bomb);
        EnermyController* e = MakeEnermy(EnermyType::Bat, {0, 10, 0});
        // 30 units above the bat, so nothing touches it before the test moves the player or sets
        // off the bomb.
        StandInPlayer* player = MakePlayer({0, 40, 0});
        // Taken while the enemy lives, because e can't be used to ask whether it is gone.
        Ref<GameObject> ref = e->gameObject();
        Frames(2);
        if (bomb) {
            Bomb(player);
        } else {
            MoveTo(player, At(e));
            Frames(1);
        }
        EXPECT_FALSE(ref);
        ASSERT_EQ(Bursts(), 1);
        for (GameObject* o : engine.objects())
            if (o->name() == "HazardBurst" && !o->pendingDestroy()) {
                auto* ps = o->GetComponent<ParticleSystem>();
                EXPECT_EQ(ps->particleCount(), 10);
                EXPECT_EQ(ps->particles()[0].startColor, palette.trapTextureColor);
            }
        Destroy(player->gameObject());
        // A second for the first burst to end, so that the next round again counts exactly one.
        Frames(60);
    }
}
