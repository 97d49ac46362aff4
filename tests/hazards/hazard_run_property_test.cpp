// Whole spawned runs with their hazards, several seeds in both modes, past level 1,000 with rocket
// flights, climbed by the stand-in player: every hazard stays inside the walls of its level (a cannon in
// its wall), a cannon without a timer never has two balls in flight, and the number of objects stays
// bounded because the collector clears the hazards left behind with everything else.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "hazards/barrier_controller.h"
#include "hazards/cannon_ball_controller.h"
#include "hazards/cannon_controller.h"
#include "hazards/enermy_controller.h"
#include "hazards/obstacle_controller.h"
#include "hazards/trap_wrapper_controller.h"
#include "support/world_scene_fixture.h"
#include "vocabulary/grid.h"
#include "world/platform_controller.h"
#include "world/wall_controller.h"

namespace {

struct RunCase {
    std::uint64_t seed;
    GameMode mode;
};

class HazardRunProperty : public WorldSceneTest, public ::testing::WithParamInterface<RunCase> {
  protected:
    static int ColumnOf(float x) { return grid::NearestColumn(x); }
    static int LevelOf(float y) { return static_cast<int>(std::lround(y / grid::LevelHeight)); }
    // The wall columns of every live level.
    static std::map<int, std::pair<int, int>> Walls() {
        std::map<int, std::pair<int, int>> walls;
        for (auto* w : All<WallController>()) {
            const engine::Vector3 at = w->transform()->position();
            const bool right = w->transform()->localScale().x < 0;
            auto& entry = walls.try_emplace(LevelOf(at.y), -1, -1).first->second;
            (right ? entry.second : entry.first) = ColumnOf(right ? at.x - 1.0f : at.x + 1.0f);
        }
        return walls;
    }

    struct Seen {
        int cannons = 0, guards = 0, barriers = 0, bats = 0, spiders = 0, traps = 0, balls = 0;
    };

    // Checks every hazard against the walls of the level it was made for (given by its height above
    // that level); levels the collector is clearing, or whose walls are gone, are left out.
    void Check(const std::map<int, std::pair<int, int>>& walls, float cleared, Seen& seen) {
        auto inside = [&](const char* what, float x, float y, float heightOverLevel, float slack) {
            const int level = LevelOf(y - heightOverLevel);
            auto it = walls.find(level);
            if (y < cleared || it == walls.end() || it->second.first < 0 || it->second.second < 0) return;
            EXPECT_GE(x, grid::ColumnX(it->second.first) - slack) << what << " on level " << level;
            EXPECT_LE(x, grid::ColumnX(it->second.second) + slack) << what << " on level " << level;
        };
        for (auto* c : All<CannonController>()) {
            const engine::Vector3 at = c->transform()->position();
            const int level = LevelOf(at.y - 1.0f);
            auto it = walls.find(level);
            ++seen.cannons;
            if (at.y < cleared || it == walls.end()) continue;
            // In its wall: three units out from the wall column, on the side it fires from.
            const float expected = c->direction == Direction::Left ? grid::ColumnX(it->second.first) - 3.0f
                                                                   : grid::ColumnX(it->second.second) + 3.0f;
            EXPECT_NEAR(at.x, expected, 1e-3f) << "cannon on level " << level;
        }
        std::map<const CannonController*, int> inFlight;
        for (auto* b : All<CannonBallController>()) {
            ++seen.balls;
            const engine::Vector3 at = b->transform()->position();
            // A ball starts half a unit into its wall piece; beyond the far wall's column it has ended.
            inside("ball", at.x, at.y, 1.0f, 1.0f);
            if (!b->isDestroying && b->cannonController) ++inFlight[b->cannonController.get()];
        }
        for (const auto& [cannon, n] : inFlight)
            if (cannon->fireInterval <= 0) {
                EXPECT_LE(n, 1) << "a chained cannon with two balls in flight";
            }
        for (auto* g : All<ObstacleController>()) {
            ++seen.guards;
            inside("guard", g->transform()->position().x, g->transform()->position().y, 1.6f, 0);
        }
        for (auto* b : All<BarrierController>()) {
            ++seen.barriers;
            const float y = b->transform()->position().y;
            inside("barrier", b->transform()->position().x, y, 1.2f, 0);
            // Open, a half waits half a unit into its wall, and its warning shake moves it by up to 0.1.
            for (const auto& half : {b->_leftBarrier, b->_rightBarrier})
                if (half) inside("barrier half", half->transform()->position().x, y, 1.2f, 0.6f + 1e-3f);
        }
        for (auto* e : All<EnermyController>()) {
            const engine::Vector3 at = e->transform()->position();
            if (e->Type == EnermyType::Spider) {
                ++seen.spiders;
                ASSERT_TRUE(e->Platform);
                inside("spider", at.x, e->Platform->transform()->position().y, 0, 0);
            } else {
                ++seen.bats;
                // Around the point 2 above the level it was made for: never more than 2 units off it.
                inside("bat", at.x, at.y, 2.0f, 0);
            }
        }
        for (auto* t : All<TrapWrapperController>()) {
            ++seen.traps;
            ASSERT_TRUE(t->Platform);
            EXPECT_EQ(t->transform()->position(), t->Platform->transform()->position());
        }
    }
};

TEST_P(HazardRunProperty, HazardsInsideTheirWallsOneBallPerChainedCannonObjectsBounded) {
    engine::Random::Seed(GetParam().seed);
    climb->Start(GetParam().mode, 0);
    std::size_t most = 0;
    Seen seen;
    while (climb->currentLevel() < 1050) {
        if (climb->currentLevel() % 150 == 70)
            climb->Fly(25);
        else
            climb->ReachNextLevel();
        const int level = climb->currentLevel();
        ASSERT_GT(StandOnNearestPlatform(level), 0) << "no platform on level " << level;
        Frames(10);  // a sixth of a second a level: the hazards move, fire and end as they climb past
        if (level > 100) most = std::max(most, engine.objects().size());
        if (level % 25 != 0) continue;
        const float cleared = rig.collector->transform()->position().y + 20 + 2.5f;
        Check(Walls(), cleared, seen);
    }
    EXPECT_GT(seen.cannons, 0);
    EXPECT_GT(seen.balls, 0);
    EXPECT_GT(seen.guards, 0);
    EXPECT_GT(seen.barriers, 0);
    EXPECT_GT(seen.bats, 0);
    EXPECT_GT(seen.spiders, 0);
    EXPECT_GT(seen.traps, 0);
    EXPECT_LT(most, 2500u);
    EXPECT_TRUE(player->IsAlive() && spirit->IsAlive() && rig.wrapper->IsAlive());
}

INSTANTIATE_TEST_SUITE_P(SeedsAndModes, HazardRunProperty,
                         ::testing::Values(RunCase{5, GameMode::Arcade}, RunCase{6, GameMode::Hero}));

}  // namespace
