/*
 * Drives an engine one frame at a time: each step applies the scripted inputs that are due,
 * advances the engine, rebuilds the draw list, stores its hash and then calls the frame callback.
 * The script is sorted by frame and read through a single cursor, so an applied input is not
 * applied again until a new script is set.
 */
#include "engine/backend/headless/headless_backend.h"

#include <algorithm>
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

void HeadlessBackend::SetScript(std::vector<ScriptedInput> script) {
    // Stable, so inputs with the same frame keep the order given, such as a key down followed by
    // its key up.
    std::stable_sort(script.begin(), script.end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
    script_ = std::move(script);
    next_ = 0;
}

void HeadlessBackend::ApplyScript(long frame) {
    Input& in = engine_.input();
    // Also takes entries whose frame has already passed, so a script set late is caught up at
    // once.
    while (next_ < script_.size() && script_[next_].frame <= frame) {
        const ScriptedInput& s = script_[next_++];
        switch (s.kind) {
            case ScriptedInput::Kind::KeyDown:
                in.SetKey(s.key, true);
                break;
            case ScriptedInput::Kind::KeyUp:
                in.SetKey(s.key, false);
                break;
            case ScriptedInput::Kind::Pointer:
                in.PushPointer(s.pointer);
                break;
            case ScriptedInput::Kind::Stick:
                in.SetGamepadStick(s.value);
                break;
            case ScriptedInput::Kind::ButtonDown:
                in.SetGamepadButton(s.button, true);
                break;
            case ScriptedInput::Kind::ButtonUp:
                in.SetGamepadButton(s.button, false);
                break;
            case ScriptedInput::Kind::Axis:
                in.SetVirtual("Horizontal", s.value);
                break;
        }
    }
}

void HeadlessBackend::StepFrame() {
    StepFrame(frameSeconds_);
}

void HeadlessBackend::StepFrame(float seconds) {
    ApplyScript(engine_.clock().frameCount + 1);
    engine_.Step(seconds);
    engine_.BuildDrawList(draw_);
    hashes_.push_back(draw_.Hash());
    if (onFrame_) onFrame_(draw_);
}

void HeadlessBackend::Run(long frames) {
    for (long i = 0; i < frames; ++i) StepFrame();
}

void HeadlessBackend::RunSeconds(float seconds) {
    // The quotient can land a hair above a whole number; taking 1e-4 off first makes 60.00001 give
    // 60 frames, while 30.6 still gives 31.
    Run(static_cast<long>(std::ceil(seconds / frameSeconds_ - 1e-4)));
}

}  // namespace engine
