/*
 * Copies a stat's name, grade and upgrade flag into one row, with the grade written as in "2 / 5".
 */
#include "menu/stats_bar_controller.h"

#include "engine/ui.h"
#include "persistence/character_model.h"

void StatsBarController::SetupStats(const StatsModel& statsModel) {
    // Only the address is kept, so the model must outlive any use of this pointer.
    StatsModel_ = &statsModel;
    if (statsNameText)
        statsNameText->text = statsModel.statsInfoModel ? statsModel.statsInfoModel->statsName : "";
    const int max = statsModel.charStatsInfoModel ? statsModel.charStatsInfoModel->maxLevel : 0;
    if (statsValueText)
        statsValueText->text = std::to_string(statsModel.charStatsGrade) + " / " + std::to_string(max);
    if (upgradeButton) upgradeButton->interactable = statsModel.upgradeEnabled;
}
