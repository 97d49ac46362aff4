// Running the game: the engine with the game's content, the start-up scene (or the demo), the command
// line's session around the frames, headless or in a window, and the last save on the way out.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/ads_settings.h"
#include "app/hopspire/commands.h"
#include "app/hopspire/run_session.h"
#include "app/hopspire/window_module.h"
#include "content/content.h"
#include "drive/temp_dir.h"
#include "engine/assets.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/settings_store.h"
#include "persistence/database_manager.h"
#include "replay/replay_player.h"
#include "replay/replay_recorder.h"
#include "replay/run_seed.h"

namespace {

// The debug log of the latest launch, beside the saves (the one before kept as hopspire.log.old).
constexpr const char* kLogFileName = "hopspire.log";
constexpr std::size_t kLogFileMostBytes = 4u << 20;

// A --play run nobody watches ends at the latest after an hour of game time.
constexpr long kHeadlessPlaySeconds = 60L * 60;
// Headless frames are as long as --fps asks (60 a second without it), exactly, so a run at any frame rate
// repeats.
constexpr int kHeadlessDefaultFps = 60;

// The frames of a headless session; what it reports comes after the last save's try (ReportHeadless).
void RunHeadless(engine::Engine& eng, const GameOptions& options, RunSession& session, ReplayPlayer* player) {
    const int fps = options.fps > 0 ? options.fps : kHeadlessDefaultFps;
    // Nobody hears a headless session: no sound is made for it, and nobody reads its frames.
    engine::HeadlessBackend backend(eng, 1.0f / static_cast<float>(fps),
                                    engine::HeadlessBackend::Sound::Unheard);
    const bool reports = options.play || player;
    const long frames = options.frames > 0 ? options.frames : (reports ? kHeadlessPlaySeconds * fps : 600);
    for (long i = 0; i < frames; ++i) {
        session.BeforeFrame();
        if (player)
            backend.StepFrame(player->FrameSeconds(backend.frameSeconds()));
        else
            backend.StepFrame();
        session.AfterFrame();
        if (session.finished()) break;
    }
}

int ReportHeadless(engine::Engine& eng, const GameOptions& options, RunSession& session, ReplayPlayer* player,
                   bool savesOnDisk) {
    if (player) return ReportReplay(*player, session, options, savesOnDisk);
    if (options.play) {
        std::printf("%s\n", session.ReportLine(!session.runEnded(), savesOnDisk).c_str());
        return 0;
    }
    std::printf("hopspire: ran %ld frames headless (%zu objects, scene %d)\n", eng.clock().frameCount,
                eng.objects().size(), eng.activeScene());
    return 0;
}

// The switches that hold for the whole session: folders, language, the local advert stand-in.
void ApplySessionSwitches(const GameOptions& options) {
    if (!options.dataDir.empty()) engine::SetDataFolder(options.dataDir);
    if (!options.contentDir.empty()) engine::Assets::SetRoot(options.contentDir);
    if (!options.lang.empty()) engine::SetLanguageOverride(options.lang);
    AdsSettings::Overrides& ads = AdsSettings::CommandLine();
    if (options.adsFill) ads.fillRate = options.adsFill;
    if (options.adsDelay) ads.loadDelaySeconds = options.adsDelay;
    if (options.adsFailShow) ads.failToShow = true;
}

// The replay asked for, in a data folder of its own from now on; the exit status when it cannot be told
// again. A replay brings everything along, so it is refused before anything else happens.
std::optional<int> LoadReplay(const GameOptions& options, std::optional<Replay>& replay,
                              std::unique_ptr<TempDir>& replayData) {
    if (options.replay.empty()) return std::nullopt;
    std::string error;
    replay = Replay::Load(options.replay, error);
    if (!replay) {
        std::fprintf(stderr, "hopspire: %s\n", error.c_str());
        return 2;
    }
    if (replay->setup.version != HOPSPIRE_VERSION) {
        std::fprintf(stderr, "hopspire: %s: a replay of version %s; this is version %s\n",
                     engine::PrintableText(options.replay).c_str(),
                     engine::PrintableText(replay->setup.version).c_str(), HOPSPIRE_VERSION);
        return 2;
    }
    replayData = std::make_unique<TempDir>("hopspire-replay");
    if (!replayData->ok()) {
        std::fprintf(stderr, "hopspire: cannot make a data folder for the replay: %s\n",
                     replayData->error().c_str());
        return 1;
    }
    engine::SetDataFolder(replayData->path());
    return std::nullopt;
}

// The input script asked for; the exit status when it cannot be read.
std::optional<int> ReadScript(const GameOptions& options, std::vector<ScriptEvent>& script) {
    if (options.script.empty()) return std::nullopt;
    std::error_code ec;
    if (std::filesystem::is_directory(options.script, ec)) {
        std::fprintf(stderr, "hopspire: --script takes a file, and %s is a folder\n",
                     engine::PrintableText(options.script).c_str());
        return 2;
    }
    std::string error;
    auto events = ReadInputScript(options.script, error);
    if (!events) {
        std::fprintf(stderr, "hopspire: %s\n", engine::PrintableText(error).c_str());
        return 2;
    }
    script = std::move(*events);
    return std::nullopt;
}

// Start-up in the scene asked for, with the log file open; the exit status when the content is bad or
// the start-up options (or the replay) are refused. Start-up's log lines wait until its options are
// accepted: a refusal is one line and nothing else.
std::optional<int> StartUp(engine::Engine& eng, const GameOptions& options, RunSession& session,
                           ReplayPlayer* player) {
    std::vector<std::pair<engine::LogLevel, std::string>> held;
    // The debug lines go to a file in the data folder, and to the terminal only when asked for.
    engine::SetDebugLinesOnTerminal(options.verbose);
    const std::string logFile = engine::DataFolder() + "/" + kLogFileName;
    if (std::string why; !engine::OpenLogFile(logFile, kLogFileMostBytes, why))
        held.emplace_back(engine::LogLevel::Warning, "cannot write the log file " + logFile + " (" + why +
                                                         "); --verbose shows its lines");
    engine::LogSink previous = engine::SetLogSink([&held](engine::LogLevel level, std::string_view line) {
        held.emplace_back(level, std::string(line));
    });
    std::optional<std::string> refused;
    try {
        RegisterGameContent(eng);
        eng.LoadScene(options.demo ? kDemoSceneIndex : kStartUpSceneIndex);
        if (player) {
            if (auto why = player->AfterStartUp())
                refused = engine::PrintableText(options.replay) + ": " + *why;
        } else if (!options.demo)
            refused = session.ApplyStartUpOptions();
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
    return std::nullopt;
}

// The session played to its end, in a window (when `window` is there) or headless; its exit status.
int Play(engine::Engine& eng, const GameOptions& options, RunSession& session, ReplayPlayer* player,
         const WindowModule* window) {
    const bool headless = !window;
    int status = 0;
    if (headless)
        RunHeadless(eng, options, session, player);
    else
        status = window->runWindow(eng, options, session, player);
    session.SaveRecordingOnExit();
    // On the way out, with the engine still there: a save that failed gets its last try, and what still
    // cannot be written is named in the log rather than lost silently. A headless run's end line comes
    // after it, so that it says what reached the disk.
    const bool onDisk = DatabaseManager::FlushAllBeforeQuit();
    if (headless) status = ReportHeadless(eng, options, session, player, onDisk);
    if (status == 0 && session.SaveFailed(onDisk)) status = 1;
    return status;
}

}  // namespace

// Whether every save the game made is on disk as things stand, without trying again.
bool SavesOnDiskNow() {
    if (DatabaseManager::Instance() && DatabaseManager::Instance()->HasUnsavedProgress()) return false;
    const engine::SettingsStore* store = engine::SettingsStore::SharedIfOpen();
    return !store || !store->unsaved();
}

// After a replay: its end line, and a second line when the run ended differently from the recording.
int ReportReplay(const ReplayPlayer& player, const RunSession& session, const GameOptions& options,
                 bool savesOnDisk) {
    std::printf("%s\n", session.ReportLine(!player.done(), savesOnDisk).c_str());
    std::fflush(stdout);
    if (!player.done()) {
        std::fprintf(stderr, "hopspire: %s: the replay stopped before its last frame\n",
                     engine::PrintableText(options.replay).c_str());
        return 1;
    }
    if (!player.matches()) {
        std::fprintf(
            stderr, "hopspire: %s: the run ended differently from the recording: %s\n",
            engine::PrintableText(options.replay).c_str(),
            engine::PrintableText(DescribeEndDifference(player.replay().end, player.result())).c_str());
        return 1;
    }
    return 0;
}

int RunGame(const GameOptions& options) {
    ApplySessionSwitches(options);
    std::optional<Replay> replay;
    std::unique_ptr<TempDir> replayData;  // the replay's own data folder, gone with it
    if (auto status = LoadReplay(options, replay, replayData)) return *status;
    const std::uint64_t seed = SeedSession(options, replay);
    std::vector<ScriptEvent> script;
    if (auto status = ReadScript(options, script)) return *status;
    // The window's module (SDL and all it brings) is loaded only when a window is wanted, and before
    // anything else happens, so a program without it refuses at once.
    const WindowModule* window = nullptr;
    if (!options.headless) {
        std::string why;
        window = LoadWindowModule(why);
#ifdef HOPSPIRE_WINDOW_MODULE
        if (!window) {
            std::fprintf(stderr, "hopspire: %s\n", why.c_str());
            return 1;
        }
#else
        engine::Log("hopspire: built without the SDL front end; running headless");
#endif
    }

    // What interrupted saves of an earlier session left behind goes before anything is read.
    DatabaseManager::RemoveStaleTemporaryFiles();

    engine::Engine eng;
    RunSession session(eng, options, std::move(script), seed);
    std::unique_ptr<ReplayPlayer> player;
    if (replay) {
        player = std::make_unique<ReplayPlayer>(eng, std::move(*replay));
        player->BeforeStartUp();
        session.UseReplay(player.get());
    }
    std::unique_ptr<ReplayRecorder> recorder;
    if (!options.record.empty()) {
        recorder = std::make_unique<ReplayRecorder>(eng, HOPSPIRE_VERSION);
        session.UseRecorder(recorder.get());
    }
    if (auto status = StartUp(eng, options, session, player.get())) return *status;
    const int status = Play(eng, options, session, player.get(), window);
    engine::CloseLogFile();
    return status;
}
