#include "engine/backend/web/web_canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/picture_size.h"

// The page's side (web_backend.js).
extern "C" {
void hs_web_picture(std::uint32_t id, const char* bytes, int length, const char* type);
int hs_web_paint(const float* ops, int count, const char* strings, int stringsLength);
float hs_web_measure(int face, int pixelSize, int bold, const char* text, int length);
float hs_web_font_extent(int face, int pixelSize, int bold, int below);
}

namespace engine::web {

namespace {
float ColumnLength(float a, float b) {
    return std::sqrt(a * a + b * b);
}

bool KeepsAxes(const Matrix2D& m) {
    const float big = std::max(std::fabs(m.a), std::fabs(m.d));
    return std::fabs(m.b) <= 1e-4f * big && std::fabs(m.c) <= 1e-4f * big;
}

PixelRect PixelBounds(const Matrix2D& m, Vector2 lo, Vector2 hi) {
    const Vector2 c[4] = {m.Apply(lo), m.Apply({hi.x, lo.y}), m.Apply(hi), m.Apply({lo.x, hi.y})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    x0 = std::floor(x0), y0 = std::floor(y0);
    return {x0, y0, std::ceil(x1) - x0, std::ceil(y1) - y0};
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

struct Fnv {
    std::uint64_t h = 1469598103934665603ULL;
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
    }
    template <typename T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
};

// The page draws every picture into the unit square, y down (as images are stored): this puts that square
// on the quad lo..hi of the command's local units, mirrored as asked.
Matrix2D UnitSquareOnto(Vector2 lo, Vector2 hi, bool flipX, bool flipY) {
    Matrix2D u{hi.x - lo.x, 0, 0, -(hi.y - lo.y), lo.x, hi.y};
    if (flipX) u = u * Matrix2D{-1, 0, 0, 1, 1, 0};
    if (flipY) u = u * Matrix2D{1, 0, 0, -1, 0, 1};
    return u;
}

bool HasWideCharacter(const std::string& utf8) {
    for (char32_t c : DecodeUtf8(utf8))
        if (c >= 0x2E80) return true;
    return false;
}
}  // namespace

// ---- fonts -------------------------------------------------------------------------------------------

int WebTextMeasurer::ChooseFace(const std::string& utf8) {
    // The Latin face has no Chinese; the Chinese face is set for any text that holds some.
    return HasWideCharacter(utf8) ? 1 : 0;
}

float WebTextMeasurer::LineRatio(int face) {
    face = face == 1 ? 1 : 0;
    if (ratio_[face] == 0) {
        const float asc = hs_web_font_extent(face, 100, 0, 0), desc = hs_web_font_extent(face, 100, 0, 1);
        ratio_[face] = std::max(0.5f, (asc + desc) / 100.0f);
    }
    return ratio_[face];
}

bool WebTextMeasurer::Metrics(int face, int pixelSize, bool bold, FontMetrics& out) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    // By face, size and weight in a table (a few thousand sizes at most): asked for every piece of text.
    const auto key = static_cast<std::size_t>(((face == 1 ? 1024 : 0) + pixelSize) * 2 + (bold ? 1 : 0));
    if (metrics_.empty()) metrics_.resize(4096);
    FontMetrics& m = metrics_[key];
    if (m.height <= 0) {
        m.ascent = std::round(hs_web_font_extent(face, pixelSize, bold, 0));
        m.descent = std::round(hs_web_font_extent(face, pixelSize, bold, 1));
        m.lineSkip = m.ascent + m.descent;
        m.height = m.ascent + m.descent;
    }
    out = m;
    return true;
}

float WebTextMeasurer::Width(int face, int pixelSize, bool bold, const std::string& utf8) {
    if (utf8.empty()) return 0;
    pixelSize = std::clamp(pixelSize, 4, 512);
    // By a 64-bit digest of the question: no key text is built for every word of every layout.
    Fnv key;
    key.Add(face), key.Add(pixelSize), key.Add(bold), key.Bytes(utf8.data(), utf8.size());
    if (widths_.size() > 20000) widths_.clear();  // a counter that changes every frame must not grow it
    auto [it, fresh] = widths_.try_emplace(key.h, 0.0f);
    if (fresh)
        it->second =
            hs_web_measure(face, pixelSize, bold ? 1 : 0, utf8.data(), static_cast<int>(utf8.size()));
    return it->second;
}

float WebTextMeasurer::PictureAspect(PictureId picture) {
    const Vector2 s = PictureSize(picture);
    return s.y > 0 ? s.x / s.y : 1.0f;
}

// ---- the frame ---------------------------------------------------------------------------------------

void WebCanvas::Announce(PictureId picture) {
    // Asked for every quad of every frame: a flag by picture number, not a search.
    if (picture == kNoPicture || (picture < announced_.size() && announced_[picture])) return;
    if (picture >= announced_.size()) announced_.resize(picture + 1, false);
    announced_[picture] = true;
    const std::string& path = Pictures::PathOf(picture);
    for (const char* ext : {".svg", ".png"}) {
        const auto bytes = Assets::ReadBytes(path, ext);
        if (!bytes) continue;
        hs_web_picture(picture, bytes->data(), static_cast<int>(bytes->size()),
                       std::strcmp(ext, ".svg") == 0 ? "image/svg+xml" : "image/png");
        return;
    }
    LogError("picture not found: " + path + " (no " + Assets::FileOf(path, ".svg") + " or .png)");
}

bool WebCanvas::Visible(const PixelRect& r) const {
    return r.x < clipX_ + clipW_ && r.y < clipY_ + clipH_ && r.x + r.w > clipX_ && r.y + r.h > clipY_;
}

void WebCanvas::PushMatrix(const Matrix2D& m) {
    ops_.insert(ops_.end(), {m.a, m.b, m.c, m.d, m.tx, m.ty});
}

void WebCanvas::PushClip(float x, float y, float w, float h) {
    ops_.insert(ops_.end(), {static_cast<float>(PaintOp::ClipRect), x, y, w, h});
}

void WebCanvas::PushQuad(PictureId picture, const Matrix2D& m, Vector2 lo, Vector2 hi, float u0, float v0,
                         float u1, float v1, Color color, bool flipX, bool flipY, float pw, float ph) {
    if (color.a <= 0) return;
    const Matrix2D full = m * UnitSquareOnto(lo, hi, flipX, flipY);
    // What falls wholly outside the letterbox is not handed to the page (nor its picture decoded).
    if (!Visible(PixelBounds(full, {0, 0}, {1, 1}))) return;
    Announce(picture);
    ops_.push_back(static_cast<float>(maskMode_ > 0 ? PaintOp::MaskedQuad : PaintOp::Quad));
    ops_.push_back(static_cast<float>(picture));
    PushMatrix(full);
    ops_.insert(ops_.end(), {u0, v0, u1, v1, Clamp01(color.r), Clamp01(color.g), Clamp01(color.b),
                             Clamp01(color.a), pw, ph});
    if (maskMode_ > 0) {
        const Matrix2D r = full.Inverse() * maskOnto_;  // in the quad's own frame: the same while both move
        ops_.insert(ops_.end(),
                    {maskMode_, maskPicture_, r.a, r.b, r.c, r.d, r.tx, r.ty, maskWidth_, maskHeight_});
    }
}

const std::vector<PlacedPiece>& WebCanvas::Layout(const TextBlock& block, float boxWidth, float boxHeight,
                                                  float ppu) {
    Fnv key;
    for (const TextRun& r : block.runs) {
        key.Add(r.text.size());
        key.Bytes(r.text.data(), r.text.size());
        key.Add(r.color.r), key.Add(r.color.g), key.Add(r.color.b), key.Add(r.color.a);
        key.Add(r.size), key.Add(r.bold), key.Add(r.inlinePicture);
    }
    key.Add(block.align), key.Add(block.wrap), key.Add(boxWidth), key.Add(boxHeight), key.Add(ppu);
    Laid& laid = layouts_[key.h];
    if (laid.lastUsed == 0) laid.pieces = LayoutText(block, boxWidth, boxHeight, ppu, measurer_);
    laid.lastUsed = frame_;
    return laid.pieces;
}

void WebCanvas::PushTextId(const std::string& text) {
    auto [it, fresh] = textIds_.try_emplace(text, TextId{nextTextId_, frame_});
    it->second.lastUsed = frame_;
    ops_.push_back(static_cast<float>(it->second.id));
    if (!fresh) {
        ops_.insert(ops_.end(), {-1.0f, 0.0f});
        return;
    }
    // Numbers stay exact in a float up to 2^24; past it they start again, every text sent anew.
    if (++nextTextId_ >= (1u << 24)) {
        nextTextId_ = 1;
        textIds_.clear();
    }
    ops_.insert(ops_.end(), {static_cast<float>(strings_.size()), static_cast<float>(text.size())});
    strings_ += text;
}

bool WebCanvas::Paint(const DrawList& list, const Letterbox& box) {
    // A block not drawn for a couple of seconds (a counter that moved on) is laid out again if it returns;
    // a text not drawn as long is sent to the page again (it forgets its texts later than this).
    if (++frame_ % 120 == 0) {
        for (auto it = layouts_.begin(); it != layouts_.end();)
            it = frame_ - it->second.lastUsed > 120 ? layouts_.erase(it) : std::next(it);
        for (auto it = textIds_.begin(); it != textIds_.end();)
            it = frame_ - it->second.lastUsed > 120 ? textIds_.erase(it) : std::next(it);
    }
    ops_.clear();
    strings_.clear();
    const Color bg = list.camera.background;
    ops_.insert(ops_.end(), {static_cast<float>(PaintOp::Clear), Clamp01(bg.r), Clamp01(bg.g), Clamp01(bg.b),
                             box.x, box.y, box.width, box.height});
    clipX_ = box.x, clipY_ = box.y, clipW_ = box.width, clipH_ = box.height;
    PushClip(box.x, box.y, box.width, box.height);
    const Matrix2D ref = box.ReferenceToPixels();
    const Matrix2D world = ref * Letterbox::WorldToReference(list.camera);
    for (const DrawCommand& c : list.world) DrawOne(list, c, world);
    for (const DrawCommand& c : list.ui) DrawOne(list, c, ref);
    ops_.push_back(static_cast<float>(PaintOp::Restore));
    // The same operations on a canvas of the same size paint the same picture (a text sent anew has its
    // bytes' place in them): the page keeps what it shows. A frame that left out a picture still being
    // decoded is painted again once it can be whole.
    const int size = box.outputWidth * 65536 + box.outputHeight;
    if (shownValid_ && size == shownSize_ && ops_ == shown_) return false;
    shownValid_ = hs_web_paint(ops_.data(), static_cast<int>(ops_.size()), strings_.data(),
                               static_cast<int>(strings_.size())) != 0;
    shownSize_ = size;
    ops_.swap(shown_);
    return true;
}

void WebCanvas::DrawOne(const DrawList& list, const DrawCommand& cmd, const Matrix2D& space) {
    const Matrix2D m = space * cmd.transform;
    const bool masked = cmd.mask >= 0 && static_cast<std::size_t>(cmd.mask) < list.masks.size() &&
                        cmd.maskMode != MaskMode::None;
    const TextBlock* text = nullptr;
    if (cmd.kind == DrawKind::Text) {
        if (cmd.text < 0 || static_cast<std::size_t>(cmd.text) >= list.texts.size()) return;
        text = &list.texts[static_cast<std::size_t>(cmd.text)];
    }
    auto draw = [&] {
        if (text)
            DrawText(*text, cmd, m);
        else
            DrawSprite(cmd, m);
    };
    if (!masked) return draw();
    const MaskShape& mask = list.masks[static_cast<std::size_t>(cmd.mask)];
    const Matrix2D maskM = space * mask.transform;
    const Vector2 mlo{-mask.pivot.x * mask.size.x, -mask.pivot.y * mask.size.y};
    const Vector2 mhi{mlo.x + mask.size.x, mlo.y + mask.size.y};
    // As on the desktop: an upright plain rectangle (a scroll view's viewport) clips, and so does any mask
    // of text, as near as a rectangle can; text outside a mask is drawn whole.
    const bool rectangle = mask.picture == kNoPicture && KeepsAxes(maskM);
    if ((rectangle || text) && cmd.maskMode == MaskMode::VisibleInside) {
        const PixelRect clip = Intersect(PixelBounds(maskM, mlo, mhi), {clipX_, clipY_, clipW_, clipH_});
        if (clip.w <= 0 || clip.h <= 0) return;
        PushClip(clip.x, clip.y, clip.w, clip.h);
        draw();
        ops_.push_back(static_cast<float>(PaintOp::Restore));
        return;
    }
    if (text) return draw();
    // A picture mask goes with each quad of the sprite: the page keeps the picture cut by the mask as a
    // bitmap while the two stay as they are (a wall's layers scrolling with it).
    Announce(mask.picture);
    maskOnto_ = maskM * UnitSquareOnto(mlo, mhi, false, false);
    maskPicture_ = static_cast<float>(mask.picture);
    maskWidth_ = std::fabs(mask.size.x) * ColumnLength(maskM.a, maskM.b);
    maskHeight_ = std::fabs(mask.size.y) * ColumnLength(maskM.c, maskM.d);
    maskMode_ = cmd.maskMode == MaskMode::VisibleInside ? 1.0f : 2.0f;
    DrawSprite(cmd, m);
    maskMode_ = 0;
}

void WebCanvas::DrawSprite(const DrawCommand& cmd, const Matrix2D& m) {
    const float pw = std::fabs(cmd.size.x) * ColumnLength(m.a, m.b);
    const float ph = std::fabs(cmd.size.y) * ColumnLength(m.c, m.d);
    Vector2 lo{-cmd.pivot.x * cmd.size.x, -cmd.pivot.y * cmd.size.y};
    Vector2 hi{lo.x + cmd.size.x, lo.y + cmd.size.y};
    const float uw = std::max(cmd.uv.width, 1e-4f), uh = std::max(cmd.uv.height, 1e-4f);
    // Source rectangles go to the page in picture fractions with y down, as images are stored.
    const float u0 = cmd.uv.x, u1 = cmd.uv.x + cmd.uv.width, v0 = cmd.uv.y, v1 = cmd.uv.y + cmd.uv.height;
    if (cmd.picture != kNoPicture && (u0 < -1e-4f || v0 < -1e-4f || u1 > 1 + 1e-4f || v1 > 1 + 1e-4f)) {
        // A uv past 0..1 repeats the picture: one quad per whole or partial repetition.
        if (u1 - u0 <= 0 || v1 - v0 <= 0 || (u1 - u0) * (v1 - v0) > 4096) return;
        for (float cv = std::floor(v0); cv < v1; cv += 1) {
            const float a = std::max(v0, cv), b = std::min(v1, cv + 1);
            if (b - a <= 1e-5f) continue;
            for (float cu = std::floor(u0); cu < u1; cu += 1) {
                const float c = std::max(u0, cu), d = std::min(u1, cu + 1);
                if (d - c <= 1e-5f) continue;
                const Vector2 qlo{Lerp(lo.x, hi.x, (c - u0) / (u1 - u0)),
                                  Lerp(lo.y, hi.y, (a - v0) / (v1 - v0))};
                const Vector2 qhi{Lerp(lo.x, hi.x, (d - u0) / (u1 - u0)),
                                  Lerp(lo.y, hi.y, (b - v0) / (v1 - v0))};
                PushQuad(cmd.picture, m, qlo, qhi, c - cu, 1 - (b - cv), d - cu, 1 - (a - cv), cmd.color,
                         cmd.flipX, cmd.flipY, pw / uw, ph / uh);
            }
        }
        return;
    }
    float su0 = u0, su1 = u1, sv0 = 1 - v1, sv1 = 1 - v0;
    if (cmd.fillMethod == FillMethod::Radial360 && cmd.fillAmount < 1) {
        const float t = Clamp01(cmd.fillAmount);
        if (t <= 0) return;
        // The visible wedge is a clip polygon: from the centre, round the square's rim clockwise as seen on
        // screen, from the origin's side (0 top, 1 right, 2 bottom, 3 left).
        const float start = 90.0f - 90.0f * static_cast<float>(cmd.fillOrigin);
        const float sweep = 360.0f * t;
        auto onSquare = [](float deg) {
            const float r = deg * kDeg2Rad;
            const float dx = std::cos(r), dy = std::sin(r);
            const float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
            return Vector2{0.5f + dx * k, 0.5f + dy * k};
        };
        std::vector<Vector2> rim{{0.5f, 0.5f}, onSquare(start)};
        for (float a = std::floor((start - 45.0f) / 90.0f) * 90.0f + 45.0f; a > start - sweep; a -= 90.0f)
            if (a < start) rim.push_back(onSquare(a));
        rim.push_back(onSquare(start - sweep));
        ops_.push_back(static_cast<float>(PaintOp::ClipPolygon));
        PushMatrix(m);
        ops_.push_back(static_cast<float>(rim.size()));
        for (const Vector2& p : rim) {
            ops_.push_back(lo.x + p.x * cmd.size.x);
            ops_.push_back(lo.y + p.y * cmd.size.y);
        }
        PushQuad(cmd.picture, m, lo, hi, su0, sv0, su1, sv1, cmd.color, false, false, pw / uw, ph / uh);
        ops_.push_back(static_cast<float>(PaintOp::Restore));
        return;
    }
    const float t = cmd.fillMethod == FillMethod::None ? 1.0f : Clamp01(cmd.fillAmount);
    if (t <= 0) return;
    const float sw = su1 - su0, sh = sv1 - sv0;
    if (cmd.fillMethod == FillMethod::Horizontal) {
        if (cmd.fillOrigin == 0) {
            hi.x = lo.x + t * cmd.size.x;
            su1 = su0 + t * sw;
        } else {
            lo.x = hi.x - t * cmd.size.x;
            su0 = su1 - t * sw;
        }
    } else if (cmd.fillMethod == FillMethod::Vertical) {
        if (cmd.fillOrigin == 0) {
            hi.y = lo.y + t * cmd.size.y;
            sv0 = sv1 - t * sh;  // the bottom part of the picture (y down)
        } else {
            lo.y = hi.y - t * cmd.size.y;
            sv1 = sv0 + t * sh;
        }
    }
    PushQuad(cmd.picture, m, lo, hi, su0, sv0, su1, sv1, cmd.color, cmd.flipX, cmd.flipY, pw / uw, ph / uh);
}

void WebCanvas::DrawText(const TextBlock& block, const DrawCommand& cmd, const Matrix2D& m) {
    const float ppu = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    if (ppu <= 1e-6f) return;
    const float boxW = std::fabs(cmd.size.x) * ppu, boxH = std::fabs(cmd.size.y) * ppu;
    const float left = -cmd.pivot.x * cmd.size.x, top = -cmd.pivot.y * cmd.size.y + cmd.size.y;
    // Box pixels (x right, y down from the box's upper left) to the command's local units, then to pixels.
    const Matrix2D boxToPixels = m * Matrix2D{1 / ppu, 0, 0, -1 / ppu, left, top};
    for (const PlacedPiece& p : Layout(block, boxW, boxH, ppu)) {
        const Color color = p.color * cmd.color;
        if (p.picture != kNoPicture) {
            const Vector2 lo{left + p.x / ppu, top - (p.y + p.height) / ppu};
            const Vector2 hi{left + (p.x + p.width) / ppu, top - p.y / ppu};
            PushQuad(p.picture, m, lo, hi, 0, 0, 1, 1, color, false, false, p.width, p.height);
            continue;
        }
        if (color.a <= 0) continue;
        if (!Visible(PixelBounds(boxToPixels, {p.x, p.y}, {p.x + p.width, p.y + p.height}))) continue;
        FontMetrics fm;
        measurer_.Metrics(p.face, p.pixelSize, p.bold, fm);
        ops_.push_back(static_cast<float>(PaintOp::Text));
        PushMatrix(boxToPixels);
        ops_.insert(ops_.end(), {p.x, p.y + fm.ascent, static_cast<float>(p.pixelSize), p.bold ? 1.0f : 0.0f,
                                 static_cast<float>(p.face), Clamp01(color.r), Clamp01(color.g),
                                 Clamp01(color.b), Clamp01(color.a)});
        PushTextId(p.text);
    }
}

}  // namespace engine::web
