// The spawner's hazard steps in a game scene: where each hazard stands and how it is set up, both ends of
// every draw, bats over platforms, the platform trap and the spider linked to their platform, and the
// hazards meeting the real wall pieces.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "hazards/barrier_controller.h"
#include "hazards/cannon_ball_controller.h"
#include "hazards/cannon_controller.h"
#include "hazards/enermy_controller.h"
#include "hazards/obstacle_controller.h"
#include "hazards/trap_wrapper_controller.h"
#include "support/world_scene_fixture.h"
#include "tuning/spawn_numbers.h"
#include "vocabulary/grid.h"
#include "world/game_play_scene_manager.h"
#include "world/platform_controller.h"

namespace {

// Runs the spawner's steps against a scene the base class builds. Most tests call one step
// directly and inspect the object before a frame runs; the last two spawn whole levels and let the
// engine play them.
class SpawnHazardsTest : public WorldSceneTest {
  protected:
    void SetUp() override {
        WorldSceneTest::SetUp();
        Ready(GameMode::Arcade, 0);
        Place(0, 4);
    }
    // World position, not local: hazards hang under the wrapper object, and the expected numbers
    // are scene coordinates.
    static engine::Vector3 At(const engine::GameObject* o) { return o->transform()->position(); }
    // Dereferences a static pointer, so a palette must be current before a test calls this. It is
    // looked up at each call rather than kept from an earlier scene.
    static const SceneColorInfoModel& Palette() { return *GamePlaySceneManager::CurrentSceneColorInfoModel; }
    // Outside a frame a Destroy frees at once, children with it: a tagged child found with its parent is
    // reached through a handle.
    void Clear() {
        // Both tags are gathered before anything is destroyed. A Ref turns empty once its object
        // is gone, where a raw pointer to a freed child would dangle.
        std::vector<engine::Ref<engine::GameObject>> found;
        for (const char* tag : {"Trap", "Enermy"})
            for (auto* o : engine::GameObject::FindGameObjectsWithTag(tag)) found.emplace_back(o);
        for (const auto& o : found) engine::Destroy(o.get());
        Frames(1);
    }
};

// Repeats the draw until both sides have come up. No frame runs in the loop, so a cannon is
// checked exactly as spawned and never gets to fire.
TEST_F(SpawnHazardsTest, ACannonSitsInEitherWallMirroredOnTheRightWithItsSideAndInterval) {
    std::set<Direction> sides;
    for (int i = 0; i < 40; ++i) {
        engine::GameObject* o = Spawner::DoSpawnLevelItemCannon(0, 8, 3);
        ASSERT_NE(o, nullptr);
        auto* c = o->GetComponent<CannonController>();
        sides.insert(c->direction);
        // One unit above level 3's platform height of 12.
        EXPECT_FLOAT_EQ(At(o).y, 13.0f);
        EXPECT_EQ(o->transform()->parent()->gameObject()->name(), "Wrapper");
        EXPECT_FLOAT_EQ(c->fireInterval, SpawnNumbers::CannonFireInterval());
        EXPECT_EQ(o->GetComponent<engine::SpriteRenderer>()->color(), Palette().wallTextureColor);
        // The direction names the wall the cannon sits in, not the way it shoots. A right-hand
        // cannon is the left one mirrored by a negative x scale.
        if (c->direction == Direction::Right) {
            EXPECT_FLOAT_EQ(At(o).x, 13.0f);
            EXPECT_EQ(o->transform()->localScale(), engine::Vector3(-1, 1, 1));
        } else {
            EXPECT_FLOAT_EQ(At(o).x, -13.0f);
            EXPECT_EQ(o->transform()->localScale(), engine::Vector3(1, 1, 1));
        }
        engine::Destroy(o);
    }
    EXPECT_EQ(sides.size(), 2u);  // both sides come up
}

TEST_F(SpawnHazardsTest, AGuardBetweenWallsZeroAndThreeAlwaysStandsInColumnTwoAndWiderLevelsReachBothEnds) {
    for (int i = 0; i < 10; ++i) {
        engine::GameObject* o = Spawner::DoSpawnHorizontalGuard(0, 3, 3);
        // Columns are 2.5 apart with column 4 at x = 0, so column 2 is (2 - 4) * 2.5 = -5.
        EXPECT_FLOAT_EQ(At(o).x, -5.0f);
        EXPECT_FLOAT_EQ(At(o).y, 13.6f);
        EXPECT_EQ(o->GetComponent<engine::SpriteRenderer>()->color(), Palette().trapBodyColor);
        engine::Destroy(o);
    }
    std::set<int> columns;
    for (int i = 0; i < 80; ++i) {
        engine::GameObject* o = Spawner::DoSpawnHorizontalGuard(1, 7, 3);
        columns.insert(grid::NearestColumn(At(o).x));
        engine::Destroy(o);
    }
    // A guard keeps two columns from each wall: 1 + 2 = 3 up to 7 - 2 = 5. Between walls 0 and 3
    // the same sum gives 2 up to 1, an empty range, which is why the narrow case above is pinned
    // to column 2.
    EXPECT_EQ(columns, (std::set<int>{3, 4, 5}));
}

TEST_F(SpawnHazardsTest, ABarrierBetweenWallsOneAndSevenStandsInColumnsTwoToSixWithItsWallPositions) {
    std::set<int> columns;
    for (int i = 0; i < 120; ++i) {
        engine::GameObject* o = Spawner::DoSpawnMovingBarrier(1, 7, 3, 2);
        auto* b = o->GetComponent<BarrierController>();
        columns.insert(grid::NearestColumn(At(o).x));
        EXPECT_FLOAT_EQ(At(o).y, 13.2f);
        // The ends are the walls' own columns, (1 - 4) * 2.5 = -7.5 and (7 - 4) * 2.5 = 7.5, at
        // the barrier's height wherever between them it stands.
        EXPECT_EQ(b->_leftPosition, engine::Vector3(-7.5f, 13.2f, 0));
        EXPECT_EQ(b->_rightPosition, engine::Vector3(7.5f, 13.2f, 0));
        EXPECT_EQ(b->_collectionOrder, 2);
        EXPECT_EQ(b->_leftBarrier->GetComponent<engine::SpriteRenderer>()->color(), Palette().mainColor);
        engine::Destroy(o);
    }
    // A barrier needs less room than a guard: every column strictly between the walls is allowed,
    // from 1 + 1 to 7 - 1.
    EXPECT_EQ(columns, (std::set<int>{2, 3, 4, 5, 6}));
}

TEST_F(SpawnHazardsTest, BatsGoOverAsManyPlatformsAsTheLevelAsksEachGroupAtOnePoint) {
    LevelDataModel level = Level(6, {{3, PlatformSpawnItem::None}, {5, PlatformSpawnItem::None}}, 1, 7);
    // The level has two platforms, in columns 3 and 5. Asking for 5 is capped at those 2, and
    // asking for 0 still gives 1. With {1, 3} three bats share one point, so one x is seen; with
    // {2, 2} four bats share two.
    struct Case {
        int levels, perPlatform;
        std::size_t platforms;
    } cases[] = {{5, 1, 2}, {0, 1, 1}, {1, 3, 1}, {2, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels * 10 + c.perPlatform);
        level.BatLevelNumber = c.levels;
        level.BatPlatformtNumber = c.perPlatform;
        auto bats = Spawner::DoSpawnLevelItemBat(level);
        std::set<float> xs;
        for (engine::GameObject* b : bats) {
            auto* e = b->GetComponent<EnermyController>();
            EXPECT_EQ(e->Type, EnermyType::Bat);
            EXPECT_FALSE(e->Platform);
            EXPECT_FLOAT_EQ(At(b).y, 26.0f);
            // Exact comparison works here, and in the set below, because 2.5 has an exact float
            // form.
            EXPECT_TRUE(At(b).x == -2.5f || At(b).x == 2.5f);
            xs.insert(At(b).x);
        }
        EXPECT_EQ(xs.size(), c.platforms);
        EXPECT_EQ(bats.size(), c.platforms * static_cast<std::size_t>(c.perPlatform < 2 ? 1 : c.perPlatform));
        Clear();
    }
}

TEST_F(SpawnHazardsTest, ASpiderStandsLeftOfAndAboveItsPlatformAndATrapOnItBothLinked) {
    Spawner::DoSpawn(
        3, {Level(3, {{2, PlatformSpawnItem::Enermy}, {6, PlatformSpawnItem::PlatformTrap}}, 0, 8)});
    // The indices below rely on platforms coming back in the order of the level's list: 0 is
    // column 2 with the spider, 1 is column 6 with the trap.
    auto platforms = All<PlatformController>();
    ASSERT_EQ(platforms.size(), 2u);
    engine::GameObject* spider = platforms[0]->AssociatedObject.get();
    engine::GameObject* trap = platforms[1]->AssociatedObject.get();
    ASSERT_NE(spider, nullptr);
    ASSERT_NE(trap, nullptr);
    // The platform is at (-5, 12), so the spider stands 2 to its left and 0.6 above; the trap
    // takes its platform's own position.
    EXPECT_EQ(At(spider), engine::Vector3(-7.0f, 12.6f, 0));
    EXPECT_EQ(At(trap), engine::Vector3(5.0f, 12.0f, 0));
    auto* e = spider->GetComponent<EnermyController>();
    EXPECT_EQ(e->Type, EnermyType::Spider);
    // The link runs both ways: the platform holds its hazard as AssociatedObject, and the hazard
    // points back through Platform.
    EXPECT_EQ(e->Platform.get(), platforms[0]->gameObject());
    auto* t = trap->GetComponent<TrapWrapperController>();
    EXPECT_EQ(t->Platform.get(), platforms[1]->gameObject());
    EXPECT_EQ(t->_col->enabled(), t->_isDismissable);
    for (auto* o : {spider, trap}) EXPECT_EQ(o->transform()->parent()->gameObject()->name(), "Wrapper");
}

TEST_F(SpawnHazardsTest, ThePlannedRecordDecidesWhetherTheTrapsAreaIsOn) {
    // Whether a trap sinks away is planned with its level; spawning only follows the record.
    for (const bool dismissable : {false, true}) {
        engine::GameObject* o = Spawner::DoSpawnPlatformTrap({0, 40, 0}, dismissable);
        auto* t = o->GetComponent<TrapWrapperController>();
        EXPECT_EQ(t->_isDismissable, dismissable);
        // No frame has run since the spawn, so the spawn call itself must have switched the
        // collider.
        EXPECT_EQ(t->_col->enabled(), dismissable);
        engine::Destroy(o);
    }
}

TEST_F(SpawnHazardsTest, EachLevelHazardComesFromItsRecordAndTheOthersMakeNothing) {
    // The second entry is the name of the object expected under the wrapper; null means the item
    // makes nothing there.
    const std::pair<LevelSpawnItem, const char*> table[] = {
        {LevelSpawnItem::Cannon, "Cannon"},         {LevelSpawnItem::HorizontalGuard, "Obstacle"},
        {LevelSpawnItem::MovingBarrier, "Barrier"}, {LevelSpawnItem::Enermy, "Enermy"},
        {LevelSpawnItem::CircularGuard, nullptr},   {LevelSpawnItem::None, nullptr},
        {LevelSpawnItem::Random, nullptr}};
    for (auto [item, name] : table) {
        SCOPED_TRACE(static_cast<int>(item));
        Spawner::DoSpawn(5, {Level(5, {{4, PlatformSpawnItem::None}}, 2, 6, item)});
        std::vector<std::string> hazards;
        // Every live child of the wrapper is counted, so the level's platform must be parented
        // elsewhere for the lists to match.
        for (auto* o : rig.wrapper->transform()->children())
            if (!o->gameObject()->pendingDestroy()) hazards.push_back(o->gameObject()->name());
        if (name) {
            EXPECT_EQ(hazards, std::vector<std::string>{name});
        } else {
            EXPECT_TRUE(hazards.empty());
        }
        // A hazard left over from this case would show up in the next case's list.
        Clear();
    }
}

// How far the wall pieces are from a point, along a direction at that height.
float ToWall(engine::Vector3 from, float direction) {
    // The mask lets the ray meet walls only, so the guard or ball it starts from does not count.
    // Direction is -1 or 1, and the reach is 50 units.
    const auto hit = engine::Engine::Get().physics().Raycast(from.xy(), {direction, 0}, 50,
                                                             engine::Layers::Mask({"Wall"}));
    // With no wall in reach the result is huge: it never lowers a running minimum, and it fails
    // any upper bound.
    return hit ? hit.distance : 1e9f;
}

TEST_F(SpawnHazardsTest, AGuardBetweenRealWallPiecesRollsToAndFroWithoutEnteringThem) {
    Spawner::DoSpawn(3, {Level(3, {{1, PlatformSpawnItem::None}}, 0, 3, LevelSpawnItem::HorizontalGuard)});
    auto guards = All<ObstacleController>();
    ASSERT_EQ(guards.size(), 1u);
    ObstacleController* g = guards[0];
    int turns = 0, last = g->_movingDirection;
    float nearest = 1e9f;
    for (int f = 0; f < 60 * 6; ++f) {
        Frames(1);
        // Three heights are probed on both sides, so a wall edge that the centre line misses is
        // still measured.
        for (float dy : {-0.5f, 0.0f, 0.5f})
            for (float dir : {-1.0f, 1.0f})
                nearest = std::min(nearest, ToWall(At(g->gameObject()) + engine::Vector3{0, dy, 0}, dir));
        // Counts changes of the moving direction between frames; a guard that stuck at a wall
        // would fall short of the four turns asked for below.
        turns += g->_movingDirection != last ? 1 : 0;
        last = g->_movingDirection;
    }
    EXPECT_GE(turns, 4);
    // It turns once its rays (0.8 out, 0.4 long) meet a face: it comes within 1.2 of a wall, never nearer
    // than a frame's roll less, so its wheel (radius 0.6) stays clear.
    EXPECT_LE(nearest, 1.2f);
    // The allowance is one frame at 4 units a second: 1.2 - 0.067 - 0.001 is about 1.132.
    EXPECT_GE(nearest, 1.2f - 4.0f / 60.0f - 1e-3f);
}

TEST_F(SpawnHazardsTest, ABallRollsOutOfItsOwnWallAndEndsAtTheFarWallsInnerFace) {
    Spawner::DoSpawn(3, {Level(3, {{4, PlatformSpawnItem::None}}, 2, 6)});
    // The side is drawn anew each round and may repeat, so every check below is written in terms
    // of the ball's own heading.
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* cannon = Spawner::DoSpawnLevelItemCannon(2, 6, 3);
        auto* c = cannon->GetComponent<CannonController>();
        c->fireInterval = 0;
        // A cannon in the left wall shoots towards positive x, one in the right wall towards
        // negative x.
        const float ahead = c->direction == Direction::Left ? 1.0f : -1.0f;
        SCOPED_TRACE(ahead);
        Frames(1);
        CannonBallController* ball = nullptr;
        // The wait is bounded at one second, so a cannon that never fires fails the assertion
        // below instead of hanging the test.
        for (int f = 0; f < 60 && !ball; ++f) {
            Frames(1);
            auto balls = All<CannonBallController>();
            if (!balls.empty()) ball = balls[0];
        }
        ASSERT_NE(ball, nullptr);
        // It starts inside its cannon's wall piece and rolls on through it.
        EXPECT_LT(ToWall(At(ball->gameObject()), -ahead), 0.01f);
        // Stops in the first frame that finds the ball ending, so the gap is measured where it
        // touched.
        for (int f = 0; f < 60 * 5 && !ball->isDestroying; ++f) Frames(1);
        ASSERT_TRUE(ball->isDestroying);
        // It ends on touching the far piece: its radius (0.25) from the face, give or take a frame's roll.
        const float gap = ToWall(At(ball->gameObject()), ahead);
        EXPECT_LE(gap, 0.25f + 1e-3f);
        // One frame at 5 units a second is 0.083, so the gap may shrink to about 0.166.
        EXPECT_GE(gap, 0.25f - 5.0f / 60.0f - 1e-3f);
        EXPECT_GT(ahead * At(ball->gameObject()).x, 0);  // across the level, not at home
        // The cannon goes first so that it cannot fire again; the 40 frames then outlast the
        // ball's half second of ending. Otherwise the next round could pick up this round's ball
        // as balls[0].
        engine::Destroy(cannon);
        Frames(40);
    }
}
}  // namespace
