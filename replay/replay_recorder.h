// ReplayRecorder: watches an engine and records each run of the game scene as a replay: what the run
// began with as the scene loads, then every frame's time step and every input fed to the engine, until
// the run ends. Call AfterFrame after every engine step.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "replay/replay.h"

namespace engine {
class Engine;
}

class ReplayRecorder {
  public:
    ReplayRecorder(engine::Engine& engine, std::string version);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    void AfterFrame();

    // A run of the game scene is being recorded.
    bool recording() const { return active_; }
    // The replay of the run that ended last (once: the call takes it).
    std::optional<Replay> TakeFinished();
    // The run under way as recorded so far, ending as it stands now (cause "frames").
    std::optional<Replay> InProgress() const;

  private:
    void Begin();
    ReplayEnd Snapshot() const;

    engine::Engine& engine_;
    std::string version_;
    long seenLoads_ = -1;
    bool active_ = false;
    bool focused_ = true;
    bool itemSeen_ = false;
    Replay current_;
    std::optional<Replay> finished_;
};

// What the run in the engine's game scene begins with, read from the managers as the scene loads.
ReplaySetup CaptureReplaySetup(engine::Engine& engine, const std::string& version);
// How the run in the game scene stands now: its counters and the cause, if it ended; `frames` of it ran.
ReplayEnd RunStandingNow(long frames);
