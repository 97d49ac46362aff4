// The heads-up display, pause, tutorial and flash of the gameplay screen.
#include "ingame_ui/game_play_ui_controller.h"

#include "core/audio_manager.h"
#include "core/global_manager.h"
#include "core/utility_mono.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/ui_tween.h"
#include "ingame_ui/run_result_keeper.h"
#include "ingame_ui/ui_particle_effect.h"
#include "persistence/game_item_manager.h"
#include "persistence/localization_manager.h"
#include "persistence/system_environment_manager.h"

namespace {
void Sound(AudioType type) {
    if (auto* a = AudioManager::Instance) a->PlayAudio(type);
}
void Show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}
template <class W>
void ShowWidget(const engine::Ref<W>& w, bool on) {
    if (w) w->gameObject()->SetActive(on);
}
constexpr engine::Color kAbilityGrey = engine::Color::Bytes(170, 170, 170).WithAlpha(0.6f);
}  // namespace

void GamePlayUIController::OnInstanceAwake() {}

// ---- first run ----

void GamePlayUIController::FillLabels() {
    auto* l = LocalizationManager::Instance;
    if (!l || !l->LanguageScrpit) return;
    const LanguageScript& t = *l->LanguageScrpit;
    const std::pair<engine::Ref<engine::Text>*, const std::string*> labels[] = {
        {&_textSettings, &t.ui_settings},
        {&_textMenu, &t.ui_menu},
        {&_textResume, &t.ui_resume},
        {&_textSelectItem, &t.ui_item_Select},
        {&_textTutorialDiamond, &t.tut_diamond},
        {&_textTutorialLevel, &t.tut_level},
        {&_textTutorialGift, &t.tut_gift},
        {&_textTutorialLives, &t.tut_lives},
        {&_textTutorialMenu, &t.tut_menu},
        {&_textTutorialAbility, &t.tut_ability},
        {&_textTutorialItem, &t.tut_item},
        {&_textTutorialLeftJump, &t.tut_left},
        {&_textTutorialRightJump, &t.tut_right},
        {&_textTutorialOK, &t.tut_ok},
    };
    for (const auto& [label, text] : labels)
        if (*label) (*label)->text = *text;
}

void GamePlayUIController::Start() {
    FillLabels();
    engine::Log("advert manager not built yet: the gameplay screen is no advert handler");
    ShowWidget(bgButton, false);
    Show(pauseMenu, false);
    if (_abilityEffect) _abilityEffect->gameObject()->SetActive(false);
    auto* system = SystemEnvironmentManager::Instance;
    if (system && system->ShouldShowTutorialPanel()) {
        Show(_tutorialPanel, true);
        Show(_tutorialCoverPanel, true);
        system->SetDidShowTutorialPanel();
    } else {
        if (_tutorialCoverPanel) engine::Destroy(_tutorialCoverPanel.get());
        if (_tutorialPanel) engine::Destroy(_tutorialPanel.get());
    }
    // The start-advert offer needs the advert manager; until it exists the offer stays hidden.
    Show(StartAdsPanel, false);
    focusSeen_ = engine::Application::isFocused();
}

// ---- each frame: keyboard and focus ----

void GamePlayUIController::Update() {
    if (engine::Input::GetKeyDown(engine::Key::Escape)) {
        if (paused_)
            Resume();
        else
            Pause();
    }
    if (!paused_ &&
        (engine::Input::GetKeyDown(engine::Key::Space) || engine::Input::GetKeyDown(engine::Key::Up)))
        if (abilityButton)
            if (auto* b = abilityButton->GetComponent<engine::Button>(); b && b->IsInteractable())
                b->onClick.Invoke();
    const bool focused = engine::Application::isFocused();
    if (focusSeen_ && !focused && !paused_ && !runOver_) Pause();
    focusSeen_ = focused;
}

// ---- run set-up ----

void GamePlayUIController::InitializeUI(int maxLife, int remainLife, const std::string& lifeIcon,
                                        const std::string& abilityIcon, engine::Color charColor,
                                        engine::Color /*charSecondaryColor*/) {
    for (auto& img : lifeImages)
        if (img) engine::Destroy(img->gameObject());
    lifeImages.clear();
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
    SetupJumpButtonColors(true);
    Show(StartAdsPanel, false);
    engine::Log("advert manager not built yet: no adverts requested for the next occasions");
}

// ---- display ----

void GamePlayUIController::UpdateLevel(int levelNumber) {
    if (levelText) levelText->text = std::to_string(levelNumber);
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
    if (!_flashImage) return;
    _flashImage->color = color.WithAlpha(0);
    engine::Image* img = _flashImage.get();
    engine::UITweens::Fade(img, maxAlpha, duration / 5)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([img, duration] {
            engine::UITweens::Fade(img, 0, 4 * duration / 5).SetEase(engine::Ease::Linear);
        });
}

// ---- pause ----

void GamePlayUIController::Pause() {
    if (auto* a = AudioManager::Instance) a->PauseRocketSound();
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
        ShowWidget(bgButton, false);
    });
    paused_ = false;
    engine::Time::SetTimeScale(1);
    if (auto* a = AudioManager::Instance) a->ResumeRocketSound();
}

void GamePlayUIController::GotoMenuScene() {
    Sound(AudioType::ButtonNormal);
    if (auto* g = GlobalManager::Instance)
        g->StartTransition(g->MenuSceneOrFallback(), [] { engine::Time::SetTimeScale(1); });
}

void GamePlayUIController::Restart() {
    Sound(AudioType::ButtonHigh);
    ShowWidget(bgButton, false);
    if (auto* g = GlobalManager::Instance)
        g->StartTransition(ToInt(SceneId::GameLoading), [] { engine::Time::SetTimeScale(1); });
}

void GamePlayUIController::ToggleMusic() {
    if (auto* s = SystemEnvironmentManager::Instance) s->ToggleMusic();
    RefreshAudioImages();
}

void GamePlayUIController::ToggleSound() {
    if (auto* s = SystemEnvironmentManager::Instance) s->ToggleSound();
    RefreshAudioImages();
}

void GamePlayUIController::RefreshAudioImages() {
    auto* s = SystemEnvironmentManager::Instance;
    const bool music = s && s->systemModel.musicOn;
    const bool sound = s && s->systemModel.audioEffectOn;
    if (_musicImage) _musicImage->SetPicture(music ? _musicOnSprite : _musicOffSprite);
    if (_soundImage) _soundImage->SetPicture(sound ? _soundOnSprite : _soundOffSprite);
}

void GamePlayUIController::ConfirmTutorial() {
    if (_tutorialCoverPanel) engine::Destroy(_tutorialCoverPanel.get());
    if (_tutorialPanel) engine::Destroy(_tutorialPanel.get());
}

// ---- the screens still to come ----

void GamePlayUIController::ShowEndMenu(GameMode mode, CharacterId charId, float time, int levelScore,
                                       int diamondScore, int bonusBoxNumber) {
    _gameMode = mode;
    _charId = charId;
    _time = time;
    _levelScore = levelScore;
    _diamondScore = diamondScore;
    _bonusBoxNumber = bonusBoxNumber;
    runOver_ = true;
    engine::Log("end-of-run screen not built yet: the result is kept and the run restarts");
    _boxItems =
        RunResultKeeper::Keep({mode, charId, time, levelScore, diamondScore, bonusBoxNumber}).boxItems;
    _bonusBoxNumber = 0;
    Invoke([this] { Restart(); }, RestartWithoutEndMenuSeconds);
}

void GamePlayUIController::ShowGameItemPicker(const std::vector<ItemModel>& /*items*/,
                                              std::shared_ptr<const ItemInfoModel> /*current*/,
                                              GameItemPickAction /*action*/) {
    engine::Log("item picker not built yet: no item picked");
}

void GamePlayUIController::StartSpecialStatus(SpecialStatus status, float duration) {
    engine::Log("status cells not built yet: status " + std::to_string(ToInt(status)) + " for " +
                std::to_string(duration) + " s not shown");
}
