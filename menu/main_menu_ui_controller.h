// MainMenuUIController: the menu screen. The diamond count, the mode buttons (arcade, hero, settings), the
// settings panel with its switches, the start button, and every popup of the menu: what each tap does,
// the prices shown, the progression operations it calls and the start of a run (the day's climb too). Keys
// and a gamepad work it too: left and right turn the carousel's pages, Enter presses the start button, Escape
// closes the popup or the settings panel.
#pragma once

#include <optional>
#include <string>

#include "base/single_instance.h"
#include "engine/object.h"
#include "persistence/daily_climb.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class Text;
class Image;
class Button;
class Selectable;
class FocusGroup;
}  // namespace engine
class MainMenuPopupController;
class ControlsPanelController;
class MenuButtonController;
class UIParticleEffect;
struct StatsModel;
struct LanguageScript;
struct CharTalentInfoModel;
struct CharAbilityInfoModel;

class MainMenuUIController : public SingleInstance<MainMenuUIController>, public IRewardAdsActionInterface {
  public:
    // After a popup or the settings panel closes, taps this soon (real seconds) are the closing tap
    // bouncing: they must not reach what lay under the popup.
    static constexpr float AfterCloseQuietSeconds = 0.3f;

    engine::Ref<MainMenuPopupController> popupPanelController;
    engine::Ref<engine::GameObject> charSelector;  // holds the carousel
    engine::Ref<engine::Text> diamondText;
    engine::Ref<engine::GameObject> settingPanel;
    engine::Ref<engine::Image> _musicImage, _soundImage;
    std::string _musicOnSprite, _musicOffSprite, _soundOnSprite, _soundOffSprite;
    engine::Ref<engine::GameObject> _bgButton;
    engine::Ref<engine::GameObject> startButton;  // a Button, an Image and a child Text
    // The unlock burst: a particle effect drawn on the menu's canvas (over the portrait), so it shows in
    // front of the menu rather than in the world behind it.
    engine::Ref<UIParticleEffect> _unlockEmitter;
    int unlockBurstCount = 60;
    engine::Ref<engine::Text> _settings;
    engine::Ref<MenuButtonController> _ArcadeModeMenu, _HeroModeMenu, _SettingMenu;
    engine::Ref<MenuButtonController> _DailyMenu;  // the day's climb: its ranking, then an Arcade run
    std::string _lock, _strong;

    // The settings panel's own labels and the switches' on/off marks (the music and sound icons above
    // are the state pictures; these are the switches beside them).
    engine::Ref<engine::Text> _musicLabel, _soundLabel, _reduceMotionLabel;
    engine::Ref<engine::Image> _musicSwitch, _soundSwitch, _reduceMotionSwitch;
    std::string _switchOnSprite, _switchOffSprite;
    // The rows of the high-contrast switch, the language (its value shown at the right: a tap turns to
    // the next of system, English, 简体中文) and the screen of keys and pad buttons; the OK label.
    engine::Ref<engine::Text> _highContrastLabel, _languageLabel, _languageValue, _controlsLabel, _okLabel;
    engine::Ref<engine::Image> _highContrastSwitch;
    engine::Ref<ControlsPanelController> controlsPanel;
    // The card picture of each character for the unlock popup's second inline picture.
    std::string _diamondSprite;

    void Start() override;
    void Update() override;

    // ---- bound to the screen's controls ----
    void ArcadeModeMenuButtonDidTap();
    void HeroModeMenuButtonDidTap();
    // The daily ranking (today's best and past days) with Play, which starts the day's climb in Arcade with
    // the current character; a locked character's unlock popup instead.
    void DailyMenuButtonDidTap();
    void StartDaily(const DailyDate& date);
    void Settings();
    void ResumeSettings();
    void ToggleMusic();
    void ToggleSound();
    void ToggleReduceMotion();
    void ToggleHighContrast();
    void CycleLanguage();
    // The screen of keys and pad buttons, over the settings.
    void OpenControls();
    // Every text of the menu in the language in force (at the start, and whenever it changes).
    void FillTexts();
    void BGDismiss();
    void unlockHero();
    // The start button: a locked character's unlock popup, or an Arcade run with an unlocked one.
    void StartButtonDidTap();

    // ---- called by the carousel's pages ----
    void ShowStatsUpgradePopup(StatsModel& statsModel, bool charUnlock);
    void ShowTalentInfoPopup(const CharTalentInfoModel* talentModel, bool charUnlock);
    void ShowAbilityInfoPopup(const CharAbilityInfoModel* abilityModel, bool charUnlock);

    void StartGame(GameMode mode);
    void SetupMenu();
    void ShowUnlockHeroModeDonePopup();
    void ShowHeroModeUnlockPopup();
    void ShowCharacterUnlockPopup();
    void PlayUnlockEffect();
    void RefreshAudioImages();
    void ConfigureStartButton();
    void RefreshDiamondText();

    void LoadAds();
    void LoadGameStartRewardAds();
    void LoadBannerAds();
    void LoadRewardAds();

    void HandleRewardedAdClosed(const void* sender) override;
    void HandleUserEarnedReward(const void*) override {}
    void HandleRewardedAdOpening(const void*) override {}
    void HandleRewardedAdFailedToShow(const void*) override {}
    void HandleRewardedAdLoaded(const void*) {}

    // The menu has started its way into a run: from then on it takes no more taps or keys.
    bool leaving() const { return leaving_; }
    // The main screen's buttons in the order the keys move through them, top to bottom as they stand:
    // settings, the shown character's talent and ability (beside the portrait), its stats, start, then the
    // two modes.
    std::vector<engine::Selectable*> FocusOrder() const;
    engine::Ref<engine::FocusGroup> _focusKeys;  // the main screen's keys
    bool settingsOpen() const;
    bool controlsOpen() const;
    bool popupOpen() const;
    static int DiamondsHeld();
    // The daily ranking's body: the day and its best (or that it has none yet), then up to `pastDays` days
    // before it, newest first.
    static std::string DailyRankingBody(const LanguageScript& t, const daily::DailyBook& book,
                                        const DailyDate& today, std::size_t pastDays = 5);

  protected:
    void OnInstanceAwake() override;

  private:
    bool Accepting() const;
    void ShowBG(bool on);
    void HandleKeys();
    void ClosePopupAndBG();

    bool leaving_ = false;
    bool startingDaily_ = false;  // StartGame called by StartDaily: the day's climb stays armed
    // Real time until which taps are taken for the one that just closed a popup (a bouncing finger).
    double quietUntil_ = 0;
};
