// The item picker before a run and the cells of the player's timed statuses on the gameplay screen.
#include "engine/engine.h"
#include "engine/ui.h"
#include "ingame_ui/game_item_picker_controller.h"
#include "ingame_ui/game_play_ui_controller.h"
#include "ingame_ui/special_status_cell_controller.h"
#include "scene/audio_manager.h"
#include "scene/utility_mono.h"
#include "widgets/screen_widgets.h"

using namespace screen_widgets;

// ---- the picker ----

void GamePlayUIController::ShowGameItemPicker(const std::vector<ItemModel>& items,
                                              std::shared_ptr<const ItemInfoModel> current,
                                              GameItemPickAction action) {
    // The picker belongs to the time before the run: a late request, after the start or the end,
    // changes nothing.
    if (runStarted_ || runOver_) return;
    Sound(AudioType::ButtonNormal);
    ShowWidget(display.bgButton, true);
    Show(picker.panel, true);
    pickerOpen_ = true;
    // The items and the current pick are stored before the cells are built, because the loop below
    // reads both from the picker and not from the arguments.
    picker.availableItems = items;
    picker.pickAction = std::move(action);
    picker.pickedItem = std::move(current);
    if (picker.scrollViewContent) {
        DestroyChildren(picker.scrollViewContent.get());
        if (!picker.cellObject.empty())
            for (const ItemModel& item : picker.availableItems) {
                engine::GameObject* o = engine::Engine::Get().Instantiate(
                    picker.cellObject, picker.scrollViewContent->transform());
                auto* cell = o ? o->GetComponent<GameItemPickerController>() : nullptr;
                if (!cell) continue;
                cell->SetupGameItemPicker(item, picker.pickedItem && picker.pickedItem->id == item.id);
                // The listener keeps a Ref and tests it, so a tap that arrives after the cell has
                // gone does nothing.
                engine::Ref<GameItemPickerController> ref(cell);
                if (cell->_pickButton)
                    cell->_pickButton->onClick.AddListener(
                        [this, ref] {
                            if (ref) ToggleGameItem(ref.get());
                        },
                        this);
            }
    }
    if (picker.panel) UtilityMono::AnimateUIOpen(picker.panel.get(), {});
}

// At most one item is picked. With item A picked, a tap on A clears the pick, while a tap on B
// replaces A with B.
void GamePlayUIController::ToggleGameItem(GameItemPickerController* cell) {
    if (!pickerOpen_ || !cell) return;
    Sound(AudioType::ButtonNormal);
    if (picker.pickedItem && picker.pickedItem->id == cell->itemId)
        picker.pickedItem = nullptr;
    else
        picker.pickedItem = cell->_itemInfoModel;
    ResetSelection();
}

// Goes over all the cells and not only the tapped one, since the cell picked before has to lose
// its mark.
void GamePlayUIController::ResetSelection() {
    if (!picker.scrollViewContent) return;
    for (engine::Transform* child : picker.scrollViewContent->transform()->children())
        if (auto* cell = child->gameObject()->GetComponent<GameItemPickerController>())
            cell->UpdateSelection(picker.pickedItem && picker.pickedItem->id == cell->itemId);
}

// Hands the pick over and then closes. With nothing picked the action still runs and receives a
// null pointer. The pointer is only lent: picker.pickedItem keeps the ownership.
void GamePlayUIController::DonePickingItem() {
    if (!pickerOpen_) return;
    Sound(AudioType::ButtonHigh);
    if (picker.pickAction) {
        UpdateShouldShowItem(GameItemStatus::Pick, picker.pickedItem);
        picker.pickAction(picker.pickedItem.get());
    }
    CloseGameItemPicker();
}

// Closes without running the pick action. The next ShowGameItemPicker overwrites whatever pick is
// left here.
void GamePlayUIController::DismissGameItemPicker() {
    if (!pickerOpen_) return;
    Sound(AudioType::ButtonDismiss);
    CloseGameItemPicker();
}

// ShowEndMenu calls this whether or not the picker is up, so a closed picker must be left alone.
void GamePlayUIController::CloseGameItemPicker() {
    if (!pickerOpen_) return;
    pickerOpen_ = false;
    Show(picker.panel, false);
    HideBackdropUnlessNeeded();
}

// ---- status cells ----

void GamePlayUIController::StartSpecialStatus(SpecialStatus status, float duration) {
    const auto index = static_cast<std::size_t>(ToInt(status));
    // A status beyond the end of the sprite list gets an empty icon path instead of a read out of
    // range.
    const std::string icon =
        index < picker.statusSprites.size() ? picker.statusSprites[index] : std::string();
    auto found = picker.statusCells.find(status);
    // Each status has one cell. A shield of 5 seconds renewed with 2 left runs 5 more seconds in
    // the same cell, not 7. A cell that is gone or about to be destroyed is replaced below.
    if (found != picker.statusCells.end() && found->second &&
        !found->second->gameObject()->pendingDestroy()) {
        found->second->ConfigureSpecialStatus(icon, duration);
        return;
    }
    if (!picker.statusPanel || picker.statusCellObject.empty()) return;
    Show(picker.statusPanel, true);
    engine::GameObject* o =
        engine::Engine::Get().Instantiate(picker.statusCellObject, picker.statusPanel->transform());
    auto* cell = o ? o->GetComponent<SpecialStatusCellController>() : nullptr;
    if (!cell) return;
    picker.statusCells[status] = cell;
    cell->ConfigureSpecialStatus(icon, duration);
}
