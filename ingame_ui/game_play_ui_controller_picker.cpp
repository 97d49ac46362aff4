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
    if (runStarted_ || runOver_) return;
    Sound(AudioType::ButtonNormal);
    ShowWidget(bgButton, true);
    Show(_gameItemPickPanel, true);
    pickerOpen_ = true;
    _availableItems = items;
    _itemPickAction = std::move(action);
    _pickedGameItem = std::move(current);
    if (_scrollViewContent) {
        DestroyChildren(_scrollViewContent.get());
        if (!_gameItemPickerCellObject.empty())
            for (const ItemModel& item : _availableItems) {
                engine::GameObject* o = engine::Engine::Get().Instantiate(_gameItemPickerCellObject,
                                                                          _scrollViewContent->transform());
                auto* cell = o ? o->GetComponent<GameItemPickerController>() : nullptr;
                if (!cell) continue;
                cell->SetupGameItemPicker(item, _pickedGameItem && _pickedGameItem->id == item.id);
                engine::Ref<GameItemPickerController> ref(cell);
                if (cell->_pickButton)
                    cell->_pickButton->onClick.AddListener(
                        [this, ref] {
                            if (ref) ToggleGameItem(ref.get());
                        },
                        this);
            }
    }
    if (_gameItemPickPanel) UtilityMono::AnimateUIOpen(_gameItemPickPanel.get(), {});
}

void GamePlayUIController::ToggleGameItem(GameItemPickerController* cell) {
    if (!pickerOpen_ || !cell) return;
    Sound(AudioType::ButtonNormal);
    if (_pickedGameItem && _pickedGameItem->id == cell->itemId)
        _pickedGameItem = nullptr;
    else
        _pickedGameItem = cell->_itemInfoModel;
    ResetSelection();
}

void GamePlayUIController::ResetSelection() {
    if (!_scrollViewContent) return;
    for (engine::Transform* child : _scrollViewContent->transform()->children())
        if (auto* cell = child->gameObject()->GetComponent<GameItemPickerController>())
            cell->UpdateSelection(_pickedGameItem && _pickedGameItem->id == cell->itemId);
}

void GamePlayUIController::DonePickingItem() {
    if (!pickerOpen_) return;
    Sound(AudioType::ButtonHigh);
    if (_itemPickAction) {
        UpdateShouldShowItem(GameItemStatus::Pick, _pickedGameItem);
        _itemPickAction(_pickedGameItem.get());
    }
    CloseGameItemPicker();
}

void GamePlayUIController::DismissGameItemPicker() {
    if (!pickerOpen_) return;
    Sound(AudioType::ButtonDismiss);
    CloseGameItemPicker();
}

void GamePlayUIController::CloseGameItemPicker() {
    if (!pickerOpen_) return;
    pickerOpen_ = false;
    Show(_gameItemPickPanel, false);
    HideBackdropUnlessNeeded();
}

// ---- status cells ----

void GamePlayUIController::StartSpecialStatus(SpecialStatus status, float duration) {
    const auto index = static_cast<std::size_t>(ToInt(status));
    const std::string icon =
        index < _specialStatusSprites.size() ? _specialStatusSprites[index] : std::string();
    auto found = _existingSpecialStatusDict.find(status);
    if (found != _existingSpecialStatusDict.end() && found->second &&
        !found->second->gameObject()->pendingDestroy()) {
        found->second->ConfigureSpecialStatus(icon, duration);
        return;
    }
    if (!_specialStatusPanel || _specialStatusCellObject.empty()) return;
    Show(_specialStatusPanel, true);
    engine::GameObject* o =
        engine::Engine::Get().Instantiate(_specialStatusCellObject, _specialStatusPanel->transform());
    auto* cell = o ? o->GetComponent<SpecialStatusCellController>() : nullptr;
    if (!cell) return;
    _existingSpecialStatusDict[status] = cell;
    cell->ConfigureSpecialStatus(icon, duration);
}
