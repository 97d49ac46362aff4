// The session in a window: the SDL backend's frame loop around the engine, a replay played into it, or
// one frame saved as a screenshot. Part of the window module (see app/hopspire/window_module.h).
#include <cstdio>
#include <cstdlib>

#include "app/hopspire/options.h"
#include "app/hopspire/run_session.h"
#include "app/hopspire/window_module.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/engine.h"
#include "replay/replay_player.h"

int WindowRunGame(engine::Engine& eng, const GameOptions& options, RunSession& session,
                  ReplayPlayer* player) {
    engine::sdl::SdlOptions sdl;
    sdl.width = options.width;
    sdl.height = options.height;
    sdl.fullscreen = options.fullscreen;
    sdl.fpsCap = options.fps;
    sdl.iconPicture = "Sprites/App/Icon";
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
        backend.SetBeforeStep([&session] { session.BeforeFrame(); });
        // A replay plays its recorded frames with the window's input off, then the window is the player's.
        int replayStatus = -1;
        if (player) {
            backend.SetLiveInput(false);
            backend.SetFrameTime([player](float measured) { return player->FrameSeconds(measured); });
        }
        backend.SetAfterStep([&] {
            session.AfterFrame();
            if (player && player->done() && replayStatus < 0) {
                replayStatus = ReportReplay(*player, session, options, SavesOnDiskNow());
                backend.SetLiveInput(true);
                backend.SetFrameTime({});
            }
        });
        if (screenshot) {
            if (options.frames > 1) backend.Run(options.frames - 1);  // Run(0) would run until closed
            backend.RequestScreenshot(options.screenshot);
            backend.StepFrame();
            if (!backend.screenshotSaved()) {
                std::fprintf(stderr, "hopspire: screenshot failed: %s\n", backend.screenshotError().c_str());
                return 1;
            }
            std::printf("hopspire: saved frame %ld of scene %d to %s\n", eng.clock().frameCount,
                        eng.activeScene(), options.screenshot.c_str());
            return 0;
        }
        backend.Run(options.frames);
        if (player && replayStatus < 0)
            replayStatus = ReportReplay(*player, session, options, SavesOnDiskNow());
        if (player) return replayStatus;
    } catch (const engine::sdl::FontError& e) {
        std::fprintf(stderr, "hopspire: %s\n", e.what());
        return 1;
    } catch (const engine::sdl::SdlError& e) {
        std::fprintf(stderr, "hopspire: %s\n", e.what());
        return 1;
    }
    return 0;
}

extern "C" const WindowModule* HopspireWindowModule() {
    static const WindowModule table{WindowRunGame, WindowContactSheet};
    return &table;
}
