#include "engine/backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace engine::sdl {

namespace {
// Whether a GPU is there to draw: on Linux a render node or card under /dev/dri. Elsewhere we cannot
// tell without trying, so yes.
bool HasGpuDevice() {
#ifdef __linux__
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

// Whether the renderer SDL would pick first draws through OpenGL (or OpenGL ES).
bool DefaultRendererUsesOpenGL() {
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    std::string name;
    if (hint && *hint) {
        name = hint;
    } else {
        SDL_RendererInfo info;
        if (SDL_GetNumRenderDrivers() > 0 && SDL_GetRenderDriverInfo(0, &info) == 0) name = info.name;
    }
    return name.rfind("opengl", 0) == 0;
}

double Seconds(Uint64 ticks) {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}
}  // namespace

SdlBackend::SdlBackend(Engine& engine, const SdlOptions& options) : engine_(engine), options_(options) {
    started_ = SDL_GetPerformanceCounter();
    if (options_.software) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw SdlError(std::string("cannot start SDL video (") + SDL_GetError() +
                       "); with no display, run with --headless or SDL_VIDEODRIVER=dummy");
    // With no display SDL quietly falls back to drawing offscreen: a player would see nothing at all.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!options_.hidden && driver && std::strcmp(driver, "offscreen") == 0 && !(asked && *asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw SdlError(
            "no display found to open the window on; run with --headless, or save frames with --screenshot "
            "FILE --frames N");
    }
    IMG_Init(IMG_INIT_PNG);
    // Gamepads are a nicety: without the subsystem the game still plays with keys and pointer.
    const bool pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!pads) LogWarning(std::string("gamepads unavailable: ") + SDL_GetError());

    int w = options_.width, h = options_.height;
    if (w <= 0 || h <= 0) {
        w = static_cast<int>(kReferenceWidth);
        h = static_cast<int>(kReferenceHeight);
        SDL_Rect usable;
        if (!options_.hidden && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
            const float s =
                std::min({1.0f, usable.w * 0.95f / kReferenceWidth, usable.h * 0.92f / kReferenceHeight});
            w = std::max(90, static_cast<int>(kReferenceWidth * s));
            h = std::max(160, static_cast<int>(kReferenceHeight * s));
        }
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.hidden) flags |= SDL_WINDOW_HIDDEN;
    // An OpenGL renderer needs an OpenGL window; made without one, SDL destroys and makes the window
    // again when the renderer comes. Asking for it at once makes the window only once.
    // Without a GPU device Mesa can only rasterise on the CPU: the software path then, without loading
    // OpenGL at all (its driver alone holds tens of megabytes).
    bool accelerated = !options_.software;
    if (accelerated && !HasGpuDevice()) {
        Log("renderer: no GPU device; using the software path");
        accelerated = false;
    }
    if (accelerated && DefaultRendererUsesOpenGL()) flags |= SDL_WINDOW_OPENGL;
    window_ =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) throw SdlError(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 90, 160);
    // Made as a window first, so that leaving fullscreen has a size and a place to go back to.
    if (options_.fullscreen) SetFullscreen(true);
    if (!options_.iconPicture.empty()) SetWindowIcon();

    // Vsync paces the frames when the cap is the display's rate; a lower cap uses the limiter alone.
    vsync_ = accelerated && options_.fpsCap == 0 && options_.fixedFrameSeconds <= 0;
    if (accelerated) {
        renderer_ = SDL_CreateRenderer(window_, -1,
                                       SDL_RENDERER_ACCELERATED | (vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0));
        // Without a GPU driver the "accelerated" renderer is Mesa rasterising on the CPU: several times
        // the CPU time and memory of our own software path for the same frame. Keep it only on a GPU.
        if (renderer_ && IsCpuRasteriser(renderer_)) {
            Log(std::string("renderer: ") + glRenderer_ + " rasterises on the CPU; using the software path");
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
    }
    if (!renderer_) {
        vsync_ = false;
        // The window's own pixels go straight to the display; left to itself SDL may put them through
        // an OpenGL texture on an OpenGL window, which is the CPU rasteriser again.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        SDL_DestroyWindow(window_);
        throw SdlError(std::string("cannot create a renderer: ") + SDL_GetError());
    }
    try {
        fonts_ = std::make_unique<FontLibrary>(LocateFonts());
    } catch (...) {
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        throw;
    }
    drawer_ = std::make_unique<DrawListRenderer>(renderer_, *fonts_);
    input_ = std::make_unique<SdlInput>(engine_.input());
    if (pads) input_->OpenGamepads();
    UpdateLetterbox();
    lastFrame_ = SDL_GetPerformanceCounter();
}

SdlBackend::~SdlBackend() {
    if (audio_ && engine_.audio().device() == audio_.get()) engine_.audio().SetDevice(nullptr);
    audio_.reset();
    input_.reset();
    drawer_.reset();
    fonts_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlBackend::IsCpuRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    // The renderer made its context current; ask the driver who draws.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* r = getString ? getString(kGlRenderer) : nullptr;
    glRenderer_ = r ? reinterpret_cast<const char*>(r) : "";
    std::string lower = glRenderer_;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(cpu) != std::string::npos) return true;
    return false;
}

const char* SdlBackend::rendererName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

void SdlBackend::UpdateLetterbox() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    input_->SetLetterbox(Letterbox::Fit(pw, ph), ww > 0 ? static_cast<float>(pw) / ww : 1.0f);
}

bool SdlBackend::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlBackend::SetFullscreen(bool on) {
    if (on == fullscreen()) return;
    if (on) {
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        windowedKnown_ = true;
        // Fullscreen is a request to the window manager; with none, nothing answers it and SDL takes the
        // window for display-sized while it keeps its size (the picture shifted and cut). Covering the
        // display as a window first makes both agree either way.
        SDL_Rect bounds;
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        }
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        // Back to the window as it was: a window manager would restore it, but without one SDL keeps the
        // display's size for it.
        if (windowedKnown_) {
            SDL_SetWindowSize(window_, windowedW_, windowedH_);
            SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        }
    }
    if (input_) UpdateLetterbox();
}

void SdlBackend::SetWindowIcon() {
    // A desktop shows the installed icon for the launcher; this one is for the window list and the task
    // bar while the game runs. A missing icon is only logged: the game plays as well without.
    const std::string file = Assets::FileOf(options_.iconPicture, ".svg");
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, 128, 128) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!icon) {
        LogWarning("window icon unreadable: " + file);
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void SdlBackend::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void SdlBackend::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) UpdateLetterbox();
    // What the window showed may be gone (uncovered, shown again, resized): it is drawn anew.
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
         e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        redraw_ = true;
    if (!liveInput_) {
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            quit_ = true;
        return;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        engine_.clock().focused = false;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        engine_.clock().focused = true;
    switch (input_->Handle(e)) {
        case SdlInput::Action::Quit:
            quit_ = true;
            break;
        case SdlInput::Action::ToggleFullscreen:
            SetFullscreen(!fullscreen());
            break;
        case SdlInput::Action::None:
            break;
    }
}

bool SdlBackend::StepFrame() {
    UpdateLetterbox();
    PumpEvents();
    if (quit_) return false;
    const Uint64 now = SDL_GetPerformanceCounter();
    float dt = options_.fixedFrameSeconds > 0 ? options_.fixedFrameSeconds
                                              : static_cast<float>(Seconds(now - lastFrame_));
    if (wokenByEvent_) dt = std::min(dt, static_cast<float>(1.0 / FrameRate()));
    wokenByEvent_ = false;
    lastFrame_ = now;
    if (beforeStep_) beforeStep_();
    if (frameTime_) dt = frameTime_(dt);
    engine_.Step(dt);
    if (afterStep_) afterStep_();
    if (audio_) audio_->Pump();
    engine_.BuildDrawList(list_);
    latest_ = &list_;
    Present();
    // The sound device opens once the first frame is on screen: the player sees the game sooner, and what
    // plays until then carries on from its place on the device.
    if (options_.audio && !audioTried_) {
        audioTried_ = true;
        audio_ = SdlAudioDevice::Open();
        if (audio_) engine_.audio().SetDevice(audio_);
    }
    Limit();
    return !quit_;
}

void SdlBackend::Present() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const bool still = options_.rest && shownValid_ && !redraw_ && screenshotFile_.empty() && w == shownW_ &&
                       h == shownH_ && SamePicture(list_, shown_);
    if (still) {
        ++stillFrames_;
        return;
    }
    stillFrames_ = 0;
    redraw_ = false;
    SDL_RendererInfo info;
    // The software renderer draws into the window's surface; our own blending into it is much faster.
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        drawer_->SetDirectTarget(SDL_GetWindowSurface(window_));
    // The list on screen is kept to rest: the renderer compares its world layer with it instead of keeping
    // and comparing a copy of its own (the whole frame was compared above).
    if (options_.rest && shownValid_)
        drawer_->Draw(list_, shown_);
    else
        drawer_->Draw(list_);
    if (!screenshotFile_.empty()) {
        screenshotSaved_ = SaveScreenshot(screenshotFile_);
        screenshotFile_.clear();
    }
    SDL_RenderPresent(renderer_);
    ++presented_;
    if (firstPresent_ == 0) {
        firstPresent_ = Seconds(SDL_GetPerformanceCounter() - started_);
        // The start-up benchmark waits for this line.
        Log("first frame presented, " + std::to_string(static_cast<int>(firstPresent_ * 1000 + 0.5)) +
            " ms after the window was asked for");
    }
    if (options_.rest) {
        // What is on screen is kept by swapping, not copying: the next frame is built into the list that
        // was on screen before, cleared first.
        std::swap(shown_, list_);
        latest_ = &shown_;
        shownValid_ = true;
        shownW_ = w;
        shownH_ = h;
    }
}

int SdlBackend::FrameRate() const {
    int fps = options_.fpsCap > 0 ? options_.fpsCap : engine_.clock().targetFrameRate;
    if (fps <= 0) fps = 60;
    if (options_.fpsCap > 0) fps = std::min(fps, options_.fpsCap);
    return fps;
}

bool SdlBackend::resting() const {
    // Frames of fixed length (screenshots, tests) and replays, whose frames are the recording's, never rest.
    return options_.rest && options_.fixedFrameSeconds <= 0 && !frameTime_ &&
           stillFrames_ >= kStillFramesBeforeRest;
}

void SdlBackend::Limit() {
    if (options_.fixedFrameSeconds > 0) return;  // screenshots and tests run as fast as they can
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 now = SDL_GetPerformanceCounter();
    if (resting()) {
        RestUntil(lastFrame_ + freq / kRestFps);
        deadline_ = SDL_GetPerformanceCounter();  // the frames that follow are paced from here
        return;
    }
    // Frames are due at whole periods from each other, however long each one took or slept: a sleep
    // that overshoots a little is made up by the next one, so 60 a second are 60, not 58.
    const Uint64 period = freq / static_cast<Uint64>(FrameRate());
    if (deadline_ == 0) deadline_ = lastFrame_;
    deadline_ += period;
    // More than a frame late (a slow frame, a window being dragged): start counting again from now
    // rather than hurrying through the frames that were missed.
    if (now > deadline_ + period) deadline_ = now;
    if (deadline_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(Seconds(deadline_ - now)));
}

void SdlBackend::RestUntil(unsigned long long deadline) {
    for (;;) {
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now >= deadline) return;
        // Whole milliseconds, rounded up: SDL waits for the window's events or the time, whichever is first.
        const int ms = static_cast<int>(std::ceil(Seconds(deadline - now) * 1000));
        // The event is taken and handled here, as the next frame's own events are: left in the queue it
        // would wait behind the marker SDL puts at the end of what one poll takes, a frame late.
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, ms) == 1) {
            HandleEvent(e);
            ++wokenByEvents_;
            wokenByEvent_ = true;
            stillFrames_ = 0;
            return;
        }
    }
}

void SdlBackend::Run(long frames) {
    for (long i = 0; frames <= 0 || i < frames; ++i)
        if (!StepFrame()) break;
}

bool SdlBackend::SaveScreenshot(const std::string& file) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        screenshotError_ = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (!ok) screenshotError_ = SDL_GetError();
    if (ok) {
        // The frame is opaque; pixels read from some renderers leave alpha at 0.
        auto* p = static_cast<Uint32*>(s->pixels);
        for (int i = 0; i < w * h; ++i) p[i] |= 0xFF000000u;
        ok = IMG_SavePNG(s, file.c_str()) == 0;
        if (!ok) screenshotError_ = std::string("cannot write ") + file + ": " + IMG_GetError();
    }
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine::sdl
