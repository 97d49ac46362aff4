#include "engine/backend/sdl/soft_raster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::sdl {

namespace {
// Narrows [lo, hi) of x to where start + step * (x - x0) stays within [a, b).
void Narrow(float start, float step, float a, float b, float x0, float& lo, float& hi) {
    if (std::fabs(step) < 1e-7f) {
        if (start < a || start >= b) hi = lo;  // the whole row is outside
        return;
    }
    float e0 = x0 + (a - start) / step, e1 = x0 + (b - start) / step;
    if (e0 > e1) std::swap(e0, e1);
    lo = std::max(lo, e0);
    hi = std::min(hi, e1);
}

inline Uint32 Blend(Uint32 d, Uint32 r, Uint32 g, Uint32 b, Uint32 a) {
    // a in 0..255; a + (a >> 7) maps 255 to 256 so opaque stays exact.
    const Uint32 w = a + (a >> 7), iw = 256 - w;
    const Uint32 dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
    return 0xFF000000u | (((r * w + dr * iw) >> 8) << 16) | (((g * w + dg * iw) >> 8) << 8) | ((b * w + db * iw) >> 8);
}
// One row of texels onto one row of pixels; the tint question is settled outside the loop.
template <bool Tinted, typename Fetch>
inline void Span(Uint32* out, int n, Fetch fetch, Uint32 tr, Uint32 tg, Uint32 tb, Uint32 ta) {
    for (int i = 0; i < n; ++i) {
        const Uint32 s = fetch();
        Uint32 a = s >> 24;
        if (a == 0) continue;
        if constexpr (!Tinted) {
            out[i] = a == 255 ? (s | 0xFF000000u) : Blend(out[i], (s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF, a);
        } else {
            a = std::min<Uint32>(a * ta >> 8, 255);
            if (a == 0) continue;
            out[i] = Blend(out[i], ((s >> 16) & 0xFF) * tr >> 8, ((s >> 8) & 0xFF) * tg >> 8, (s & 0xFF) * tb >> 8, a);
        }
    }
}
}  // namespace

void SoftQuad(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Surface* src, TexelRect tex, Vector2 lo, Vector2 hi,
              const Matrix2D& m, Color color, bool flipX, bool flipY) {
    const Uint32 ta = static_cast<Uint32>(std::lround(Clamp01(color.a) * 256));
    if (ta == 0 || !dst) return;
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    if (std::fabs(w) < 1e-9f || std::fabs(h) < 1e-9f) return;
    const Matrix2D inv = m.Inverse();
    if (inv == Matrix2D{} && !(m == Matrix2D{})) return;  // a degenerate matrix draws nothing

    // Pixel bounds of the quad, clipped.
    const Vector2 c[4] = {m.Apply(lo), m.Apply({hi.x, lo.y}), m.Apply(hi), m.Apply({lo.x, hi.y})};
    float fx0 = c[0].x, fx1 = c[0].x, fy0 = c[0].y, fy1 = c[0].y;
    for (const auto& p : c) fx0 = std::min(fx0, p.x), fx1 = std::max(fx1, p.x), fy0 = std::min(fy0, p.y), fy1 = std::max(fy1, p.y);
    const int x0 = std::max(clip.x, static_cast<int>(std::floor(fx0)));
    const int x1 = std::min(clip.x + clip.w, static_cast<int>(std::ceil(fx1)));
    const int y0 = std::max(clip.y, static_cast<int>(std::floor(fy0)));
    const int y1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(fy1)));
    if (x0 >= x1 || y0 >= y1) return;

    // Pixel centre -> texel, as one affine map: tx = kx * local.x + bx, ty = ky * local.y + by.
    const float tw = src ? tex.w : 1, th = src ? tex.h : 1, sx = src ? tex.x : 0, sy = src ? tex.y : 0;
    const float kx = (flipX ? -1.0f : 1.0f) * tw / w, bx = sx + (flipX ? tw : 0) - kx * lo.x;
    const float ky = (flipY ? 1.0f : -1.0f) * th / h, by = sy + (flipY ? 0 : th) - ky * lo.y;
    const float dtx = kx * inv.a, dty = ky * inv.b;  // per pixel to the right

    const Uint32 tr = static_cast<Uint32>(std::lround(Clamp01(color.r) * 256));
    const Uint32 tg = static_cast<Uint32>(std::lround(Clamp01(color.g) * 256));
    const Uint32 tb = static_cast<Uint32>(std::lround(Clamp01(color.b) * 256));
    const bool plainTint = tr == 256 && tg == 256 && tb == 256 && ta == 256;
    auto* dpix = static_cast<Uint32*>(dst->pixels);
    const int dpitch = dst->pitch / 4;
    const Uint32* spix = src ? static_cast<const Uint32*>(src->pixels) : nullptr;
    const int spitch = src ? src->pitch / 4 : 0;
    const int sw = src ? src->w : 1, sh = src ? src->h : 1;
    // A plain rectangle's colour, premultiplied once.
    const Uint32 pr = std::min<Uint32>(255, tr * 255 >> 8), pg = std::min<Uint32>(255, tg * 255 >> 8);
    const Uint32 pb = std::min<Uint32>(255, tb * 255 >> 8), pa = std::min<Uint32>(255, ta * 255 >> 8);

    for (int y = y0; y < y1; ++y) {
        const float py = y + 0.5f, px0 = x0 + 0.5f;
        const float tx0 = kx * (inv.a * px0 + inv.c * py + inv.tx) + bx;
        const float ty0 = ky * (inv.b * px0 + inv.d * py + inv.ty) + by;
        float lox = static_cast<float>(x0), hix = static_cast<float>(x1);
        Narrow(tx0, dtx, sx, sx + tw, static_cast<float>(x0), lox, hix);
        Narrow(ty0, dty, sy, sy + th, static_cast<float>(x0), lox, hix);
        const int xs = std::max(x0, static_cast<int>(std::ceil(lox - 1e-4f)));
        const int xe = std::min(x1, static_cast<int>(std::ceil(hix - 1e-4f)));
        if (xs >= xe) continue;
        Uint32* row = dpix + y * dpitch;
        if (!spix) {
            for (int x = xs; x < xe; ++x) row[x] = pa == 255 ? (0xFF000000u | pr << 16 | pg << 8 | pb) : Blend(row[x], pr, pg, pb, pa);
            continue;
        }
        // 16.16 fixed point along the row: no float conversions or clamps per pixel.
        const float txs = tx0 + dtx * static_cast<float>(xs - x0), tys = ty0 + dty * static_cast<float>(xs - x0);
        auto fixed = [](float v) { return static_cast<std::int64_t>(std::floor(v * 65536.0f)); };
        std::int64_t fx = fixed(txs), fy = fixed(tys);
        const std::int64_t dfx = fixed(dtx), dfy = fixed(dty);
        int a0 = xs, a1 = xe;
        auto inside = [&](int x) {
            const std::int64_t ux = (fx + dfx * (x - xs)) >> 16, uy = (fy + dfy * (x - xs)) >> 16;
            return ux >= 0 && ux < sw && uy >= 0 && uy < sh;
        };
        // Rounding at the quad's edges may step one texel outside the picture: trim those pixels.
        while (a0 < a1 && !inside(a0)) ++a0;
        while (a1 > a0 && !inside(a1 - 1)) --a1;
        if (a0 >= a1) continue;
        fx += dfx * (a0 - xs);
        fy += dfy * (a0 - xs);
        if (dfy == 0) {
            const Uint32* srow = spix + (fy >> 16) * spitch;
            if (plainTint)
                Span<false>(row + a0, a1 - a0, [&] { return srow[((fx += dfx) - dfx) >> 16]; }, tr, tg, tb, ta);
            else
                Span<true>(row + a0, a1 - a0, [&] { return srow[((fx += dfx) - dfx) >> 16]; }, tr, tg, tb, ta);
        } else {
            auto fetch = [&] {
                const Uint32 v = spix[(fy >> 16) * spitch + (fx >> 16)];
                fx += dfx, fy += dfy;
                return v;
            };
            if (plainTint)
                Span<false>(row + a0, a1 - a0, fetch, tr, tg, tb, ta);
            else
                Span<true>(row + a0, a1 - a0, fetch, tr, tg, tb, ta);
        }
    }
}

}  // namespace engine::sdl
