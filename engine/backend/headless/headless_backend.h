// The headless backend: runs frames at a fixed frame time and records what audio was asked to play.
// Deterministic. Input comes from whoever drives it, fed to the engine's input between frames (a test, the
// game's input scripts, a replay). A frame's draw list costs more than its logic, so it is made only for a
// reader: every frame once KeepFrames (or a frame callback) asks, else only when drawList() is read.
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
    // Recorded: the audio device records every call (what tests listen to). Unheard: a run nobody listens
    // to, whose device keeps only the voices' state, so no sound is made for it.
    enum class Sound : std::uint8_t { Recorded, Unheard };

    explicit HeadlessBackend(Engine& engine, float frameSeconds = 1.0f / 60.0f,
                             Sound sound = Sound::Recorded);

    // Runs n frames.
    void Run(long frames);
    void RunSeconds(float seconds);
    void StepFrame();
    // One frame of `seconds` instead of the fixed frame time.
    void StepFrame(float seconds);

    // From the next frame on, every frame's draw list is built and its digest kept (frameHashes), and the
    // frame callback sees it: what tests that compare frames ask for.
    void KeepFrames() { keepFrames_ = true; }
    bool keepsFrames() const { return keepFrames_; }
    // The last frame's draw list: kept, or (without KeepFrames) built on this first read after a frame
    // from the scene as it stands.
    const DrawList& drawList() const;
    // The audio device installed in the engine: every play, pause and stop it was asked for (when recorded).
    HeadlessAudioDevice& audio() { return *audio_; }
    // Digest of each frame's draw list since KeepFrames, in order. Asking without KeepFrames is a mistake
    // in the caller (there is nothing to compare) and throws std::logic_error.
    const std::vector<std::uint64_t>& frameHashes() const;
    // Sees each frame's draw list; setting one keeps the frames.
    void SetFrameCallback(std::function<void(const DrawList&)> cb);
    float frameSeconds() const { return frameSeconds_; }

  private:
    Engine& engine_;
    float frameSeconds_;
    bool keepFrames_ = false;
    mutable bool drawn_ = false;  // draw_ shows the last frame
    mutable DrawList draw_;       // built on a const read too: reading it is what asks for it
    std::shared_ptr<HeadlessAudioDevice> audio_;
    std::vector<std::uint64_t> hashes_;
    std::function<void(const DrawList&)> onFrame_;
};

}  // namespace engine
