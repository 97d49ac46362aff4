// Running the game: the engine with the game's content, the start-up scene (or the demo), the command
// line's session around the frames, headless or in a window, and the last save on the way out.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/ads_settings.h"
#include "app/hopspire/commands.h"
#include "app/hopspire/run_session.h"
#include "content/content.h"
#include "engine/assets.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "persistence/database_manager.h"

#ifdef HOPSPIRE_HAS_SDL
#include "engine/backend/sdl/sdl_backend.h"
#endif

namespace {

// A --play run nobody watches ends at the latest after an hour of game time.
constexpr long kHeadlessPlayFrameCap = 60L * 60 * 60;

int RunHeadless(engine::Engine& eng, const GameOptions& options, RunSession& session) {
    engine::HeadlessBackend backend(eng);
    const long frames = options.frames > 0 ? options.frames : (options.play ? kHeadlessPlayFrameCap : 600);
    long i = 0;
    for (; i < frames; ++i) {
        session.BeforeFrame();
        backend.StepFrame();
        session.AfterFrame();
        if (session.finished()) break;
    }
    if (options.play) {
        std::printf("%s\n", session.ReportLine(!session.runEnded()).c_str());
        return 0;
    }
    std::printf("hopspire: ran %ld frames headless (%zu objects, scene %d)\n", eng.clock().frameCount,
                eng.objects().size(), eng.activeScene());
    return 0;
}

#ifdef HOPSPIRE_HAS_SDL
int RunWindow(engine::Engine& eng, const GameOptions& options, RunSession& session) {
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
        backend.SetAfterStep([&session] { session.AfterFrame(); });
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
    AdsSettings::Overrides& ads = AdsSettings::CommandLine();
    if (options.adsFill) ads.fillRate = options.adsFill;
    if (options.adsDelay) ads.loadDelaySeconds = options.adsDelay;
    if (options.adsFailShow) ads.failToShow = true;
    if (options.seed)
        engine::Random::Seed(*options.seed);
    else
        engine::Random::SeedFromSystem();
    const std::uint64_t seed = engine::Random::CurrentSeed();

    std::vector<ScriptEvent> script;
    if (!options.script.empty()) {
        std::string error;
        auto events = ReadInputScript(options.script, error);
        if (!events) {
            std::fprintf(stderr, "hopspire: %s\n", error.c_str());
            return 2;
        }
        script = std::move(*events);
    }

    // What interrupted saves of an earlier session left behind goes before anything is read.
    DatabaseManager::RemoveStaleTemporaryFiles();

    engine::Engine eng;
    RunSession session(eng, options, std::move(script), seed);
    // Start-up's log lines wait until its options are accepted: a refusal is one line and nothing else.
    std::vector<std::pair<engine::LogLevel, std::string>> held;
    engine::LogSink previous = engine::SetLogSink([&held](engine::LogLevel level, std::string_view line) {
        held.emplace_back(level, std::string(line));
    });
    std::optional<std::string> refused;
    try {
        RegisterGameContent(eng);
        eng.LoadScene(options.demo ? kDemoSceneIndex : kStartUpSceneIndex);
        if (!options.demo) refused = session.ApplyStartUpOptions();
    } catch (const engine::ContentError& e) {
        engine::SetLogSink(previous);
        std::fprintf(stderr, "hopspire: bad content: %s\n", e.what());
        return 2;
    }
    engine::SetLogSink(previous);
    if (refused) {
        std::fprintf(stderr, "hopspire: %s\n", refused->c_str());
        return 2;
    }
    for (const auto& [level, line] : held) engine::LogAt(level, line);
#ifdef HOPSPIRE_HAS_SDL
    const int status =
        options.headless ? RunHeadless(eng, options, session) : RunWindow(eng, options, session);
#else
    if (!options.headless) engine::Log("hopspire: built without the SDL front end; running headless");
    const int status = RunHeadless(eng, options, session);
#endif
    // On the way out, with the engine still there: a save that failed gets its last try, and what still
    // cannot be written is named in the log rather than lost silently.
    DatabaseManager::FlushAllBeforeQuit();
    return status;
}
