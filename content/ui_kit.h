// Helpers for building screens on the 720 x 1280 layout: rectangles, images, labels and buttons.
#pragma once

#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "vocabulary/house_palette.h"

namespace engine {
class Image;
class Text;
class Button;
}  // namespace engine

namespace ui_kit {

// The house colours and the anchors of the layout, for a screen builder's `using namespace ui_kit::style;`.
namespace style {
inline constexpr engine::Color kInk = house_palette::Ink;
inline constexpr engine::Color kGold = house_palette::Gold;

inline constexpr engine::Vector2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1};
inline constexpr engine::Vector2 kLeft{0, 0.5f}, kCentre{0.5f, 0.5f}, kRight{1, 0.5f};
inline constexpr engine::Vector2 kBottomLeft{0, 0}, kBottom{0.5f, 0}, kBottomRight{1, 0};
}  // namespace style

// A UI object pinned at `anchor` of its parent (pivot there too), `at` from it, of `size`.
engine::GameObject* Rect(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                         engine::Vector2 at, engine::Vector2 size);
// A UI object over the whole of its parent.
engine::GameObject* Fill(const std::string& name, engine::GameObject* parent);

engine::Image* Picture(engine::GameObject* o, const std::string& picture, engine::Color color = {1, 1, 1, 1});
engine::Image* ImageAt(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                       engine::Vector2 at, engine::Vector2 size, const std::string& picture,
                       engine::Color color = {1, 1, 1, 1});
engine::Text* Label(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                    engine::Vector2 at, engine::Vector2 size, float fontSize, const std::string& text = "",
                    bool bold = false);
// A button on an image; `onClick` runs on a tap while `owner` lives.
engine::Button* ButtonAt(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                         engine::Vector2 at, engine::Vector2 size, const std::string& picture,
                         std::function<void()> onClick, const engine::Object* owner = nullptr);

// Titles and body text: white, with the soft dark shadow of busy backgrounds drawn as a second label.
engine::Text* ShadowedLabel(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                            engine::Vector2 at, engine::Vector2 size, float fontSize,
                            const std::string& text = "", bool bold = true);

}  // namespace ui_kit
