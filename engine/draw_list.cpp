#include "engine/draw_list.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace engine {
namespace {
struct PictureTable {
    std::vector<std::string> paths{""};
    std::unordered_map<std::string, PictureId> ids;
};
PictureTable& Table() {
    static PictureTable t;
    return t;
}

// FNV-1a over the bytes of values; floats hashed by their bits.
struct Hasher {
    std::uint64_t h = 1469598103934665603ULL;
    void Bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
    }
    template <typename T>
    void Val(const T& v) {
        Bytes(&v, sizeof v);
    }
    void Str(const std::string& s) {
        Val(s.size());
        Bytes(s.data(), s.size());
    }
    void Col(const Color& c) { Val(c.r), Val(c.g), Val(c.b), Val(c.a); }
    void Mat(const Matrix2D& m) { Val(m.a), Val(m.b), Val(m.c), Val(m.d), Val(m.tx), Val(m.ty); }
    void Cmd(const DrawCommand& c) {
        Val(c.kind), Str(Pictures::PathOf(c.picture)), Mat(c.transform), Val(c.size.x), Val(c.size.y);
        Val(c.pivot.x), Val(c.pivot.y), Col(c.color), Val(c.flipX), Val(c.flipY);
        Val(c.uv.x), Val(c.uv.y), Val(c.uv.width), Val(c.uv.height), Val(c.fillMethod), Val(c.fillAmount);
        Val(c.fillOrigin), Val(c.mask), Val(c.maskMode), Val(c.text), Val(c.sortingLayer),
            Val(c.sortingOrder);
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

void DrawList::Clear() {
    world.clear();
    ui.clear();
    texts.clear();
    masks.clear();
}

std::uint64_t DrawList::Hash() const {
    Hasher h;
    h.Val(camera.position.x), h.Val(camera.position.y), h.Val(camera.rotation),
        h.Val(camera.orthographicSize);
    h.Col(camera.background);
    h.Val(world.size());
    for (const auto& c : world) h.Cmd(c);
    h.Val(ui.size());
    for (const auto& c : ui) h.Cmd(c);
    h.Val(texts.size());
    for (const auto& t : texts) {
        h.Val(t.align), h.Val(t.wrap), h.Val(t.runs.size());
        for (const auto& r : t.runs)
            h.Str(r.text), h.Col(r.color), h.Val(r.size), h.Val(r.bold), h.Val(r.inlinePicture);
    }
    h.Val(masks.size());
    for (const auto& m : masks)
        h.Str(Pictures::PathOf(m.picture)), h.Mat(m.transform), h.Val(m.size.x), h.Val(m.size.y);
    return h.h;
}

namespace {
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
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
    return ca.position == cb.position && ca.rotation == cb.rotation &&
           ca.orthographicSize == cb.orthographicSize && ca.background == cb.background &&
           std::equal(a.world.begin(), a.world.end(), b.world.begin(), b.world.end(), SameCommand) &&
           std::equal(a.ui.begin(), a.ui.end(), b.ui.begin(), b.ui.end(), SameCommand) &&
           std::equal(a.texts.begin(), a.texts.end(), b.texts.begin(), b.texts.end(), SameText) &&
           std::equal(a.masks.begin(), a.masks.end(), b.masks.begin(), b.masks.end(), SameMask);
}

}  // namespace engine
