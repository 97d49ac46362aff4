// Speed of level planning with the shipped content: one regular batch of 10 levels, and the planning of
// a whole run of 10,000 levels (a batch every 10 levels and the palette check at every level).
#include <benchmark/benchmark.h>

#include "engine/assets.h"
#include "engine/random.h"
#include "tuning/spawn_numbers.h"
#include "world/game_play_scene_manager.h"
#include "world/spawner.h"

namespace {
void StartRun(GameMode mode) {
    engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
    Spawner::InitializeSettings(mode, 0);
    GamePlaySceneManager::InitializeSettings();
}

// Successive batches of one endless run, as the run asks for them (each planned 5 levels into the
// batch below), from level 1 on through the designed and the random phases.
void BM_RegularBatch(benchmark::State& state) {
    const auto mode = static_cast<GameMode>(state.range(0));
    engine::Random::Seed(1);
    StartRun(mode);
    std::int32_t spawned = 0;
    ColumnSet latest{4};
    for (auto _ : state) {
        const std::int32_t current = spawned == 0 ? 0 : spawned - 5;
        auto r = Spawner::SpawnLevels(spawned + 1, latest, Spawner::SpawnLevelBatchNumber, false, current,
                                      PlatformSpawnItem::Random, LevelSpawnItem::Random);
        benchmark::DoNotOptimize(r);
        latest = r.nextIndices;
        spawned += r.count;
        if (spawned >= 2'000'000) {  // keep the levels in range on very long runs
            state.PauseTiming();
            StartRun(mode);
            spawned = 0;
            latest = ColumnSet{4};
            state.ResumeTiming();
        }
    }
    state.counters["levels/s"] =
        benchmark::Counter(double(state.iterations()) * 10, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RegularBatch)->Arg(ToInt(GameMode::Arcade))->Arg(ToInt(GameMode::Hero));

void BM_RunOf10000Levels(benchmark::State& state) {
    engine::Random::Seed(2);
    StartRun(GameMode::Arcade);
    for (auto _ : state) {
        StartRun(GameMode::Arcade);
        std::int32_t spawned = 0;
        ColumnSet latest{4};
        for (std::int32_t level = 0; level <= 10'000; ++level) {
            benchmark::DoNotOptimize(Spawner::SpawnColorIfNeeded(level));
            if (spawned == 0 || (level % 5 == 0 && level % 10 != 0)) {
                auto r = Spawner::SpawnLevels(spawned + 1, latest, Spawner::SpawnLevelBatchNumber, false,
                                              level, PlatformSpawnItem::Random, LevelSpawnItem::Random);
                latest = r.nextIndices;
                spawned += r.count;
            }
        }
        benchmark::DoNotOptimize(spawned);
    }
}
BENCHMARK(BM_RunOf10000Levels)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
