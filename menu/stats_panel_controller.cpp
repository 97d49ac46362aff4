/*
 * Fills one stat button from a character's stat and leads its tap to the menu's upgrade popup.
 */
#include "menu/stats_panel_controller.h"

#include "engine/ui.h"
#include "menu/main_menu_ui_controller.h"
#include "persistence/character_model.h"

void StatsPanelController::ConfigureStats(std::shared_ptr<CharacterModel> character, StatsModel& statsModel,
                                          bool charUnlocked) {
    // Sharing ownership of the character keeps its statsList, and so the raw stats_ pointer,
    // alive.
    character_ = std::move(character);
    stats_ = &statsModel;
    if (!buttonObject) return;
    auto* image = buttonObject->gameObject()->GetComponent<engine::Image>();
    if (charUnlocked) {
        if (image && statsModel.statsInfoModel) image->SetPicture(statsModel.statsInfoModel->icon);
        const int max = statsModel.charStatsInfoModel ? statsModel.charStatsInfoModel->maxLevel : 0;
        if (text) text->text = std::to_string(statsModel.charStatsGrade) + "/" + std::to_string(max);
    } else {
        if (image) image->SetPicture(unlockSprite);
        if (text) text->text = "";
    }
    // Without this, a button configured twice would run both tap actions.
    buttonObject->onClick.RemoveAllListeners();
    // The tap keeps the pointer and the lock state of this call, so an unlock needs a new
    // ConfigureStats.
    StatsModel* stats = stats_;
    buttonObject->onClick.AddListener(
        [stats, charUnlocked] {
            if (auto* menu = MainMenuUIController::Instance())
                menu->ShowStatsUpgradePopup(*stats, charUnlocked);
        },
        this);
}
