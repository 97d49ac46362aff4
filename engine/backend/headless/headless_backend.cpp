/*
 * Steps the engine one frame at a time and makes its draw list on demand. StepFrame marks the
 * stored list stale, then rebuilds and hashes it if frames are kept; otherwise drawList rebuilds
 * it on the first read. The engine is held by reference and must outlive this object.
 */
#include "engine/backend/headless/headless_backend.h"

#include <cmath>
#include <stdexcept>

#include "engine/audio.h"
#include "engine/engine.h"

namespace engine {

HeadlessBackend::HeadlessBackend(Engine& engine, float frameSeconds, Sound sound)
    : engine_(engine),
      frameSeconds_(frameSeconds),
      audio_(std::make_shared<HeadlessAudioDevice>(
          &engine.clock(), sound == Sound::Recorded ? HeadlessAudioDevice::Listener::Recorder
                                                    : HeadlessAudioDevice::Listener::Nobody)) {
    engine_.audio().SetDevice(audio_);
}

void HeadlessBackend::StepFrame() {
    StepFrame(frameSeconds_);
}

void HeadlessBackend::StepFrame(float seconds) {
    engine_.Step(seconds);
    drawn_ = false;
    if (!keepFrames_) return;
    engine_.BuildDrawList(draw_);
    drawn_ = true;
    hashes_.push_back(draw_.Hash());
    if (onFrame_) onFrame_(draw_);
}

const DrawList& HeadlessBackend::drawList() const {
    if (!drawn_) {
        engine_.BuildDrawList(draw_);
        drawn_ = true;
    }
    return draw_;
}

const std::vector<std::uint64_t>& HeadlessBackend::frameHashes() const {
    if (!keepFrames_)
        throw std::logic_error("HeadlessBackend::frameHashes: frames are kept only after KeepFrames()");
    return hashes_;
}

void HeadlessBackend::SetFrameCallback(std::function<void(const DrawList&)> cb) {
    onFrame_ = std::move(cb);
    // Passing an empty callback later does not turn keeping off again.
    if (onFrame_) keepFrames_ = true;
}

void HeadlessBackend::Run(long frames) {
    for (long i = 0; i < frames; ++i) StepFrame();
}

void HeadlessBackend::RunSeconds(float seconds) {
    // Part frames round up, so 6.5 gives 7; the small allowance stops float error turning 60.00001
    // into 61.
    Run(static_cast<long>(std::ceil(seconds / frameSeconds_ - 1e-4)));
}

}  // namespace engine
