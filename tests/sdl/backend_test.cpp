// The whole desktop backend on SDL's dummy drivers: real SDL events pushed onto the queue reach the
// engine's input and its UI (a tap on a button, a drag on a scroll view), frames are saved as PNG, the
// drawing model's sorting decides what is seen, and the demonstration scene answers taps.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/audio.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "sdl_fixture.h"

using namespace engine;
using engine::sdl::SdlBackend;
using engine::sdl::SdlOptions;
using sdltest::Rgba;

namespace {

// The base options for the backends in these tests; a test that needs a visible window or sound
// changes its own copy. The fixed step of 1/60 s makes each frame advance the game equally,
// however fast the machine is.
SdlOptions Hidden() {
    SdlOptions o;
    o.hidden = true;
    o.software = true;
    o.audio = false;
    o.fixedFrameSeconds = 1.0f / 60.0f;
    return o;
}

// SDL copies the event into its queue, so the local may go out of scope. Nothing reaches the
// engine until the next frame is stepped, which lets a test queue a press and a release for the
// same frame.
void PushFinger(Uint32 type, float x, float y, SDL_FingerID id = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

// A reference-layout point as the normalised window position a touch reports (720 x 1280 window).
float TouchX(float refX) {
    // The middle of the layout, 360, becomes 0.5.
    return refX / 720.0f;
}
// The layout counts y upwards from the bottom and a touch counts it downwards from the top, hence
// the flip: 1280 becomes 0, and 320 becomes 0.75.
float TouchY(float refY) {
    return 1.0f - refY / 1280.0f;
}

GameObject* MakeCanvas() {
    GameObject* c = GameObject::Create("Canvas");
    c->AddComponent<Canvas>();
    c->AddComponent<RectTransform>()->Stretch();
    return c;
}

class BackendTest : public sdltest::SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        // The picture is plain white so that a sprite's tint comes through unchanged and a pixel
        // read back shows exactly the colour the test set.
        WriteSvg("Test/White", 64, 64, "<rect width=\"64\" height=\"64\" fill=\"#ffffff\"/>");
    }
    // Each test gets a fresh engine with its fixture. The backends are locals of the test bodies
    // that refer to it, so they are gone before it is destroyed.
    Engine engine;
};

// Adds one entry per update, so the position in the list is the frame in which game code saw that
// axis value.
class AxisRecorder : public Component {
  public:
    std::vector<float> seen;
    void Update() override { seen.push_back(Input::GetAxisRaw("Horizontal")); }
};

TEST_F(BackendTest, KeyEventsReachGameCodeInTheNextFrame) {
    auto* rec = GameObject::Create("Recorder")->AddComponent<AxisRecorder>();
    SdlBackend backend(engine, Hidden());
    backend.StepFrame();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&e);
    backend.StepFrame();
    // The same event is pushed again with only its type changed; the scancode stays A, so this
    // releases the key pressed above and the axis returns from -1 to 0.
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    backend.StepFrame();
    EXPECT_EQ(rec->seen, (std::vector<float>{0, -1, 0}));
}

TEST_F(BackendTest, TouchOnAButtonRunsItsTapAction) {
    GameObject* canvas = MakeCanvas();
    GameObject* b = GameObject::Create("Button", canvas->transform());
    // Centred on (360, 640) and 200 by 100 in size, the button covers x from 260 to 460 and y from
    // 590 to 690. The tap at x = 520 therefore misses, and the one at (380, 660) hits.
    b->AddComponent<RectTransform>()->PinTo({0.5f, 0.5f}, {0, 0}, {200, 100});
    b->AddComponent<Image>();
    auto* button = b->AddComponent<Button>();
    int taps = 0;
    button->onClick.AddListener([&] { ++taps; });
    SdlBackend backend(engine, Hidden());
    backend.StepFrame();

    // A tap beside the button does nothing; one on it taps once, on release.
    PushFinger(SDL_FINGERDOWN, TouchX(520), TouchY(640));
    PushFinger(SDL_FINGERUP, TouchX(520), TouchY(640));
    backend.StepFrame();
    EXPECT_EQ(taps, 0);
    PushFinger(SDL_FINGERDOWN, TouchX(380), TouchY(660));
    backend.StepFrame();
    EXPECT_EQ(taps, 0) << "not before the finger lifts";
    EXPECT_TRUE(button->isPressed());
    PushFinger(SDL_FINGERUP, TouchX(380), TouchY(660));
    backend.StepFrame();
    EXPECT_EQ(taps, 1);

    // The mouse taps too.
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    // Mouse events carry window pixels, not fractions: (360, 640) is the centre of the 720 x 1280
    // window, where the flip of y makes no difference.
    m.button.x = 360, m.button.y = 640;
    SDL_PushEvent(&m);
    m.type = SDL_MOUSEBUTTONUP;
    // Press and release are both queued before one frame is stepped, and must still count as one
    // whole tap.
    SDL_PushEvent(&m);
    backend.StepFrame();
    EXPECT_EQ(taps, 2);
}

class DragRecorder : public Component, public DragHandler {
  public:
    int begins = 0, moves = 0, ends = 0;
    void OnDragBegin(const PointerData&) override { ++begins; }
    void OnDragMove(const PointerData&) override { ++moves; }
    void OnDragEnd(const PointerData&) override { ++ends; }
};

TEST_F(BackendTest, DragMovesAScrollViewAndReportsItsEvents) {
    GameObject* canvas = MakeCanvas();
    GameObject* view = GameObject::Create("Scroll", canvas->transform());
    view->AddComponent<RectTransform>()->PinTo({0.5f, 0.5f}, {0, 0}, {400, 400});
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollView>();
    // The recorder sits on the same object as the scroll view, so the test also shows that both
    // receive the one drag.
    auto* rec = view->AddComponent<DragRecorder>();
    GameObject* content = GameObject::Create("Content", view->transform());
    auto* contentRect = content->AddComponent<RectTransform>();
    // Content 1200 tall in a view 400 tall leaves 800 units to scroll, so the drag of 200 stays
    // well inside the range.
    contentRect->PinTo({0.5f, 1}, {0, 0}, {400, 1200});
    scroll->content = contentRect;
    scroll->horizontal = false;
    // Without inertia the content stops with the finger, which lets its final position be bounded
    // below.
    scroll->inertia = false;
    SdlBackend backend(engine, Hidden());
    backend.StepFrame();

    PushFinger(SDL_FINGERDOWN, TouchX(360), TouchY(600));
    backend.StepFrame();
    for (int i = 1; i <= 4; ++i) {
        // One motion per frame, to y = 650, 700, 750 and 800. The first may be spent on starting
        // the drag, so only three moves are required.
        PushFinger(SDL_FINGERMOTION, TouchX(360), TouchY(600 + 50.0f * i));
        backend.StepFrame();
    }
    EXPECT_TRUE(scroll->dragging());
    PushFinger(SDL_FINGERUP, TouchX(360), TouchY(800));
    backend.StepFrame();
    EXPECT_EQ(rec->begins, 1);
    EXPECT_GE(rec->moves, 3);
    EXPECT_EQ(rec->ends, 1);
    EXPECT_FALSE(scroll->dragging());
    // Dragged 200 units up: the content followed the finger, from where the drag began (the first
    // 50-unit move, which crosses the drag threshold) or from the press.
    EXPECT_GE(contentRect->anchoredPosition.y, 149);
    // The full way from the press at 600 to 800 is 200; counted from the first move at 650 it is
    // 150. Each bound leaves one unit of slack.
    EXPECT_LE(contentRect->anchoredPosition.y, 201);
    EXPECT_NEAR(contentRect->anchoredPosition.x, 0, 1e-3) << "a vertical view does not move sideways";
}

TEST_F(BackendTest, ScreenshotSavesTheDrawnFrame) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>()->SetBackgroundColor(Color(0, 0.5f, 0, 1));
    GameObject* s = GameObject::Create("Square");
    auto* r = s->AddComponent<SpriteRenderer>();
    r->SetSprite("Test/White");
    r->SetColor(Color(1, 0, 0, 1));
    SdlBackend backend(engine, Hidden());
    const std::string file = content_.File("frame.png");
    // The request comes before the step because it is the next drawn frame that gets saved.
    backend.RequestScreenshot(file);
    backend.StepFrame();
    ASSERT_TRUE(backend.screenshotSaved()) << backend.screenshotError();
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_NE(png, nullptr);
    // The loaded file may come in another pixel layout. Converting to ARGB8888 fixes alpha in the
    // top byte, then red, green and blue, as the shifts below expect.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(png);
    ASSERT_EQ(argb->w, 720);
    ASSERT_EQ(argb->h, 1280);
    auto at = [&](int x, int y) {
        // The pitch is the length of a row in bytes and may include padding, so the row step is
        // taken from it and not from the width.
        const Uint32 v = static_cast<const Uint32*>(argb->pixels)[y * (argb->pitch / 4) + x];
        return Rgba{static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                    static_cast<int>(v & 0xFF), static_cast<int>(v >> 24)};
    };
    EXPECT_EQ(at(360, 640), (Rgba{255, 0, 0, 255})) << "the sprite at the camera's centre";
    EXPECT_EQ(at(20, 20), (Rgba{0, 128, 0, 255})) << "the camera's background";
    SDL_FreeSurface(argb);

    // The folder does not exist, so saving fails. The flag left true by the first screenshot must
    // turn false, and the error must name the path.
    backend.RequestScreenshot(content_.File("no/such/folder/frame.png"));
    backend.StepFrame();
    EXPECT_FALSE(backend.screenshotSaved());
    EXPECT_NE(backend.screenshotError().find("no/such/folder"), std::string::npos)
        << backend.screenshotError();
}

TEST_F(BackendTest, SortingOrderDecidesWhichOverlappingSpriteIsSeen) {
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    // Made first but sorted in front; the one made second stays behind.
    auto* front = GameObject::Create("Front")->AddComponent<SpriteRenderer>();
    front->SetSprite("Test/White");
    front->SetColor(Color(1, 0, 0, 1));
    front->SetSortingOrder(5);
    GameObject* backObj = GameObject::Create("Back");
    // A shift of 0.3 units is about 19 pixels. The front sprite reaches about 20 pixels right of
    // the centre and the back one about 40, so +10 lies in both and +35 only in the back one.
    backObj->transform()->SetPosition({0.3f, 0});
    auto* back = backObj->AddComponent<SpriteRenderer>();
    back->SetSprite("Test/White");
    back->SetColor(Color(0, 0, 1, 1));
    back->SetSortingOrder(1);
    sdltest::Canvas canvas(720, 1280, fonts());
    DrawList list;
    engine.Step(1.0f / 60);
    engine.BuildDrawList(list);
    canvas.Draw(list);
    // The sprites are 0.64 units wide (64 pixels at 100 per unit), 64 pixels a unit on screen.
    EXPECT_EQ(canvas.At(360 + 10, 640), (Rgba{255, 0, 0, 255})) << "the overlap shows the higher order";
    EXPECT_EQ(canvas.At(360 + 35, 640), (Rgba{0, 0, 255, 255})) << "the lower one shows beside it";
    // 9 now exceeds the front sprite's 5. The draw list has to be built again before the new order
    // can show.
    back->SetSortingOrder(9);
    engine.Step(1.0f / 60);
    engine.BuildDrawList(list);
    canvas.Draw(list);
    EXPECT_EQ(canvas.At(360 + 10, 640), (Rgba{0, 0, 255, 255})) << "raising its order brings it to the front";
}

TEST_F(BackendTest, QuitEventEndsTheRun) {
    SdlBackend backend(engine, Hidden());
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // The quit event is already queued, so the run must end at once and not use up its 1000
    // frames.
    backend.Run(1000);
    EXPECT_TRUE(backend.quitRequested());
    EXPECT_LT(engine.clock().frameCount, 2);
}

// SDL's dummy display has no window manager, as a bare X server has none: nothing answers a fullscreen
// request, and SDL alone decides the window's size. F11 twice (and a window started fullscreen, then F11)
// must give back the window's size and place and the letterbox exactly, and fullscreen must cover the
// display with the layout letterboxed in it.
TEST_F(BackendTest, FullscreenAndBackRestoresTheWindowAndItsLetterbox) {
    struct Case {
        bool startFullscreen;
        int presses;
    };
    for (const Case c : {Case{false, 2}, Case{false, 4}, Case{true, 1}, Case{true, 3}}) {
        SCOPED_TRACE(std::string(c.startFullscreen ? "started fullscreen, " : "started windowed, ") +
                     std::to_string(c.presses) + " presses");
        SdlOptions o = Hidden();
        o.hidden = false;
        o.width = 360;
        o.height = 640;
        o.fullscreen = c.startFullscreen;
        SdlBackend backend(engine, o);
        SDL_Rect display{};
        ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(backend.window()), &display), 0);
        // One press is a key down and a key up, and must switch the mode just once. The second
        // frame gives the window events raised by the switch a chance to be handled.
        auto pressF11 = [&] {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.scancode = SDL_SCANCODE_F11;
            e.key.keysym.sym = SDLK_F11;
            e.key.state = SDL_PRESSED;
            SDL_PushEvent(&e);
            e.type = SDL_KEYUP;
            e.key.state = SDL_RELEASED;
            SDL_PushEvent(&e);
            backend.StepFrame();
            backend.StepFrame();
        };
        // Checks the window, the renderer's output and the input's letterbox together. The
        // letterbox is compared with one freshly fitted to the expected size, so one left over
        // from the previous mode shows up.
        auto expectSize = [&](int w, int h) {
            int ww = 0, wh = 0, pw = 0, ph = 0;
            SDL_GetWindowSize(backend.window(), &ww, &wh);
            SDL_GetRendererOutputSize(backend.renderer(), &pw, &ph);
            EXPECT_EQ(ww, w);
            EXPECT_EQ(wh, h);
            EXPECT_EQ(pw, w);
            EXPECT_EQ(ph, h);
            const engine::Letterbox fit = engine::Letterbox::Fit(w, h), now = backend.input().letterbox();
            EXPECT_EQ(now.outputWidth, fit.outputWidth);
            EXPECT_EQ(now.outputHeight, fit.outputHeight);
            EXPECT_FLOAT_EQ(now.x, fit.x);
            EXPECT_FLOAT_EQ(now.y, fit.y);
            EXPECT_FLOAT_EQ(now.scale, fit.scale);
        };
        backend.StepFrame();
        int x0 = 0, y0 = 0;
        SDL_GetWindowPosition(backend.window(), &x0, &y0);
        for (int i = 0; i < c.presses; ++i) {
            pressF11();
            // Even values of i leave the starting mode and odd ones return to it. Started
            // fullscreen, the first press (i = 0) gives true != true, so a window is expected.
            const bool full = (i % 2 == 0) != c.startFullscreen;
            EXPECT_EQ(backend.fullscreen(), full) << "after press " << i + 1;
            if (full) {
                expectSize(display.w, display.h);
            } else {
                expectSize(360, 640);
                int x = 0, y = 0;
                SDL_GetWindowPosition(backend.window(), &x, &y);
                // A window started fullscreen had no windowed place to record before the first
                // press, so only its size is checked.
                if (!c.startFullscreen) {
                    EXPECT_EQ(x, x0);
                    EXPECT_EQ(y, y0);
                }
            }
        }
    }
}

TEST_F(BackendTest, DemoSceneAnswersTapsWithSparksAndTheButtonWithItsSound) {
    Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
    RegisterGameContent(engine);
    engine.LoadScene(kDemoSceneIndex);
    SdlOptions o = Hidden();
    o.audio = true;  // the dummy sound driver
    SdlBackend backend(engine, o);
    EXPECT_EQ(backend.audio(), nullptr) << "the sound device opens once the first frame is on screen";
    backend.Run(5);
    ASSERT_NE(backend.audio(), nullptr);
    auto* sparks = GameObject::Find("Sparks")->GetComponent<ParticleSystem>();
    // No sparks exist before the tap, so the ones counted after it come from the tap.
    EXPECT_EQ(sparks->particleCount(), 0);
    // A tap in the world, away from the UI.
    PushFinger(SDL_FINGERDOWN, TouchX(200), TouchY(700));
    PushFinger(SDL_FINGERUP, TouchX(200), TouchY(700));
    backend.StepFrame();
    EXPECT_GT(sparks->particleCount(), 0);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // The camera converts the same layout point the finger touched, so the sparks must appear
    // under the finger in world units.
    const Vector3 tapped = cam->ScreenToWorldPoint({200, 700, 10});
    EXPECT_NEAR(sparks->transform()->position().x, tapped.x, 1e-3);
    EXPECT_NEAR(sparks->transform()->position().y, tapped.y, 1e-3);

    // The hop button (centred 205 units above the bottom) plays its sound.
    auto* sound = GameObject::Find("HopButton")->GetComponent<AudioSource>();
    EXPECT_FALSE(sound->isPlaying());
    PushFinger(SDL_FINGERDOWN, TouchX(360), TouchY(205), 2);
    backend.StepFrame();
    PushFinger(SDL_FINGERUP, TouchX(360), TouchY(205), 2);
    backend.StepFrame();
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_GE(backend.audio()->liveVoices(), 1u);

    // Holding the right arrow holds the axis; letting go releases it.
    PushFinger(SDL_FINGERDOWN, TouchX(720 - 170), TouchY(210), 3);
    backend.StepFrame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    PushFinger(SDL_FINGERUP, TouchX(720 - 170), TouchY(210), 3);
    backend.StepFrame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
}

}  // namespace
