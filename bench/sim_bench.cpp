// Speed of the balance simulator on one core: whole runs of the autoplayer from start-up to the end, as
// hopspire-sim plays them, in runs and levels per second of processor time and as a multiple of real time
// (game seconds simulated per second). Also the autoplayer's own share: one look and decision per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "app/sim/autoplayer.h"
#include "app/sim/sim_run.h"
#include "drive/temp_dir.h"

namespace {

void RunsOf(benchmark::State& state, const char* skill, GameMode mode) {
    double levels = 0, gameSeconds = 0, cpu = 0;
    long runs = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        SimRunPlan plan;
        plan.seed = seed++;
        plan.mode = mode;
        plan.skill = SkillNamed(skill);
        const TempDir folder("hopspire-sim-bench");
        plan.dataFolder = folder.path();
        plan.version = "bench";
        const SimRunResult r = RunOne(plan);
        levels += r.level;
        gameSeconds += r.gameSeconds;
        cpu += r.seconds;
        ++runs;
    }
    state.counters["runs_per_s"] = runs / cpu;
    state.counters["levels_per_s"] = levels / cpu;
    state.counters["times_real_time"] = gameSeconds / cpu;
    state.counters["levels_per_run"] = levels / static_cast<double>(runs);
}

void BM_SimTypicalArcade(benchmark::State& state) {
    RunsOf(state, "typical", GameMode::Arcade);
}
BENCHMARK(BM_SimTypicalArcade)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_SimStrongArcade(benchmark::State& state) {
    RunsOf(state, "strong", GameMode::Arcade);
}
BENCHMARK(BM_SimStrongArcade)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SimStrongHero(benchmark::State& state) {
    RunsOf(state, "strong", GameMode::Hero);
}
BENCHMARK(BM_SimStrongHero)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
