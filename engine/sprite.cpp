// Picture sizes from their files, sprites and sprite sheet frames, sprite renderers and sprite masks.
#include "engine/sprite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

// ---- picture sizes ----

namespace {
constexpr Vector2 kUnknownPictureSize{100, 100};

bool EndsWith(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::string ReadHead(const std::string& file, std::size_t bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string buf(bytes, '\0');
    in.read(buf.data(), static_cast<std::streamsize>(bytes));
    buf.resize(static_cast<std::size_t>(in.gcount()));
    return buf;
}

// The value of attribute `name` inside the tag text, or "" (whole-word match, so "width" skips
// "stroke-width").
std::string Attribute(const std::string& tag, const std::string& name) {
    std::size_t at = 0;
    while ((at = tag.find(name, at)) != std::string::npos) {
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
            return {};
        }
        at = p;
    }
    return {};
}

// A plain or "px" length; 0 for percentages and anything unreadable.
float Length(const std::string& v) {
    if (v.empty() || v.find('%') != std::string::npos) return 0;
    char* end = nullptr;
    const float f = std::strtof(v.c_str(), &end);
    return end != v.c_str() && f > 0 ? f : 0;
}

bool SvgSize(const std::string& text, Vector2& size) {
    const std::size_t open = text.find("<svg");
    if (open == std::string::npos) return false;
    const std::size_t close = text.find('>', open);
    if (close == std::string::npos) return false;
    const std::string tag = text.substr(open, close - open);
    float w = Length(Attribute(tag, "width")), h = Length(Attribute(tag, "height"));
    if (w <= 0 || h <= 0) {
        std::string vb = Attribute(tag, "viewBox");
        std::replace(vb.begin(), vb.end(), ',', ' ');
        float v[4] = {};
        const char* p = vb.c_str();
        for (float& x : v) {
            char* end = nullptr;
            x = std::strtof(p, &end);
            if (end == p) return false;
            p = end;
        }
        w = v[2], h = v[3];
    }
    if (w <= 0 || h <= 0) return false;
    size = {w, h};
    return true;
}

bool PngSize(const std::string& head, Vector2& size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (head.size() < 24 || std::memcmp(head.data(), kSignature, 8) != 0 || head.compare(12, 4, "IHDR") != 0)
        return false;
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

Vector2 ReadPictureSize(const std::string& path) {
    Vector2 size;
    const bool hasExt = EndsWith(path, ".svg") || EndsWith(path, ".png");
    const std::string svg = Assets::FileOf(path, hasExt ? "" : ".svg");
    if (!hasExt || EndsWith(path, ".svg")) {
        // The root element of our pictures sits in the first lines; a comment block may come first.
        const std::string head = ReadHead(svg, 8192);
        if (!head.empty()) {
            if (SvgSize(head, size)) return size;
            LogWarning("picture \"" + path + "\": no usable width, height or viewBox on its <svg> element");
            return kUnknownPictureSize;
        }
    }
    const std::string png = Assets::FileOf(path, hasExt ? "" : ".png");
    const std::string head = ReadHead(png, 24);
    if (!head.empty() && PngSize(head, size)) return size;
    LogWarning("picture \"" + path + "\" is missing or unreadable (looked for .svg and .png under " +
               Assets::Root() + ")");
    return kUnknownPictureSize;
}

struct SizeCache {
    std::vector<Vector2> sizes;
    std::vector<bool> known;
};
SizeCache& Sizes() {
    static SizeCache c;
    return c;
}
}  // namespace

Vector2 PictureSize(PictureId id) {
    if (id == kNoPicture) return {};
    auto& c = Sizes();
    if (id >= c.sizes.size()) {
        c.sizes.resize(id + 1);
        c.known.resize(id + 1, false);
    }
    if (!c.known[id]) {
        c.sizes[id] = ReadPictureSize(Pictures::PathOf(id));
        c.known[id] = true;
    }
    return c.sizes[id];
}

// ---- Sprite ----

Sprite Sprite::Load(const std::string& path, float pixelsPerUnit) {
    Sprite s;
    s.picture = Pictures::Intern(path);
    s.pixelSize = PictureSize(s.picture);
    s.pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit;
    return s;
}

Sprite Sprite::Frame(const Sprite& sheet, int columns, int rows, int index) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const int cells = columns * rows;
    index = ((index % cells) + cells) % cells;
    const int col = index % columns, row = index / columns;
    Sprite f = sheet;
    const float w = sheet.uv.width / static_cast<float>(columns),
                h = sheet.uv.height / static_cast<float>(rows);
    // Rows count from the top while uv's y goes up.
    f.uv = {sheet.uv.x + static_cast<float>(col) * w,
            sheet.uv.y + sheet.uv.height - static_cast<float>(row + 1) * h, w, h};
    f.pixelSize = {sheet.pixelSize.x / static_cast<float>(columns),
                   sheet.pixelSize.y / static_cast<float>(rows)};
    return f;
}

// ---- world matrices ----

namespace {
// While the draw list is built nothing moves, so the world matrix of the parent last asked for can be
// kept: siblings (the platforms under one wrapper) then cost one matrix product each.
struct ParentMemo {
    bool on = false;
    const Transform* parent = nullptr;
    Matrix2D world;
};
ParentMemo& Memo() {
    static ParentMemo m;
    return m;
}
}  // namespace

Matrix2D WorldMatrix(const Transform* t) {
    const Transform* parent = t->parent();
    if (!parent) return t->LocalMatrix();
    ParentMemo& memo = Memo();
    if (!memo.on) return t->LocalToWorld();
    if (memo.parent != parent) {
        memo.world = parent->LocalToWorld();
        memo.parent = parent;
    }
    return memo.world * t->LocalMatrix();
}

WorldMatrixFrame::WorldMatrixFrame() {
    Memo().on = true;
    Memo().parent = nullptr;
}

WorldMatrixFrame::~WorldMatrixFrame() {
    Memo().on = false;
    Memo().parent = nullptr;
}

// ---- SpriteRenderer ----

void SpriteRenderer::SetSprite(const Sprite& s) {
    sprite_ = s;
}

DrawCommand SpriteRenderer::MakeCommand() const {
    DrawCommand c;
    Fill(c);
    return c;
}

void SpriteRenderer::Fill(DrawCommand& c) const {
    c.kind = DrawKind::Sprite;
    c.picture = sprite_.picture;
    c.transform = WorldMatrix(transform());
    c.size = size();
    c.pivot = sprite_.pivot;
    c.color = color_;
    c.flipX = flipX_;
    c.flipY = flipY_;
    c.uv = sprite_.uv;
    if (drawMode_ == SpriteDrawMode::Tiled) {
        const Vector2 tile = sprite_.worldSize();
        if (tile.x > 0 && tile.y > 0) c.uv = {0, 0, c.size.x / tile.x, c.size.y / tile.y};
    }
}

void SpriteRenderer::AppendCommands(DrawList& out) {
    Fill(out.world.emplace_back());
}

// ---- SpriteMask ----

SpriteMask::SpriteMask() {
    if (Engine* e = Engine::Current()) {
        world_ = &e->render();
        world_->Add(this);
    }
}

SpriteMask::~SpriteMask() {
    if (world_) world_->Remove(this);
}

void SpriteMask::OnDestroy() {
    if (world_) world_->ReleaseMasked(this);
}

void SpriteMask::SetCustomRange(const std::string& backLayer, int backOrder, const std::string& frontLayer,
                                int frontOrder) {
    customRange_ = true;
    backLayer_ = SortingLayers::NameToId(backLayer);
    frontLayer_ = SortingLayers::NameToId(frontLayer);
    backOrder_ = backOrder;
    frontOrder_ = frontOrder;
}

bool SpriteMask::Covers(int layerRank, int order) const {
    if (!customRange_) return true;
    const int backRank = SortingLayers::Rank(backLayer_), frontRank = SortingLayers::Rank(frontLayer_);
    const bool afterBack = layerRank != backRank ? layerRank > backRank : order >= backOrder_;
    const bool beforeFront = layerRank != frontRank ? layerRank < frontRank : order <= frontOrder_;
    return afterBack && beforeFront;
}

MaskShape SpriteMask::MakeShape() const {
    MaskShape m;
    m.picture = sprite_.picture;
    m.transform = WorldMatrix(transform());
    m.size = size();
    m.pivot = sprite_.pivot;
    return m;
}

Rect SpriteMask::WorldBounds() const {
    const Matrix2D w = WorldMatrix(transform());
    const Vector2 s = size();
    const Vector2 lo = {-sprite_.pivot.x * s.x, -sprite_.pivot.y * s.y};
    const Vector2 corners[4] = {lo, {lo.x + s.x, lo.y}, {lo.x, lo.y + s.y}, {lo.x + s.x, lo.y + s.y}};
    Vector2 mn = w.Apply(corners[0]), mx = mn;
    for (const Vector2& c : corners) {
        const Vector2 p = w.Apply(c);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

}  // namespace engine
