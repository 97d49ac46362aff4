// MenuButtonController: one of the menu's mode buttons (arcade, hero, settings): its title, and while the
// mode is locked an overlay, a description of how to unlock it and the diamond price mark.
#pragma once

#include <optional>
#include <string>

#include "engine/object.h"

namespace engine {
class Text;
class Image;
class Button;
}  // namespace engine

class MenuButtonController : public engine::Component {
  public:
    engine::Ref<engine::Text> _titleText;
    engine::Ref<engine::Image> _iconImage;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Image> _diamondImage;
    engine::Ref<engine::GameObject> _bgPanel;    // the locked overlay
    engine::Ref<engine::Text> _descText;         // rich text
    engine::Ref<engine::GameObject> _descPanel;  // holds the description

    // desc: none keeps no description.
    void ConfigureMenuButton(const std::string& title, const std::optional<std::string>& desc, bool unlocked,
                             int unlockDiamond);
};
