// Speed of the desktop backend with the software renderer: one 720 x 1280 frame of 500 sprites, 30 text
// labels and 200 particles; the frames players see (the menu, a climbing run, the level-650 flight) drawn
// by the software path; and start-up of the demonstration scene to its first presented frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "base/static_services.h"
#include "content/content.h"
#include "drive/drive.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/backend/headless/headless_audio.h"
#include "engine/backend/sdl/draw_list_renderer.h"
#include "engine/backend/sdl/font_library.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/random.h"
#include "persistence/system_environment_manager.h"
#include "run/game_play_status_manager.h"
#include "run/player_controller.h"
#include "scene/global_manager.h"
#include "scene/scene_transition_controller.h"
#include "world/platform_controller.h"

using namespace engine;

namespace {

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    Window() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("bench", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    ~Window() {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

DrawList BusyFrame() {
    Random::Seed(7);
    DrawList list;
    list.camera.orthographicSize = 10;
    list.camera.background = Color::Bytes(30, 32, 64);
    const char* pictures[] = {"Sprites/Demo/Platform", "Sprites/Demo/Diamond", "Sprites/Demo/Hopper",
                              "Sprites/Demo/Brick"};
    for (int i = 0; i < 500; ++i) {
        DrawCommand c;
        c.picture = Pictures::Intern(pictures[i % 4]);
        const float size = Random::Range(0.6f, 1.5f);
        c.size = {size, size * (i % 4 == 0 ? 0.25f : 1.0f)};
        // One sprite in five turned, the rest upright as most of a level is.
        const float angle = i % 5 == 0 ? Random::Range(0.0f, 360.0f) : 0.0f;
        c.transform =
            Matrix2D::TRS({Random::Range(-5.5f, 5.5f), Random::Range(-10.0f, 10.0f)}, angle, {1, 1});
        c.flipX = i % 7 == 0;
        c.color = i % 3 == 0 ? Color(1, 0.9f, 0.8f, 1) : Color::White();
        list.world.push_back(c);
    }
    for (int i = 0; i < 200; ++i) {
        DrawCommand c;
        c.picture = Pictures::Intern("Sprites/Demo/Spark");
        c.size = {0.3f, 0.3f};
        c.transform = Matrix2D::TRS({Random::Range(-3.0f, 3.0f), Random::Range(-3.0f, 3.0f)}, 0, {1, 1});
        c.color = Color(1, Random::Range(0.5f, 1.0f), 0.3f, Random::Range(0.2f, 1.0f));
        list.world.push_back(c);
    }
    for (int i = 0; i < 30; ++i) {
        TextBlock block;
        TextRun run;
        run.text =
            i % 3 == 0 ? "\xe7\xac\xac" + std::to_string(i) + "\xe5\xb1\x82" : "Level " + std::to_string(i);
        run.size = i < 15 ? 0.8f : 40.0f;
        block.runs.push_back(run);
        list.texts.push_back(block);
        DrawCommand c;
        c.kind = DrawKind::Text;
        c.text = i;
        if (i < 15) {  // world text on the level markers
            c.size = {5, 1.2f};
            c.transform = Matrix2D::TRS({Random::Range(-3.0f, 3.0f), -9.0f + i * 1.3f}, 0, {1, 1});
            list.world.push_back(c);
        } else {  // UI labels
            c.size = {300, 60};
            c.transform = Matrix2D::TRS({i % 2 ? 180.0f : 540.0f, 100.0f + (i - 15) * 75.0f}, 0, {1, 1});
            list.ui.push_back(c);
        }
    }
    return list;
}

void BM_Frame500Sprites30Texts200Particles(benchmark::State& state) {
    Window w;
    sdl::FontLibrary fonts(sdl::LocateFonts());
    sdl::DrawListRenderer drawer(w.renderer, fonts);
    drawer.SetDirectTarget(SDL_GetWindowSurface(w.window));  // as the backend does with the software renderer
    DrawList list = BusyFrame();
    long frame = 0;
    for (auto _ : state) {
        // Everything drifts a little each frame, as a climbing camera makes it.
        list.camera.position.y = 0.01f * static_cast<float>(frame++ % 100);
        drawer.Draw(list);
        SDL_RenderPresent(w.renderer);
    }
    state.counters["cached_pictures"] = static_cast<double>(drawer.pictures().size());
}
BENCHMARK(BM_Frame500Sprites30Texts200Particles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

constexpr float kFrame = 1.0f / 60.0f;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The game as a player sees it on the desktop, its data in a folder of its own: the menu with its demo
// climb, a run climbing a level every third of a second, the run's opening rocket flight to level 650, or
// the run paused (its settings popup over the still world).
enum class Scene { Menu, Climb, Flight, Paused };
struct Played {
    TempDir folder{"hopspire-render-bench"};
    std::unique_ptr<Engine> eng;
    Scene scene;
    long frame = 0;
    explicit Played(Scene s) : scene(s) {
        drive::BeginGame(folder.path());
        Random::Seed(5);
        eng = std::make_unique<Engine>();
        eng->audio().SetDevice(std::make_shared<HeadlessAudioDevice>(&eng->clock()));
        RegisterGameContent(*eng);
        eng->LoadScene(kStartUpSceneIndex);
        if (s == Scene::Menu) {
            for (int i = 0; i < 600 && !(eng->activeScene() == ToInt(SceneId::Menu) &&
                                         !GlobalManager::Instance()->transitionController->isTransitioning());
                 ++i)
                eng->Step(kFrame);
            Steps(60 * 20);  // the demo climb under way
            return;
        }
        SystemEnvironmentManager::Instance()->SetDidShowTutorialPanel();  // not the first run
        if (s == Scene::Flight) GlobalManager::Instance()->_designerStartLevel = 650;
        drive::EnterRun(*eng, GameMode::Arcade, [&] { eng->Step(kFrame); });
        Steps(s == Scene::Flight ? 30 : 60);  // the flight well started; the climb's first hop
        if (s == Scene::Paused) drive::PressKey(*eng, Key::Escape, [&] { eng->Step(kFrame); });
    }
    ~Played() {
        eng.reset();
        drive::EndGame();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) eng->Step(kFrame);
    }
    PlayerController* player() const {
        GameObject* o = GameObject::Find("RobinWrapper");
        return o ? o->GetComponent<PlayerController>() : nullptr;
    }
    // A direction that lands on the next level, or 0.
    float SafeDirection() const {
        auto* status = GamePlayStatusManager::Instance();
        PlayerController* p = player();
        if (!status || !p) return 0;
        const int next = status->PlayerCurrentLevelCounter + 1;
        const int column = static_cast<int>(std::lround(p->transform()->position().x / 2.5f)) + 4;
        for (GameObject* o : GameObject::FindGameObjectsWithTag("Platform"))
            if (auto* pc = o->GetComponent<PlatformController>(); pc && pc->dataModel.level == next) {
                if (pc->dataModel.Index == column + 1) return 1;
                if (pc->dataModel.Index == column - 1) return -1;
            }
        return 0;
    }
    // One frame of play: the climber hops every 20 frames; the flight flies.
    void Step() {
        if (scene == Scene::Climb) {
            if (frame % 20 == 0) Input::SetVirtualAxis("Horizontal", SafeDirection());
            if (frame % 20 == 2) Input::SetVirtualAxis("Horizontal", 0);
        }
        eng->Step(kFrame);
        ++frame;
    }
};

// One frame of the menu, a climbing run or the level-650 flight drawn by the software path into a 720 x
// 1280 window surface, as the desktop draws it without a GPU. The time is the drawing's (the game's
// logic and its draw list are left out: they are the same on every backend); the scene restarts when a
// run ends or the flight has landed, so every frame measured is one of the kind asked for.
void BM_DesktopFrame(benchmark::State& state) {
    const auto scene = static_cast<Scene>(state.range(0));
    // HOPSPIRE_SIMD=4 keeps the pixel loops four wide, to set against eight.
    const char* simd = std::getenv("HOPSPIRE_SIMD");
    sdl::UseWideSimd(!(simd && std::string(simd) == "4"));
    // HOPSPIRE_PIECES=0 draws slightly turned rows texel by texel along their line, to set against pieces.
    const char* pieces = std::getenv("HOPSPIRE_PIECES");
    sdl::UseTurnedPieces(!(pieces && std::string(pieces) == "0"));
    Window w;
    double drawing = 0;
    long frames = 0, commands = 0;
    {
        sdl::FontLibrary fonts(sdl::LocateFonts());
        sdl::DrawListRenderer drawer(w.renderer, fonts);
        drawer.SetDirectTarget(SDL_GetWindowSurface(w.window));
        auto played = std::make_unique<Played>(scene);
        DrawList list;
        for (auto _ : state) {
            const PlayerController* p = played->player();
            const bool over =
                GamePlayStatusManager::Instance() && GamePlayStatusManager::Instance()->gameEnded();
            if (scene != Scene::Menu && (over || !p || (scene == Scene::Flight && !p->_isFlying))) {
                state.PauseTiming();
                played.reset();
                played = std::make_unique<Played>(scene);
                state.ResumeTiming();
            }
            played->Step();
            played->eng->BuildDrawList(list);
            const double t0 = CpuSeconds();
            drawer.Draw(list);
            drawing += CpuSeconds() - t0;
            ++frames;
            commands += static_cast<long>(list.world.size() + list.ui.size());
        }
        state.counters["cached_pictures"] = static_cast<double>(drawer.pictures().size());
        state.counters["picture_mb"] = static_cast<double>(drawer.pictures().surfaceBytes()) / (1 << 20);
        state.counters["kept_frames"] =
            static_cast<double>(drawer.framesKept()) / static_cast<double>(frames);
        state.counters["kept_worlds"] =
            static_cast<double>(drawer.worldLayersKept()) / static_cast<double>(frames);
        state.counters["composites_per_frame"] =
            frames ? static_cast<double>(drawer.compositesBuilt()) / static_cast<double>(frames) : 0;
    }
    state.counters["draw_ms"] = frames ? drawing * 1000 / static_cast<double>(frames) : 0;
    state.counters["commands"] = frames ? static_cast<double>(commands) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_DesktopFrame)
    ->ArgName("scene")
    ->Arg(static_cast<int>(Scene::Menu))
    ->Arg(static_cast<int>(Scene::Climb))
    ->Arg(static_cast<int>(Scene::Flight))
    ->Arg(static_cast<int>(Scene::Paused))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// From nothing to the demonstration scene's first presented frame, in process: content registered, the
// scene built, SDL, the window, fonts and sound opened, one frame stepped, drawn and presented.
void BM_StartUpToFirstPresentedFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    double firstPresent = 0;
    for (auto _ : state) {
        Engine engine;
        RegisterGameContent(engine);
        engine.LoadScene(kDemoSceneIndex);
        sdl::SdlOptions o;
        o.hidden = true;
        o.software = true;
        o.fixedFrameSeconds = 1.0f / 60.0f;
        sdl::SdlBackend backend(engine, o);
        backend.StepFrame();
        firstPresent = backend.firstPresentSeconds();
    }
    state.counters["backend_to_present_ms"] = firstPresent * 1000;
}
BENCHMARK(BM_StartUpToFirstPresentedFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
