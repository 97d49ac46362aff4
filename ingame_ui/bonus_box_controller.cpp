/*
 * Switches one box between a closed picture with a live button and a reward picture with its
 * amount, such as "X 3", and a disabled button; a reward without an info model leaves the picture
 * unchanged.
 */
#include "ingame_ui/bonus_box_controller.h"

#include "engine/ui.h"

void BonusBoxController::InitializeBonusBox() {
    opened_ = false;
    if (_bonusImage) _bonusImage->SetPicture(ClosedBoxSprite);
    if (_bonusText) _bonusText->text.clear();
    if (_openButton) _openButton->interactable = true;
}

void BonusBoxController::SetupBonus(const ItemModel& item) {
    opened_ = true;
    if (_bonusImage && item.infoModel) _bonusImage->SetPicture(item.infoModel->sprite);
    if (_bonusText) _bonusText->text = "X " + std::to_string(item.amount);
    if (_openButton) _openButton->interactable = false;
}
