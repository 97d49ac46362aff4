// GamePlayUIController: the overlay of the game scene. The heads-up display of a run (level, diamonds,
// boxes, lives, energy and the ability button, the item button, the jump buttons), the pause menu with the
// music and sound switches, the first-run tutorial and the screen flash; the end of the run with its bonus
// boxes, result and rankings; the item picker and the status cells; the rewarded-advert offers before and
// after a run, as the advert manager's handler. The display and pause are in game_play_ui_controller.cpp,
// the end of the run in _end.cpp, the picker and status cells in _picker.cpp, the advert offers in _ads.cpp.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/single_instance.h"
#include "engine/math.h"
#include "engine/tween.h"
#include "ingame_ui/run_result_keeper.h"
#include "persistence/item_info_model.h"
#include "run/run_screen.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class Text;
class Image;
class Button;
class FocusGroup;
}  // namespace engine
class UIParticleEffect;
class BonusBoxController;
class GameResultController;
class GameItemPickerController;
class SpecialStatusCellController;

class GamePlayUIController : public SingleInstance<GamePlayUIController>,
                             public IRewardAdsActionInterface,
                             public RunScreen {
  public:
    // ---- heads-up display ----
    // The level counter's box and its font size: five digits fit at the full size; longer numbers get a
    // smaller font so they keep to the box.
    static constexpr float kLevelTextWidth = 320;
    static constexpr float kLevelFontSize = 88;
    static constexpr int kLevelDigitsAtFullSize = 5;
    engine::Ref<engine::Text> levelText, diamondText, bonusBoxText;
    // The life icons' container. With a grid layout, the icons keep to its rectangle in at most two rows:
    // more slots than the grid's columns hold in two rows get more columns of smaller cells.
    engine::Ref<engine::GameObject> lifePanel;
    std::string lifeIconPrefab;  // template path of one life icon
    std::vector<engine::Ref<engine::Image>> lifeImages;
    engine::Ref<engine::Button> leftJumpButton, rightJumpButton;
    engine::Ref<engine::GameObject> abilityButton;  // with a Button and an Image
    engine::Ref<engine::Image> abilityFillImage, abilityIconImage;
    engine::Ref<engine::GameObject> abilityPanel;
    engine::Ref<UIParticleEffect> _abilityEffect;
    engine::Ref<engine::GameObject> _gameItemPanel;  // with an Image
    engine::Ref<engine::Image> _gameItemImage;
    engine::Ref<engine::Button> _pickItemButton, _useItemButton;
    std::string itemPickAddImage;  // picture shown on the item button when no item is chosen
    engine::Ref<engine::GameObject> _specialStatusPanel;
    engine::Ref<engine::Image> _flashImage;
    engine::Ref<engine::FocusGroup> _preRunKeys;  // the keys of the offer and item button before the run

    // ---- popups ----
    engine::Ref<engine::Button> bgButton;
    engine::Ref<engine::GameObject> pauseMenu;
    engine::Ref<engine::Image> _musicImage, _soundImage;
    std::string _musicOnSprite, _musicOffSprite, _soundOnSprite, _soundOffSprite;
    engine::Ref<engine::GameObject> _tutorialPanel, _tutorialCoverPanel;
    engine::Ref<engine::Button> _tutorialConfirmButton;

    // End of the run: the bonus pages, the result panel on endMenu.
    engine::Ref<engine::GameObject> endMenu;
    engine::Ref<GameResultController> ResultUIController;
    engine::Ref<engine::GameObject> _bonusPanel, _boxPanel;
    engine::Ref<engine::Button> _bonusDoneButton;
    std::string _bonusBoxObject;  // template path of one bonus box
    engine::Ref<engine::Button> restartButton, endMenuButton;

    // The item picker.
    engine::Ref<engine::GameObject> _gameItemPickPanel, _scrollViewContent;
    std::string _gameItemPickerCellObject;  // template path of one picker cell
    engine::Ref<engine::Button> _itemPickConfirmButton;

    // The status cells.
    std::vector<std::string> _specialStatusSprites;  // by SpecialStatus number
    std::string _specialStatusCellObject;            // template path of one status cell

    // The advert offers.
    engine::Ref<engine::GameObject> StartAdsPanel;
    engine::Ref<engine::Image> StartAdRewadImage;
    engine::Ref<engine::Text> StartAdRewardText;
    engine::Ref<engine::Button> StartAdButton;
    engine::Ref<engine::GameObject> StartRewardGetPanel;
    engine::Ref<engine::Image> StartRewardGetImage;
    engine::Ref<engine::Text> StartRewardGetText;
    engine::Ref<engine::GameObject> CompleteAdsPanel;
    engine::Ref<engine::Text> CompleteAdsTitleText, CompleteAdRewardText, CompleteAdsConfirmButtonText,
        CompleteAdsCancelButtonText;
    engine::Ref<engine::Button> CompleteAdsConfirmButton, CompleteAdsCancelButton;

    // ---- localized labels ----
    engine::Ref<engine::Text> _textSettings, _textMenu, _textResume, _textSelectItem;
    engine::Ref<engine::Text> _textTutorialDiamond, _textTutorialLevel, _textTutorialGift, _textTutorialLives,
        _textTutorialMenu, _textTutorialAbility, _textTutorialItem, _textTutorialLeftJump,
        _textTutorialRightJump, _textTutorialOK;
    engine::Ref<engine::Text> _textGift, _textItemPickConfirm, _textBonusDone, _textDiamondCollected,
        _textDiamondInTotal, _textTop, _textTopHero, _textRestart, _textEndMenu;

    // ---- the end of the run ----
    int _levelScore = 0, _diamondScore = 0, _bonusBoxNumber = 0;
    GameMode _gameMode = GameMode::None;
    CharacterId _charId = CharacterId::Robin;
    float _time = 0;
    std::vector<ItemModel> _boxItems;  // the rewards drawn so far, each already in the inventory
    bool isOpeningBonus = false;
    static constexpr int BoxesPerPage = 5;

    // ---- the item picker and status cells ----
    std::shared_ptr<const ItemInfoModel> _pickedGameItem;
    std::vector<ItemModel> _availableItems;
    GameItemPickAction _itemPickAction;
    std::map<SpecialStatus, engine::Ref<SpecialStatusCellController>> _existingSpecialStatusDict;

    // ---- the advert offers ----
    std::optional<ItemModel> StartItemReward;
    bool StartRewardGranted = false;
    bool ShouldToggleMusicForAds = false;
    int CompleteItemRewardAmount = 0;
    static constexpr float StartRewardNoticeSeconds = 2.4f;

    void Start() override;
    void Update() override;

    // ---- the run's screen (RunScreen), called by the run state ----
    void InitializeUI(int maxLife, int remainLife, const std::string& lifeIcon,
                      const std::string& abilityIcon, engine::Color charColor,
                      engine::Color charSecondaryColor) override;
    void UpdateLevel(int levelNumber) override;
    void UpdateDiamond(int diamondNumber) override;
    void UpdateBonusBox(int number) override;
    void UpdateEnergy(float energyLevel, float maxEnergyLevel) override;
    void UpdateHat(int maxLife, int remainLife) override;
    void UpdateShouldShowItem(GameItemStatus status,
                              std::shared_ptr<const ItemInfoModel> itemInfoModel) override;
    void UpdateShouldShowAbility(bool show) override;
    void SetupUIForStart() override;
    void FlashScreen(float duration, float maxAlpha, engine::Color color) override;
    void ShowEndMenu(GameMode mode, CharacterId charId, float time, int levelScore, int diamondScore,
                     int bonusBoxNumber) override;
    void ShowGameItemPicker(const std::vector<ItemModel>& items, std::shared_ptr<const ItemInfoModel> current,
                            GameItemPickAction action) override;
    void StartSpecialStatus(SpecialStatus status, float duration) override;

    // ---- the end of the run ----
    void ShowBonusMenu();
    // The done button of the bonus panel: the next page, or the result after the last.
    void CompleteBonus();
    void SetBonusDoneButtonActive(bool active);
    // A box's open button: draws its reward, which is added to the inventory (and saved) at once.
    void OpenBonusBox(BonusBoxController* box);
    void ShowResultMenu();

    // ---- the item picker ----
    void ResetSelection();
    void DonePickingItem();
    // The picker's way back: closed, the choice as it was last confirmed.
    void DismissGameItemPicker();
    // A picker cell's button: chooses its item, or clears the choice when it was the chosen one.
    void ToggleGameItem(GameItemPickerController* cell);

    // ---- the advert offers ----
    void ShowStartRewardAdsUI();
    void ConfigureStartAd(bool show);
    void ShowRewardAdStartGame();
    void ShowCompleteAdPanel();
    void ShowRewardAdCompleteGame();
    void DismissRewardAdCompleteGame();
    void LoadGameStartRewardAds();
    void LoadGameCompleteRewardAds();
    void LoadBannerAd();

    // ---- the screen's buttons ----
    void Pause();
    void Resume();
    void GotoMenuScene();
    void Restart();
    void ToggleMusic();
    void ToggleSound();
    void ConfirmTutorial();

    void SetupJumpButtonColors(bool didStart);
    void SetFullEnergyAnimation(bool start);
    void RefreshAudioImages();

    bool isPaused() const { return paused_; }
    GameItemStatus itemStatus() const { return itemStatus_; }

    // Where the end of the run stands (for the command line's default path and for tests).
    bool endMenuShown() const { return runOver_; }
    bool completeOfferOpen() const { return completeOfferOpen_; }
    bool bonusOpen() const { return bonusOpen_; }
    bool resultShown() const { return resultShown_; }
    bool pickerOpen() const { return pickerOpen_; }
    bool startOfferOpen() const { return startOfferOpen_; }
    bool advertShowing() const { return startAdvert_ != nullptr || completeAdvert_ != nullptr; }
    const RunResultKeeper& keeper() const { return keeper_; }
    // The boxes of the bonus page now open.
    std::vector<BonusBoxController*> pageBoxes() const;

    // The rewarded-advert events, forwarded by the advert manager.
    void HandleRewardedAdClosed(const void* sender) override;
    void HandleUserEarnedReward(const void* sender) override;
    void HandleRewardedAdOpening(const void* sender) override;
    void HandleRewardedAdFailedToShow(const void* sender) override;

  protected:
    void OnInstanceAwake() override;
    void OnInstanceDestroy() override;

  private:
    void FillLabels();
    // The texts that carry a part of their own (the mode of the end menu's best, the offer's reward), in
    // the language in force.
    void FillTopTexts(GameMode mode);
    void FillStartRewardText();
    // A language chosen while the screen stands: every text again.
    void RetellTexts();
    std::optional<GameMode> topMode_;
    void FitLifeGrid(int slots);
    bool abilityEffectShowing() const;
    // The backdrop stays while another popup still needs it.
    void HideBackdropUnlessNeeded();
    bool anyPopupOpen() const;
    bool KeysMayPause() const;
    void ContinueAfterCompleteOffer();
    void CloseGameItemPicker();
    bool IsStartAdvert(const void* sender) const;
    bool IsCompleteAdvert(const void* sender) const;
    void RestoreMusicAfterAdvert();
    engine::Routine ShowStartRewardGet();

    engine::Tween flashIn_, flashOut_;
    bool paused_ = false;
    bool focusSeen_ = true;
    bool runOver_ = false;
    bool runStarted_ = false;
    int lifeGridColumns_ = 0;  // the layout's own columns and cell, before any fitting
    engine::Vector2 lifeGridCell_{};
    int flashesRunning_ = 0;
    GameItemStatus itemStatus_ = GameItemStatus::None;

    RunResultKeeper keeper_;
    bool bonusOpen_ = false, resultShown_ = false;
    int bonusPages_ = 0, pageBoxCount_ = 0, pageOpened_ = 0;

    bool pickerOpen_ = false;

    bool startOfferOpen_ = false, completeOfferOpen_ = false;
    // The advert this screen asked to show, until it closed or failed; events of any other are ignored.
    const void* startAdvert_ = nullptr;
    const void* completeAdvert_ = nullptr;
    std::optional<ItemModel> startRewardOnShow_;  // the item on offer when the start advert was asked for
    bool startRewardGiven_ = false;
    std::optional<ItemModel> startRewardShown_;  // for the notice
};
