// A battery that lasts: the desktop backend draws and presents a frame only when its picture differs from
// the one on screen, rests (steps slowly, waiting for input) once the screen has been still for a few
// frames, and wakes at once for an event, an animation, a screenshot or a window that must be drawn anew.
// These frames run on real time, as a player's do.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/sprite.h"
#include "sdl_fixture.h"

using namespace engine;
using engine::sdl::SdlBackend;
using engine::sdl::SdlOptions;

namespace {

SdlOptions RealTime(bool rest = true) {
    SdlOptions o;
    o.hidden = true;
    o.software = true;
    o.audio = false;
    o.rest = rest;
    return o;
}

// Turns its sprite blue while Space is held: a picture that changes with input.
class BlueWhileSpace : public Component {
  public:
    SpriteRenderer* sprite = nullptr;
    void Update() override {
        sprite->SetColor(Input::GetKey(Key::Space) ? Color(0, 0, 1, 1) : Color(1, 0, 0, 1));
    }
};

class RestTest : public sdltest::SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        WriteSvg("Test/White", 64, 64, "<rect width=\"64\" height=\"64\" fill=\"#ffffff\"/>");
        GameObject::Create("Main Camera")->AddComponent<Camera>();
        GameObject* square = GameObject::Create("Square");
        sprite = square->AddComponent<SpriteRenderer>();
        sprite->SetSprite("Test/White");
        sprite->SetColor(Color(1, 0, 0, 1));
        square->AddComponent<BlueWhileSpace>()->sprite = sprite;
    }
    // Frames until the backend rests; false when it never does.
    static bool StepUntilResting(SdlBackend& backend) {
        for (int i = 0; i < 20 && !backend.resting(); ++i) backend.StepFrame();
        return backend.resting();
    }
    static void PushKey(Uint32 type, SDL_Scancode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = key;
        SDL_PushEvent(&e);
    }

    Engine engine;
    SpriteRenderer* sprite = nullptr;
};

TEST_F(RestTest, AStillScreenIsPresentedOnceAndThenRests) {
    SdlBackend backend(engine, RealTime());
    backend.StepFrame();
    EXPECT_EQ(backend.presentedFrames(), 1);
    EXPECT_FALSE(backend.resting());
    ASSERT_TRUE(StepUntilResting(backend));
    EXPECT_EQ(backend.stillFrames(), SdlBackend::kStillFramesBeforeRest);
    const long frames = engine.clock().frameCount;
    for (int i = 0; i < 3; ++i) backend.StepFrame();
    EXPECT_EQ(backend.presentedFrames(), 1) << "nothing changed: nothing was drawn again";
    EXPECT_EQ(engine.clock().frameCount, frames + 3) << "the engine still steps, only slower";
    EXPECT_GT(engine.clock().unscaledDeltaTime, 1.5f / 60) << "a resting frame lasts longer than a frame";
}

TEST_F(RestTest, WithoutRestEveryFrameIsPresented) {
    SdlBackend backend(engine, RealTime(false));
    for (int i = 0; i < 6; ++i) backend.StepFrame();
    EXPECT_EQ(backend.presentedFrames(), 6);
    EXPECT_FALSE(backend.resting());
}

TEST_F(RestTest, AnAnimationWakesItAndIsDrawnEveryFrame) {
    SdlBackend backend(engine, RealTime());
    ASSERT_TRUE(StepUntilResting(backend));
    const long presented = backend.presentedFrames();
    for (int i = 1; i <= 4; ++i) {
        sprite->transform()->SetPosition({0.1f * i, 0, 0});
        backend.StepFrame();
        EXPECT_EQ(backend.presentedFrames(), presented + i);
        EXPECT_FALSE(backend.resting());
        // The lists on screen and being built take turns; the one read is always this frame's.
        ASSERT_EQ(backend.drawList().world.size(), 1u);
        EXPECT_FLOAT_EQ(backend.drawList().world[0].transform.tx, 0.1f * i);
    }
    ASSERT_TRUE(StepUntilResting(backend)) << "still again once the animation ends";
    EXPECT_EQ(backend.presentedFrames(), presented + 4);
    EXPECT_FLOAT_EQ(backend.drawList().world.at(0).transform.tx, 0.4f)
        << "the still frames showed the last place";
}

TEST_F(RestTest, AKeyPressedWhileRestingWakesItAtOnceAndIsDrawn) {
    SdlBackend backend(engine, RealTime());
    ASSERT_TRUE(StepUntilResting(backend));
    const long presented = backend.presentedFrames();
    // The key comes while the backend waits out a resting frame (a rest lasts 1 / kRestFps seconds).
    std::thread player([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    });
    backend.StepFrame();
    player.join();
    EXPECT_EQ(backend.restsWokenByEvents(), 1);
    backend.StepFrame();  // the frame that reads the key
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_LE(engine.clock().unscaledDeltaTime, 1.0f / 60 + 1e-4f)
        << "the frame input wakes counts as one frame, so what it starts begins at its start";
    EXPECT_EQ(backend.presentedFrames(), presented + 1) << "the sprite turned blue";
    EXPECT_FALSE(backend.resting());
    PushKey(SDL_KEYUP, SDL_SCANCODE_SPACE);
    backend.StepFrame();
    EXPECT_EQ(backend.presentedFrames(), presented + 2) << "and red again";
}

TEST_F(RestTest, AnExposedWindowAndAScreenshotAreDrawnAnew) {
    SdlBackend backend(engine, RealTime());
    ASSERT_TRUE(StepUntilResting(backend));
    const long presented = backend.presentedFrames();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(backend.window());
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    SDL_Event peek{};
    ASSERT_EQ(SDL_PeepEvents(&peek, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1);
    ASSERT_EQ(peek.type, SDL_WINDOWEVENT);
    backend.StepFrame();
    EXPECT_EQ(backend.presentedFrames(), presented + 1) << "what the window showed may be gone";
    ASSERT_TRUE(StepUntilResting(backend));
    backend.RequestScreenshot(content_.File("still.png"));
    backend.StepFrame();
    EXPECT_TRUE(backend.screenshotSaved()) << backend.screenshotError();
    EXPECT_EQ(backend.presentedFrames(), presented + 2);
}

}  // namespace
