// The software path's own drawing: affine textured or plain quads blended straight into a 32-bit surface
// (ARGB8888 or RGB888). SDL's software blitters take up to 25 ns a pixel once a sprite is tinted or
// scaled; this loop handles tint, scale, rotation and mirroring at about the cost of a plain copy.
#pragma once

#include <SDL_rect.h>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/backend/sdl/quad.h"
#include "engine/math.h"

struct SDL_Surface;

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
    // Whether texels [x0, x1) of row y are all fully opaque.
    bool Solid(int y, int x0, int x1) const {
        const Run& s = solid_[static_cast<std::size_t>(y)];
        return s.begin <= x0 && s.end >= x1;
    }

  private:
    std::vector<Run> runs_;
    std::vector<Run> solid_;               // each row's longest stretch of fully opaque texels
    std::vector<std::uint32_t> rowStart_;  // rows + 1 offsets into runs_
    int inkX0_ = 0, inkX1_ = 0, inkY0_ = 0, inkY1_ = 0;
};

// A colour for each channel value of a picture drawn untinted: red, green, blue, 256 entries each.
using ChannelMap = std::array<std::uint8_t, 768>;
// Each channel value v to round(v * tint) with the tint's channels clamped to 0..1: the texel a cached,
// tinted copy of a picture would hold, without keeping a copy for every tint.
ChannelMap ChannelMapOf(Color tint);

// One quad worked out for drawing: its clipped pixel rows, the map from pixels to texels and the tint.
// Made once, then drawn in any number of row bands with the same pixels as in one go.
struct SoftQuadPlan {
    // False when nothing would be drawn. With a channel map (alive until drawn), the texels' colours go
    // through it and the colour's alpha alone tints.
    bool Make(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Surface* src, const TexelSpans* spans,
              TexelRect texels, Vector2 localMin, Vector2 localMax, const Matrix2D& localToPixels,
              Color color, bool flipX, bool flipY, const std::uint8_t* channelMap = nullptr);
    // Draws the quad's rows within [ya, yb).
    void DrawRows(int ya, int yb);

    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // pixel bounds, clipped
    // Pixels [cx0, cx1) x [cy0, cy1) the quad paints opaque, whatever lies behind (empty when it cannot
    // tell or the quad is small): what was drawn there before it need not be drawn at all.
    int cx0 = 0, cx1 = 0, cy0 = 0, cy1 = 0;
    bool covers() const { return cx0 < cx1 && cy0 < cy1; }

  private:
    // One row's pixels as drawn: [xs, xe) inside the quad, [xs + i0, xs + i1) on the picture's ink
    // columns, with the 16.16 texel coordinates at xs.
    struct RowSpan {
        int xs = 0, xe = 0, i0 = 0, i1 = 0;
        std::int64_t fx = 0, fy = 0;
    };
    // False for a row of an upright quad that misses the picture's rows.
    bool SetUpRow(int y, RowSpan& r) const;
    void FindCover();
    void FindTurnedCover();

    std::uint32_t* pixels = nullptr;
    int pitch = 0;
    const std::uint32_t* texels = nullptr;
    int texelPitch = 0, texelW = 1, texelH = 1;
    const TexelSpans* spans = nullptr;
    const std::uint8_t* map = nullptr;
    Matrix2D inv;
    float tw = 1, th = 1, sx = 0, sy = 0, kx = 0, bx = 0, ky = 0, by = 0, dtx = 0, dty = 0;
    std::uint32_t tintR = 256, tintG = 256, tintB = 256, tintA = 256;
    std::int64_t dfx = 0, dfy = 0;
    double rdfx = 0, rdfy = 0;  // their reciprocals
    bool upright = false;
    bool columnsKnown = false;  // upright quads: every row's columns as the first row inside found them
    int columnXs = 0, columnXe = 0, columnI0 = 0, columnI1 = 0;
    std::int64_t columnFx = 0;
};

// A frame drawn by our own loop: the clear and the quads are queued, then drawn band by band of rows, so
// the band being drawn stays in the core's own cache instead of being fetched again for every sprite that
// touches it (a 720 x 1280 frame is several times that cache; 128 rows of it fit). Pictures and masks queued
// must stay alive until Flush.
class SoftFrame {
  public:
    explicit SoftFrame(int bandRows = 128) : bandRows_(bandRows > 0 ? bandRows : 128) {}

    // Starts a frame into target (32-bit pixels); anything still queued is dropped.
    void Begin(SDL_Surface* target);
    SDL_Surface* target() const { return target_; }
    // The whole target in `bars`, the area in `background`, before anything queued after it.
    void Clear(const SDL_Rect& area, std::uint32_t bars, std::uint32_t background);
    // Queues a quad, drawn as SoftQuad would draw it (the channel map is copied).
    void Quad(const SDL_Rect& clip, const SDL_Surface* src, const TexelSpans* spans, TexelRect texels,
              Vector2 localMin, Vector2 localMax, const Matrix2D& localToPixels, Color color,
              bool flipX = false, bool flipY = false, const ChannelMap* channelMap = nullptr);
    // Draws what is queued, in order; call before anything else draws into the target and at the end.
    void Flush();
    std::size_t queued() const { return count_; }

  private:
    SDL_Surface* target_ = nullptr;
    int bandRows_;
    bool clearPending_ = false;
    SDL_Rect area_{0, 0, 0, 0};
    std::uint32_t bars_ = 0, background_ = 0;
    std::vector<SoftQuadPlan> plans_;
    std::size_t count_ = 0;
    std::deque<ChannelMap> maps_;  // a deque: the plans point into it while it grows
    std::size_t mapCount_ = 0;
    std::vector<std::uint32_t> covers_, bandCovers_;  // plans that cover; those meeting the band
};

// Whether the pixel loops may go eight pixels at a time where the core can (AVX2; on by default), or
// keep to four: the pixels are the same either way (for tests and benchmarks).
void UseWideSimd(bool on);
// Whether slightly turned rows are drawn in pieces along texel rows (on by default) or texel by texel
// along their line: the pixels are the same either way (for tests and benchmarks).
void UseTurnedPieces(bool on);

// Draws the quad localMin..localMax (y up; the texture's top row at localMax.y) through `localToPixels`,
// sampling `src` (ARGB8888; nullptr for a plain rectangle) inside the texel rectangle, tinted by color,
// clipped to `clip`. `spans` (built from `src`, or nullptr) only makes it faster: the pixels are the same.
void SoftQuad(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Surface* src, const TexelSpans* spans,
              TexelRect texels, Vector2 localMin, Vector2 localMax, const Matrix2D& localToPixels,
              Color color, bool flipX = false, bool flipY = false, const ChannelMap* channelMap = nullptr);

}  // namespace engine::sdl
