/*
 * Gives picture paths small ids and answers two questions about a frame's draw list: its digest,
 * and whether it would look the same as another list. Ids come from one table shared by the whole
 * process, and commands, runs and masks carry them, so hashing and comparing never touch a
 * picture's path. The digest feeds every list, preceded by its length, through one running 64-bit
 * state, so the order of the calls is part of the result. The comparison walks the fields
 * themselves and leaves out the sorting keys, which the digest includes; two lists can therefore
 * compare equal and still hash differently.
 */
#include "engine/draw_list.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace engine {
namespace {
struct PictureTable {
    // An id is an index into this list; the empty entry holds slot 0 for kNoPicture, so the first
    // path interned gets 1.
    std::vector<std::string> paths{""};
    std::unordered_map<std::string, PictureId> ids;
};
PictureTable& Table() {
    static PictureTable t;
    return t;
}

// A digest over whole 64-bit words: two floats (by their bits) or small fields packed into each, pictures
// by their ids (one id for one path within a process, which is what frame comparisons span). Each word is
// folded in with a multiply and a shift, so every bit of it reaches every bit of the digest.
struct Hasher {
    std::uint64_t h = 0x243F6A8885A308D3ULL;
    void Word(std::uint64_t w) {
        h = (h ^ w) * 0x9FB21C651E98DF25ULL;
        h ^= h >> 29;
    }
    static std::uint64_t Bits(float f) {
        std::uint32_t b;  // memcpy rather than std::bit_cast, which the browser's library lacks
        std::memcpy(&b, &f, sizeof b);
        return b;
    }
    // Goes through uint32_t so that -1 becomes 0xFFFFFFFF; sign-extended to 64 bits it would set
    // the whole upper half and hide the field packed there.
    static std::uint64_t U32(std::int32_t v) { return static_cast<std::uint32_t>(v); }
    void Pair(float a, float b) { Word(Bits(a) | Bits(b) << 32); }
    void Str(const std::string& s) {
        // The length goes first because the tail is padded with zeros: 11 bytes make one full word
        // and one holding the last 3, and without the length, trailing zero bytes would not count.
        Word(s.size());
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            Word(w);
        }
        if (i < s.size()) {
            std::uint64_t w = 0;
            std::memcpy(&w, s.data() + i, s.size() - i);
            Word(w);
        }
    }
    void Col(const Color& c) { Pair(c.r, c.g), Pair(c.b, c.a); }
    void Mat(const Matrix2D& m) { Pair(m.a, m.b), Pair(m.c, m.d), Pair(m.tx, m.ty); }
    void Cmd(const DrawCommand& c) {
        Word(static_cast<std::uint64_t>(c.kind) | static_cast<std::uint64_t>(c.picture) << 32);
        Mat(c.transform), Pair(c.size.x, c.size.y), Pair(c.pivot.x, c.pivot.y), Col(c.color);
        // One byte for each flag or enum and the upper half for fillOrigin: flipX with a
        // Horizontal fill from origin 1 gives 0x100010001.
        Word(static_cast<std::uint64_t>(c.flipX) | static_cast<std::uint64_t>(c.flipY) << 8 |
             static_cast<std::uint64_t>(c.fillMethod) << 16 | static_cast<std::uint64_t>(c.maskMode) << 24 |
             U32(c.fillOrigin) << 32);
        Pair(c.uv.x, c.uv.y), Pair(c.uv.width, c.uv.height);
        Word(Bits(c.fillAmount) | U32(c.mask) << 32);
        Word(U32(c.text) | U32(c.sortingLayer) << 32);
        Word(U32(c.sortingOrder));
    }
};
}  // namespace

PictureId Pictures::Intern(const std::string& path) {
    if (path.empty()) return kNoPicture;
    auto& t = Table();
    auto it = t.ids.find(path);
    if (it != t.ids.end()) return it->second;
    const auto id = static_cast<PictureId>(t.paths.size());
    t.paths.push_back(path);
    t.ids.emplace(path, id);
    return id;
}

const std::string& Pictures::PathOf(PictureId id) {
    auto& t = Table();
    return id < t.paths.size() ? t.paths[id] : t.paths[0];
}

// The camera keeps its values, and the vectors keep their capacity for the next frame.
void DrawList::Clear() {
    world.clear();
    ui.clear();
    texts.clear();
    masks.clear();
}

std::uint64_t DrawList::Hash() const {
    Hasher h;
    h.Pair(camera.position.x, camera.position.y), h.Pair(camera.rotation, camera.orthographicSize);
    h.Col(camera.background);
    // Lengths keep neighbouring lists apart: a command moved from the end of world to the start of
    // ui changes the digest.
    h.Word(world.size());
    for (const auto& c : world) h.Cmd(c);
    h.Word(ui.size());
    for (const auto& c : ui) h.Cmd(c);
    h.Word(texts.size());
    for (const auto& t : texts) {
        h.Word(static_cast<std::uint64_t>(t.align) | static_cast<std::uint64_t>(t.wrap) << 8 |
               static_cast<std::uint64_t>(t.runs.size()) << 16);
        for (const auto& r : t.runs) {
            h.Str(r.text), h.Col(r.color);
            h.Word(Hasher::Bits(r.size) | static_cast<std::uint64_t>(r.bold) << 32);
            h.Word(r.inlinePicture);
        }
    }
    h.Word(masks.size());
    for (const auto& m : masks) {
        h.Word(m.picture), h.Mat(m.transform), h.Pair(m.size.x, m.size.y), h.Pair(m.pivot.x, m.pivot.y);
    }
    return h.h;
}

namespace {
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
// Mask and text are compared as indices; SamePicture compares the entries they point at, place by
// place. A new field that affects pixels belongs both here and in Hasher::Cmd.
bool SameCommand(const DrawCommand& a, const DrawCommand& b) {
    return a.kind == b.kind && a.picture == b.picture && a.transform == b.transform && a.size == b.size &&
           a.pivot == b.pivot && a.color == b.color && a.flipX == b.flipX && a.flipY == b.flipY &&
           SameRect(a.uv, b.uv) && a.fillMethod == b.fillMethod && a.fillAmount == b.fillAmount &&
           a.fillOrigin == b.fillOrigin && a.mask == b.mask && a.maskMode == b.maskMode && a.text == b.text;
}
bool SameRun(const TextRun& a, const TextRun& b) {
    return a.text == b.text && a.color == b.color && a.size == b.size && a.bold == b.bold &&
           a.inlinePicture == b.inlinePicture;
}
bool SameText(const TextBlock& a, const TextBlock& b) {
    return a.align == b.align && a.wrap == b.wrap &&
           std::equal(a.runs.begin(), a.runs.end(), b.runs.begin(), b.runs.end(), SameRun);
}
bool SameMask(const MaskShape& a, const MaskShape& b) {
    return a.picture == b.picture && a.transform == b.transform && a.size == b.size && a.pivot == b.pivot;
}
}  // namespace

bool SamePicture(const DrawList& a, const DrawList& b) {
    const CameraView &ca = a.camera, &cb = b.camera;
    // The camera is compared first, so a moved view is settled without walking the lists. The
    // four-iterator std::equal returns false for lists of different lengths, and a NaN fillAmount
    // never equals itself, so such a frame counts as changed.
    return ca.position == cb.position && ca.rotation == cb.rotation &&
           ca.orthographicSize == cb.orthographicSize && ca.background == cb.background &&
           std::equal(a.world.begin(), a.world.end(), b.world.begin(), b.world.end(), SameCommand) &&
           std::equal(a.ui.begin(), a.ui.end(), b.ui.begin(), b.ui.end(), SameCommand) &&
           std::equal(a.texts.begin(), a.texts.end(), b.texts.begin(), b.texts.end(), SameText) &&
           std::equal(a.masks.begin(), a.masks.end(), b.masks.begin(), b.masks.end(), SameMask);
}

}  // namespace engine
