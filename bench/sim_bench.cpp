// Speed of the balance simulator on one core: whole runs of the autoplayer from start-up to the end, as
// hopspire-sim plays them, for a fixed batch of seeds, in runs and levels per second of processor time and
// as a multiple of real time (game seconds simulated per second). And hopspire-sim itself with one job,
// from exec to exit, five times (the median is the figure). Pin it to a core: taskset -c K sim_bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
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

// The executable with one job, as a designer runs it: the wall-clock time of the whole process, and the
// per-core figures it prints itself (processor time of its runs).
void BM_SimExecutableOneJob(benchmark::State& state) {
    const std::string command = std::string(SIM_EXE) + " --runs 20 --skill typical --seed 1 --jobs 1 2>&1";
    double runsPerSecond = 0, timesRealTime = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FILE* p = ::popen(command.c_str(), "r");
        if (!p) {
            state.SkipWithError("hopspire-sim did not start");
            return;
        }
        std::string out;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        if (::pclose(p) != 0) {
            state.SkipWithError("hopspire-sim failed");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // "... per core 6.60 runs/s, 1570 levels/s, 611x real time"
        const auto at = out.rfind("per core ");
        double levels = 0;
        if (at == std::string::npos ||
            std::sscanf(out.c_str() + at, "per core %lf runs/s, %lf levels/s, %lfx real time", &runsPerSecond,
                        &levels, &timesRealTime) != 3) {
            state.SkipWithError("hopspire-sim printed no per-core figures");
            return;
        }
    }
    state.counters["runs_per_s"] = runsPerSecond;
    state.counters["times_real_time"] = timesRealTime;
}
BENCHMARK(BM_SimExecutableOneJob)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);  // the median of the five is reported beside their mean

}  // namespace

BENCHMARK_MAIN();
