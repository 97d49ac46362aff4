// Speed of the hazards in a spawned world: one frame of logic (every component's callbacks, physics
// steps, tweens, delayed calls; no drawing) of 15 live levels, each with a level hazard (cannons firing,
// guards rolling, barriers cycling, bats flying) and platforms carrying traps and spiders.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <set>

#include "content/content.h"
#include "content/world_scene.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "hazards/barrier_controller.h"
#include "hazards/cannon_ball_controller.h"
#include "hazards/cannon_controller.h"
#include "hazards/enermy_controller.h"
#include "hazards/obstacle_controller.h"
#include "hazards/trap_wrapper_controller.h"
#include "base/static_services.h"
#include "vocabulary/grid.h"
#include "world/game_play_scene_manager.h"
#include "world/platform_controller.h"
#include "world/spawner.h"

namespace {
template <typename T>
int Count(engine::Engine& eng) {
    int n = 0;
    for (engine::GameObject* o : eng.objects())
        if (!o->pendingDestroy() && o->GetComponent<T>()) ++n;
    return n;
}

void BM_FrameOf15LiveLevelsWithEveryHazardMoving(benchmark::State& state) {
    ResetStaticServices();
    engine::Random::Seed(5);
    engine::Engine eng;
    RegisterGameContent(eng);
    engine::GameObject* player = engine::GameObject::Create("RobinWrapper");
    player->SetTag("Player");
    player->SetLayer("Player");
    player->AddComponent<engine::BoxCollider2D>(engine::Vector2{0.8f, 0.8f});
    BuildWorldRig(player);
    Spawner::InitializeSettings(GameMode::Arcade, 0);
    GamePlaySceneManager::InitializeSettings();
    Spawner::SpawnColorIfNeeded(0);

    // Levels 1 to 20, one at a time so each gets its own hazard and platform item.
    const LevelSpawnItem hazards[] = {LevelSpawnItem::Cannon, LevelSpawnItem::HorizontalGuard,
                                      LevelSpawnItem::MovingBarrier, LevelSpawnItem::Enermy};
    const PlatformSpawnItem items[] = {PlatformSpawnItem::PlatformTrap, PlatformSpawnItem::Enermy,
                                       PlatformSpawnItem::Random};
    ColumnSet entry{4};
    for (int level = 1; level <= 20; ++level) {
        const auto r =
            Spawner::SpawnLevels(level, entry, 1, false, level, items[level % 3], hazards[level % 4]);
        entry = r.nextIndices;
    }
    // Standing on level 13: the collector has cleared up to level 5, so levels 6 to 20 stand. Two
    // seconds let every hazard get going (barriers cycling, the first balls out).
    player->transform()->SetPosition({0, grid::StandingY(13), 0});
    for (int i = 0; i < 120; ++i) eng.Step(1.0f / 60);
    std::set<int> live;
    for (auto* o : eng.objects())
        if (auto* p = o->GetComponent<PlatformController>(); p && !o->pendingDestroy())
            live.insert(p->dataModel.level);

    for (auto _ : state) eng.Step(1.0f / 60);

    state.counters["live_levels"] = static_cast<double>(live.size());
    state.counters["cannons"] = Count<CannonController>(eng);
    state.counters["balls"] = Count<CannonBallController>(eng);
    state.counters["guards"] = Count<ObstacleController>(eng);
    state.counters["barriers"] = Count<BarrierController>(eng);
    state.counters["enemies"] = Count<EnermyController>(eng);
    state.counters["traps"] = Count<TrapWrapperController>(eng);
    state.counters["objects"] = static_cast<double>(eng.objects().size());
    state.counters["areas"] = static_cast<double>(eng.physics().colliderCount());
    ResetStaticServices();
}
BENCHMARK(BM_FrameOf15LiveLevelsWithEveryHazardMoving)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
