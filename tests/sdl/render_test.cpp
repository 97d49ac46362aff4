// Frames drawn offscreen with the software renderer and read back: where sprites land, their tint,
// rotation, mirroring, fills and masks, the letterbox at different window sizes, and text in both faces.
#include <gtest/gtest.h>

#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/text_layout.h"
#include "sdl_fixture.h"

using engine::Color;
using engine::DrawCommand;
using engine::DrawList;
using engine::Matrix2D;
using engine::Pictures;
using engine::Vector2;
using sdltest::Canvas;
using sdltest::Rgba;

namespace {

class RenderTest : public sdltest::SdlTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        WriteSvg("Test/White", 64, 64, "<rect width=\"64\" height=\"64\" fill=\"#ffffff\"/>");
        // Left half red, right half blue: shows turning and mirroring.
        WriteSvg(
            "Test/RedBlue", 64, 64,
            "<rect width=\"32\" height=\"64\" fill=\"#ff0000\"/><rect x=\"32\" width=\"32\" height=\"64\" "
            "fill=\"#0000ff\"/>");
        WriteSvg("Test/Circle", 64, 64, "<circle cx=\"32\" cy=\"32\" r=\"32\" fill=\"#ffffff\"/>");
        list.camera.background = Color(0, 0, 0.5f, 1);  // (0, 0, 128)
    }

    // A UI sprite of `size` reference units centred on `at`.
    static DrawCommand Ui(const std::string& picture, Vector2 at, Vector2 size,
                          Color color = Color::White()) {
        DrawCommand c;
        c.picture = Pictures::Intern(picture);
        c.transform = Matrix2D::TRS(at, 0, {1, 1});
        c.size = size;
        c.color = color;
        return c;
    }
    // A world sprite with a transform.
    static DrawCommand World(const std::string& picture, Vector2 at, float degrees, Vector2 scale,
                             Vector2 size) {
        DrawCommand c;
        c.picture = Pictures::Intern(picture);
        c.transform = Matrix2D::TRS(at, degrees, scale);
        c.size = size;
        return c;
    }

    DrawList list;
    const Rgba background{0, 0, 128, 255};
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
};

TEST_P(RenderTest, TintedUiSpriteLandsWhereTheReferenceLayoutPutsIt) {
    Canvas canvas(720, 1280, fonts(), GetParam());
    // Reference (200, 300) with y up is pixel row 1280 - 300 = 980.
    list.ui.push_back(Ui("Test/White", {200, 300}, {100, 100}, Color(1, 0.5f, 0, 1)));
    canvas.Draw(list);
    const Rgba c = canvas.At(200, 980);
    EXPECT_EQ(c.r, 255);
    EXPECT_NEAR(c.g, 128, 1);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(canvas.At(160, 940), canvas.At(200, 980)) << "inside the 100 x 100 box";
    EXPECT_EQ(canvas.At(200, 1040), background) << "60 below the centre is outside";
    EXPECT_EQ(canvas.At(260, 980), background);
    EXPECT_EQ(canvas.At(200, 300), background) << "y is not flipped the wrong way";
}

TEST_P(RenderTest, WorldSpriteGoesThroughTheCamera) {
    Canvas canvas(720, 1280, fonts(), GetParam());
    // Orthographic size 10: 20 world units fill 1280 pixels, 64 pixels a unit, centred on the camera.
    list.camera.position = {1, 1};
    list.world.push_back(World("Test/White", {4, 3}, 0, {1, 1}, {1, 1}));
    canvas.Draw(list);
    const int x = 360 + 3 * 64, y = 640 - 2 * 64;
    EXPECT_EQ(canvas.At(x, y), white);
    EXPECT_EQ(canvas.At(x + 28, y - 28), white);
    EXPECT_EQ(canvas.At(x + 36, y), background);

    // A camera turned a quarter left looks along world -x as its up: a point to its right shows below.
    DrawList turned = list;
    turned.camera.position = {0, 0};
    turned.camera.rotation = 90;
    turned.world[0].transform = Matrix2D::TRS({3, 0}, 0, {1, 1});
    canvas.Draw(turned);
    EXPECT_EQ(canvas.At(360, 640 + 3 * 64), white);
    EXPECT_EQ(canvas.At(360 + 3 * 64, 640), background);

    // A smaller orthographic size zooms in.
    DrawList zoomed = list;
    zoomed.camera.position = {0, 0};
    zoomed.camera.orthographicSize = 5;  // 128 pixels a unit
    zoomed.world[0].transform = Matrix2D::TRS({2, 0}, 0, {1, 1});
    canvas.Draw(zoomed);
    EXPECT_EQ(canvas.At(360 + 256, 640), white);
    EXPECT_EQ(canvas.At(360 + 256 + 60, 640), white) << "a unit is 128 pixels wide now";
}

TEST_P(RenderTest, RotatedSpriteTurnsCounterClockwise) {
    Canvas canvas(720, 1280, fonts(), GetParam());
    list.world.push_back(World("Test/RedBlue", {0, 0}, 90, {1, 1}, {2, 2}));
    canvas.Draw(list);
    // A quarter turn to the left puts the red left half below the centre and the blue half above.
    EXPECT_EQ(canvas.At(360, 640 + 40), red);
    EXPECT_EQ(canvas.At(360, 640 - 40), blue);
    EXPECT_EQ(canvas.At(360 - 40, 640 + 40), red);

    // 45 degrees: the corner points straight up, so a point above the old top edge is now covered.
    DrawList diag = list;
    diag.world[0].transform = Matrix2D::TRS({0, 0}, 45, {1, 1});
    canvas.Draw(diag);
    EXPECT_NE(canvas.At(360, 640 - 80), background) << "inside the raised corner (1.41 units up)";
    EXPECT_EQ(canvas.At(360 + 62, 640 - 62), background) << "the old corner is cut off";
}

TEST_P(RenderTest, MirroringByFlipOrNegativeScale) {
    struct Case {
        const char* name;
        bool flipX;
        float scaleX;
        Rgba left;
    } cases[] = {
        {"plain", false, 1, {255, 0, 0, 255}},
        {"flipX", true, 1, {0, 0, 255, 255}},
        {"negative scale", false, -1, {0, 0, 255, 255}},
        {"both cancel", true, -1, {255, 0, 0, 255}},
    };
    Canvas canvas(720, 1280, fonts(), GetParam());
    for (const Case& c : cases) {
        DrawList l = list;
        DrawCommand cmd = World("Test/RedBlue", {0, 0}, 0, {c.scaleX, 1}, {2, 2});
        cmd.flipX = c.flipX;
        l.world.push_back(cmd);
        canvas.Draw(l);
        EXPECT_EQ(canvas.At(360 - 40, 640), c.left) << c.name;
        EXPECT_NE(canvas.At(360 + 40, 640), c.left) << c.name;
    }
    // A rotated and mirrored sprite goes the triangle path; the mirror must survive it.
    DrawList l = list;
    DrawCommand cmd = World("Test/RedBlue", {0, 0}, 90, {1, 1}, {2, 2});
    cmd.flipX = true;
    l.world.push_back(cmd);
    canvas.Draw(l);
    EXPECT_EQ(canvas.At(360, 640 + 40), blue);
    EXPECT_EQ(canvas.At(360, 640 - 40), red);
}

TEST_P(RenderTest, LaterCommandsDrawOnTop) {
    Canvas canvas(720, 1280, fonts(), GetParam());
    list.world.push_back(World("Test/White", {0, 0}, 0, {1, 1}, {2, 2}));
    DrawCommand front = World("Test/White", {0.5f, 0}, 0, {1, 1}, {2, 2});
    front.color = Color(1, 0, 0, 1);
    list.world.push_back(front);
    canvas.Draw(list);
    EXPECT_EQ(canvas.At(360 + 10, 640), red) << "the overlap shows the later one";
    EXPECT_EQ(canvas.At(360 - 50, 640), white) << "the first shows where the second does not reach";
    // UI comes after the whole world.
    list.ui.push_back(Ui("Test/White", {360 + 10, 640}, {10, 10}, Color(0, 1, 0, 1)));
    canvas.Draw(list);
    EXPECT_EQ(canvas.At(370, 640), (Rgba{0, 255, 0, 255}));
}

TEST_P(RenderTest, HalfTransparentTintBlendsWithWhatIsBehind) {
    Canvas canvas(720, 1280, fonts(), GetParam());
    list.ui.push_back(Ui("Test/White", {360, 640}, {100, 100}, Color(1, 0, 0, 0.5f)));
    canvas.Draw(list);
    const Rgba c = canvas.At(360, 640);
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_EQ(c.g, 0);
    EXPECT_NEAR(c.b, 64, 2);
}

TEST_P(RenderTest, MaskShowsTheSpriteOnlyInsideOrOutsideItsShape) {
    struct Case {
        const char* name;
        const char* maskPicture;
        engine::MaskMode mode;
        bool centreShown, cornerShown;
    } cases[] = {
        {"circle, inside", "Test/Circle", engine::MaskMode::VisibleInside, true, false},
        {"circle, outside", "Test/Circle", engine::MaskMode::VisibleOutside, false, true},
        {"rectangle, inside", "", engine::MaskMode::VisibleInside, true, false},
        {"rectangle, outside", "", engine::MaskMode::VisibleOutside, false, true},
    };
    Canvas canvas(720, 1280, fonts(), GetParam());
    for (const Case& c : cases) {
        DrawList l = list;
        // A 4 x 4 unit sprite; the mask is 2 x 2 at the centre (a circle of radius 1 or a square).
        DrawCommand cmd = World("Test/White", {0, 0}, 0, {1, 1}, {4, 4});
        cmd.mask = 0;
        cmd.maskMode = c.mode;
        l.world.push_back(cmd);
        engine::MaskShape m;
        m.picture = Pictures::Intern(c.maskPicture);
        m.size = {2, 2};
        l.masks.push_back(m);
        canvas.Draw(l);
        EXPECT_EQ(canvas.At(360, 640) == white, c.centreShown) << c.name;
        // 1.5 units right and up: inside the sprite, outside either mask.
        EXPECT_EQ(canvas.At(360 + 96, 640 - 96) == white, c.cornerShown) << c.name;
        EXPECT_EQ(canvas.At(360 + 160, 640), background) << c.name << ": nothing beyond the sprite";
    }
    // Between the circle and its square's corner: only the circular mask hides it.
    DrawList l = list;
    DrawCommand cmd = World("Test/White", {0, 0}, 0, {1, 1}, {4, 4});
    cmd.mask = 0;
    cmd.maskMode = engine::MaskMode::VisibleInside;
    l.world.push_back(cmd);
    engine::MaskShape m;
    m.picture = Pictures::Intern("Test/Circle");
    m.size = {2, 2};
    l.masks.push_back(m);
    canvas.Draw(l);
    EXPECT_EQ(canvas.At(360 + 58, 640 - 58), background) << "0.9 units right and up is outside the circle";
    EXPECT_EQ(canvas.At(360 + 40, 640 - 40), white);
}

TEST_P(RenderTest, MaskedSpriteIsCompositedOnceWhileNothingChanges) {
    Canvas canvas(720, 1280, fonts(), GetParam());
    DrawCommand cmd = World("Test/White", {0, 0}, 0, {1, 1}, {4, 4});
    cmd.mask = 0;
    cmd.maskMode = engine::MaskMode::VisibleInside;
    list.world.push_back(cmd);
    engine::MaskShape m;
    m.picture = Pictures::Intern("Test/Circle");
    m.size = {2, 2};
    list.masks.push_back(m);
    for (int i = 0; i < 5; ++i) canvas.Draw(list);
    EXPECT_EQ(canvas.drawer().compositesBuilt(), 1);
    list.world[0].transform = Matrix2D::TRS({0.5f, 0}, 0, {1, 1});
    canvas.Draw(list);
    EXPECT_EQ(canvas.drawer().compositesBuilt(), 2) << "a moved sprite is composited anew";
    EXPECT_EQ(canvas.At(360 + 32, 640), white);
}

// A palette gliding from one colour to another tints a masked sprite differently every frame. The
// software path keeps its one untinted composite and tints it as it draws: every frame shows the colour
// a composite made for that colour would show.
TEST_P(RenderTest, AMaskedSpriteWhoseTintGlidesShowsEachTint) {
    const bool direct = GetParam();
    Canvas canvas(720, 1280, fonts(), direct);
    DrawCommand cmd = World("Test/RedBlue", {0, 0}, 0, {1, 1}, {4, 4});
    cmd.mask = 0;
    cmd.maskMode = engine::MaskMode::VisibleInside;
    list.world.push_back(cmd);
    engine::MaskShape m;
    m.picture = Pictures::Intern("Test/Circle");
    m.size = {3, 3};
    list.masks.push_back(m);
    const int frames = 6;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / (frames - 1);
        list.world[0].color = Color(1 - 0.6f * t, 0.5f, 0.2f + 0.7f * t, 1);
        canvas.Draw(list);
        // Red on the left half, blue on the right, each times the tint, rounded as a composite would be.
        const Rgba left = canvas.At(360 - 40, 640), right = canvas.At(360 + 40, 640);
        EXPECT_EQ(left, (Rgba{static_cast<int>(std::lround(255 * (1 - 0.6f * t))), 0, 0, 255})) << i;
        EXPECT_EQ(right, (Rgba{0, 0, static_cast<int>(std::lround(255 * (0.2f + 0.7f * t))), 255})) << i;
        EXPECT_EQ(canvas.At(360 + 120, 640 - 120), background) << "outside the circle";
    }
    if (direct) {
        EXPECT_EQ(canvas.drawer().compositesBuilt(), 1) << "one composite, tinted as drawn";
    } else {
        EXPECT_EQ(canvas.drawer().compositesBuilt(), frames) << "the renderer's path bakes each tint";
    }
}

TEST_P(RenderTest, AMaskedSpriteScrollingWithTheCameraKeepsItsCompositeAndItsPlace) {
    Canvas canvas(720, 1280, fonts(), GetParam());
    DrawCommand cmd = World("Test/White", {0, 0}, 0, {1, 1}, {4, 4});
    cmd.mask = 0;
    cmd.maskMode = engine::MaskMode::VisibleInside;
    list.world.push_back(cmd);
    engine::MaskShape m;
    m.picture = Pictures::Intern("Test/Circle");
    m.size = {2, 2};
    list.masks.push_back(m);
    // The camera rises a third of a pixel a frame (a pixel is 1/64 unit), for 30 pixels, then back: the
    // sprite and its mask move together, so the composite made first is the one drawn.
    for (int i = 0; i <= 90; ++i) {
        list.camera.position.y = static_cast<float>(i) / (3 * 64.0f);
        canvas.Draw(list);
    }
    EXPECT_EQ(canvas.drawer().compositesBuilt(), 1);
    // 30 pixels up the world moved 30 pixels down: the circle's centre is there.
    EXPECT_EQ(canvas.At(360, 640 + 30), white);
    EXPECT_EQ(canvas.At(360 + 58, 640 + 30 - 58), background) << "outside the circle";
    // Half off the top edge and back: still the same composite.
    for (float y : {-9.5f, -10.0f, -10.5f, 0.0f}) {
        list.camera.position.y = y;
        canvas.Draw(list);
    }
    EXPECT_EQ(canvas.drawer().compositesBuilt(), 1);
}

TEST_P(RenderTest, FillAmountShowsPartOfAnImage) {
    struct Case {
        engine::FillMethod method;
        int origin;
        Vector2 shown, hidden;  // offsets from the centre in reference units (y up)
    } cases[] = {
        {engine::FillMethod::Horizontal, 0, {-25, 0}, {25, 0}},
        {engine::FillMethod::Horizontal, 1, {25, 0}, {-25, 0}},
        {engine::FillMethod::Vertical, 0, {0, -25}, {0, 25}},
        {engine::FillMethod::Vertical, 1, {0, 25}, {0, -25}},
    };
    Canvas canvas(720, 1280, fonts(), GetParam());
    for (const Case& c : cases) {
        DrawList l = list;
        DrawCommand cmd = Ui("Test/White", {360, 640}, {100, 100});
        cmd.fillMethod = c.method;
        cmd.fillOrigin = c.origin;
        cmd.fillAmount = 0.5f;
        l.ui.push_back(cmd);
        canvas.Draw(l);
        const auto at = [&](Vector2 o) {
            return canvas.At(360 + static_cast<int>(o.x), 640 - static_cast<int>(o.y));
        };
        EXPECT_EQ(at(c.shown), white) << static_cast<int>(c.method) << "/" << c.origin;
        EXPECT_EQ(at(c.hidden), background) << static_cast<int>(c.method) << "/" << c.origin;
    }
    // Radial, a quarter, clockwise from the origin's side: the quadrant shown for each origin (pixel
    // offsets, y down).
    struct Radial {
        int origin;
        int dx, dy;
    } radial[] = {{0, 25, -25}, {1, 25, 25}, {2, -25, 25}, {3, -25, -25}};
    for (const Radial& r : radial) {
        DrawList l = list;
        DrawCommand cmd = Ui("Test/White", {360, 640}, {100, 100});
        cmd.fillMethod = engine::FillMethod::Radial360;
        cmd.fillAmount = 0.25f;
        cmd.fillOrigin = r.origin;
        l.ui.push_back(cmd);
        canvas.Draw(l);
        for (int qx : {-25, 25})
            for (int qy : {-25, 25})
                EXPECT_EQ(canvas.At(360 + qx, 640 + qy) == white, qx == r.dx && qy == r.dy)
                    << "origin " << r.origin << " quadrant " << qx << "," << qy;
    }
    // Three quarters from the top leave only the upper left quadrant empty.
    DrawList l = list;
    DrawCommand cmd = Ui("Test/White", {360, 640}, {100, 100});
    cmd.fillMethod = engine::FillMethod::Radial360;
    cmd.fillAmount = 0.75f;
    l.ui.push_back(cmd);
    canvas.Draw(l);
    EXPECT_EQ(canvas.At(360 - 25, 640 - 25), background);
    EXPECT_EQ(canvas.At(360 - 25, 640 + 25), white);
    EXPECT_EQ(canvas.At(360 + 25, 640 + 25), white);
}

TEST_P(RenderTest, LetterboxKeepsThePortraitLayoutAtAnyWindowSize) {
    struct Case {
        int width, height;
        int areaX, areaY, areaW, areaH;
    } cases[] = {
        {720, 1280, 0, 0, 720, 1280},
        {1440, 1280, 360, 0, 720, 1280},  // wide window: bars left and right
        {360, 1280, 0, 320, 360, 640},    // narrow window: bars above and below, half scale
    };
    for (const Case& c : cases) {
        Canvas canvas(c.width, c.height, fonts(), GetParam());
        DrawList l = list;
        // A green marker 20 units square at the reference's lower left corner.
        l.ui.push_back(Ui("Test/White", {10, 10}, {20, 20}, Color(0, 1, 0, 1)));
        canvas.Draw(l);
        const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(canvas.drawer().letterbox().x, c.areaX) << where;
        EXPECT_EQ(canvas.drawer().letterbox().y, c.areaY) << where;
        EXPECT_EQ(canvas.drawer().letterbox().width, c.areaW) << where;
        EXPECT_EQ(canvas.drawer().letterbox().height, c.areaH) << where;
        EXPECT_EQ(canvas.At(c.areaX + c.areaW / 2, c.areaY + c.areaH / 2), background) << where;
        EXPECT_EQ(canvas.At(c.areaX + 2, c.areaY + c.areaH - 3), (Rgba{0, 255, 0, 255})) << where;
        if (c.areaX > 0) {
            EXPECT_EQ(canvas.At(c.areaX - 2, c.height / 2), (Rgba{0, 0, 0, 255})) << where << " left bar";
            EXPECT_EQ(canvas.At(c.areaX + c.areaW + 1, c.height / 2), (Rgba{0, 0, 0, 255}))
                << where << " right bar";
        }
        if (c.areaY > 0) {
            EXPECT_EQ(canvas.At(c.width / 2, c.areaY - 2), (Rgba{0, 0, 0, 255})) << where << " top bar";
            EXPECT_EQ(canvas.At(c.width / 2, c.areaY + c.areaH + 1), (Rgba{0, 0, 0, 255}))
                << where << " bottom bar";
        }
    }
}

TEST_P(RenderTest, WorldSpritesDoNotSpillIntoTheBars) {
    Canvas canvas(1440, 1280, fonts(), GetParam());
    // 20 units wide at 64 pixels a unit: far wider than the 720 pixel area.
    list.world.push_back(World("Test/White", {0, 0}, 0, {1, 1}, {20, 2}));
    canvas.Draw(list);
    EXPECT_EQ(canvas.At(720, 640), white);
    EXPECT_EQ(canvas.At(362, 640), white);
    EXPECT_EQ(canvas.At(340, 640), (Rgba{0, 0, 0, 255}));
}

TEST_P(RenderTest, MissingPictureIsLoggedOnceAndShownAsMagenta) {
    Canvas canvas(720, 1280, fonts(), GetParam());
    engine::LogCapture log;
    list.ui.push_back(Ui("Test/NoSuchPicture", {360, 640}, {50, 50}));
    canvas.Draw(list);
    canvas.Draw(list);
    EXPECT_EQ(log.Count("Test/NoSuchPicture"), 1);
    EXPECT_EQ(canvas.At(360, 640), (Rgba{255, 0, 255, 255}));
}

TEST_P(RenderTest, TiledSpriteRepeatsThePicture) {
    Canvas canvas(720, 1280, fonts(), GetParam());
    DrawCommand cmd = Ui("Test/RedBlue", {360, 640}, {300, 100});
    cmd.uv = {0, 0, 3, 1};  // three repetitions of 100 x 100
    list.ui.push_back(cmd);
    canvas.Draw(list);
    // Each repetition is red on its left half and blue on its right.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(canvas.At(210 + 100 * i + 25, 640), red) << i;
        EXPECT_EQ(canvas.At(210 + 100 * i + 75, 640), blue) << i;
    }
}

// ---- layers kept ----

// Frames drawn one after another on one canvas against each frame drawn alone on a fresh one: a frame
// like the last is left as it was, a still world under a changing UI is copied back (from the second
// still frame on), and whatever changes (a UI text, the world, the camera, the letterbox) is drawn.
TEST_P(RenderTest, LayersThatDidNotChangeAreKeptWithTheSamePixels) {
    const bool direct = GetParam();
    Canvas canvas(360, 640, fonts(), direct);
    DrawList still = list;
    still.world.push_back(World("Test/RedBlue", {0, 0}, 15, {1, 1}, {4, 4}));
    still.world.push_back(World("Test/Circle", {2, 3}, 0, {1, 1}, {3, 3}));
    auto withUi = [&](float x, const std::string& label) {
        DrawList l = still;
        l.ui.push_back(Ui("Test/White", {x, 900}, {200, 100}, Color(0.2f, 0.6f, 0.9f, 0.7f)));
        engine::TextBlock block;
        engine::TextRun run;
        run.text = label;
        run.size = 40;
        block.runs.push_back(run);
        l.texts.push_back(block);
        DrawCommand text;
        text.kind = engine::DrawKind::Text;
        text.text = 0;
        text.size = {300, 60};
        text.transform = Matrix2D::TRS({360, 400}, 0, {1, 1});
        l.ui.push_back(text);
        return l;
    };
    DrawList moved = still;
    moved.world[1].transform = Matrix2D::TRS({2.5f, 3}, 0, {1, 1});
    DrawList risen = moved;
    risen.camera.position.y = 1.25f;
    const struct Step {
        const char* name;
        DrawList frame;
        long kept, worldKept;  // the counts after it, on the software path
    } steps[] = {
        {"first", withUi(200, "Paused"), 0, 0},
        {"the same again", withUi(200, "Paused"), 1, 0},
        {"the popup slides: the world is copied", withUi(260, "Paused"), 1, 0},
        {"slides on: the world comes back", withUi(320, "Paused"), 1, 1},
        {"its text changes", withUi(320, "Resume"), 1, 2},
        {"still", withUi(320, "Resume"), 2, 2},
        {"the world moves", moved, 2, 2},
        {"the camera rises", risen, 2, 2},
        {"the popup again over the risen world",
         [&] {
             DrawList l = withUi(320, "Resume");
             l.world = risen.world;
             l.camera = risen.camera;
             return l;
         }(),
         2, 2},
    };
    auto sameAsFresh = [&](Canvas& drawn, const DrawList& frame) {
        Canvas fresh(360, 640, fonts(), direct);
        fresh.Draw(frame);
        int differ = 0;
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < 360; ++x) differ += !(drawn.At(x, y) == fresh.At(x, y));
        return differ;
    };
    for (const Step& step : steps) {
        canvas.Draw(step.frame);
        EXPECT_EQ(sameAsFresh(canvas, step.frame), 0) << step.name;
        if (direct) {
            EXPECT_EQ(canvas.drawer().framesKept(), step.kept) << step.name;
            EXPECT_EQ(canvas.drawer().worldLayersKept(), step.worldKept) << step.name;
        }
    }
    // As the frame loop draws: it keeps the list on screen, skips a frame like it and hands it over with
    // the next one, so the renderer keeps no copy and compares the world alone. The same worlds are kept.
    {
        Canvas looped(360, 640, fonts(), direct);
        const DrawList* onScreen = nullptr;
        for (const Step& step : steps) {
            if (onScreen && engine::SamePicture(step.frame, *onScreen)) continue;
            if (onScreen)
                looped.drawer().Draw(step.frame, *onScreen);
            else
                looped.drawer().Draw(step.frame);
            onScreen = &step.frame;
            EXPECT_EQ(sameAsFresh(looped, step.frame), 0) << "looped, " << step.name;
            EXPECT_EQ(looped.drawer().framesKept(), 0) << step.name;
            if (direct) {
                EXPECT_EQ(looped.drawer().worldLayersKept(), step.worldKept) << "looped, " << step.name;
            }
        }
        // Drawn on without the list on screen, the renderer has no copy to compare with: it draws all, then
        // keeps a frame like that one.
        const DrawList& last = steps[6].frame;
        looped.Draw(last);
        EXPECT_EQ(sameAsFresh(looped, last), 0) << "after the loop";
        looped.Draw(last);
        if (direct) {
            EXPECT_EQ(looped.drawer().framesKept(), 1);
        }
    }
    if (!direct) {
        EXPECT_EQ(canvas.drawer().framesKept(), 0) << "the renderer's path draws every frame";
    }
    // A new target (the window resized) holds nothing of the last frame.
    if (direct) {
        SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 360, 640, 32, SDL_PIXELFORMAT_ARGB8888);
        canvas.drawer().SetDirectTarget(other);
        canvas.drawer().Draw(steps[8].frame);
        EXPECT_EQ(canvas.drawer().framesKept(), 2);
        const auto* p = static_cast<const Uint32*>(other->pixels);
        EXPECT_EQ(p[320 * (other->pitch / 4) + 180] >> 24, 0xFFu) << "drawn into";
        SDL_FreeSurface(other);
    }
}

// ---- pictures ----

TEST_P(RenderTest, SvgIsRasterisedAtTheDrawnSizeAndCached) {
    Canvas canvas(720, 1280, fonts(), GetParam());
    auto& cache = canvas.drawer().pictures();
    const auto id = Pictures::Intern("Test/White");
    auto* a = cache.Get(id, 200, 200);
    ASSERT_NE(a, nullptr);
    EXPECT_GE(a->width, 200) << "never fewer pixels than drawn";
    EXPECT_LE(a->width, 240) << "and not many more";
    const long made = cache.rasterisations();
    EXPECT_EQ(cache.Get(id, 205, 205), a) << "a slightly different size reuses the picture";
    EXPECT_EQ(cache.rasterisations(), made);
    auto* big = cache.Get(id, 800, 800);
    ASSERT_NE(big, nullptr);
    EXPECT_GE(big->width, 800);
    EXPECT_EQ(cache.rasterisations(), made + 1);
    // Unused pictures are dropped after a while.
    for (int i = 0; i < 10; ++i) cache.EndFrame(5);
    EXPECT_EQ(cache.size(), 0u);
}

// The software path draws from surfaces: its pictures hold no texture (each would be a second copy of
// the picture); one asked for later is made from the surface without rasterising again.
TEST_P(RenderTest, TheSoftwarePathKeepsPicturesAsSurfacesAlone) {
    Canvas canvas(720, 1280, fonts(), GetParam());
    DrawList l = list;
    l.world.push_back(World("Test/RedBlue", {0, 0}, 0, {1, 1}, {4, 4}));
    canvas.Draw(l);
    auto& cache = canvas.drawer().pictures();
    ASSERT_EQ(cache.size(), 1u);
    auto* drawn = cache.GetWithSurface(Pictures::Intern("Test/RedBlue"), 256, 256);
    ASSERT_NE(drawn, nullptr);
    if (GetParam()) {
        EXPECT_EQ(drawn->texture, nullptr);
        EXPECT_NE(drawn->surface, nullptr);
        EXPECT_EQ(canvas.At(360 - 64, 640), red);
        const long made = cache.rasterisations();
        auto* textured = cache.Get(Pictures::Intern("Test/RedBlue"), 256, 256);
        ASSERT_EQ(textured, drawn);
        EXPECT_NE(textured->texture, nullptr);
        EXPECT_EQ(cache.rasterisations(), made) << "the texture comes from the surface already there";
    } else {
        EXPECT_NE(drawn->texture, nullptr);
    }
}

// ---- text ----

TEST_P(RenderTest, ChineseAndLatinTextBothProduceInk) {
    struct Case {
        const char* text;
        engine::sdl::FontFace face;
    } cases[] = {
        {"Level 12", engine::sdl::FontFace::Latin},
        {"\xe7\xac\xac"
         "12"
         "\xe5\xb1\x82",
         engine::sdl::FontFace::Chinese},  // 第12层
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fonts().Choose(c.text), c.face) << c.text;
        Canvas canvas(720, 1280, fonts(), GetParam());
        DrawList l = list;
        l.camera.background = Color::Black();
        engine::TextBlock block;
        engine::TextRun run;
        run.text = c.text;
        run.size = 60;
        block.runs.push_back(run);
        l.texts.push_back(block);
        DrawCommand cmd;
        cmd.kind = engine::DrawKind::Text;
        cmd.text = 0;
        cmd.transform = Matrix2D::TRS({360, 640}, 0, {1, 1});
        cmd.size = {600, 100};
        l.ui.push_back(cmd);
        canvas.Draw(l);
        const int ink = canvas.CountDifferent(60, 590, 660, 690, {0, 0, 0, 255});
        EXPECT_GT(ink, 600) << c.text;
        EXPECT_EQ(canvas.CountDifferent(0, 0, 720, 580, {0, 0, 0, 255}), 0)
            << c.text << ": nothing above the box";
    }
}

TEST_P(RenderTest, ChineseGlyphsAreRealNotMissingBoxes) {
    // The Latin face has no glyph for 层; set in it, every character would be the same empty box.
    // Two different characters must give two different pictures.
    Canvas canvas(720, 1280, fonts(), GetParam());
    auto ink = [&](const char* text) {
        DrawList l = list;
        l.camera.background = Color::Black();
        engine::TextBlock block;
        block.runs.push_back({text, Color::White(), 100});
        l.texts.push_back(block);
        DrawCommand cmd;
        cmd.kind = engine::DrawKind::Text;
        cmd.text = 0;
        cmd.transform = Matrix2D::TRS({360, 640}, 0, {1, 1});
        cmd.size = {400, 200};
        l.ui.push_back(cmd);
        canvas.Draw(l);
        return canvas.CountDifferent(160, 540, 560, 740, {0, 0, 0, 255});
    };
    const int a = ink("\xe7\xac\xac"), b = ink("\xe4\xb8\x80");  // 第 (many strokes), 一 (one stroke)
    EXPECT_GT(a, 2 * b);
    EXPECT_GT(b, 100);
}

TEST_P(RenderTest, TextAlignsAndWrapsInItsBox) {
    Canvas canvas(720, 1280, fonts(), GetParam());
    auto& text = canvas.drawer().text();
    engine::TextBlock block;
    block.runs.push_back({"Hop", Color::White(), 40});
    const float boxW = 400, boxH = 200;
    struct Case {
        engine::TextAlign align;
        float left, top;  // expected x of the line and y of its top, as fractions of the free room
    } cases[] = {
        {engine::TextAlign::UpperLeft, 0, 0},     {engine::TextAlign::MiddleCenter, 0.5f, 0.5f},
        {engine::TextAlign::LowerRight, 1, 1},    {engine::TextAlign::UpperRight, 1, 0},
        {engine::TextAlign::MiddleLeft, 0, 0.5f},
    };
    for (const Case& c : cases) {
        block.align = c.align;
        const auto placed = text.Layout(block, boxW, boxH, 1);
        ASSERT_EQ(placed.size(), 1u);
        const auto& p = placed[0];
        EXPECT_NEAR(p.x, c.left * (boxW - p.width), 1.0f) << static_cast<int>(c.align);
        EXPECT_GT(p.width, 40);
        // The line (40 units high) sits at the top, middle or bottom of the free room.
        EXPECT_NEAR(p.y, c.top * (boxH - 40), 8.0f) << static_cast<int>(c.align);
    }
    // A long sentence in a narrow box wraps at spaces; no line is wider than the box.
    block.align = engine::TextAlign::UpperLeft;
    block.runs = {{"climb the tower before the lava rises", Color::White(), 40}};
    auto lines = text.Layout(block, 250, 400, 1);
    EXPECT_GE(lines.size(), 3u);
    for (const auto& p : lines) {
        EXPECT_LE(p.width, 251) << p.text;
        EXPECT_NE(p.text.back(), ' ') << "trailing spaces are not measured";
    }
    // Chinese has no spaces: it wraps between characters.
    block.runs = {
        {"\xe5\x9c\xa8\xe7\x86\x94\xe5\xb2\xa9\xe5\x8d\x87\xe8\xb5\xb7\xe4\xb9\x8b\xe5\x89\x8d\xe7\x88\xac"
         "\xe4\xb8\x8a\xe5\xa1\x94\xe9\xa1\xb6",
         Color::White(), 40}};  // 在熔岩升起之前爬上塔顶
    lines = text.Layout(block, 200, 400, 1);
    EXPECT_GE(lines.size(), 2u);
    for (const auto& p : lines) EXPECT_LE(p.width, 201);
    // No wrapping: one line however long.
    block.wrap = false;
    EXPECT_EQ(text.Layout(block, 200, 400, 1).size(), 1u);
}

// Widths are measured once and then remembered: each face, size and boldness of a text keeps its own
// width, the same as a fresh measure, and the memory of them stays bounded.
TEST_P(RenderTest, TextWidthsAreRememberedByFaceSizeAndBoldness) {
    Canvas canvas(720, 1280, fonts(), GetParam());
    auto& measurer = canvas.drawer().text().measurer();
    engine::sdl::SdlTextMeasurer fresh(fonts(), canvas.drawer().pictures());
    const int latin = measurer.ChooseFace("Hop"), chinese = measurer.ChooseFace("\xe5\xa1\x94");
    struct Case {
        int face, size;
        bool bold;
        const char* text;
    } cases[] = {
        {latin, 20, false, "Hop"},  {latin, 40, false, "Hop"},      {latin, 40, true, "Hop"},
        {latin, 40, false, "Hop!"}, {latin, 40, false, "Level 12"}, {chinese, 40, false, "\xe5\xa1\x94"},
    };
    for (int pass = 0; pass < 2; ++pass)  // the second pass reads what the first remembered
        for (const Case& c : cases)
            EXPECT_FLOAT_EQ(measurer.Width(c.face, c.size, c.bold, c.text),
                            fresh.Width(c.face, c.size, c.bold, c.text))
                << c.text << " at " << c.size << (c.bold ? " bold" : "") << ", pass " << pass;
    EXPECT_LT(measurer.Width(latin, 20, false, "Hop"), measurer.Width(latin, 40, false, "Hop"));
    EXPECT_EQ(measurer.cachedWidths(), std::size(cases));
    for (std::size_t i = 0; i < engine::sdl::SdlTextMeasurer::kMaxCachedWidths + 10; ++i)
        measurer.Width(latin, 20, false, std::to_string(i));
    EXPECT_LE(measurer.cachedWidths(), engine::sdl::SdlTextMeasurer::kMaxCachedWidths);
    EXPECT_FLOAT_EQ(measurer.Width(latin, 40, true, "Hop"), fresh.Width(latin, 40, true, "Hop"));
}

TEST_P(RenderTest, RichTextRunsKeepTheirStyleAndInlinePictures) {
    Canvas canvas(720, 1280, fonts(), GetParam());
    engine::TextBlock block;
    block.align = engine::TextAlign::MiddleLeft;
    block.runs.push_back({"x ", Color::White(), 40});
    block.runs.push_back({"big", Color(1, 0, 0, 1), 80, true});
    engine::TextRun pic;
    pic.inlinePicture = Pictures::Intern("Test/Circle");
    pic.size = 40;
    block.runs.push_back(pic);
    const auto placed = canvas.drawer().text().Layout(block, 600, 200, 1);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].text, "x ");
    EXPECT_EQ(placed[1].text, "big");
    EXPECT_TRUE(placed[1].bold);
    EXPECT_GT(placed[1].pixelSize, 1.8 * placed[0].pixelSize);
    EXPECT_EQ(placed[2].picture, pic.inlinePicture);
    EXPECT_GE(placed[1].x, placed[0].x + placed[0].width - 0.5f) << "runs follow one another on the line";
    EXPECT_GE(placed[2].x, placed[1].x + placed[1].width - 0.5f);
    // Everything shares one baseline: the small run and the picture sit lower than the big run's top.
    EXPECT_GT(placed[0].y, placed[1].y);
}

// Every picture is drawn by both paths: our own blending (software renderer) and SDL's renderer calls.
INSTANTIATE_TEST_SUITE_P(BothPaths, RenderTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "Blended" : "Renderer";
                         });

// ---- fonts ----

TEST(FontLocation, MissingFontsNameThePackageToInstall) {
    TempDir dir;
    struct Case {
        std::string fontDir;
        const char* package;
    } cases[] = {
        {dir.path() + "/empty", "fonts-dejavu-core"},
        {"/usr/share/fonts/truetype/dejavu", "fonts-wqy-microhei"},
    };
    std::filesystem::create_directories(dir.path() + "/empty");
    for (const Case& c : cases) {
        const std::string conf = dir.File("fonts.conf");
        std::ofstream(conf)
            << "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig><dir>"
            << c.fontDir << "</dir><cachedir>" << dir.path() << "/cache</cachedir></fontconfig>\n";
        try {
            engine::sdl::LocateFonts(conf);
            ADD_FAILURE() << "no error with fonts from " << c.fontDir;
        } catch (const engine::sdl::FontError& e) {
            EXPECT_NE(std::string(e.what()).find(c.package), std::string::npos) << e.what();
        }
    }
}

TEST(FontLocation, SystemFontsCoverBothScripts) {
    const auto files = engine::sdl::LocateFonts();
    EXPECT_FALSE(files.latin.path.empty());
    EXPECT_NE(files.chinese.path.find("wqy"), std::string::npos) << files.chinese.path;
}

TEST(Utf8, DecodesAndReplacesBadBytes) {
    EXPECT_EQ(engine::DecodeUtf8("A\xe5\xb1\x82"), (std::u32string{U'A', U'\u5c42'}));
    EXPECT_EQ(engine::DecodeUtf8("\xff"
                                 "b"),
              (std::u32string{U'\ufffd', U'b'}));
    EXPECT_EQ(engine::DecodeUtf8("\xe5\xb1"), (std::u32string{U'\ufffd', U'\ufffd'})) << "cut short";
}

}  // namespace

TEST(FontLocation, UnreadableFontFileStopsStartUpNamingTheFile) {
    TempDir dir;
    std::ofstream(dir.File("broken.ttf")) << "not a font";
    engine::sdl::FontFiles files = engine::sdl::LocateFonts();
    files.chinese = {dir.File("broken.ttf"), 0};
    try {
        engine::sdl::FontLibrary lib(files);
        ADD_FAILURE() << "a broken font file was accepted";
    } catch (const engine::sdl::FontError& e) {
        EXPECT_NE(std::string(e.what()).find("broken.ttf"), std::string::npos) << e.what();
    }
    // The failed library gave back what it took: a good one still works afterwards.
    engine::sdl::FontLibrary good(engine::sdl::LocateFonts());
    EXPECT_EQ(good.Choose("\xe5\xb1\x82"), engine::sdl::FontFace::Chinese);
}
