// Whole spawned runs, several seeds in both modes, past level 1,000 with rocket flights, climbed by the
// stand-in player: every platform one column from one below, everything inside its level's walls, and a
// bounded number of objects because the collector clears what is left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "hazards/collectable_controller.h"
#include "support/world_scene_fixture.h"
#include "vocabulary/grid.h"
#include "world/level_text_object_controller.h"
#include "world/platform_controller.h"
#include "world/wall_controller.h"

namespace {

struct RunCase {
    std::uint64_t seed;
    GameMode mode;
};

class SpawnedRunProperty : public WorldSceneTest, public ::testing::WithParamInterface<RunCase> {
  protected:
    static int ColumnOf(float x) { return grid::NearestColumn(x); }
    static int LevelOf(float y) { return static_cast<int>(std::lround(y / grid::LevelHeight)); }

    struct LevelView {
        std::set<int> platforms;
        int left = -1, right = -1;  // wall columns
    };
    // The live world, level by level.
    static std::map<int, LevelView> Look() {
        std::map<int, LevelView> levels;
        for (auto* p : All<PlatformController>()) {
            const engine::Vector3 at = p->transform()->position();
            levels[p->dataModel.level].platforms.insert(ColumnOf(at.x));
            EXPECT_EQ(ColumnOf(at.x), p->dataModel.Index);
            EXPECT_EQ(LevelOf(at.y), p->dataModel.level);
        }
        for (auto* w : All<WallController>()) {
            const engine::Vector3 at = w->transform()->position();
            const bool right = w->transform()->localScale().x < 0;
            const int column = ColumnOf(right ? at.x - 1.0f : at.x + 1.0f);
            (right ? levels[LevelOf(at.y)].right : levels[LevelOf(at.y)].left) = column;
        }
        return levels;
    }
};

TEST_P(SpawnedRunProperty, PlatformsReachableEverythingInsideItsWallsObjectsBounded) {
    engine::Random::Seed(GetParam().seed);
    climb->Start(GetParam().mode, 300);
    std::size_t most = 0;
    int flights = 0;
    while (climb->currentLevel() < 1050) {
        if (climb->currentLevel() % 150 == 70) {
            climb->Fly(25);
            ++flights;
        } else {
            climb->ReachNextLevel();
        }
        // The stand-in stands on a platform of its level (after a flight, the nearest to the middle).
        const int level = climb->currentLevel();
        ASSERT_GT(StandOnNearestPlatform(level), 0) << "no platform on level " << level;
        Frames(2);
        if (level > 100) most = std::max(most, engine.objects().size());

        if (level % 50 != 0) continue;
        // Levels the collector has begun to clear are left out (a wall piece reaches 2 below its level).
        const float cleared = rig.collector->transform()->position().y + 20 + 2.5f;
        auto levels = Look();
        std::erase_if(levels, [&](const auto& kv) { return grid::LevelY(kv.first) < cleared; });
        for (const auto& [n, view] : levels) {
            ASSERT_FALSE(view.platforms.empty()) << "level " << n << " has walls but no platform";
            EXPECT_GE(view.left, 0) << n;
            EXPECT_GT(view.right, view.left) << n;
            for (int c : view.platforms) {
                EXPECT_GT(c, view.left) << "level " << n;
                EXPECT_LT(c, view.right) << "level " << n;
                auto below = levels.find(n - 1);
                if (below == levels.end()) continue;
                EXPECT_TRUE(below->second.platforms.count(c - 1) || below->second.platforms.count(c + 1))
                    << "level " << n << " column " << c << " reachable from no platform below";
            }
        }
        // Nothing below the collector's top edge survives (but what is dissolving after being taken, and
        // goes on its own), and every item stands on its platform.
        for (engine::GameObject* o : engine.objects()) {
            if (!o->GetComponent<engine::Collider2D>() || o->pendingDestroy() || !o->transform()->parent() ||
                o->transform()->parent()->gameObject()->name().find("Wrapper") == std::string::npos)
                continue;
            if (auto* c = o->GetComponent<CollectableController>(); c && c->isDestroying) continue;
            EXPECT_GT(o->transform()->position().y, cleared - 2.5f - 20 - 2.0f)
                << o->name() << " level " << level;
        }
        for (auto* item : All<CollectableController>()) {
            if (item->isDestroying) continue;
            ASSERT_TRUE(item->Platform);
            EXPECT_EQ(item->transform()->position(), item->Platform->transform()->position());
        }
        for (auto* marker : All<LevelTextObjectController>()) {
            const engine::Vector3 at = marker->transform()->position();
            auto it = levels.find(LevelOf(at.y - 0.3f));
            if (it == levels.end()) continue;  // being cleared
            EXPECT_GE(ColumnOf(at.x), it->second.left);
            EXPECT_LT(ColumnOf(at.x), it->second.right);
        }
    }
    EXPECT_GE(flights, 6);
    // Everything from 50 below to 15 above the stand-in is alive at once; the collector keeps it at that.
    EXPECT_GT(most, 100u);
    EXPECT_LT(most, 2500u);
    // The collector never took the stand-in, its spirit or any parent.
    EXPECT_TRUE(player->IsAlive() && spirit->IsAlive() && rig.wrapper->IsAlive());
}

INSTANTIATE_TEST_SUITE_P(SeedsAndModes, SpawnedRunProperty,
                         ::testing::Values(RunCase{1, GameMode::Arcade}, RunCase{2, GameMode::Hero},
                                           RunCase{77, GameMode::Arcade}, RunCase{78, GameMode::Hero}));

}  // namespace
