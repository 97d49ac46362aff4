// The software path's own blending: how picture rows are split into see-through, opaque and mixed runs,
// the blend arithmetic against the ideal one, the fast paths against the plain per-pixel loop, and the
// frame drawn band by band against the same quads drawn at once.
#include "engine/backend/sdl/soft_raster.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using engine::Color;
using engine::Matrix2D;
using engine::Vector2;
using engine::sdl::SoftFrame;
using engine::sdl::SoftQuad;
using engine::sdl::TexelRect;
using engine::sdl::TexelSpans;

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface Make(int w, int h, Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
}
Uint32& At(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
}
Uint32 At(const SDL_Surface* s, int x, int y) {
    return At(const_cast<SDL_Surface*>(s), x, y);
}

// A small deterministic source of numbers for pictures and backgrounds.
struct Lcg {
    std::uint32_t v;
    std::uint32_t Next() { return v = v * 1664525u + 1013904223u; }
    int Below(int n) { return static_cast<int>((Next() >> 8) % static_cast<std::uint32_t>(n)); }
};

// A picture made of stretches of see-through, opaque and partly covering texels of random lengths,
// short ones included, so every way of splitting a row into runs turns up.
Surface Patchwork(int w, int h, std::uint32_t seed) {
    Surface s = Make(w, h);
    Lcg r{seed};
    for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x < w) {
            const int kind = r.Below(3), len = 1 + r.Below(r.Below(2) ? 3 : 14);
            for (int e = std::min(w, x + len); x < e; ++x) {
                const Uint32 colour = r.Next() & 0xFFFFFF;
                const Uint32 a = kind == 0 ? 0 : kind == 1 ? 255 : 1 + static_cast<Uint32>(r.Below(254));
                At(s.get(), x, y) = a << 24 | colour;
            }
        }
    }
    return s;
}

void Noise(SDL_Surface* s, std::uint32_t seed) {
    Lcg r{seed};
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) At(s, x, y) = r.Next() | 0xFF000000u;
}

int CountDifferences(const SDL_Surface* a, const SDL_Surface* b, std::string* first) {
    int n = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (At(a, x, y) != At(b, x, y)) {
                if (n++ == 0 && first) {
                    char buf[96];
                    std::snprintf(buf, sizeof buf, "first at (%d,%d): %08X vs %08X", x, y, At(a, x, y),
                                  At(b, x, y));
                    *first = buf;
                }
            }
    return n;
}

// --- runs of a picture's rows ---

TEST(TexelSpans, RowsSplitIntoSeeThroughOpaqueAndMixedRuns) {
    // One row: 10 clear, 3 half, 20 opaque, 2 clear, 2 opaque, 5 half, 8 clear, 6 opaque.
    Surface s = Make(56, 2);
    const struct {
        int n;
        Uint32 a;
    } row[] = {{10, 0}, {3, 128}, {20, 255}, {2, 0}, {2, 255}, {5, 60}, {8, 0}, {6, 255}};
    int x = 0;
    for (const auto& part : row)
        for (int i = 0; i < part.n; ++i, ++x)
            At(s.get(), x, 0) = part.a << 24 | 0x123456, At(s.get(), x, 1) = 0;
    const TexelSpans spans = TexelSpans::Of(s.get());
    ASSERT_EQ(spans.rows(), 2);
    std::vector<std::string> got;
    for (const auto* r = spans.RowBegin(0); r != spans.RowEnd(0); ++r)
        got.push_back(std::to_string(r->begin) + "-" + std::to_string(r->end) + (r->opaque ? "o" : "m"));
    // The short clear gap and the short opaque stretch join the mixed run around them; the long clear
    // stretches are left out; long opaque stretches stand alone.
    EXPECT_EQ(got, (std::vector<std::string>{"10-13m", "13-33o", "35-42m", "50-56o"}));
    EXPECT_EQ(spans.RowBegin(1), spans.RowEnd(1));  // a clear row has no runs
    EXPECT_EQ(spans.inkX0(), 10);
    EXPECT_EQ(spans.inkX1(), 56);
    EXPECT_EQ(spans.inkY0(), 0);
    EXPECT_EQ(spans.inkY1(), 1);
}

TEST(TexelSpans, OpaqueRunsHoldOnlyOpaqueTexelsAndRunsCoverAllInk) {
    for (std::uint32_t seed : {1u, 2u, 3u, 99u}) {
        Surface s = Patchwork(97, 23, seed);
        const TexelSpans spans = TexelSpans::Of(s.get());
        for (int y = 0; y < s->h; ++y) {
            std::vector<int> cover(static_cast<std::size_t>(s->w), 0);
            int last = 0;
            for (const auto* r = spans.RowBegin(y); r != spans.RowEnd(y); ++r) {
                EXPECT_LT(r->begin, r->end);
                EXPECT_GE(r->begin, last) << "runs in order, not overlapping";
                last = r->end;
                for (int x = r->begin; x < r->end; ++x) {
                    ++cover[static_cast<std::size_t>(x)];
                    if (r->opaque) {
                        EXPECT_EQ(At(s.get(), x, y) >> 24, 255u)
                            << "seed " << seed << " at " << x << "," << y;
                    }
                }
            }
            for (int x = 0; x < s->w; ++x)
                if (At(s.get(), x, y) >> 24) {
                    EXPECT_EQ(cover[static_cast<std::size_t>(x)], 1)
                        << "seed " << seed << " ink at " << x << "," << y;
                }
        }
    }
}

TEST(TexelSpans, ClearPictureHasNoInkAndOtherFormatsNoSpans) {
    Surface clear = Make(8, 8);
    SDL_FillRect(clear.get(), nullptr, 0);
    const TexelSpans spans = TexelSpans::Of(clear.get());
    EXPECT_EQ(spans.rows(), 8);
    EXPECT_EQ(spans.inkX0(), spans.inkX1());
    Surface rgb = Make(8, 8, SDL_PIXELFORMAT_RGB888);
    EXPECT_TRUE(TexelSpans::Of(rgb.get()).empty());
    EXPECT_TRUE(TexelSpans::Of(nullptr).empty());
}

// --- the blend itself ---

// Every alpha against the ideal blend s * a + d * (1 - a), one texel per pixel, untinted and tinted:
// a channel or lane mixed up is far off, rounding is within 2. Clear texels leave the pixel exactly as it
// was (its alpha byte too) and opaque ones land exactly.
TEST(SoftBlend, EveryAlphaMatchesTheIdealBlendWithinRounding) {
    // Alphas scattered along the row, so groups of four mix them; widths not a multiple of four end in
    // the one-pixel loop.
    const int w = 256, h = 3;
    Surface src = Make(w, h);
    Lcg r{7};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            At(src.get(), x, y) = static_cast<Uint32>(x * 7 + 128) % 256 << 24 | (r.Next() & 0xFFFFFF);
    const TexelSpans spans = TexelSpans::Of(src.get());
    const Color tints[] = {Color::White(), Color(1, 0.5f, 0.25f, 1), Color(0.3f, 1, 0.8f, 0.6f)};
    for (const Color& tint : tints) {
        for (int width : {256, 255, 253, 3}) {
            Surface dst = Make(w, h);
            Noise(dst.get(), 11);
            // An alpha byte that clear texels must keep, among mixed neighbours.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (At(src.get(), x, y) >> 24 == 0) At(dst.get(), x, y) &= 0x00FFFFFF;
            Surface before = Make(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) At(before.get(), x, y) = At(dst.get(), x, y);
            // Texel (x, y) onto pixel (x, y): local units are pixels, y up.
            const Matrix2D m{1, 0, 0, -1, 0, static_cast<float>(h)};
            SoftQuad(dst.get(), SDL_Rect{0, 0, w, h}, src.get(), &spans,
                     TexelRect{0, 0, float(width), float(h)}, {0, 0}, {float(width), float(h)}, m, tint);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < width; ++x) {
                    const Uint32 s = At(src.get(), x, y), d = At(before.get(), x, y), o = At(dst.get(), x, y);
                    const double a = (s >> 24) / 255.0 * tint.a;
                    if (s >> 24 == 0) {
                        ASSERT_EQ(o, d) << "clear texel at " << x;
                        continue;
                    }
                    const float tc[3] = {tint.b, tint.g, tint.r};
                    for (int c = 0; c < 3; ++c) {
                        const double sc = ((s >> (8 * c)) & 0xFF) * tc[c], dc = (d >> (8 * c)) & 0xFF;
                        const double ideal = sc * a + dc * (1 - a);
                        ASSERT_NEAR(static_cast<double>((o >> (8 * c)) & 0xFF), ideal, 2.0)
                            << "alpha " << x << " channel " << c << " width " << width << " tint " << tint.r;
                    }
                    ASSERT_EQ(o >> 24, 255u);
                    if (s >> 24 == 255 && tint.a == 1 && tint.r == 1 && tint.g == 1 && tint.b == 1) {
                        ASSERT_EQ(o, s | 0xFF000000u) << "opaque texel lands exactly";
                    }
                }
            for (int y = 0; y < h; ++y)
                for (int x = width; x < w; ++x)
                    ASSERT_EQ(At(dst.get(), x, y), At(before.get(), x, y)) << "outside the quad";
        }
    }
}

// --- the fast paths against the plain loop ---

struct Placement {
    const char* name;
    float scaleX, scaleY, degrees, x, y;
    bool flipX, flipY;
    Color tint;
    TexelRect part;  // zero width: the whole picture
};

// The same quad drawn with the picture's runs (copies, skipped margins, columns worked out once) and
// without them (every texel through the blend), and eight or four pixels at a time: the pixels must be
// identical.
TEST(SoftQuadFastPaths, RunsGiveTheSamePixelsAsThePlainLoop) {
    const Placement cases[] = {
        {"one to one", 1, 1, 0, 20, 10, false, false, Color::White(), {}},
        {"shrunk", 0.83f, 0.9f, 0, 21.3f, 9.7f, false, false, Color::White(), {}},
        {"grown", 2.6f, 1.7f, 0, 3.5f, 2.25f, false, false, Color::White(), {}},
        {"opaque tint", 1.1f, 1.1f, 0, 10, 10, false, false, Color(1, 0.9f, 0.8f, 1), {}},
        {"see-through tint", 1.3f, 0.7f, 0, 12, 14, false, false, Color(0.2f, 1, 0.5f, 0.45f), {}},
        {"flipped across", 1.2f, 1.2f, 0, 15, 8, true, false, Color::White(), {}},
        {"flipped up", 0.95f, 1.05f, 0, 15, 8, false, true, Color(1, 1, 1, 0.8f), {}},
        {"mirrored by scale", -1.15f, 1, 0, 130, 12, false, false, Color(0.7f, 0.7f, 1, 1), {}},
        {"turned", 1, 1, 30, 60, 5, false, false, Color::White(), {}},
        {"turned and tinted", 1.4f, 0.8f, 200, 70, 60, true, false, Color(1, 0.5f, 0.5f, 0.9f), {}},
        {"off the left and top", 1.5f, 1.5f, 0, -37, -20, false, false, Color::White(), {}},
        {"off the right and bottom", 1.25f, 1.25f, 0, 120, 60, false, false, Color::White(), {}},
        {"part of the picture", 1.3f, 1.1f, 0, 8, 6, false, false, Color::White(), {17.5f, 3.25f, 41, 15.5f}},
        {"part, flipped and turned",
         1.3f,
         1.1f,
         75,
         80,
         40,
         true,
         true,
         Color(1, 1, 0.5f, 1),
         {9, 2, 60, 18}},
    };
    Surface src = Patchwork(97, 23, 5);
    const TexelSpans spans = TexelSpans::Of(src.get());
    for (const Placement& p : cases) {
        const TexelRect part = p.part.w > 0 ? p.part : TexelRect{0, 0, float(src->w), float(src->h)};
        const Matrix2D m = Matrix2D{1, 0, 0, -1, 0, 90} * Matrix2D::TRS({p.x, 90 - p.y - part.h * p.scaleY},
                                                                        p.degrees, {p.scaleX, p.scaleY});
        Surface fast = Make(160, 90), plain = Make(160, 90);
        Noise(fast.get(), 3);
        Noise(plain.get(), 3);
        const SDL_Rect clip{0, 0, 160, 90};
        SoftQuad(fast.get(), clip, src.get(), &spans, part, {0, 0}, {part.w, part.h}, m, p.tint, p.flipX,
                 p.flipY);
        SoftQuad(plain.get(), clip, src.get(), nullptr, part, {0, 0}, {part.w, part.h}, m, p.tint, p.flipX,
                 p.flipY);
        Surface untouched = Make(160, 90);
        Noise(untouched.get(), 3);
        EXPECT_GT(CountDifferences(plain.get(), untouched.get(), nullptr), 100)
            << p.name << ": the quad drew something";
        std::string first;
        EXPECT_EQ(CountDifferences(fast.get(), plain.get(), &first), 0) << p.name << ": " << first;
        // Eight pixels at a time (where the core has AVX2) or four: the same pixels.
        Surface narrow = Make(160, 90);
        Noise(narrow.get(), 3);
        engine::sdl::UseWideSimd(false);
        SoftQuad(narrow.get(), clip, src.get(), &spans, part, {0, 0}, {part.w, part.h}, m, p.tint, p.flipX,
                 p.flipY);
        engine::sdl::UseWideSimd(true);
        EXPECT_EQ(CountDifferences(fast.get(), narrow.get(), &first), 0) << p.name << " four wide: " << first;
    }
}

// A slightly turned quad (the tilting camera turns every world sprite) drawn in pieces along texel rows
// gives the pixels of the same quad drawn texel by texel along each row's line: tilts either way, ones
// just under and over the step where pieces give way to the line, scaled, mirrored, tinted, faded, through
// a channel map, part of the picture and clipped; with the picture's runs and without, eight and four wide.
TEST(SoftQuadFastPaths, TurnedPiecesGiveTheSamePixelsAsTheLine) {
    struct Case {
        const char* name;
        float scaleX, scaleY, degrees;
        bool flipX, flipY;
        Color tint;
        bool mapped;
        TexelRect part;  // zero width: the whole picture
        SDL_Rect clip;   // zero width: the whole target
    };
    const Case cases[] = {
        {"a hair", 1, 1, 0.3f, false, false, Color::White(), false, {}, {}},
        {"tilted back", 1, 1, -1.2f, false, false, Color::White(), false, {}, {}},
        {"a little smaller", 0.97f, 0.98f, 2, false, false, Color::White(), false, {}, {}},
        {"a little bigger", 1.04f, 1.02f, -0.8f, false, false, Color::White(), false, {}, {}},
        {"a texel row every eight pixels", 1, 1, 7.1f, false, false, Color::White(), false, {}, {}},
        {"steeper: along the line", 1, 1, 9.5f, false, false, Color::White(), false, {}, {}},
        {"scaled: along the line", 1.6f, 1.3f, 2, false, false, Color::White(), false, {}, {}},
        {"opaque tint", 1.01f, 1.01f, 3, false, false, Color(1, 0.9f, 0.8f, 1), false, {}, {}},
        {"faded tint", 0.99f, 1.1f, -4, false, false, Color(0.2f, 1, 0.5f, 0.45f), false, {}, {}},
        {"mirrored", 1, 1, 1.5f, true, false, Color::White(), false, {}, {}},
        {"mirrored and flipped up", 1.03f, 1, -2.5f, true, true, Color(0.7f, 0.7f, 1, 1), false, {}, {}},
        {"mirrored by scale", -0.98f, 1, 2.5f, false, false, Color(1, 1, 1, 0.8f), false, {}, {}},
        {"upside down", 1, 1, 179, false, false, Color::White(), false, {}, {}},
        {"channel map", 1.02f, 1.05f, -1.7f, false, false, Color(1, 1, 1, 0.7f), true, {}, {}},
        {"mirrored through a channel map", 1, 1, 1.1f, true, false, Color::White(), true, {}, {}},
        {"part of the picture",
         1,
         1.1f,
         2.2f,
         false,
         false,
         Color::White(),
         false,
         {17.5f, 3.25f, 41, 15.5f},
         {}},
        {"clipped", 1, 1, -3, true, false, Color::White(), false, {}, {30, 12, 70, 41}},
    };
    Surface src = Patchwork(97, 23, 17);
    const TexelSpans spans = TexelSpans::Of(src.get());
    const engine::sdl::ChannelMap map = engine::sdl::ChannelMapOf(Color(0.8f, 0.4f, 0.6f, 1));
    struct Restore {
        ~Restore() { engine::sdl::UseTurnedPieces(true), engine::sdl::UseWideSimd(true); }
    } restore;
    for (const Case& c : cases) {
        const TexelRect part = c.part.w > 0 ? c.part : TexelRect{0, 0, float(src->w), float(src->h)};
        const SDL_Rect clip = c.clip.w > 0 ? c.clip : SDL_Rect{0, 0, 160, 90};
        const Matrix2D m =
            Matrix2D{1, 0, 0, -1, 0, 90} *
            Matrix2D::TRS({c.scaleX < 0 || c.degrees > 90 ? 130.0f : 20.0f, c.degrees > 90 ? 60.0f : 30.0f},
                          c.degrees, {c.scaleX, c.scaleY});
        auto draw = [&](bool pieces, bool wide, const TexelSpans* s) {
            Surface out = Make(160, 90);
            Noise(out.get(), 3);
            engine::sdl::UseTurnedPieces(pieces);
            engine::sdl::UseWideSimd(wide);
            SoftQuad(out.get(), clip, src.get(), s, part, {0, 0}, {part.w, part.h}, m, c.tint, c.flipX,
                     c.flipY, c.mapped ? &map : nullptr);
            return out;
        };
        const Surface line = draw(false, true, &spans);
        Surface untouched = Make(160, 90);
        Noise(untouched.get(), 3);
        EXPECT_GT(CountDifferences(line.get(), untouched.get(), nullptr), 100)
            << c.name << ": drew something";
        for (const bool wide : {true, false})
            for (const TexelSpans* s : {&spans, static_cast<const TexelSpans*>(nullptr)}) {
                const Surface pieces = draw(true, wide, s);
                std::string first;
                EXPECT_EQ(CountDifferences(pieces.get(), line.get(), &first), 0)
                    << c.name << (wide ? "" : ", four wide") << (s ? "" : ", no runs") << ": " << first;
            }
    }
}

// A mirrored picture at its own size (read right to left, eight or four texels at a time) lands as its
// mirror image drawn unmirrored: untinted, tinted, faded, through a channel map, part of it, clipped.
TEST(SoftQuadFastPaths, MirroredAtItsOwnSizeLandsAsItsMirrorImage) {
    Surface src = Patchwork(61, 19, 23), mirror = Make(61, 19);
    for (int y = 0; y < src->h; ++y)
        for (int x = 0; x < src->w; ++x) At(mirror.get(), src->w - 1 - x, y) = At(src.get(), x, y);
    const TexelSpans spans = TexelSpans::Of(src.get()), mirrorSpans = TexelSpans::Of(mirror.get());
    const engine::sdl::ChannelMap map = engine::sdl::ChannelMapOf(Color(0.6f, 0.9f, 0.3f, 1));
    const struct {
        const char* name;
        Color tint;
        bool mapped;
        float partX, partW;  // texel columns; zero width: all of them
        SDL_Rect clip;
    } cases[] = {
        {"plain", Color::White(), false, 0, 0, {0, 0, 100, 40}},
        {"tinted", Color(1, 0.5f, 0.7f, 1), false, 0, 0, {0, 0, 100, 40}},
        {"faded", Color(0.9f, 1, 1, 0.55f), false, 0, 0, {0, 0, 100, 40}},
        {"channel map", Color::White(), true, 0, 0, {0, 0, 100, 40}},
        {"part", Color::White(), false, 13, 37, {0, 0, 100, 40}},
        {"clipped", Color::White(), false, 0, 0, {17, 5, 41, 30}},
    };
    struct Restore {
        ~Restore() { engine::sdl::UseWideSimd(true); }
    } restore;
    for (const auto& c : cases)
        for (const bool wide : {true, false}) {
            engine::sdl::UseWideSimd(wide);
            const float w = c.partW > 0 ? c.partW : float(src->w), h = float(src->h);
            const Matrix2D m{1, 0, 0, -1, 9, 32};  // texel rows down from y 13, columns from x 9
            Surface a = Make(100, 40), b = Make(100, 40);
            Noise(a.get(), 8);
            Noise(b.get(), 8);
            SoftQuad(a.get(), c.clip, src.get(), &spans, {c.partX, 0, w, h}, {0, 0}, {w, h}, m, c.tint, true,
                     false, c.mapped ? &map : nullptr);
            SoftQuad(b.get(), c.clip, mirror.get(), &mirrorSpans, {float(src->w) - c.partX - w, 0, w, h},
                     {0, 0}, {w, h}, m, c.tint, false, false, c.mapped ? &map : nullptr);
            Surface untouched = Make(100, 40);
            Noise(untouched.get(), 8);
            EXPECT_GT(CountDifferences(a.get(), untouched.get(), nullptr), 100)
                << c.name << ": drew something";
            std::string first;
            EXPECT_EQ(CountDifferences(a.get(), b.get(), &first), 0)
                << c.name << (wide ? "" : ", four wide") << ": " << first;
        }
}

// A picture drawn through a channel map lands exactly as the picture with the map applied to its
// texels ahead would land drawn untinted; the colour's alpha still fades it.
TEST(SoftQuadChannelMap, GivesThePixelsOfThePictureMappedAhead) {
    Surface src = Patchwork(61, 19, 12);
    const TexelSpans spans = TexelSpans::Of(src.get());
    const Color tint(0.83f, 0.37f, 0.52f, 1);
    const engine::sdl::ChannelMap map = engine::sdl::ChannelMapOf(tint);
    Surface mapped = Make(src->w, src->h);
    for (int y = 0; y < src->h; ++y)
        for (int x = 0; x < src->w; ++x) {
            const Uint32 v = At(src.get(), x, y);
            auto c = [&](int shift, float k) {
                return static_cast<Uint32>(std::lround(((v >> shift) & 0xFF) * k));
            };
            At(mapped.get(), x, y) =
                (v & 0xFF000000u) | c(16, tint.r) << 16 | c(8, tint.g) << 8 | c(0, tint.b);
        }
    const TexelSpans mappedSpans = TexelSpans::Of(mapped.get());
    const struct {
        const char* name;
        float scale, degrees, alpha;
    } cases[] = {
        {"one to one", 1, 0, 1}, {"scaled", 1.37f, 0, 1}, {"turned", 1, 25, 1}, {"faded", 1.1f, 0, 0.6f}};
    for (const auto& c : cases) {
        const Matrix2D m =
            Matrix2D{1, 0, 0, -1, 0, 60} * Matrix2D::TRS({10, 8}, c.degrees, {c.scale, c.scale});
        const TexelRect all{0, 0, float(src->w), float(src->h)};
        Surface a = Make(120, 60), b = Make(120, 60);
        Noise(a.get(), 5);
        Noise(b.get(), 5);
        const SDL_Rect clip{0, 0, 120, 60};
        SoftQuad(a.get(), clip, src.get(), &spans, all, {0, 0}, {all.w, all.h}, m, Color(1, 1, 1, c.alpha),
                 false, false, &map);
        SoftQuad(b.get(), clip, mapped.get(), &mappedSpans, all, {0, 0}, {all.w, all.h}, m,
                 Color(1, 1, 1, c.alpha));
        std::string first;
        EXPECT_EQ(CountDifferences(a.get(), b.get(), &first), 0) << c.name << ": " << first;
    }
}

// --- the frame drawn in bands ---

// Overlapping quads queued after a clear and drawn in bands of a few rows (so quads and the clipped
// area cross band edges) give the frame that clearing and drawing each quad at once gives.
TEST(SoftFrame, BandsGiveTheSameFrameAsDrawingAtOnce) {
    Surface a = Patchwork(40, 31, 8), b = Patchwork(23, 50, 9);
    const TexelSpans sa = TexelSpans::Of(a.get()), sb = TexelSpans::Of(b.get());
    struct Q {
        const SDL_Surface* src;
        const TexelSpans* spans;
        Matrix2D m;
        Color tint;
        SDL_Rect clip;
    };
    const SDL_Rect all{5, 3, 110, 84};  // the letterboxed area
    const std::vector<Q> quads = {
        {a.get(), &sa, Matrix2D::TRS({10, 5}, 0, {1.2f, 1.3f}), Color::White(), all},
        {b.get(), &sb, Matrix2D::TRS({30, 10}, 0, {1.5f, 1.1f}), Color(1, 0.6f, 0.6f, 0.7f), all},
        {a.get(), &sa, Matrix2D::TRS({60, 20}, 35, {1, 1}), Color::White(), all},
        {b.get(), &sb, Matrix2D::TRS({40, 30}, 0, {-1.4f, 0.9f}), Color(0.5f, 1, 1, 1),
         SDL_Rect{20, 25, 40, 30}},
        {nullptr, nullptr, Matrix2D::TRS({70, 60}, 10, {1, 1}), Color(1, 0, 1, 0.5f), all},
    };
    Surface banded = Make(120, 90), direct = Make(120, 90);
    SDL_FillRect(direct.get(), nullptr, 0xFF000000u);
    SDL_FillRect(direct.get(), &all, 0xFF203040u);
    SoftFrame frame(7);
    frame.Begin(banded.get());
    frame.Clear(all, 0xFF000000u, 0xFF203040u);
    for (const Q& q : quads) {
        const Vector2 size = q.src ? Vector2{float(q.src->w), float(q.src->h)} : Vector2{20, 15};
        const TexelRect texels{0, 0, size.x, size.y};
        frame.Quad(q.clip, q.src, q.spans, texels, {0, 0}, size, q.m, q.tint);
        SoftQuad(direct.get(), q.clip, q.src, q.spans, texels, {0, 0}, size, q.m, q.tint);
    }
    EXPECT_EQ(frame.queued(), quads.size());
    frame.Flush();
    EXPECT_EQ(frame.queued(), 0u);
    std::string first;
    EXPECT_EQ(CountDifferences(banded.get(), direct.get(), &first), 0) << first;
    // Flushing again draws nothing more: the queue and the clear are spent.
    Noise(banded.get(), 4);
    Surface noise = Make(120, 90);
    Noise(noise.get(), 4);
    frame.Flush();
    EXPECT_EQ(CountDifferences(banded.get(), noise.get(), nullptr), 0);
}

// What lies under an opaque quad queued later is left undrawn: the frame is the one drawing everything
// gives. Covers of every kind (a plain rectangle, an opaque picture scaled, one with see-through margins,
// turned and tilted ones opaque all over, upright and tilted ones over the whole area hiding the clear)
// and quads that must not cover (faded, see-through texels, a turned picture with a see-through frame)
// over a patchwork of quads, in bands that the covers cross; each cover's pixels are painted opaque.
TEST(SoftFrameCovers, HiddenQuadsLeftUndrawnGiveTheSameFrame) {
    Surface under = Patchwork(40, 31, 21), solid = Make(50, 40), framed = Make(50, 40);
    SDL_FillRect(solid.get(), nullptr, 0xFF336699u);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            At(solid.get(), x, y) = 0xFF000000u | (x * 5) << 16 | (y * 6) << 8 | 0x40;
    // A solid middle in a see-through frame of 3 texels, one corner half covering.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            At(framed.get(), x, y) =
                x < 3 || y < 3 || x >= 47 || y >= 37 ? 0 : 0xFF000000u | At(solid.get(), x, y);
    At(framed.get(), 3, 3) = 0x80FF0000u;
    const TexelSpans su = TexelSpans::Of(under.get()), ss = TexelSpans::Of(solid.get()),
                     sf = TexelSpans::Of(framed.get());
    struct Q {
        const char* name;
        const SDL_Surface* src;
        const TexelSpans* spans;
        Matrix2D m;
        Color tint;
        bool covers;
    };
    const std::vector<Q> quads = {
        {"under", under.get(), &su, Matrix2D::TRS({10, 5}, 0, {1.2f, 1.3f}), Color::White(), false},
        {"under, turned", under.get(), &su, Matrix2D::TRS({60, 20}, 35, {1, 1}), Color(1, 0.7f, 0.7f, 0.8f),
         false},
        {"solid, scaled", solid.get(), &ss, Matrix2D::TRS({8.3f, 2.6f}, 0, {1.7f, 1.9f}), Color::White(),
         true},
        {"under again", under.get(), &su, Matrix2D::TRS({30, 40}, 0, {1.5f, 1.1f}), Color::White(), false},
        {"solid, turned", solid.get(), &ss, Matrix2D::TRS({40, 30}, 20, {1.5f, 1.5f}), Color::White(), true},
        {"solid, tilted and faded", solid.get(), &ss, Matrix2D::TRS({30, 20}, -2, {1.5f, 1.5f}),
         Color(1, 1, 1, 0.95f), false},
        {"framed, tilted", framed.get(), &sf, Matrix2D::TRS({20.5f, 30.2f}, 1.5f, {1.6f, 1.4f}),
         Color::White(), false},
        {"plain, tilted", nullptr, nullptr, Matrix2D::TRS({10.4f, 30.6f}, -3, {1, 1}),
         Color(0.9f, 0.2f, 0.4f, 1), true},
        {"solid, faded", solid.get(), &ss, Matrix2D::TRS({20, 50}, 0, {1.5f, 1.5f}), Color(1, 1, 1, 0.9f),
         false},
        {"framed, tinted", framed.get(), &sf, Matrix2D::TRS({30.5f, 25.2f}, 0, {1.6f, 1.4f}),
         Color(1, 0.5f, 0.8f, 1), true},
        {"see-through texels", under.get(), &su, Matrix2D::TRS({50, 10}, 0, {3, 3}), Color::White(), false},
        {"plain", nullptr, nullptr, Matrix2D::TRS({40.4f, 15.6f}, 0, {1, 1}), Color(0.2f, 0.9f, 0.4f, 1),
         true},
        {"on top", under.get(), &su, Matrix2D::TRS({75, 60}, 0, {1, 1}), Color::White(), false},
    };
    for (const bool wholeAreaCovered : {false, true}) {
        const SDL_Rect all{5, 3, 110, 84};
        Surface banded = Make(120, 90), direct = Make(120, 90);
        SDL_FillRect(direct.get(), nullptr, 0xFF000000u);
        SDL_FillRect(direct.get(), &all, 0xFF203040u);
        SoftFrame frame(9);
        frame.Begin(banded.get());
        frame.Clear(all, 0xFF000000u, 0xFF203040u);
        std::vector<Q> list = quads;
        if (wholeAreaCovered) {  // backdrops over everything, after the clear and the first quad
            list.insert(list.begin() + 1, Q{"backdrop", solid.get(), &ss, Matrix2D::TRS({0, 0}, 0, {3, 3}),
                                            Color::White(), true});
            list.insert(list.begin(),
                        Q{"tilted backdrop", nullptr, nullptr, Matrix2D::TRS({-10, -10}, 2, {2.5f, 2.2f}),
                          Color(0.3f, 0.3f, 0.6f, 1), true});
        }
        for (const Q& q : list) {
            const Vector2 size = q.src ? Vector2{float(q.src->w), float(q.src->h)} : Vector2{70, 64};
            const TexelRect texels{0, 0, size.x, size.y};
            frame.Quad(all, q.src, q.spans, texels, {0, 0}, size, q.m, q.tint);
            SoftQuad(direct.get(), all, q.src, q.spans, texels, {0, 0}, size, q.m, q.tint);
        }
        frame.Flush();
        std::string first;
        EXPECT_EQ(CountDifferences(banded.get(), direct.get(), &first), 0)
            << wholeAreaCovered << ": " << first;
    }
    // Which of them cover, and that the see-through frame and the half-covering corner are left out.
    for (const Q& q : quads) {
        const Vector2 size = q.src ? Vector2{float(q.src->w), float(q.src->h)} : Vector2{70, 64};
        engine::sdl::SoftQuadPlan plan;
        Surface target = Make(120, 90);
        ASSERT_TRUE(plan.Make(target.get(), SDL_Rect{0, 0, 120, 90}, q.src, q.spans, {0, 0, size.x, size.y},
                              {0, 0}, size, q.m, q.tint, false, false))
            << q.name;
        EXPECT_EQ(plan.covers(), q.covers) << q.name;
        // Each pixel of the cover is painted opaque: the same whatever lay behind.
        if (plan.covers()) {
            Surface one = Make(120, 90), other = Make(120, 90);
            Noise(one.get(), 31);
            Noise(other.get(), 32);
            for (SDL_Surface* t : {one.get(), other.get()})
                SoftQuad(t, SDL_Rect{0, 0, 120, 90}, q.src, q.spans, {0, 0, size.x, size.y}, {0, 0}, size,
                         q.m, q.tint);
            for (int y = plan.cy0; y < plan.cy1; ++y)
                for (int x = plan.cx0; x < plan.cx1; ++x)
                    ASSERT_EQ(At(one.get(), x, y), At(other.get(), x, y))
                        << q.name << " at " << x << "," << y;
            EXPECT_GE(static_cast<long>(plan.cx1 - plan.cx0) * (plan.cy1 - plan.cy0), 600) << q.name;
        }
        if (std::string(q.name) == "framed, tinted") {
            // 1.6 pixels a texel across, 1.4 up: the frame's 3 texels and the corner texel row stay outside.
            EXPECT_GE(plan.cx0, plan.x0 + 4);
            EXPECT_LE(plan.cx1, plan.x1 - 4);
            EXPECT_GE(plan.cy1 - plan.cy0, 40);
        }
    }
}

}  // namespace
