// Speed of a run as players play it: the logic of one frame while the player climbs from level 10 and
// from level 500, a whole headless run climbing to its end, a bot's long run told again headless as
// `hopspire --headless --replay` tells it (as a multiple of real time and microseconds a frame), and a
// desktop frame of a run with its gameplay screen drawn by the software path at 720 x 1280.
//
// The bot's run is bench/data/climb-813.replay.json: the best of 100 runs of the simulator's autoplayer
// (typical skill, arcade, robin, seeds 1 to 100), 813 levels in 320 s of game time. It was made, and is
// made again after a change of the game's rules or content makes it end differently, with
//     build/app/hopspire-sim --runs 100 --out /tmp/climb
//     cp /tmp/climb/best-arcade-robin.replay.json bench/data/climb-813.replay.json
// (renamed after the level it reaches; `hopspire --headless --replay FILE` checks it ends as recorded).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "base/static_services.h"
#include "content/content.h"
#include "drive/drive.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/backend/headless/headless_audio.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/sdl/draw_list_renderer.h"
#include "engine/backend/sdl/font_library.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "persistence/system_environment_manager.h"
#include "replay/replay.h"
#include "replay/replay_player.h"
#include "run/game_play_status_manager.h"
#include "run/lava_controller.h"
#include "run/player_controller.h"
#include "scene/global_manager.h"
#include "world/platform_controller.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// CPU seconds of this thread: the machine may be busy with other work, and what a run costs is its CPU.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A run in the game scene, its data in a folder of its own.
struct Run {
    TempDir folder{"hopspire-bench"};
    std::unique_ptr<Engine> eng;
    explicit Run(std::uint64_t seed) {
        drive::BeginGame(folder.path());
        Random::Seed(seed);
        eng = std::make_unique<Engine>();
        eng->audio().SetDevice(std::make_shared<HeadlessAudioDevice>(&eng->clock()));
        RegisterGameContent(*eng);
        eng->LoadScene(kStartUpSceneIndex);
        // Not the first run: the tutorial has been seen.
        SystemEnvironmentManager::Instance()->SetDidShowTutorialPanel();
        drive::EnterRun(*eng, GameMode::Arcade, [&] { eng->Step(kFrame); });
        Steps(60);
    }
    ~Run() {
        eng.reset();
        drive::EndGame();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) eng->Step(kFrame);
    }
    PlayerController* player() const {
        return GameObject::Find("RobinWrapper")->GetComponent<PlayerController>();
    }
    GamePlayStatusManager* status() const { return GamePlayStatusManager::Instance(); }
    // Flies to the level and lands; the lava keeps running but never rises fast enough to reach anybody.
    void FlyTo(int level) {
        player()->IsFly = FlyType::Small;
        player()->RocketFly(level - status()->PlayerCurrentLevelCounter);
        for (int i = 0; i < 60 * 60 && player()->_isFlying; ++i) eng->Step(kFrame);
        Steps(120);
        if (GameObject* lava = GameObject::Find("Lava")) lava->GetComponent<LavaController>()->_riseSpeed = 0;
    }
    // Hops towards the next level every third of a second, as a player climbing steadily does.
    void Climb(long frame) {
        if (frame % 20 == 0) Input::SetVirtualAxis("Horizontal", SafeDirection());
        if (frame % 20 == 2) Input::SetVirtualAxis("Horizontal", 0);
    }
    // A direction that lands on the next level, or 0.
    float SafeDirection() const {
        const int next = status()->PlayerCurrentLevelCounter + 1;
        const int column = static_cast<int>(std::lround(player()->transform()->position().x / 2.5f)) + 4;
        for (GameObject* o : GameObject::FindGameObjectsWithTag("Platform"))
            if (auto* pc = o->GetComponent<PlatformController>(); pc && pc->dataModel.level == next) {
                if (pc->dataModel.Index == column + 1) return 1;
                if (pc->dataModel.Index == column - 1) return -1;
            }
        return 0;
    }
};

// A frame of a run while the player climbs from the level on; a run that ends is played again from there
// (out of the timing).
void BM_RunFrameLogic(benchmark::State& state) {
    const int from = static_cast<int>(state.range(0));
    auto run = std::make_unique<Run>(5);
    run->FlyTo(from);
    long frame = 0;
    double levels = 0, restarts = 0, objects = 0;
    for (auto _ : state) {
        run->Climb(frame++);
        run->eng->Step(kFrame);
        objects += static_cast<double>(run->eng->objects().size());
        if (run->status()->gameEnded()) {
            state.PauseTiming();
            levels += run->status()->PlayerCurrentLevelCounter - from;
            ++restarts;
            run.reset();
            run = std::make_unique<Run>(5 + static_cast<std::uint64_t>(restarts));
            run->FlyTo(from);
            frame = 0;
            state.ResumeTiming();
        }
    }
    levels += run->status()->PlayerCurrentLevelCounter - from;
    state.counters["levels_climbed"] = levels;
    state.counters["runs_ended"] = restarts;
    state.counters["objects"] = benchmark::Counter(objects, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RunFrameLogic)->Arg(10)->Arg(500)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A whole run from start-up to its end, headless as `hopspire --headless --play` runs it: the player climbs
// a level every third of a second until the run ends (two minutes of game time at most).
void BM_HeadlessRunSpeed(benchmark::State& state) {
    double gameSeconds = 0, levels = 0, startUp = 0, playing = 0, cpu = 0;
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        Run run(static_cast<std::uint64_t>(11 + state.iterations()));
        const double t1 = CpuSeconds();
        const double before = run.eng->clock().time;
        long frame = 0;
        while (!run.status()->gameEnded() && frame < 60 * 120) {
            run.Climb(frame);
            run.eng->Step(kFrame);
            ++frame;
        }
        const double t2 = CpuSeconds();
        gameSeconds += run.eng->clock().time;
        cpu += t2 - t0;
        playing += (run.eng->clock().time - before) / (t2 - t1);
        startUp += (t1 - t0) * 1000;
        levels += run.status()->PlayerCurrentLevelCounter;
    }
    // The whole process's rate (start-up included) and the run's alone.
    state.counters["times_real_time"] = gameSeconds / cpu;
    state.counters["times_real_time_run"] = benchmark::Counter(playing, benchmark::Counter::kAvgIterations);
    state.counters["start_up_ms"] = benchmark::Counter(startUp, benchmark::Counter::kAvgIterations);
    state.counters["levels"] = benchmark::Counter(levels, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeadlessRunSpeed)->Unit(benchmark::kMillisecond)->Iterations(5);

// The bot's long run told again headless, as `hopspire --headless --replay` tells it: start-up, the way
// into the run, then every recorded frame with nobody reading the frames or hearing the sound. The
// counters are the run's frames alone (from the first frame of the game scene to the last recorded one).
void BM_ClimbReplay(benchmark::State& state) {
    std::string error;
    const std::optional<Replay> replay = Replay::Load(HOPSPIRE_BENCH_DATA "/climb-813.replay.json", error);
    if (!replay) {
        state.SkipWithError(error.c_str());
        return;
    }
    double gameSeconds = 0, cpu = 0, frames = 0, startUp = 0, levels = 0;
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        TempDir folder{"hopspire-bench"};
        drive::BeginGame(folder.path());
        auto eng = std::make_unique<Engine>();
        ReplayPlayer player(*eng, *replay);
        player.BeforeStartUp();
        RegisterGameContent(*eng);
        eng->LoadScene(kStartUpSceneIndex);
        {
            HeadlessBackend backend(*eng, kFrame, HeadlessBackend::Sound::Unheard);
            if (player.AfterStartUp()) {
                state.SkipWithError("the replay asks for what the content cannot give");
                break;
            }
            double runStart = -1, gameStart = 0;
            long runFrames = 0;
            for (long i = 0; i < 60L * 60 * 60 && !player.done(); ++i) {
                player.BeforeFrame();
                if (player.inRun() && runStart < 0) {
                    runStart = CpuSeconds();
                    gameStart = eng->clock().time;
                }
                backend.StepFrame(player.FrameSeconds(backend.frameSeconds()));
                player.AfterFrame();
                if (runStart >= 0) ++runFrames;
            }
            const double t1 = CpuSeconds();
            if (!player.matches()) {
                state.SkipWithError("the replay ended differently from the recording");
                break;
            }
            gameSeconds += eng->clock().time - gameStart;
            cpu += t1 - runStart;
            frames += static_cast<double>(runFrames);
            startUp += (runStart - t0) * 1000;
            levels += player.result().level;
        }
        eng.reset();
        drive::EndGame();
    }
    state.counters["times_real_time"] = cpu > 0 ? gameSeconds / cpu : 0;
    state.counters["us_per_frame"] = frames > 0 ? cpu / frames * 1e6 : 0;
    state.counters["start_up_ms"] = benchmark::Counter(startUp, benchmark::Counter::kAvgIterations);
    state.counters["levels"] = benchmark::Counter(levels, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ClimbReplay)->Unit(benchmark::kMillisecond)->Iterations(5);

// Logic and software drawing of one frame of a run at level 10, as the desktop does it.
void BM_DesktopRunFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    {
        sdl::FontLibrary fonts(sdl::LocateFonts());
        sdl::DrawListRenderer drawer(renderer, fonts);
        drawer.SetDirectTarget(SDL_GetWindowSurface(window));
        Run run(5);
        run.FlyTo(10);
        DrawList list;
        for (auto _ : state) {
            run.eng->Step(kFrame);
            run.eng->BuildDrawList(list);
            drawer.Draw(list);
        }
        state.counters["world_commands"] = static_cast<double>(list.world.size());
        state.counters["ui_commands"] = static_cast<double>(list.ui.size());
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_DesktopRunFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
