// The shared text layout against a measurer with fixed-width faces: the rules every backend gets
// (wrapping at spaces and between Chinese characters, alignment, one baseline for mixed runs).
#include "engine/text_layout.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::TextAlign;
using engine::TextBlock;

// Face 0 sets every character 10 px wide per 20 px of size, face 1 (chosen for any non-ASCII text) 20 px.
class MonoMeasurer : public engine::TextMeasurer {
  public:
    int ChooseFace(const std::string& utf8) override {
        for (unsigned char c : utf8)
            if (c >= 0x80) return 1;
        return 0;
    }
    float LineRatio(int) override { return 1.25f; }
    bool Metrics(int, int px, bool, engine::FontMetrics& out) override {
        if (px > 400) return false;  // a face that cannot be had at that size
        out = {px * 0.8f, px * 0.2f, px * 1.25f, px * 1.0f};
        return true;
    }
    float Width(int face, int px, bool, const std::string& utf8) override {
        return static_cast<float>(engine::DecodeUtf8(utf8).size()) * px * (face == 0 ? 0.5f : 1.0f);
    }
    float PictureAspect(engine::PictureId) override { return 2; }
};

TEST(TextLayout, AlignsTheLineInTheFreeRoom) {
    MonoMeasurer fonts;
    TextBlock block;
    // A 32 px font: 48 px wide, a 40 px line whose glyphs (32 px) sit 4 px below its top.
    block.runs.push_back({"Hop", Color::White(), 40});
    struct Case {
        TextAlign align;
        float x, y;
    } cases[] = {
        {TextAlign::UpperLeft, 0, 4},      {TextAlign::UpperCenter, 176, 4},
        {TextAlign::MiddleRight, 352, 84}, {TextAlign::MiddleCenter, 176, 84},
        {TextAlign::LowerLeft, 0, 164},    {TextAlign::LowerRight, 352, 164},
    };
    for (const Case& c : cases) {
        block.align = c.align;
        const auto placed = engine::LayoutText(block, 400, 200, 1, fonts);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_FLOAT_EQ(placed[0].width, 48);
        EXPECT_FLOAT_EQ(placed[0].x, c.x) << static_cast<int>(c.align);
        EXPECT_FLOAT_EQ(placed[0].y, c.y) << static_cast<int>(c.align);
        EXPECT_EQ(placed[0].pixelSize, 32);
    }
}

TEST(TextLayout, WrapsAtSpacesBetweenChineseCharactersAndAtNewlines) {
    MonoMeasurer fonts;
    TextBlock block;
    block.align = TextAlign::UpperLeft;
    struct Case {
        const char* text;
        float boxWidth;
        bool wrap;
        std::vector<std::string> lines;
    } cases[] = {
        {"climb the tower", 100, true, {"climb", "the", "tower"}},  // 16 px per character
        {"climb the tower", 150, true, {"climb the", "tower"}},
        {"climb the tower", 100, false, {"climb the tower"}},
        {"a\nb", 400, true, {"a", "b"}},
        {"\xe7\x88\xac\xe4\xb8\x8a\xe5\xa1\x94",
         70,
         true,  // 爬上塔, 32 px each
         {"\xe7\x88\xac\xe4\xb8\x8a", "\xe5\xa1\x94"}},
        {"overlongword", 50, true, {"overlongword"}},  // a word wider than the box keeps a line of its own
    };
    for (const Case& c : cases) {
        block.runs = {{c.text, Color::White(), 40}};
        block.wrap = c.wrap;
        const auto placed = engine::LayoutText(block, c.boxWidth, 400, 1, fonts);
        ASSERT_EQ(placed.size(), c.lines.size()) << c.text;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].text, c.lines[i]) << c.text;
            EXPECT_FLOAT_EQ(placed[i].y, 4 + 40.0f * i) << c.text << " line " << i;
            if (i > 0 && c.lines[i].size() > 1) {
                EXPECT_LE(placed[i].width, c.boxWidth) << c.text;
            }
        }
    }
}

TEST(TextLayout, MixedRunsShareABaselineAndUnavailableFacesAreLeftOut) {
    MonoMeasurer fonts;
    TextBlock block;
    block.align = TextAlign::UpperLeft;
    engine::TextRun pic;
    pic.inlinePicture = 7;
    pic.size = 40;
    block.runs = {
        {"x ", Color::White(), 40}, {"big", Color::White(), 80, true}, pic, {"huge", Color::White(), 1000}};
    const auto placed = engine::LayoutText(block, 600, 400, 1, fonts);
    ASSERT_EQ(placed.size(), 3u) << "the run whose face is missing at 800 px is left out";
    EXPECT_EQ(placed[0].text, "x ");
    EXPECT_FLOAT_EQ(placed[1].x, placed[0].width);
    EXPECT_TRUE(placed[1].bold);
    EXPECT_EQ(placed[2].picture, 7u);
    EXPECT_FLOAT_EQ(placed[2].width, 80) << "an inline picture is as wide as its aspect says";
    EXPECT_FLOAT_EQ(placed[2].x, placed[1].x + placed[1].width);
    // Baselines agree: each piece's top plus its ascent.
    const float base1 = placed[1].y + 64 * 0.8f;
    EXPECT_FLOAT_EQ(placed[0].y + 32 * 0.8f, base1);
    EXPECT_FLOAT_EQ(placed[2].y + 40 * 0.85f, base1);
}

}  // namespace
