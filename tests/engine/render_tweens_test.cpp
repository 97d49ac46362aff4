// Tweens of the drawing model: sprite and text colours and opacity, camera size, and their link to the
// component they change.
#include "engine/render_tweens.h"

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/sprite.h"
#include "engine/world_text.h"

using namespace engine;

namespace {
// The engine is declared before the backend because the backend is built from a reference to it,
// and it is destroyed last for the same reason. A frame is 0.1 s, so RunSeconds(0.5f) stands for
// five frames.
class RenderTweensTest : public ::testing::Test {
  protected:
    Engine engine;
    HeadlessBackend backend{engine, 0.1f};
};

// Halfway colours come out of float arithmetic, so each channel gets a small tolerance; the end
// colours in the tests are compared exactly instead.
void ExpectColor(Color got, Color want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-4f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-4f) << what;
}
}  // namespace

TEST_F(RenderTweensTest, SpriteColourGoesToItsEndAndIsDrawnOnTheWay) {
    auto* sr = GameObject::Create("Diamond")->AddComponent<SpriteRenderer>();
    sr->SetSize({1, 1});
    bool done = false;
    RenderTweens::ColorTo(sr, {1, 1, 1, 0.1f}, 1).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    sr->SetColor({1, 0, 0, 1});  // the start is read when the tween starts, not when it is made
    // Half of a linear 1 s tween from (1, 0, 0, 1) to (1, 1, 1, 0.1) gives (1, 0.5, 0.5, 0.55).
    // Had the start been read when the tween was made, the red set afterwards would not show here.
    backend.RunSeconds(0.5f);
    ExpectColor(sr->color(), Lerp(Color(1, 0, 0, 1), Color(1, 1, 1, 0.1f), 0.5f), "half way");
    // The colour handed to drawing has to be the one the tween wrote in that same frame, not the
    // one from the frame before.
    ExpectColor(backend.drawList().world.at(0).color, sr->color(), "drawn");
    // This goes to 1.1 s, one frame past the end, so rounding in the sum of 0.1 s steps cannot
    // leave the tween just short of done.
    backend.RunSeconds(0.6f);
    EXPECT_TRUE(done);
    EXPECT_EQ(sr->color(), Color(1, 1, 1, 0.1f));
}

TEST_F(RenderTweensTest, FadingChangesOnlyTheAlpha) {
    auto* sr = GameObject::Create("Texture")->AddComponent<SpriteRenderer>();
    auto* text = GameObject::Create("Marker")->AddComponent<TextMesh>();
    RenderTweens::FadeTo(sr, 0, 1).SetEase(Ease::Linear);
    RenderTweens::FadeTo(text, 0.8f, 1).SetEase(Ease::Linear);
    text->SetColor({0.2f, 0.3f, 0.4f, 0.4f});
    backend.RunSeconds(0.5f);
    // Multiplying by (0, 1, 0, 1) takes out red and blue and leaves the alpha alone. A fade that
    // wrote back a whole colour remembered from its start would bring them back in the next frame.
    sr->SetColor(sr->color() * Color(0, 1, 0, 1));  // a palette change in the middle keeps its colour
    backend.RunSeconds(0.6f);
    EXPECT_EQ(sr->color(), Color(0, 1, 0, 0));
    EXPECT_EQ(text->color(), Color(0.2f, 0.3f, 0.4f, 0.8f));
    RenderTweens::ColorTo(text, {1, 0, 0, 1}, 0.3f);
    backend.RunSeconds(0.4f);
    EXPECT_EQ(text->color(), Color(1, 0, 0, 1));
}

TEST_F(RenderTweensTest, CameraZoomSequenceEndsOnTheNormalSize) {
    auto* cam = GameObject::Create("Main Camera Game")->AddComponent<Camera>();
    cam->SetOrthographicSize(10);
    bool done = false;
    Tweens::NewSequence(cam)
        .Append(RenderTweens::OrthoSizeTo(cam, 6, 0.6f).SetEase(Ease::Linear))
        .AppendInterval(2)
        .Append(RenderTweens::OrthoSizeTo(cam, 10, 1).SetEase(Ease::InQuad))
        .OnComplete([&] { done = true; });
    backend.RunSeconds(0.3f);
    // Half of the 0.6 s leg from 10 to 6 gives 8.
    EXPECT_NEAR(cam->orthographicSize(), 8, 1e-3f);
    backend.RunSeconds(1.0f);
    // 1.3 s lies in the pause, which lasts from 0.6 s to 2.6 s, so the size has to stand still at
    // 6.
    EXPECT_NEAR(cam->orthographicSize(), 6, 1e-4f);
    EXPECT_NEAR(backend.drawList().camera.orthographicSize, 6, 1e-4f);
    backend.RunSeconds(2.0f);  // 3.3 s: on the way back, slowly at first
    EXPECT_FALSE(done);
    // The way back began at 2.6 s, so 0.7 of its 1 s has passed and the squared ease gives 6 + 4 *
    // 0.49 = 7.96.
    EXPECT_NEAR(cam->orthographicSize(), 6 + 4 * 0.7f * 0.7f, 0.05f);
    backend.RunSeconds(0.5f);
    EXPECT_TRUE(done);
    EXPECT_EQ(cam->orthographicSize(), 10);
}

TEST_F(RenderTweensTest, TweensDieWithTheirComponentAndRefuseNothing) {
    auto* sr = GameObject::Create("Gone")->AddComponent<SpriteRenderer>();
    Tween t = RenderTweens::ColorTo(sr, {0, 0, 0, 1}, 1);
    backend.RunSeconds(0.3f);
    EXPECT_TRUE(t.IsActive());
    // The tween was given the component, yet destroying the game object that owns it has to end
    // the tween too.
    Destroy(sr->gameObject());
    backend.RunSeconds(1.0f);  // no write into the freed sprite (the sanitizer build would see one)
    EXPECT_FALSE(t.IsActive());
    // ColorTo takes a sprite or a text, so a bare nullptr would not say which overload is meant. A
    // null target gives back an inactive tween instead of failing.
    EXPECT_FALSE(RenderTweens::ColorTo(static_cast<SpriteRenderer*>(nullptr), {}, 1).IsActive());
    EXPECT_FALSE(RenderTweens::OrthoSizeTo(nullptr, 3, 1).IsActive());
}
