// GamePlayUIController: the overlay of the game scene. The heads-up display of a run (level, diamonds,
// boxes, lives, energy and the ability button, the item button, the jump buttons), the pause menu with the
// music and sound switches, the first-run tutorial and the screen flash. The end of the run, the item
// picker, the status cells and the advert offers come with their own screens; until they exist the steps
// that would open them are logged and skipped, and the end of a run keeps the player's progress itself
// (see RunResultKeeper).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/single_instance.h"
#include "engine/math.h"
#include "engine/tween.h"
#include "persistence/item_info_model.h"
#include "vocabulary/vocabulary.h"

namespace engine {
class Text;
class Image;
class Button;
}  // namespace engine
class UIParticleEffect;

class GamePlayUIController : public SingleInstance<GamePlayUIController>, public IRewardAdsActionInterface {
  public:
    // ---- heads-up display ----
    engine::Ref<engine::Text> levelText, diamondText, bonusBoxText;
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

    // ---- popups ----
    engine::Ref<engine::Button> bgButton;
    engine::Ref<engine::GameObject> pauseMenu;
    engine::Ref<engine::Image> _musicImage, _soundImage;
    std::string _musicOnSprite, _musicOffSprite, _soundOnSprite, _soundOffSprite;
    engine::Ref<engine::GameObject> _tutorialPanel, _tutorialCoverPanel;
    engine::Ref<engine::Button> _tutorialConfirmButton;
    engine::Ref<engine::GameObject> StartAdsPanel;

    // ---- localized labels ----
    engine::Ref<engine::Text> _textSettings, _textMenu, _textResume, _textSelectItem;
    engine::Ref<engine::Text> _textTutorialDiamond, _textTutorialLevel, _textTutorialGift, _textTutorialLives,
        _textTutorialMenu, _textTutorialAbility, _textTutorialItem, _textTutorialLeftJump,
        _textTutorialRightJump, _textTutorialOK;

    // ---- the end of the run (kept for the end-of-run screen) ----
    int _levelScore = 0, _diamondScore = 0, _bonusBoxNumber = 0;
    GameMode _gameMode = GameMode::None;
    CharacterId _charId = CharacterId::Robin;
    float _time = 0;
    std::vector<ItemModel> _boxItems;
    // Seconds from the end of a run to the restart while the game has no end-of-run screen.
    static constexpr float RestartWithoutEndMenuSeconds = 2.0f;

    void Start() override;
    void Update() override;

    // ---- called by the run state ----
    void InitializeUI(int maxLife, int remainLife, const std::string& lifeIcon,
                      const std::string& abilityIcon, engine::Color charColor,
                      engine::Color charSecondaryColor);
    void UpdateLevel(int levelNumber);
    void UpdateDiamond(int diamondNumber);
    void UpdateBonusBox(int number);
    void UpdateEnergy(float energyLevel, float maxEnergyLevel);
    void UpdateHat(int maxLife, int remainLife);
    void UpdateShouldShowItem(GameItemStatus status, std::shared_ptr<const ItemInfoModel> itemInfoModel);
    void UpdateShouldShowAbility(bool show);
    void SetupUIForStart();
    void FlashScreen(float duration, float maxAlpha, engine::Color color);
    void ShowEndMenu(GameMode mode, CharacterId charId, float time, int levelScore, int diamondScore,
                     int bonusBoxNumber);
    void ShowGameItemPicker(const std::vector<ItemModel>& items, std::shared_ptr<const ItemInfoModel> current,
                            GameItemPickAction action);
    void StartSpecialStatus(SpecialStatus status, float duration);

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

    // Rewarded adverts come with the advert manager; until then nobody sends these.
    void HandleRewardedAdClosed(const void*) override {}
    void HandleUserEarnedReward(const void*) override {}
    void HandleRewardedAdOpening(const void*) override {}
    void HandleRewardedAdFailedToShow(const void*) override {}

  protected:
    void OnInstanceAwake() override;

  private:
    void FillLabels();
    bool abilityEffectShowing() const;

    engine::Tween flashIn_, flashOut_;
    bool paused_ = false;
    bool focusSeen_ = true;
    bool runOver_ = false;
    GameItemStatus itemStatus_ = GameItemStatus::None;
};
