// Keyboard and pad focus: the order keys move through, wrapping or stopping at the ends, buttons that
// cannot be pressed passed over, pressing and the way back, the topmost group taking the keys, and the
// ring drawn around the focused button only for players of keys and pads.
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace {
using namespace uitest;

class FocusTest : public UiFixture {
  protected:
    std::vector<Button*> buttons;
    std::vector<int> clicks = std::vector<int>(4, 0);
    FocusGroup* group = nullptr;
    int backs = 0;

    // A panel of four buttons in a column, its group with a way back.
    void SetUp() override {
        UiFixture::SetUp();
        RectTransform* panel = Box("Panel", nullptr, {360, 640}, {600, 800});
        for (int i = 0; i < 4; ++i)
            buttons.push_back(ButtonBox("B" + std::to_string(i), panel->transform(), {300, 700.0f - 150 * i},
                                        {280, 104}, &clicks[i]));
        group = panel->gameObject()->AddComponent<FocusGroup>();
        group->onBack.AddListener([this] { ++backs; });
    }
    FocusActions Hit(engine::Key k) {
        engine.input().SetKey(k, true);
        Frame();
        const FocusActions a = engine.ui().focus().actions();
        engine.input().SetKey(k, false);
        Frame();
        return a;
    }
    FocusActions Pad(GamepadButton b) {
        engine.input().SetGamepadButton(b, true);
        Frame();
        const FocusActions a = engine.ui().focus().actions();
        engine.input().SetGamepadButton(b, false);
        Frame();
        return a;
    }
    int Focused() {
        Selectable* s = group->focused();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] == s) return static_cast<int>(i);
        return -1;
    }
    // The draw commands of the ring this frame (those with the corner picture).
    int Corners() const {
        const PictureId corner = Pictures::Intern("Sprites/HUD/FocusCorner");
        int n = 0;
        for (const DrawCommand& c : backend.drawList().ui) n += c.picture == corner;
        return n;
    }
};

TEST_F(FocusTest, KeysAndPadMoveThroughTheOrderWrappingOrStoppingAtTheEnds) {
    struct Case {
        const char* what;
        bool wrap;
        std::vector<engine::Key> keys;
        std::vector<int> expected;  // focused after each key
    };
    using K = engine::Key;
    const Case cases[] = {
        // The first move only shows where the focus is (the first button).
        {"down wraps", true, {K::Down, K::Down, K::S, K::Down, K::Down}, {0, 1, 2, 3, 0}},
        {"up wraps", true, {K::Up, K::Up, K::W}, {0, 3, 2}},
        {"down stops", false, {K::Down, K::Down, K::Down, K::Down, K::Down}, {0, 1, 2, 3, 3}},
        {"up stops", false, {K::Down, K::Up, K::Up}, {0, 0, 0}},
        {"sideways too", true, {K::Right, K::D, K::Right, K::Left, K::A}, {0, 1, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.ui().focus().SetHighlightShown(false);
        group->ResetFocus();
        group->wrap = c.wrap;
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            Hit(c.keys[i]);
            EXPECT_EQ(Focused(), c.expected[i]) << "after key " << i;
        }
    }
    // The pad: d-pad and a push of the left stick, once per push however long it is held.
    group->ResetFocus();
    group->wrap = true;
    Pad(GamepadButton::DpadDown);
    EXPECT_EQ(Focused(), 1);
    Pad(GamepadButton::DpadRight);
    EXPECT_EQ(Focused(), 2);
    Pad(GamepadButton::DpadUp);
    EXPECT_EQ(Focused(), 1);
    engine.input().SetGamepadStick(0.9f);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Focused(), 2);
    engine.input().SetGamepadStick(0);
    Frame();
    engine.input().SetGamepadStick(-0.8f);
    Frame();
    EXPECT_EQ(Focused(), 1);
    EXPECT_EQ(clicks, std::vector<int>(4, 0)) << "moving presses nothing";
}

TEST_F(FocusTest, TheDefaultComesFirstAndButtonsThatCannotBePressedArePassedOver) {
    group->defaultSelectable = buttons[2];
    Hit(engine::Key::Down);
    EXPECT_EQ(Focused(), 2) << "the first key shows the default";
    buttons[3]->interactable = false;
    buttons[0]->gameObject()->SetActive(false);
    Hit(engine::Key::Down);
    EXPECT_EQ(Focused(), 1) << "past the greyed and the hidden, round to the first that can be pressed";
    // The focused button is spent (an opened box): the focus goes on to what took its place.
    buttons[1]->interactable = false;
    Frame();
    EXPECT_EQ(Focused(), 2);
    // Greyed only for a moment: with skipDisabled off it keeps the focus and a press does nothing.
    group->skipDisabled = false;
    buttons[2]->interactable = false;
    Frame();
    EXPECT_EQ(Focused(), 2);
    EXPECT_FALSE(Hit(engine::Key::Enter).pressed);
    EXPECT_EQ(clicks[2], 0);
    // Nothing to focus: the group is not up and takes no keys, not even its way back.
    group->skipDisabled = true;
    for (Button* b : buttons) b->interactable = false;
    EXPECT_FALSE(group->IsUp());
    EXPECT_FALSE(Hit(engine::Key::Escape).back);
    EXPECT_EQ(backs, 0);
}

TEST_F(FocusTest, EnterSpaceAndPadSouthPressTheFocusedButtonEscapeAndPadEastTakeTheWayBack) {
    group->defaultSelectable = buttons[1];
    EXPECT_TRUE(Hit(engine::Key::Enter).pressed);
    EXPECT_TRUE(Hit(engine::Key::Space).pressed);
    EXPECT_TRUE(Pad(GamepadButton::South).pressed);
    EXPECT_EQ(clicks, (std::vector<int>{0, 3, 0, 0}));
    EXPECT_TRUE(Hit(engine::Key::Escape).back);
    EXPECT_TRUE(Pad(GamepadButton::East).back);
    EXPECT_EQ(backs, 2);
    EXPECT_EQ(clicks, (std::vector<int>{0, 3, 0, 0})) << "the way back presses no button";
    // Keys that are not the UI's are left alone.
    const FocusActions other = Pad(GamepadButton::Start);
    EXPECT_FALSE(other.pressed || other.back || other.moved);
    // Without a way back Escape stays the screen's.
    group->onBack.RemoveAllListeners();
    EXPECT_FALSE(Hit(engine::Key::Escape).back);
}

TEST_F(FocusTest, TheTopmostGroupTakesTheKeysAndAPopupThatOpensAgainStartsAtItsDefault) {
    RectTransform* popup = Box("Popup", nullptr, {360, 640}, {400, 400});
    int yes = 0, no = 0, closed = 0;
    Button* yesButton = ButtonBox("Yes", popup->transform(), {200, 260}, {200, 96}, &yes);
    ButtonBox("No", popup->transform(), {200, 140}, {200, 96}, &no);
    auto* keys = popup->gameObject()->AddComponent<FocusGroup>();
    keys->defaultSelectable = yesButton;
    keys->keys = FocusGroup::Keys::UpDown;
    keys->onBack.AddListener([&closed] { ++closed; });

    EXPECT_EQ(engine.ui().focus().Top(), keys) << "drawn last, on top";
    Hit(engine::Key::Down);
    Hit(engine::Key::Down);
    Hit(engine::Key::Right);  // up and down only: left and right are the screen's
    Hit(engine::Key::Enter);
    Hit(engine::Key::Escape);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(backs, 0);
    EXPECT_EQ(clicks, std::vector<int>(4, 0)) << "the panel below heard nothing";

    popup->gameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(engine.ui().focus().Top(), group);
    Hit(engine::Key::Down);
    Hit(engine::Key::Enter);
    EXPECT_EQ(clicks[1], 1) << "the panel below takes the keys again";
    popup->gameObject()->SetActive(true);
    Hit(engine::Key::Enter);
    EXPECT_EQ(yes, 1) << "opened again, the popup starts at its default";
    popup->gameObject()->SetActive(false);
    Hit(engine::Key::Enter);
    EXPECT_EQ(clicks[1], 2) << "the panel below kept its place";
}

TEST_F(FocusTest, TheRingShowsAroundTheFocusedButtonFromTheFirstKeyUntilThePointerIsUsed) {
    Frame();
    EXPECT_EQ(Corners(), 0) << "a player of the pointer never sees it";
    group->keys = FocusGroup::Keys::UpDown;
    Hit(engine::Key::Right);
    Frame();
    EXPECT_EQ(Corners(), 0) << "left and right are the screen's here (a hop): they show no ring";
    group->keys = FocusGroup::Keys::All;
    Hit(engine::Key::Down);
    Frame();
    ASSERT_EQ(Corners(), 4);
    // Drawn right after the button (over it, under what comes later), around its rectangle and outside it.
    const auto& ui = backend.drawList().ui;
    std::size_t at = 0;
    while (at < ui.size() && ui[at].source != reinterpret_cast<std::uint64_t>(buttons[0]->gameObject())) ++at;
    ASSERT_LT(at, ui.size());
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (std::size_t i = at + 1; i < ui.size() && ui[i].source == 0; ++i) {
        const DrawCommand& c = ui[i];
        const Vector2 lo = c.transform.Apply({-c.pivot.x * c.size.x, -c.pivot.y * c.size.y});
        const Vector2 hi = c.transform.Apply({(1 - c.pivot.x) * c.size.x, (1 - c.pivot.y) * c.size.y});
        left = std::min(left, lo.x), bottom = std::min(bottom, lo.y);
        right = std::max(right, hi.x), top = std::max(top, hi.y);
    }
    const Rect r = buttons[0]->gameObject()->GetComponent<RectTransform>()->CanvasRect();
    const float m = UIFocus::kRingMargin;
    EXPECT_NEAR(left, r.x - m, 0.01f);
    EXPECT_NEAR(right, r.x + r.width + m, 0.01f);
    EXPECT_NEAR(bottom, r.y - m, 0.01f);
    EXPECT_NEAR(top, r.y + r.height + m, 0.01f);
    EXPECT_EQ(ui[ui.size() - 1].source, reinterpret_cast<std::uint64_t>(buttons[3]->gameObject()))
        << "the buttons after it are drawn over the ring";

    // It follows the focus, goes with the pointer and comes back with the next key.
    Hit(engine::Key::Down);
    Frame();
    EXPECT_EQ(engine.ui().focus().RingTarget(), buttons[1]->gameObject());
    Down({20, 20});
    Up({20, 20});
    EXPECT_EQ(Corners(), 0);
    Hit(engine::Key::Down);
    EXPECT_EQ(Focused(), 1) << "the first key after the pointer shows the focus where it was";
    Frame();
    EXPECT_EQ(Corners(), 4);
    // No group up, no ring.
    group->SetEnabled(false);
    Frame();
    Frame();
    EXPECT_EQ(Corners(), 0);
}

}  // namespace
