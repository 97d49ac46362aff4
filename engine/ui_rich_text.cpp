// Rich text tags into TextRuns.
#include "engine/ui_rich_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/float_text.h"

namespace engine {

namespace {
// Splits a tagged string into runs of text and inline pictures. ParseRichText scans for '<...>'
// pairs and offers the inside of each to Parser::Tag, which either applies the tag and returns
// true, or changes nothing and returns false so that the characters stay plain text. Text in front
// of an accepted tag belongs to the old style, so Tag calls Flush before it touches the style
// stacks, and Emit stamps the style in force on that text.
std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is only defined for unsigned char values and EOF, so a char that may be negative,
    // such as a UTF-8 byte above 127, has to be cast first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Unquote(std::string_view v) {
    // The size check keeps a lone quote from matching itself as both ends. One pair comes off at
    // most, and mismatched quotes stay.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A whole number, or one with a fraction; nothing else around it.
std::optional<float> Number(std::string_view s) {
    return ParseFloat(s);
}

std::optional<int> Index(std::string_view s) {
    if (s.empty()) return std::nullopt;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it can't use, so "3x" leaves end before the x and is
    // refused here, as are overflow and negative numbers.
    if (ec != std::errc() || end != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

struct Parser {
    // References, not copies: both must outlive the parser, which exists only during one
    // ParseRichText call.
    const RichTextStyle& base;
    const std::vector<PictureId>& sprites;
    std::vector<TextRun> runs;
    std::vector<Color> colors;
    std::vector<float> sizes;
    // A count rather than a flag, so in "<b><b>x</b>y" the y is still bold.
    int bold = 0;
    std::string_view pending;  // plain text waiting for the style before the next tag

    void Flush() {
        Emit(pending);
        pending = {};
    }

    Color color() const { return colors.empty() ? base.color : colors.back(); }
    float size() const { return sizes.empty() ? base.size : sizes.back(); }
    bool isBold() const { return base.bold || bold > 0; }

    void Emit(std::string_view s) {
        if (s.empty()) return;
        const Color c = color();
        const float sz = size();
        const bool b = isBold();
        // Merging hides tags that enclose nothing: "a<b></b>c" gives the single run "ac". A
        // picture run never takes text in.
        if (!runs.empty()) {
            TextRun& last = runs.back();
            if (last.inlinePicture == kNoPicture && last.color == c && last.size == sz && last.bold == b) {
                last.text.append(s);
                return;
            }
        }
        TextRun r;
        r.text = std::string(s);
        r.color = c;
        r.size = sz;
        r.bold = b;
        runs.push_back(std::move(r));
    }

    // Applies one tag (without its angle brackets); false when it is not a tag this text knows.
    bool Tag(std::string_view raw) {
        // Lowering keeps the length, so an offset found in tag is also right in raw.
        const std::string tag = Lower(raw);
        if (tag == "b") return Flush(), ++bold, true;
        // The check comes before Flush because a refused tag must leave the pending text
        // unemitted; ParseRichText will offer the same text again.
        if (tag == "/b") return bold > 0 ? (Flush(), --bold, true) : false;
        if (tag == "/color") return !colors.empty() ? (Flush(), colors.pop_back(), true) : false;
        if (tag == "/size") return !sizes.empty() ? (Flush(), sizes.pop_back(), true) : false;
        if (tag.rfind("color=", 0) == 0 || (!tag.empty() && tag[0] == '#')) {
            const std::string_view value = tag[0] == '#' ? std::string_view(raw) : Unquote(raw.substr(6));
            if (tag[0] == '#' && raw.size() != 4 && raw.size() != 7 && raw.size() != 9) return false;
            const auto c = ParseColorValue(value);
            if (!c) return false;
            Flush();
            // The stack holds the finished colour: a tag alpha of 0.5 under a base alpha of 0.5 is
            // stored as 0.25. Nested colours do not multiply with each other.
            colors.push_back(c->WithAlpha(c->a * base.color.a));
            return true;
        }
        if (tag.rfind("size=", 0) == 0) {
            std::string_view v = Unquote(std::string_view(tag).substr(5));
            float result = 0;
            if (!v.empty() && v.back() == '%') {
                const auto n = Number(v.substr(0, v.size() - 1));
                if (!n) return false;
                // Percentages start from the base, not from the enclosing tag: with base 32, "50%"
                // is 16 even inside another "50%".
                result = base.size * *n / 100.0f;
            } else if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
                const auto n = Number(v.substr(1));
                if (!n) return false;
                // With base 32, "+8" gives 40, while "-40" gives -8, which the check below
                // refuses.
                result = base.size + (v.front() == '+' ? *n : -*n);
            } else {
                const auto n = Number(v);
                if (!n) return false;
                result = *n;
            }
            // Written as !(result > 0) so that NaN, which fails every ordering comparison, is
            // refused too.
            if (!(result > 0) || !std::isfinite(result)) return false;  // no endless text
            Flush();
            sizes.push_back(result);
            return true;
        }
        if (tag.rfind("sprite=", 0) == 0) {
            const auto n = Index(Unquote(std::string_view(tag).substr(7)));
            if (!n || static_cast<std::size_t>(*n) >= sprites.size()) return false;
            Flush();
            TextRun r;
            r.inlinePicture = sprites[static_cast<std::size_t>(*n)];
            r.color = Color::White().WithAlpha(base.color.a);
            r.size = size();
            r.bold = isBold();
            runs.push_back(std::move(r));
            return true;
        }
        return false;
    }
};
}  // namespace

std::optional<Color> ParseColorValue(std::string_view value) {
    if (!value.empty() && value[0] == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 3 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Digits are checked before decoding, which would otherwise mix HexDigit's -1 into the
        // channel values.
        for (char c : hex)
            if (HexDigit(c) < 0) return std::nullopt;
        auto byte = [&](std::size_t i) { return HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1]); };
        if (hex.size() == 3) {
            // Times 17 repeats the digit: f is 15 * 17 = 255, and 8 is 136, the same as "88".
            auto nib = [&](std::size_t i) { return HexDigit(hex[i]) * 17; };
            return Color::Bytes(nib(0), nib(1), nib(2));
        }
        return Color::Bytes(byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 255);
    }
    struct Named {
        const char* name;
        Color color;
    };
    static const Named kNames[] = {
        {"black", Color::Bytes(0, 0, 0)},      {"white", Color::Bytes(255, 255, 255)},
        {"red", Color::Bytes(255, 0, 0)},      {"green", Color::Bytes(0, 255, 0)},
        {"blue", Color::Bytes(0, 0, 255)},     {"yellow", Color::Bytes(255, 255, 0)},
        {"cyan", Color::Bytes(0, 255, 255)},   {"magenta", Color::Bytes(255, 0, 255)},
        {"orange", Color::Bytes(255, 128, 0)}, {"purple", Color::Bytes(160, 32, 240)},
        {"grey", Color::Bytes(128, 128, 128)}, {"gray", Color::Bytes(128, 128, 128)},
        {"brown", Color::Bytes(165, 42, 42)},  {"pink", Color::Bytes(255, 192, 203)},
        {"lime", Color::Bytes(0, 255, 0)},
    };
    // Table names must be lower case, because the input is lowered before the comparison.
    const std::string name = Lower(value);
    for (const Named& n : kNames)
        if (name == n.name) return n.color;
    return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view text, const RichTextStyle& base,
                                   const std::vector<PictureId>& sprites) {
    // Filled by position, so the values must follow the order of Parser's fields.
    Parser p{base, sprites, {}, {}, {}, 0, {}};
    // plainStart is the first character neither emitted nor used up by a tag; i is the scan
    // position.
    std::size_t plainStart = 0, i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const std::size_t close = text.find('>', i + 1);
        const std::size_t nextOpen = text.find('<', i + 1);
        // In "a < b <b>c" the first '<' meets another '<' before any '>', so only the second one
        // can start a tag.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            ++i;  // a lone '<' is text
            continue;
        }
        // The text before a tag is written in the style before it; what is not a tag stays plain text.
        p.pending = text.substr(plainStart, i - plainStart);
        // After a refused tag plainStart stays put: in "x<foo>y<b>z" the text pending at <b> is
        // "x<foo>y".
        if (p.Tag(text.substr(i + 1, close - i - 1))) plainStart = close + 1;
        i = close + 1;
    }
    // The tail after the last accepted tag. Tags still open simply end with the text.
    p.Emit(text.substr(plainStart));
    return std::move(p.runs);
}

std::vector<TextRun> PlainTextRuns(std::string_view text, const RichTextStyle& base) {
    std::vector<TextRun> out;
    if (text.empty()) return out;
    TextRun r;
    r.text = std::string(text);
    r.color = base.color;
    r.size = base.size;
    r.bold = base.bold;
    out.push_back(std::move(r));
    return out;
}

}  // namespace engine
