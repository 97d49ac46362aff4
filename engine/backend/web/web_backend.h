// The browser backend: the frame loop on the page's animation frames, the draw list painted on a Canvas
// 2D sized to the page and its pixel density, sound through WebAudio, pointer (multi-touch), keyboard and
// gamepad input into the engine's input, saves in IndexedDB (the data folder mirrored there after every
// write and when the page goes away), and the game paused while the page is hidden or unfocused.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/backend/web/web_audio.h"
#include "engine/backend/web/web_canvas.h"
#include "engine/draw_list.h"
#include "engine/input.h"
#include "engine/letterbox.h"

namespace engine {
class Engine;
}

namespace engine::web {

// The folder the page keeps in IndexedDB (mounted and loaded before main runs).
constexpr const char* kPersistentFolder = "/persistent";

// A key's KeyboardEvent.code ("ArrowLeft", "KeyA"...) as the engine's key; false for keys the game ignores.
bool KeyOfCode(const std::string& code, Key& out);
// A button of the Gamepad API's standard layout by its index; false for the rest.
bool ButtonOfStandardIndex(int index, GamepadButton& out);

class WebBackend {
  public:
    explicit WebBackend(Engine& engine);
    ~WebBackend();
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // Hands the frames to the page's animation frames; returns at once (the page calls back).
    void Start();

    void SetBeforeStep(std::function<void()> fn) { beforeStep_ = std::move(fn); }
    void SetAfterStep(std::function<void()> fn) { afterStep_ = std::move(fn); }
    // While off, the page's input goes nowhere (a replay feeds the engine what was recorded).
    void SetLiveInput(bool on) { liveInput_ = on; }
    void SetFrameTime(std::function<float(float measured)> fn) { frameTime_ = std::move(fn); }
    // Called when the page is hidden or closed: the last chance to save.
    void SetOnHide(std::function<void()> fn) { onHide_ = std::move(fn); }
    // Called with the one line of a ContentError thrown by a frame; the frames have stopped.
    void SetOnContentError(std::function<void(const std::string&)> fn) { onContentError_ = std::move(fn); }
    void ContentFailed(const std::string& line);

    // ---- from the page (web_backend.js through the exported functions) ----
    void Frame(double nowMs);
    // The page's spare time after a frame (ms): sounds read and made there, not in the frames.
    void Idle(double ms);
    void Resize(float cssWidth, float cssHeight, float devicePixelRatio);
    void Key(const std::string& code, bool down);
    void Pointer(int type, int pointerId, bool mouse, float cssX, float cssY);
    void Gamepad(unsigned buttons, float stickX);
    void Visibility(bool hidden);
    void Focus(bool focused);
    // One line of JSON: frames, scene, paused, the game's own work per frame.
    std::string Status() const;

    bool paused() const { return hidden_ || !focused_; }

  private:
    void ReleaseAll();
    void SyncSaves();
    // Counts a frame that showed nothing new (or, with false, wakes the loop up).
    void Rest(bool still);
    static constexpr int kRestFps = 20;
    static constexpr int kStillFramesBeforeRest = 3;

    Engine& engine_;
    WebCanvas canvas_;
    std::shared_ptr<WebAudioDevice> audio_;
    DrawList list_;
    Letterbox box_;
    float dpr_ = 1;
    double lastMs_ = -1;
    bool hidden_ = false, focused_ = true;
    bool refocus_ = false;  // the page shows again: one frame unfocused, then the focus as it is
    bool liveInput_ = true;
    bool savesDirty_ = false;
    bool soundsToRead_ = true;  // recipes left unread at start-up, read in idle time after the first frame
    bool idleAsked_ = false;    // the page calls Idle when it next has time to spare
    std::string idleError_;     // broken content met in Idle
    long drawn_ = 0;            // frames painted (a frame that shows nothing new is not)
    int stillFrames_ = 0;
    bool resting_ = false;
    // The game's own work (step, draw list, painting) of the last frames, in milliseconds.
    double workMs_[120] = {};
    double paintMs_[120] = {};  // of which the draw list and its painting
    long workCount_ = 0;
    std::map<int, int> pointers_;  // page pointer id -> engine pointer id (mouse 0, touches 1..n)
    unsigned padButtons_ = 0;
    float padStick_ = 0;
    std::function<void()> beforeStep_, afterStep_, onHide_;
    std::function<void(const std::string&)> onContentError_;
    std::function<float(float)> frameTime_;
};

}  // namespace engine::web
