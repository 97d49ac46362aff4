// What the command line adds around the game's own frames: the start-up options (--play, --character,
// --start-level) applied once progress is loaded, scripted input, the start button pressed for a run
// nobody watches, the end menu's default path after it (no advert, every box opened, the result shown),
// and the one line that reports how a run ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/hopspire/options.h"
#include "persistence/daily_climb.h"
#include "replay/input_script.h"
#include "replay/run_record.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
class ReplayPlayer;
class ReplayRecorder;

class RunSession {
  public:
    RunSession(engine::Engine& engine, const GameOptions& options, std::vector<ScriptEvent> script,
               std::uint64_t seed);

    // A replay told again takes the place of the script and the start button; a recorder sees every frame
    // and has the replay of each run that ends saved to --record's file.
    void UseReplay(ReplayPlayer* player) { player_ = player; }
    void UseRecorder(ReplayRecorder* recorder) { recorder_ = recorder; }
    // On the way out: the run under way, if no run has ended yet, is saved as far as it went.
    void SaveRecordingOnExit();

    // After scene 0 was loaded: checks and applies --play, --daily, --character and --start-level. Returns an
    // error line when one is refused (a locked mode or character).
    std::optional<std::string> ApplyStartUpOptions();

    void BeforeFrame();
    void AfterFrame();

    // The run of a --play session ended (once true, it stays true).
    bool runEnded() const { return ended_; }
    // The run ended and, headless, its end menu has shown the result: nothing is left to do.
    bool finished() const { return finished_; }
    // The report line: JSON with --json, else a sentence. `stoppedByFrames` when --frames ended the run;
    // `savesOnDisk` whether every save the game made is on disk (the last try at quit, or how they stand).
    std::string ReportLine(bool stoppedByFrames, bool savesOnDisk) const;
    // What the report line says as "saved": the run's result is on disk (a run that ended, every save
    // written) and, with --record, so is its replay.
    bool Saved(bool savesOnDisk) const;
    // Something the session was asked to keep could not be written: --record's replay, or the result of a
    // run that ended. The game then exits with status 1.
    bool SaveFailed(bool savesOnDisk) const;

  private:
    struct Report {
        RunRecord record;
        int added = 0;
        std::optional<DailyDate> daily;  // the day whose climb the run was
    };
    Report Snapshot() const;
    void PressStartWhenReady();
    // One tap a little apart from the last, once the panel it is on has stopped moving.
    void TakeEndMenuDefaultPath();
    void TapWidget(engine::GameObject* widget);

    engine::Engine& engine_;
    GameOptions options_;
    InputScriptPlayer script_;
    ScriptClock clock_;
    void SaveReplay(const struct Replay& replay);

    std::uint64_t seed_;
    ReplayPlayer* player_ = nullptr;
    ReplayRecorder* recorder_ = nullptr;
    bool replaySaved_ = false, replayFailed_ = false;
    bool pressStart_ = false;
    long pressedInLoad_ = -1;  // the scene load in which the start button was pressed
    bool ended_ = false, finished_ = false;
    long lastTapFrame_ = -1000;
    Report final_;
};

struct Replay;
// Seeds the game's random source for a session (the replay's seed, --seed, or the system's) and returns
// the seed: it seeds start-up and is the first run's seed; each later run takes the next.
std::uint64_t SeedSession(const GameOptions& options, const std::optional<Replay>& replay);
