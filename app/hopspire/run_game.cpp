#include <cstdio>
#include <cstdlib>

#include "app/hopspire/commands.h"
#include "content/content.h"
#include "engine/assets.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"

#ifdef HOPSPIRE_HAS_SDL
#include "engine/backend/sdl/sdl_backend.h"
#endif

namespace {

int RunHeadless(engine::Engine& eng, const GameOptions& options) {
    engine::HeadlessBackend backend(eng);
    backend.Run(options.frames > 0 ? options.frames : 600);
    std::printf("hopspire: ran %ld frames headless (%zu objects)\n", eng.clock().frameCount,
                eng.objects().size());
    return 0;
}

#ifdef HOPSPIRE_HAS_SDL
int RunWindow(engine::Engine& eng, const GameOptions& options) {
    engine::sdl::SdlOptions sdl;
    sdl.width = options.width;
    sdl.height = options.height;
    sdl.fullscreen = options.fullscreen;
    sdl.fpsCap = options.fps;
    const bool screenshot = !options.screenshot.empty();
    if (screenshot) {
        // A screenshot needs no display: the dummy video driver and the software renderer give the same
        // pixels on every machine, and fixed frame times make the frame itself repeatable.
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
        sdl.hidden = true;
        sdl.software = true;
        sdl.audio = false;
        sdl.fixedFrameSeconds = 1.0f / 60.0f;
    }
    try {
        engine::sdl::SdlBackend backend(eng, sdl);
        if (screenshot) {
            if (options.frames > 1) backend.Run(options.frames - 1);  // Run(0) would run until closed
            backend.RequestScreenshot(options.screenshot);
            backend.StepFrame();
            if (!backend.screenshotSaved()) {
                std::fprintf(stderr, "hopspire: screenshot failed: %s\n", backend.screenshotError().c_str());
                return 1;
            }
            std::printf("hopspire: saved frame %ld to %s\n", eng.clock().frameCount,
                        options.screenshot.c_str());
            return 0;
        }
        backend.Run(options.frames);
    } catch (const engine::sdl::FontError& e) {
        std::fprintf(stderr, "hopspire: %s\n", e.what());
        return 1;
    } catch (const engine::sdl::SdlError& e) {
        std::fprintf(stderr, "hopspire: %s\n", e.what());
        return 1;
    }
    return 0;
}
#endif

}  // namespace

int RunGame(const GameOptions& options) {
    if (!options.dataDir.empty()) engine::SetDataFolder(options.dataDir);
    if (!options.contentDir.empty()) engine::Assets::SetRoot(options.contentDir);
    if (!options.lang.empty()) engine::SetLanguageOverride(options.lang);
    if (options.seed)
        engine::Random::Seed(*options.seed);
    else
        engine::Random::SeedFromSystem();

    engine::Engine eng;
    try {
        RegisterGameContent(eng);
        eng.LoadScene(options.demo ? kDemoSceneIndex : kGameSceneIndex);
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "hopspire: bad content: %s\n", e.what());
        return 2;
    }
#ifdef HOPSPIRE_HAS_SDL
    if (!options.headless) return RunWindow(eng, options);
#else
    if (!options.headless) engine::Log("hopspire: built without the SDL front end; running headless");
#endif
    return RunHeadless(eng, options);
}
