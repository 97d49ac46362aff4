// A run's levels come from its seed alone: a real run on the headless backend, climbed by hops at 30,
// 60, 144 and 240 frames a second, spawns the same platforms, items and hazards at every frame rate, and
// exactly the levels the level tool prints and draws for that seed; a day's climb, in sessions of any seed,
// the levels of its date's seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "hazards/barrier_controller.h"
#include "hazards/cannon_controller.h"
#include "hazards/enermy_controller.h"
#include "hazards/obstacle_controller.h"
#include "hazards/trap_wrapper_controller.h"
#include "persistence/daily_climb.h"
#include "replay/run_seed.h"
#include "run_fixture.h"
#include "vocabulary/enum_names.h"
#include "vocabulary/grid.h"
#include "world/level_preview.h"

namespace {
constexpr std::uint64_t kSeed = 7;
constexpr int kClimbTo = 27;      // past the batches planned on reaching 5, 15 and 25
constexpr int kPlannedUpTo = 40;  // the top of the batch planned on reaching 25

// What stands on a level, one line per object: its kind, the column it stands nearest to and what sets
// it apart (the item, whether a trap sinks away, the side a cannon fires from).
using SpawnedLevels = std::map<int, std::vector<std::string>>;

int LevelOf(float y) {
    // Items stand up to 2 units above their platform, nothing lower than 1 below it.
    return static_cast<int>(std::floor((y + 1.0f) / grid::LevelHeight));
}
int ColumnOf(float x) {
    // Whole columns: a moving piece seen a frame or two after it was made still rounds to its column.
    return grid::NearestColumn(x);
}

// The spawned objects of levels from..to as they stand now.
void Read(engine::Engine& eng, int from, int to, SpawnedLevels& out) {
    for (engine::GameObject* o : eng.objects()) {
        if (o->pendingDestroy()) continue;
        const engine::Vector3 at = o->transform()->position();
        const int level = LevelOf(at.y);
        if (level < from || level > to) continue;
        std::string what;
        if (auto* p = o->GetComponent<PlatformController>()) {
            if (p->dataModel.level != level) continue;
            what = "platform";
        } else if (auto* c = o->GetComponent<CollectableController>()) {
            what = std::string("item ") + NameOf(c->Type);
            if (c->Type == PlatformSpawnItem::Diamond) what += " worth " + std::to_string(c->value);
        } else if (auto* t = o->GetComponent<TrapWrapperController>()) {
            what = t->_isDismissable ? "trap that sinks" : "trap that stays";
        } else if (auto* e = o->GetComponent<EnermyController>()) {
            what = e->Type == EnermyType::Bat ? "bat" : "spider";
        } else if (auto* c = o->GetComponent<CannonController>()) {
            what = c->direction == Direction::Left ? "cannon firing left" : "cannon firing right";
        } else if (o->GetComponent<ObstacleController>()) {
            what = "guard";
        } else if (o->GetComponent<BarrierController>()) {
            what = "barrier";
        } else {
            continue;
        }
        out[level].push_back(what + " at column " + std::to_string(ColumnOf(at.x)));
    }
    for (auto& [n, things] : out) std::sort(things.begin(), things.end());
}

// What the tool's records say stands on each level: platforms and their items, and the level's hazard.
std::map<int, std::vector<std::string>> RecordedKinds(const LevelPreview& p) {
    std::map<int, std::vector<std::string>> out;
    for (const auto& pl : p.levels) {
        const auto& l = pl.record;
        auto& things = out[l.LevelIndex];
        for (const auto& x : l.PlatformList) {
            std::string item;
            switch (x.PlatformSpawnItem) {
                case PlatformSpawnItem::None:
                    break;
                case PlatformSpawnItem::PlatformTrap:
                    item = x.trapDismissable ? "trap that sinks" : "trap that stays";
                    break;
                case PlatformSpawnItem::Enermy:
                    item = "spider";
                    break;
                default:
                    item = std::string("item ") + NameOf(x.PlatformSpawnItem);
            }
            things.push_back("platform in column " + std::to_string(x.Index) +
                             (item.empty() ? "" : " with ") + item);
        }
        if (l.LevelItemType != LevelSpawnItem::None)
            things.push_back(std::string("hazard ") + NameOf(l.LevelItemType));
        std::sort(things.begin(), things.end());
    }
    return out;
}

// The same description read from spawned objects: each platform with the item linked to it, and the
// level's hazard by the kind of its pieces.
std::map<int, std::vector<std::string>> SpawnedKinds(engine::Engine& eng, int from, int to) {
    std::map<int, std::vector<std::string>> out;
    for (engine::GameObject* o : eng.objects()) {
        if (o->pendingDestroy()) continue;
        const engine::Vector3 at = o->transform()->position();
        const int level = LevelOf(at.y);
        if (level < from || level > to) continue;
        if (auto* p = o->GetComponent<PlatformController>()) {
            if (p->dataModel.level != level) continue;
            std::string item;
            if (engine::GameObject* a = p->AssociatedObject.get(); a && !a->pendingDestroy()) {
                if (auto* c = a->GetComponent<CollectableController>())
                    item = std::string("item ") + NameOf(c->Type);
                else if (auto* t = a->GetComponent<TrapWrapperController>())
                    item = t->_isDismissable ? "trap that sinks" : "trap that stays";
                else if (a->GetComponent<EnermyController>())
                    item = "spider";
            }
            out[level].push_back("platform in column " + std::to_string(ColumnOf(at.x)) +
                                 (item.empty() ? "" : " with ") + item);
        } else if (o->GetComponent<CannonController>()) {
            out[level].push_back("hazard Cannon");
        } else if (o->GetComponent<ObstacleController>()) {
            out[level].push_back("hazard HorizontalGuard");
        } else if (o->GetComponent<BarrierController>()) {
            out[level].push_back("hazard MovingBarrier");
        } else if (auto* e = o->GetComponent<EnermyController>(); e && e->Type == EnermyType::Bat) {
            // A bat level has one or more bats; the tool's record names the level's hazard once.
            auto& things = out[level];
            if (std::find(things.begin(), things.end(), "hazard Enermy") == things.end())
                things.push_back("hazard Enermy");
        }
    }
    for (auto& [n, things] : out) std::sort(things.begin(), things.end());
    return out;
}

class LevelsAtAnyFrameRate : public RunTest, public ::testing::WithParamInterface<float> {
  protected:
    float dt() const { return GetParam(); }
    void Step(float seconds) {
        for (float t = 0; t < seconds; t += dt()) backend.StepFrame(dt());
    }
    // The platform a hop in `dir` lands on, or nullptr.
    static PlatformController* Landing(int level, int column) {
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("Platform"))
            if (auto* pc = o->GetComponent<PlatformController>())
                if (pc->dataModel.level == level && pc->dataModel.Index == column && !o->pendingDestroy())
                    return pc;
        return nullptr;
    }
    // A hop onto a platform of the next level, never onto a rocket (a flight would plan other batches).
    bool HopUp() {
        const int level = status()->PlayerCurrentLevelCounter;
        float dir = 0;
        for (const float d : {+1.0f, -1.0f}) {
            PlatformController* p = Landing(level + 1, column() + static_cast<int>(d));
            if (p && p->dataModel.PlatformSpawnItem != PlatformSpawnItem::Rocket) {
                dir = d;
                break;
            }
        }
        if (dir == 0) return false;
        Hold(dir);
        for (float t = 0; t < 0.25f && !player()->_isJump; t += dt()) backend.StepFrame(dt());
        Hold(0);
        for (float t = 0; t < 1.5f && !player()->IsStanding(); t += dt()) backend.StepFrame(dt());
        Step(0.05f);
        return status()->PlayerCurrentLevelCounter == level + 1;
    }

    // Climbs the run under way to kClimbTo and checks that it spawned, level by level, what the tool prints
    // and draws for `seed`.
    void ExpectTheLevelsTheToolPlansFor(std::uint64_t seed) {
        // The first batch as it stands now; each later batch the moment it is spawned.
        SpawnedLevels seen;
        std::map<int, std::vector<std::string>> kinds;
        Read(eng, 1, 10, seen);
        kinds.merge(SpawnedKinds(eng, 1, 10));
        Spawner::PlannedLevelsHandler spawn = Spawner::SetPlannedLevelsHandler({});
        Spawner::SetPlannedLevelsHandler([&](int from, const std::vector<LevelDataModel>& levels) {
            spawn(from, levels);
            Read(eng, levels.front().LevelIndex, levels.back().LevelIndex, seen);
            kinds.merge(SpawnedKinds(eng, levels.front().LevelIndex, levels.back().LevelIndex));
        });

        // Climbed by hops, untouchable, so the climb reaches the later batches whatever stands in the way.
        while (status()->PlayerCurrentLevelCounter < kClimbTo) {
            player()->IsInvincible = true;
            ASSERT_TRUE(HopUp()) << "stuck at level " << status()->PlayerCurrentLevelCounter;
        }
        ASSERT_EQ(status()->SpawnedLevelCounter, kPlannedUpTo);
        Spawner::SetPlannedLevelsHandler(spawn);

        // What the tool prints for the seed: the same platforms, items and hazards, level by level.
        const LevelPreview preview = PlanLevelPreview(seed, GameMode::Arcade, kPlannedUpTo, 0);
        const auto printed = RecordedKinds(preview);
        ASSERT_EQ(kinds.size(), printed.size());
        for (const auto& [n, things] : printed) EXPECT_EQ(kinds[n], things) << "level " << n;

        // What the tool draws: the preview spawned as the tool spawns it stands where the run's objects
        // stood.
        std::vector<engine::GameObject*> runPieces;
        for (engine::GameObject* o : eng.objects())
            if (o->GetComponent<PlatformController>() || o->GetComponent<CollectableController>() ||
                o->GetComponent<TrapWrapperController>() || o->GetComponent<EnermyController>() ||
                o->GetComponent<CannonController>() || o->GetComponent<ObstacleController>() ||
                o->GetComponent<BarrierController>())
                if (LevelOf(o->transform()->position().y) >= 1) runPieces.push_back(o);
        for (engine::GameObject* o : runPieces) engine::Destroy(o);
        Frame();
        SpawnPreviewLevels(preview);
        SpawnedLevels drawn;
        Read(eng, 1, kPlannedUpTo, drawn);
        ASSERT_EQ(drawn.size(), seen.size());
        for (const auto& [n, things] : seen) EXPECT_EQ(drawn[n], things) << "level " << n;
    }
};

TEST_P(LevelsAtAnyFrameRate, ARunSpawnsTheLevelsTheToolPrintsAndDrawsForItsSeed) {
    // `--seed 7`: the session's first run takes seed 7.
    RunSeed::StartSessionAt(kSeed);
    StartRun(GameMode::Arcade);
    ASSERT_EQ(RunSeed::Current(), kSeed);
    ExpectTheLevelsTheToolPlansFor(kSeed);
}

TEST_P(LevelsAtAnyFrameRate, TheDaysClimbSpawnsTheLevelsOfItsDateWhateverTheSessionsSeed) {
    // Players on the same day: sessions of other seeds, the same date, any frame rate.
    const DailyDate day{2027, 1, 2};
    RunSeed::StartSessionAt(kSeed + static_cast<std::uint64_t>(std::lround(1 / dt())));
    daily::Arm(day);
    StartRun(GameMode::Arcade);
    ASSERT_EQ(RunSeed::Current(), daily::SeedOf(day));
    ASSERT_EQ(daily::RunDate(), day);
    ExpectTheLevelsTheToolPlansFor(daily::SeedOf(day));
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, LevelsAtAnyFrameRate,
                         ::testing::Values(1.0f / 30, 1.0f / 60, 1.0f / 144, 1.0f / 240),
                         [](const ::testing::TestParamInfo<float>& i) {
                             return std::to_string(static_cast<int>(std::lround(1 / i.param))) + "fps";
                         });
}  // namespace
