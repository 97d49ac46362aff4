// SDL events fed to the engine's input: keys and gamepads to the "Horizontal" axis, hot-plug, mouse and
// touch to pointer events in reference units through the letterbox and high-density scaling.
#include "engine/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/backend/sdl/sdl_input.h"

using engine::Input;
using engine::PointerEvent;
using engine::Letterbox;
using engine::sdl::SdlInput;

namespace {

// Only the scancode is filled in and the rest stays zero, so the keys here are known by physical
// position, not by keysym.sym. A zero repeat field makes each one a first press.
SDL_Event Key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    return e;
}
SDL_Event PadButton(Uint32 type, SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}
// The value spans SDL's Sint16 range, -32768 to 32767, negative to the left.
SDL_Event Stick(Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = value;
    return e;
}
// Motion and button events are separate members of the SDL_Event union, so the coordinates go
// through the member that the type selects. A motion's button state stays zero even during a drag,
// so only the button event before it tells a drag from a hover.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}
// SDL gives finger positions as fractions of the window, 0 to 1 with y down, whereas mouse
// positions are in window coordinates.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

TEST(SdlInputTest, KeysAndGamepadDriveTheHorizontalAxis) {
    struct Case {
        const char* name;
        // An initializer_list only points at its backing array. That array lives as long as cases
        // because cases is brace-initialised in place; a Case copied out to outlive it would
        // dangle.
        std::initializer_list<SDL_Event> events;
        // The axis is compared exactly because it takes whole steps: a stick at -20000 gives -1,
        // not about -0.61.
        float axis;
    } cases[] = {
        {"left arrow", {Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT)}, -1},
        {"right arrow", {Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT)}, 1},
        {"A", {Key(SDL_KEYDOWN, SDL_SCANCODE_A)}, -1},
        {"D", {Key(SDL_KEYDOWN, SDL_SCANCODE_D)}, 1},
        {"left then let go", {Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT), Key(SDL_KEYUP, SDL_SCANCODE_LEFT)}, 0},
        {"both ways cancel", {Key(SDL_KEYDOWN, SDL_SCANCODE_A), Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT)}, 0},
        {"W is not the axis", {Key(SDL_KEYDOWN, SDL_SCANCODE_W)}, 0},
        {"d-pad left", {PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT)}, -1},
        {"d-pad right", {PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)}, 1},
        {"d-pad released",
         {PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
          PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
         0},
        {"stick pushed left", {Stick(-20000)}, -1},
        {"stick pushed right", {Stick(32767)}, 1},
        {"stick in its dead zone", {Stick(5000)}, 0},
        {"stick back to the middle", {Stick(-30000), Stick(0)}, 0},
        {"pad unplugged while held",
         {PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT), Stick(-30000),
          [] {
              SDL_Event e{};
              e.type = SDL_CONTROLLERDEVICEREMOVED;
              // The button and stick events before this carry id 0, yet removing device 7 must
              // still bring the axis back to 0.
              e.cdevice.which = 7;
              return e;
          }()},
         0},
        {"focus lost with a key held",
         {Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT),
          [] {
              // No key-up follows in this case, so losing focus has to release the key by itself.
              SDL_Event e{};
              e.type = SDL_WINDOWEVENT;
              e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
              return e;
          }()},
         0},
    };
    for (const Case& c : cases) {
        // A new Input and SdlInput for each case keep a key held in one case from leaking into the
        // next.
        Input input;
        SdlInput sdl(input);
        for (const SDL_Event& e : c.events) sdl.Handle(e);
        // The axis is read without BeginFrame, so it has to follow the events as they are handled.
        EXPECT_EQ(input.AxisRaw("Horizontal"), c.axis) << c.name;
    }
}

TEST(SdlInputTest, ConfirmBackAndFullscreenKeys) {
    Input input;
    SdlInput sdl(input);
    sdl.Handle(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
    sdl.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    // The presses are handed in first and read as this frame's ButtonDown and KeyDown after
    // BeginFrame. The actions below come straight back from Handle and need no frame.
    input.BeginFrame();
    EXPECT_TRUE(input.ButtonDown(engine::GamepadButton::South));
    EXPECT_TRUE(input.KeyDown(engine::Key::Escape));
    EXPECT_EQ(sdl.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_F11)), SdlInput::Action::ToggleFullscreen);
    SDL_Event repeat = Key(SDL_KEYDOWN, SDL_SCANCODE_F11);
    // SDL marks the key-downs it generates for a held key with a nonzero repeat.
    repeat.key.repeat = 1;
    EXPECT_EQ(sdl.Handle(repeat), SdlInput::Action::None) << "holding F11 toggles once";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(sdl.Handle(quit), SdlInput::Action::Quit);
}

TEST(SdlInputTest, MouseBecomesPointerEventsInReferenceUnits) {
    Input input;
    SdlInput sdl(input);
    sdl.SetLetterbox(Letterbox::Fit(1440, 1280));  // bars of 360 pixels left and right
    sdl.Handle(Mouse(SDL_MOUSEMOTION, 500, 500));  // hovering, no button: not a pointer event
    // The area is 720 pixels wide at scale 1, so x is 360 - 360 = 0, and y flips to 1280 - 1280 =
    // 0: the reference's lower left corner.
    sdl.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 360, 1280));
    sdl.Handle(Mouse(SDL_MOUSEMOTION, 720, 640));
    // The opposite corner: x is 1080 - 360 = 720 and y is 1280 - 0 = 1280.
    sdl.Handle(Mouse(SDL_MOUSEBUTTONUP, 1080, 0));
    sdl.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));  // a touch's copy, handled as touch
    input.BeginFrame();
    const auto& ev = input.pointerEvents();
    // An assertion rather than an expectation, since the lines below index the list.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].type, PointerEvent::Type::Down);
    // The mouse is pointer 0; touches are numbered from 1.
    EXPECT_EQ(ev[0].id, 0);
    EXPECT_NEAR(ev[0].position.x, 0, 1e-3);
    EXPECT_NEAR(ev[0].position.y, 0, 1e-3);
    EXPECT_EQ(ev[1].type, PointerEvent::Type::Move);
    EXPECT_NEAR(ev[1].position.x, 360, 1e-3);
    EXPECT_NEAR(ev[1].position.y, 640, 1e-3);
    EXPECT_EQ(ev[2].type, PointerEvent::Type::Up);
    EXPECT_NEAR(ev[2].position.x, 720, 1e-3);
    EXPECT_NEAR(ev[2].position.y, 1280, 1e-3);
}

TEST(SdlInputTest, HighDensityWindowsScaleWindowCoordinatesToPixels) {
    Input input;
    SdlInput sdl(input);
    // A 720 x 1280 point window drawn with 1440 x 2560 pixels.
    sdl.SetLetterbox(Letterbox::Fit(1440, 2560), 2.0f);
    // Doubled to pixel (360, 640), then divided by the letterbox scale of 2: x is 180 and y is
    // (2560 - 640) / 2 = 960. Without the density factor x would come out as 90 and y as 1120.
    sdl.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 180, 320));
    input.BeginFrame();
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_NEAR(input.pointerEvents()[0].position.x, 180, 1e-3);
    EXPECT_NEAR(input.pointerEvents()[0].position.y, 960, 1e-3);
}

TEST(SdlInputTest, EachTouchIsItsOwnPointer) {
    Input input;
    SdlInput sdl(input);
    sdl.SetLetterbox(Letterbox::Fit(720, 1280));
    // Half of 720 is 360, and y flips to (1 - 0.5) * 1280 = 640.
    sdl.Handle(Finger(SDL_FINGERDOWN, 101, 0.5f, 0.5f));
    sdl.Handle(Finger(SDL_FINGERDOWN, 202, 0.25f, 0.75f));
    sdl.Handle(Finger(SDL_FINGERMOTION, 202, 0.25f, 0.5f));
    // Lifting finger 101 frees pointer 1 while finger 202 keeps pointer 2, so ids stay steady for
    // as long as a finger is down.
    sdl.Handle(Finger(SDL_FINGERUP, 101, 0.5f, 0.5f));
    sdl.Handle(Finger(SDL_FINGERDOWN, 303, 1.0f, 0.0f));    // takes the freed id
    sdl.Handle(Finger(SDL_FINGERMOTION, 999, 0.1f, 0.1f));  // never went down: ignored
    input.BeginFrame();
    const auto& ev = input.pointerEvents();
    // Six events go in and five come out, in the order they were handled.
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].id, 1);
    EXPECT_NEAR(ev[0].position.x, 360, 1e-3);
    EXPECT_NEAR(ev[0].position.y, 640, 1e-3);
    EXPECT_EQ(ev[1].id, 2);
    // Finger 202 went down at 0.75 from the top: (1 - 0.75) * 1280 = 320.
    EXPECT_NEAR(ev[1].position.y, 320, 1e-3);
    EXPECT_EQ(ev[2].type, PointerEvent::Type::Move);
    EXPECT_EQ(ev[2].id, 2);
    EXPECT_EQ(ev[3].type, PointerEvent::Type::Up);
    EXPECT_EQ(ev[3].id, 1);
    // SDL's finger id 303 does not show through; the new touch gets the small id that 101 gave up.
    EXPECT_EQ(ev[4].id, 1);
    EXPECT_NEAR(ev[4].position.x, 720, 1e-3);
    EXPECT_NEAR(ev[4].position.y, 1280, 1e-3);
}

}  // namespace
