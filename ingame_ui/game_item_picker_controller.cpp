/*
 * Fills one picker cell from an item and its held amount, then sets the selection mark, which can
 * later be changed on its own.
 */
#include "ingame_ui/game_item_picker_controller.h"

#include "engine/ui.h"
#include "persistence/game_item_manager.h"

void GameItemPickerController::SetupGameItemPicker(const ItemModel& item, bool selected) {
    itemId = item.id;
    _itemInfoModel = item.infoModel;
    // An item that comes without its details has them looked up by id; if that fails too, the old
    // picture stays.
    if (!_itemInfoModel)
        if (auto* m = GameItemManager::Checked()) _itemInfoModel = m->itemInfoModelForId(item.id);
    if (_itemImage && _itemInfoModel) _itemImage->SetPicture(_itemInfoModel->sprite);
    if (_amountText) _amountText->text = std::to_string(item.amount);
    UpdateSelection(selected);
}

void GameItemPickerController::UpdateSelection(bool selected) {
    selected_ = selected;
    if (_selectionImage) _selectionImage->SetActive(selected);
}
