// Sprites: Sprite (a picture, or one frame of a sprite sheet, with its size), SpriteRenderer (draws one in
// the world with colour, flips, sorting and masking) and SpriteMask (a picture whose shape clips others).
#pragma once

#include <string>

#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/picture_size.h"
#include "engine/render.h"

namespace engine {

constexpr float kDefaultPixelsPerUnit = 100;

// A picture (or a part of it) as something to draw: which picture, which part, how big.
struct Sprite {
    PictureId picture = kNoPicture;
    Rect uv{0, 0, 1, 1};  // the part shown, in 0..1 picture coordinates, y up
    Vector2 pixelSize{};  // size of that part in pixels
    float pixelsPerUnit = kDefaultPixelsPerUnit;
    Vector2 pivot{0.5f, 0.5f};  // in 0..1 of the part

    // The picture at an asset path ("Sprites/Collectables/Diamond1"); the path is interned here, once.
    static Sprite Load(const std::string& path, float pixelsPerUnit = kDefaultPixelsPerUnit);
    // Frame `index` of a sheet cut into columns x rows equal cells, counted row by row from the top left.
    // The index wraps around the number of cells.
    static Sprite Frame(const Sprite& sheet, int columns, int rows, int index);

    Vector2 worldSize() const { return pixelSize / pixelsPerUnit; }
    const std::string& path() const { return Pictures::PathOf(picture); }
    explicit operator bool() const { return picture != kNoPicture; }
    bool operator==(const Sprite& o) const {
        return picture == o.picture && uv.x == o.uv.x && uv.y == o.uv.y && uv.width == o.uv.width &&
               uv.height == o.uv.height;
    }
};

enum class SpriteDrawMode : std::uint8_t {
    Simple,  // the picture stretched over the size
    Tiled,   // the picture repeated at its natural size over the size (uv reaches past 1)
};

class SpriteRenderer : public Renderer {
  public:
    const Sprite& sprite() const { return sprite_; }
    void SetSprite(const Sprite& s);
    void SetSprite(const std::string& path) { SetSprite(path.empty() ? Sprite{} : Sprite::Load(path)); }

    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool on) { flipX_ = on; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool on) { flipY_ = on; }

    SpriteDrawMode drawMode() const { return drawMode_; }
    void SetDrawMode(SpriteDrawMode m) { drawMode_ = m; }
    // Size in world units before the transform's scale: the sprite's own size, unless set here.
    Vector2 size() const { return sizeSet_ ? size_ : sprite_.worldSize(); }
    void SetSize(Vector2 s) {
        size_ = s;
        sizeSet_ = true;
    }
    void ResetSize() { sizeSet_ = false; }

    // The command this renderer would draw now (sorting and masking left unset).
    DrawCommand MakeCommand() const;

    // An edge round the picture's shape: the picture once more in one colour, drawn behind it at eight
    // offsets `width` world units out (a width of 0, the default, draws none). For outlines stronger than
    // the picture's own, where players need more contrast.
    void SetOutline(float width, Color color) {
        outlineWidth_ = width;
        outlineColor_ = color;
    }
    float outlineWidth() const { return outlineWidth_; }

  protected:
    void AppendCommands(DrawList& out) override;

  private:
    void Fill(DrawCommand& c) const;  // every field of c this renderer decides

    Sprite sprite_;
    Color color_;
    Vector2 size_{1, 1};
    bool sizeSet_ = false;
    bool flipX_ = false;
    bool flipY_ = false;
    SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
    float outlineWidth_ = 0;
    Color outlineColor_;
};

// A picture whose shape (its alpha) decides where masked renderers show. By default it covers every
// sorting position; a custom range covers only renderers from the back position to the front position,
// both included (positions compare by sorting layer rank, then order).
class SpriteMask : public Component {
  public:
    SpriteMask();
    ~SpriteMask() override;
    // What this mask clipped is drawn unclipped from now on, unless another mask of its family covers it.
    void OnDestroy() override;

    const Sprite& sprite() const { return sprite_; }
    void SetSprite(const Sprite& s) { sprite_ = s; }
    void SetSprite(const std::string& path) { SetSprite(path.empty() ? Sprite{} : Sprite::Load(path)); }
    Vector2 size() const { return sizeSet_ ? size_ : sprite_.worldSize(); }
    void SetSize(Vector2 s) {
        size_ = s;
        sizeSet_ = true;
    }

    bool isCustomRangeActive() const { return customRange_; }
    void SetCustomRange(const std::string& backLayer, int backOrder, const std::string& frontLayer,
                        int frontOrder);
    void ClearCustomRange() { customRange_ = false; }
    // Whether a renderer at this sorting position is affected.
    bool Covers(int layerRank, int order) const;

    // The shape as the draw list holds it.
    MaskShape MakeShape() const;
    // The mask's bounds in the world (for renderers outside its family).
    Rect WorldBounds() const;

  private:
    friend class RenderWorld;
    class RenderWorld* world_ = nullptr;
    Sprite sprite_;
    Vector2 size_{1, 1};
    bool sizeSet_ = false;
    bool customRange_ = false;
    int backLayer_ = 0, backOrder_ = 0, frontLayer_ = 0, frontOrder_ = 0;  // layer ids
};

// The world matrix of a transform, the same as Transform::LocalToWorld but cheaper for the common
// unrotated case; the drawing model calls it for every renderer every frame.
Matrix2D WorldMatrix(const Transform* t);

// While one lives, WorldMatrix may keep the last parent's matrix: only for stretches in which no
// transform changes (building the draw list).
class WorldMatrixFrame {
  public:
    WorldMatrixFrame();
    ~WorldMatrixFrame();
    WorldMatrixFrame(const WorldMatrixFrame&) = delete;
    WorldMatrixFrame& operator=(const WorldMatrixFrame&) = delete;
};

}  // namespace engine
