// The heads-up display, pause, tutorial and flash of the gameplay screen.
#include "ingame_ui/game_play_ui_controller.h"

#include <algorithm>

#include "ads/ads_manager.h"
#include "base/game_hold.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/ui_tween.h"
#include "persistence/control_names.h"
#include "persistence/game_item_manager.h"
#include "persistence/localization_manager.h"
#include "persistence/system_environment_manager.h"
#include "scene/audio_manager.h"
#include "scene/global_manager.h"
#include "scene/utility_mono.h"
#include "widgets/screen_widgets.h"
#include "widgets/ui_particle_effect.h"

namespace {
using namespace screen_widgets;
constexpr engine::Color kAbilityGrey = engine::Color::Bytes(170, 170, 170).WithAlpha(0.6f);
}  // namespace

void GamePlayUIController::OnInstanceAwake() {}

// ---- first run ----

void GamePlayUIController::FillLabels() {
    auto* l = LocalizationManager::Checked();
    if (!l || !l->LanguageScrpit) return;
    const LanguageScript& t = *l->LanguageScrpit;
    // With keys at hand (a desktop) the tutorial names them beside the taps; a touch-only device keeps
    // the tap wording.
    const bool keys = engine::Application::hasKeys();
    const std::pair<engine::Ref<engine::Text>*, const std::string*> labels[] = {
        {&_textSettings, &t.ui_settings},
        {&_textMenu, &t.ui_menu},
        {&_textResume, &t.ui_resume},
        {&_textSelectItem, &t.ui_item_Select},
        {&_textTutorialDiamond, &t.tut_diamond},
        {&_textTutorialLevel, &t.tut_level},
        {&_textTutorialGift, &t.tut_gift},
        {&_textTutorialLives, &t.tut_lives},
        {&_textTutorialMenu, keys ? &t.tut_menu_keys : &t.tut_menu},
        {&_textTutorialAbility, keys ? &t.tut_ability_keys : &t.tut_ability},
        {&_textTutorialItem, &t.tut_item},
        {&_textTutorialLeftJump, keys ? &t.tut_left_keys : &t.tut_left},
        {&_textTutorialRightJump, keys ? &t.tut_right_keys : &t.tut_right},
        {&_textTutorialOK, &t.tut_ok},
        {&_textGift, &t.ui_gift},
        {&_textItemPickConfirm, &t.ui_confirm},
        {&_textBonusDone, &t.ui_done},
        {&_textDiamondCollected, &t.ui_diamond_collected},
        {&_textDiamondInTotal, &t.ui_diamond_total},
        {&_textTop, &t.ui_top_game},
        {&_textTopHero, &t.ui_top_hero},
        {&_textRestart, &t.ui_restart},
        {&_textEndMenu, &t.ui_menu},
        {&CompleteAdsTitleText, &t.ui_ad_complete_title},
        {&CompleteAdsConfirmButtonText, &t.ui_ad_complete_get},
        {&CompleteAdsCancelButtonText, &t.ui_ad_complete_cancel},
    };
    for (const auto& [label, text] : labels)
        if (*label) (*label)->text = *text;
    if (!keys) return;
    // The keys named are the player's own.
    const engine::Bindings& bound = engine::Engine::Get().input().bindings();
    const std::pair<engine::Ref<engine::Text>*, engine::Action> named[] = {
        {&_textTutorialMenu, engine::Action::Pause},
        {&_textTutorialAbility, engine::Action::Ability},
        {&_textTutorialLeftJump, engine::Action::HopLeft},
        {&_textTutorialRightJump, engine::Action::HopRight},
    };
    for (const auto& [label, action] : named)
        if (*label) (*label)->text = control_names::WithKeys((*label)->text, t, bound, action);
}

void GamePlayUIController::FillTopTexts(GameMode mode) {
    auto* l = LocalizationManager::Checked();
    if (!l || !l->LanguageScrpit) return;
    topMode_ = mode;
    const LanguageScript& t = *l->LanguageScrpit;
    const std::string& m = mode == GameMode::Hero ? t.ui_mode_hero_short : t.ui_mode_arcade_short;
    if (_textTop) _textTop->text = t.ui_top_game + " (" + m + ")";
    if (_textTopHero) _textTopHero->text = t.ui_top_hero + " (" + m + ")";
}

void GamePlayUIController::FillStartRewardText() {
    auto* l = LocalizationManager::Checked();
    if (!StartAdRewardText || !StartItemReward || !l || !l->LanguageScrpit) return;
    StartAdRewardText->text =
        l->LanguageScrpit->ui_ad_complete_get + "+" + std::to_string(StartItemReward->amount);
}

void GamePlayUIController::RetellTexts() {
    FillLabels();
    if (topMode_) FillTopTexts(*topMode_);
    FillStartRewardText();
}

void GamePlayUIController::Start() {
    FillLabels();
    // A language chosen while the screen stands (the settings, or a test) redraws its texts at once.
    if (auto* l = LocalizationManager::Checked())
        l->onLanguageChanged.AddListener([this] { RetellTexts(); }, this);
    if (auto* ads = AdsManager::Checked()) ads->SetupGameAdsHandler(this);
    ShowWidget(bgButton, false);
    Show(_gameItemPickPanel, false);
    Show(pauseMenu, false);
    Show(endMenu, false);
    Show(_bonusPanel, false);
    if (_flashImage && flashesRunning_ == 0) _flashImage->gameObject()->SetActive(false);
    // Hidden while empty; the first status cell shows it.
    Show(_specialStatusPanel, false);
    if (_abilityEffect) _abilityEffect->gameObject()->SetActive(false);
    Show(StartRewardGetPanel, false);
    Show(CompleteAdsPanel, false);
    ShowWidget(StartAdButton, true);
    auto* system = SystemEnvironmentManager::Checked();
    if (system && system->ShouldShowTutorialPanel()) {
        Show(_tutorialPanel, true);
        Show(_tutorialCoverPanel, true);
        system->SetDidShowTutorialPanel();
    } else {
        if (_tutorialCoverPanel) engine::Destroy(_tutorialCoverPanel.get());
        if (_tutorialPanel) engine::Destroy(_tutorialPanel.get());
    }
    if (SystemEnvironmentManager::CheckEventReady(
            SystemEnvironmentManager::Event_Key_Ads_Reward_Game_Start_Threshold,
            SystemEnvironmentManager::Start_Ads_Threshold_Time))
        ShowStartRewardAdsUI();
    else
        ConfigureStartAd(false);
    focusSeen_ = engine::Application::isFocused();
}

void GamePlayUIController::OnInstanceDestroy() {
    // Leaving the scene while an advert had the music off gives it back.
    RestoreMusicAfterAdvert();
}

// ---- each frame: keyboard and focus ----

void GamePlayUIController::Update() {
    using engine::Input;
    using engine::Key;
    // The keys act on the run only: not over an advert, nor once the run is over (the popups of the end
    // take the keys through their focus groups).
    if (runOver_ || advertShowing() || GameHold::active()) return;
    // What the focus of a popup did with this frame's keys is not for the run as well.
    const engine::FocusActions& focus = engine::Engine::Get().ui().focus().actions();
    // The pause keys and buttons are the player's (Escape always among them, input_bindings.h).
    const bool pauseKey = Input::GetActionDown(engine::Action::Pause);
    if (paused_) {
        // Escape and pad East resume through the pause menu's way back; another pause key or button
        // resumes here, unless the pause menu's focus took it (a pause bound to Enter presses a button).
        if (!focus.back && !focus.pressed && pauseKey && !Input::GetKeyDown(Key::Escape)) Resume();
    } else if (pauseKey && !focus.back && KeysMayPause()) {
        Pause();
    }
    const bool abilityKey = Input::GetActionDown(engine::Action::Ability);
    if (!paused_ && abilityKey && !focus.pressed && !focus.moved)
        if (abilityButton)
            if (auto* b = abilityButton->GetComponent<engine::Button>(); b && b->IsInteractable())
                b->onClick.Invoke();
    const bool focused = engine::Application::isFocused();
    if (focusSeen_ && !focused && !paused_ && !runOver_) Pause();
    focusSeen_ = focused;
}

bool GamePlayUIController::KeysMayPause() const {
    // As a tap on the pause button would: not through the tutorial's cover nor over a popup.
    const bool tutorial = _tutorialPanel && _tutorialPanel->activeSelf();
    return !tutorial && !anyPopupOpen();
}

// ---- run set-up ----

void GamePlayUIController::InitializeUI(int maxLife, int remainLife, const std::string& lifeIcon,
                                        const std::string& abilityIcon, engine::Color charColor,
                                        engine::Color /*charSecondaryColor*/) {
    for (auto& img : lifeImages)
        if (img) engine::Destroy(img->gameObject());
    lifeImages.clear();
    FitLifeGrid(maxLife);
    if (lifePanel && !lifeIconPrefab.empty()) {
        for (int i = 0; i < maxLife; ++i) {
            engine::GameObject* icon =
                engine::Engine::Get().Instantiate(lifeIconPrefab, lifePanel->transform());
            auto* img = icon ? icon->GetComponent<engine::Image>() : nullptr;
            if (!img) continue;
            if (!lifeIcon.empty()) img->SetPicture(lifeIcon);
            if (i >= remainLife) img->color.a = 0.3f;
            lifeImages.push_back(img);
        }
    }
    SetupJumpButtonColors(false);
    if (abilityIconImage) {
        if (!abilityIcon.empty()) abilityIconImage->SetPicture(abilityIcon);
        abilityIconImage->color = kAbilityGrey;
    }
    if (abilityFillImage) {
        abilityFillImage->fillAmount = 0;
        abilityFillImage->color = charColor;
    }
    if (abilityButton)
        if (auto* b = abilityButton->GetComponent<engine::Button>()) b->interactable = false;
    if (_abilityEffect) _abilityEffect->settings().startColor = engine::ParticleColorRange(charColor);
    RefreshAudioImages();
}

void GamePlayUIController::FitLifeGrid(int slots) {
    auto* grid = lifePanel ? lifePanel->GetComponent<engine::GridLayoutGroup>() : nullptr;
    auto* rect = lifePanel ? lifePanel->GetComponent<engine::RectTransform>() : nullptr;
    if (!grid || !rect) return;
    if (lifeGridColumns_ == 0) {
        lifeGridColumns_ = std::max(1, grid->constraintCount);
        lifeGridCell_ = grid->cellSize;
    }
    const int columns = std::max(lifeGridColumns_, (slots + 1) / 2);
    const engine::Vector2 room = rect->size();
    const float fit = (room.x - (columns - 1) * grid->spacing.x) / static_cast<float>(columns);
    const float side = std::max(1.0f, std::min({lifeGridCell_.x, lifeGridCell_.y, fit}));
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = columns;
    grid->cellSize = {side, side};
}

void GamePlayUIController::SetupJumpButtonColors(bool didStart) {
    const float a = didStart ? 0.15f : 0.8f;
    engine::ColorSet set;
    if (leftJumpButton) set = leftJumpButton->colors;
    const engine::Color white = engine::Color::White().WithAlpha(a);
    set.normalColor = set.highlightedColor = set.selectedColor = white;
    set.pressedColor = engine::Color::White().WithAlpha(0.4f);
    if (leftJumpButton) leftJumpButton->colors = set;
    if (rightJumpButton) rightJumpButton->colors = set;
    if (abilityButton)
        if (auto* img = abilityButton->GetComponent<engine::Image>()) img->color = white;
    if (_gameItemPanel)
        if (auto* img = _gameItemPanel->GetComponent<engine::Image>()) img->color = white;
}

void GamePlayUIController::SetupUIForStart() {
    runStarted_ = true;
    // From here on the arrows and Space are the run's.
    if (_preRunKeys) _preRunKeys->SetEnabled(false);
    // A hop by key can start the run under the tutorial's card (a tap cannot, the cover takes it): the
    // card goes, as if confirmed, so that it never hides the climb nor keeps the keys.
    ConfirmTutorial();
    SetupJumpButtonColors(true);
    // A hop by keyboard can start the run while the picker is open; the choice stays as last confirmed.
    CloseGameItemPicker();
    ConfigureStartAd(false);
    LoadGameStartRewardAds();
    LoadGameCompleteRewardAds();
    LoadBannerAd();
}

// ---- display ----

void GamePlayUIController::UpdateLevel(int levelNumber) {
    if (!levelText) return;
    levelText->text = std::to_string(levelNumber);
    const auto digits = static_cast<float>(levelText->text.size());
    levelText->fontSize = kLevelFontSize * std::min(1.0f, kLevelDigitsAtFullSize / digits);
}
void GamePlayUIController::UpdateDiamond(int diamondNumber) {
    if (diamondText) diamondText->text = std::to_string(diamondNumber);
}
void GamePlayUIController::UpdateBonusBox(int number) {
    if (bonusBoxText) bonusBoxText->text = std::to_string(number);
}

void GamePlayUIController::UpdateEnergy(float energyLevel, float maxEnergyLevel) {
    if (abilityFillImage)
        abilityFillImage->fillAmount = maxEnergyLevel > 0 ? energyLevel / maxEnergyLevel : 0;
    auto* button = abilityButton ? abilityButton->GetComponent<engine::Button>() : nullptr;
    if (energyLevel >= maxEnergyLevel) {
        if (button) button->interactable = true;
        if (abilityIconImage) abilityIconImage->color = engine::Color::White();
        SetFullEnergyAnimation(true);
    } else {
        if (button) button->interactable = false;
        if (abilityIconImage) abilityIconImage->color = kAbilityGrey;
    }
    if (energyLevel <= 0) SetFullEnergyAnimation(false);
}

bool GamePlayUIController::abilityEffectShowing() const {
    return _abilityEffect && _abilityEffect->gameObject()->activeSelf();
}

void GamePlayUIController::SetFullEnergyAnimation(bool start) {
    if (start && !abilityEffectShowing()) {
        if (abilityFillImage)
            engine::UITweens::PunchScale(abilityFillImage.get(), {0.5f, 0.5f, 0}, 0.5f, 1, 1);
        Sound(AudioType::PowerUp);
    }
    if (!_abilityEffect) return;
    _abilityEffect->gameObject()->SetActive(start);
    if (start && !_abilityEffect->isPlaying()) _abilityEffect->Play();
    if (!start) _abilityEffect->Stop(true);
}

void GamePlayUIController::UpdateHat(int /*maxLife*/, int remainLife) {
    for (std::size_t i = 0; i < lifeImages.size(); ++i)
        if (lifeImages[i]) lifeImages[i]->color.a = static_cast<int>(i) < remainLife ? 1.0f : 0.3f;
}

void GamePlayUIController::UpdateShouldShowAbility(bool show) {
    Show(abilityPanel, show);
}

void GamePlayUIController::UpdateShouldShowItem(GameItemStatus status,
                                                std::shared_ptr<const ItemInfoModel> item) {
    itemStatus_ = status;
    switch (status) {
        case GameItemStatus::Use:
            Show(_gameItemPanel, true);
            if (_gameItemImage) {
                if (item) _gameItemImage->SetPicture(item->sprite);
                _gameItemImage->gameObject()->SetActive(item != nullptr);
            }
            ShowWidget(_pickItemButton, false);
            ShowWidget(_useItemButton, item != nullptr);
            break;
        case GameItemStatus::Pick:
            Show(_gameItemPanel, true);
            if (_gameItemImage) _gameItemImage->SetPicture(item ? item->sprite : itemPickAddImage);
            ShowWidget(_pickItemButton, true);
            ShowWidget(_useItemButton, false);
            break;
        case GameItemStatus::None:
            Show(_gameItemPanel, false);
            break;
    }
}

void GamePlayUIController::FlashScreen(float duration, float maxAlpha, engine::Color color) {
    // The player asked for no flashing in the settings.
    if (!_flashImage || SystemEnvironmentManager::MotionReduced()) return;
    // Shown only while a flash runs: at rest it costs the screen nothing.
    _flashImage->gameObject()->SetActive(true);
    ++flashesRunning_;
    _flashImage->color = color.WithAlpha(0);
    engine::Image* img = _flashImage.get();
    engine::UITweens::Fade(img, maxAlpha, duration / 5)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([this, img, duration] {
            engine::UITweens::Fade(img, 0, 4 * duration / 5)
                .SetEase(engine::Ease::Linear)
                .OnComplete([this, img] {
                    if (--flashesRunning_ == 0) img->gameObject()->SetActive(false);
                });
        });
}

// ---- pause ----

void GamePlayUIController::Pause() {
    if (auto* a = AudioManager::Checked()) a->PauseRocketSound();
    Sound(AudioType::ButtonShow);
    Show(pauseMenu, true);
    ShowWidget(bgButton, true);
    paused_ = true;
    engine::Time::SetTimeScale(0);
    if (pauseMenu) UtilityMono::AnimateUIOpen(pauseMenu.get(), {});
}

void GamePlayUIController::Resume() {
    Sound(AudioType::ButtonDismiss);
    UtilityMono::AnimateUIDismiss(pauseMenu.get(), [this] {
        Show(pauseMenu, false);
        HideBackdropUnlessNeeded();
    });
    paused_ = false;
    engine::Time::SetTimeScale(1);
    if (auto* a = AudioManager::Checked()) a->ResumeRocketSound();
}

void GamePlayUIController::GotoMenuScene() {
    Sound(AudioType::ButtonNormal);
    if (auto* g = GlobalManager::Checked())
        g->StartTransition(g->MenuSceneOrFallback(), [] { engine::Time::SetTimeScale(1); });
}

void GamePlayUIController::ToggleMusic() {
    if (auto* s = SystemEnvironmentManager::Checked()) s->ToggleMusic();
    RefreshAudioImages();
}

void GamePlayUIController::ToggleSound() {
    if (auto* s = SystemEnvironmentManager::Checked()) s->ToggleSound();
    RefreshAudioImages();
}

void GamePlayUIController::RefreshAudioImages() {
    auto* s = SystemEnvironmentManager::Checked();
    const bool music = s && s->systemModel.musicOn;
    const bool sound = s && s->systemModel.audioEffectOn;
    if (_musicImage) _musicImage->SetPicture(music ? _musicOnSprite : _musicOffSprite);
    if (_soundImage) _soundImage->SetPicture(sound ? _soundOnSprite : _soundOffSprite);
}

void GamePlayUIController::ConfirmTutorial() {
    if (_tutorialCoverPanel) engine::Destroy(_tutorialCoverPanel.get());
    if (_tutorialPanel) engine::Destroy(_tutorialPanel.get());
}

// ---- the backdrop ----

bool GamePlayUIController::anyPopupOpen() const {
    auto open = [](const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); };
    return open(pauseMenu) || open(_gameItemPickPanel) || open(_bonusPanel) || open(endMenu) ||
           open(CompleteAdsPanel) || open(StartRewardGetPanel);
}

void GamePlayUIController::HideBackdropUnlessNeeded() {
    if (!anyPopupOpen()) ShowWidget(bgButton, false);
}
