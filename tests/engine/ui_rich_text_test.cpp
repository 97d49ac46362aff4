// Rich text tags into runs: styles, nesting, inline pictures, and malformed tags kept as text.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// A run written compactly: text (or "[pic N]"), colour, size, bold.
struct R {
    // For a picture run this holds "[pic " plus the picture's path and "]", so comparing this one
    // string checks both words and pictures.
    std::string text;
    Color color;
    float size;
    bool bold;
};

// Three different channel values, none of them 0 or 1, so a run left in the base colour cannot
// pass for red, green or white.
const Color kBase{0.2f, 0.3f, 0.4f, 1};
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

// Parses with a fixed label style, size 40 and not bold, so every relative size and every "back to
// normal" run in these tests is measured from 40. Without a sprite table, no sprite tag can
// resolve.
std::vector<R> Runs(const std::string& text, const std::vector<PictureId>& sprites = {}, Color base = kBase) {
    std::vector<R> out;
    for (const TextRun& r : ParseRichText(text, RichTextStyle{base, 40, false}, sprites)) {
        std::string t = r.text;
        // A picture run's own text is dropped here in favour of the path, which stays readable in
        // a failure message where a bare id would not.
        if (r.inlinePicture != kNoPicture) t = "[pic " + Pictures::PathOf(r.inlinePicture) + "]";
        out.push_back({t, r.color, r.size, r.bold});
    }
    return out;
}

// Compares run by run and in order; source is only printed, to tell which input failed.
void ExpectRuns(const std::vector<R>& got, const std::vector<R>& want, const std::string& source) {
    // The count must match before the loop indexes both vectors by the same i. A failed ASSERT
    // leaves only this helper, so a caller looping over cases goes on to the next one.
    ASSERT_EQ(got.size(), want.size()) << source;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text) << source << " run " << i;
        // Channels get a small tolerance because some come from byte values or from multiplied
        // alphas; sizes are compared exactly.
        EXPECT_NEAR(got[i].color.r, want[i].color.r, 1e-6f) << source << " run " << i;
        EXPECT_NEAR(got[i].color.g, want[i].color.g, 1e-6f) << source << " run " << i;
        EXPECT_NEAR(got[i].color.b, want[i].color.b, 1e-6f) << source << " run " << i;
        EXPECT_NEAR(got[i].color.a, want[i].color.a, 1e-6f) << source << " run " << i;
        EXPECT_EQ(got[i].size, want[i].size) << source << " run " << i;
        EXPECT_EQ(got[i].bold, want[i].bold) << source << " run " << i;
    }
}

TEST(UiRichTextTest, TagsStyleTheirStretchAndNest) {
    const Color grey = Color::Bytes(0x90, 0x90, 0x90);
    struct Case {
        std::string source;
        std::vector<R> runs;
    };
    // Sizes work from the label's 40: 30 replaces it, 50% gives 20, +8 gives 48 and -10 gives 30.
    // A closing tag returns to the enclosing style, so "3" is green again after the red "2".
    // Neighbouring text with equal style becomes one run, as "xy" does, and a stretch without text
    // yields no run at all.
    const std::vector<Case> cases = {
        {"plain words", {{"plain words", kBase, 40, false}}},
        {"", {}},
        {"a<b>bold</b>c", {{"a", kBase, 40, false}, {"bold", kBase, 40, true}, {"c", kBase, 40, false}}},
        {"<color=red>no</color> yes", {{"no", kRed, 40, false}, {" yes", kBase, 40, false}}},
        {"<color=\"green\">ok</color>", {{"ok", kGreen, 40, false}}},
        {"<COLOR=#00FF00>up</color>", {{"up", kGreen, 40, false}}},
        {"<#909090>hint</color>", {{"hint", grey, 40, false}}},
        {"<size=30>small</size>big", {{"small", kBase, 30, false}, {"big", kBase, 40, false}}},
        {"<size=50%>h</size><size=+8>p</size><size=-10>m</size>",
         {{"h", kBase, 20, false}, {"p", kBase, 48, false}, {"m", kBase, 30, false}}},
        {"<b><color=green>1<color=red>2</color>3</color></b>4",
         {{"1", kGreen, 40, true}, {"2", kRed, 40, true}, {"3", kGreen, 40, true}, {"4", kBase, 40, false}}},
        {"<b><b>x</b>y</b>z", {{"xy", kBase, 40, true}, {"z", kBase, 40, false}}},  // bold counts its depth
        {"<b>open to the end", {{"open to the end", kBase, 40, true}}},
        {"<b></b>", {}},
    };
    for (const Case& c : cases) ExpectRuns(Runs(c.source), c.runs, c.source);
}

TEST(UiRichTextTest, MalformedTagsStayAsPlainText) {
    // Each entry must come back whole as a single base-style run, brackets included. Among the
    // sizes, 0 and -40 leave nothing to draw (40 - 40 = 0), 1e39 is beyond the range of a float,
    // and inf, nan, hex and a leading space are refused although common number parsers accept
    // them. A closing tag with nothing open is text too.
    const std::vector<std::string> literal = {
        "a < b",           "<b",           "x <i>y</i>",  "</b>closed",  "<color=zzz>x",
        "<color=#12345>x", "<#12G456>x",   "<size=abc>x", "<size=0>x",   "<size=-40>x",
        "</color>x",       "</size>x",     "<sprite=9>",  "<sprite=-1>", "<sprite=one>",
        "<color = red>x",  "<>",           "<<>",         "3 < 4 > 2",   "<size=inf>x",
        "<size=+inf>x",    "<size=1e39>x", "<size=nan>x", "<size= 30>x", "<size=0x20>x",
    };
    // The table holds one picture, so <sprite=9> and <sprite=-1> fail because of their index and
    // not because the table is empty.
    for (const std::string& s : literal)
        ExpectRuns(Runs(s, {Pictures::Intern("Sprites/Diamond")}), {{s, kBase, 40, false}}, s);

    // A bad tag next to good ones: only the bad one shows.
    ExpectRuns(Runs("<b>x<color=nope>y</b>"), {{"x<color=nope>y", kBase, 40, true}}, "mixed");
    // The lone < must not swallow the tag after it: the text up to <b> stays as "1 <2 ", and the
    // bold still applies to "3".
    ExpectRuns(Runs("1 <2 <b>3</b>"), {{"1 <2 ", kBase, 40, false}, {"3", kBase, 40, true}},
               "lone < before a tag");
}

TEST(UiRichTextTest, SpritesComeFromTheTableInline) {
    const std::vector<PictureId> table = {Pictures::Intern("Sprites/Diamond"),
                                          Pictures::Intern("Sprites/Card")};
    // A picture takes the size and boldness in force around it, 20 for the second one, but is
    // drawn white instead of in the label's colour, which would tint it. The space between the two
    // tags is a run of its own.
    ExpectRuns(Runs("<b><sprite=0> <size=20><sprite=1></size>x</b>", table),
               {{"[pic Sprites/Diamond]", Color::White(), 40, true},
                {" ", kBase, 40, true},
                {"[pic Sprites/Card]", Color::White(), 20, true},
                {"x", kBase, 40, true}},
               "two sprites");
    // The same index that works with the table above leaves the tag visible when there is no
    // table.
    ExpectRuns(Runs("<sprite=1>", {}), {{"<sprite=1>", kBase, 40, false}}, "no table");
}

TEST(UiRichTextTest, TagColoursFadeWithTheLabel) {
    const Color halfBase = kBase.WithAlpha(0.5f);
    // The label's alpha multiplies whatever alpha the tag gives. Red is opaque, so it ends at 0.5;
    // #ff000080 carries 128/255, about 0.502, and ends near 0.251; the picture's white ends at
    // 0.5. Without this, coloured words would stay solid while the rest of the label fades.
    ExpectRuns(Runs("<color=red>a</color><#ff000080>b</color><sprite=0>",
                    {Pictures::Intern("Sprites/Diamond")}, halfBase),
               {{"a", kRed.WithAlpha(0.5f), 40, false},
                {"b", Color(1, 0, 0, (128.0f / 255.0f) * 0.5f), 40, false},
                {"[pic Sprites/Diamond]", Color::White().WithAlpha(0.5f), 40, false}},
               "half alpha");
}

TEST(UiRichTextTest, UnlockPopupBodyBecomesTheExpectedRuns) {
    const std::vector<PictureId> table = {Pictures::Intern("Sprites/Diamond"),
                                          Pictures::Intern("Sprites/Card")};
    // Line breaks are ordinary characters to the parser: they stay inside the runs and never split
    // one. The last break follows </b>, so it belongs to the closing run that is not bold.
    const std::string body = std::string("\nUnlock her!\n\n") +
                             "<b><sprite=0> <color=red>120</color> / 500\n" +
                             "<sprite=1> <color=green>4</color> / 4\n" + "</b>\nFind cards in boxes";
    ExpectRuns(Runs(body, table),
               {{"\nUnlock her!\n\n", kBase, 40, false},
                {"[pic Sprites/Diamond]", Color::White(), 40, true},
                {" ", kBase, 40, true},
                {"120", kRed, 40, true},
                {" / 500\n", kBase, 40, true},
                {"[pic Sprites/Card]", Color::White(), 40, true},
                {" ", kBase, 40, true},
                {"4", kGreen, 40, true},
                {" / 4\n", kBase, 40, true},
                {"\nFind cards in boxes", kBase, 40, false}},
               "unlock body");
}

TEST(UiRichTextTest, ColourValuesParseOrRefuse) {
    EXPECT_EQ(ParseColorValue("#ff8000"), Color::Bytes(255, 128, 0));
    EXPECT_EQ(ParseColorValue("#FF800080"), Color::Bytes(255, 128, 0, 128));
    // In the short form each digit is doubled: f, 8, 0 become ff, 88, 00, which is 255, 136, 0.
    // That differs from the 128 of #ff8000.
    EXPECT_EQ(ParseColorValue("#f80"), Color::Bytes(255, 136, 0));
    EXPECT_EQ(ParseColorValue("Yellow"), Color::Bytes(255, 255, 0));
    // Three, six or eight hex digits after the # are accepted above; none, four and seven are
    // refused here. Without the # the value is looked up as a name, so "ff8000" fails like
    // "reddish".
    for (const char* bad : {"", "#", "#ff80", "#ff80000", "ff8000", "#gg0000", "reddish"})
        EXPECT_FALSE(ParseColorValue(bad).has_value()) << bad;
}

class UiTextTest : public uitest::UiFixture {};

// Goes through a whole frame instead of calling the parser, to check that the component's fields
// reach the draw list and are read anew in each frame.
TEST_F(UiTextTest, LabelBuildsItsBlockFromItsCurrentSettings) {
    auto* label = GameObject::Create("label", root->transform())->AddComponent<Text>();
    label->text = "<b>Level</b> 12";
    label->fontSize = 28;
    label->alignment = TextAlign::UpperRight;
    label->wrap = false;
    label->color = kRed;
    Frame();
    const DrawCommand* c = CommandOf(label->gameObject(), DrawKind::Text);
    ASSERT_NE(c, nullptr);
    // The command stores an index into the draw list's texts, not the text itself. The reference
    // is used only until the next Frame(), after which the block is fetched again.
    const TextBlock& block = backend.drawList().texts.at(static_cast<std::size_t>(c->text));
    EXPECT_EQ(block.align, TextAlign::UpperRight);
    EXPECT_FALSE(block.wrap);
    ASSERT_EQ(block.runs.size(), 2u);
    EXPECT_TRUE(block.runs[0].bold);
    EXPECT_EQ(block.runs[1].text, " 12");
    EXPECT_EQ(block.runs[1].size, 28);

    // Changes between frames show in the next frame (a colour tween, a new number).
    label->color = kGreen.WithAlpha(0.5f);
    // Characters of several bytes must come through unbroken, and the two runs of the earlier text
    // must give way to one.
    label->text = "第12层";
    Frame();
    const TextBlock& again = backend.drawList().texts.back();
    ASSERT_EQ(again.runs.size(), 1u);
    EXPECT_EQ(again.runs[0].text, "第12层");
    EXPECT_EQ(again.runs[0].color, kGreen.WithAlpha(0.5f));

    // With rich text off the tags are plain characters, and boldness comes from the label's own
    // field instead of from <b>.
    label->richText = false;
    label->bold = true;
    label->text = "<b>as is</b>";
    Frame();
    ASSERT_EQ(backend.drawList().texts.back().runs.size(), 1u);
    EXPECT_EQ(backend.drawList().texts.back().runs[0].text, "<b>as is</b>");
    EXPECT_TRUE(backend.drawList().texts.back().runs[0].bold);
}

}  // namespace
