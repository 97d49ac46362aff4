// MainMenuPopupController: the one popup of the menu, reused for unlocking a character, unlocking the hero
// mode, upgrading a stat and general information. It builds the body (holdings against a price, red when
// short and green when enough), enables Confirm only when the price can be paid, and hands the player's
// choice to the caller's action; it changes no game state itself.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "scene/utility.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class Text;
class Image;
class Button;
}  // namespace engine
struct LanguageScript;

class MainMenuPopupController : public engine::Component {
  public:
    static constexpr engine::Color PayableColor = Utility::colorFor(254, 174, 2, 1);
    static constexpr engine::Color DisabledColor = Utility::colorFor(148, 148, 148, 1);
    static constexpr engine::Color GeneralColor = Utility::colorFor(239, 112, 112, 1);
    // A second Confirm this soon after the first (real seconds) is the same tap bouncing, not a new choice.
    static constexpr float ConfirmRepeatSeconds = 0.3f;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> confirmButton;  // a Button, an Image and a child Text
    engine::Ref<engine::GameObject> dismissButton;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::GameObject> titleBG;
    MainUIPopupAction completeCall;  // the action of the content shown; replaced by each opening

    // Pictures are asset paths; an empty path is no picture.
    void ShowCharacterUnlockPopup(const std::string& image, int collectedDiamonAmount,
                                  int unlockDiamondAmount, int collectedCardAmount, int unlockCardAmount,
                                  MainUIPopupAction call);
    void ShowHeroModeUnlockPopup(const std::string& image, int collectedDiamonAmount, int unlockDiamondAmount,
                                 MainUIPopupAction call);
    void ShowStatsUpgradePopup(const std::string& image, const std::string& statsDesc,
                               int collectedDiamonAmount, int unlockDiamondAmount, int statsGrade,
                               int maxStatsGrade, MainUIPopupAction call);
    // Rebuilds the stats upgrade content of the open popup, keeping its action.
    void UpdateStatsUpgradePopup(const std::string& image, const std::string& statsDesc,
                                 int collectedDiamonAmount, int unlockDiamondAmount, int statsGrade,
                                 int maxStatsGrade);
    void ShowGeneralInfoPopup(const std::string& image, const std::string& title,
                              const std::string& skillDesc, MainUIPopupAction call);
    // The daily ranking: a title, the ranking's lines and Confirm labelled to start the day's climb.
    void ShowDailyPopup(const std::string& title, const std::string& body, const std::string& playLabel,
                        MainUIPopupAction call);

    void DidTapConfirmButton();
    void DidTapDismissButton();
    void DismissPopup();

    bool isOpen() const;
    bool confirmEnabled() const;

    // The bodies as the popup shows them (rich text).
    static std::string CharacterUnlockBody(const LanguageScript& t, int diamonds, int diamondPrice, int cards,
                                           int cardPrice);
    static std::string HeroModeUnlockBody(const LanguageScript& t, int diamonds, int price);
    static std::string StatsUpgradeBody(const LanguageScript& t, const std::string& statsDesc, int diamonds,
                                        int price, int grade, int maxGrade);
    static std::string GeneralInfoBody(const std::string& desc);

  private:
    void Open(MainUIPopupAction call);
    // Unlock popups: no title; the picture when there is one.
    void ShowPictureOnly(const std::string& image);
    // Upgrade and information popups: the picture, or the title in its place.
    void ShowPictureOrTitle(const std::string& image, const std::string& title);
    void SetConfirm(bool enabled, engine::Color color, const std::string& label);
    void SetBody(const std::string& body);

    double lastConfirm_ = -1e9;
};
