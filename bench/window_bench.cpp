// The desktop window's pacing: frames presented a second at `--fps 60` while the menu's demo climb rises
// (every frame shows a new picture), through the real backend and its limiter, on $DISPLAY when set (an
// Xvfb server, say) else on SDL's dummy driver; and the CPU time a second of a still screen (the menu come
// to rest) takes. Run it pinned to one core: taskset -c K build/bench/window_bench.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "base/static_services.h"
#include "content/content.h"
#include "drive/drive.h"
#include "drive/temp_dir.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "scene/global_manager.h"
#include "scene/scene_transition_controller.h"
#include "vocabulary/vocabulary.h"
#include "world/main_menu_bg_camera_controller.h"

using namespace engine;

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The game in a window at the menu, its data in a folder of its own.
struct WindowedMenu {
    TempDir folder{"hopspire-window-bench"};
    std::unique_ptr<Engine> eng;
    std::unique_ptr<sdl::SdlBackend> backend;
    explicit WindowedMenu(int fps) {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
        drive::BeginGame(folder.path());
        Random::Seed(3);
        eng = std::make_unique<Engine>();
        RegisterGameContent(*eng);
        sdl::SdlOptions options;
        options.fpsCap = fps;
        options.audio = false;
        backend = std::make_unique<sdl::SdlBackend>(*eng, options);
        eng->LoadScene(kStartUpSceneIndex);
        for (int i = 0; i < 600 && !(eng->activeScene() == ToInt(SceneId::Menu) &&
                                     !GlobalManager::Instance()->transitionController->isTransitioning());
             ++i)
            backend->StepFrame();
    }
    ~WindowedMenu() {
        backend.reset();
        eng.reset();
        drive::EndGame();
    }
    MainMenuBGCameraController* climb() const {
        return GameObject::Find("Main Camera Menu")->GetComponent<MainMenuBGCameraController>();
    }
};

void BM_PresentedPerSecondAtFps60(benchmark::State& state) {
    WindowedMenu menu(60);
    const long before = menu.backend->presentedFrames();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) menu.backend->StepFrame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["presented_per_second"] =
        static_cast<double>(menu.backend->presentedFrames() - before) / seconds;
}
BENCHMARK(BM_PresentedPerSecondAtFps60)->Iterations(300)->Unit(benchmark::kMillisecond);

// A second of the menu at rest: CPU milliseconds it takes (the demo climb stopped, nothing drawn).
void BM_MenuAtRestCpuPerSecond(benchmark::State& state) {
    WindowedMenu menu(0);
    menu.climb()->restAfterSeconds = 0;  // at rest from now on, without waiting half a minute
    for (int i = 0; i < 200 && !menu.backend->resting(); ++i) menu.backend->StepFrame();
    for (auto _ : state) {
        const double cpu = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) menu.backend->StepFrame();
        state.SetIterationTime(CpuSeconds() - cpu);
    }
    state.counters["resting"] = menu.backend->resting() ? 1 : 0;
}
BENCHMARK(BM_MenuAtRestCpuPerSecond)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
