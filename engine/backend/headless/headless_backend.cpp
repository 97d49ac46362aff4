#include "engine/backend/headless/headless_backend.h"

#include <cmath>

#include "engine/audio.h"
#include "engine/engine.h"

namespace engine {

HeadlessBackend::HeadlessBackend(Engine& engine, float frameSeconds)
    : engine_(engine),
      frameSeconds_(frameSeconds),
      audio_(std::make_shared<HeadlessAudioDevice>(&engine.clock())) {
    engine_.audio().SetDevice(audio_);
}

void HeadlessBackend::StepFrame() {
    StepFrame(frameSeconds_);
}

void HeadlessBackend::StepFrame(float seconds) {
    engine_.Step(seconds);
    engine_.BuildDrawList(draw_);
    hashes_.push_back(draw_.Hash());
    if (onFrame_) onFrame_(draw_);
}

void HeadlessBackend::Run(long frames) {
    for (long i = 0; i < frames; ++i) StepFrame();
}

void HeadlessBackend::RunSeconds(float seconds) {
    Run(static_cast<long>(std::ceil(seconds / frameSeconds_ - 1e-4)));
}

}  // namespace engine
