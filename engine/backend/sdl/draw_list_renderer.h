// Draws a frame's draw list on an SDL renderer: the world through the camera, then the UI, both in the
// letterboxed reference area. Sprite masks take a CPU path (alpha multiplied into a cached texture),
// which every renderer accepts, the software one included; axis-aligned rectangle masks become clip rects.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/backend/sdl/font_library.h"
#include "engine/backend/sdl/letterbox.h"
#include "engine/backend/sdl/picture_cache.h"
#include "engine/backend/sdl/text_renderer.h"
#include "engine/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;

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

    const Letterbox& letterbox() const { return box_; }
    PictureCache& pictures() { return pictures_; }
    TextRenderer& text() { return text_; }
    std::size_t cachedMaskComposites() const { return composites_.size(); }
    long compositesBuilt() const { return compositesBuilt_; }

private:
    void DrawOne(const DrawList& list, const DrawCommand& cmd, const Matrix2D& space);
    void DrawSprite(const DrawCommand& cmd, const Matrix2D& m);
    void DrawTiled(const DrawCommand& cmd, const Matrix2D& m, SDL_Texture* tex, int tw, int th, Vector2 lo,
                   Vector2 hi);
    void DrawRadial(const DrawCommand& cmd, const Matrix2D& m, SDL_Texture* tex, int tw, int th, float sx,
                    float sy, float sw, float sh);
    void DrawComposite(const DrawCommand& cmd, const Matrix2D& m, const MaskShape& mask, const Matrix2D& maskM);

    struct Composite {
        SDL_Texture* texture = nullptr;
        float x = 0, y = 0;
        int w = 0, h = 0;
        long lastUsed = 0;
    };

    SDL_Renderer* renderer_;
    PictureCache pictures_;
    TextRenderer text_;
    Letterbox box_;
    std::map<std::uint64_t, Composite> composites_;
    long frame_ = 0;
    long compositesBuilt_ = 0;
};

}  // namespace engine::sdl
