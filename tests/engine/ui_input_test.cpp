// Pointer input on the UI: hit-testing order, clicks, button states, held buttons, sliders, scroll views.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/time.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class UiInputTest : public uitest::UiFixture {};

TEST_F(UiInputTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    int clicks = 0, otherClicks = 0;
    ButtonBox("b", nullptr, {100, 100}, {100, 100}, &clicks);  // 50..150
    ButtonBox("other", nullptr, {400, 100}, {100, 100}, &otherClicks);
    struct Case {
        const char* what;
        std::vector<std::pair<PointerEvent::Type, Vector2>> events;
        int clicks, otherClicks;
    };
    using T = PointerEvent::Type;
    const Case cases[] = {
        {"tap inside", {{T::Down, {100, 100}}, {T::Up, {120, 90}}}, 1, 0},
        {"press inside, release outside", {{T::Down, {100, 100}}, {T::Up, {300, 300}}}, 0, 0},
        {"press outside, release inside", {{T::Down, {300, 300}}, {T::Up, {100, 100}}}, 0, 0},
        {"press here, release on the other", {{T::Down, {100, 100}}, {T::Up, {400, 100}}}, 0, 0},
        {"wander out and back before release",
         {{T::Down, {100, 100}}, {T::Move, {300, 100}}, {T::Move, {105, 100}}, {T::Up, {105, 100}}},
         1,
         0},
        {"release without a press", {{T::Up, {100, 100}}}, 0, 0},
    };
    for (const Case& c : cases) {
        clicks = otherClicks = 0;
        for (const auto& [type, p] : c.events) Pointer(type, p), Frame();
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(otherClicks, c.otherClicks) << c.what;
    }
}

TEST_F(UiInputTest, TopmostTargetTakesThePress) {
    int below = 0, above = 0, onTopCanvas = 0;
    ButtonBox("below", nullptr, {100, 100}, {100, 100}, &below);
    Button* aboveButton = ButtonBox("above", nullptr, {100, 100}, {100, 100}, &above);  // later sibling
    Tap({100, 100});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);

    // A canvas with a higher sort order is on top even when it was made earlier in the list.
    GameObject* popupCanvas = GameObject::Create("Popup");
    popupCanvas->AddComponent<Canvas>()->sortingOrder = 10;
    ButtonBox("popupButton", popupCanvas->transform(), {130, 130}, {40, 40}, &onTopCanvas);
    Tap({120, 120});
    EXPECT_EQ(onTopCanvas, 1);
    EXPECT_EQ(above, 1);

    // A label on top lets taps through; a backdrop image (a raycast target without a handler) blocks them.
    auto* label = GameObject::Create("label", popupCanvas->transform())->AddComponent<Text>();
    label->text = "over everything";
    Tap({60, 60});
    EXPECT_EQ(above, 2);
    Image* backdrop = ImageBox("backdrop", popupCanvas->transform(), {360, 640}, {720, 1280});
    backdrop->color = Color(0, 0, 0, 0);  // invisible, still catches touches
    Tap({60, 60});
    EXPECT_EQ(above, 2);
    EXPECT_EQ(engine.ui().Raycast({60, 60}), backdrop->gameObject());
    backdrop->raycastTarget = false;
    Tap({60, 60});
    EXPECT_EQ(above, 3);

    // A press on a child image bubbles up to the button that holds it.
    ImageBox("icon", aboveButton->transform(), {50, 50}, {20, 20});
    Tap({100, 100});
    EXPECT_EQ(above, 4);
}

TEST_F(UiInputTest, InactiveDisabledAndNonInteractableWidgetsTakeNoInput) {
    int below = 0, top = 0, downs = 0;
    ButtonBox("below", nullptr, {100, 100}, {100, 100}, &below);
    Button* b = ButtonBox("top", nullptr, {100, 100}, {100, 100}, &top);
    b->onPointerDown.AddListener([&] { ++downs; });

    b->gameObject()->SetActive(false);  // gone: the one below gets it
    Tap({100, 100});
    EXPECT_EQ(below, 1);
    b->gameObject()->SetActive(true);

    b->gameObject()->GetComponent<Image>()->SetEnabled(false);  // no image to hit
    Tap({100, 100});
    EXPECT_EQ(below, 2);
    b->gameObject()->GetComponent<Image>()->SetEnabled(true);

    b->SetEnabled(false);  // the image still covers the one below, but nothing answers
    Tap({100, 100});
    EXPECT_EQ(top, 0);
    EXPECT_EQ(below, 2);
    b->SetEnabled(true);

    b->interactable = false;
    Tap({100, 100});
    EXPECT_EQ(top, 0);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(b->currentState(), SelectionState::Disabled);
    b->interactable = true;

    auto* group = root->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({100, 100});
    EXPECT_EQ(top, 0);
    EXPECT_FALSE(b->IsInteractable());
    group->interactable = true;
    group->blocksRaycasts = false;  // the whole canvas lets the pointer through
    EXPECT_EQ(engine.ui().Raycast({100, 100}), nullptr);
    group->blocksRaycasts = true;

    Tap({100, 100});
    EXPECT_EQ(top, 1);
    EXPECT_EQ(downs, 1);
}

TEST_F(UiInputTest, ButtonColourFollowsItsStateAndFadesOnRealTime) {
    Button* b = ButtonBox("b", nullptr, {100, 100}, {100, 100}, nullptr);
    Image* img = b->gameObject()->GetComponent<Image>();
    img->color = Color(1, 1, 1, 0.5f);  // the colour set multiplies the image's own colour
    b->colors.normalColor = Color(1, 0, 0, 1);
    b->colors.highlightedColor = Color(0, 1, 0, 1);
    b->colors.pressedColor = Color(0, 0, 1, 1);
    b->colors.selectedColor = Color(1, 1, 0, 1);
    b->colors.disabledColor = Color(0.5f, 0.5f, 0.5f, 0.5f);
    auto drawn = [&] { return CommandOf(b->gameObject())->color; };
    Frame();
    EXPECT_EQ(drawn(), Color(1, 0, 0, 0.5f));
    MoveTo({100, 100});  // the mouse hovers
    EXPECT_EQ(b->currentState(), SelectionState::Highlighted);
    EXPECT_EQ(drawn(), Color(0, 1, 0, 0.5f));
    Down({100, 100});
    EXPECT_EQ(drawn(), Color(0, 0, 1, 0.5f));
    MoveTo({300, 300});  // held but outside: not pressed, but it took the press, so it is selected
    EXPECT_EQ(b->currentState(), SelectionState::Selected);
    Up({300, 300});
    EXPECT_EQ(drawn(), Color(1, 1, 0, 0.5f));
    Tap({600, 600});  // a press elsewhere deselects
    EXPECT_EQ(drawn(), Color(1, 0, 0, 0.5f));
    b->interactable = false;
    Frame();
    EXPECT_EQ(drawn(), Color(0.5f, 0.5f, 0.5f, 0.25f));

    // With a fade time the change is spread over real seconds, also while game time stands still.
    b->interactable = true;
    b->colors.fadeDuration = 0.1f;
    Time::SetTimeScale(0);
    Frame();
    Frame();
    Frame();  // 3 frames of 1/60 s of the 0.1 s: half way
    const Color mid = drawn();
    EXPECT_NEAR(mid.r, 0.75f, 1e-4f);
    EXPECT_NEAR(mid.g, 0.25f, 1e-4f);
    EXPECT_NEAR(mid.a, 0.375f, 1e-4f);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(drawn(), Color(1, 0, 0, 0.5f));
}

TEST_F(UiInputTest, HeldButtonHoldsTheVirtualAxisUntilReleasedAnywhere) {
    Button* left = ButtonBox("left", nullptr, {100, 100}, {150, 150}, nullptr);
    left->onPointerDown.AddListener([] { Input::SetVirtualAxis("Horizontal", -1); });
    left->onPointerUp.AddListener([] { Input::SetVirtualAxis("Horizontal", 0); });
    std::vector<float> axis;
    struct Reader : Component {
        std::vector<float>* out = nullptr;
        void Update() override { out->push_back(Input::GetAxisRaw("Horizontal")); }
    };
    GameObject::Create("reader")->AddComponent<Reader>()->out = &axis;
    Down({100, 100});
    MoveTo({500, 900});  // sliding off the button keeps the hold until the finger lifts
    Up({500, 900});
    EXPECT_EQ(axis, (std::vector<float>{-1, -1, 0}));

    // Destroyed while held: the hold is released with it.
    Down({100, 100});
    Destroy(left->gameObject());
    Frame();
    Frame();
    EXPECT_EQ(axis.back(), 0);
    Up({100, 100});
}

TEST_F(UiInputTest, TwoFingersPressTwoButtonsIndependently) {
    int a = 0, b = 0;
    Button* ba = ButtonBox("a", nullptr, {100, 100}, {100, 100}, &a);
    Button* bb = ButtonBox("b", nullptr, {600, 100}, {100, 100}, &b);
    Pointer(PointerEvent::Type::Down, {100, 100}, 1);
    Pointer(PointerEvent::Type::Down, {600, 100}, 2);
    Frame();
    EXPECT_TRUE(ba->isPressed());
    EXPECT_TRUE(bb->isPressed());
    Up({600, 100}, 2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(a, 0);
    EXPECT_TRUE(ba->isPressed());
    EXPECT_FALSE(bb->isPressed());
    Up({100, 100}, 1);
    EXPECT_EQ(a, 1);
}

TEST_F(UiInputTest, ListenersOfADestroyedOwnerAreDropped) {
    int clicks = 0, ownedClicks = 0;
    Button* b = ButtonBox("b", nullptr, {100, 100}, {100, 100}, &clicks);
    GameObject* screen = GameObject::Create("screen");
    struct Screen : Component {};
    Screen* s = screen->AddComponent<Screen>();
    b->onClick.AddListener([&] { ++ownedClicks; }, s);
    Tap({100, 100});
    EXPECT_EQ(ownedClicks, 1);
    Destroy(screen);
    Frame();
    Tap({100, 100});
    EXPECT_EQ(ownedClicks, 1);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(b->onClick.listenerCount(), 1u);
}

TEST_F(UiInputTest, SliderFollowsPressAndDragAndMovesItsFillAndHandle) {
    RectTransform* sliderRt = Box("slider", nullptr, {360, 640}, {400, 40});  // 160..560
    sliderRt->gameObject()->AddComponent<Image>();
    Slider* s = sliderRt->gameObject()->AddComponent<Slider>();
    auto* area = GameObject::Create("area", sliderRt->transform())->AddComponent<RectTransform>();
    area->Stretch(20, 0, 20, 0);  // the value maps onto 180..540
    RectTransform* fill = Box("fill", area->transform(), {}, {0, 0});
    fill->Stretch();
    fill->gameObject()->AddComponent<Image>();
    RectTransform* handle = Box("handle", area->transform(), {}, {20, 0});
    s->fillRect = fill;
    s->handleRect = handle;
    s->minValue = 0;
    s->maxValue = 10;
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    Down({270, 640});  // a quarter of the way
    EXPECT_NEAR(s->value(), 2.5f, 1e-4f);
    EXPECT_NEAR(fill->CanvasRect().width, 90, 1e-3f);
    EXPECT_NEAR(handle->CanvasPosition().x, 270, 1e-3f);
    MoveTo({275, 640});  // inside the drag threshold: nothing yet
    MoveTo({450, 700});
    EXPECT_NEAR(s->value(), 7.5f, 1e-4f);
    MoveTo({900, 700});  // beyond the end: clamped
    Up({900, 700});
    EXPECT_EQ(s->value(), 10);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[1], 7.5f, 1e-4f);

    s->wholeNumbers = true;
    s->direction = Slider::Direction::RightToLeft;
    Tap({270, 640});
    EXPECT_EQ(s->value(), 8);  // 7.5 from the right, rounded
    EXPECT_NEAR(fill->CanvasRect().x, 180 + 360 * 0.2f, 1e-3f);

    s->maxValue = 5;  // narrowing the range pulls the value in
    EXPECT_EQ(s->value(), 5);
    s->maxValue = 10;
    s->SetValueWithoutNotify(3);
    EXPECT_EQ(seen.size(), 4u);
    s->SetValue(3);  // unchanged: no event
    EXPECT_EQ(seen.size(), 4u);
    s->interactable = false;
    Tap({500, 640});
    EXPECT_EQ(s->value(), 3);

    // A filled image shows the value by its fill amount instead.
    fill->gameObject()->GetComponent<Image>()->fillMethod = FillMethod::Horizontal;
    s->SetValue(5);
    EXPECT_NEAR(fill->gameObject()->GetComponent<Image>()->fillAmount, 0.5f, 1e-6f);
    EXPECT_NEAR(fill->CanvasRect().width, 360, 1e-3f);
}

// A horizontal scroll view 720 wide with content four pages wide, and a drag listener on its object.
class UiScrollTest : public UiInputTest {
  protected:
    struct Listener : Component, DragHandler {
        std::vector<std::string>* log = nullptr;
        ScrollView* view = nullptr;
        void OnDragBegin(const PointerData&) override { log->push_back("begin"); }
        void OnDragMove(const PointerData&) override {
            log->push_back("move " + std::to_string(static_cast<int>(view->content->anchoredPosition.x)));
        }
        void OnDragEnd(const PointerData&) override {
            log->push_back("end " + std::to_string(static_cast<int>(view->content->anchoredPosition.x)));
        }
    };

    ScrollView* view = nullptr;
    RectTransform* content = nullptr;
    std::vector<std::string> log;
    int pageClicks = 0;

    void SetUp() override {
        UiInputTest::SetUp();
        RectTransform* rt = Box("scroll", nullptr, {360, 640}, {720, 400});
        rt->gameObject()->AddComponent<Image>();
        rt->gameObject()->AddComponent<Mask>();
        view = rt->gameObject()->AddComponent<ScrollView>();
        view->vertical = false;
        content = Box("content", rt->transform(), {}, {2880, 0});
        content->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        content->anchoredPosition = {1080, 0};  // the first page in view
        view->content = content;
        auto* l = rt->gameObject()->AddComponent<Listener>();
        l->log = &log;
        l->view = view;
        // A button on the middle of the first page (page 0 lies 1080 left of the content's centre).
        ButtonBox("pageButton", content->transform(), {-1080, 0}, {200, 200}, &pageClicks)
            ->gameObject()
            ->GetComponent<RectTransform>()
            ->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    }
};

TEST_F(UiScrollTest, DragMovesTheContentAndTellsTheListenersInOrder) {
    view->inertia = false;
    Down({360, 640});
    MoveTo({355, 640});  // within the threshold: no drag yet
    MoveTo({340, 640});  // begins here: the content follows from this point on
    MoveTo({140, 640});
    Up({140, 660});
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "move 1080", "move 880", "end 880"}));
    EXPECT_EQ(pageClicks, 0);  // the swipe started on the button but was a drag
    EXPECT_FALSE(view->dragging());

    Tap({360, 640});  // the button went 200 to the left with the content: 60..260 now
    EXPECT_EQ(pageClicks, 0);
    Tap({160, 640});  // a tap without movement is no drag: the button takes it
    EXPECT_EQ(pageClicks, 1);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(UiScrollTest, ClampedAndElasticBoundsKeepTheContentInView) {
    view->inertia = false;
    view->movementType = ScrollView::Movement::Clamped;
    Down({100, 640});
    MoveTo({120, 640});
    MoveTo({400, 640});  // pulling right past the first page
    EXPECT_EQ(content->anchoredPosition.x, 1080);
    Up({400, 640});

    view->movementType = ScrollView::Movement::Elastic;
    Down({100, 640});
    MoveTo({120, 640});
    MoveTo({420, 640});  // 300 past the edge: it follows, but less
    const float stretched = content->anchoredPosition.x;
    EXPECT_GT(stretched, 1080 + 50);
    EXPECT_LT(stretched, 1080 + 300);
    Up({420, 640});
    for (int i = 0; i < 120; ++i) Frame();  // two seconds: sprung back
    EXPECT_NEAR(content->anchoredPosition.x, 1080, 0.5f);
    EXPECT_EQ(view->velocity().x, 0);
    EXPECT_NEAR(view->horizontalNormalizedPosition(), 0, 1e-3f);
}

TEST_F(UiScrollTest, InertiaCarriesOnAfterReleaseAndDies) {
    Down({600, 640});
    MoveTo({580, 640});
    for (int x = 560; x >= 200; x -= 30)
        MoveTo({static_cast<float>(x), 640});  // 30 units a frame: 1800 per second
    Up({200, 640});
    const float released = content->anchoredPosition.x;
    EXPECT_LT(view->velocity().x, -1000);
    Frame();
    EXPECT_LT(content->anchoredPosition.x, released);
    std::vector<float> onValue;
    view->onValueChanged.AddListener([&](Vector2 p) { onValue.push_back(p.x); });
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_EQ(view->velocity().x, 0);
    EXPECT_FALSE(onValue.empty());
    const float rest = content->anchoredPosition.x;
    Frame();
    EXPECT_EQ(content->anchoredPosition.x, rest);
    EXPECT_GE(rest, -1080.5f);  // never left beyond the last page for good

    // A press stops a moving view at once.
    view->SetVelocity({-2000, 0});
    Frame();
    Down({360, 640});
    EXPECT_EQ(view->velocity().x, 0);
    const float held = content->anchoredPosition.x;
    Frame();
    EXPECT_EQ(content->anchoredPosition.x, held);
    Up({360, 640});
}

TEST_F(UiScrollTest, ViewHiddenInTheMiddleOfADragIsNotLeftDragging) {
    Down({600, 640});
    MoveTo({580, 640});
    MoveTo({500, 640});
    ASSERT_TRUE(view->dragging());
    view->gameObject()->SetActive(false);
    Up({500, 640});
    EXPECT_FALSE(view->dragging());
    EXPECT_EQ(log.back(), "end 1000");
    view->gameObject()->SetActive(true);
    Down({600, 640});  // and it takes the next drag
    MoveTo({620, 640});
    MoveTo({700, 640});
    Up({700, 640});
    EXPECT_EQ(log.back(), "end 1080");
}

TEST_F(UiScrollTest, NormalizedPositionRunsFromFirstToLastPage) {
    view->SetHorizontalNormalizedPosition(1);
    EXPECT_NEAR(content->anchoredPosition.x, -1080, 1e-3f);
    view->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-3f);
    EXPECT_NEAR(view->normalizedPosition().x, 0.5f, 1e-5f);
    content->anchoredPosition = {360, 0};
    EXPECT_NEAR(view->horizontalNormalizedPosition(), 1.0f / 3.0f, 1e-5f);
}

TEST_F(UiInputTest, MaskHidesContentFromThePointerOutsideIt) {
    int clicks = 0;
    RectTransform* viewport = Box("viewport", nullptr, {360, 640}, {200, 200});  // 260..460
    viewport->gameObject()->AddComponent<Image>();
    Mask* mask = viewport->gameObject()->AddComponent<Mask>();
    // Half in view: 410..510 across.
    ButtonBox("cell", viewport->transform(), {200, 100}, {100, 100}, &clicks);
    Tap({480, 640});  // on the cell but outside the view: nothing
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(engine.ui().Raycast({480, 640}), nullptr);
    Tap({430, 640});  // the part in view answers
    EXPECT_EQ(clicks, 1);
    mask->SetEnabled(false);
    Tap({480, 640});
    EXPECT_EQ(clicks, 2);
}

}  // namespace
