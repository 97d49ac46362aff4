/*
 * Fills one shared popup for several purposes: unlocking a character or hero mode, upgrading a
 * stat, showing information and offering the daily game. Each Show method first stores the
 * caller's callback through Open, then sets picture or title, the confirm button and the body, and
 * brings the panel up with its animation last. The two tap handlers report Confirm or Dismiss to
 * that callback and leave closing to it; without a callback they close the popup themselves.
 * Prices are only displayed and compared here, so paying is up to the callback.
 */
#include "menu/main_menu_popup_controller.h"

#include "engine/time.h"
#include "engine/ui.h"
#include "persistence/menu_texts.h"
#include "scene/audio_manager.h"
#include "scene/utility_mono.h"
#include "widgets/screen_widgets.h"

using screen_widgets::Show;

using menu_texts::Texts;

namespace {

// "<color=red>" when short of the price, "<color=green>" when enough, then held " / " price.
std::string Holding(int held, int price) {
    // Holding exactly the price counts as enough, the same rule as the payable checks below: 3 of
    // 5 is red, 5 of 5 green.
    return std::string(held < price ? "<color=red>" : "<color=green>") + std::to_string(held) +
           "</color> / " + std::to_string(price);
}
}  // namespace

std::string MainMenuPopupController::CharacterUnlockBody(const LanguageScript& t, int diamonds,
                                                         int diamondPrice, int cards, int cardPrice) {
    // The bold tag spans both price lines; sprite 0 stands before the diamonds and sprite 1 before
    // the cards.
    return "\n" + t.ui_desc_char_unlock + "\n\n" + "<b><sprite=0> " + Holding(diamonds, diamondPrice) + "\n" +
           "<sprite=1> " + Holding(cards, cardPrice) + "\n" + "</b>" + "\n" + t.ui_card_Drop_Hint;
}

std::string MainMenuPopupController::HeroModeUnlockBody(const LanguageScript& t, int diamonds, int price) {
    return "\n" + t.ui_unlock_hero_mode_desc + "\n\n" + "<b><sprite=0> " + Holding(diamonds, price) + "\n";
}

// Begins with the grade, such as "2 / 5", then the description. Below the top grade the price
// follows; at the top grade a closing text takes its place, so price and diamonds no longer
// matter.
std::string MainMenuPopupController::StatsUpgradeBody(const LanguageScript& t, const std::string& statsDesc,
                                                      int diamonds, int price, int grade, int maxGrade) {
    std::string body = std::to_string(grade) + " / " + std::to_string(maxGrade) + "\n\n" + statsDesc + "\n\n";
    if (grade < maxGrade)
        body += "<size=30><#909090>" + t.ui_stats_upgrade + "</color></size>\n" + "<b><sprite=0> " +
                Holding(diamonds, price) + "</b>\n";
    else
        body += t.ui_upgrade_max_desc;
    return body;
}

std::string MainMenuPopupController::GeneralInfoBody(const std::string& desc) {
    return "\n" + desc;
}

// ---- opening ----

void MainMenuPopupController::Open(MainUIPopupAction call) {
    Sound(AudioType::ButtonShow);
    // Replaces the callback of the previous opening, so a tap can no longer reach an earlier
    // caller. The panel itself is not shown yet; that is left to the later steps, once the content
    // is in place.
    completeCall = std::move(call);
    Show(confirmButton, true);
}

// Hides the title and its background, which an earlier use of the same popup may have left
// visible. An empty picture name hides the icon as well, so no old picture remains.
void MainMenuPopupController::ShowPictureOnly(const std::string& image) {
    if (titleText) titleText->gameObject()->SetActive(false);
    Show(titleBG, false);
    if (!iconImage) return;
    iconImage->gameObject()->SetActive(!image.empty());
    if (!image.empty()) iconImage->SetPicture(image);
}

// Picture and title exclude each other: a picture name hides the title with its background, an
// empty name hides the icon and shows the title. The title's text is set either way.
void MainMenuPopupController::ShowPictureOrTitle(const std::string& image, const std::string& title) {
    const bool picture = !image.empty();
    if (titleText) {
        titleText->text = title;
        titleText->gameObject()->SetActive(!picture);
    }
    Show(titleBG, !picture);
    if (!iconImage) return;
    iconImage->gameObject()->SetActive(picture);
    if (picture) iconImage->SetPicture(image);
}

// More than looks: confirmEnabled reads interactable back, so disabling the button here also makes
// DidTapConfirmButton ignore taps.
void MainMenuPopupController::SetConfirm(bool enabled, engine::Color color, const std::string& label) {
    if (!confirmButton) return;
    if (auto* b = confirmButton->GetComponent<engine::Button>()) b->interactable = enabled;
    if (auto* img = confirmButton->GetComponent<engine::Image>()) img->color = color;
    if (auto* t = confirmButton->GetComponentInChildren<engine::Text>(true)) t->text = label;
}

// Called last by the Show methods that use it, because it also activates the panel and starts the
// opening animation; by then button and picture must be set.
void MainMenuPopupController::SetBody(const std::string& body) {
    if (text) text->text = body;
    if (panel) {
        panel->SetActive(true);
        UtilityMono::AnimateUIOpen(panel.get(), {});
    }
}

void MainMenuPopupController::ShowCharacterUnlockPopup(const std::string& image, int collectedDiamonAmount,
                                                       int unlockDiamondAmount, int collectedCardAmount,
                                                       int unlockCardAmount, MainUIPopupAction call) {
    Open(std::move(call));
    ShowPictureOnly(image);
    const LanguageScript& t = Texts();
    // Both currencies must suffice. With enough diamonds but one card short, the button is
    // disabled and only the cards show red.
    const bool payable =
        collectedCardAmount >= unlockCardAmount && collectedDiamonAmount >= unlockDiamondAmount;
    SetConfirm(payable, payable ? PayableColor : DisabledColor, t.ui_unlock);
    SetBody(CharacterUnlockBody(t, collectedDiamonAmount, unlockDiamondAmount, collectedCardAmount,
                                unlockCardAmount));
}

void MainMenuPopupController::ShowHeroModeUnlockPopup(const std::string& image, int collectedDiamonAmount,
                                                      int unlockDiamondAmount, MainUIPopupAction call) {
    Open(std::move(call));
    ShowPictureOnly(image);
    const LanguageScript& t = Texts();
    const bool payable = collectedDiamonAmount >= unlockDiamondAmount;
    SetConfirm(payable, payable ? PayableColor : DisabledColor, t.ui_unlock);
    SetBody(HeroModeUnlockBody(t, collectedDiamonAmount, unlockDiamondAmount));
}

void MainMenuPopupController::ShowStatsUpgradePopup(const std::string& image, const std::string& statsDesc,
                                                    int collectedDiamonAmount, int unlockDiamondAmount,
                                                    int statsGrade, int maxStatsGrade,
                                                    MainUIPopupAction call) {
    Open(std::move(call));
    // Shares its content with the in-place refresh, which plays no animation; that is why the
    // opening animation is started separately below instead of through SetBody.
    UpdateStatsUpgradePopup(image, statsDesc, collectedDiamonAmount, unlockDiamondAmount, statsGrade,
                            maxStatsGrade);
    if (panel) UtilityMono::AnimateUIOpen(panel.get(), {});
}

// Can be called on its own while the popup is open, for example with the new grade after an
// upgrade. It leaves completeCall alone, so the callback given at opening goes on serving further
// taps.
void MainMenuPopupController::UpdateStatsUpgradePopup(const std::string& image, const std::string& statsDesc,
                                                      int collectedDiamonAmount, int unlockDiamondAmount,
                                                      int statsGrade, int maxStatsGrade) {
    const LanguageScript& t = Texts();
    ShowPictureOrTitle(image, t.ui_upgrade_title);
    if (statsGrade < maxStatsGrade) {
        const bool payable = collectedDiamonAmount >= unlockDiamondAmount;
        SetConfirm(payable, payable ? PayableColor : DisabledColor, t.ui_upgrade);
    } else {
        // At the top grade the button is disabled however many diamonds are held.
        SetConfirm(false, DisabledColor, t.ui_upgrade_button_max);
    }
    if (text)
        text->text = StatsUpgradeBody(t, statsDesc, collectedDiamonAmount, unlockDiamondAmount, statsGrade,
                                      maxStatsGrade);
    // Refreshed in place after an upgrade: it stays open, and only an opening plays the animation.
    Show(panel, true);
}

void MainMenuPopupController::ShowGeneralInfoPopup(const std::string& image, const std::string& title,
                                                   const std::string& skillDesc, MainUIPopupAction call) {
    Open(std::move(call));
    ShowPictureOrTitle(image, title);
    SetConfirm(true, GeneralColor, Texts().ui_ok);
    SetBody(GeneralInfoBody(skillDesc));
}

void MainMenuPopupController::ShowDailyPopup(const std::string& title, const std::string& body,
                                             const std::string& playLabel, MainUIPopupAction call) {
    Open(std::move(call));
    // The empty picture name selects the title.
    ShowPictureOrTitle("", title);
    SetConfirm(true, PayableColor, playLabel);
    SetBody(GeneralInfoBody(body));
}

// ---- buttons ----

void MainMenuPopupController::DidTapConfirmButton() {
    if (!isOpen() || !confirmEnabled()) return;
    const double now = engine::Time::unscaledTime();
    // A quick second tap would otherwise send Confirm twice. The time is stored only for accepted
    // taps, so ignored ones do not prolong the pause, and unscaled time keeps it working while the
    // game's time scale is zero.
    if (now - lastConfirm_ < ConfirmRepeatSeconds) return;
    lastConfirm_ = now;
    // With a callback the popup stays open unless the callback closes it, which lets a stat be
    // upgraded several times in a row.
    if (completeCall)
        completeCall(UIActionType::Confirm);
    else
        DismissPopup();
}

void MainMenuPopupController::DidTapDismissButton() {
    if (!isOpen()) return;
    if (completeCall)
        completeCall(UIActionType::Dismiss);
    else
        DismissPopup();
}

// The panel is switched off only when the animation reports its end, and until then isOpen still
// answers true. The callback holds its own reference to the panel instead of this controller, and
// checks it in case the panel is gone by then.
void MainMenuPopupController::DismissPopup() {
    Sound(AudioType::ButtonDismiss);
    engine::Ref<engine::GameObject> p = panel;
    UtilityMono::AnimateUIDismiss(panel.get(), [p] {
        if (p) p->SetActive(false);
    });
}

bool MainMenuPopupController::isOpen() const {
    return panel && panel->activeSelf();
}

bool MainMenuPopupController::confirmEnabled() const {
    // A button hidden by a parent counts as disabled too, since activeInHierarchy takes the
    // parents into account.
    if (!confirmButton || !confirmButton->activeInHierarchy()) return false;
    auto* b = confirmButton->GetComponent<engine::Button>();
    return b && b->interactable;
}
