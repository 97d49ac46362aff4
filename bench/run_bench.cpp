// Speed of a run: the logic of one frame at level 10 and at level 500 (the player standing, the lava and
// everything else running), a whole headless run as a multiple of real time, and a desktop frame of a
// run with its gameplay screen drawn by the software path at 720 x 1280.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <string>

#include "content/content.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/backend/headless/headless_audio.h"
#include "engine/backend/sdl/draw_list_renderer.h"
#include "engine/backend/sdl/font_library.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "persistence/system_environment_manager.h"
#include "replay/static_services.h"
#include "run/game_play_status_manager.h"
#include "run/gameloading_controller.h"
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
    std::string folder;
    std::unique_ptr<Engine> eng;
    explicit Run(std::uint64_t seed) {
        folder =
            (std::filesystem::temp_directory_path() / ("hopspire-bench-" + std::to_string(seed))).string();
        std::filesystem::remove_all(folder);
        SetDataFolder(folder);
        ResetStaticServices();
        Random::Seed(seed);
        eng = std::make_unique<Engine>();
        eng->audio().SetDevice(std::make_shared<HeadlessAudioDevice>(&eng->clock()));
        RegisterGameContent(*eng);
        eng->LoadScene(kStartUpSceneIndex);
        // Not the first run: the tutorial has been seen.
        GlobalManager::Instance->SystemEnvironmentManager->SetDidShowTutorialPanel();
        GlobalManager::Instance->StartRunFromStartUp(GameMode::Arcade);
        for (int i = 0; i < 600 && eng->activeScene() != ToInt(SceneId::Game); ++i) {
            if (GameObject* c = GameObject::Find("Canvas"))
                if (auto* l = c->GetComponent<GameloadingController>(); l && l->loadingComplete()) {
                    const Vector2 at =
                        l->_startButton->gameObject()->GetComponent<RectTransform>()->CanvasPosition();
                    eng->input().PushPointer({PointerEvent::Type::Down, 0, at});
                    eng->input().PushPointer({PointerEvent::Type::Up, 0, at});
                }
            eng->Step(kFrame);
        }
        Steps(60);
    }
    ~Run() {
        eng.reset();
        ResetStaticServices();
        SetDataFolder("");
        std::filesystem::remove_all(folder);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) eng->Step(kFrame);
    }
    PlayerController* player() const {
        return GameObject::Find("RobinWrapper")->GetComponent<PlayerController>();
    }
    GamePlayStatusManager* status() const { return GamePlayStatusManager::Instance; }
    // Flies to the level and lands; the lava keeps running but never rises fast enough to reach anybody.
    void FlyTo(int level) {
        player()->IsFly = FlyType::Small;
        player()->RocketFly(level - status()->PlayerCurrentLevelCounter);
        for (int i = 0; i < 60 * 60 && player()->_isFlying; ++i) eng->Step(kFrame);
        Steps(120);
        if (GameObject* lava = GameObject::Find("Lava")) lava->GetComponent<LavaController>()->_riseSpeed = 0;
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

void BM_RunFrameLogic(benchmark::State& state) {
    Run run(5);
    run.FlyTo(static_cast<int>(state.range(0)));
    for (auto _ : state) run.eng->Step(kFrame);
    state.counters["level"] = run.status()->PlayerCurrentLevelCounter;
    state.counters["objects"] = static_cast<double>(run.eng->objects().size());
}
BENCHMARK(BM_RunFrameLogic)->Arg(10)->Arg(500)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A whole run from start-up to its end, headless as `hopspire --headless --play` runs it: the player climbs
// a level every third of a second for 60 levels, then stands until the lava takes it.
void BM_HeadlessRunSpeed(benchmark::State& state) {
    double gameSeconds = 0, levels = 0, startUp = 0, playing = 0, cpu = 0;
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        Run run(static_cast<std::uint64_t>(11 + state.iterations()));
        const double t1 = CpuSeconds();
        const double before = run.eng->clock().time;
        long frame = 0;
        while (!run.status()->gameEnded() && frame < 60 * 120) {
            if (frame % 20 == 0 && run.status()->PlayerCurrentLevelCounter < 60)
                Input::SetVirtualAxis("Horizontal", run.SafeDirection());
            if (frame % 20 == 2) Input::SetVirtualAxis("Horizontal", 0);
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
