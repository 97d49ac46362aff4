// Sprites and sprite sheet frames, sprite renderers and sprite masks.
#include "engine/sprite.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/render_world.h"

namespace engine {

// ---- Sprite ----

Sprite Sprite::Load(const std::string& path, float pixelsPerUnit) {
    Sprite s;
    s.picture = Pictures::Intern(path);
    s.pixelSize = PictureSize(s.picture);
    // Zero, negative and NaN values all fail the test and take the default, so worldSize() has a
    // positive divisor here.
    s.pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit;
    return s;
}

Sprite Sprite::Frame(const Sprite& sheet, int columns, int rows, int index) {
    // At least one column and one row, since both are divisors below and their product is the
    // modulus.
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const int cells = columns * rows;
    // C++'s % keeps the sign of the index, hence the second step: with 8 cells, -1 becomes -1 + 8
    // = 7, the last frame.
    index = ((index % cells) + cells) % cells;
    const int col = index % columns, row = index / columns;
    Sprite f = sheet;
    // Cells are measured within the sheet's own uv, so a sheet that is itself part of a picture
    // can be cut further. For a full 4 x 2 sheet, index 5 is column 1, row 1, giving uv {0.25, 0,
    // 0.25, 0.5}.
    const float w = sheet.uv.width / static_cast<float>(columns),
                h = sheet.uv.height / static_cast<float>(rows);
    // Rows count from the top while uv's y goes up.
    f.uv = {sheet.uv.x + static_cast<float>(col) * w,
            sheet.uv.y + sheet.uv.height - static_cast<float>(row + 1) * h, w, h};
    // Shrunk along with uv, so that worldSize() gives the size of one cell.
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
    // Outside a WorldMatrixFrame transforms may move between calls, so nothing is kept.
    if (!memo.on) return t->LocalToWorld();
    if (memo.parent != parent) {
        memo.world = parent->LocalToWorld();
        memo.parent = parent;
    }
    // The parent's matrix goes on the left: a point passes through the local matrix first.
    return memo.world * t->LocalMatrix();
}

WorldMatrixFrame::WorldMatrixFrame() {
    Memo().on = true;
    // The parent may have moved since an earlier frame, so its matrix must be worked out again.
    Memo().parent = nullptr;
}

WorldMatrixFrame::~WorldMatrixFrame() {
    // There is one flag, not a count: when frames nest, the end of the inner one also stops the
    // keeping for the outer one.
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
        // A 3 x 1 size over a 1 x 1 tile gives a uv 3 wide, so three repeats. A tile without area
        // leaves the sprite's uv and avoids a division by zero.
        const Vector2 tile = sprite_.worldSize();
        if (tile.x > 0 && tile.y > 0) c.uv = {0, 0, c.size.x / tile.x, c.size.y / tile.y};
    }
}

void SpriteRenderer::AppendCommands(DrawList& out) {
    if (outlineWidth_ > 0) {
        DrawCommand shape;
        Fill(shape);
        // Eight directions around, the diagonals on the circle: a round edge of even width.
        constexpr float kD = 0.70710678f;
        constexpr float kDirs[8][2] = {{1, 0},   {-1, 0},   {0, 1},    {0, -1},
                                       {kD, kD}, {-kD, kD}, {kD, -kD}, {-kD, -kD}};
        // The edge fades with the picture: alpha 0.8 on a sprite at 0.5 gives 0.4.
        const Color edge = outlineColor_.WithAlpha(outlineColor_.a * color_.a);
        for (const auto& d : kDirs) {
            DrawCommand& c = out.world.emplace_back(shape);
            c.color = edge;
            // Added to the finished world translation, so the object's rotation and scale don't
            // alter the edge's width.
            c.transform.tx += d[0] * outlineWidth_;
            c.transform.ty += d[1] * outlineWidth_;
        }
    }
    // Appended after the edge copies, which have to lie behind it.
    Fill(out.world.emplace_back());
}

// ---- SpriteMask ----

SpriteMask::SpriteMask() {
    // Without a current engine world_ stays null, and the destructor and OnDestroy then do
    // nothing.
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
    // The order counts only when the ranks are equal. With back at rank 1, order 5, a renderer at
    // rank 1 needs order 5 or more, while one at rank 2 passes with any order.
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
    // The pivot sits at the local origin: a width of 2 with pivot 0.5 runs from -1 to 1.
    const Vector2 lo = {-sprite_.pivot.x * s.x, -sprite_.pivot.y * s.y};
    const Vector2 corners[4] = {lo, {lo.x + s.x, lo.y}, {lo.x, lo.y + s.y}, {lo.x + s.x, lo.y + s.y}};
    // Starting from a real corner keeps the world origin out of the box. The box is axis-aligned,
    // so a rotated mask gets one larger than its shape.
    Vector2 mn = w.Apply(corners[0]), mx = mn;
    for (const Vector2& c : corners) {
        const Vector2 p = w.Apply(c);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

}  // namespace engine
