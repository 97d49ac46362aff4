// Shared set-up for the desktop backend's tests: SDL's dummy drivers (no display or sound card), the
// system fonts, pictures written into a temporary content folder, and an offscreen software canvas whose
// pixels the tests read back.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/backend/sdl/draw_list_renderer.h"
#include "engine/backend/sdl/font_library.h"
#include "support/temp_dir.h"

namespace sdltest {

inline void UseDummyDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// An offscreen frame drawn with the software renderer.
class Canvas {
  public:
    // direct: blended by our own loop into the surface (the software path of the game); otherwise drawn
    // through SDL's renderer calls (the path of the accelerated renderers).
    Canvas(int width, int height, engine::sdl::FontLibrary& fonts, bool direct = true) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        drawer_ = std::make_unique<engine::sdl::DrawListRenderer>(renderer_, fonts);
        if (direct) drawer_->SetDirectTarget(surface_);
    }
    ~Canvas() {
        drawer_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    void Draw(const engine::DrawList& list) {
        drawer_->Draw(list);
        SDL_RenderPresent(renderer_);
    }
    Rgba At(int x, int y) const {
        const auto* p = static_cast<const Uint32*>(surface_->pixels);
        const Uint32 v = p[y * (surface_->pitch / 4) + x];
        return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>(v & 0xFF), static_cast<int>(v >> 24)};
    }
    // Pixels in the rectangle that differ from `background` by more than a little.
    int CountDifferent(int x0, int y0, int x1, int y1, Rgba background) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgba c = At(x, y);
                if (std::abs(c.r - background.r) + std::abs(c.g - background.g) +
                        std::abs(c.b - background.b) >
                    60)
                    ++n;
            }
        return n;
    }
    SDL_Renderer* renderer() const { return renderer_; }
    engine::sdl::DrawListRenderer& drawer() { return *drawer_; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::sdl::DrawListRenderer> drawer_;
};

class SdlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        UseDummyDrivers();
        if (!fonts_) fonts_ = new engine::sdl::FontLibrary(engine::sdl::LocateFonts());
    }
    void SetUp() override {
        oldRoot_ = engine::Assets::Root();
        engine::Assets::SetRoot(content_.path());
    }
    void TearDown() override { engine::Assets::SetRoot(oldRoot_); }

    // Writes content/<path>.svg with the body inside an svg element of the given size.
    void WriteSvg(const std::string& path, int w, int h, const std::string& body) {
        const std::string file = content_.File(path + ".svg");
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\""
                            << h << "\" viewBox=\"0 0 " << w << " " << h << "\">" << body << "</svg>\n";
    }

    static engine::sdl::FontLibrary& fonts() { return *fonts_; }
    TempDir content_;
    std::string oldRoot_;
    static inline engine::sdl::FontLibrary* fonts_ = nullptr;
};

}  // namespace sdltest
