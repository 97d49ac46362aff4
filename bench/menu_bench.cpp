// Speed of the menu: the logic of one frame with the demo climb running behind it, and a desktop frame of
// the menu (logic and the software drawing at 720 x 1280), the carousel at rest and gliding.
#include <SDL.h>
#include <benchmark/benchmark.h>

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
#include "engine/platform.h"
#include "engine/random.h"
#include "menu/char_scroll_controller.h"
#include "menu/main_menu_ui_controller.h"
#include "replay/static_services.h"
#include "scene/global_manager.h"
#include "scene/scene_transition_controller.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// The menu a minute after start-up (the demo climb well under way), its data in a folder of its own.
struct Menu {
    std::string folder;
    std::unique_ptr<Engine> eng;
    Menu() {
        folder = (std::filesystem::temp_directory_path() / "hopspire-menu-bench").string();
        std::filesystem::remove_all(folder);
        SetDataFolder(folder);
        ResetStaticServices();
        Random::Seed(3);
        eng = std::make_unique<Engine>();
        eng->audio().SetDevice(std::make_shared<HeadlessAudioDevice>(&eng->clock()));
        RegisterGameContent(*eng);
        eng->LoadScene(kStartUpSceneIndex);
        for (int i = 0; i < 600 && !(eng->activeScene() == ToInt(SceneId::Menu) &&
                                     !GlobalManager::Instance->transitionController->isTransitioning());
             ++i)
            eng->Step(kFrame);
        for (int i = 0; i < 60 * 60; ++i) eng->Step(kFrame);
    }
    ~Menu() {
        eng.reset();
        ResetStaticServices();
        SetDataFolder("");
        std::filesystem::remove_all(folder);
    }
    CharScrollController* carousel() const {
        return MainMenuUIController::Instance->charSelector->GetComponent<CharScrollController>();
    }
};

void BM_MenuFrameLogic(benchmark::State& state) {
    Menu menu;
    for (auto _ : state) menu.eng->Step(kFrame);
    state.counters["objects"] = static_cast<double>(menu.eng->objects().size());
}
BENCHMARK(BM_MenuFrameLogic)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Logic and software drawing of one menu frame, as the desktop does it; with range 1 the carousel glides
// from page to page the whole time.
void BM_DesktopMenuFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    {
        sdl::FontLibrary fonts(sdl::LocateFonts());
        sdl::DrawListRenderer drawer(renderer, fonts);
        drawer.SetDirectTarget(SDL_GetWindowSurface(window));
        Menu menu;
        const bool gliding = state.range(0) == 1;
        DrawList list;
        long frame = 0;
        for (auto _ : state) {
            if (gliding && !menu.carousel()->gliding())
                menu.carousel()->LerpToPage((menu.carousel()->currentPage() + 1) %
                                            menu.carousel()->pageCount());
            menu.eng->Step(kFrame);
            menu.eng->BuildDrawList(list);
            drawer.Draw(list);
            ++frame;
        }
        state.counters["composites_per_frame"] = static_cast<double>(drawer.compositesBuilt()) / frame;
        state.counters["world_commands"] = static_cast<double>(list.world.size());
        state.counters["ui_commands"] = static_cast<double>(list.ui.size());
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_DesktopMenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
