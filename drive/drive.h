// Driving the game from code as a player would, for the tests, the benchmarks and the balance simulator:
// game-wide state fresh over a data folder of its own, the way from start-up through the loading screen
// into the game scene, and key presses. Taps on widgets are the game's own (`TapWidget` in
// run/run_start.h, which replays use as well); a temporary folder is `TempDir` (drive/temp_dir.h).
//
// The caller owns the engine and says what one frame is (a backend's frame, a bare engine step, a frame
// with a recorder watching), so the same way into the run serves every driver.
#pragma once

#include <functional>
#include <string>

#include "run/run_start.h"
#include "drive/temp_dir.h"
#include "engine/input.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class Engine;
}

namespace drive {

// Runs one frame of the caller's engine.
using Frame = std::function<void()>;

// Game-wide state reset, saved files read from and written to `dataFolder` from now on.
void BeginGame(const std::string& dataFolder);
// Game-wide state reset and no data folder: what BeginGame began is over.
void EndGame();

// From start-up or the loading screen on: runs frames, tapping the loading screen's start button once in
// each of its loads as soon as it is enabled, until the game scene is active or `maxFrames` have run.
// True when the game scene is active.
bool ReachGameScene(engine::Engine& engine, const Frame& frame, int maxFrames = 600);

// From start-up: the run in the mode asked for as the menu asks for it, then ReachGameScene.
bool EnterRun(engine::Engine& engine, GameMode mode, const Frame& frame, int maxFrames = 600);

// The key down for one frame and up for the next.
void PressKey(engine::Engine& engine, engine::Key key, const Frame& frame);

}  // namespace drive
