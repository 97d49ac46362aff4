/*
 * Fills in a mode button's texts and switches its locked overlay, description panel and price
 * mark, skipping unset widgets.
 */
#include "menu/menu_button_controller.h"

#include "engine/ui.h"

void MenuButtonController::ConfigureMenuButton(const std::string& title,
                                               const std::optional<std::string>& desc, bool unlocked,
                                               int unlockDiamond) {
    if (_titleText) _titleText->text = title;
    if (_descText) _descText->text = desc.value_or("");
    if (_bgPanel) _bgPanel->SetActive(!unlocked);
    if (_descPanel) _descPanel->SetActive(!unlocked);
    // A locked mode priced at 0 shows no mark.
    if (_diamondImage) _diamondImage->gameObject()->SetActive(!unlocked && unlockDiamond > 0);
}
