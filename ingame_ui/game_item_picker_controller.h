// GameItemPickerController: one cell of the item picker: the item's picture, how many are held, and the mark
// of the chosen one.
#pragma once

#include <memory>

#include "engine/object.h"
#include "persistence/item_info_model.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class GameItemPickerController : public engine::Component {
  public:
    engine::Ref<engine::Button> _pickButton;
    engine::Ref<engine::Image> _itemImage;
    engine::Ref<engine::Text> _amountText;
    engine::Ref<engine::GameObject> _selectionImage;
    std::shared_ptr<const ItemInfoModel> _itemInfoModel;
    GameItem itemId = GameItem::Diamond;

    void SetupGameItemPicker(const ItemModel& item, bool selected);
    void UpdateSelection(bool selected);
    bool selected() const { return selected_; }

  private:
    bool selected_ = false;
};
