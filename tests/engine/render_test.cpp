// The world draw list: sorting, which renderers are drawn, sprite geometry and picture sizes, masks, the
// camera and its conversions, and world text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render_world.h"
#include "engine/sprite.h"
#include "engine/world_text.h"
#include "tests/support/temp_dir.h"

using namespace engine;

namespace {

// Shared setup for the drawing tests: sprites are made in a known layer table, a headless frame is
// run, and the resulting draw list is examined. The engine is declared before the backend that
// refers to it, so it is destroyed after it.
class RenderTest : public ::testing::Test {
  protected:
    // The layer table is set through a static call and some tests replace it, so it is put back
    // before each test. Ranks follow the position: Background 0, Default 1, Platform 2, Enermy 3.
    void SetUp() override { SortingLayers::SetOrder({"Background", "Default", "Platform", "Enermy"}); }

    // The explicit 1 x 1 size lets a sprite be drawn without any picture. A test that wants the
    // picture's own size must call ResetSize first.
    SpriteRenderer* MakeSprite(const std::string& name, const std::string& layer, int order,
                               Transform* parent = nullptr) {
        auto* o = GameObject::Create(name, parent);
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->SetSortingLayerName(layer);
        sr->SetSortingOrder(order);
        sr->SetSize({1, 1});
        return sr;
    }

    // Returns a reference to the backend's list, not a copy, so finish reading one frame's list
    // before asking for the next.
    const DrawList& Frame() {
        backend.StepFrame();
        return backend.drawList();
    }

    std::vector<std::string> DrawnNames(const DrawList& list) const {
        std::vector<std::string> names;
        // The source field holds the address of the GameObject as an integer. Casting it back
        // works only while the object is alive, so take the names before destroying anything in
        // the list.
        for (const DrawCommand& c : list.world)
            names.push_back(reinterpret_cast<GameObject*>(c.source)->name());
        return names;
    }

    Engine engine;
    HeadlessBackend backend{engine, 1.0f / 60};
};

// World position of a point of the drawn picture, with u and v running from 0 to 1 across it. With
// a centred pivot and size (2, 1), u = 1 and v = 0.5 give the local point (1, 0), which the
// transform then places.
Vector2 Corner(const DrawCommand& c, float u, float v) {
    return c.transform.Apply({(u - c.pivot.x) * c.size.x, (v - c.pivot.y) * c.size.y});
}

void ExpectNear(Vector2 got, Vector2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

}  // namespace

// ---- sorting ----

TEST_F(RenderTest, SortsByLayerRankThenOrderThenCreation) {
    // Made in a scrambled order so that neither creation nor name order gives the answer by luck.
    MakeSprite("enemy", "Enermy", -5);
    MakeSprite("platformHigh", "Platform", 3);
    // Order 100 in the rearmost layer still comes first and -5 in the front layer comes late: the
    // order counts only within one layer.
    MakeSprite("back", "Background", 100);
    MakeSprite("platformLowFirst", "Platform", -2);
    MakeSprite("default", "Default", 0);
    // Same layer and order as platformLowFirst, so creation alone decides between these two.
    MakeSprite("platformLowSecond", "Platform", -2);
    MakeSprite("unlisted", "Foreground", -100);  // not in the table: in front of every listed layer
    const DrawList& list = Frame();
    EXPECT_EQ(DrawnNames(list),
              (std::vector<std::string>{"back", "default", "platformLowFirst", "platformLowSecond",
                                        "platformHigh", "enemy", "unlisted"}));
    // The commands carry the rank used, not the layer id.
    EXPECT_EQ(list.world.front().sortingLayer, 0);
    EXPECT_EQ(list.world[2].sortingLayer, SortingLayers::RankOf("Platform"));
    EXPECT_EQ(list.world[2].sortingOrder, -2);
}

TEST_F(RenderTest, ReordersWhenTheLayerTableOrSortingChanges) {
    auto* a = MakeSprite("a", "Platform", 0);
    auto* b = MakeSprite("b", "Enermy", 0);
    EXPECT_EQ(DrawnNames(Frame()), (std::vector<std::string>{"a", "b"}));
    // "Default" moved to the very front (content keeps it out of view behind the scene, or here, not).
    SortingLayers::SetOrder({"Enermy", "Platform", "Default"});
    // No renderer was touched, so the changed table by itself must bring about a new sort: Enermy
    // now ranks 0 and Platform 1.
    EXPECT_EQ(DrawnNames(Frame()), (std::vector<std::string>{"b", "a"}));
    SortingLayers::SetOrder({"Background", "Default", "Platform", "Enermy"});
    b->SetSortingLayerName("Default");
    // b in Default (rank 1) now lies behind a in Platform (rank 2), although a was created first.
    EXPECT_EQ(DrawnNames(Frame()), (std::vector<std::string>{"b", "a"}));
    a->SetSortingLayerName("Default");
    a->SetSortingOrder(-1);
    EXPECT_EQ(DrawnNames(Frame()), (std::vector<std::string>{"a", "b"}));
    a->SetSortingOrder(0);  // equal again: creation order decides
    EXPECT_EQ(DrawnNames(Frame()), (std::vector<std::string>{"a", "b"}));
}

TEST_F(RenderTest, MatchesAReferenceStableSortAcrossFramesOfSmallAndLargeChanges) {
    // A fixed seed makes the same changes on each run, so a failing round can be repeated.
    Random::Seed(7);
    const char* layers[] = {"Background", "Default", "Platform", "Enermy"};
    std::vector<SpriteRenderer*> all;
    // 4 layers times 7 orders (-3 to 3, the upper bound being excluded) give 28 keys for 120
    // sprites, so ties are certain and creation order really matters.
    for (int i = 0; i < 120; ++i)
        all.push_back(MakeSprite("s" + std::to_string(i), layers[Random::Range(0, 4)], Random::Range(-3, 4)));
    for (int round = 0; round < 6; ++round) {
        // Rounds alternate between a few changes (the incremental path) and a reshuffle of everything.
        const int changes = round % 2 == 0 ? 3 : 120;
        // Some go and some come, so holes and newcomers meet the kept order.
        for (int k = 0; k < 4; ++k) {
            const auto at = static_cast<std::size_t>(Random::Range(0, static_cast<int>(all.size())));
            Destroy(all[at]->gameObject());
            // Erasing in place keeps the vector in creation order, and newcomers are appended at
            // its end. Swapping with the last element would be quicker but would spoil the
            // reference sort, which takes creation order from here.
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(at));
        }
        for (int k = 0; k < 3; ++k)
            all.push_back(MakeSprite("new" + std::to_string(round) + "_" + std::to_string(k), layers[k], 0));
        for (int k = 0; k < changes; ++k) {
            SpriteRenderer* r = all[static_cast<std::size_t>(Random::Range(0, static_cast<int>(all.size())))];
            r->SetSortingOrder(Random::Range(-3, 4));
            r->SetSortingLayerName(layers[Random::Range(0, 4)]);
        }
        std::vector<SpriteRenderer*> want = all;  // creation order
        // The sort has to be stable: sprites with equal rank and order keep their creation order,
        // which is the engine's rule for ties as well.
        std::stable_sort(want.begin(), want.end(), [](SpriteRenderer* x, SpriteRenderer* y) {
            const int rx = SortingLayers::Rank(x->sortingLayerID()),
                      ry = SortingLayers::Rank(y->sortingLayerID());
            return rx != ry ? rx < ry : x->sortingOrder() < y->sortingOrder();
        });
        std::vector<std::string> wantNames;
        for (auto* r : want) wantNames.push_back(r->gameObject()->name());
        // Stops at the first wrong round, since later rounds build on the order kept from this
        // one.
        ASSERT_EQ(DrawnNames(Frame()), wantNames) << "round " << round;
        ASSERT_EQ(engine.render().rendererCount(), all.size());
    }
}

TEST_F(RenderTest, DrawsOnlyEnabledRenderersOnActiveObjects) {
    auto* parent = GameObject::Create("parent");
    MakeSprite("shown", "Default", 0);
    // Its own renderer and object stay switched on; the inactive parent alone hides it.
    MakeSprite("childOfInactive", "Default", 0, parent->transform());
    auto* disabled = MakeSprite("disabled", "Default", 0);
    auto* inactive = MakeSprite("inactive", "Default", 0);
    auto* destroyed = MakeSprite("destroyed", "Default", 0);
    parent->SetActive(false);
    disabled->SetEnabled(false);
    inactive->gameObject()->SetActive(false);
    Destroy(destroyed->gameObject());
    EXPECT_EQ(DrawnNames(Frame()), (std::vector<std::string>{"shown"}));
    parent->SetActive(true);
    disabled->SetEnabled(true);
    // Those that return take their places by creation order and are not appended at the end. The
    // inactive one is still off.
    EXPECT_EQ(DrawnNames(Frame()), (std::vector<std::string>{"shown", "childOfInactive", "disabled"}));
    // The count covers registered renderers, drawn or not: shown, childOfInactive, disabled and
    // inactive.
    EXPECT_EQ(engine.render().rendererCount(), 4u);  // the destroyed one has left the drawing model
}

// ---- sprites ----

TEST_F(RenderTest, SpriteCommandPlacesThePictureWithTheTransformColourAndFlips) {
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0});
    auto* sr = MakeSprite("s", "Default", 0, parent->transform());
    sr->SetSize({2, 1});
    sr->transform()->SetLocalPosition({3, 4});
    sr->transform()->SetLocalEulerAngles({0, 0, 90});
    sr->transform()->SetLocalScale({2, 1, 1});
    sr->SetColor({1, 0.5f, 0.25f, 0.5f});
    sr->SetFlipX(true);
    // The reference stays valid after the statement because Frame() returns the backend's own list
    // and not a temporary.
    const DrawCommand& c = Frame().world.at(0);
    EXPECT_EQ(c.kind, DrawKind::Sprite);
    // Scaled 2 along x (4 units long), then turned a quarter: the long side runs up the world's y.
    ExpectNear(Corner(c, 0.5f, 0.5f), {13, 4}, "centre");
    // The local point (1, 0) is scaled to (2, 0), turned to (0, 2) and moved by the parent's (10,
    // 0) plus the local (3, 4), which gives (13, 6).
    ExpectNear(Corner(c, 1, 0.5f), {13, 6}, "right edge middle");
    ExpectNear(Corner(c, 0.5f, 1), {12.5f, 4}, "top edge middle");
    EXPECT_EQ(c.color, Color(1, 0.5f, 0.25f, 0.5f));
    // The flip travels as a flag and is not worked into the transform. A mirrored transform would
    // have put the right edge at (13, 2) above.
    EXPECT_TRUE(c.flipX);
    EXPECT_FALSE(c.flipY);
    EXPECT_EQ(c.source, reinterpret_cast<std::uint64_t>(sr->gameObject()));
}

TEST_F(RenderTest, SizeComesFromThePictureAndPixelsPerUnitUnlessSet) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "/Sprites");
    // The text sets traps for a simple search: stroke-width comes before width, and the inner rect
    // has a width of its own. The right answer is 200 x 50, not 3 or 10.
    std::ofstream(dir.File("Sprites/Wide.svg"))
        << "<?xml version=\"1.0\"?>\n<!-- a wide one -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "stroke-width=\"3\" "
           "width=\"200\" height=\"50px\"><rect width=\"10\" height=\"10\"/></svg>";
    const std::string oldRoot = Assets::Root();
    Assets::SetRoot(dir.path());
    const Sprite wide = Sprite::Load("Sprites/Wide", 50);
    // The root is shared by the whole process, so it is put back as soon as the sprite is loaded.
    // The sprite must carry its pixel size by then.
    Assets::SetRoot(oldRoot);
    EXPECT_EQ(wide.pixelSize, Vector2(200, 50));
    auto* sr = MakeSprite("s", "Default", 0);
    // MakeSprite set a size of 1 x 1, which would win over the picture. Once it is reset, 200 x 50
    // pixels at 50 per unit give 4 x 1.
    sr->ResetSize();
    sr->SetSprite(wide);
    EXPECT_EQ(sr->size(), Vector2(4, 1));
    EXPECT_EQ(Frame().world.at(0).size, Vector2(4, 1));
    sr->SetSize({1, 3});
    EXPECT_EQ(Frame().world.at(0).size, Vector2(1, 3));
    // Tiled: the picture repeats at its own size over the set size.
    sr->SetSize({8, 3});
    sr->SetDrawMode(SpriteDrawMode::Tiled);
    // In tiled mode uv counts repeats: 8 / 4 = 2 across and 3 / 1 = 3 up.
    const Rect uv = Frame().world.at(0).uv;
    EXPECT_FLOAT_EQ(uv.width, 2);
    EXPECT_FLOAT_EQ(uv.height, 3);
}

TEST(PictureSizeTest, ReadsSvgSizesViewBoxesAndPngHeaders) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "/P");
    struct Case {
        const char* name;
        std::string svg;
        Vector2 want;
    };
    // A percentage is no pixel size, so the view box decides there, written with spaces or with
    // commas. With neither to go by, the size falls back to 100 x 100.
    const std::vector<Case> cases = {
        {"Plain", "<svg width=\"64\" height=\"32\"></svg>", {64, 32}},
        {"ViewBoxOnly", "<svg viewBox=\"0 0 120 80\"></svg>", {120, 80}},
        {"PercentFallsBackToViewBox",
         "<svg width=\"100%\" height=\"100%\" viewBox=\"0,0,30,60\"></svg>",
         {30, 60}},
        {"SingleQuotes", "<svg height='12' width='24'/>", {24, 12}},
        {"Unusable", "<svg></svg>", {100, 100}},
    };
    for (const Case& c : cases) std::ofstream(dir.File(std::string("P/") + c.name + ".svg")) << c.svg;
    {
        // A PNG header of 300 x 7.
        const unsigned char png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                       'I',  'H', 'D', 'R', 0,    0,    1,    44,   0, 0, 0, 7};
        // Binary mode matters because the signature contains line-end bytes that text mode may
        // rewrite. The width is stored with its high byte first: 1 * 256 + 44 = 300. No image data
        // follows, so the header has to be enough.
        std::ofstream(dir.File("P/Bitmap.png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png), 24);
    }
    const std::string oldRoot = Assets::Root();
    Assets::SetRoot(dir.path());
    LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(PictureSize(Pictures::Intern(std::string("P/") + c.name)), c.want) << c.name;
    EXPECT_EQ(PictureSize(Pictures::Intern("P/Bitmap")), Vector2(300, 7));
    EXPECT_EQ(PictureSize(Pictures::Intern("P/Missing")), Vector2(100, 100));
    EXPECT_EQ(PictureSize(Pictures::Intern("P/Missing")), Vector2(100, 100));  // asked twice, warned once
    Assets::SetRoot(oldRoot);
    EXPECT_EQ(log.Count("P/Missing"), 1);
    EXPECT_EQ(log.Count("P/Unusable"), 1);
    // No picture at all has size zero; the 100 x 100 fallback is for pictures that are named but
    // cannot be measured.
    EXPECT_EQ(PictureSize(kNoPicture), Vector2(0, 0));
}

TEST(SpriteFrameTest, CutsSheetsRowByRowFromTheTopLeft) {
    Sprite sheet;
    sheet.picture = Pictures::Intern("Sprites/Test/Sheet");
    sheet.pixelSize = {400, 200};
    struct Case {
        int index;
        Rect uv;
    };
    // 4 columns x 2 rows: frame 0 is the top left cell, whose uv starts half way up (uv y goes up).
    for (const Case& c : std::vector<Case>{{0, {0, 0.5f, 0.25f, 0.5f}},
                                           {3, {0.75f, 0.5f, 0.25f, 0.5f}},
                                           {4, {0, 0, 0.25f, 0.5f}},
                                           {9, {0.25f, 0.5f, 0.25f, 0.5f}},   // wraps around
                                           {-1, {0.75f, 0, 0.25f, 0.5f}}}) {  // and backwards
        // Index 9 wraps to 9 - 8 = 1, the second cell of the top row. Index -1 becomes 7, the last
        // cell of the bottom row, whose uv starts at (0.75, 0).
        const Sprite f = Sprite::Frame(sheet, 4, 2, c.index);
        EXPECT_FLOAT_EQ(f.uv.x, c.uv.x) << c.index;
        EXPECT_FLOAT_EQ(f.uv.y, c.uv.y) << c.index;
        EXPECT_FLOAT_EQ(f.uv.width, c.uv.width) << c.index;
        EXPECT_FLOAT_EQ(f.uv.height, c.uv.height) << c.index;
        // The pixel size is that of one cell, 400 / 4 by 200 / 2, so a frame gets its drawn size
        // from the cell and not from the sheet.
        EXPECT_EQ(f.pixelSize, Vector2(100, 100));
    }
}

// ---- masks ----

namespace {
// Handles to one platform built by the test below. They are plain pointers, so mask must not be
// used once its object has been destroyed.
struct Platform {
    GameObject* root;
    SpriteMask* mask;
    SpriteRenderer* texture;
};
}  // namespace

TEST_F(RenderTest, MaskedTexturesUseTheMaskOfTheirOwnPlatform) {
    // Builds an unmasked body with a mask and a masked texture as its children. Mask and texture
    // are siblings under one root, and that kinship is what ties them together.
    auto make = [&](const std::string& name, float x) {
        Platform p;
        p.root = GameObject::Create(name);
        p.root->transform()->SetPosition({x, 0});
        auto* body = p.root->AddComponent<SpriteRenderer>();
        body->SetSprite("Sprites/Test/PlatformShape");
        body->SetSortingLayerName("Platform");
        auto* maskObj = GameObject::Create("Mask", p.root->transform());
        p.mask = maskObj->AddComponent<SpriteMask>();
        p.mask->SetSprite("Sprites/Test/PlatformShape");
        p.texture = MakeSprite("Texture", "Platform", 1, p.root->transform());
        p.texture->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
        return p;
    };
    LogCapture quiet;  // the test pictures do not exist
    const Platform a = make("A", -2.5f);
    make("B", 2.5f);
    const DrawList& list = Frame();
    ASSERT_EQ(list.masks.size(), 2u);
    EXPECT_EQ(list.masks[0].transform.tx, -2.5f);
    EXPECT_EQ(list.masks[1].transform.tx, 2.5f);
    EXPECT_EQ(list.masks[0].picture, Pictures::Intern("Sprites/Test/PlatformShape"));
    // The textures share one name, so they are told apart by their parent's. Sorting the pairs
    // afterwards keeps the check free of the draw order.
    std::vector<std::pair<std::string, std::int32_t>> textures;
    for (const DrawCommand& c : list.world) {
        const auto* obj = reinterpret_cast<GameObject*>(c.source);
        if (obj->name() != "Texture") {
            EXPECT_EQ(c.mask, -1);
            EXPECT_EQ(c.maskMode, MaskMode::None);
            continue;
        }
        EXPECT_EQ(c.maskMode, MaskMode::VisibleInside);
        textures.emplace_back(obj->transform()->parent()->gameObject()->name(), c.mask);
    }
    std::sort(textures.begin(), textures.end());
    EXPECT_EQ(textures, (std::vector<std::pair<std::string, std::int32_t>>{{"A", 0}, {"B", 1}}));

    // Without its mask (a theme without texture masks destroys it) A's texture is drawn unclipped: losing
    // the clip must not make it vanish. B keeps its own mask.
    Destroy(a.mask->gameObject());
    const DrawList& after = Frame();
    // A mask index is a position in the same frame's mask list: with A's mask gone, B's moves from
    // 1 to 0.
    ASSERT_EQ(after.masks.size(), 1u);
    std::vector<std::tuple<std::string, std::int32_t, MaskMode>> drawn;
    for (const DrawCommand& c : after.world) {
        const auto* obj = reinterpret_cast<GameObject*>(c.source);
        if (obj->name() == "Texture")
            drawn.emplace_back(obj->transform()->parent()->gameObject()->name(), c.mask, c.maskMode);
    }
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::tuple<std::string, std::int32_t, MaskMode>>{
                         {"A", -1, MaskMode::None}, {"B", 0, MaskMode::VisibleInside}}));
}

TEST_F(RenderTest, DestroyedMaskReleasesOnlyWhatNoOtherFamilyMaskStillClips) {
    LogCapture quiet;
    auto* root = GameObject::Create("Wall");
    // Without a custom range this mask covers both Texture and Item, so destroying it raises the
    // question of release for each of them.
    auto* first = GameObject::Create("Mask1", root->transform())->AddComponent<SpriteMask>();
    first->SetSprite("Sprites/Test/Shape");
    auto* second = GameObject::Create("Mask2", root->transform())->AddComponent<SpriteMask>();
    second->SetSprite("Sprites/Test/Shape");
    second->SetCustomRange("Platform", 5, "Platform", 5);  // clips only the decoration
    auto* texture = MakeSprite("Texture", "Platform", 1, root->transform());
    texture->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    auto* item = MakeSprite("Item", "Platform", 5, root->transform());
    item->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    // A masked renderer elsewhere in the world is none of this mask's business.
    auto* elsewhere = MakeSprite("Elsewhere", "Platform", 1);
    elsewhere->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    Frame();

    Destroy(first);  // the component alone, as a theme without masks does
    Frame();
    // The renderer's own setting has changed, not just the drawn command. Mask2 covers order 5
    // alone, so nothing is left to clip Texture at order 1.
    EXPECT_EQ(texture->maskInteraction(), SpriteMaskInteraction::None);
    EXPECT_EQ(item->maskInteraction(), SpriteMaskInteraction::VisibleInsideMask);  // Mask2 still covers it
    EXPECT_EQ(elsewhere->maskInteraction(), SpriteMaskInteraction::VisibleInsideMask);

    Destroy(second->gameObject());
    Frame();
    EXPECT_EQ(item->maskInteraction(), SpriteMaskInteraction::None);
    // The whole object going with its masks releases nothing that outlives it.
    Destroy(root);
    Frame();
    EXPECT_EQ(elsewhere->maskInteraction(), SpriteMaskInteraction::VisibleInsideMask);
}

TEST_F(RenderTest, MaskInteractionRangeAndFallback) {
    LogCapture quiet;
    auto* maskObj = GameObject::Create("Mask");
    auto* mask = maskObj->AddComponent<SpriteMask>();
    mask->SetSprite("Sprites/Test/Round");
    mask->SetSize({4, 4});
    mask->SetCustomRange("Platform", 0, "Platform", 5);

    auto* inside = MakeSprite("inside", "Platform", 2);  // not in the family: found by its bounds
    inside->transform()->SetPosition({1, 1});
    inside->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    auto* far = MakeSprite("far", "Platform", 2);  // covered range, but outside the bounds
    // It spans 4.5 to 5.5 along x, out of reach of a mask 4 units wide that stands at the origin.
    far->transform()->SetPosition({5, 0});
    far->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    // One past the end of the mask's range of 0 to 5 while well inside its bounds, so the range
    // alone rules it out.
    auto* outOfRange = MakeSprite("outOfRange", "Platform", 6);
    outOfRange->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    auto* outside = MakeSprite("outside", "Platform", 3);
    outside->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    auto* outsideNoMask = MakeSprite("outsideNoMask", "Enermy", 0);
    outsideNoMask->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);

    const DrawList& list = Frame();
    std::vector<std::tuple<std::string, std::int32_t, MaskMode>> got;
    for (const DrawCommand& c : list.world)
        got.emplace_back(reinterpret_cast<GameObject*>(c.source)->name(), c.mask, c.maskMode);
    // With no mask to match, "inside" leaves nothing to show, so far and outOfRange get no
    // command. "Outside" with no mask is drawn whole, with index -1.
    EXPECT_EQ(got, (std::vector<std::tuple<std::string, std::int32_t, MaskMode>>{
                       {"inside", 0, MaskMode::VisibleInside},
                       {"outside", 0, MaskMode::VisibleOutside},
                       {"outsideNoMask", -1, MaskMode::None},
                   }));

    // A disabled mask is no mask.
    mask->SetEnabled(false);
    // Disabling differs from destroying: the renderer inside is not released to draw unclipped but
    // disappears until a mask covers it again.
    const DrawList& off = Frame();
    EXPECT_TRUE(off.masks.empty());
    EXPECT_EQ(DrawnNames(off), (std::vector<std::string>{"outside", "outsideNoMask"}));
}

// ---- camera ----

TEST_F(RenderTest, MainCameraIsTheTaggedOneElseTheFirstActiveOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Frame().camera.orthographicSize, CameraView{}.orthographicSize);
    auto* first = GameObject::Create("First")->AddComponent<Camera>();
    auto* tagged = GameObject::Create("Main Camera Game")->AddComponent<Camera>();
    // The tag is what counts, not the name: until it is set, the camera created first is the main
    // one.
    EXPECT_EQ(Camera::main(), first);
    tagged->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The first camera stays disabled, so the view below can come only from the tagged one.
    tagged->gameObject()->SetActive(true);

    tagged->transform()->SetPosition({1, 40, -10});
    tagged->transform()->SetEulerAngles({0, 0, 12});
    tagged->SetOrthographicSize(6);
    tagged->SetBackgroundColor({0.1f, 0.2f, 0.3f, 1});
    // A copy, so it does not depend on the backend's list. It takes x and y of the position and
    // the turn about z.
    const CameraView v = Frame().camera;
    EXPECT_EQ(v.position, Vector2(1, 40));
    EXPECT_FLOAT_EQ(v.rotation, 12);
    EXPECT_FLOAT_EQ(v.orthographicSize, 6);
    EXPECT_EQ(v.background, Color(0.1f, 0.2f, 0.3f, 1));
    tagged->SetOrthographicSize(-3);  // refused: a view needs a size
    EXPECT_GT(tagged->orthographicSize(), 0);
}

TEST_F(RenderTest, WorldAndScreenPointsConvertForTheReferenceLayout) {
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 10, -10});
    // The size is half the height: 1280 layout units over 20 world units make 64 per unit, and 720
    // / 64 = 11.25 is the width.
    cam->SetOrthographicSize(10);  // 20 units high, 11.25 wide
    struct Case {
        Vector3 world;
        Vector3 screen;
    };
    // Last case: x = 360 + 2.8125 * 64 = 540 and y = 640 + 5 * 64 = 960. Screen z is the distance
    // from the camera, 2 - (-10) = 12, and the way back needs it to recover the world z.
    for (const Case& c : std::vector<Case>{{{0, 10, 0}, {360, 640, 10}},
                                           {{5.625f, 20, 0}, {720, 1280, 10}},
                                           {{-5.625f, 0, 0}, {0, 0, 10}},
                                           {{2.8125f, 15, 2}, {540, 960, 12}}}) {
        const Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
        const Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-4f);
        EXPECT_NEAR(back.y, c.world.y, 1e-4f);
        EXPECT_NEAR(back.z, c.world.z, 1e-4f);
    }
    // Turned a quarter to the left, the camera sees a point to its right at the bottom of the view.
    cam->transform()->SetEulerAngles({0, 0, 90});
    const Vector3 s = cam->WorldToScreenPoint({5, 10, 0});
    EXPECT_NEAR(s.x, 360, 1e-3f);
    EXPECT_NEAR(s.y, 640 - 5 * 64, 1e-3f);  // 64 layout units per world unit at size 10
    const Vector3 w = cam->ScreenToWorldPoint({360, 640 - 5 * 64, 10});
    EXPECT_NEAR(w.x, 5, 1e-4f);
    EXPECT_NEAR(w.y, 10, 1e-4f);
    // Viewport points run from 0 to 1 across the view. This one lies at the camera's own position,
    // so the quarter turn does not move it from the middle.
    const Vector3 vp = cam->WorldToViewportPoint({0, 10, 0});
    EXPECT_NEAR(vp.x, 0.5f, 1e-6f);
    EXPECT_NEAR(vp.y, 0.5f, 1e-6f);
}

// ---- world text ----

TEST_F(RenderTest, WorldTextIsATextCommandSortedWithTheSprites) {
    MakeSprite("behind", "Default", 0);
    auto* obj = GameObject::Create("Marker");
    obj->transform()->SetPosition({0, 41.6f});
    auto* text = obj->AddComponent<TextMesh>();
    text->SetText("30");
    text->SetColor({1, 1, 1, 0.4f});
    text->SetFontSize(80);
    text->SetCharacterSize(0.01f);
    text->SetAlignment(TextAlign::MiddleRight);
    text->SetBoxSize({8, 2});
    text->SetSortingLayerName("Default");
    text->SetSortingOrder(1);
    MakeSprite("front", "Platform", 0);
    auto* empty = GameObject::Create("Empty")->AddComponent<TextMesh>();  // nothing to show: no command
    (void)empty;
    const DrawList& list = Frame();
    EXPECT_EQ(DrawnNames(list), (std::vector<std::string>{"behind", "Marker", "front"}));
    const DrawCommand& c = list.world[1];
    EXPECT_EQ(c.kind, DrawKind::Text);
    EXPECT_EQ(c.size, Vector2(8, 2));
    EXPECT_FLOAT_EQ(c.transform.ty, 41.6f);
    ASSERT_EQ(list.texts.size(), 1u);
    // The command refers to its text by index into the list's texts. Both ASSERTs come first
    // because texts[0] and runs[0] are read below.
    ASSERT_EQ(c.text, 0);
    const TextBlock& block = list.texts[0];
    EXPECT_EQ(block.align, TextAlign::MiddleRight);
    ASSERT_EQ(block.runs.size(), 1u);
    EXPECT_EQ(block.runs[0].text, "30");
    // Font size times character size: 80 * 0.01 = 0.8.
    EXPECT_FLOAT_EQ(block.runs[0].size, 0.8f);
    EXPECT_EQ(block.runs[0].color, Color(1, 1, 1, 0.4f));
    EXPECT_EQ(c.color, Color::White());  // the run carries the colour once, not twice
}

// The outline of the high-contrast switch: the shape once more in the edge colour at eight offsets
// around, drawn right before the sprite and in its place of the order; none at width 0.
TEST_F(RenderTest, AnOutlineDrawsTheShapeInItsColourAroundAndBehindTheSprite) {
    SpriteRenderer* back = MakeSprite("Back", "Default", 0);
    SpriteRenderer* shape = MakeSprite("Shape", "Default", 1);
    SpriteRenderer* front = MakeSprite("Front", "Default", 2);
    shape->transform()->SetPosition({3, 4, 0});
    shape->SetColor(Color{1, 1, 1, 0.5f});
    ASSERT_EQ(Frame().world.size(), 3u);

    const Color ink{0.05f, 0.05f, 0.1f, 0.8f};
    shape->SetOutline(0.1f, ink);
    const DrawList& list = Frame();
    // Three sprites plus eight edge copies: Back at 0, the copies at 1 to 8, the sprite itself at
    // 9 and Front at 10.
    ASSERT_EQ(list.world.size(), 11u);
    EXPECT_EQ(DrawnNames(list).front(), "Back");
    EXPECT_EQ(DrawnNames(list).back(), "Front");
    const DrawCommand& sprite = list.world[9];
    EXPECT_EQ(reinterpret_cast<GameObject*>(sprite.source), shape->gameObject());
    EXPECT_EQ(sprite.color.a, 0.5f);
    ExpectNear(sprite.transform.Apply({}), {3, 4}, "the sprite where it stands");
    for (std::size_t i = 1; i < 9; ++i) {
        const DrawCommand& edge = list.world[i];
        EXPECT_EQ(reinterpret_cast<GameObject*>(edge.source), shape->gameObject());
        EXPECT_EQ(edge.picture, sprite.picture);
        EXPECT_EQ(edge.size, sprite.size);
        EXPECT_FLOAT_EQ(edge.color.r, ink.r);
        // The sprite's alpha scales the edge's: 0.8 * 0.5 = 0.4, so a fading sprite takes its
        // outline along.
        EXPECT_FLOAT_EQ(edge.color.a, ink.a * 0.5f) << "as faint as the sprite";
        const Vector2 off = edge.transform.Apply({}) - Vector2{3, 4};
        // The distance is measured along the offset, so diagonal copies are 0.1 away too. Moving
        // them by 0.1 on both axes would put them about 0.141 away.
        EXPECT_NEAR(std::sqrt(off.x * off.x + off.y * off.y), 0.1f, 1e-5f) << i;
    }
    (void)back;
    (void)front;
    shape->SetOutline(0, ink);
    EXPECT_EQ(Frame().world.size(), 3u);
}
