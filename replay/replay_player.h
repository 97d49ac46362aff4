// ReplayPlayer: tells a recorded run again. Before start-up it sets the advert stand-in as it was; after
// the start-up scene it puts progress as the run began (the character and its grades, the inventory, the
// switches, the best level, the run's seed) and goes straight to the loading screen, taps its start
// button, and from the first frame of the game scene on feeds each frame the recorded input and time step.
// Meant for a data folder of its own: what the run saves is the replay's, not the player's.
#pragma once

#include <optional>
#include <string>

#include "replay/replay.h"

namespace engine {
class Engine;
}

class ReplayPlayer {
  public:
    ReplayPlayer(engine::Engine& engine, Replay replay);

    // Before the start-up scene is loaded.
    void BeforeStartUp();
    // Once the start-up scene is loaded (its managers made, progress read). An error line, and nothing
    // set, when the replay asks for what the content cannot give (a grade past a stat's highest).
    std::optional<std::string> AfterStartUp();
    // Before every frame: the start button, then the recorded input of the coming frame.
    void BeforeFrame();
    // The time step of the coming frame: the recorded one in the run, `measured` before it.
    float FrameSeconds(float measured) const;
    void AfterFrame();

    // The run's frames are being fed.
    bool inRun() const { return started_ && !done_; }
    // Every recorded frame has run; result() tells how the run stood then.
    bool done() const { return done_; }
    const ReplayEnd& result() const { return result_; }
    const Replay& replay() const { return replay_; }
    bool matches() const { return done_ && result_ == replay_.end; }

  private:
    void BeginRun();

    engine::Engine& engine_;
    Replay replay_;
    long seenLoads_ = -1;
    long tappedInLoad_ = -1;
    bool started_ = false, done_ = false;
    bool itemSeen_ = false;
    long frame_ = 0;
    std::size_t nextEvent_ = 0;
    std::size_t run_ = 0;  // the run of time steps the coming frame takes its step from
    long inRun_ = 0;       // frames of that run already played
    ReplayEnd result_;
};
