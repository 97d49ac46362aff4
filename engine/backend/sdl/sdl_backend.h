// The desktop backend: a resizable portrait window (or a hidden one for screenshots), the frame loop
// that feeds SDL events to the engine, steps it, draws its draw list letterboxed and presents, a frame
// limiter, sound mixed by our own callback on SDL's audio and PNG screenshots of a frame.
//
// A battery that lasts: a frame whose picture is the one already on screen is neither drawn nor presented,
// and once a few frames in a row showed nothing new the loop rests: it steps the engine only kRestFps
// times a second, waiting for input in between (an event wakes it at once), until the picture changes.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/backend/sdl/draw_list_renderer.h"
#include "engine/backend/sdl/font_library.h"
#include "engine/backend/sdl/sdl_audio_device.h"
#include "engine/backend/sdl/sdl_input.h"
#include "engine/draw_list.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {
class Engine;
}

namespace engine::sdl {

// SDL could not give us a window or a renderer; the message says what failed.
class SdlError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SdlOptions {
    int width = 0, height = 0;  // window size; 0: 720 x 1280 scaled to fit the screen
    bool fullscreen = false;
    int fpsCap = 0;         // 0: the engine's target frame rate
    bool hidden = false;    // no visible window (screenshots, tests)
    bool software = false;  // the software renderer (bit-identical pixels everywhere)
    bool audio = true;
    float fixedFrameSeconds = 0;  // > 0: every frame advances the engine by this, not by real time
    bool rest = true;             // still pictures are not drawn again, and a still screen rests
    std::string title = "Hopspire";
    std::string iconPicture;  // asset path of the window's icon (an SVG); none when empty
};

class SdlBackend {
  public:
    // Opens the window, renderer and fonts (FontError when one is missing); sound (silent without a device)
    // opens after the first frame.
    SdlBackend(Engine& engine, const SdlOptions& options);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Runs frames until the window is closed, or `frames` of them when frames > 0.
    void Run(long frames = -1);
    // One frame: events, engine step, draw, present, frame limit. False once quitting was asked for.
    bool StepFrame();
    // Called in every frame after the window's events and before the engine steps (scripted input), and
    // after it steps.
    void SetBeforeStep(std::function<void()> fn) { beforeStep_ = std::move(fn); }
    void SetAfterStep(std::function<void()> fn) { afterStep_ = std::move(fn); }
    // While off, the window's input and focus events go nowhere (closing the window still quits): a
    // replay feeds the engine what was recorded instead.
    void SetLiveInput(bool on) { liveInput_ = on; }
    // Chooses each frame's time from the measured one (a replay gives the recorded times); empty: measured.
    void SetFrameTime(std::function<float(float measured)> fn) { frameTime_ = std::move(fn); }
    // The next frame is saved to this PNG file when drawn (before it is presented).
    void RequestScreenshot(const std::string& file) { screenshotFile_ = file; }
    const std::string& screenshotError() const { return screenshotError_; }
    bool screenshotSaved() const { return screenshotSaved_; }

    // Fullscreen over the window's display, or back to the window as it was before (its size and place),
    // with or without a window manager to answer the request.
    void SetFullscreen(bool on);
    bool fullscreen() const;
    bool quitRequested() const { return quit_; }
    // Seconds from the start of the constructor to the first presented frame (0 before it).
    double firstPresentSeconds() const { return firstPresent_; }

    // Engine steps a second while resting, and how many frames in a row must show nothing new first.
    static constexpr int kRestFps = 20;
    static constexpr int kStillFramesBeforeRest = 3;
    // Frames drawn and presented so far; frames that showed nothing new since the last one drawn.
    long presentedFrames() const { return presented_; }
    int stillFrames() const { return stillFrames_; }
    // Whether the loop steps at the resting rate now (waiting for input between steps).
    bool resting() const;
    // Rests that an event ended before their time.
    long restsWokenByEvents() const { return wokenByEvents_; }

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    DrawListRenderer& drawer() { return *drawer_; }
    SdlInput& input() { return *input_; }
    // The list built last (after a presented frame, the one on screen).
    const DrawList& drawList() const { return *latest_; }
    SdlAudioDevice* audio() const { return audio_.get(); }
    const char* rendererName() const;
    // What OpenGL said draws when the accelerated renderer was tried ("" when it was not).
    const std::string& glRenderer() const { return glRenderer_; }

  private:
    void SetWindowIcon();
    void PumpEvents();
    void HandleEvent(const SDL_Event& e);
    void UpdateLetterbox();
    bool SaveScreenshot(const std::string& file);
    // Draws and presents the frame unless it shows what is on screen already.
    void Present();
    int FrameRate() const;
    void Limit();
    void RestUntil(unsigned long long deadline);
    // Whether an OpenGL renderer is drawn by Mesa's CPU rasterisers (llvmpipe, softpipe, swrast).
    bool IsCpuRasteriser(SDL_Renderer* renderer);

    Engine& engine_;
    SdlOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<DrawListRenderer> drawer_;
    std::unique_ptr<SdlInput> input_;
    std::shared_ptr<SdlAudioDevice> audio_;
    bool audioTried_ = false;
    DrawList list_;
    // What is on screen (valid once a frame was presented) and the size it was drawn at; a window that
    // was exposed or resized is drawn again whatever its list.
    DrawList shown_;
    const DrawList* latest_ = &list_;
    bool shownValid_ = false;
    int shownW_ = 0, shownH_ = 0;
    bool redraw_ = false;
    long presented_ = 0;
    int stillFrames_ = 0;
    long wokenByEvents_ = 0;
    // A rest ended by an event: the frame it wakes counts as one frame long, so what the input starts
    // begins at its first step instead of part-way through.
    bool wokenByEvent_ = false;
    unsigned long long deadline_ = 0;  // when the next frame is due (performance counter)
    bool quit_ = false;
    std::string screenshotFile_;
    std::string screenshotError_;
    bool screenshotSaved_ = false;
    unsigned long long started_ = 0, lastFrame_ = 0;
    double firstPresent_ = 0;
    std::function<void()> beforeStep_, afterStep_;
    bool liveInput_ = true;
    std::function<float(float)> frameTime_;
    std::string glRenderer_;
    // The window's size and place before it went fullscreen.
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
    bool windowedKnown_ = false;
};

}  // namespace engine::sdl
