// Picture sizes from the head of their SVG or PNG files, cached by picture id.
#include "engine/picture_size.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/log.h"

namespace engine {

namespace {

// The length test comes first, since s.size() - n would wrap around for a name shorter than the
// tail. The match is case-sensitive.
bool EndsWith(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The first bytes of an asset's file (from the content pack when one is mounted).
std::string ReadHead(const std::string& path, const std::string& extension, std::size_t bytes) {
    if (Assets::PackMounted()) return Assets::ReadBytes(path, extension).value_or("").substr(0, bytes);
    // C stdio rather than a stream: the browser build carries no iostreams.
    std::FILE* in = std::fopen(Assets::FileOf(path, extension).c_str(), "rb");
    if (!in) return {};
    std::string buf(bytes, '\0');
    buf.resize(std::fread(buf.data(), 1, bytes, in));
    std::fclose(in);
    return buf;
}

// The value of attribute `name` inside the tag text, or "" (whole-word match, so "width" skips
// "stroke-width").
std::string Attribute(const std::string& tag, const std::string& name) {
    std::size_t at = 0;
    while ((at = tag.find(name, at)) != std::string::npos) {
        // In `<svg stroke-width="2" width="64"` the first "width" follows a '-', so the search
        // goes on to the second and returns 64.
        const bool wordStart = at == 0 || std::isspace(static_cast<unsigned char>(tag[at - 1]));
        std::size_t p = at + name.size();
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        if (wordStart && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                const char q = tag[p];
                const std::size_t end = tag.find(q, p + 1);
                if (end != std::string::npos) return tag.substr(p + 1, end - p - 1);
            }
            // The attribute is there but its value is unquoted or never closed; the search stops
            // instead of trying a later match.
            return {};
        }
        at = p;
    }
    return {};
}

// A plain or "px" length; 0 for percentages, print units and anything unreadable.
float Length(const std::string& v) {
    char* end = nullptr;
    const float f = std::strtof(v.c_str(), &end);
    // Nothing parsed, zero, a negative number and NaN all end here; !(f > 0) is written that way
    // because NaN fails every comparison.
    if (end == v.c_str() || !(f > 0)) return 0;
    // What strtof left over is the unit: "64" and "64px" give 64, while "50%" and "2em" give 0 and
    // so send SvgSize to the viewBox.
    const std::string unit(end);
    return unit.empty() || unit == "px" ? f : 0;
}

// Works on the opening tag alone, so a width on an inner element is never picked up. The whole tag
// must lie within the text given; `size` is written only on success.
bool SvgSize(const std::string& text, Vector2& size) {
    const std::size_t open = text.find("<svg");
    if (open == std::string::npos) return false;
    const std::size_t close = text.find('>', open);
    if (close == std::string::npos) return false;
    const std::string tag = text.substr(open, close - open);
    float w = Length(Attribute(tag, "width")), h = Length(Attribute(tag, "height"));
    // One unusable side is enough to take both from the viewBox, so the two numbers always share
    // one source.
    if (w <= 0 || h <= 0) {
        std::string vb = Attribute(tag, "viewBox");
        std::replace(vb.begin(), vb.end(), ',', ' ');
        float v[4] = {};
        const char* p = vb.c_str();
        // All four numbers must parse. "0,0,64,32" becomes "0 0 64 32", and its last two give 64 x
        // 32; the first two are only stepped over.
        for (float& x : v) {
            char* end = nullptr;
            x = std::strtof(p, &end);
            if (end == p) return false;
            p = end;
        }
        w = v[2], h = v[3];
    }
    if (!(w > 0) || !(h > 0)) return false;
    size = {w, h};
    return true;
}

bool PngSize(const std::string& head, Vector2& size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The 24 bytes are the signature (8), the chunk length (4), "IHDR" (4), then width and height
    // (4 each), so the reads at 16 and 20 stay inside `head`.
    if (head.size() < 24 || std::memcmp(head.data(), kSignature, 8) != 0 || head.compare(12, 4, "IHDR") != 0)
        return false;
    // PNG stores numbers with the high byte first; building them by shifts gives the same result
    // on any processor: 00 00 01 00 is 256.
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(head[at + i]);
        return v;
    };
    const std::uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0) return false;
    size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// The size from the picture's file, or false after one warning line saying what was wrong.
bool ReadPictureSize(const std::string& path, Vector2& size) {
    const bool hasExt = EndsWith(path, ".svg") || EndsWith(path, ".png");
    if (!hasExt || EndsWith(path, ".svg")) {
        // The root element of our pictures sits in the first lines; a comment block may come first.
        const std::string head = ReadHead(path, hasExt ? "" : ".svg", 8192);
        if (!head.empty()) {
            if (SvgSize(head, size)) return true;
            LogWarning("picture \"" + path + "\": no usable width, height or viewBox on its <svg> element");
            return false;
        }
    }
    const std::string head = ReadHead(path, hasExt ? "" : ".png", 24);
    if (!head.empty() && PngSize(head, size)) return true;
    LogWarning("picture \"" + path + "\" is missing or unreadable (looked for .svg and .png under " +
               Assets::Root() + ")");
    return false;
}

// `read` marks an entry as tried, whether or not it worked; `fromFile` tells a real size from the
// placeholder, which a picture could also have by chance.
struct Entry {
    Vector2 size;
    bool read = false;
    bool fromFile = false;
};

struct SizeCache {
    std::string root;  // the content folder the entries were read from
    std::vector<Entry> entries;
};

// The id is the index into `entries`, which grows on demand. The reference holds only until the
// next call, which may resize or clear the vector, so callers copy what they need at once.
const Entry& Lookup(PictureId id) {
    static SizeCache cache;
    if (cache.root != Assets::Root()) {
        cache.root = Assets::Root();
        cache.entries.clear();
    }
    if (id >= cache.entries.size()) cache.entries.resize(id + 1);
    Entry& e = cache.entries[id];
    if (!e.read) {
        // A failure is remembered too, so a missing picture is looked for and warned about once
        // per content folder, not at every query.
        e.read = true;
        e.fromFile = ReadPictureSize(Pictures::PathOf(id), e.size);
        if (!e.fromFile) e.size = kPlaceholderPictureSize;
    }
    return e;
}

}  // namespace

Vector2 PictureSize(PictureId id) {
    // kNoPicture is answered before the cache, so it never gets an entry or a warning.
    return id == kNoPicture ? Vector2{} : Lookup(id).size;
}

bool PictureSizeKnown(PictureId id) {
    return id != kNoPicture && Lookup(id).fromFile;
}

}  // namespace engine
