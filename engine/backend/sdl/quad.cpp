/*
 * Draws quads and fans by mapping local corners to pixels on the CPU and handing the result to
 * SDL's renderer. DrawQuad asks KeepsAxes which way to go: an upright matrix becomes a rectangle
 * copy with mirror flags, any other becomes two triangles. DrawFan always builds triangles. The
 * copy path tints through the texture's modulation, the triangle paths through vertex colours, so
 * each path sets the modulation it needs before drawing.
 */
#include "engine/backend/sdl/quad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::sdl {

namespace {
// Clamped before the cast because a Uint8 would wrap: 1.2 has to give 255, not 306 - 256 = 50.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}
SDL_Color ToSdl(Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}
}  // namespace

bool KeepsAxes(const Matrix2D& m) {
    // The tolerance is relative to the larger scale, so it works for tiny and huge sprites alike.
    // A quarter turn has a and d near 0, which fails the test and goes to the triangles.
    const float big = std::max(std::fabs(m.a), std::fabs(m.d));
    return std::fabs(m.b) <= 1e-4f * big && std::fabs(m.c) <= 1e-4f * big;
}

void DrawQuad(SDL_Renderer* r, SDL_Texture* texture, TexelRect src, Vector2 localMin, Vector2 localMax,
              const Matrix2D& m, Color color, bool flipX, bool flipY) {
    const SDL_Color c = ToSdl(color);
    // Tests the rounded byte, so an alpha below about 0.002 is skipped as well.
    if (c.a == 0) return;
    if (KeepsAxes(m)) {
        // A mirroring matrix can swap the two corners, so the rectangle is built from their
        // minimum and absolute difference; the mirroring itself is recovered from the signs of m.a
        // and m.d.
        const Vector2 p0 = m.Apply(localMin), p1 = m.Apply(localMax);
        SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x),
                      std::fabs(p1.y - p0.y)};
        if (dst.w <= 0 || dst.h <= 0) return;
        if (!texture) {
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(r, &dst);
            return;
        }
        // Local y runs up and pixel y down: an unmirrored sprite has m.d < 0.
        const bool h = (m.a < 0) != flipX;
        // A mirrored matrix and a requested flip cancel each other out, which is why the two are
        // compared and not or-ed.
        const bool v = (m.d > 0) != flipY;
        // The copy takes whole texels only; a source thinner than half a texel would round to 0,
        // so at least one is kept.
        SDL_Rect s{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                   std::max(1, static_cast<int>(std::lround(src.w))),
                   std::max(1, static_cast<int>(std::lround(src.h)))};
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        if (!h && !v) {
            SDL_RenderCopyF(r, texture, &s, &dst);
        } else {
            const int flip = (h ? SDL_FLIP_HORIZONTAL : 0) | (v ? SDL_FLIP_VERTICAL : 0);
            SDL_RenderCopyExF(r, texture, &s, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        }
        return;
    }
    int tw = 1, th = 1;
    if (texture) {
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    float u0 = src.x / tw, u1 = (src.x + src.w) / tw;
    float vTop = src.y / th, vBottom = (src.y + src.h) / th;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(vTop, vBottom);
    const Vector2 corners[4] = {{localMin.x, localMin.y},
                                {localMax.x, localMin.y},
                                {localMax.x, localMax.y},
                                {localMin.x, localMax.y}};
    // Same order as the corners, starting at the lower left: the two at localMin.y take the bottom
    // row of the source, as texture v runs down.
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {vBottom, vBottom, vTop, vTop};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = m.Apply(corners[i]);
        v[i].position = {p.x, p.y};
        v[i].color = c;
        v[i].tex_coord = {us[i], vs[i]};
    }
    // SDL 2.26's software renderer turns the triangle pair {0,1,2},{0,2,3} back into a copy when the quad
    // is a right-angle turn and gets the turn wrong; the other diagonal keeps it on the triangle path.
    static const int idx[6] = {0, 1, 3, 1, 2, 3};
    SDL_RenderGeometry(r, texture, v, 4, idx, 6);
}

void DrawFan(SDL_Renderer* r, SDL_Texture* texture, TexelRect src, int tw, int th, Vector2 centre,
             Vector2 centreUv, const Vector2* rim, const Vector2* rimUv, int rimCount, const Matrix2D& m,
             Color color) {
    if (rimCount < 2) return;
    const SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    tw = std::max(tw, 1);
    th = std::max(th, 1);
    auto uv = [&](Vector2 t) {
        // Turns y-up fractions into y-down texture coordinates: with src.y 32, src.h 64 and th
        // 128, t.y = 1 gives 0.25 and t.y = 0 gives 0.75.
        return SDL_FPoint{(src.x + t.x * src.w) / tw, (src.y + (1 - t.y) * src.h) / th};
    };
    std::vector<SDL_Vertex> v(static_cast<std::size_t>(rimCount) + 1);
    const Vector2 pc = m.Apply(centre);
    v[0] = {{pc.x, pc.y}, c, uv(centreUv)};
    for (int i = 0; i < rimCount; ++i) {
        const Vector2 p = m.Apply(rim[i]);
        v[static_cast<std::size_t>(i) + 1] = {{p.x, p.y}, c, uv(rimUv[i])};
    }
    std::vector<int> idx;
    // Four rim points give triangles 0-1-2, 0-2-3 and 0-3-4. The last point is not joined to the
    // first, so a full circle must repeat its first point at the end.
    for (int i = 1; i < rimCount; ++i) idx.insert(idx.end(), {0, i, i + 1});
    SDL_RenderGeometry(r, texture, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

}  // namespace engine::sdl
