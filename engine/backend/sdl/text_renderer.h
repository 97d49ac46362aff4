// Draws text blocks (runs of one style each, inline pictures) inside their box, laid out by the engine's
// text layout with SDL_ttf's measures, and keeps a cache of rendered stretches of text.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/font_library.h"
#include "engine/backend/sdl/picture_cache.h"
#include "engine/backend/sdl/soft_raster.h"
#include "engine/draw_list.h"
#include "engine/text_layout.h"

namespace engine::sdl {

using engine::PlacedPiece;

// The layout's font questions answered by SDL_ttf (faces numbered as FontFace).
class SdlTextMeasurer : public TextMeasurer {
  public:
    SdlTextMeasurer(FontLibrary& fonts, PictureCache& pictures) : fonts_(fonts), pictures_(pictures) {}
    int ChooseFace(const std::string& utf8) override;
    float LineRatio(int face) override;
    bool Metrics(int face, int pixelSize, bool bold, FontMetrics& out) override;
    float Width(int face, int pixelSize, bool bold, const std::string& utf8) override;
    float PictureAspect(PictureId picture) override;

    // Widths measured so far (a text is shaped once, not again in every frame that lays it out).
    std::size_t cachedWidths() const { return widths_.size(); }
    static constexpr std::size_t kMaxCachedWidths = 4096;  // then the cache starts again

  private:
    FontLibrary& fonts_;
    PictureCache& pictures_;
    std::unordered_map<std::string, float> widths_;  // by face, pixel size, boldness and text
};

class TextRenderer {
  public:
    TextRenderer(SDL_Renderer* renderer, FontLibrary& fonts, PictureCache& pictures);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Places the block in a box `boxWidth` x `boxHeight` pixels, sizes scaled by pixelsPerUnit.
    std::vector<PlacedPiece> Layout(const TextBlock& block, float boxWidth, float boxHeight,
                                    float pixelsPerUnit);
    // Draws the block in the box of a draw command (size, pivot, local-to-pixel matrix), tinted.
    void Draw(const TextBlock& block, Vector2 size, Vector2 pivot, const Matrix2D& localToPixels, Color tint);
    void EndFrame(long keepFrames = 120);
    // Blend straight into this surface (software path) instead of drawing through the renderer.
    void SetDirectTarget(SDL_Surface* surface) { direct_ = surface; }
    // With a frame, the direct path's quads are queued in it instead of drawn at once.
    void SetSoftFrame(SoftFrame* frame) { soft_ = frame; }
    std::size_t cachedTexts() const { return cache_.size(); }
    SdlTextMeasurer& measurer() { return measurer_; }

  private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        SDL_Surface* surface = nullptr;  // kept for the software path
        TexelSpans spans;                // of the surface
        int width = 0, height = 0;
        long lastUsed = 0;
    };
    Cached* Render(const PlacedPiece& p);

    SDL_Renderer* renderer_;
    SDL_Surface* direct_ = nullptr;
    SoftFrame* soft_ = nullptr;
    FontLibrary& fonts_;
    PictureCache& pictures_;
    SdlTextMeasurer measurer_;
    std::map<std::string, Cached> cache_;
    long frame_ = 0;
};

}  // namespace engine::sdl
