#include "engine/backend/sdl/draw_list_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/backend/sdl/quad.h"
#include "engine/backend/sdl/soft_raster.h"

namespace engine::sdl {

namespace {
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

// Length of a matrix column, which is how many pixels one local unit covers along that axis,
// whatever the rotation.
float ColumnLength(float a, float b) {
    return std::sqrt(a * a + b * b);
}

// Running hash that xors in each byte of a value and then multiplies, so both the values and the
// order they are added in shape the result. It reads raw memory, so 0.0 and -0.0 give different
// keys.
struct Fnv {
    std::uint64_t h = 1469598103934665603ULL;
    template <typename T>
    void Add(const T& v) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ULL;
    }
    void Mat(const Matrix2D& m) { Add(m.a), Add(m.b), Add(m.c), Add(m.d), Add(m.tx), Add(m.ty); }
};

// Nearest texel of an ARGB8888 surface at picture coordinates (0..1, y up); 0 outside.
[[gnu::always_inline]] inline Uint32 Sample(const SDL_Surface* s, float u, float v) {
    if (u < 0 || u > 1 || v < 0 || v > 1) return 0;
    const int x = std::min(static_cast<int>(u * s->w), s->w - 1);
    const int y = std::min(static_cast<int>((1 - v) * s->h), s->h - 1);
    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

// std::lround for 0 <= v < 2^29 without the library call: v + 0.5 is exact as a double, and truncating it
// rounds halves up as lround does.
inline Uint32 RoundUp(float v) {
    return static_cast<Uint32>(static_cast<double>(v) + 0.5);
}

// Gives an all-zero rectangle when the two don't overlap, so callers need only test the width and
// height.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&a, &b, &r)) return {0, 0, 0, 0};
    return r;
}

bool Same(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
bool Same(const Matrix2D& a, const Matrix2D& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}
bool Same(const Vector2& a, const Vector2& b) {
    return a.x == b.x && a.y == b.y;
}
// Whether two commands, with the texts and masks they refer to in their lists, draw the same pixels.
bool Same(const DrawCommand& a, const DrawList& la, const DrawCommand& b, const DrawList& lb) {
    if (a.kind != b.kind || a.picture != b.picture || !Same(a.transform, b.transform) ||
        !Same(a.size, b.size) || !Same(a.pivot, b.pivot) || !Same(a.color, b.color) || a.flipX != b.flipX ||
        a.flipY != b.flipY || a.uv.x != b.uv.x || a.uv.y != b.uv.y || a.uv.width != b.uv.width ||
        a.uv.height != b.uv.height || a.fillMethod != b.fillMethod || a.fillAmount != b.fillAmount ||
        a.fillOrigin != b.fillOrigin || a.maskMode != b.maskMode || (a.mask < 0) != (b.mask < 0) ||
        (a.text < 0) != (b.text < 0))
        return false;
    auto in = [](std::int32_t i, std::size_t n) { return i >= 0 && static_cast<std::size_t>(i) < n; };
    if (a.mask >= 0) {
        if (in(a.mask, la.masks.size()) != in(b.mask, lb.masks.size())) return false;
        if (in(a.mask, la.masks.size())) {
            const MaskShape &ma = la.masks[static_cast<std::size_t>(a.mask)],
                            &mb = lb.masks[static_cast<std::size_t>(b.mask)];
            if (ma.picture != mb.picture || !Same(ma.transform, mb.transform) || !Same(ma.size, mb.size) ||
                !Same(ma.pivot, mb.pivot))
                return false;
        }
    }
    if (a.text >= 0) {
        if (in(a.text, la.texts.size()) != in(b.text, lb.texts.size())) return false;
        if (in(a.text, la.texts.size())) {
            const TextBlock &ta = la.texts[static_cast<std::size_t>(a.text)],
                            &tb = lb.texts[static_cast<std::size_t>(b.text)];
            if (ta.align != tb.align || ta.wrap != tb.wrap || ta.runs.size() != tb.runs.size()) return false;
            for (std::size_t i = 0; i < ta.runs.size(); ++i) {
                const TextRun &ra = ta.runs[i], &rb = tb.runs[i];
                if (ra.text != rb.text || !Same(ra.color, rb.color) || ra.size != rb.size ||
                    ra.bold != rb.bold || ra.inlinePicture != rb.inlinePicture)
                    return false;
            }
        }
    }
    return true;
}
bool SameLayer(const std::vector<DrawCommand>& a, const DrawList& la, const std::vector<DrawCommand>& b,
               const DrawList& lb) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], la, b[i], lb)) return false;
    return true;
}

SDL_Rect PixelBounds(const Matrix2D& m, Vector2 lo, Vector2 hi) {
    const Vector2 c[4] = {m.Apply(lo), m.Apply({hi.x, lo.y}), m.Apply(hi), m.Apply({lo.x, hi.y})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    // Rounds outwards so that partly covered pixels are included: a span from 10.2 to 20.1 becomes
    // x = 10 with width 11.
    const int ix = static_cast<int>(std::floor(x0)), iy = static_cast<int>(std::floor(y0));
    return {ix, iy, static_cast<int>(std::ceil(x1)) - ix, static_cast<int>(std::ceil(y1)) - iy};
}
}  // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, FontLibrary& fonts)
    : renderer_(renderer), pictures_(renderer), text_(renderer, fonts, pictures_) {}

DrawListRenderer::~DrawListRenderer() {
    // The cache holds raw SDL handles that nothing else here frees. The renderer has to be alive
    // still, because destroying it would already have destroyed its textures.
    for (auto& [k, c] : composites_) {
        if (c.texture) SDL_DestroyTexture(c.texture);
        if (c.surface) SDL_FreeSurface(c.surface);
    }
}

void DrawListRenderer::SetDirectTarget(SDL_Surface* surface) {
    // Only surfaces with four bytes per pixel are taken; with another format, or null, drawing
    // stays on the SDL renderer. The text renderer is given the same choice, so text and sprites
    // go down the same path.
    direct_ = surface && surface->format->BytesPerPixel == 4 ? surface : nullptr;
    soft_.Begin(direct_);
    text_.SetDirectTarget(direct_);
    text_.SetSoftFrame(direct_ ? &soft_ : nullptr);
}

void DrawListRenderer::SetClip(const SDL_Rect& clip) {
    // Kept as well as handed to SDL, because the software quads take the clip as an argument and
    // masks narrow it and put it back.
    clip_ = clip;
    SDL_RenderSetClipRect(renderer_, &clip_);
}

void DrawListRenderer::Quad(SDL_Texture* tex, const SDL_Surface* surface, const TexelSpans* spans,
                            TexelRect src, Vector2 lo, Vector2 hi, const Matrix2D& m, Color color, bool flipX,
                            bool flipY) {
    if (direct_)
        soft_.Quad(clip_, surface, spans, src, lo, hi, m, color, flipX, flipY);
    else
        DrawQuad(renderer_, tex, src, lo, hi, m, color, flipX, flipY);
}

void DrawListRenderer::Draw(const DrawList& list) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Draw(list, Letterbox::Fit(w, h));
}

bool DrawListRenderer::KeepLayers(const DrawList& list, const Letterbox& box, const DrawList* onScreen) {
    const DrawList* before = onScreen ? onScreen : lastKept_ ? &last_ : nullptr;
    // The target still holds the last frame only if it is the same surface, untouched by a resize.
    const bool sameTarget = lastValid_ && before && direct_ == lastTarget_ &&
                            direct_->pixels == lastPixels_ && direct_->w == lastW_ && direct_->h == lastH_ &&
                            box.x == lastBox_.x && box.y == lastBox_.y && box.width == lastBox_.width &&
                            box.height == lastBox_.height && box.scale == lastBox_.scale;
    const CameraView* l = before ? &before->camera : nullptr;
    const CameraView& c = list.camera;
    worldSame_ = sameTarget && Same(c.position, l->position) && c.rotation == l->rotation &&
                 c.orthographicSize == l->orthographicSize && Same(c.background, l->background) &&
                 SameLayer(list.world, list, before->world, *before);
    if (!worldSame_) {
        // A moving world: the copy of a still one is of no more use, and its memory goes back.
        worldShotValid_ = false;
        std::vector<std::uint32_t>().swap(worldShot_);
    }
    // The caller that keeps the list on screen has compared the whole frame already.
    const bool all = !onScreen && worldSame_ && SameLayer(list.ui, list, before->ui, *before);
    if (!all) {
        if (onScreen) {
            lastKept_ = false;
        } else {
            last_ = list;
            lastKept_ = true;
        }
        lastBox_ = box;
        lastTarget_ = direct_;
        lastPixels_ = direct_->pixels;
        lastW_ = direct_->w;
        lastH_ = direct_->h;
        lastValid_ = true;
    }
    return all;
}

void DrawListRenderer::KeepWorldLayer() {
    soft_.Flush();
    const std::size_t row = static_cast<std::size_t>(direct_->w);
    worldShot_.resize(row * static_cast<std::size_t>(direct_->h));
    for (int y = 0; y < direct_->h; ++y)
        std::memcpy(
            worldShot_.data() + row * static_cast<std::size_t>(y),
            static_cast<const Uint8*>(direct_->pixels) + static_cast<std::ptrdiff_t>(y) * direct_->pitch,
            row * 4);
    worldShotValid_ = true;
}

void DrawListRenderer::RestoreWorldLayer() {
    const std::size_t row = static_cast<std::size_t>(direct_->w);
    for (int y = 0; y < direct_->h; ++y)
        std::memcpy(static_cast<Uint8*>(direct_->pixels) + static_cast<std::ptrdiff_t>(y) * direct_->pitch,
                    worldShot_.data() + row * static_cast<std::size_t>(y), row * 4);
}

void DrawListRenderer::Draw(const DrawList& list, const Letterbox& box) {
    DrawIn(list, box, nullptr);
}

void DrawListRenderer::Draw(const DrawList& list, const DrawList& onScreen) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    DrawIn(list, Letterbox::Fit(w, h), &onScreen);
}

void DrawListRenderer::DrawIn(const DrawList& list, const Letterbox& box, const DrawList* onScreen) {
    box_ = box;
    const SDL_Rect area{static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.width),
                        static_cast<int>(box.height)};
    const Color bg = list.camera.background;
    // The software path keeps what did not change: a frame like the last (a still menu, a paused run) is
    // left as it is, and a still world under a changing UI (a popup over the paused run) is copied back
    // from the copy taken the second frame it stood still instead of drawn again. Caches do not age
    // meanwhile: the frames that come after still find what the world uses.
    bool restored = false;
    if (direct_) {
        if (KeepLayers(list, box, onScreen)) {
            ++framesKept_;
            return;
        }
        soft_.Begin(direct_);
        if (worldSame_ && worldShotValid_) {
            if (SDL_MUSTLOCK(direct_) && SDL_LockSurface(direct_) != 0) return;
            RestoreWorldLayer();
            if (SDL_MUSTLOCK(direct_)) SDL_UnlockSurface(direct_);
            ++worldLayersKept_;
            restored = true;
        } else {
            // Queued with everything else, so each band of the frame is cleared just before it is drawn on.
            soft_.Clear(Intersect(area, {0, 0, direct_->w, direct_->h}), SDL_MapRGB(direct_->format, 0, 0, 0),
                        SDL_MapRGB(direct_->format, Byte(bg.r), Byte(bg.g), Byte(bg.b)));
        }
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawColor(renderer_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
        SDL_RenderFillRect(renderer_, &area);
    }
    SetClip(area);

    const Matrix2D ref = box.ReferenceToPixels();
    const Matrix2D world = ref * Letterbox::WorldToReference(list.camera);
    if (!restored) {
        for (const DrawCommand& c : list.world) DrawOne(list, c, world);
        if (direct_ && worldSame_) KeepWorldLayer();
    }
    for (const DrawCommand& c : list.ui) DrawOne(list, c, ref);
    if (direct_) soft_.Flush();

    SDL_RenderSetClipRect(renderer_, nullptr);
    if (restored) return;
    ++frame_;
    pictures_.EndFrame();
    text_.EndFrame();
    for (auto it = composites_.begin(); it != composites_.end();) {
        if (frame_ - it->second.lastUsed > 2) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            if (it->second.surface) SDL_FreeSurface(it->second.surface);
            it = composites_.erase(it);
        } else {
            ++it;
        }
    }
}

// Chooses how one command is drawn. A text command with an index outside the list is skipped,
// while a mask index outside the list, or a mask mode of None, means the command is drawn
// unmasked.
void DrawListRenderer::DrawOne(const DrawList& list, const DrawCommand& cmd, const Matrix2D& space) {
    const Matrix2D m = space * cmd.transform;
    const bool masked = cmd.mask >= 0 && static_cast<std::size_t>(cmd.mask) < list.masks.size() &&
                        cmd.maskMode != MaskMode::None;
    if (cmd.kind == DrawKind::Text &&
        (cmd.text < 0 || static_cast<std::size_t>(cmd.text) >= list.texts.size()))
        return;
    if (!masked) {
        if (cmd.kind == DrawKind::Text)
            text_.Draw(list.texts[static_cast<std::size_t>(cmd.text)], cmd.size, cmd.pivot, m, cmd.color);
        else
            DrawSprite(cmd, m);
        return;
    }
    const MaskShape& mask = list.masks[static_cast<std::size_t>(cmd.mask)];
    const Matrix2D maskM = space * mask.transform;
    // Local corners of the mask with the pivot at the origin: a size of 10 and a pivot of 0.25
    // span -2.5 to 7.5.
    const Vector2 mlo{-mask.pivot.x * mask.size.x, -mask.pivot.y * mask.size.y};
    const Vector2 mhi{mlo.x + mask.size.x, mlo.y + mask.size.y};
    // A plain upright rectangle (a scroll view's viewport) is a clip rect; so is any mask for text,
    // as near as a rectangle can be.
    const bool rectangle = mask.picture == kNoPicture && KeepsAxes(maskM);
    if ((rectangle || cmd.kind == DrawKind::Text) && cmd.maskMode == MaskMode::VisibleInside) {
        const SDL_Rect old = clip_;
        // Cut down to the clip already in force, so a mask reaching past the letterboxed area
        // can't let drawing out onto the bars.
        SDL_Rect clip = Intersect(PixelBounds(maskM, mlo, mhi), old);
        if (clip.w <= 0 || clip.h <= 0) return;
        SetClip(clip);
        if (cmd.kind == DrawKind::Text)
            text_.Draw(list.texts[static_cast<std::size_t>(cmd.text)], cmd.size, cmd.pivot, m, cmd.color);
        else
            DrawSprite(cmd, m);
        // The next command expects the clip of the whole area, so it has to be restored after each
        // masked draw.
        SetClip(old);
        return;
    }
    // Text reaching this point has a mask that keeps something other than its inside. A clip
    // rectangle can't cut a hole, so the text is drawn whole.
    if (cmd.kind == DrawKind::Text) {
        text_.Draw(list.texts[static_cast<std::size_t>(cmd.text)], cmd.size, cmd.pivot, m, cmd.color);
        return;
    }
    DrawComposite(cmd, m, mask, maskM);
}

void DrawListRenderer::DrawSprite(const DrawCommand& cmd, const Matrix2D& m) {
    const float pw = std::fabs(cmd.size.x) * ColumnLength(m.a, m.b);
    const float ph = std::fabs(cmd.size.y) * ColumnLength(m.c, m.d);
    Vector2 lo{-cmd.pivot.x * cmd.size.x, -cmd.pivot.y * cmd.size.y};
    Vector2 hi{lo.x + cmd.size.x, lo.y + cmd.size.y};
    SDL_Texture* tex = nullptr;
    const SDL_Surface* surface = nullptr;
    const TexelSpans* spans = nullptr;
    int tw = 1, th = 1;
    if (cmd.picture != kNoPicture) {
        const float uw = std::max(cmd.uv.width, 1e-4f), uh = std::max(cmd.uv.height, 1e-4f);
        PictureCache::Image* img = direct_ ? pictures_.GetWithSurface(cmd.picture, pw / uw, ph / uh)
                                           : pictures_.Get(cmd.picture, pw / uw, ph / uh);
        if (!img) {
            // A missing picture shows as a magenta box rather than nothing.
            Quad(nullptr, nullptr, nullptr, {}, lo, hi, m, Color(1, 0, 1, cmd.color.a), false, false);
            return;
        }
        tex = img->texture;
        surface = img->surface;
        spans = &img->spans;
        tw = img->width;
        th = img->height;
    }
    const float u0 = cmd.uv.x, u1 = cmd.uv.x + cmd.uv.width, v0 = cmd.uv.y, v1 = cmd.uv.y + cmd.uv.height;
    if ((tex || surface) && (u0 < -1e-4f || v0 < -1e-4f || u1 > 1 + 1e-4f || v1 > 1 + 1e-4f)) {
        DrawTiled(cmd, m, tex, surface, spans, tw, th, lo, hi);
        return;
    }
    float sx = cmd.uv.x * tw, sy = (1 - cmd.uv.y - cmd.uv.height) * th;
    float sw = cmd.uv.width * tw, sh = cmd.uv.height * th;
    if (cmd.fillMethod == FillMethod::Radial360 && cmd.fillAmount < 1) {
        // SDL's triangles draw radial fills, from a texture: the software path makes one for this
        // picture alone (a cooldown ring is rare), the rest of its pictures stay surfaces.
        if (direct_ && cmd.picture != kNoPicture) {
            PictureCache::Image* img = pictures_.Get(cmd.picture, pw / std::max(cmd.uv.width, 1e-4f),
                                                     ph / std::max(cmd.uv.height, 1e-4f));
            tex = img ? img->texture : nullptr;
            if (!tex) return;
        }
        DrawRadial(cmd, m, tex, tw, th, sx, sy, sw, sh);
        return;
    }
    const float t = cmd.fillMethod == FillMethod::None ? 1.0f : Clamp01(cmd.fillAmount);
    if (t <= 0) return;
    if (cmd.fillMethod == FillMethod::Horizontal) {
        if (cmd.fillOrigin == 0) {
            hi.x = lo.x + t * cmd.size.x;
        } else {
            lo.x = hi.x - t * cmd.size.x;
            sx += (1 - t) * sw;
        }
        sw *= t;
    } else if (cmd.fillMethod == FillMethod::Vertical) {
        if (cmd.fillOrigin == 0) {
            hi.y = lo.y + t * cmd.size.y;
            sy += (1 - t) * sh;
        } else {
            lo.y = hi.y - t * cmd.size.y;
        }
        sh *= t;
    }
    Quad(tex, surface, spans, {sx, sy, sw, sh}, lo, hi, m, cmd.color, cmd.flipX, cmd.flipY);
}

void DrawListRenderer::DrawTiled(const DrawCommand& cmd, const Matrix2D& m, SDL_Texture* tex,
                                 const SDL_Surface* surface, const TexelSpans* spans, int tw, int th,
                                 Vector2 lo, Vector2 hi) {
    // A uv past 0..1 repeats the picture: one quad per whole or partial repetition.
    const float u0 = cmd.uv.x, u1 = cmd.uv.x + cmd.uv.width, v0 = cmd.uv.y, v1 = cmd.uv.y + cmd.uv.height;
    // An empty or reversed uv has nothing to repeat and would divide by zero below; the upper
    // limit bounds the number of quads one sprite can cause.
    if (u1 - u0 <= 0 || v1 - v0 <= 0 || (u1 - u0) * (v1 - v0) > 4096) return;
    for (float cv = std::floor(v0); cv < v1; cv += 1) {
        const float a = std::max(v0, cv), b = std::min(v1, cv + 1);
        // Skips slivers left when rounding puts the end of the uv just past a whole number.
        if (b - a <= 1e-5f) continue;
        for (float cu = std::floor(u0); cu < u1; cu += 1) {
            const float c = std::max(u0, cu), d = std::min(u1, cu + 1);
            if (d - c <= 1e-5f) continue;
            // Places each piece by its share of the full uv range. For u from -0.25 to 1.25 there
            // are three columns, split at 1/6 and 5/6 of the sprite's width; the first shows the
            // last quarter of the picture.
            const Vector2 qlo{Lerp(lo.x, hi.x, (c - u0) / (u1 - u0)), Lerp(lo.y, hi.y, (a - v0) / (v1 - v0))};
            const Vector2 qhi{Lerp(lo.x, hi.x, (d - u0) / (u1 - u0)), Lerp(lo.y, hi.y, (b - v0) / (v1 - v0))};
            const TexelRect src{(c - cu) * tw, (1 - (b - cv)) * th, (d - c) * tw, (b - a) * th};
            Quad(tex, surface, spans, src, qlo, qhi, m, cmd.color, cmd.flipX, cmd.flipY);
        }
    }
}

void DrawListRenderer::DrawRadial(const DrawCommand& cmd, const Matrix2D& m, SDL_Texture* tex, int tw, int th,
                                  float sx, float sy, float sw, float sh) {
    // Draws the filled part of the sprite as a triangle fan around its centre, with rim points on
    // the sprite's edge.
    const float t = Clamp01(cmd.fillAmount);
    if (t <= 0) return;
    // In the unit square: start at the origin's side (0 top, 1 right, 2 bottom, 3 left) and sweep
    // clockwise as seen on screen.
    const float start = 90.0f - 90.0f * static_cast<float>(cmd.fillOrigin);
    const float sweep = 360.0f * t;
    std::vector<Vector2> uv;
    auto onSquare = [](float deg) {
        const float r = deg * kDeg2Rad;
        const float dx = std::cos(r), dy = std::sin(r);
        // Stretches the direction until its longer component is 0.5, which puts the point on the
        // square's edge: 45 degrees lands on the corner (1, 1).
        const float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return Vector2{0.5f + dx * k, 0.5f + dy * k};
    };
    uv.push_back(onSquare(start));
    // Corners of the square lie at 45 + 90 k degrees; include every one the sweep passes.
    for (float a = std::floor((start - 45.0f) / 90.0f) * 90.0f + 45.0f; a > start - sweep; a -= 90.0f)
        if (a < start) uv.push_back(onSquare(a));
    // Closes the rim at the end of the sweep. A quarter fill from the top has the points at 90, 45
    // and 0 degrees; without the corner at 45 the fan would cut straight across it.
    uv.push_back(onSquare(start - sweep));
    const Vector2 lo{-cmd.pivot.x * cmd.size.x, -cmd.pivot.y * cmd.size.y};
    std::vector<Vector2> rim;
    for (const Vector2& p : uv) rim.push_back({lo.x + p.x * cmd.size.x, lo.y + p.y * cmd.size.y});
    const Vector2 centre{lo.x + 0.5f * cmd.size.x, lo.y + 0.5f * cmd.size.y};
    // Radial fills are rare (a cooldown ring): SDL's triangles draw them, flushed at once on the direct
    // path so they land between what was blended before and after.
    if (direct_) soft_.Flush();
    SDL_RenderSetClipRect(renderer_, &clip_);
    DrawFan(renderer_, tex, {sx, sy, sw, sh}, tw, th, centre, {0.5f, 0.5f}, rim.data(), uv.data(),
            static_cast<int>(rim.size()), m, cmd.color);
    if (direct_) SDL_RenderFlush(renderer_);
}

void DrawListRenderer::DrawComposite(const DrawCommand& cmd, const Matrix2D& drawn, const MaskShape& mask,
                                     const Matrix2D& drawnMask) {
    const Vector2 lo{-cmd.pivot.x * cmd.size.x, -cmd.pivot.y * cmd.size.y};
    const Vector2 hi{lo.x + cmd.size.x, lo.y + cmd.size.y};
    // A composite is kept in the sprite's own pixel space and placed at the whole pixel nearest to where the
    // sprite is drawn, its mask kept where it lies relative to the sprite (to 1/64 pixel): a scrolling
    // camera then draws the one it made before instead of making a new one every frame.
    const float sx = std::round(drawn.tx), sy = std::round(drawn.ty);
    auto quantize = [](float v) { return std::round(v * 64.0f) / 64.0f; };
    Matrix2D m = drawn;
    m.tx = sx, m.ty = sy;
    Matrix2D maskM = drawnMask;
    maskM.tx = sx + quantize(drawnMask.tx - drawn.tx), maskM.ty = sy + quantize(drawnMask.ty - drawn.ty);
    const SDL_Rect whole = PixelBounds(m, lo, hi);
    const SDL_Rect shown = Intersect(whole, clip_);
    if (shown.w <= 0 || shown.h <= 0) return;
    // Made whole unless that is far bigger than what shows: one that scrolls in or out over the edge then
    // needs no new composite for every pixel it moves (the drawing clips it).
    const bool keepWhole = static_cast<long>(whole.w) * whole.h <= 4L * shown.w * shown.h + 65536;
    const SDL_Rect bounds = keepWhole ? whole : shown;
    const int ox = static_cast<int>(sx), oy = static_cast<int>(sy);

    Matrix2D look = m, maskLook = maskM;
    look.tx = look.ty = 0;
    maskLook.tx -= sx, maskLook.ty -= sy;
    // The software path makes the composite untinted and tints it as it draws it, through a channel map
    // that gives the same texels: a colour that glides (a theme's palette changing) then needs no new
    // composite every frame.
    const Color baked = direct_ ? Color(1, 1, 1, cmd.color.a) : cmd.color;
    Fnv key;
    key.Add(cmd.picture), key.Mat(look), key.Add(cmd.size), key.Add(cmd.pivot), key.Add(baked.r);
    key.Add(baked.g), key.Add(baked.b), key.Add(baked.a), key.Add(cmd.flipX), key.Add(cmd.flipY);
    key.Add(cmd.uv), key.Add(mask.picture), key.Mat(maskLook), key.Add(mask.size), key.Add(mask.pivot);
    key.Add(cmd.maskMode), key.Add(bounds.x - ox), key.Add(bounds.y - oy), key.Add(bounds.w),
        key.Add(bounds.h);
    Composite& comp = composites_[key.h];
    comp.lastUsed = frame_;
    if (!comp.texture && !comp.surface) {
        ++compositesBuilt_;
        const float pw = std::fabs(cmd.size.x) * ColumnLength(m.a, m.b);
        const float ph = std::fabs(cmd.size.y) * ColumnLength(m.c, m.d);
        const SDL_Surface* sprite = nullptr;
        if (cmd.picture != kNoPicture) {
            auto* img = pictures_.GetWithSurface(cmd.picture, pw / std::max(cmd.uv.width, 1e-4f),
                                                 ph / std::max(cmd.uv.height, 1e-4f));
            if (!img) return;
            sprite = img->surface;
        }
        const SDL_Surface* maskPic = nullptr;
        if (mask.picture != kNoPicture) {
            auto* img = pictures_.GetWithSurface(mask.picture,
                                                 std::fabs(mask.size.x) * ColumnLength(maskM.a, maskM.b),
                                                 std::fabs(mask.size.y) * ColumnLength(maskM.c, maskM.d));
            if (img) maskPic = img->surface;
        }
        const Matrix2D inv = m.Inverse(), maskInv = maskM.Inverse();
        const Vector2 mlo{-mask.pivot.x * mask.size.x, -mask.pivot.y * mask.size.y};
        std::vector<Uint32> pixels(static_cast<std::size_t>(bounds.w) * bounds.h, 0);
        const bool sameShape = m == maskM && Same(cmd.size, mask.size) && Same(cmd.pivot, mask.pivot);
        const float tr = Clamp01(baked.r), tg = Clamp01(baked.g), tb = Clamp01(baked.b);
        const float ta = Clamp01(baked.a);
        // Every value a byte gives below, worked out once with the same sums as for each pixel.
        float spriteAlpha[256], maskLevel[256];
        Uint32 channel[3][256];
        for (int k = 0; k < 256; ++k) {
            spriteAlpha[k] = k / 255.0f * ta;
            maskLevel[k] = k / 255.0f;
            channel[0][k] = RoundUp(k * tr), channel[1][k] = RoundUp(k * tg), channel[2][k] = RoundUp(k * tb);
        }
        // The matrices' products with each column's and each row's pixel centre, worked out once; each row's
        // picture coordinates then four pixels at a time. The sums are those of Apply and the divisions
        // the same, in the same order, so every pixel lands where it did one at a time.
        const std::size_t w = static_cast<std::size_t>(bounds.w);
        static thread_local std::vector<float> scratch;
        scratch.resize(w * 8);
        float *colA = scratch.data(), *colB = colA + w, *colMA = colB + w, *colMB = colMA + w;
        float *rowU = colMB + w, *rowV = rowU + w, *rowMU = rowV + w, *rowMV = rowMU + w;
        for (std::size_t x = 0; x < w; ++x) {
            const float px = bounds.x + static_cast<int>(x) + 0.5f;
            colA[x] = inv.a * px, colB[x] = inv.b * px, colMA[x] = maskInv.a * px, colMB[x] = maskInv.b * px;
        }
        // u = ((column + row) + translation - low) / size, for n columns.
        auto coordinates = [w](const float* column, float row, float translation, float low, float size,
                               float* out) {
            std::size_t x = 0;
#ifdef __SSE2__
            const __m128 r = _mm_set1_ps(row), t = _mm_set1_ps(translation), l = _mm_set1_ps(low),
                         s = _mm_set1_ps(size);
            for (; x + 4 <= w; x += 4)
                _mm_storeu_ps(
                    out + x,
                    _mm_div_ps(_mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_loadu_ps(column + x), r), t), l), s));
#endif
            for (; x < w; ++x) out[x] = (column[x] + row + translation - low) / size;
        };
        for (int y = 0; y < bounds.h; ++y) {
            const float py = bounds.y + y + 0.5f;
            coordinates(colA, inv.c * py, inv.tx, lo.x, cmd.size.x, rowU);
            coordinates(colB, inv.d * py, inv.ty, lo.y, cmd.size.y, rowV);
            if (!sameShape) {
                coordinates(colMA, maskInv.c * py, maskInv.tx, mlo.x, mask.size.x, rowMU);
                coordinates(colMB, maskInv.d * py, maskInv.ty, mlo.y, mask.size.y, rowMV);
            }
            for (int x = 0; x < bounds.w; ++x) {
                const float u0 = rowU[x], v0 = rowV[x];
                float u = u0, v = v0;
                if (u < 0 || u > 1 || v < 0 || v > 1) continue;
                if (cmd.flipX) u = 1 - u;
                if (cmd.flipY) v = 1 - v;
                float su = cmd.uv.x + u * cmd.uv.width, sv = cmd.uv.y + v * cmd.uv.height;
                if (su < 0 || su > 1) su -= std::floor(su);  // tiled sprites repeat
                if (sv < 0 || sv > 1) sv -= std::floor(sv);
                Uint32 texel = sprite ? Sample(sprite, su, sv) : 0xFFFFFFFFu;
                float a = spriteAlpha[(texel >> 24) & 0xFF];
                if (a <= 0) continue;
                // A mask laid exactly over the sprite (a wall's texture clipped to the wall) maps the pixel
                // to the same place: the same sums, done once.
                const float mu = sameShape ? u0 : rowMU[x];
                const float mv = sameShape ? v0 : rowMV[x];
                float inside = 0;
                if (mu >= 0 && mu <= 1 && mv >= 0 && mv <= 1)
                    inside = maskPic ? maskLevel[(Sample(maskPic, mu, mv) >> 24) & 0xFF] : 1.0f;
                a *= cmd.maskMode == MaskMode::VisibleInside ? inside : 1 - inside;
                if (a <= 0) continue;
                const Uint32 r = channel[0][(texel >> 16) & 0xFF];
                const Uint32 g = channel[1][(texel >> 8) & 0xFF];
                const Uint32 b = channel[2][texel & 0xFF];
                pixels[static_cast<std::size_t>(y) * bounds.w + x] =
                    RoundUp(a * 255) << 24 | (r << 16) | (g << 8) | b;
            }
        }
        if (direct_) {
            comp.surface =
                SDL_CreateRGBSurfaceWithFormat(0, bounds.w, bounds.h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!comp.surface) return;
            for (int y = 0; y < bounds.h; ++y)
                std::memcpy(static_cast<Uint8*>(comp.surface->pixels) + y * comp.surface->pitch,
                            pixels.data() + static_cast<std::size_t>(y) * bounds.w,
                            static_cast<std::size_t>(bounds.w) * 4);
            comp.spans = TexelSpans::Of(comp.surface);
        } else {
            comp.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             bounds.w, bounds.h);
            if (!comp.texture) return;
            SDL_UpdateTexture(comp.texture, nullptr, pixels.data(), bounds.w * 4);
            SDL_SetTextureBlendMode(comp.texture, SDL_BLENDMODE_BLEND);
        }
        comp.x = static_cast<float>(bounds.x - ox);
        comp.y = static_cast<float>(bounds.y - oy);
        comp.w = bounds.w;
        comp.h = bounds.h;
    }
    const float x = comp.x + sx, y = comp.y + sy;
    if (comp.surface) {
        // Local y runs up: the quad's top edge is the composite's first row.
        const Matrix2D flip{1, 0, 0, -1, 0, 0};
        const bool tinted = Clamp01(cmd.color.r) < 1 || Clamp01(cmd.color.g) < 1 || Clamp01(cmd.color.b) < 1;
        if (tinted && !(comp.mapColor == cmd.color)) {
            comp.map = ChannelMapOf(cmd.color);
            comp.mapColor = cmd.color;
        }
        soft_.Quad(clip_, comp.surface, &comp.spans,
                   {0, 0, static_cast<float>(comp.w), static_cast<float>(comp.h)}, {x, -(y + comp.h)},
                   {x + comp.w, -y}, flip, Color::White(), false, false, tinted ? &comp.map : nullptr);
        return;
    }
    const SDL_Rect dst{static_cast<int>(x), static_cast<int>(y), comp.w, comp.h};
    SDL_RenderCopy(renderer_, comp.texture, nullptr, &dst);
}

}  // namespace engine::sdl
