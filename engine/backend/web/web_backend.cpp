#include "engine/backend/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio.h"
#include "engine/audio_synth.h"
#include "engine/engine.h"
#include "engine/storage.h"

extern "C" {
// The page's side (web_backend.js).
void hs_web_setup();
void hs_web_poll_gamepads();
void hs_web_sync_saves();
void hs_web_first_frame();
int hs_web_touch_only();
void hs_web_when_idle();
// The frame loop (web_frames.js).
void hs_web_frames_start(void (*frame)(void*), void* arg);
void hs_web_frames_stop();
void hs_web_frames_rest(int ms);
}

namespace engine::web {

namespace {
WebBackend* current = nullptr;

void FrameThunk(void* backend) {
    auto* web = static_cast<WebBackend*>(backend);
    try {
        web->Frame(emscripten_get_now());
    } catch (const ContentError& e) {
        // Broken content found after start-up (a sound read after the first frame): the game stops with
        // the same one line as at start-up, rather than an abort that names nothing.
        hs_web_frames_stop();
        web->ContentFailed(e.what());
    }
}
}  // namespace

bool KeyOfCode(const std::string& code, Key& out) {
    static const std::pair<const char*, Key> table[] = {
        {"ArrowLeft", Key::Left},
        {"ArrowRight", Key::Right},
        {"KeyA", Key::A},
        {"KeyD", Key::D},
        {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down},
        {"Escape", Key::Escape},
        {"Space", Key::Space},
        {"Enter", Key::Enter},
        {"NumpadEnter", Key::Enter},
        {"KeyW", Key::W},
        {"KeyS", Key::S},
        {"Tab", Key::Tab},
        {"ShiftLeft", Key::LeftShift},
        {"ShiftRight", Key::RightShift},
        {"ControlLeft", Key::LeftCtrl},
        {"ControlRight", Key::RightCtrl},
        {"AltLeft", Key::LeftAlt},
        {"AltRight", Key::RightAlt},
        {"Backspace", Key::Backspace},
    };
    for (const auto& [name, key] : table)
        if (code == name) {
            out = key;
            return true;
        }
    // The other letters ("KeyQ") and digits ("Digit7"), there for the player to bind: by their script
    // names, which are the letter or digit itself.
    std::string tail;
    if (code.size() == 4 && code.rfind("Key", 0) == 0 && code[3] >= 'A' && code[3] <= 'Z')
        tail = std::string(1, static_cast<char>(code[3] - 'A' + 'a'));
    else if (code.size() == 6 && code.rfind("Digit", 0) == 0 && code[5] >= '0' && code[5] <= '9')
        tail = code.substr(5);
    return !tail.empty() && KeyFromScriptName(tail.c_str(), out);
}

bool ButtonOfStandardIndex(int index, GamepadButton& out) {
    static const std::pair<int, GamepadButton> table[] = {
        {0, GamepadButton::South},     {1, GamepadButton::East},         {2, GamepadButton::West},
        {3, GamepadButton::North},     {4, GamepadButton::LeftShoulder}, {5, GamepadButton::RightShoulder},
        {8, GamepadButton::Back},      {9, GamepadButton::Start},        {12, GamepadButton::DpadUp},
        {13, GamepadButton::DpadDown}, {14, GamepadButton::DpadLeft},    {15, GamepadButton::DpadRight},
    };
    for (const auto& [i, b] : table)
        if (i == index) {
            out = b;
            return true;
        }
    return false;
}

WebBackend::WebBackend(Engine& engine) : engine_(engine), audio_(std::make_shared<WebAudioDevice>()) {
    current = this;
    engine_.audio().SetDevice(audio_);
    // The first frame does not wait for every sound: they are read one a frame after it (Frame) and made
    // when first heard.
    AudioClips::SetDeferredLoading(true);
    AudioClips::SetDeferredReading(true);
    // Every save ends within the frame that began it; the frame's end mirrors the folder to IndexedDB.
    SetWriteObserver([this](const std::string& path, const std::string&) {
        if (path.rfind(kPersistentFolder, 0) == 0) savesDirty_ = true;
    });
    // Sound is made in the page's spare time between frames (Idle), not within them.
    AudioClips::SetPumpedWhenIdle(true);
    hs_web_setup();
    // On a touch-only device the game's wording names taps only, until a key or a pad button says otherwise.
    if (hs_web_touch_only()) engine_.clock().hasKeys = false;
}

WebBackend::~WebBackend() {
    hs_web_frames_stop();
    SetWriteObserver({});
    if (engine_.audio().device() == audio_.get()) engine_.audio().SetDevice(nullptr);
    if (current == this) current = nullptr;
}

void WebBackend::Start() {
    hs_web_frames_start(FrameThunk, this);
}

void WebBackend::Frame(double nowMs) {
    // A frame that came after the page slept (hidden, a debugger) counts as one ordinary frame, not as the
    // whole gap: the engine's maximum frame time would otherwise hand the lava a third of a second.
    float measured = lastMs_ < 0 ? 1.0f / 60.0f : static_cast<float>((nowMs - lastMs_) / 1000.0);
    lastMs_ = nowMs;
    if (measured <= 0 || measured > 0.25f) measured = 1.0f / 60.0f;
    if (hidden_) return;
    if (!idleError_.empty()) throw ContentError(idleError_);
    const double started = emscripten_get_now();
    if (liveInput_) hs_web_poll_gamepads();
    if (beforeStep_) beforeStep_();
    engine_.Step(frameTime_ ? frameTime_(measured) : measured);
    // The first frame back from hiding ran unfocused, so the game has paused itself as it does when the
    // window loses focus; from now on it sees the focus as it is.
    if (refocus_) {
        refocus_ = false;
        engine_.clock().focused = focused_;
    }
    if (afterStep_) afterStep_();
    const double stepped = emscripten_get_now();
    engine_.BuildDrawList(list_);
    const bool painted = canvas_.Paint(list_, box_);
    Rest(!painted);
    paintMs_[workCount_ % 120] = emscripten_get_now() - stepped;
    if (savesDirty_) SyncSaves();
    workMs_[workCount_ % 120] = emscripten_get_now() - started;
    ++workCount_;
    if (painted && drawn_++ == 0) hs_web_first_frame();
    if (!idleAsked_ && drawn_ > 0 && (soundsToRead_ || AudioClips::Pending() > 0)) {
        idleAsked_ = true;
        hs_web_when_idle();
    }
}

void WebBackend::Idle(double ms) {
    idleAsked_ = false;
    // One recipe (a few milliseconds on a slow phone), or else music in slices for the time there is.
    try {
        if (soundsToRead_)
            soundsToRead_ = AudioClips::ReadNext();
        else if (!hidden_)
            AudioClips::PumpIdle(std::clamp(ms - 1, 0.5, 8.0) / 1000);
    } catch (const ContentError& e) {
        idleError_ = e.what();  // the next frame stops the game with it, as one that met it itself
    }
}

void WebBackend::Rest(bool still) {
    // As on the desktop: after a few frames in a row that showed nothing new, the frames come kRestFps a
    // second until input arrives or one shows something. Replays keep the recording's frames.
    stillFrames_ = still ? stillFrames_ + 1 : 0;
    const bool rest = stillFrames_ >= kStillFramesBeforeRest && !frameTime_;
    if (rest == resting_) return;
    resting_ = rest;
    hs_web_frames_rest(rest ? 1000 / kRestFps : 0);
}

void WebBackend::ContentFailed(const std::string& line) {
    if (onContentError_) onContentError_(line);
}

void WebBackend::SyncSaves() {
    savesDirty_ = false;
    hs_web_sync_saves();
}

void WebBackend::Resize(float cssWidth, float cssHeight, float devicePixelRatio) {
    Rest(false);
    dpr_ = devicePixelRatio > 0 ? devicePixelRatio : 1;
    box_ = Letterbox::Fit(static_cast<int>(std::lround(cssWidth * dpr_)),
                          static_cast<int>(std::lround(cssHeight * dpr_)));
}

void WebBackend::Key(const std::string& code, bool down) {
    engine::Key k;
    if (!liveInput_ || !KeyOfCode(code, k)) return;
    Rest(false);
    if (down) engine_.clock().hasKeys = true;
    engine_.input().SetKey(k, down);
}

void WebBackend::Pointer(int type, int pointerId, bool mouse, float cssX, float cssY) {
    if (!liveInput_) return;
    auto it = pointers_.find(pointerId);
    if (type == 0 && it == pointers_.end()) {
        // The mouse is pointer 0; touches take the smallest free number from 1, as on the desktop.
        int id = 0;
        if (!mouse) {
            id = 1;
            for (bool taken = true; taken;) {
                taken = false;
                for (auto& [p, used] : pointers_)
                    if (used == id) taken = true, ++id;
            }
        }
        it = pointers_.emplace(pointerId, id).first;
    }
    if (it == pointers_.end()) return;  // a move or lift of a pointer never seen going down
    Rest(false);
    PointerEvent e;
    e.type = type == 0   ? PointerEvent::Type::Down
             : type == 2 ? PointerEvent::Type::Up
                         : PointerEvent::Type::Move;
    e.id = it->second;
    e.position = box_.ToReference({cssX * dpr_, cssY * dpr_});
    engine_.input().PushPointer(e);
    if (type == 2) pointers_.erase(it);
}

void WebBackend::Gamepad(unsigned buttons, float stickX) {
    if (!liveInput_) return;
    for (int i = 0; i < 17; ++i) {
        GamepadButton b;
        const bool now = (buttons >> i) & 1u, before = (padButtons_ >> i) & 1u;
        if (now == before || !ButtonOfStandardIndex(i, b)) continue;
        Rest(false);
        if (now) engine_.clock().hasKeys = true;
        engine_.input().SetGamepadButton(b, now);
    }
    padButtons_ = buttons;
    if (stickX != padStick_) engine_.input().SetGamepadStick(stickX);
    padStick_ = stickX;
}

void WebBackend::ReleaseAll() {
    // What was held when the page lost the player must not stay held when it comes back.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        engine_.input().SetKey(static_cast<engine::Key>(k), false);
    for (auto& [page, id] : pointers_) engine_.input().PushPointer({PointerEvent::Type::Up, id, {-1, -1}});
    pointers_.clear();
    Gamepad(0, 0);
}

void WebBackend::Visibility(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    Rest(false);
    if (hidden) {
        ReleaseAll();
        // The game pauses itself on losing focus; the frames stop until the page shows again.
        engine_.clock().focused = false;
        if (onHide_) onHide_();
        SyncSaves();
    } else {
        refocus_ = true;
        lastMs_ = -1;
    }
}

void WebBackend::Focus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    Rest(false);
    if (!focused) ReleaseAll();
    if (!hidden_ && !refocus_) engine_.clock().focused = focused;
}

std::string WebBackend::Status() const {
    double sum = 0, peak = 0, paint = 0;
    const long n = std::min<long>(workCount_, 120);
    for (long i = 0; i < n; ++i) sum += workMs_[i], peak = std::max(peak, workMs_[i]), paint += paintMs_[i];
    char line[320];
    std::snprintf(
        line, sizeof line,
        "{\"frames\":%ld,\"drawn\":%ld,\"scene\":%d,\"time\":%.4f,\"timeScale\":%.3f,\"hidden\":%s,"
        "\"focused\":%s,\"workMs\":%.3f,\"workMsMax\":%.3f,\"paintMs\":%.3f,\"width\":%d,\"height\":%d}",
        engine_.clock().frameCount, drawn_, engine_.activeScene(), engine_.clock().time,
        engine_.clock().timeScale, hidden_ ? "true" : "false", engine_.clock().focused ? "true" : "false",
        n ? sum / n : 0.0, peak, n ? paint / n : 0.0, box_.outputWidth, box_.outputHeight);
    return line;
}

}  // namespace engine::web

// ---- what the page calls ----
using engine::web::current;

extern "C" {
EMSCRIPTEN_KEEPALIVE void hs_web_on_resize(float w, float h, float dpr) {
    if (current) current->Resize(w, h, dpr);
}
EMSCRIPTEN_KEEPALIVE void hs_web_on_key(const char* code, int down) {
    if (current) current->Key(code, down != 0);
}
EMSCRIPTEN_KEEPALIVE void hs_web_on_pointer(int type, int id, int mouse, float x, float y) {
    if (current) current->Pointer(type, id, mouse != 0, x, y);
}
EMSCRIPTEN_KEEPALIVE void hs_web_on_gamepad(unsigned buttons, float stickX) {
    if (current) current->Gamepad(buttons, stickX);
}
EMSCRIPTEN_KEEPALIVE void hs_web_on_visibility(int hidden) {
    if (current) current->Visibility(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE void hs_web_on_idle(double ms) {
    if (current) current->Idle(ms);
}
EMSCRIPTEN_KEEPALIVE void hs_web_on_focus(int focused) {
    if (current) current->Focus(focused != 0);
}
EMSCRIPTEN_KEEPALIVE const char* hs_web_status() {
    static std::string line;
    line = current ? current->Status() : "{}";
    return line.c_str();
}
}
