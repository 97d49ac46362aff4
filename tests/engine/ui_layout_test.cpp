// Rectangles, containers and fitters, and what the UI draws: order, visibility, alpha, masks, fills.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/ui_geometry.h"
#include "support/temp_dir.h"
#include "ui_fixture.h"

using namespace engine;
using uitest::ExpectRect;

namespace {

// The tests read positions from the lower left with y growing upwards. Box and ImageBox take the
// place of the centre measured from the parent's lower left corner, then the size, so {360, 640}
// with {400, 600} covers 160..560 by 340..940.
class UiLayoutTest : public uitest::UiFixture {};

// Anchors are fractions of the parent, anchored is the pivot's offset from the anchor point, and
// sizeDelta is added to the span between the anchors. When both anchors are equal the span is zero
// and sizeDelta is the whole size.
struct Placement {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Rect expected;  // on the 720 x 1280 canvas
};

// Traced for the top bar: the anchors span 720 by 0 at y 1280, so sizeDelta {-40, 80} gives 680 by
// 80. The pivot {0.5, 1} sits at (360, 1280), which puts the lower left corner at 360 - 340 = 20
// and 1280 - 80 = 1200.
TEST_F(UiLayoutTest, AnchorsPivotAndOffsetsPlaceRectangles) {
    const Placement cases[] = {
        {"centred popup", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300}, {160, 490, 400, 300}},
        {"lower left corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}, {20, 30, 100, 50}},
        {"upper right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -10}, {100, 50}, {600, 1220, 100, 50}},
        {"top bar stretched across", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 80}, {20, 1200, 680, 80}},
        {"full stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, -5}, {-20, -30}, {15, 10, 700, 1250}},
        {"pivot off centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {200, 100}, {360, 540, 200, 100}},
    };
    for (const Placement& c : cases) {
        auto* rt = GameObject::Create(c.what, root->transform())->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin, rt->anchorMax = c.anchorMax, rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchored, rt->sizeDelta = c.sizeDelta;
        ExpectRect(rt->CanvasRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height, c.what);
    }
}

// The insets go left, bottom, right, top: 160 + 10 = 170, 340 + 20 = 360, 560 - 30 = 530 and 940 -
// 40 = 900. The lopsided pivot is set first, so Stretch has to work it into the anchored position;
// an offset that assumed a centred pivot would shift the box.
TEST_F(UiLayoutTest, StretchAndSetSizeKeepTheirPromiseWhateverThePivot) {
    auto* panel = Box("panel", nullptr, {360, 640}, {400, 600});  // 160..560 x 340..940
    auto* inner = GameObject::Create("inner", panel->transform())->AddComponent<RectTransform>();
    inner->pivot = {0.2f, 0.9f};
    inner->Stretch(10, 20, 30, 40);
    ExpectRect(inner->CanvasRect(), 170, 360, 360, 540);
    // The anchors now span 200 by 600, so a size of 120 by 70 needs a sizeDelta of -80 by -530.
    // Writing the wanted size straight into sizeDelta would give 320 by 670.
    inner->SetAnchors({0, 0}, {0.5f, 1});
    inner->SetSize({120, 70});
    EXPECT_NEAR(inner->size().x, 120, 1e-3f);
    EXPECT_NEAR(inner->size().y, 70, 1e-3f);
}

TEST_F(UiLayoutTest, ChildrenFollowTheParentsRotationAndScaleAboutItsPivot) {
    auto* parent = Box("parent", nullptr, {360, 640}, {200, 100});
    auto* child = GameObject::Create("child", parent->transform())->AddComponent<RectTransform>();
    // PinTo takes the corner, the offset from it and the size. The parent covers 260..460 by
    // 590..690, so the child hangs inward from (460, 690).
    child->PinTo({1, 1}, {0, 0}, {20, 10});  // upper right corner of the parent, pivot there too
    ExpectRect(child->CanvasRect(), 440, 680, 20, 10);

    // Scaling is about the parent's pivot at (360, 640): the corner's offset (100, 50) doubles to
    // (200, 100) and lands on (560, 740), and the child doubles to 40 by 20.
    parent->transform()->SetLocalScale({2, 2, 1});
    ExpectRect(child->CanvasRect(), 520, 720, 40, 20);
    EXPECT_NEAR(child->CanvasPosition().x, 560, 1e-3f);

    // The scale goes back to 1 first so that the numbers below come from the turn alone.
    parent->transform()->SetLocalScale({1, 1, 1});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});  // the corner (100, 50) turns to (-50, 100)
    const Vector2 p = child->CanvasPosition();
    EXPECT_NEAR(p.x, 310, 1e-3f);
    EXPECT_NEAR(p.y, 740, 1e-3f);
    // The child's 20 x 10 box now spans 310..320 across and 720..740 up.
    EXPECT_TRUE(child->ContainsCanvasPoint({315, 730}));
    // A hit test that forgot the turn would use 290..310 by 730..740, which reaches x 305 and
    // misses x 315. The points are chosen so that such a test gives the opposite answers.
    EXPECT_FALSE(child->ContainsCanvasPoint({305, 730}));
    EXPECT_FALSE(child->ContainsCanvasPoint({315, 745}));
}

TEST_F(UiLayoutTest, DrawCommandsMapTheUnitBoxOntoTheRectangle) {
    Image* img = ImageBox("img", nullptr, {300, 200}, {100, 40});
    // Changing the pivot afterwards leaves the anchored position alone, so (300, 200) becomes the
    // top left corner instead of the centre.
    img->rectTransform()->pivot = {0, 1};
    img->transform()->SetLocalScale({1, -1, 1});  // mirrored vertically about the pivot
    Frame();
    const DrawCommand* c = CommandOf(img->gameObject());
    ASSERT_NE(c, nullptr);
    // Maps a corner of the unit box the way a draw command is meant to be read: scale by the size,
    // shift by the pivot, then apply the transform. Unit (0, 0) becomes (0, -40) before the
    // transform, and the mirroring turns that into 40 above the pivot, hence y 240.
    auto corner = [&](Vector2 unit) {
        return c->transform.Apply(
            {unit.x * c->size.x - c->pivot.x * c->size.x, unit.y * c->size.y - c->pivot.y * c->size.y});
    };
    // Unmirrored the box would be 300..400 x 160..200 with the pivot at the top left (300, 200).
    EXPECT_NEAR(corner({0, 0}).x, 300, 1e-3f);
    EXPECT_NEAR(corner({0, 0}).y, 240, 1e-3f);
    EXPECT_NEAR(corner({1, 1}).x, 400, 1e-3f);
    EXPECT_NEAR(corner({1, 1}).y, 200, 1e-3f);
}

TEST_F(UiLayoutTest, HorizontalRowPlacesActiveChildrenWithSpacingPaddingAndAlignment) {
    auto* row = Box("row", nullptr, {360, 640}, {400, 100});  // 160..560 x 590..690
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10;
    // The order is left, right, top, bottom. The row's inner area is therefore 165..560 by
    // 590..683, and the tops of the children line up at 683.
    group->padding = Padding{5, 0, 7, 0};
    // The far-off position shows that the group overwrites where a child was put, while its size
    // stays as long as the group does not control it.
    RectTransform* a = Box("a", row->transform(), {999, 999}, {100, 20});
    RectTransform* hidden = Box("hidden", row->transform(), {0, 0}, {80, 20});
    // An inactive child takes neither its width nor a gap: b starts at 165 + 100 + 10 = 275,
    // straight after a.
    hidden->gameObject()->SetActive(false);
    RectTransform* b = Box("b", row->transform(), {0, 0}, {50, 30});
    RectTransform* free = Box("free", row->transform(), {10, 10}, {10, 10});
    // This child sits between b and c in the hierarchy yet takes no slot, so c follows b at 275 +
    // 50 + 10 = 335. Its own place is 160 + 10 - 5 = 165 and 590 + 10 - 5 = 595.
    free->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    RectTransform* c = Box("c", row->transform(), {0, 0}, {100, 40});
    // Only rectangles are checked here, so the layout pass is run directly without a whole frame.
    // It is run again after each change to the group, before the rectangles are read.
    engine.ui().UpdateLayout();
    ExpectRect(a->CanvasRect(), 165, 663, 100, 20, "a");
    ExpectRect(b->CanvasRect(), 275, 653, 50, 30, "b");
    ExpectRect(c->CanvasRect(), 335, 643, 100, 40, "c");
    ExpectRect(free->CanvasRect(), 165, 595, 10, 10, "ignored child stays where it was put");
    EXPECT_NEAR(group->PreferredSize().x, 5 + 100 + 10 + 50 + 10 + 100, 1e-3f);

    group->childAlignment = TextAlign::MiddleCenter;  // 395 of room, 270 used: 62.5 on each side
    engine.ui().UpdateLayout();
    // Vertically the middle of 590..683 is 636.5, and half of a's height below that is 626.5.
    ExpectRect(a->CanvasRect(), 160 + 5 + 62.5f, 626.5f, 100, 20, "centred a");  // inner area 590..683

    group->childAlignment = TextAlign::UpperLeft;
    // Controlling a child's size lets the group write it, and forced expansion hands out the spare
    // room in equal shares, not in proportion to the children's sizes. Across the row each child
    // fills the inner height, 100 - 7 = 93.
    group->controlChildWidth = group->childForceExpandWidth = true;
    group->controlChildHeight = group->childForceExpandHeight = true;
    engine.ui().UpdateLayout();
    // 395 - 270 = 125 spare, 41.67 more for each.
    EXPECT_NEAR(a->size().x, 141.667f, 1e-2f);
    EXPECT_NEAR(b->size().x, 91.667f, 1e-2f);
    EXPECT_NEAR(a->size().y, 93, 1e-3f);
    EXPECT_NEAR(c->CanvasRect().x + c->size().x, 560, 1e-2f);  // the last child ends at the right edge
}

TEST_F(UiLayoutTest, VerticalColumnWithFitterGrowsTheContentAndReverses) {
    auto* content = Box("content", nullptr, {360, 640}, {300, 10});
    // The pivot moves to the top edge while its position stays at y 640. Growth from the fitter
    // therefore goes downwards only, and the top is a fixed reference for the checks below.
    content->pivot = {0.5f, 1};
    auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->spacing = 5;
    group->padding = Padding{0, 0, 10, 10};
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::Fit::PreferredSize;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 3; ++i) cells.push_back(Box("cell", content->transform(), {}, {300, 100}));
    // One pass has to both grow the content from 10 to 330 and place the cells in the grown box.
    // Cells placed against the old height would miss the positions expected here.
    engine.ui().UpdateLayout();
    EXPECT_NEAR(content->size().y, 10 + 3 * 100 + 2 * 5 + 10, 1e-3f);
    const float top = content->CanvasRect().y + content->size().y;
    EXPECT_NEAR(top, 640, 1e-3f);  // the pivot at the top stays put
    EXPECT_NEAR(cells[0]->CanvasRect().y, top - 10 - 100, 1e-3f);
    EXPECT_NEAR(cells[2]->CanvasRect().y, top - 10 - 300 - 10, 1e-3f);

    // Reversing swaps which cell comes first, not the edge the column starts from: the last cell
    // takes the top slot at 640 - 10 - 100 = 530.
    group->reverseArrangement = true;
    engine.ui().UpdateLayout();
    EXPECT_NEAR(cells[2]->CanvasRect().y, top - 10 - 100, 1e-3f);

    // Hiding a cell removes its 100 and one gap of 5, so the fitted height drops from 330 to 225;
    // the fitter has to shrink as well as grow.
    cells[1]->gameObject()->SetActive(false);
    engine.ui().UpdateLayout();
    EXPECT_NEAR(content->size().y, 10 + 2 * 100 + 5 + 10, 1e-3f);
}

TEST_F(UiLayoutTest, GridFillsRowsOrColumnsFromTheChosenCorner) {
    auto* grid = Box("grid", nullptr, {360, 640}, {350, 300});  // 185..535 x 490..790
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    // The cell size replaces the children's own 1 by 1. With the spacing, one step is 110 across
    // and 70 down.
    g->cellSize = {100, 50};
    g->spacing = {10, 20};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Box("cell", grid->transform(), {}, {1, 1}));

    // The extra 10 in the sum stands for the last column, which needs no gap after it. 360 / 110
    // is 3.27, rounded down to 3, and five cells then need two rows, the second one partly filled.
    engine.ui().UpdateLayout();  // flexible: (350 + 10) / 110 = 3 columns
    int cols = 0, rows = 0;
    g->GridShape(5, cols, rows);
    EXPECT_EQ(cols, 3);
    EXPECT_EQ(rows, 2);
    ExpectRect(cells[0]->CanvasRect(), 185, 740, 100, 50, "first");
    ExpectRect(cells[2]->CanvasRect(), 405, 740, 100, 50, "third");
    ExpectRect(cells[3]->CanvasRect(), 185, 670, 100, 50, "fourth, second row");

    // The start corner changes the order inside the block of cells, not where the block lies. Two
    // columns and three rows take 210 by 190 and stay at the grid's upper left, 185..395 by
    // 600..790, so the first cell is at (295, 600) and not at the grid's own lower right corner.
    g->startCorner = GridLayoutGroup::Corner::LowerRight;
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    engine.ui().UpdateLayout();  // 2 x 3 cells from the lower right
    ExpectRect(cells[0]->CanvasRect(), 295, 600, 100, 50, "first from lower right");
    ExpectRect(cells[1]->CanvasRect(), 185, 600, 100, 50, "second to its left");
    ExpectRect(cells[4]->CanvasRect(), 295, 740, 100, 50, "fifth on top");

    g->startCorner = GridLayoutGroup::Corner::UpperLeft;
    g->startAxis = GridLayoutGroup::Axis::Vertical;
    // constraintCount is still 2 and now counts rows, so five cells need three columns. The
    // preferred size of 320 by 120 follows from that shape, not from the grid's 350 by 300.
    g->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    engine.ui().UpdateLayout();  // columns first: 0 1 in the first column, 2 3 in the second
    ExpectRect(cells[1]->CanvasRect(), 185, 670, 100, 50, "second below the first");
    ExpectRect(cells[2]->CanvasRect(), 295, 740, 100, 50, "third at the top of column two");
    const Vector2 pref = g->PreferredSize();
    EXPECT_NEAR(pref.x, 3 * 100 + 2 * 10, 1e-3f);
    EXPECT_NEAR(pref.y, 2 * 50 + 20, 1e-3f);
}

TEST_F(UiLayoutTest, CanvasesDrawBySortOrderAndTreesInHierarchyOrder) {
    GameObject* topObj = GameObject::Create("Top");
    topObj->AddComponent<Canvas>()->sortingOrder = 5;
    Image* onTop = ImageBox("onTop", topObj->transform(), {100, 100}, {10, 10});
    canvas->sortingOrder = 1;  // made first but drawn below
    Image* parent = ImageBox("parent", nullptr, {100, 100}, {50, 50});
    Image* child = ImageBox("child", parent->transform(), {0, 0}, {10, 10});
    Image* sibling = ImageBox("sibling", nullptr, {100, 100}, {50, 50});
    GameObject* equalObj = GameObject::Create("Equal");
    equalObj->AddComponent<Canvas>()->sortingOrder = 1;  // same order as the first: made later, drawn later
    Image* equal = ImageBox("equal", equalObj->transform(), {1, 1}, {1, 1});
    Frame();
    std::vector<std::uint64_t> order;
    for (const DrawCommand& c : backend.drawList().ui) order.push_back(c.source);
    // A command's source is the address of its game object as a number, which lets the order be
    // compared as a plain list.
    auto id = [](const Component* c) { return reinterpret_cast<std::uint64_t>(c->gameObject()); };
    EXPECT_EQ(order, (std::vector<std::uint64_t>{id(parent), id(child), id(sibling), id(equal), id(onTop)}));

    // The sibling index counts only within the parent. The image reaches the very front of the
    // list because its canvas is also the first to draw, ahead of the later one with an equal sort
    // order.
    sibling->transform()->SetAsFirstSibling();
    Frame();
    EXPECT_EQ(backend.drawList().ui.front().source, id(sibling));
}

// Each widget here is left out for a different reason: an inactive ancestor, a disabled component,
// zero alpha, an empty fill, empty text or a disabled canvas.
TEST_F(UiLayoutTest, InactiveDisabledAndInvisibleWidgetsDrawNothing) {
    Image* shown = ImageBox("shown", nullptr, {100, 100}, {10, 10});
    Image* inactiveParent = ImageBox("inactiveParent", nullptr, {100, 100}, {10, 10});
    Image* underInactive = ImageBox("underInactive", inactiveParent->transform(), {0, 0}, {10, 10});
    inactiveParent->gameObject()->SetActive(false);
    Image* disabled = ImageBox("disabled", nullptr, {100, 100}, {10, 10});
    disabled->SetEnabled(false);
    Image* clear = ImageBox("clear", nullptr, {100, 100}, {10, 10});
    clear->color = Color(1, 1, 1, 0);
    Image* empty = ImageBox("empty", nullptr, {100, 100}, {10, 10});
    empty->fillMethod = FillMethod::Radial360;
    empty->fillAmount = 0;
    auto* label = GameObject::Create("label", root->transform())->AddComponent<Text>();  // empty text
    GameObject* offCanvasObj = GameObject::Create("Off");
    offCanvasObj->AddComponent<Canvas>()->SetEnabled(false);
    ImageBox("onDisabledCanvas", offCanvasObj->transform(), {1, 1}, {1, 1});
    Frame();
    // The exact count covers the widgets that are not looked up one by one below, such as the
    // image on the disabled canvas. A new invisible case needs no check of its own.
    ASSERT_EQ(backend.drawList().ui.size(), 1u);
    EXPECT_NE(CommandOf(shown->gameObject()), nullptr);
    EXPECT_EQ(CommandOf(underInactive->gameObject()), nullptr);
    EXPECT_EQ(CommandOf(label->gameObject(), DrawKind::Text), nullptr);
}

TEST_F(UiLayoutTest, CanvasGroupAlphaMultipliesDownTheTree) {
    Image* panel = ImageBox("panel", nullptr, {100, 100}, {10, 10});
    panel->color = Color(1, 0, 0, 0.8f);
    panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = GameObject::Create("inner", panel->transform());
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* label = inner->AddComponent<Text>();
    label->text = "Hi";
    label->color = Color(0, 1, 0, 1);
    Frame();
    // The image's own alpha times the group's: 0.8 * 0.5.
    EXPECT_NEAR(CommandOf(panel->gameObject())->color.a, 0.4f, 1e-6f);
    const DrawCommand* t = CommandOf(inner, DrawKind::Text);
    ASSERT_NE(t, nullptr);
    // Only the two groups multiply, 0.5 * 0.5. The panel's own colour alpha of 0.8 does not pass
    // to its children, or this would be 0.2.
    EXPECT_NEAR(t->color.a, 0.25f, 1e-6f);  // the group's fade rides on the command
    // A text command carries an index into the draw list's text blocks, not the text itself.
    const TextBlock& block = backend.drawList().texts.at(static_cast<std::size_t>(t->text));
    ASSERT_EQ(block.runs.size(), 1u);
    EXPECT_EQ(block.runs[0].text, "Hi");
    EXPECT_EQ(block.runs[0].color, Color(0, 1, 0, 1));  // the run keeps the label's own colour
}

TEST_F(UiLayoutTest, MaskClipsDescendantsOnly) {
    Image* viewport = ImageBox("viewport", nullptr, {360, 640}, {300, 200});
    viewport->SetPicture("Sprites/UI/Round");
    // Hiding the mask's graphic drops only its draw command; the mask entry with its picture and
    // size must still be there for the children to be clipped by.
    viewport->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    Image* inside = ImageBox("inside", viewport->transform(), {0, 0}, {50, 50});
    Image* after = ImageBox("after", nullptr, {0, 0}, {5, 5});
    Frame();
    const DrawList& dl = backend.drawList();
    EXPECT_EQ(CommandOf(viewport->gameObject()), nullptr);  // the mask's own picture is hidden
    ASSERT_EQ(dl.masks.size(), 1u);
    EXPECT_EQ(dl.masks[0].picture, Pictures::Intern("Sprites/UI/Round"));
    EXPECT_NEAR(dl.masks[0].size.x, 300, 1e-3f);
    const DrawCommand* c = CommandOf(inside->gameObject());
    // The mask field is an index into the list of masks, with -1 for none. The later sibling lies
    // outside the mask's subtree, so it must not inherit the index.
    EXPECT_EQ(c->mask, 0);
    EXPECT_EQ(c->maskMode, MaskMode::VisibleInside);
    EXPECT_EQ(CommandOf(after->gameObject())->mask, -1);
    EXPECT_EQ(CommandOf(after->gameObject())->maskMode, MaskMode::None);
}

TEST_F(UiLayoutTest, ImageFillAndPictureReachTheDrawList) {
    Image* bar = ImageBox("bar", nullptr, {100, 100}, {200, 20});
    bar->SetPicture("Sprites/UI/Energy");
    bar->fillMethod = FillMethod::Radial360;
    bar->fillOrigin = 2;
    bar->fillAmount = 1.7f;  // more than full is full
    bar->uv = Rect{0.5f, 0, 0.5f, 1};
    Frame();
    const DrawCommand* c = CommandOf(bar->gameObject());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->picture, Pictures::Intern("Sprites/UI/Energy"));
    EXPECT_EQ(c->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(c->fillAmount, 1.0f);
    EXPECT_EQ(c->fillOrigin, 2);
    EXPECT_EQ(c->uv.x, 0.5f);
    // A changed fill shows only after another frame, and the command is looked up afresh instead
    // of reading c, which was found in the earlier frame's list.
    bar->fillAmount = 0.25f;
    Frame();
    EXPECT_EQ(CommandOf(bar->gameObject())->fillAmount, 0.25f);
}

TEST_F(UiLayoutTest, NativeSizeComesFromTheSvgOrPngFile) {
    TempDir dir;
    // The asset root is shared by the whole program, so it is kept here and put back at the end.
    // The checks in between are EXPECTs, which carry on after a failure; an ASSERT would return
    // early and leave the root on the temporary folder.
    const std::string oldRoot = Assets::Root();
    std::filesystem::create_directories(dir.File("Sprites"));
    // Width and height win over the viewBox, with or without the px unit: the result is 64 by 32
    // and not 8 by 4.
    std::ofstream(dir.File("Sprites/Wide.svg"))
        << "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "width=\"64px\" height=\"32\" viewBox=\"0 0 8 4\"></svg>";
    // A percentage is no usable size, so the viewBox decides, here with commas between its
    // numbers: 20 by 30.
    std::ofstream(dir.File("Sprites/Box.svg")) << "<svg viewBox=\"0,0,20,30\" width=\"100%\"></svg>";
    {
        // The inner scope closes the stream, so the bytes are in the file before anything reads
        // it. Only the head is written and no picture data follows, so the size has to be read
        // without decoding the image.
        std::ofstream png(dir.File("Sprites/Dot.png"), std::ios::binary);
        const unsigned char head[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                        'I',  'H', 'D', 'R', 0,    0,    1,    2,    0, 0, 0, 7};
        png.write(reinterpret_cast<const char*>(head), sizeof head);
    }
    std::ofstream(dir.File("Sprites/Broken.svg")) << "not a picture";
    Assets::SetRoot(dir.path());
    LogCapture log;
    Image* img = ImageBox("img", nullptr, {0, 0}, {1, 1});
    struct Case {
        const char* path;
        bool known;
        Vector2 size;
    };
    // A picture without a usable size gets the placeholder a sprite of it is drawn at, and one warning.
    const Case cases[] = {{"Sprites/Wide", true, {64, 32}},
                          {"Sprites/Box", true, {20, 30}},
                          {"Sprites/Dot", true, {258, 7}},
                          {"Sprites/Broken", false, {100, 100}},
                          {"Sprites/Missing", false, {100, 100}}};
    for (const Case& c : cases) {
        // Without this reset a size left by the previous case could pass for the new one: the last
        // two cases both expect 100 by 100.
        img->rectTransform()->sizeDelta = {1, 1};
        img->SetPicture(c.path);
        EXPECT_EQ(img->SetNativeSize(), c.known) << c.path;
        EXPECT_EQ(img->rectTransform()->size(), c.size) << c.path;
        EXPECT_EQ(Sprite::Load(c.path).pixelSize, c.size) << c.path;  // the world agrees
    }
    // The picture is still the missing one, which the loop already asked for through both the
    // image and the sprite. Asking once more must not add to the single warning.
    img->SetNativeSize();
    EXPECT_EQ(log.Count("Sprites/Missing"), 1);
    EXPECT_EQ(log.Count("Sprites/Broken"), 1);
    Assets::SetRoot(oldRoot);
}

}  // namespace

namespace {
// The frame of an object as the rule says, one parent at a time: the screen at a canvas with no canvas
// above it, placed on the screen at a scene root outside every canvas, and each step down from there.
bool RootCanvasObject(const Transform* t) {
    // Only the outermost canvas counts. One with another canvas anywhere above it, not just as its
    // direct parent, is placed like an ordinary child.
    if (!t->gameObject()->GetComponent<Canvas>()) return false;
    for (const Transform* p = t->parent(); p; p = p->parent())
        if (p->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}
// The reference the real FrameOf is held against: it recurses to the top and applies ChildFrame
// once per level on the way back, so it favours plainness over speed.
UIFrame FrameStepByStep(const Transform* t) {
    // The recursion ends in two ways. A root canvas gets the screen's frame as it is, so its own
    // turn, scale and rectangle and everything above it are ignored. A parentless object without a
    // canvas is placed as a child of the screen.
    if (!t->parent() || RootCanvasObject(t)) {
        if (!t->parent() && !t->gameObject()->GetComponent<Canvas>()) return ChildFrame(ScreenFrame(), t);
        return ScreenFrame();
    }
    return ChildFrame(FrameStepByStep(t->parent()), t);
}

// canvas and rect say which components the object gets. turn is in degrees about the z axis, and
// scale applies to both x and y.
struct Node {
    int parent;  // index of an earlier node, -1 for a scene root
    bool canvas, rect;
    float turn, scale;
};
struct Tree {
    const char* what;
    std::vector<Node> nodes;
};
}  // namespace

// Frames (and rectangles alone) are worked out in one walk up the tree; they must be the very numbers the
// step-by-step rule gives, inside and outside canvases, under canvases nested in others or held by plain
// objects.
TEST_F(UiLayoutTest, AFrameIsTheOneTheStepByStepRuleGivesBitForBit) {
    // The fourth tree tests the cut at a root canvas: its third node ignores the 40 degree turn
    // and the scale of 2 above it as well as its own 12 degrees. In the third tree the inner
    // canvas is nested, so its 5 degrees and scale of 2 do count.
    const Tree trees[] = {
        {"outside every canvas",
         {{-1, false, true, 10, 1}, {0, false, true, 0, 1.5f}, {1, false, true, 30, 1}}},
        {"under a root canvas",
         {{-1, true, false, 0, 1}, {0, false, true, 15, 1}, {1, false, true, 0, 0.5f}}},
        {"a canvas nested in another",
         {{-1, true, false, 0, 1}, {0, false, true, 20, 1}, {1, true, true, 5, 2}, {2, false, true, 0, 1}}},
        {"a canvas held by plain objects",
         {{-1, false, true, 40, 2}, {0, false, true, 0, 1}, {1, true, true, 12, 1}, {2, false, true, 7, 1}}},
        {"a plain object without a rectangle in the chain",
         {{-1, true, false, 0, 1},
          {0, false, false, 25, 1.25f},
          {1, false, true, 0, 1},
          {2, false, false, 3, 1}}},
    };
    for (const Tree& tree : trees) {
        std::vector<GameObject*> made;
        for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
            const Node& n = tree.nodes[i];
            // A parent is looked up among the objects made so far, which is why a node may only
            // name an earlier one.
            GameObject* o = GameObject::Create(std::string(tree.what) + std::to_string(i),
                                               n.parent < 0 ? nullptr : made[n.parent]->transform());
            if (n.canvas) o->AddComponent<Canvas>();
            if (n.rect) {
                auto* rt = o->AddComponent<RectTransform>();
                // The anchors, offsets and sizes change with the index and the anchors are spread
                // apart, so each rectangle depends on its parent's size and a skipped or repeated
                // level shows up in the numbers.
                rt->SetAnchors({0.1f * i, 0.2f}, {0.9f, 0.3f + 0.1f * i});
                rt->pivot = {0.3f, 0.7f};
                rt->anchoredPosition = {13.5f * i, -7.25f};
                rt->sizeDelta = {37.0f + i, 11.0f * i};
            }
            o->transform()->SetLocalEulerAngles({0, 0, n.turn});
            o->transform()->SetLocalScale({n.scale, n.scale, 1});
            made.push_back(o);
        }
        // Every object is checked, not just the deepest, so a failure names the first level at
        // which the two ways part.
        for (GameObject* o : made) {
            SCOPED_TRACE(o->name());
            const UIFrame f = FrameOf(o->transform()), want = FrameStepByStep(o->transform());
            const Matrix2D& m = f.toCanvas;
            const Matrix2D& w = want.toCanvas;
            // The floats are compared exactly on purpose. Multiplying matrices in another grouping
            // can round differently, so a change to the walk that is right on paper may still fail
            // here.
            EXPECT_EQ(std::vector<float>({m.a, m.b, m.c, m.d, m.tx, m.ty}),
                      std::vector<float>({w.a, w.b, w.c, w.d, w.tx, w.ty}));
            EXPECT_EQ(std::vector<float>({f.rect.x, f.rect.y, f.rect.width, f.rect.height}),
                      std::vector<float>({want.rect.x, want.rect.y, want.rect.width, want.rect.height}));
            const Rect r = RectOf(o->transform());  // the rectangle alone, as containers ask for it
            EXPECT_EQ(std::vector<float>({r.x, r.y, r.width, r.height}),
                      std::vector<float>({want.rect.x, want.rect.y, want.rect.width, want.rect.height}));
        }
    }
}
