// The headless backend: runs frames at a fixed frame time, keeps the draw list of every frame for
// inspection, and records what audio was asked to play. Deterministic. Input comes from whoever drives it,
// fed to the engine's input between frames (a test, the game's input scripts, a replay).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_audio.h"
#include "engine/draw_list.h"
#include "engine/input.h"

namespace engine {

class Engine;

class HeadlessBackend {
  public:
    explicit HeadlessBackend(Engine& engine, float frameSeconds = 1.0f / 60.0f);

    // Runs n frames; after each, the draw list is rebuilt and `onFrame` (when set) sees it.
    void Run(long frames);
    void RunSeconds(float seconds);
    void StepFrame();
    // One frame of `seconds` instead of the fixed frame time.
    void StepFrame(float seconds);

    const DrawList& drawList() const { return draw_; }
    // The audio device installed in the engine: every play, pause and stop it was asked for.
    HeadlessAudioDevice& audio() { return *audio_; }
    // Digest of each frame's draw list, in order.
    const std::vector<std::uint64_t>& frameHashes() const { return hashes_; }
    void SetFrameCallback(std::function<void(const DrawList&)> cb) { onFrame_ = std::move(cb); }
    float frameSeconds() const { return frameSeconds_; }

  private:
    Engine& engine_;
    float frameSeconds_;
    DrawList draw_;
    std::shared_ptr<HeadlessAudioDevice> audio_;
    std::vector<std::uint64_t> hashes_;
    std::function<void(const DrawList&)> onFrame_;
};

}  // namespace engine
