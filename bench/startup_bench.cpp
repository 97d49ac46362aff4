// Start-up as a player waits for it: from starting the hopspire program to its first frame on screen (the
// line the desktop backend logs when it presents its first frame), in a fresh data folder each time. The
// window opens on $DISPLAY when there is one (an X server such as Xvfb), else on SDL's dummy driver.
// Run it pinned to one core: taskset -c K build/bench/startup_bench --benchmark_repetitions=5.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "drive/temp_dir.h"

extern char** environ;

namespace {

// Seconds from spawning the game to its first-frame line; negative when it ended without one.
double FirstFrameSeconds(const std::vector<std::string>& extra) {
    TempDir data("hopspire-startup-bench");
    std::vector<std::string> args = {HOPSPIRE_EXE, "--verbose", "--data-dir", data.path(), "--frames", "30"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", 0, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    double seconds = -1;
    std::string seen;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<std::size_t>(n));
        if (seen.find("first frame presented") != std::string::npos) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    kill(pid, SIGTERM);
    close(out[0]);
    waitpid(pid, nullptr, 0);
    return seconds;
}

void Measure(benchmark::State& state, const std::vector<std::string>& extra) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (auto _ : state) {
        const double s = FirstFrameSeconds(extra);
        if (s < 0) {
            state.SkipWithError("the game ended without presenting a frame");
            return;
        }
        state.SetIterationTime(s);
    }
}

// The game as a player starts it: the start-up scene, then the menu.
void BM_StartToFirstFrame(benchmark::State& state) {
    Measure(state, {});
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Straight into a run (the game-loading screen first).
void BM_StartToFirstFrameOfAPlay(benchmark::State& state) {
    Measure(state, {"--play", "arcade"});
}
BENCHMARK(BM_StartToFirstFrameOfAPlay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
