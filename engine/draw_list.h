// What one frame shows, as plain data: the contract between the engine and its backends. The headless
// backend keeps it for inspection (and hashes it for determinism tests); the SDL backend draws it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

// Pictures are named by asset path ("Sprites/Collectables/Diamond"); draw commands carry a small id.
using PictureId = std::uint32_t;
constexpr PictureId kNoPicture = 0;

class Pictures {
  public:
    static PictureId Intern(const std::string& path);  // the same id for the same path, never 0
    static const std::string& PathOf(PictureId id);    // "" for kNoPicture
};

enum class DrawKind : std::uint8_t {
    Sprite,  // a picture (or a plain rectangle when picture is kNoPicture) of `size`, centred on `pivot`
    Text,    // texts[text] laid out in a box of `size`
};

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };
enum class MaskMode : std::uint8_t { None, VisibleInside, VisibleOutside };

struct DrawCommand {
    DrawKind kind = DrawKind::Sprite;
    PictureId picture = kNoPicture;
    // Maps the unit box (0..1 x 0..1, y up) scaled by `size` and shifted by -pivot*size to the world
    // (world commands) or to reference-layout units (UI commands).
    Matrix2D transform;
    Vector2 size{1, 1};
    Vector2 pivot{0.5f, 0.5f};
    Color color;
    bool flipX = false;
    bool flipY = false;
    // Part of the picture to show, in 0..1 picture coordinates with y up like the unit box (sprite sheets);
    // whole picture by default.
    // A uv reaching past 1 repeats the picture (tiled sprites): width 3 shows it three times across.
    Rect uv{0, 0, 1, 1};
    // UI images that fill partially.
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    int fillOrigin = 0;  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: start angle / 90
    // Masking: index into DrawList::masks, or -1.
    std::int32_t mask = -1;
    MaskMode maskMode = MaskMode::None;
    std::int32_t text = -1;  // index into DrawList::texts for Text commands
    // World sorting (already applied to the order of DrawList::world; kept for inspection).
    std::int32_t sortingLayer = 0;
    std::int32_t sortingOrder = 0;
    // The object that made the command, for tests and hit-testing; 0 when none.
    std::uint64_t source = 0;
};

enum class TextAlign : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// One stretch of text in one style; rich text becomes several runs.
struct TextRun {
    std::string text;  // UTF-8
    Color color;
    float size = 32;  // line height in the units of the command's space (world units for world text)
    bool bold = false;
    PictureId inlinePicture = kNoPicture;  // an inline picture instead of text
};

struct TextBlock {
    std::vector<TextRun> runs;
    TextAlign align = TextAlign::MiddleCenter;
    bool wrap = true;
};

struct MaskShape {
    PictureId picture = kNoPicture;  // alpha of this picture defines the visible area
    Matrix2D transform;
    Vector2 size{1, 1};
    Vector2 pivot{0.5f, 0.5f};
};

struct CameraView {
    Vector2 position{};
    float rotation = 0;           // degrees about the view axis
    float orthographicSize = 10;  // half the view height in world units
    Color background{0, 0, 0, 1};
};

// The UI reference layout: portrait 720 x 1280, origin at the lower left, y up.
constexpr float kReferenceWidth = 720;
constexpr float kReferenceHeight = 1280;

struct DrawList {
    CameraView camera;
    std::vector<DrawCommand> world;  // back to front
    std::vector<DrawCommand> ui;     // back to front, on top of the world
    std::vector<TextBlock> texts;
    std::vector<MaskShape> masks;

    void Clear();
    // A digest of everything above, for frame-by-frame determinism checks within one process (pictures
    // count by their ids).
    std::uint64_t Hash() const;
};

// Whether two lists show the same picture: every field that reaches a pixel is equal (the objects that made
// the commands and their sorting keys, kept for inspection, are not compared). A backend that already
// shows `a` need not draw `b`.
bool SamePicture(const DrawList& a, const DrawList& b);

}  // namespace engine
