// A headless engine with one canvas, and helpers to build UI objects and feed the pointer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/backend/headless/headless_backend.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui.h"

namespace uitest {

using namespace engine;

// Sets up a canvas in a headless engine so that UI tests can place widgets, feed pointer events
// and read back layout and drawing. SetUp creates the root object that Box uses when no parent is
// given, and the image and button helpers build on Box. Pointer only queues an event; widgets
// react once a frame has run, which the one-event helpers do themselves.
inline void ExpectRect(const Rect& r, float x, float y, float w, float h, const char* what = "") {
    EXPECT_NEAR(r.x, x, 1e-3f) << what;
    EXPECT_NEAR(r.y, y, 1e-3f) << what;
    EXPECT_NEAR(r.width, w, 1e-3f) << what;
    EXPECT_NEAR(r.height, h, 1e-3f) << what;
}

class UiFixture : public ::testing::Test {
  protected:
    Engine engine;
    HeadlessBackend backend{engine};
    GameObject* root = nullptr;
    Canvas* canvas = nullptr;

    // A derived fixture that overrides this has to call it first, since Box needs root.
    void SetUp() override {
        root = GameObject::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
    }

    // A rectangle pinned by its centre at `center` (reference units, under a full-screen parent).
    RectTransform* Box(const std::string& name, Transform* parent, Vector2 center, Vector2 size) {
        GameObject* o = GameObject::Create(name, parent ? parent : root->transform());
        auto* rt = o->AddComponent<RectTransform>();
        // With both anchors on one corner, sizeDelta is the size itself: centre 100 and size 100
        // cover 50 to 150.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = center;
        rt->sizeDelta = size;
        return rt;
    }
    Image* ImageBox(const std::string& name, Transform* parent, Vector2 center, Vector2 size) {
        return Box(name, parent, center, size)->gameObject()->AddComponent<Image>();
    }
    Button* ButtonBox(const std::string& name, Transform* parent, Vector2 center, Vector2 size, int* clicks) {
        RectTransform* rt = Box(name, parent, center, size);
        // Gives the pointer something to hit; the button alone is no raycast target.
        rt->gameObject()->AddComponent<Image>();
        auto* b = rt->gameObject()->AddComponent<Button>();
        // No fade, so a state's colour shows in full at once.
        b->colors.fadeDuration = 0;
        // The counter is kept by pointer and must outlive the button's clicks.
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    void Pointer(PointerEvent::Type type, Vector2 p, int id = 0) {
        PointerEvent e;
        e.type = type;
        e.id = id;
        e.position = p;
        engine.input().PushPointer(e);
    }
    // Each helper feeds one event and runs one frame.
    void Down(Vector2 p, int id = 0) { Pointer(PointerEvent::Type::Down, p, id), backend.StepFrame(); }
    void MoveTo(Vector2 p, int id = 0) { Pointer(PointerEvent::Type::Move, p, id), backend.StepFrame(); }
    void Up(Vector2 p, int id = 0) { Pointer(PointerEvent::Type::Up, p, id), backend.StepFrame(); }
    void Tap(Vector2 p, int id = 0) { Down(p, id), Up(p, id); }
    void Frame() { backend.StepFrame(); }

    // The UI command a given object drew last frame, or null.
    const DrawCommand* CommandOf(const GameObject* o, DrawKind kind = DrawKind::Sprite) const {
        // The result points into the draw list, so read it before running another frame.
        for (const DrawCommand& c : backend.drawList().ui)
            if (c.source == reinterpret_cast<std::uint64_t>(o) && c.kind == kind) return &c;
        return nullptr;
    }
};

}  // namespace uitest
