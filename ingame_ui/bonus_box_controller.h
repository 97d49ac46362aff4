// BonusBoxController: one bonus box of the end of a run; closed until tapped, then showing its reward.
#pragma once

#include "engine/object.h"
#include "persistence/item_info_model.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class BonusBoxController : public engine::Component {
  public:
    static constexpr const char* ClosedBoxSprite = "Sprites/Collectables/BoxSmall";

    engine::Ref<engine::Button> _openButton;
    engine::Ref<engine::Image> _bonusImage;
    engine::Ref<engine::Text> _bonusText;

    // The closed box, ready to be opened.
    void InitializeBonusBox();
    // Shows the reward and disables the box, so each box opens once.
    void SetupBonus(const ItemModel& item);
    bool opened() const { return opened_; }

  private:
    bool opened_ = false;
};
