/*
 * Lays out a text block in pixels, then draws each placed piece as a textured quad through the
 * caller's matrix. A piece is either a picture or a stretch of text rendered in white and cached
 * by face, size, boldness and text. The quad is queued in the soft frame, blended into the direct
 * surface or sent to the SDL renderer, depending on which targets are set. Queued quads point into
 * the caches, so the soft frame must be flushed before EndFrame drops old entries.
 */
#include "engine/backend/sdl/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/quad.h"
#include "engine/backend/sdl/soft_raster.h"

namespace engine::sdl {

namespace {
float Width(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (!f || s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}
}  // namespace

int SdlTextMeasurer::ChooseFace(const std::string& utf8) {
    return static_cast<int>(fonts_.Choose(utf8));
}

float SdlTextMeasurer::LineRatio(int face) {
    return fonts_.LineRatio(static_cast<FontFace>(face));
}

bool SdlTextMeasurer::Metrics(int face, int pixelSize, bool bold, FontMetrics& out) {
    TTF_Font* f = fonts_.Get(static_cast<FontFace>(face), pixelSize, bold);
    if (!f) return false;
    out.ascent = static_cast<float>(TTF_FontAscent(f));
    // SDL_ttf gives the descent as a negative number below the baseline; layout gets it positive,
    // so -5 becomes 5.
    out.descent = static_cast<float>(-TTF_FontDescent(f));
    out.lineSkip = static_cast<float>(TTF_FontLineSkip(f));
    out.height = static_cast<float>(TTF_FontHeight(f));
    return true;
}

float SdlTextMeasurer::Width(int face, int pixelSize, bool bold, const std::string& utf8) {
    // Measuring shapes the text (HarfBuzz): by far the dearest part of laying out a block, asked again for
    // the same words in every frame a text is drawn.
    std::string key;
    key.reserve(utf8.size() + 8);
    // Size 32 of face 0 gives "0/32/Play", or "0/32b/Play" in bold. The slashes end the numbers,
    // so text that starts with digits cannot be mistaken for part of the size.
    key.append(std::to_string(face))
        .append(1, '/')
        .append(std::to_string(pixelSize))
        .append(bold ? "b/" : "/");
    key.append(utf8);
    if (auto it = widths_.find(key); it != widths_.end()) return it->second;
    // Checked only on a miss and before inserting, so the map never holds more than
    // kMaxCachedWidths entries.
    if (widths_.size() >= kMaxCachedWidths) widths_.clear();
    // Qualified because the member of the same name would hide the free function.
    const float w = sdl::Width(fonts_.Get(static_cast<FontFace>(face), pixelSize, bold), utf8);
    widths_.emplace(std::move(key), w);
    return w;
}

float SdlTextMeasurer::PictureAspect(PictureId picture) {
    return pictures_.Aspect(picture);
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, FontLibrary& fonts, PictureCache& pictures)
    : renderer_(renderer), fonts_(fonts), pictures_(pictures), measurer_(fonts, pictures) {}

TextRenderer::~TextRenderer() {
    for (auto& [k, c] : cache_) {
        if (c.texture) SDL_DestroyTexture(c.texture);
        if (c.surface) SDL_FreeSurface(c.surface);
    }
}

std::vector<PlacedPiece> TextRenderer::Layout(const TextBlock& block, float boxWidth, float boxHeight,
                                              float ppu) {
    return LayoutText(block, boxWidth, boxHeight, ppu, measurer_);
}

TextRenderer::Cached* TextRenderer::Render(const PlacedPiece& p) {
    std::string key =
        std::to_string(p.face) + "/" + std::to_string(p.pixelSize) + (p.bold ? "b/" : "/") + p.text;
    auto it = cache_.find(key);
    // A failed render is cached too, with neither texture nor surface: it yields nullptr here
    // without another try for as long as the entry lasts.
    if (it != cache_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture || it->second.surface ? &it->second : nullptr;
    }
    Cached c;
    c.lastUsed = frame_;
    TTF_Font* font = fonts_.Get(static_cast<FontFace>(p.face), p.pixelSize, p.bold);
    // Rendered white; the colour is applied when drawing, so a colour tween needs no new texture.
    SDL_Surface* s =
        font ? TTF_RenderUTF8_Blended(font, p.text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    if (s) {
        c.width = s->w;
        c.height = s->h;
        if (direct_) {
            c.surface = s->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? s
                            : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            // Frees the original only when a converted copy replaced it; otherwise the cache entry
            // owns it.
            if (c.surface != s) SDL_FreeSurface(s);
            c.spans = TexelSpans::Of(c.surface);
        } else {
            c.texture = SDL_CreateTextureFromSurface(renderer_, s);
            SDL_FreeSurface(s);
            if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // Map entries stay put while others are added, so the returned pointer, and the spans a queued
    // quad refers to, hold until EndFrame erases the entry.
    auto& slot = cache_[key] = c;
    return slot.texture || slot.surface ? &slot : nullptr;
}

void TextRenderer::Draw(const TextBlock& block, Vector2 size, Vector2 pivot, const Matrix2D& m, Color tint) {
    // Pixels per local unit, from the area scale: 2 by 2 gives sqrt(4) = 2, and so does 4 by 1.
    // Rotation leaves it alone and fabs takes care of mirroring. A matrix flattened to nearly
    // nothing returns early, before the divisions by ppu.
    const float ppu = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    if (ppu <= 1e-6f) return;
    const float boxW = std::fabs(size.x) * ppu, boxH = std::fabs(size.y) * ppu;
    const Vector2 boxMin{-pivot.x * size.x, -pivot.y * size.y};
    const float left = boxMin.x, top = boxMin.y + size.y;
    SDL_Rect clip{0, 0, 0, 0};
    if (direct_) SDL_RenderGetClipRect(renderer_, &clip);
    // SDL reports an empty rectangle when no clip is set, which here means the whole surface.
    if (direct_ && (clip.w <= 0 || clip.h <= 0)) clip = {0, 0, direct_->w, direct_->h};
    for (const PlacedPiece& p : Layout(block, boxW, boxH, ppu)) {
        // Layout counts pixels down from the box's top left, local space counts units upwards.
        // With left -100, top 50 and ppu 2, a piece at (20, 10) and 40 high starts at x = -90 and
        // spans y from 25 to 45.
        const Vector2 lo{left + p.x / ppu, top - (p.y + p.height) / ppu};
        const Vector2 hi{left + (p.x + p.width) / ppu, top - p.y / ppu};
        const Color color = p.color * tint;
        if (p.picture != kNoPicture) {
            auto* img = direct_ ? pictures_.GetWithSurface(p.picture, p.width, p.height)
                                : pictures_.Get(p.picture, p.width, p.height);
            if (!img) continue;
            const TexelRect all{0, 0, static_cast<float>(img->width), static_cast<float>(img->height)};
            if (direct_ && soft_)
                soft_->Quad(clip, img->surface, &img->spans, all, lo, hi, m, color);
            else if (direct_)
                SoftQuad(direct_, clip, img->surface, &img->spans, all, lo, hi, m, color);
            else
                DrawQuad(renderer_, img->texture, all, lo, hi, m, color);
            continue;
        }
        Cached* c = Render(p);
        if (!c) continue;
        // The texture's own size decides the quad, so glyphs are copied one to one when unscaled.
        const Vector2 hiTex{lo.x + c->width / ppu, hi.y};
        const Vector2 loTex{lo.x, hi.y - c->height / ppu};
        const TexelRect all{0, 0, static_cast<float>(c->width), static_cast<float>(c->height)};
        if (direct_ && soft_)
            soft_->Quad(clip, c->surface, &c->spans, all, loTex, hiTex, m, color);
        else if (direct_)
            SoftQuad(direct_, clip, c->surface, &c->spans, all, loTex, hiTex, m, color);
        else
            DrawQuad(renderer_, c->texture, all, loTex, hiTex, m, color);
    }
}

void TextRenderer::EndFrame(long keepFrames) {
    ++frame_;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // An entry last used in frame 10 with keepFrames 120 survives up to frame 130 and goes at
        // 131.
        if (frame_ - it->second.lastUsed > keepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            if (it->second.surface) SDL_FreeSurface(it->second.surface);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl
