/*
 * Builds the basic pieces of a screen in code: areas, pictures, labels and buttons. Most helpers
 * start from Rect, which makes the object and pins it to its parent, and then add the component
 * that shows or does something. They return that component so the caller can go on adjusting it. A
 * shadowed label is made of two plain labels, which a small component keeps alike on every update.
 */
#include "content/ui_kit.h"

#include "engine/ui.h"

namespace ui_kit {

// A null parent makes a root object instead of failing.
engine::GameObject* Rect(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                         engine::Vector2 at, engine::Vector2 size) {
    engine::GameObject* o = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
    o->AddComponent<engine::RectTransform>()->PinTo(anchor, at, size);
    return o;
}

// Takes no anchor or size because it stretches with its parent.
engine::GameObject* Fill(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* o = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
    o->AddComponent<engine::RectTransform>()->Stretch();
    return o;
}

engine::Image* Picture(engine::GameObject* o, const std::string& picture, engine::Color color) {
    auto* img = o->AddComponent<engine::Image>();
    // With an empty name the image gets no picture, only its colour.
    if (!picture.empty()) img->SetPicture(picture);
    img->color = color;
    return img;
}

engine::Image* ImageAt(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                       engine::Vector2 at, engine::Vector2 size, const std::string& picture,
                       engine::Color color) {
    engine::Image* img = Picture(Rect(name, parent, anchor, at, size), picture, color);
    // Decoration must not take pointer input meant for the controls beneath it. ButtonAt calls
    // Picture directly and so skips this step.
    img->raycastTarget = false;
    return img;
}

engine::Text* Label(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                    engine::Vector2 at, engine::Vector2 size, float fontSize, const std::string& text,
                    bool bold) {
    auto* t = Rect(name, parent, anchor, at, size)->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->bold = bold;
    return t;
}

namespace {
// The shadow repeats whatever its label shows.
class ShadowFollow : public engine::Component {
  public:
    engine::Ref<engine::Text> from, to;
    void Update() override {
        // Either label may be gone before the holder that carries this component.
        if (!from || !to) return;
        // Assigned only when it differs, so an unchanged text is not written again on every
        // update.
        if (to->text != from->text) to->text = from->text;
        to->alignment = from->alignment;
        to->wrap = from->wrap;
        to->fontSize = from->fontSize;
        // Only the alpha follows, so the shadow stays black under a coloured label. A label faded
        // to 0.5 gets a shadow of 0.45 * 0.5 = 0.225, and both vanish together.
        to->color.a = 0.45f * from->color.a;
    }
};
}  // namespace

// Returns the front text, which is the one to change, since the shadow copies from it. To move or
// hide the pair, use its parent, the holder.
engine::Text* ShadowedLabel(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                            engine::Vector2 at, engine::Vector2 size, float fontSize, const std::string& text,
                            bool bold) {
    engine::GameObject* holder = Rect(name, parent, anchor, at, size);
    // Made before the text so that it comes first among the holder's children, and shifted by 3 on
    // both axes so that its edge shows.
    engine::Text* shadow = Label("Shadow", holder, {0.5f, 0.5f}, {3, -3}, size, fontSize, text, bold);
    shadow->color = engine::Color{0, 0, 0, 0.45f};
    engine::Text* t = Label("Text", holder, {0.5f, 0.5f}, {0, 0}, size, fontSize, text, bold);
    auto* f = holder->AddComponent<ShadowFollow>();
    f->from = t;
    f->to = shadow;
    return t;
}

engine::Button* ButtonAt(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                         engine::Vector2 at, engine::Vector2 size, const std::string& picture,
                         std::function<void()> onClick, const engine::Object* owner) {
    engine::GameObject* o = Rect(name, parent, anchor, at, size);
    Picture(o, picture);
    auto* b = o->AddComponent<engine::Button>();
    // An empty function is not added, so a button can be made first and given its action later.
    // The owner is passed on with the listener.
    if (onClick) b->onClick.AddListener(std::move(onClick), owner);
    return b;
}

}  // namespace ui_kit
