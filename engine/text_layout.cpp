/*
 * Breaks a block of styled runs into lines and places the pieces in a box. LayoutText first fills
 * the lines: it splits each text run into tokens, wraps them, and joins neighbours of one run into
 * a single piece. A second pass trims and measures the lines and sums their heights, and a third
 * turns the alignment into coordinates. The order matters because alignment needs the final widths
 * and the total height. DecodeUtf8 turns bytes into code points, which AppendUtf8 encodes again
 * for the tokens.
 */
#include "engine/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Scripts without spaces between words: a line may break before any of their characters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x3000 && c <= 0x303F);
}

// Puts six bits in each continuation byte and the rest in the lead byte: U+4E2D becomes E4 B8 AD.
// A bad byte that DecodeUtf8 read as U+FFFD goes out as EF BF BD.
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

struct Token {
    std::string text;  // a word with its trailing spaces, one character of a Chinese text, or "\n"
    bool newline = false;
};

// Trailing spaces stay with their word, so a token ends where the next word begins: "ab  cd" gives
// "ab  " and "cd". Leading spaces form a token of their own, and a tab counts as one space.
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

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

struct LinePiece {
    PlacedPiece piece;
    int run = -1;
    float ascent = 0;
};
struct Line {
    std::vector<LinePiece> pieces;
    float width = 0, ascent = 0, descent = 0, skip = 0;
};
}  // namespace

std::vector<PlacedPiece> LayoutText(const TextBlock& block, float boxWidth, float boxHeight, float ppu,
                                    TextMeasurer& fonts) {
    auto width = [&](const PlacedPiece& p) {
        return p.text.empty() ? 0.0f : fonts.Width(p.face, p.pixelSize, p.bold, p.text);
    };
    std::vector<Line> lines(1);
    auto metrics = [](Line& line, const FontMetrics& m) {
        line.ascent = std::max(line.ascent, m.ascent);
        line.descent = std::max(line.descent, m.descent);
        line.skip = std::max(line.skip, m.lineSkip);
    };
    for (std::size_t ri = 0; ri < block.runs.size(); ++ri) {
        const TextRun& run = block.runs[ri];
        const float lineHeight = run.size * ppu;
        if (run.inlinePicture != kNoPicture) {
            const int px = std::clamp(static_cast<int>(std::lround(lineHeight)), 1, 1024);
            const float w = px * fonts.PictureAspect(run.inlinePicture);
            // Half a pixel of slack allows for rounding. A picture wider than the box still goes
            // on an empty line and sticks out of it.
            if (block.wrap && !lines.back().pieces.empty() && lines.back().width + w > boxWidth + 0.5f)
                lines.emplace_back();
            LinePiece lp;
            lp.piece.picture = run.inlinePicture;
            lp.piece.pixelSize = px;
            lp.piece.color = run.color;
            lp.piece.width = w;
            lp.piece.height = static_cast<float>(px);
            lp.run = static_cast<int>(ri);
            // A picture stands on the baseline like a letter: at 40 pixels, 34 are above it and 6
            // below, in a line of 46.
            lp.ascent = px * 0.85f;
            Line& line = lines.back();
            line.pieces.push_back(lp);
            line.width += w;
            line.ascent = std::max(line.ascent, lp.ascent);
            line.descent = std::max(line.descent, px * 0.15f);
            line.skip = std::max(line.skip, px * 1.15f);
            continue;
        }
        // A run 24 units high at 2 pixels per unit wants 48-pixel lines; with a line ratio of 1.2
        // the font is set at 40 pixels.
        const int face = fonts.ChooseFace(run.text);
        // A run's size is its line height; the font's own line spacing decides its pixel size.
        const int px = std::clamp(static_cast<int>(std::lround(lineHeight / fonts.LineRatio(face))), 1, 512);
        FontMetrics m;
        if (!fonts.Metrics(face, px, run.bold, m)) continue;
        for (const Token& t : Tokens(run.text)) {
            if (t.newline) {
                // The line gets its height before it is closed, so a blank line inside a run is as
                // tall as that run.
                metrics(lines.back(), m);
                lines.emplace_back();
                continue;
            }
            // The fit is tested without the token's own trailing spaces, so these may hang past
            // the edge instead of forcing a break.
            Line* line = &lines.back();
            // A word that does not fit starts a new line; a word longer than the box gets a line of its own.
            if (block.wrap && !line->pieces.empty() &&
                line->width + fonts.Width(face, px, run.bold, TrimRight(t.text)) > boxWidth + 0.5f) {
                lines.emplace_back();
                // emplace_back may move the lines in memory, so the pointer is taken again.
                line = &lines.back();
            }
            if (!line->pieces.empty() && line->pieces.back().run == static_cast<int>(ri)) {
                line->pieces.back().piece.text += t.text;
            } else {
                LinePiece lp;
                lp.piece.face = face;
                lp.piece.pixelSize = px;
                lp.piece.bold = run.bold;
                lp.piece.color = run.color;
                lp.piece.text = t.text;
                lp.piece.height = m.height;
                lp.run = static_cast<int>(ri);
                lp.ascent = m.ascent;
                line->pieces.push_back(lp);
            }
            metrics(*line, m);
            // Measure whole stretches, so kerning across words is counted.
            line->width = 0;
            for (auto& p : line->pieces)
                line->width += p.piece.picture == kNoPicture ? width(p.piece) : p.piece.width;
        }
    }
    // Spaces at the end of a line take no room for alignment.
    float total = 0;
    for (Line& line : lines) {
        if (!line.pieces.empty() && line.pieces.back().piece.picture == kNoPicture) {
            auto& p = line.pieces.back().piece;
            p.text = TrimRight(p.text);
        }
        line.width = 0;
        for (auto& lp : line.pieces) {
            if (lp.piece.picture == kNoPicture) lp.piece.width = width(lp.piece);
            line.width += lp.piece.width;
        }
        if (line.skip == 0 && !block.runs.empty()) {
            // An empty line is as tall as the block's first run set in the Latin face.
            FontMetrics m;
            const int px = static_cast<int>(std::lround(block.runs[0].size * ppu / fonts.LineRatio(0)));
            if (fonts.Metrics(0, px, false, m)) metrics(line, m);
        }
        total += line.skip;
    }
    const int a = static_cast<int>(block.align);
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // Text taller than the box starts above it: 120 pixels in a box of 100 begin at -10 in the
    // middle row and at -20 in the lower one.
    float y = row == 0 ? 0 : row == 1 ? (boxHeight - total) / 2 : boxHeight - total;
    std::vector<PlacedPiece> out;
    for (Line& line : lines) {
        float x = column == 0 ? 0 : column == 1 ? (boxWidth - line.width) / 2 : boxWidth - line.width;
        // The spacing beyond ascent and descent is split evenly above and below: ascent 30,
        // descent 10 and skip 48 put the baseline 34 pixels below y.
        const float baseline = y + line.ascent + (line.skip - line.ascent - line.descent) / 2;
        for (auto& lp : line.pieces) {
            PlacedPiece p = lp.piece;
            p.x = x;
            // Each piece hangs from the shared baseline by its own ascent, so small and large runs
            // line up.
            p.y = baseline - lp.ascent;
            x += p.width;
            if (p.picture != kNoPicture || !p.text.empty()) out.push_back(std::move(p));
        }
        y += line.skip;
    }
    return out;
}

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A bad lead byte or a sequence cut off by the end of the string costs one byte and gives
        // one U+FFFD; decoding resumes at the next byte. A string ending in E4 B8 thus ends in two
        // of them.
        if (n < 0 || i + static_cast<std::size_t>(n) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload of the lead byte: five bits for n = 1, four for 2, three for
        // 3.
        char32_t cp = n == 0 ? c : (c & (0x3F >> n));
        bool bad = false;
        for (int k = 1; k <= n; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (bad) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n + 1;
    }
    return out;
}

}  // namespace engine
