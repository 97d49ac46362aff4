/*
 * Paints one ranking row from a record, picking the background and the figures' colour together so
 * that the figures stay readable on either.
 */
#include "ingame_ui/rank_cell_controller.h"

#include "engine/ui.h"
#include "persistence/game_record_manager.h"
#include "vocabulary/house_palette.h"

void RankCellController::ConfigureRank(const RecordModel& record, const std::string& charSprite, int index,
                                       bool isThisRecord) {
    // The index counts from 0, so the first row shows 1.
    if (_rankText) _rankText->text = std::to_string(index + 1);
    if (_charPortraitImage) {
        if (!charSprite.empty()) _charPortraitImage->SetPicture(charSprite);
        _charPortraitImage->gameObject()->SetActive(!charSprite.empty());
    }
    if (_levelText) _levelText->text = std::to_string(record.level);
    // Both cases write a colour, so a row configured again for another record loses its gold.
    if (_background)
        _background->color = isThisRecord ? engine::Color::Bytes(255, 210, 93).WithAlpha(0.8f)
                                          : engine::Color::White().WithAlpha(0);
    // Dark figures on the gold row, white ones on the panel.
    const engine::Color ink = isThisRecord ? house_palette::Ink : engine::Color::White();
    if (_rankText) _rankText->color = ink;
    if (_levelText) _levelText->color = ink;
}
