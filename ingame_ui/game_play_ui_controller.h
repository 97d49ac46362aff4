// GamePlayUIController: the overlay of the game scene. The heads-up display of a run (level, diamonds,
// boxes, lives, energy and the ability button, the item button, the jump buttons), the pause menu with the
// music and sound switches, the first-run tutorial and the screen flash; the end of the run with its bonus
// boxes, result and rankings; the item picker and the status cells; the rewarded-advert offers before and
// after a run, as the advert manager's handler. Its fields come in four parts, one for each file that runs
// them: the display and pause in game_play_ui_controller.cpp, the end of the run in _end.cpp, the picker and
// status cells in _picker.cpp, the advert offers in _ads.cpp.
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
    // ---- the parts, each kept by the file that runs it ----
    // Content builds the pieces and sets them one by one after AddComponent (nothing reads them before
    // Start); the rest of each part is what its file keeps while the screen is up.

    // The heads-up display, pause, tutorial and flash (game_play_ui_controller.cpp). The backdrop behind
    // every popup is here too: each part shows it, the display hides it when no popup needs it.
    struct Display {
        engine::Ref<engine::Text> levelText, diamondText, bonusBoxText;
        // The life icons' container. With a grid layout, the icons keep to its rectangle in at most two
        // rows: more slots than the grid's columns hold in two rows get more columns of smaller cells.
        engine::Ref<engine::GameObject> lifePanel;
        std::string lifeIconPrefab;  // template path of one life icon
        std::vector<engine::Ref<engine::Image>> lifeImages;
        engine::Ref<engine::Button> leftJumpButton, rightJumpButton;
        engine::Ref<engine::GameObject> abilityButton;  // with a Button and an Image
        engine::Ref<engine::Image> abilityFillImage, abilityIconImage;
        engine::Ref<engine::GameObject> abilityPanel;
        engine::Ref<UIParticleEffect> abilityEffect;
        engine::Ref<engine::GameObject> itemPanel;  // with an Image
        engine::Ref<engine::Image> itemImage;
        engine::Ref<engine::Button> pickItemButton, useItemButton;
        std::string itemPickAddImage;  // picture shown on the item button when no item is chosen
        engine::Ref<engine::Image> flashImage;
        engine::Ref<engine::FocusGroup> preRunKeys;  // the keys of the offer and item button before the run
        engine::Ref<engine::Button> bgButton;
        engine::Ref<engine::GameObject> pauseMenu;
        engine::Ref<engine::Image> musicImage, soundImage;
        std::string musicOnSprite, musicOffSprite, soundOnSprite, soundOffSprite;
        engine::Ref<engine::GameObject> tutorialPanel, tutorialCoverPanel;
        engine::Ref<engine::Button> tutorialConfirmButton;
        // Localized labels.
        engine::Ref<engine::Text> textSettings, textMenu, textResume;
        engine::Ref<engine::Text> textTutorialDiamond, textTutorialLevel, textTutorialGift, textTutorialLives,
            textTutorialMenu, textTutorialAbility, textTutorialItem, textTutorialLeftJump,
            textTutorialRightJump, textTutorialOK;
    };

    // The end of the run: the bonus pages, the result panel on endMenu (game_play_ui_controller_end.cpp).
    struct EndOfRun {
        engine::Ref<engine::GameObject> endMenu;
        engine::Ref<GameResultController> result;
        engine::Ref<engine::GameObject> bonusPanel, boxPanel;
        engine::Ref<engine::Button> bonusDoneButton;
        std::string bonusBoxObject;  // template path of one bonus box
        engine::Ref<engine::Button> restartButton, endMenuButton;
        // Localized labels.
        engine::Ref<engine::Text> textGift, textBonusDone, textDiamondCollected, textDiamondInTotal, textTop,
            textTopHero, textRestart, textEndMenu;
        // The run that ended.
        int levelScore = 0, diamondScore = 0, bonusBoxNumber = 0;
        GameMode gameMode = GameMode::None;
        CharacterId charId = CharacterId::Robin;
        float time = 0;
        std::vector<ItemModel> boxItems;  // the rewards drawn so far, each already in the inventory
        bool isOpeningBonus = false;
    };

    // The item picker and the status cells (game_play_ui_controller_picker.cpp).
    struct Picker {
        engine::Ref<engine::GameObject> panel, scrollViewContent;
        std::string cellObject;  // template path of one picker cell
        engine::Ref<engine::Button> confirmButton;
        engine::Ref<engine::Text> textSelectItem, textConfirm;  // localized labels
        engine::Ref<engine::GameObject> statusPanel;
        std::vector<std::string> statusSprites;  // by SpecialStatus number
        std::string statusCellObject;            // template path of one status cell
        // While the picker is up, and the cells shown.
        std::shared_ptr<const ItemInfoModel> pickedItem;
        std::vector<ItemModel> availableItems;
        GameItemPickAction pickAction;
        std::map<SpecialStatus, engine::Ref<SpecialStatusCellController>> statusCells;
    };

    // The rewarded-advert offers before and after the run (game_play_ui_controller_ads.cpp).
    struct Adverts {
        engine::Ref<engine::GameObject> startPanel;
        engine::Ref<engine::Image> startRewardImage;
        engine::Ref<engine::Text> startRewardText;
        engine::Ref<engine::Button> startButton;
        engine::Ref<engine::GameObject> startRewardGetPanel;
        engine::Ref<engine::Image> startRewardGetImage;
        engine::Ref<engine::Text> startRewardGetText;
        engine::Ref<engine::GameObject> completePanel;
        engine::Ref<engine::Text> completeTitleText, completeRewardText, completeConfirmButtonText,
            completeCancelButtonText;
        engine::Ref<engine::Button> completeConfirmButton, completeCancelButton;
        // The offers as they stand.
        std::optional<ItemModel> startItemReward;
        bool startRewardGranted = false;
        bool musicOffForAdvert = false;  // the start advert turned the music off; it comes back after
        int completeItemRewardAmount = 0;
    };

    Display display;
    EndOfRun endOfRun;
    Picker picker;
    Adverts adverts;

    // The level counter's box and its font size: five digits fit at the full size; longer numbers get a
    // smaller font so they keep to the box.
    static constexpr float kLevelTextWidth = 320;
    static constexpr float kLevelFontSize = 88;
    static constexpr int kLevelDigitsAtFullSize = 5;
    static constexpr int BoxesPerPage = 5;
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
