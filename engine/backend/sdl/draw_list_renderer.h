// Draws a frame's draw list on an SDL renderer: the world through the camera, then the UI, both in the
// letterboxed reference area. Sprite masks take a CPU path (alpha multiplied into a cached texture),
// which every renderer accepts, the software one included; axis-aligned rectangle masks become clip rects.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/backend/sdl/font_library.h"
#include "engine/backend/sdl/picture_cache.h"
#include "engine/backend/sdl/quad.h"
#include "engine/backend/sdl/soft_raster.h"
#include "engine/backend/sdl/text_renderer.h"
#include "engine/draw_list.h"
#include "engine/letterbox.h"

struct SDL_Renderer;
#include <SDL_rect.h>

struct SDL_Texture;
struct SDL_Surface;

namespace engine::sdl {

class DrawListRenderer {
  public:
    DrawListRenderer(SDL_Renderer* renderer, FontLibrary& fonts);
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    // Clears the output and draws the list letterboxed into the renderer's whole output.
    void Draw(const DrawList& list);
    void Draw(const DrawList& list, const Letterbox& box);
    // Draws the list where the caller keeps the list it had drawn last into this target, `onScreen`, and
    // compares whole frames itself (the frame loop does, to rest): the software path then keeps no copy of
    // its own, draws every layer but a world that stood still, and never leaves a whole frame as it was.
    // `onScreen` must be the list of this renderer's last Draw.
    void Draw(const DrawList& list, const DrawList& onScreen);

    // With the software renderer, the surface it draws into: sprites, text and masks are then blended
    // straight into it by our own loop (SDL's software blitters are slow once tinted or scaled).
    void SetDirectTarget(SDL_Surface* surface);
    SDL_Surface* directTarget() const { return direct_; }

    const Letterbox& letterbox() const { return box_; }
    PictureCache& pictures() { return pictures_; }
    TextRenderer& text() { return text_; }
    std::size_t cachedMaskComposites() const { return composites_.size(); }
    long compositesBuilt() const { return compositesBuilt_; }
    // Software path: frames whose every layer was as the frame before (left as they were, nothing
    // drawn), and frames whose world was (restored from the copy kept of it, the UI drawn over it).
    long framesKept() const { return framesKept_; }
    long worldLayersKept() const { return worldLayersKept_; }

  private:
    void DrawOne(const DrawList& list, const DrawCommand& cmd, const Matrix2D& space);
    // Software path: which layers can stay as the last frame drew them; true when the whole frame can.
    bool KeepLayers(const DrawList& list, const Letterbox& box, const DrawList* onScreen);
    void DrawIn(const DrawList& list, const Letterbox& box, const DrawList* onScreen);
    void KeepWorldLayer();
    void RestoreWorldLayer();
    void DrawSprite(const DrawCommand& cmd, const Matrix2D& m);
    void DrawTiled(const DrawCommand& cmd, const Matrix2D& m, SDL_Texture* tex, const SDL_Surface* surface,
                   const TexelSpans* spans, int tw, int th, Vector2 lo, Vector2 hi);
    void DrawRadial(const DrawCommand& cmd, const Matrix2D& m, SDL_Texture* tex, int tw, int th, float sx,
                    float sy, float sw, float sh);
    void Quad(SDL_Texture* tex, const SDL_Surface* surface, const TexelSpans* spans, TexelRect src,
              Vector2 lo, Vector2 hi, const Matrix2D& m, Color color, bool flipX, bool flipY);
    void SetClip(const SDL_Rect& clip);
    void DrawComposite(const DrawCommand& cmd, const Matrix2D& m, const MaskShape& mask,
                       const Matrix2D& maskM);

    struct Composite {
        SDL_Texture* texture = nullptr;
        SDL_Surface* surface = nullptr;
        TexelSpans spans;  // of the surface
        ChannelMap map{};  // the software path's tint of the untinted surface, for mapColor
        Color mapColor{-1, -1, -1, -1};
        float x = 0, y = 0;
        int w = 0, h = 0;
        long lastUsed = 0;
    };

    SDL_Renderer* renderer_;
    SDL_Surface* direct_ = nullptr;
    SDL_Rect clip_{0, 0, 0, 0};
    SoftFrame soft_;  // the software path's queue of quads
    PictureCache pictures_;
    TextRenderer text_;
    Letterbox box_;
    std::map<std::uint64_t, Composite> composites_;
    long frame_ = 0;
    long compositesBuilt_ = 0;

    // The last frame the software path drew, to tell which layers changed since: a copy of its own when
    // the caller keeps none (lastKept_).
    DrawList last_;
    bool lastKept_ = false;
    Letterbox lastBox_;
    const SDL_Surface* lastTarget_ = nullptr;
    const void* lastPixels_ = nullptr;
    int lastW_ = 0, lastH_ = 0;
    bool lastValid_ = false;
    bool worldSame_ = false;                // this frame's world is the last frame's
    std::vector<std::uint32_t> worldShot_;  // the target's pixels with the world drawn alone, when kept
    bool worldShotValid_ = false;
    long framesKept_ = 0, worldLayersKept_ = 0;
};

}  // namespace engine::sdl
