// The software path's own drawing: affine textured or plain quads blended straight into a 32-bit surface
// (ARGB8888 or RGB888). SDL's software blitters take up to 25 ns a pixel once a sprite is tinted or
// scaled; this loop handles tint, scale, rotation and mirroring at about the cost of a plain copy.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/backend/sdl/quad.h"
#include "engine/math.h"

struct SDL_Surface;
struct SDL_Rect;

namespace engine::sdl {

// Where each row of a cached picture is see-through, fully opaque or in between, worked out once when
// the picture is cached: drawing then skips the see-through stretches without reading them, copies the
// opaque ones without reading what lies behind, and blends only the rest.
class TexelSpans {
public:
    struct Run {
        std::uint16_t begin = 0, end = 0;  // texel columns [begin, end)
        bool opaque = false;               // every texel fully opaque; otherwise any alpha, see-through too
    };

    TexelSpans() = default;
    // The runs of an ARGB8888 surface; empty (and unusable) for anything else.
    static TexelSpans Of(const SDL_Surface* surface);

    bool empty() const { return rowStart_.empty(); }
    int rows() const { return empty() ? 0 : static_cast<int>(rowStart_.size()) - 1; }
    const Run* RowBegin(int y) const { return runs_.data() + rowStart_[static_cast<std::size_t>(y)]; }
    const Run* RowEnd(int y) const { return runs_.data() + rowStart_[static_cast<std::size_t>(y) + 1]; }
    // The smallest texel rectangle [x0, x1) x [y0, y1) outside which every texel is fully see-through.
    int inkX0() const { return inkX0_; }
    int inkX1() const { return inkX1_; }
    int inkY0() const { return inkY0_; }
    int inkY1() const { return inkY1_; }

private:
    std::vector<Run> runs_;
    std::vector<std::uint32_t> rowStart_;  // rows + 1 offsets into runs_
    int inkX0_ = 0, inkX1_ = 0, inkY0_ = 0, inkY1_ = 0;
};

// Draws the quad localMin..localMax (y up; the texture's top row at localMax.y) through `localToPixels`,
// sampling `src` (ARGB8888; nullptr for a plain rectangle) inside the texel rectangle, tinted by color,
// clipped to `clip`. `spans` (built from `src`, or nullptr) only makes it faster: the pixels are the same.
void SoftQuad(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Surface* src, const TexelSpans* spans,
              TexelRect texels, Vector2 localMin, Vector2 localMax, const Matrix2D& localToPixels, Color color,
              bool flipX = false, bool flipY = false);

}  // namespace engine::sdl
