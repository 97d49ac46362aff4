/*
 * Turns blocks of styled runs and inline pictures into placed pieces, and draws those pieces as
 * tinted quads. Draw takes the pixel scale from its matrix, has Layout break, measure and align
 * the lines in whole-box pixels, then maps each piece back into the box's local units. Text pieces
 * become white bitmaps in Render and stay in a cache shared by later frames, while pictures come
 * from the picture cache. The quads go to the SDL renderer, straight into a surface, or into a
 * queued frame, depending on the targets set beforehand. EndFrame advances the frame counter that
 * the cache uses to age out unused bitmaps.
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
// Scripts without spaces between words: a line may break before any of their characters.
bool BreaksAnywhere(char32_t c) {
    // Hangul syllables (from U+AC00) lie outside these ranges, so Korean text breaks at its spaces
    // like Latin text.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x3000 && c <= 0x303F);
}

// The number of bytes follows the size of the code point, with six bits in each trailing byte:
// U+4E2D becomes E4 B8 AD.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A line break has an empty text and is told apart by the flag alone.
struct Token {
    std::string text;  // a word with its trailing spaces, one character of a Chinese text, or "\n"
    bool newline = false;
};

// A word is closed only when the first character after its spaces arrives, so "ab  cd" gives "ab
// " and "cd", and joining the tokens keeps the spacing. A character that breaks anywhere closes
// the word before it and stands alone. Tabs become single spaces.
std::vector<Token> Tokens(const std::string& utf8) {
    std::vector<Token> out;
    std::string word;
    bool trailingSpace = false;
    auto flush = [&] {
        if (!word.empty()) out.push_back({word, false});
        word.clear();
        trailingSpace = false;
    };
    for (char32_t c : DecodeUtf8(utf8)) {
        if (c == '\n') {
            flush();
            out.push_back({"", true});
        } else if (c == ' ' || c == '\t') {
            word += ' ';
            trailingSpace = true;
        } else if (BreaksAnywhere(c)) {
            flush();
            AppendUtf8(word, c);
            flush();
        } else {
            if (trailingSpace) flush();
            AppendUtf8(word, c);
        }
    }
    flush();
    return out;
}

// A missing font, an empty string or a failed measurement counts as zero width, so callers can add
// the result without checking.
float Width(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (!f || s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The index of the source run lets later words of that run join this piece; the ascent is the
// distance from the piece's top down to the baseline.
struct LinePiece {
    PlacedPiece piece;
    int run = -1;
    float ascent = 0;
};
// Ascent, descent and skip are the largest of anything on the line, so mixed sizes share one
// baseline.
struct Line {
    std::vector<LinePiece> pieces;
    float width = 0, ascent = 0, descent = 0, skip = 0;
};
}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, FontLibrary& fonts, PictureCache& pictures)
    : renderer_(renderer), fonts_(fonts), pictures_(pictures) {}

TextRenderer::~TextRenderer() {
    for (auto& [k, c] : cache_) {
        if (c.texture) SDL_DestroyTexture(c.texture);
        if (c.surface) SDL_FreeSurface(c.surface);
    }
}

// Works in three passes: fill lines greedily, trim and measure each finished line, then place the
// pieces once the total height is known. There is at least one line from the start, so
// lines.back() is valid throughout.
std::vector<PlacedPiece> TextRenderer::Layout(const TextBlock& block, float boxWidth, float boxHeight,
                                              float ppu) {
    std::vector<Line> lines(1);
    auto metrics = [&](Line& line, TTF_Font* f) {
        if (!f) return;
        line.ascent = std::max(line.ascent, static_cast<float>(TTF_FontAscent(f)));
        // SDL_ttf reports the descent as a negative number; it is kept positive here.
        line.descent = std::max(line.descent, static_cast<float>(-TTF_FontDescent(f)));
        line.skip = std::max(line.skip, static_cast<float>(TTF_FontLineSkip(f)));
    };
    for (std::size_t ri = 0; ri < block.runs.size(); ++ri) {
        const TextRun& run = block.runs[ri];
        const float lineHeight = run.size * ppu;
        if (run.inlinePicture != kNoPicture) {
            const int px = std::clamp(static_cast<int>(std::lround(lineHeight)), 1, 1024);
            const float w = px * pictures_.Aspect(run.inlinePicture);
            if (block.wrap && !lines.back().pieces.empty() && lines.back().width + w > boxWidth + 0.5f)
                lines.emplace_back();
            LinePiece lp;
            lp.piece.picture = run.inlinePicture;
            lp.piece.pixelSize = px;
            lp.piece.color = run.color;
            lp.piece.width = w;
            lp.piece.height = static_cast<float>(px);
            lp.run = static_cast<int>(ri);
            // The picture sits on the baseline like a letter. At 40 pixels it has ascent 34,
            // descent 6 and skip 46, which leaves 3 pixels above and below it on a line of its
            // own.
            lp.ascent = px * 0.85f;
            Line& line = lines.back();
            line.pieces.push_back(lp);
            line.width += w;
            line.ascent = std::max(line.ascent, lp.ascent);
            line.descent = std::max(line.descent, px * 0.15f);
            line.skip = std::max(line.skip, px * 1.15f);
            continue;
        }
        // One face serves the whole run. With a line ratio of 1.2, a line height of 24 pixels asks
        // for a 20 pixel font.
        const FontFace face = fonts_.Choose(run.text);
        // A run's size is its line height; the font's own line spacing decides its pixel size.
        const int px = std::clamp(static_cast<int>(std::lround(lineHeight / fonts_.LineRatio(face))), 1, 512);
        TTF_Font* font = fonts_.Get(face, px, run.bold);
        if (!font) continue;
        for (const Token& t : Tokens(run.text)) {
            if (t.newline) {
                // Gives the line being closed a height even if it has no pieces, so the blank line
                // in "a\n\nb" takes up space.
                metrics(lines.back(), font);
                lines.emplace_back();
                continue;
            }
            // The half pixel of slack absorbs fractional box sizes: in a box 99.6 wide, 60 + 40
            // still fits, while 60 + 41 wraps. The new word is measured without its trailing
            // spaces, so they can't push it to the next line.
            Line* line = &lines.back();
            // A word that does not fit starts a new line; a word longer than the box gets a line of its own.
            if (block.wrap && !line->pieces.empty() &&
                line->width + Width(font, TrimRight(t.text)) > boxWidth + 0.5f) {
                lines.emplace_back();
                // Adding a line may move the vector's storage, so the old pointer must not be used
                // after it.
                line = &lines.back();
            }
            // Words of one run grow a single piece, which is later measured and rendered as one
            // bitmap. Neighbouring runs stay apart even when their style is the same.
            if (!line->pieces.empty() && line->pieces.back().run == static_cast<int>(ri)) {
                line->pieces.back().piece.text += t.text;
            } else {
                LinePiece lp;
                lp.piece.face = face;
                lp.piece.pixelSize = px;
                lp.piece.bold = run.bold;
                lp.piece.color = run.color;
                lp.piece.text = t.text;
                lp.piece.height = static_cast<float>(TTF_FontHeight(font));
                lp.run = static_cast<int>(ri);
                lp.ascent = static_cast<float>(TTF_FontAscent(font));
                line->pieces.push_back(lp);
            }
            metrics(*line, font);
            // Measure whole stretches, so kerning across words is counted.
            line->width = 0;
            for (auto& p : line->pieces)
                if (p.piece.picture == kNoPicture)
                    line->width +=
                        Width(fonts_.Get(p.piece.face, p.piece.pixelSize, p.piece.bold), p.piece.text);
                else
                    line->width += p.piece.width;
        }
    }
    // Spaces at the end of a line take no room for alignment.
    float total = 0;
    for (Line& line : lines) {
        if (!line.pieces.empty() && line.pieces.back().piece.picture == kNoPicture) {
            auto& p = line.pieces.back().piece;
            // A piece made only of spaces becomes empty here and is dropped during placement.
            p.text = TrimRight(p.text);
        }
        line.width = 0;
        for (auto& lp : line.pieces) {
            if (lp.piece.picture == kNoPicture)
                lp.piece.width =
                    Width(fonts_.Get(lp.piece.face, lp.piece.pixelSize, lp.piece.bold), lp.piece.text);
            line.width += lp.piece.width;
        }
        // A line that got no metrics, such as the one after a final line break, takes its height
        // from the first run's size in the Latin face.
        if (line.skip == 0 && !block.runs.empty()) {
            TTF_Font* f = fonts_.Get(
                FontFace::Latin,
                static_cast<int>(std::lround(block.runs[0].size * ppu / fonts_.LineRatio(FontFace::Latin))),
                false);
            metrics(line, f);
        }
        total += line.skip;
    }
    const int a = static_cast<int>(block.align);
    // A value of 5 gives column 2 and row 1: right, middle. Text taller than the box gets a
    // negative start when centred, so 140 pixels in a box of 100 begin at -20 and overflow both
    // ends equally.
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float y = row == 0 ? 0 : row == 1 ? (boxHeight - total) / 2 : boxHeight - total;
    std::vector<PlacedPiece> out;
    for (Line& line : lines) {
        float x = column == 0 ? 0 : column == 1 ? (boxWidth - line.width) / 2 : boxWidth - line.width;
        // The skip left over after ascent and descent is split evenly above and below the text.
        const float baseline = y + line.ascent + (line.skip - line.ascent - line.descent) / 2;
        for (auto& lp : line.pieces) {
            PlacedPiece p = lp.piece;
            p.x = x;
            p.y = baseline - lp.ascent;
            x += p.width;
            if (p.picture != kNoPicture || !p.text.empty()) out.push_back(std::move(p));
        }
        y += line.skip;
    }
    return out;
}

// The returned entry belongs to the cache; map nodes don't move, so the pointer holds until
// EndFrame erases it. A failed render is stored too, and gives nullptr without another attempt
// while the entry lives.
TextRenderer::Cached* TextRenderer::Render(const PlacedPiece& p) {
    // The text comes last, so slashes inside it can't be confused with the separators.
    std::string key = std::to_string(static_cast<int>(p.face)) + "/" + std::to_string(p.pixelSize) +
                      (p.bold ? "b/" : "/") + p.text;
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture || it->second.surface ? &it->second : nullptr;
    }
    Cached c;
    c.lastUsed = frame_;
    TTF_Font* font = fonts_.Get(p.face, p.pixelSize, p.bold);
    // Rendered white; the colour is applied when drawing, so a colour tween needs no new texture.
    SDL_Surface* s =
        font ? TTF_RenderUTF8_Blended(font, p.text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    if (s) {
        c.width = s->w;
        c.height = s->h;
        if (direct_) {
            // The cache keeps either the rendered surface itself or a converted copy, and in the
            // second case the original is freed. The spans can be built only from ARGB8888.
            c.surface = s->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? s
                            : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            if (c.surface != s) SDL_FreeSurface(s);
            c.spans = TexelSpans::Of(c.surface);
        } else {
            c.texture = SDL_CreateTextureFromSurface(renderer_, s);
            SDL_FreeSurface(s);
            if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        }
    }
    auto& slot = cache_[key] = c;
    return slot.texture || slot.surface ? &slot : nullptr;
}

void TextRenderer::Draw(const TextBlock& block, Vector2 size, Vector2 pivot, const Matrix2D& m, Color tint) {
    // The square root of the determinant is the scale: doubling both axes gives 4, hence 2.
    // Rotation and mirroring don't change it. A collapsed matrix leaves nothing to draw and would
    // make the divisions below blow up.
    const float ppu = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    if (ppu <= 1e-6f) return;
    const float boxW = std::fabs(size.x) * ppu, boxH = std::fabs(size.y) * ppu;
    const Vector2 boxMin{-pivot.x * size.x, -pivot.y * size.y};
    // Layout counts y downwards from the top edge while local space has y up, hence the
    // subtractions from top. Dividing by ppu undoes the scale that the matrix applies again.
    const float left = boxMin.x, top = boxMin.y + size.y;
    SDL_Rect clip{0, 0, 0, 0};
    if (direct_) SDL_RenderGetClipRect(renderer_, &clip);
    // SDL reports an empty rectangle when clipping is off, which here means the whole surface.
    if (direct_ && (clip.w <= 0 || clip.h <= 0)) clip = {0, 0, direct_->w, direct_->h};
    for (const PlacedPiece& p : Layout(block, boxW, boxH, ppu)) {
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

// An entry used in the current frame has age 1 once the counter is raised, so a keepFrames of 0
// empties the cache. Queued quads refer to these surfaces and spans, so a SoftFrame must be
// flushed before its entries are erased.
void TextRenderer::EndFrame(long keepFrames) {
    ++frame_;
    for (auto it = cache_.begin(); it != cache_.end();) {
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
