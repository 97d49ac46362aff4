// Tweens of UI values: colours and alphas, fills, positions, scale, slider values; real time; target death.
#include "engine/ui_tween.h"

#include <gtest/gtest.h>

#include "engine/time.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class UiTweenTest : public uitest::UiFixture {
  protected:
    // Runs the frames that make up this stretch of time, so tweens advance step by step as they
    // would in play.
    void Seconds(float s) { backend.RunSeconds(s); }
};

TEST_F(UiTweenTest, ColourAndAlphaReachTheirEndAndShowInTheDrawList) {
    Image* img = ImageBox("flash", nullptr, {360, 640}, {720, 1280});
    img->color = Color(1, 1, 1, 0);
    auto* label = GameObject::Create("label", root->transform())->AddComponent<Text>();
    label->text = "x";
    label->color = Color(0, 0, 1, 1);
    UITweens::Fade(img, 0.8f, 1).SetEase(Ease::Linear);
    UITweens::Color(label, Color(1, 0, 0, 0.5f), 1).SetEase(Ease::Linear);
    // A linear fade from 0 to 0.8 over one second stands near 0.4 here; the bounds of 0.3 and 0.5
    // leave room for a frame more or less.
    Seconds(0.5f);
    const float half = img->color.a;
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.5f);
    EXPECT_EQ(img->color.r, 1);  // a fade leaves the colour alone
    EXPECT_NEAR(CommandOf(img->gameObject())->color.a, half, 1e-6f);
    // Now 1.1 s in total, past the one-second end, so the values must sit exactly on their
    // targets, with no overshoot or rounding left.
    Seconds(0.6f);
    EXPECT_EQ(img->color, Color(1, 1, 1, 0.8f));
    EXPECT_EQ(label->color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(backend.drawList().texts.back().runs[0].color, Color(1, 0, 0, 0.5f));
}

TEST_F(UiTweenTest, RealTimeGroupFadePlaysWhilePausedAndGameTimeFillWaits) {
    Image* bar = ImageBox("bar", nullptr, {360, 640}, {200, 20});
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0;
    auto* group = bar->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0;
    // Stops game time before either tween starts. Half a second of running is then longer than
    // both 0.3 s tweens, yet only the one set to real time may move.
    Time::SetTimeScale(0);
    UITweens::Fade(group, 1, 0.3f).SetRealTime();
    UITweens::FillAmount(bar, 1, 0.3f);
    Seconds(0.5f);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(bar->fillAmount, 0);
    Time::SetTimeScale(1);
    // The fill has made no progress so far, so it needs its full 0.3 s from here.
    Seconds(0.5f);
    EXPECT_EQ(bar->fillAmount, 1);
    EXPECT_EQ(CommandOf(bar->gameObject())->fillAmount, 1);
}

TEST_F(UiTweenTest, PositionSizeAndScaleMoveTheDrawnRectangle) {
    Image* panel = ImageBox("panel", nullptr, {360, 640}, {100, 100});
    RectTransform* rt = panel->rectTransform();
    UITweens::AnchorPos(rt, {200, 300}, 0.2f);
    UITweens::SizeDelta(rt, {50, 60}, 0.2f);
    Seconds(0.3f);
    // The pivot is at the centre, so the corner is the position less half the size: 200 - 25 = 175
    // and 300 - 30 = 270.
    uitest::ExpectRect(rt->CanvasRect(), 175, 270, 50, 60);
    // Both axes are tweened at once by separate tweens; each must leave the other's axis alone or
    // one of them would miss its target.
    UITweens::AnchorPosX(rt, 100, 0.2f);
    UITweens::AnchorPosY(rt, 100, 0.2f);
    UITweens::Scale(panel, {2, 2, 1}, 0.2f);  // about the pivot at the centre
    Seconds(0.3f);
    // Scale 2 turns 50 by 60 into 100 by 120 around (100, 100), which puts the corner at 50, 40.
    uitest::ExpectRect(rt->CanvasRect(), 50, 40, 100, 120);
    UITweens::PunchScale(panel, {0.5f, 0.5f, 0}, 0.5f, 1, 1);
    Seconds(0.6f);
    EXPECT_EQ(panel->transform()->localScale(), Vector3(2, 2, 1));  // a punch comes back where it began
}

TEST_F(UiTweenTest, SliderValueTweenIsHeardStepByStep) {
    RectTransform* rt = Box("bar", nullptr, {360, 640}, {400, 40});
    Slider* s = rt->gameObject()->AddComponent<Slider>();
    std::vector<float> heard;
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    UITweens::Value(s, 0.96f, 0.5f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(s->value(), 0.96f);
    // A tween that only set the final value would be heard once; several rising values show that
    // listeners follow the movement.
    ASSERT_GT(heard.size(), 5u);
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_FLOAT_EQ(heard.back(), 0.96f);
}

TEST_F(UiTweenTest, ScrollPositionTweenAndTweensDieWithTheirWidget) {
    RectTransform* viewRt = Box("view", nullptr, {360, 640}, {720, 400});
    ScrollView* view = viewRt->gameObject()->AddComponent<ScrollView>();
    view->vertical = false;
    RectTransform* content = Box("content", viewRt->transform(), {}, {2880, 0});
    content->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // The content is 2160 wider than its view, so centred anchors let it run from 1080 (left edges
    // aligned) to -1080 (right edges aligned), the end that a normalized x of 1 asks for.
    content->anchoredPosition = {1080, 0};
    view->content = content;
    UITweens::NormalizedPosition(view, {1, 0}, 0.3f);
    Seconds(0.4f);
    EXPECT_NEAR(content->anchoredPosition.x, -1080, 1e-2f);

    Image* img = ImageBox("img", nullptr, {1, 1}, {1, 1});
    Tween fade = UITweens::Fade(img, 0, 1);
    Seconds(0.1f);
    EXPECT_TRUE(fade.IsActive());
    Destroy(img->gameObject());
    // Only 0.3 s of the one-second fade have passed, so it can be inactive only because its image
    // was destroyed.
    Seconds(0.2f);
    EXPECT_FALSE(fade.IsActive());
}

}  // namespace
