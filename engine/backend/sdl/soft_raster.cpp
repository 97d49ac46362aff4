#include "engine/backend/sdl/soft_raster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine::sdl {

namespace {
using i64 = std::int64_t;

// Shorter opaque stretches are blended like the rest: the switch costs more than the copy saves.
constexpr int kMinOpaqueRun = 4;
// Shorter see-through gaps inside a row are blended through (their texels are skipped one by one).
constexpr int kMinGap = 4;

i64 FloorDiv(i64 a, i64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }  // b > 0
i64 CeilDiv(i64 a, i64 b) { return -FloorDiv(-a, b); }

// Narrows the steps [i0, i1) to those at which the 16.16 coordinate f + i * df falls on a texel in [lo, hi).
void Within(i64 f, i64 df, i64 lo, i64 hi, int& i0, int& i1) {
    const i64 l = lo << 16, h = hi << 16;
    i64 a, b;
    if (df > 0) {
        a = CeilDiv(l - f, df);
        b = CeilDiv(h - f, df);
    } else if (df < 0) {
        a = FloorDiv(f - h, -df) + 1;
        b = FloorDiv(f - l, -df) + 1;
    } else {
        if (f < l || f >= h) i1 = i0;
        return;
    }
    i0 = static_cast<int>(std::max<i64>(i0, std::min<i64>(a, i1)));
    i1 = static_cast<int>(std::min<i64>(i1, std::max<i64>(b, i0)));
}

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

// s over d with weight a (0..255); s holds colour only. a + (a >> 7) maps 255 to 256 so opaque stays
// exact. Red and blue share one multiply: each product stays below 2^16, so they cannot spill.
inline Uint32 Blend(Uint32 d, Uint32 s, Uint32 a) {
    const Uint32 w = a + (a >> 7), iw = 256 - w;
    const Uint32 rb = (((s & 0xFF00FFu) * w + (d & 0xFF00FFu) * iw) >> 8) & 0xFF00FFu;
    const Uint32 g = (((s & 0xFF00u) * w + (d & 0xFF00u) * iw) >> 8) & 0xFF00u;
    return 0xFF000000u | rb | g;
}

struct Tint {
    Uint32 r, g, b, a;  // 0..256
    Uint32 Apply(Uint32 s) const {
        return (((s >> 16) & 0xFF) * r >> 8) << 16 | (((s >> 8) & 0xFF) * g >> 8) << 8 | ((s & 0xFF) * b >> 8);
    }
};

// Texels along one picture row, or along any line through the picture.
struct RowFetch {
    const Uint32* row;
    i64 f, df;
    Uint32 operator()() {
        const Uint32 v = row[f >> 16];
        f += df;
        return v;
    }
};
struct LineFetch {
    const Uint32* pixels;
    int pitch;
    i64 fx, fy, dfx, dfy;
    Uint32 operator()() {
        const Uint32 v = pixels[(fy >> 16) * pitch + (fx >> 16)];
        fx += dfx, fy += dfy;
        return v;
    }
};

// Any texels: see-through ones leave the pixel alone.
template <bool Tinted, typename Fetch>
void Mixed(Uint32* out, int n, Fetch fetch, const Tint& t) {
    for (int i = 0; i < n; ++i) {
        const Uint32 s = fetch();
        Uint32 a = s >> 24;
        if (a == 0) continue;
        if constexpr (!Tinted) {
            out[i] = a == 255 ? (s | 0xFF000000u) : Blend(out[i], s, a);
        } else {
            a = std::min<Uint32>(a * t.a >> 8, 255);
            if (a == 0) continue;
            out[i] = Blend(out[i], t.Apply(s), a);
        }
    }
}
// Only fully opaque texels, drawn untinted or with an opaque tint: what lies behind is not read.
template <typename Fetch>
void Copy(Uint32* out, int n, Fetch fetch) {
    for (int i = 0; i < n; ++i) out[i] = fetch() | 0xFF000000u;
}
template <typename Fetch>
void CopyTinted(Uint32* out, int n, Fetch fetch, const Tint& t) {
    for (int i = 0; i < n; ++i) out[i] = 0xFF000000u | t.Apply(fetch());
}
}  // namespace

TexelSpans TexelSpans::Of(const SDL_Surface* s) {
    TexelSpans out;
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888 || s->w > 65535) return out;
    out.rowStart_.reserve(static_cast<std::size_t>(s->h) + 1);
    out.inkX0_ = s->w, out.inkY0_ = s->h;
    for (int y = 0; y < s->h; ++y) {
        out.rowStart_.push_back(static_cast<std::uint32_t>(out.runs_.size()));
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        auto kind = [&](int x) { return (row[x] >> 24) == 0 ? 0 : (row[x] >> 24) == 255 ? 2 : 1; };
        // Stretches of one kind, short opaque ones counted as mixed; a mixed stretch swallows a short gap
        // and the mixed stretch after it.
        int x = 0;
        while (x < s->w) {
            const int k = kind(x);
            int e = x + 1;
            while (e < s->w && kind(e) == k) ++e;
            if (k != 0) {
                const bool opaque = k == 2 && e - x >= kMinOpaqueRun;
                const std::size_t first = out.rowStart_.back();
                Run* last = out.runs_.size() > first ? &out.runs_.back() : nullptr;
                if (last && !opaque && !last->opaque && x - last->end < kMinGap) {
                    last->end = static_cast<std::uint16_t>(e);
                } else {
                    out.runs_.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(e), opaque});
                }
                out.inkX0_ = std::min(out.inkX0_, x);
                out.inkX1_ = std::max(out.inkX1_, e);
                out.inkY0_ = std::min(out.inkY0_, y);
                out.inkY1_ = y + 1;
            }
            x = e;
        }
    }
    out.rowStart_.push_back(static_cast<std::uint32_t>(out.runs_.size()));
    if (out.inkX0_ >= out.inkX1_) out.inkX0_ = out.inkX1_ = out.inkY0_ = out.inkY1_ = 0;
    return out;
}

void SoftQuad(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Surface* src, const TexelSpans* spans,
              TexelRect tex, Vector2 lo, Vector2 hi, const Matrix2D& m, Color color, bool flipX, bool flipY) {
    const Uint32 ta = static_cast<Uint32>(std::lround(Clamp01(color.a) * 256));
    if (ta == 0 || !dst) return;
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    if (std::fabs(w) < 1e-9f || std::fabs(h) < 1e-9f) return;
    const Matrix2D inv = m.Inverse();
    if (inv == Matrix2D{} && !(m == Matrix2D{})) return;  // a degenerate matrix draws nothing
    if (!src || (spans && spans->rows() != src->h)) spans = nullptr;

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

    const Tint tint{static_cast<Uint32>(std::lround(Clamp01(color.r) * 256)),
                    static_cast<Uint32>(std::lround(Clamp01(color.g) * 256)),
                    static_cast<Uint32>(std::lround(Clamp01(color.b) * 256)), ta};
    const bool plainTint = tint.r == 256 && tint.g == 256 && tint.b == 256 && ta == 256;
    auto* dpix = static_cast<Uint32*>(dst->pixels);
    const int dpitch = dst->pitch / 4;
    const Uint32* spix = src ? static_cast<const Uint32*>(src->pixels) : nullptr;
    const int spitch = src ? src->pitch / 4 : 0;
    const int sw = src ? src->w : 1, sh = src ? src->h : 1;
    // A plain rectangle's colour, premultiplied once.
    const Uint32 pr = std::min<Uint32>(255, tint.r * 255 >> 8), pg = std::min<Uint32>(255, tint.g * 255 >> 8);
    const Uint32 pb = std::min<Uint32>(255, tint.b * 255 >> 8), pa = std::min<Uint32>(255, ta * 255 >> 8);
    const Uint32 plain = pr << 16 | pg << 8 | pb;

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
            if (pa == 255)
                std::fill(row + xs, row + xe, 0xFF000000u | plain);
            else
                for (int x = xs; x < xe; ++x) row[x] = Blend(row[x], plain, pa);
            continue;
        }
        // 16.16 fixed point along the row: no float conversions or clamps per pixel.
        const float txs = tx0 + dtx * static_cast<float>(xs - x0), tys = ty0 + dty * static_cast<float>(xs - x0);
        auto fixed = [](float v) { return static_cast<i64>(std::floor(v * 65536.0f)); };
        i64 fx = fixed(txs), fy = fixed(tys);
        const i64 dfx = fixed(dtx), dfy = fixed(dty);
        // Rounding at the quad's edges may step one texel outside the picture: trim those pixels; and
        // where the picture is see-through all round, its margins need no visit.
        int i0 = 0, i1 = xe - xs;
        if (spans) {
            Within(fx, dfx, spans->inkX0(), spans->inkX1(), i0, i1);
            Within(fy, dfy, spans->inkY0(), spans->inkY1(), i0, i1);
        } else {
            Within(fx, dfx, 0, sw, i0, i1);
            Within(fy, dfy, 0, sh, i0, i1);
        }
        if (i0 >= i1) continue;
        fx += dfx * i0;
        fy += dfy * i0;
        Uint32* out = row + xs + i0;
        const int n = i1 - i0;
        if (dfy != 0) {
            const LineFetch fetch{spix, spitch, fx, fy, dfx, dfy};
            if (plainTint)
                Mixed<false>(out, n, fetch, tint);
            else
                Mixed<true>(out, n, fetch, tint);
            continue;
        }
        const int ty = static_cast<int>(fy >> 16);
        const Uint32* srow = spix + ty * spitch;
        if (!spans) {
            if (plainTint)
                Mixed<false>(out, n, RowFetch{srow, fx, dfx}, tint);
            else
                Mixed<true>(out, n, RowFetch{srow, fx, dfx}, tint);
            continue;
        }
        for (const TexelSpans::Run* r = spans->RowBegin(ty); r != spans->RowEnd(ty); ++r) {
            int r0 = 0, r1 = n;
            Within(fx, dfx, r->begin, r->end, r0, r1);
            if (r0 >= r1) continue;
            const RowFetch fetch{srow, fx + dfx * r0, dfx};
            if (r->opaque && plainTint)
                Copy(out + r0, r1 - r0, fetch);
            else if (r->opaque && ta == 256)
                CopyTinted(out + r0, r1 - r0, fetch, tint);
            else if (plainTint)
                Mixed<false>(out + r0, r1 - r0, fetch, tint);
            else
                Mixed<true>(out + r0, r1 - r0, fetch, tint);
        }
    }
}

}  // namespace engine::sdl
