// The windowed front end of hopspire lives in a module of its own (hopspire-window.so, built from
// app/hopspire/window/ and the SDL backend), loaded the first time a window or the software renderer is
// needed. SDL and the seventy-odd libraries it brings are the module's, so a headless run, the
// sound tools and `hopspire progress` never map, relocate or start them. The module finds the engine,
// the game and the functions below in the executable, which exports its symbols for it.
#pragma once

#include <string>

namespace engine {
class Engine;
}
struct GameOptions;
class RunSession;
class ReplayPlayer;

// What the module offers; its entry point (kWindowModuleEntry) returns the one table.
struct WindowModule {
    // The session in a window (or a screenshot of one frame); the exit status.
    int (*runWindow)(engine::Engine& eng, const GameOptions& options, RunSession& session,
                     ReplayPlayer* player);
    // hopspire --contact-sheet; the exit status.
    int (*contactSheet)(const GameOptions& options);
};
inline constexpr const char* kWindowModuleEntry = "HopspireWindowModule";
inline constexpr const char* kWindowModuleFile = "hopspire-window.so";

// In the executable: the module, loaded on first use from beside the executable (the build tree) or from
// the installed library folder; nullptr, with the reason in `why`, when it cannot be found or loaded.
const WindowModule* LoadWindowModule(std::string& why);

// In the executable, for the module: a replay's end line (and the second line when it ended
// differently), and whether every save the game made is on disk as things stand.
int ReportReplay(const ReplayPlayer& player, const RunSession& session, const GameOptions& options,
                 bool savesOnDisk);
bool SavesOnDiskNow();

// In the module: the two entries of its table.
int WindowRunGame(engine::Engine& eng, const GameOptions& options, RunSession& session, ReplayPlayer* player);
int WindowContactSheet(const GameOptions& options);
