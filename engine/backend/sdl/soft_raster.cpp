#include "engine/backend/sdl/soft_raster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
// Eight pixels at a time where the core has AVX2, chosen as the program runs: one binary for every x86-64.
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define HS_AVX2 1
#define HS_AVX2_TARGET __attribute__((target("avx2")))
#endif

namespace engine::sdl {

namespace {
using i64 = std::int64_t;

// Shorter opaque stretches are blended like the rest: the switch costs more than the copy saves.
constexpr int kMinOpaqueRun = 4;
// Shorter see-through gaps inside a row are blended through (their texels are skipped one by one).
constexpr int kMinGap = 4;
// A turned row at about one texel a pixel, whose texel row and column offset change every eight pixels
// or so (16.16 steps), is drawn in pieces of texels side by side; any other texel by texel along its line.
constexpr i64 kMaxPieceStep = 65536 / 8;

// A 16.16 step along a row, with its reciprocal: finding where the row crosses a texel edge then needs
// no integer division (slow on some cores), and a last exact check makes it end where the stepping does.
struct Step {
    i64 d;
    double r;
    explicit Step(i64 step) : d(step), r(step ? 1.0 / static_cast<double>(step) : 0) {}
    Step(i64 step, double reciprocal) : d(step), r(reciprocal) {}
};

// The first i in [i0, i1] at which f + i * d has reached t (d > 0: >= t; d < 0: < t); i1 if none.
[[gnu::always_inline]] inline int FirstPast(i64 f, const Step& s, i64 t, int i0, int i1) {
    auto past = [&](int k) { return s.d > 0 ? f + k * s.d >= t : f + k * s.d < t; };
    int i = static_cast<int>(
        std::clamp(static_cast<double>(t - f) * s.r, static_cast<double>(i0), static_cast<double>(i1)));
    while (i < i1 && !past(i)) ++i;
    while (i > i0 && past(i - 1)) --i;
    return i;
}

// Narrows the steps [i0, i1) to those at which the 16.16 coordinate f + i * d falls on a texel in [lo, hi).
[[gnu::always_inline]] inline void Within(i64 f, const Step& s, i64 lo, i64 hi, int& i0, int& i1) {
    const i64 l = lo << 16, h = hi << 16;
    if (s.d == 0) {
        if (f < l || f >= h) i1 = i0;
        return;
    }
    if (i0 >= i1) return;
    const int a = FirstPast(f, s, s.d > 0 ? l : h, i0, i1), b = FirstPast(f, s, s.d > 0 ? h : l, i0, i1);
    i0 = a;
    i1 = std::max(a, b);
}

// floor(v * 65536) as an integer. Without SSE4.1 std::floor is a long sequence, and this runs per row:
// truncate, then step down when that went up. The product is exact as a float either way; past 2^23 it
// is a whole number, so the comparison stays exact too.
i64 Fixed(float v) {
    const float p = v * 65536.0f;
    const i64 t = static_cast<i64>(p);
    return static_cast<float>(t) > p ? t - 1 : t;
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
        return (((s >> 16) & 0xFF) * r >> 8) << 16 | (((s >> 8) & 0xFF) * g >> 8) << 8 |
               ((s & 0xFF) * b >> 8);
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
#ifdef __SSE2__
    __m128i Four() {
        const Uint32 s0 = row[f >> 16], s1 = row[(f + df) >> 16], s2 = row[(f + 2 * df) >> 16];
        const Uint32 s3 = row[(f + 3 * df) >> 16];
        f += 4 * df;
        return _mm_set_epi32(static_cast<int>(s3), static_cast<int>(s2), static_cast<int>(s1),
                             static_cast<int>(s0));
    }
#endif
};
// Texels of one picture row one for one, as pictures drawn at their own size are (text, composites).
struct UnitFetch {
    const Uint32* p;
    Uint32 operator()() { return *p++; }
#ifdef __SSE2__
    __m128i Four() {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        p += 4;
        return v;
    }
#endif
};
// Texels of one picture row one for one from right to left, as mirrored pictures drawn at their own size.
struct ReverseFetch {
    const Uint32* p;  // the first texel; the next lies left of it
    Uint32 operator()() { return *p--; }
#ifdef __SSE2__
    __m128i Four() {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 3));
        p -= 4;
        return _mm_shuffle_epi32(v, 0x1B);
    }
#endif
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
#ifdef __SSE2__
    __m128i Four() {
        const Uint32 s0 = (*this)(), s1 = (*this)(), s2 = (*this)(), s3 = (*this)();
        return _mm_set_epi32(static_cast<int>(s3), static_cast<int>(s2), static_cast<int>(s1),
                             static_cast<int>(s0));
    }
#endif
};

// Texels through a per-channel table (red, green, blue; 256 entries each), alpha kept: colours worked
// out ahead for a picture drawn untinted.
template <typename Fetch>
struct MappedFetch {
    Fetch fetch;
    const std::uint8_t* map;
    Uint32 Map(Uint32 v) const {
        return (v & 0xFF000000u) | Uint32{map[(v >> 16) & 0xFF]} << 16 |
               Uint32{map[256 + ((v >> 8) & 0xFF)]} << 8 | map[512 + (v & 0xFF)];
    }
    Uint32 operator()() { return Map(fetch()); }
#ifdef __SSE2__
    __m128i Four() {
        const Uint32 s0 = (*this)(), s1 = (*this)(), s2 = (*this)(), s3 = (*this)();
        return _mm_set_epi32(static_cast<int>(s3), static_cast<int>(s2), static_cast<int>(s1),
                             static_cast<int>(s0));
    }
#endif
};

#ifdef __SSE2__
// Four pixels at once, channels widened to 16 bits: the same sums as the one-pixel code, since every
// product and sum stays below 2^16.
inline __m128i TintFour(__m128i wide, __m128i tint) {
    return _mm_srli_epi16(_mm_mullo_epi16(wide, tint), 8);
}
template <bool Tinted>
inline __m128i BlendFour(__m128i s, __m128i d, __m128i tint) {
    const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256);
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    if constexpr (Tinted) slo = TintFour(slo, tint), shi = TintFour(shi, tint);
    // Each pixel's alpha in all four of its lanes, then 255 -> 256.
    __m128i wlo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
    __m128i whi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
    wlo = _mm_add_epi16(wlo, _mm_srli_epi16(wlo, 7));
    whi = _mm_add_epi16(whi, _mm_srli_epi16(whi, 7));
    const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    const __m128i rlo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(slo, wlo), _mm_mullo_epi16(dlo, _mm_sub_epi16(k256, wlo))), 8);
    const __m128i rhi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(shi, whi), _mm_mullo_epi16(dhi, _mm_sub_epi16(k256, whi))), 8);
    const __m128i r = _mm_or_si128(_mm_packus_epi16(rlo, rhi), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    // A see-through texel leaves its pixel exactly as it was, alpha byte included.
    const __m128i clear = _mm_cmpeq_epi8(_mm_packus_epi16(wlo, whi), zero);
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, r));
}
inline __m128i TintOpaqueFour(__m128i s, __m128i tint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = TintFour(_mm_unpacklo_epi8(s, zero), tint),
                  hi = TintFour(_mm_unpackhi_epi8(s, zero), tint);
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}
inline __m128i Wide(const Tint& t) {
    return _mm_set_epi16(static_cast<short>(t.a), static_cast<short>(t.r), static_cast<short>(t.g),
                         static_cast<short>(t.b), static_cast<short>(t.a), static_cast<short>(t.r),
                         static_cast<short>(t.g), static_cast<short>(t.b));
}
#endif

template <bool Tinted, typename Fetch>
[[gnu::always_inline]] inline void MixedFrom(Uint32* out, int i, int n, Fetch& fetch, const Tint& t);
template <typename Fetch>
[[gnu::always_inline]] inline void CopyFrom(Uint32* out, int i, int n, Fetch& fetch);
template <typename Fetch>
[[gnu::always_inline]] inline void CopyTintedFrom(Uint32* out, int i, int n, Fetch& fetch, const Tint& t);

bool wideSimd = true;
bool turnedPieces = true;
#ifdef HS_AVX2
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has && wideSimd;
}
HS_AVX2_TARGET inline __m256i Eight(RowFetch& f) {
    const __m128i lo = f.Four(), hi = f.Four();
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}
template <typename Fetch>
HS_AVX2_TARGET inline __m256i Eight(MappedFetch<Fetch>& f) {
    const __m128i lo = f.Four(), hi = f.Four();
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}
HS_AVX2_TARGET inline __m256i Eight(UnitFetch& f) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f.p));
    f.p += 8;
    return v;
}
HS_AVX2_TARGET inline __m256i Eight(ReverseFetch& f) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f.p - 7));
    f.p -= 8;
    return _mm256_permutevar8x32_epi32(v, _mm256_set_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
// The sums of BlendFour, eight pixels wide: the same pixels.
HS_AVX2_TARGET inline __m256i TintEight(__m256i wide, __m256i tint) {
    return _mm256_srli_epi16(_mm256_mullo_epi16(wide, tint), 8);
}
template <bool Tinted>
HS_AVX2_TARGET inline __m256i BlendEight(__m256i s, __m256i d, __m256i tint) {
    const __m256i zero = _mm256_setzero_si256(), k256 = _mm256_set1_epi16(256);
    __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
    if constexpr (Tinted) slo = TintEight(slo, tint), shi = TintEight(shi, tint);
    __m256i wlo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(slo, 0xFF), 0xFF);
    __m256i whi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(shi, 0xFF), 0xFF);
    wlo = _mm256_add_epi16(wlo, _mm256_srli_epi16(wlo, 7));
    whi = _mm256_add_epi16(whi, _mm256_srli_epi16(whi, 7));
    const __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
    const __m256i rlo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(slo, wlo), _mm256_mullo_epi16(dlo, _mm256_sub_epi16(k256, wlo))),
        8);
    const __m256i rhi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(shi, whi), _mm256_mullo_epi16(dhi, _mm256_sub_epi16(k256, whi))),
        8);
    const __m256i r =
        _mm256_or_si256(_mm256_packus_epi16(rlo, rhi), _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    const __m256i clear = _mm256_cmpeq_epi8(_mm256_packus_epi16(wlo, whi), zero);
    return _mm256_or_si256(_mm256_and_si256(clear, d), _mm256_andnot_si256(clear, r));
}
HS_AVX2_TARGET inline __m256i TintOpaqueEight(__m256i s, __m256i tint) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = TintEight(_mm256_unpacklo_epi8(s, zero), tint),
                  hi = TintEight(_mm256_unpackhi_epi8(s, zero), tint);
    return _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}
HS_AVX2_TARGET inline __m256i WideEight(const Tint& t) {
    const __m128i w = _mm_set_epi16(static_cast<short>(t.a), static_cast<short>(t.r), static_cast<short>(t.g),
                                    static_cast<short>(t.b), static_cast<short>(t.a), static_cast<short>(t.r),
                                    static_cast<short>(t.g), static_cast<short>(t.b));
    return _mm256_broadcastsi128_si256(w);
}
// Eight at a time, the rest as the four-wide code does it.
template <bool Tinted, typename Fetch>
HS_AVX2_TARGET void MixedAvx2(Uint32* out, int n, Fetch fetch, const Tint& t) {
    const __m256i tint = WideEight(t), alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const bool opaqueTint = t.a == 256;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        auto* p = reinterpret_cast<__m256i*>(out + i);
        const __m256i s = Eight(fetch), sa = _mm256_and_si256(s, alpha);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, _mm256_setzero_si256())) == -1) continue;
        if (opaqueTint && _mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, alpha)) == -1) {
            _mm256_storeu_si256(p, Tinted ? TintOpaqueEight(s, tint) : s);
            continue;
        }
        _mm256_storeu_si256(p, BlendEight<Tinted>(s, _mm256_loadu_si256(p), tint));
    }
    MixedFrom<Tinted>(out, i, n, fetch, t);
}
template <typename Fetch>
HS_AVX2_TARGET void CopyAvx2(Uint32* out, int n, Fetch fetch) {
    int i = 0;
    for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Eight(fetch));
    CopyFrom(out, i, n, fetch);
}
template <typename Fetch>
HS_AVX2_TARGET void CopyTintedAvx2(Uint32* out, int n, Fetch fetch, const Tint& t) {
    const __m256i tint = WideEight(t);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), TintOpaqueEight(Eight(fetch), tint));
    CopyTintedFrom(out, i, n, fetch, t);
}
#endif

// Any texels: see-through ones leave the pixel alone. Pixels [i, n); always inlined, so the eight-wide
// code's last few pixels run in its own encoding too.
template <bool Tinted, typename Fetch>
[[gnu::always_inline]] inline void MixedFrom(Uint32* out, int i, int n, Fetch& fetch, const Tint& t) {
#ifdef __SSE2__
    const __m128i tint = Wide(t), alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const bool opaqueTint = t.a == 256;
    for (; i + 4 <= n; i += 4) {
        auto* p = reinterpret_cast<__m128i*>(out + i);
        const __m128i s = fetch.Four(), sa = _mm_and_si128(s, alpha);
        // Pictures come in stretches: four see-through or four opaque texels together are common.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, _mm_setzero_si128())) == 0xFFFF) continue;
        if (opaqueTint && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alpha)) == 0xFFFF) {
            _mm_storeu_si128(p, Tinted ? TintOpaqueFour(s, tint) : s);
            continue;
        }
        _mm_storeu_si128(p, BlendFour<Tinted>(s, _mm_loadu_si128(p), tint));
    }
#endif
    for (; i < n; ++i) {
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
template <bool Tinted, typename Fetch>
void Mixed(Uint32* out, int n, Fetch fetch, const Tint& t) {
    MixedFrom<Tinted>(out, 0, n, fetch, t);
}
// Only fully opaque texels, drawn untinted or with an opaque tint: what lies behind is not read.
template <typename Fetch>
[[gnu::always_inline]] inline void CopyFrom(Uint32* out, int i, int n, Fetch& fetch) {
#ifdef __SSE2__
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), fetch.Four());
#endif
    for (; i < n; ++i) out[i] = fetch() | 0xFF000000u;
}
template <typename Fetch>
void Copy(Uint32* out, int n, Fetch fetch) {
    CopyFrom(out, 0, n, fetch);
}

// Rows of one colour, as the frame is cleared: a plain loop the compiler widens, once for cores with
// AVX2 and once for any x86-64, the one to run picked as the program loads.
#ifdef HS_AVX2
__attribute__((target_clones("avx2", "default")))
#endif
void Fill(Uint32* out, int n, Uint32 v) {
    for (int i = 0; i < n; ++i) out[i] = v;
}
template <typename Fetch>
[[gnu::always_inline]] inline void CopyTintedFrom(Uint32* out, int i, int n, Fetch& fetch, const Tint& t) {
#ifdef __SSE2__
    const __m128i tint = Wide(t);
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), TintOpaqueFour(fetch.Four(), tint));
#endif
    for (; i < n; ++i) out[i] = 0xFF000000u | t.Apply(fetch());
}
template <typename Fetch>
void CopyTinted(Uint32* out, int n, Fetch fetch, const Tint& t) {
    CopyTintedFrom(out, 0, n, fetch, t);
}

// One stretch of texels of one picture row onto pixels, by the kind of its texels. Plain arguments: a
// fetcher built by the caller would go through memory, and half-written it stalls the load.
template <typename Fetch>
void StretchWith(Uint32* out, int n, Fetch fetch, const Tint& t, bool opaque, bool plainTint) {
#ifdef HS_AVX2
    // A line through the picture (a turned quad) stays four wide: gathering eight texels is no faster
    // than fetching them one by one.
    if constexpr (!std::is_same_v<Fetch, LineFetch>) {
        if (n >= 16 && HasAvx2()) {  // shorter stretches gain nothing from the wider loop
            if (opaque && plainTint)
                CopyAvx2(out, n, fetch);
            else if (opaque && t.a == 256)
                CopyTintedAvx2(out, n, fetch, t);
            else if (plainTint)
                MixedAvx2<false>(out, n, fetch, t);
            else
                MixedAvx2<true>(out, n, fetch, t);
            return;
        }
    }
#endif
    if (opaque && plainTint)
        Copy(out, n, fetch);
    else if (opaque && t.a == 256)
        CopyTinted(out, n, fetch, t);
    else if (plainTint)
        Mixed<false>(out, n, fetch, t);
    else
        Mixed<true>(out, n, fetch, t);
}
void Stretch(Uint32* out, int n, const Uint32* row, i64 f, i64 df, const Tint& t, bool opaque, bool plainTint,
             const std::uint8_t* map) {
    const RowFetch fetch{row, f, df};
    if (map && df == 65536)
        StretchWith(out, n, MappedFetch<UnitFetch>{UnitFetch{row + (f >> 16)}, map}, t, opaque, plainTint);
    else if (map)
        StretchWith(out, n, MappedFetch<RowFetch>{fetch, map}, t, opaque, plainTint);
    else if (map && df == -65536)
        StretchWith(out, n, MappedFetch<ReverseFetch>{ReverseFetch{row + (f >> 16)}, map}, t, opaque,
                    plainTint);
    else if (df == 65536)  // one texel a pixel: whole rows of texels loaded at once
        StretchWith(out, n, UnitFetch{row + (f >> 16)}, t, opaque, plainTint);
    else if (df == -65536)
        StretchWith(out, n, ReverseFetch{row + (f >> 16)}, t, opaque, plainTint);
    else
        StretchWith(out, n, fetch, t, opaque, plainTint);
}
}  // namespace

TexelSpans TexelSpans::Of(const SDL_Surface* s) {
    TexelSpans out;
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888 || s->w > 65535) return out;
    out.rowStart_.reserve(static_cast<std::size_t>(s->h) + 1);
    out.solid_.resize(static_cast<std::size_t>(s->h));
    out.inkX0_ = s->w, out.inkY0_ = s->h;
    for (int y = 0; y < s->h; ++y) {
        out.rowStart_.push_back(static_cast<std::uint32_t>(out.runs_.size()));
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        auto kind = [&](int x) { return (row[x] >> 24) == 0 ? 0 : (row[x] >> 24) == 255 ? 2 : 1; };
        Run& solid = out.solid_[static_cast<std::size_t>(y)];
        // Stretches of one kind, short opaque ones counted as mixed; a mixed stretch swallows a short gap
        // and the mixed stretch after it.
        int x = 0;
        while (x < s->w) {
            const int k = kind(x);
            int e = x + 1;
            while (e < s->w && kind(e) == k) ++e;
            if (k == 2 && e - x > solid.end - solid.begin)
                solid = {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(e), true};
            if (k != 0) {
                const bool opaque = k == 2 && e - x >= kMinOpaqueRun;
                const std::size_t first = out.rowStart_.back();
                Run* last = out.runs_.size() > first ? &out.runs_.back() : nullptr;
                if (last && !opaque && !last->opaque && x - last->end < kMinGap) {
                    last->end = static_cast<std::uint16_t>(e);
                } else {
                    out.runs_.push_back(
                        {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(e), opaque});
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

bool SoftQuadPlan::Make(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Surface* src,
                        const TexelSpans* spans, TexelRect tex, Vector2 lo, Vector2 hi, const Matrix2D& m,
                        Color color, bool flipX, bool flipY, const std::uint8_t* channelMap) {
    const Uint32 ta = static_cast<Uint32>(std::lround(Clamp01(color.a) * 256));
    if (ta == 0 || !dst) return false;
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    if (std::fabs(w) < 1e-9f || std::fabs(h) < 1e-9f) return false;
    inv = m.Inverse();
    if (inv == Matrix2D{} && !(m == Matrix2D{})) return false;  // a degenerate matrix draws nothing
    if (!src || (spans && spans->rows() != src->h)) spans = nullptr;

    // Pixel bounds of the quad, clipped.
    const Vector2 c[4] = {m.Apply(lo), m.Apply({hi.x, lo.y}), m.Apply(hi), m.Apply({lo.x, hi.y})};
    float fx0 = c[0].x, fx1 = c[0].x, fy0 = c[0].y, fy1 = c[0].y;
    for (const auto& p : c)
        fx0 = std::min(fx0, p.x), fx1 = std::max(fx1, p.x), fy0 = std::min(fy0, p.y),
        fy1 = std::max(fy1, p.y);
    x0 = std::max(clip.x, static_cast<int>(std::floor(fx0)));
    x1 = std::min(clip.x + clip.w, static_cast<int>(std::ceil(fx1)));
    y0 = std::max(clip.y, static_cast<int>(std::floor(fy0)));
    y1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(fy1)));
    if (x0 >= x1 || y0 >= y1) return false;

    // Pixel centre -> texel, as one affine map: tx = kx * local.x + bx, ty = ky * local.y + by.
    tw = src ? tex.w : 1, th = src ? tex.h : 1, sx = src ? tex.x : 0, sy = src ? tex.y : 0;
    kx = (flipX ? -1.0f : 1.0f) * tw / w, bx = sx + (flipX ? tw : 0) - kx * lo.x;
    ky = (flipY ? 1.0f : -1.0f) * th / h, by = sy + (flipY ? 0 : th) - ky * lo.y;
    dtx = kx * inv.a, dty = ky * inv.b;  // per pixel to the right

    tintR = static_cast<std::uint32_t>(std::lround(Clamp01(color.r) * 256));
    tintG = static_cast<std::uint32_t>(std::lround(Clamp01(color.g) * 256));
    tintB = static_cast<std::uint32_t>(std::lround(Clamp01(color.b) * 256));
    tintA = ta;
    pixels = static_cast<std::uint32_t*>(dst->pixels);
    pitch = dst->pitch / 4;
    texels = src ? static_cast<const std::uint32_t*>(src->pixels) : nullptr;
    texelPitch = src ? src->pitch / 4 : 0;
    texelW = src ? src->w : 1, texelH = src ? src->h : 1;
    this->spans = spans;
    map = channelMap;
    dfx = Fixed(dtx), dfy = Fixed(dty);
    rdfx = Step(dfx).r, rdfy = Step(dfy).r;
    // An upright quad maps every row's pixels onto the same texel columns: what depends only on the
    // columns is worked out on the first row and kept for the others.
    upright = inv.b == 0 && inv.c == 0;
    columnsKnown = false;
    FindCover();
    return true;
}

void SoftQuadPlan::FindCover() {
    cx0 = cx1 = cy0 = cy1 = 0;
    // Worth knowing for big quads only, at full alpha; upright, with every texel shown opaque (each row's
    // columns the same), or turned and opaque all over.
    constexpr long kMinCoverPixels = 4096;
    if (tintA != 256 || static_cast<long>(x1 - x0) * (y1 - y0) < kMinCoverPixels) return;
    if (!upright) {
        FindTurnedCover();
        return;
    }
    if (texels && !spans) return;
    // The columns every row inside shows, found as DrawRows finds them on its first row.
    const float px0 = x0 + 0.5f, py0 = y0 + 0.5f;
    const float tx0 = kx * (inv.a * px0 + inv.c * py0 + inv.tx) + bx;
    float lox = static_cast<float>(x0), hix = static_cast<float>(x1);
    Narrow(tx0, dtx, sx, sx + tw, static_cast<float>(x0), lox, hix);
    const int xs = std::max(x0, static_cast<int>(std::ceil(lox - 1e-4f)));
    const int xe = std::min(x1, static_cast<int>(std::ceil(hix - 1e-4f)));
    if (xs >= xe) return;
    const i64 fx = Fixed(tx0 + dtx * static_cast<float>(xs - x0));
    int i0 = 0, i1 = xe - xs;
    if (texels) Within(fx, Step(dfx), spans->inkX0(), spans->inkX1(), i0, i1);
    if (i0 >= i1) return;
    const i64 fa = fx + dfx * i0, fb = fx + dfx * (i1 - 1);
    const int c0 = static_cast<int>(std::min(fa, fb) >> 16),
              c1 = static_cast<int>(std::max(fa, fb) >> 16) + 1;
    // The rows inside whose texel row is opaque across those columns: the longest unbroken stretch.
    int best0 = 0, best1 = 0, run0 = -1;
    for (int y = y0; y <= y1; ++y) {
        bool ok = false;
        if (y < y1) {
            const float ty0 = ky * (inv.b * px0 + inv.d * (y + 0.5f) + inv.ty) + by;
            ok = !(ty0 < sy || ty0 >= sy + th);
            if (ok && texels) {
                const i64 fy = Fixed(ty0);
                const int ty = static_cast<int>(fy >> 16);
                ok = fy >= (i64{spans->inkY0()} << 16) && fy < (i64{spans->inkY1()} << 16) &&
                     spans->Solid(ty, c0, c1);
            }
        }
        if (ok && run0 < 0) run0 = y;
        if (!ok && run0 >= 0) {
            if (y - run0 > best1 - best0) best0 = run0, best1 = y;
            run0 = -1;
        }
    }
    if (best0 >= best1) return;
    cx0 = xs + i0, cx1 = xs + i1, cy0 = best0, cy1 = best1;
}

[[gnu::always_inline]] inline bool SoftQuadPlan::SetUpRow(int y, RowSpan& r) const {
    const float py = y + 0.5f, px0 = x0 + 0.5f;
    const float ty0 = ky * (inv.b * px0 + inv.d * py + inv.ty) + by;
    const float tx0 = kx * (inv.a * px0 + inv.c * py + inv.tx) + bx;
    float lox = static_cast<float>(x0), hix = static_cast<float>(x1);
    Narrow(tx0, dtx, sx, sx + tw, static_cast<float>(x0), lox, hix);
    const float xlo = lox, xhi = hix;
    Narrow(ty0, dty, sy, sy + th, static_cast<float>(x0), lox, hix);
    if (upright && (lox != xlo || hix != xhi)) return false;
    r.xs = std::max(x0, static_cast<int>(std::ceil(lox - 1e-4f)));
    r.xe = std::min(x1, static_cast<int>(std::ceil(hix - 1e-4f)));
    // 16.16 fixed point along the row: no float conversions or clamps per pixel.
    r.fx = Fixed(tx0 + dtx * static_cast<float>(r.xs - x0));
    r.fy = Fixed(ty0 + dty * static_cast<float>(r.xs - x0));
    // Rounding at the quad's edges may step one texel outside the picture: trim those pixels; and where
    // the picture is see-through all round, its margins need no visit.
    r.i0 = 0, r.i1 = std::max(0, r.xe - r.xs);
    if (texels)
        Within(r.fx, Step(dfx, rdfx), spans ? spans->inkX0() : 0, spans ? spans->inkX1() : texelW, r.i0,
               r.i1);
    return true;
}

void SoftQuadPlan::FindTurnedCover() {
    // Every pixel a row draws is opaque when the quad is a plain rectangle or its picture is opaque all
    // over its ink (the rows stop at the ink's edges); the rows' pixels are found as DrawRows finds them.
    if (texels) {
        if (!spans || spans->inkX0() >= spans->inkX1()) return;
        for (int ty = spans->inkY0(); ty < spans->inkY1(); ++ty)
            if (!spans->Solid(ty, spans->inkX0(), spans->inkX1())) return;
    }
    static thread_local std::vector<int> from, to;  // each row's pixels [from, to)
    from.assign(static_cast<std::size_t>(y1 - y0), 0);
    to.assign(static_cast<std::size_t>(y1 - y0), 0);
    int widest = -1;
    for (int y = y0; y < y1; ++y) {
        RowSpan r;
        if (!SetUpRow(y, r) || r.xs >= r.xe) continue;
        if (texels) {
            Within(r.fy, Step(dfy, rdfy), spans->inkY0(), spans->inkY1(), r.i0, r.i1);
            if (r.i0 >= r.i1) continue;
        } else {
            r.i0 = 0, r.i1 = r.xe - r.xs;
        }
        const std::size_t k = static_cast<std::size_t>(y - y0);
        from[k] = r.xs + r.i0, to[k] = r.xs + r.i1;
        if (widest < 0 ||
            to[k] - from[k] > to[static_cast<std::size_t>(widest)] - from[static_cast<std::size_t>(widest)])
            widest = y - y0;
    }
    if (widest < 0) return;
    // The biggest rectangle among those whose columns are a few rows' own: each taken as far up and down
    // as the rows go on covering them.
    const int rows = y1 - y0;
    long best = 0;
    for (int probe = 0; probe <= 8; ++probe) {
        const int k0 = probe == 8 ? widest : rows * (2 * probe + 1) / 16;
        const int a = from[static_cast<std::size_t>(k0)], b = to[static_cast<std::size_t>(k0)];
        if (a >= b) continue;
        int lo = k0, hi = k0 + 1;
        while (lo > 0 && from[static_cast<std::size_t>(lo - 1)] <= a &&
               to[static_cast<std::size_t>(lo - 1)] >= b)
            --lo;
        while (hi < rows && from[static_cast<std::size_t>(hi)] <= a && to[static_cast<std::size_t>(hi)] >= b)
            ++hi;
        const long area = static_cast<long>(b - a) * (hi - lo);
        if (area > best) best = area, cx0 = a, cx1 = b, cy0 = y0 + lo, cy1 = y0 + hi;
    }
}

void SoftQuadPlan::DrawRows(int ya, int yb) {
    // With a channel map the map gives the colour and the tint only its alpha.
    const Tint tint = map && texels ? Tint{256, 256, 256, tintA} : Tint{tintR, tintG, tintB, tintA};
    const bool plainTint = tint.r == 256 && tint.g == 256 && tint.b == 256 && tint.a == 256;
    // A plain rectangle's colour, premultiplied once.
    const Uint32 pr = std::min<Uint32>(255, tint.r * 255 >> 8), pg = std::min<Uint32>(255, tint.g * 255 >> 8);
    const Uint32 pb = std::min<Uint32>(255, tint.b * 255 >> 8), pa = std::min<Uint32>(255, tintA * 255 >> 8);
    const Uint32 plain = pr << 16 | pg << 8 | pb;
    const Step stepX(dfx), stepY(dfy);
    // How far each pixel's column falls behind one texel a pixel, forward or mirrored.
    const bool forward = dfx > 0;
    const i64 dgx = forward ? dfx - 65536 : dfx + 65536;
    const Step stepG(dgx);
    const bool nearUnit =
        turnedPieces && !upright && std::abs(dfy) <= kMaxPieceStep && std::abs(dgx) <= kMaxPieceStep;
    const int sw = texelW, sh = texelH;
    bool tableKnown = false;
    // below[t]: how many of the row's pixels show texel columns left of t; a run's pixels follow from it.
    static thread_local std::vector<int> below;

    for (int y = std::max(ya, y0); y < std::min(yb, y1); ++y) {
        const float py = y + 0.5f, px0 = x0 + 0.5f;
        const float ty0 = ky * (inv.b * px0 + inv.d * py + inv.ty) + by;
        int xs, xe, i0, i1;
        i64 fx, fy;
        if (columnsKnown) {
            // The row's texel row is inside the picture or not at all (what Narrow finds for a zero step).
            if (ty0 < sy || ty0 >= sy + th) continue;
            xs = columnXs, xe = columnXe, i0 = columnI0, i1 = columnI1, fx = columnFx;
            fy = Fixed(ty0 + dty * static_cast<float>(xs - x0));
        } else {
            RowSpan r;
            if (!SetUpRow(y, r)) continue;  // outside in y: an upright quad's columns wait for a row inside
            xs = r.xs, xe = r.xe, i0 = r.i0, i1 = r.i1, fx = r.fx, fy = r.fy;
            if (upright)
                columnsKnown = true, columnXs = xs, columnXe = xe, columnI0 = i0, columnI1 = i1,
                columnFx = fx;
        }
        if (xs >= xe) continue;
        Uint32* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        if (!texels) {
            if (pa == 255)
                Fill(row + xs, xe - xs, 0xFF000000u | plain);
            else
                for (int x = xs; x < xe; ++x) row[x] = Blend(row[x], plain, pa);
            continue;
        }
        Within(fy, stepY, spans ? spans->inkY0() : 0, spans ? spans->inkY1() : sh, i0, i1);
        if (i0 >= i1) continue;
        fx += dfx * i0;
        fy += dfy * i0;
        Uint32* out = row + xs + i0;
        const int n = i1 - i0;
        if (dfy != 0 && nearUnit) {
            // A slight turn at about one texel a pixel (a tilting camera over pictures rasterised at about
            // their drawn size): pieces in which the texel row stays and the column moves on by one a
            // pixel (back by one when mirrored), each drawn as a picture at its own size is, through that
            // row's runs. Pixel k shows column (fx + k * dfx) >> 16 = ((fx + k * (dfx -+ 1)) >> 16) +- k
            // in 16.16 (a whole k * 2^16 moves the floor by exactly k), so each piece fetches the very
            // texels of the line.
            for (int i = 0; i < n;) {
                const int ty = static_cast<int>((fy + dfy * i) >> 16);
                int j = FirstPast(fy, stepY, dfy > 0 ? (i64{ty} + 1) << 16 : i64{ty} << 16, i, n);
                const i64 base = (fx + dgx * i) >> 16;  // pixel k of the piece shows column base +- k
                if (dgx != 0)
                    j = std::min(j, FirstPast(fx, stepG, dgx > 0 ? (base + 1) << 16 : base << 16, i, n));
                j = std::max(j, i + 1);
                const Uint32* srow = texels + static_cast<std::ptrdiff_t>(ty) * texelPitch;
                auto draw = [&](int k0, int k1, bool opaque) {
                    const i64 column = forward ? base + k0 : base - k0;
                    Stretch(out + k0, k1 - k0, srow, column << 16, forward ? 65536 : -65536, tint, opaque,
                            plainTint, map);
                };
                if (!spans) {
                    draw(i, j, false);
                } else {
                    for (const TexelSpans::Run* r = spans->RowBegin(ty); r != spans->RowEnd(ty); ++r) {
                        const i64 k0 = forward ? r->begin - base : base - r->end + 1;
                        const i64 k1 = forward ? r->end - base : base - r->begin + 1;
                        const int r0 = static_cast<int>(std::max<i64>(i, k0)),
                                  r1 = static_cast<int>(std::min<i64>(j, k1));
                        if (r0 < r1) draw(r0, r1, r->opaque);
                    }
                }
                i = j;
            }
            continue;
        }
        if (dfy != 0) {
            const LineFetch fetch{texels, texelPitch, fx, fy, dfx, dfy};
            if (map)
                StretchWith(out, n, MappedFetch<LineFetch>{fetch, map}, tint, false, plainTint);
            else
                StretchWith(out, n, fetch, tint, false, plainTint);
            continue;
        }
        const int ty = static_cast<int>(fy >> 16);
        const Uint32* srow = texels + static_cast<std::ptrdiff_t>(ty) * texelPitch;
        if (!spans) {
            Stretch(out, n, srow, fx, dfx, tint, false, plainTint, map);
            continue;
        }
        if (upright && !tableKnown) {
            below.assign(static_cast<std::size_t>(sw) + 1, 0);
            i64 f = fx;
            for (int i = 0; i < n; ++i, f += dfx) ++below[static_cast<std::size_t>(f >> 16) + 1];
            for (int t = 1; t <= sw; ++t) below[t] += below[t - 1];
            tableKnown = true;
        }
        for (const TexelSpans::Run* r = spans->RowBegin(ty); r != spans->RowEnd(ty); ++r) {
            int r0 = 0, r1 = n;
            if (!upright)
                Within(fx, stepX, r->begin, r->end, r0, r1);
            else if (dfx >= 0)
                r0 = below[r->begin], r1 = below[r->end];
            else
                r0 = n - below[r->end], r1 = n - below[r->begin];
            if (r0 < r1)
                Stretch(out + r0, r1 - r0, srow, fx + dfx * r0, dfx, tint, r->opaque, plainTint, map);
        }
    }
}

void SoftQuad(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Surface* src, const TexelSpans* spans,
              TexelRect tex, Vector2 lo, Vector2 hi, const Matrix2D& m, Color color, bool flipX, bool flipY,
              const ChannelMap* channelMap) {
    SoftQuadPlan plan;
    if (plan.Make(dst, clip, src, spans, tex, lo, hi, m, color, flipX, flipY,
                  channelMap ? channelMap->data() : nullptr))
        plan.DrawRows(plan.y0, plan.y1);
}

void SoftFrame::Begin(SDL_Surface* target) {
    target_ = target;
    count_ = 0;
    mapCount_ = 0;
    clearPending_ = false;
}

void SoftFrame::Clear(const SDL_Rect& area, std::uint32_t bars, std::uint32_t background) {
    count_ = 0;
    mapCount_ = 0;
    clearPending_ = true;
    area_ = area;
    bars_ = bars;
    background_ = background;
}

void SoftFrame::Quad(const SDL_Rect& clip, const SDL_Surface* src, const TexelSpans* spans, TexelRect texels,
                     Vector2 localMin, Vector2 localMax, const Matrix2D& localToPixels, Color color,
                     bool flipX, bool flipY, const ChannelMap* channelMap) {
    if (!target_) return;
    const std::uint8_t* map = nullptr;
    if (channelMap) {
        // Kept until the frame is drawn: the caller's map may change before then.
        if (maps_.size() == mapCount_) maps_.emplace_back();
        maps_[mapCount_] = *channelMap;
        map = maps_[mapCount_].data();
    }
    if (plans_.size() == count_) plans_.emplace_back();
    if (plans_[count_].Make(target_, clip, src, spans, texels, localMin, localMax, localToPixels, color,
                            flipX, flipY, map)) {
        ++count_;
        if (channelMap) ++mapCount_;
    }
}

void SoftFrame::Flush() {
    if (!target_ || (!clearPending_ && count_ == 0)) return;
    SDL_Surface* s = target_;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    covers_.clear();
    for (std::size_t i = 0; i < count_; ++i)
        if (plans_[i].covers()) covers_.push_back(static_cast<std::uint32_t>(i));
    for (int b0 = 0; b0 < s->h; b0 += bandRows_) {
        const int b1 = std::min(s->h, b0 + bandRows_);
        bandCovers_.clear();
        for (std::uint32_t c : covers_)
            if (plans_[c].cy0 < b1 && plans_[c].cy1 > b0) bandCovers_.push_back(c);
        // The rows [ya, yb) of columns [xa, xb) that no cover queued after `first` paints over: covers
        // trim whole rows off either end (what lies under a cover's middle is rare enough to draw).
        auto visible = [&](std::size_t first, int xa, int xb, int& ya, int& yb) {
            for (bool trimmed = true; trimmed && ya < yb;) {
                trimmed = false;
                for (auto it = bandCovers_.rbegin(); it != bandCovers_.rend() && *it >= first; ++it) {
                    const SoftQuadPlan& c = plans_[*it];
                    if (c.cx0 > xa || c.cx1 < xb || c.cy0 >= yb || c.cy1 <= ya) continue;
                    if (c.cy0 <= ya) ya = std::max(ya, c.cy1), trimmed = true;
                    if (c.cy1 >= yb) yb = std::min(yb, c.cy0), trimmed = true;
                    if (ya >= yb) break;
                }
            }
        };
        if (clearPending_) {
            const bool inArea = area_.w > 0 && area_.h > 0;
            int ya = std::max(b0, area_.y), yb = std::min(b1, area_.y + area_.h);
            if (inArea && ya < yb) visible(0, area_.x, area_.x + area_.w, ya, yb);
            for (int y = b0; y < b1; ++y) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * s->pitch);
                if (y < area_.y || y >= area_.y + area_.h || !inArea) {
                    Fill(row, s->w, bars_);
                    continue;
                }
                Fill(row, area_.x, bars_);
                if (y >= ya && y < yb) Fill(row + area_.x, area_.w, background_);
                Fill(row + area_.x + area_.w, s->w - area_.x - area_.w, bars_);
            }
        }
        for (std::size_t i = 0; i < count_; ++i) {
            SoftQuadPlan& p = plans_[i];
            if (p.y0 >= b1 || p.y1 <= b0) continue;
            int ya = std::max(b0, p.y0), yb = std::min(b1, p.y1);
            if (!bandCovers_.empty()) visible(i + 1, p.x0, p.x1, ya, yb);
            if (ya < yb) p.DrawRows(ya, yb);
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    clearPending_ = false;
    count_ = 0;
    mapCount_ = 0;
}

void UseWideSimd(bool on) {
    wideSimd = on;
}

void UseTurnedPieces(bool on) {
    turnedPieces = on;
}

ChannelMap ChannelMapOf(Color color) {
    ChannelMap m{};
    const float c[3] = {Clamp01(color.r), Clamp01(color.g), Clamp01(color.b)};
    for (int k = 0; k < 3; ++k)
        for (int v = 0; v < 256; ++v)
            m[static_cast<std::size_t>(k * 256 + v)] = static_cast<std::uint8_t>(std::lround(v * c[k]));
    return m;
}

}  // namespace engine::sdl
