// Paints a frame's draw list on the page's Canvas 2D: the geometry (letterbox, camera, partial fills,
// tiling, radial fills, masks, text layout) is worked out here, the same as on the desktop, and handed to
// the page as one buffer of simple drawing operations that web_backend.js carries out in a single call.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw_list.h"
#include "engine/letterbox.h"
#include "engine/text_layout.h"

namespace engine::web {

// The operation codes of the buffer; web_backend.js reads the same numbers.
enum class PaintOp : std::uint32_t {
    Clear = 1,        // r g b, area x y w h
    ClipRect = 2,     // x y w h in pixels: save, clip
    Restore = 3,      // undo the last ClipRect, ClipPolygon or MaskBegin..End
    Quad = 4,         // picture, matrix(6), lo(2), hi(2), src uv0(2) uv1(2), colour(4), flipX, flipY, px w h
    ClipPolygon = 5,  // matrix(6), n, n points(2n): save, clip
    Text = 6,  // matrix(6), x, baseline, pixel size, bold, face, colour(4), text number, then the text's
               // offset and length in the frame's strings the first time the number is used (else -1, 0)
    MaskedQuad = 7,  // a quad's operands, then its mask's: mode (1 inside, 2 outside), picture, the mask's
                     // unit square in the quad's (6), px w h
};

// Font questions answered by the browser (measureText), cached: a width is asked for once.
class WebTextMeasurer : public TextMeasurer {
  public:
    int ChooseFace(const std::string& utf8) override;
    float LineRatio(int face) override;
    bool Metrics(int face, int pixelSize, bool bold, FontMetrics& out) override;
    float Width(int face, int pixelSize, bool bold, const std::string& utf8) override;
    float PictureAspect(PictureId picture) override;

  private:
    std::unordered_map<std::uint64_t, float> widths_;
    std::vector<FontMetrics> metrics_;
    float ratio_[2] = {0, 0};
};

// A rectangle of the page's pixels.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
};

class WebCanvas {
  public:
    // Builds the operations of the frame and has the page paint them, unless they are the very operations
    // the page shows already (the desktop's rest rule): returns whether it painted.
    bool Paint(const DrawList& list, const Letterbox& box);
    const std::vector<float>& operations() const { return shown_; }

  private:
    void DrawOne(const DrawList& list, const DrawCommand& cmd, const Matrix2D& space);
    void DrawSprite(const DrawCommand& cmd, const Matrix2D& m);
    void DrawText(const TextBlock& block, const DrawCommand& cmd, const Matrix2D& m);
    void PushQuad(PictureId picture, const Matrix2D& m, Vector2 lo, Vector2 hi, float u0, float v0, float u1,
                  float v1, Color color, bool flipX, bool flipY, float pixelWidth, float pixelHeight);
    void PushMatrix(const Matrix2D& m);
    // Whether a rectangle of pixels reaches into the letterbox.
    bool Visible(const PixelRect& r) const;
    void PushClip(float x, float y, float w, float h);
    void Announce(PictureId picture);
    // A text by its number: the page keeps the texts it was sent, so one drawn again costs no decoding.
    void PushTextId(const std::string& text);

    // Laid-out blocks by a digest of their runs, box and scale: most texts stay the same from frame to frame.
    struct Laid {
        std::vector<PlacedPiece> pieces;
        long lastUsed = 0;
    };
    const std::vector<PlacedPiece>& Layout(const TextBlock& block, float boxWidth, float boxHeight,
                                           float ppu);
    std::unordered_map<std::uint64_t, Laid> layouts_;
    long frame_ = 0;

    std::vector<float> ops_;
    std::string strings_;
    struct TextId {
        std::uint32_t id = 0;
        long lastUsed = 0;
    };
    std::unordered_map<std::string, TextId> textIds_;
    std::uint32_t nextTextId_ = 1;
    std::vector<bool> announced_;  // by picture number: handed to the page already
    WebTextMeasurer measurer_;
    float clipX_ = 0, clipY_ = 0, clipW_ = 0, clipH_ = 0;
    // The picture mask of the quads being pushed: mode (0 while none), picture, unit square to pixels, px w
    // h.
    float maskMode_ = 0, maskPicture_ = 0, maskWidth_ = 0, maskHeight_ = 0;
    Matrix2D maskOnto_;
    // The operations the page shows: kept once a frame painted whole (every picture it names decoded).
    std::vector<float> shown_;
    int shownSize_ = 0;
    bool shownValid_ = false;
};

}  // namespace engine::web
