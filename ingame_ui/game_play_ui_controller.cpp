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
// The tint of the ability icon while the energy is not full; InitializeUI and UpdateEnergy share
// it.
constexpr engine::Color kAbilityGrey = engine::Color::Bytes(170, 170, 170).WithAlpha(0.6f);
}  // namespace

// Nothing is needed this early: Start and InitializeUI set the screen up.
void GamePlayUIController::OnInstanceAwake() {}

// ---- first run ----

void GamePlayUIController::FillLabels() {
    // Without a loaded language the labels keep the text they have.
    auto* l = LocalizationManager::Checked();
    if (!l || !l->LanguageScrpit) return;
    const LanguageScript& t = *l->LanguageScrpit;
    // With keys at hand (a desktop) the tutorial names them beside the taps; a touch-only device keeps
    // the tap wording.
    const bool keys = engine::Application::hasKeys();
    // Each row pairs a label with its text by pointer, so a new label needs only a new row. The
    // two top-score titles are written here without their mode, which FillTopTexts adds
    // afterwards.
    const std::pair<engine::Ref<engine::Text>*, const std::string*> labels[] = {
        {&display.textSettings, &t.ui_settings},
        {&display.textMenu, &t.ui_menu},
        {&display.textResume, &t.ui_resume},
        {&picker.textSelectItem, &t.ui_item_Select},
        {&display.textTutorialDiamond, &t.tut_diamond},
        {&display.textTutorialLevel, &t.tut_level},
        {&display.textTutorialGift, &t.tut_gift},
        {&display.textTutorialLives, &t.tut_lives},
        {&display.textTutorialMenu, keys ? &t.tut_menu_keys : &t.tut_menu},
        {&display.textTutorialAbility, keys ? &t.tut_ability_keys : &t.tut_ability},
        {&display.textTutorialItem, &t.tut_item},
        {&display.textTutorialLeftJump, keys ? &t.tut_left_keys : &t.tut_left},
        {&display.textTutorialRightJump, keys ? &t.tut_right_keys : &t.tut_right},
        {&display.textTutorialOK, &t.tut_ok},
        {&endOfRun.textGift, &t.ui_gift},
        {&picker.textConfirm, &t.ui_confirm},
        {&endOfRun.textBonusDone, &t.ui_done},
        {&endOfRun.textDiamondCollected, &t.ui_diamond_collected},
        {&endOfRun.textDiamondInTotal, &t.ui_diamond_total},
        {&endOfRun.textTop, &t.ui_top_game},
        {&endOfRun.textTopHero, &t.ui_top_hero},
        {&endOfRun.textRestart, &t.ui_restart},
        {&endOfRun.textEndMenu, &t.ui_menu},
        {&adverts.completeTitleText, &t.ui_ad_complete_title},
        {&adverts.completeConfirmButtonText, &t.ui_ad_complete_get},
        {&adverts.completeCancelButtonText, &t.ui_ad_complete_cancel},
    };
    // A label that is not set is skipped, so a screen may lack some of them.
    for (const auto& [label, text] : labels)
        if (*label) (*label)->text = *text;
    if (!keys) return;
    // The keys named are the player's own.
    const engine::Bindings& bound = engine::Engine::Get().input().bindings();
    // These are the four labels that received a key wording above. This pass reads back the text
    // just written by the first loop, so it has to run after it.
    const std::pair<engine::Ref<engine::Text>*, engine::Action> named[] = {
        {&display.textTutorialMenu, engine::Action::Pause},
        {&display.textTutorialAbility, engine::Action::Ability},
        {&display.textTutorialLeftJump, engine::Action::HopLeft},
        {&display.textTutorialRightJump, engine::Action::HopRight},
    };
    for (const auto& [label, action] : named)
        if (*label) (*label)->text = control_names::WithKeys((*label)->text, t, bound, action);
}

void GamePlayUIController::FillTopTexts(GameMode mode) {
    auto* l = LocalizationManager::Checked();
    if (!l || !l->LanguageScrpit) return;
    // Remembered so that RetellTexts can build the titles again in a new language. It is stored
    // only when a language is loaded; a call that returns above leaves the earlier mode in place.
    topMode_ = mode;
    const LanguageScript& t = *l->LanguageScrpit;
    const std::string& m = mode == GameMode::Hero ? t.ui_mode_hero_short : t.ui_mode_arcade_short;
    // The mode goes in brackets after the title, replacing the plain title from FillLabels.
    if (endOfRun.textTop) endOfRun.textTop->text = t.ui_top_game + " (" + m + ")";
    if (endOfRun.textTopHero) endOfRun.textTopHero->text = t.ui_top_hero + " (" + m + ")";
}

void GamePlayUIController::FillStartRewardText() {
    auto* l = LocalizationManager::Checked();
    if (!adverts.startRewardText || !adverts.startItemReward || !l || !l->LanguageScrpit) return;
    // The amount follows the wording after a plus sign: a reward of 5 ends in "+5".
    adverts.startRewardText->text =
        l->LanguageScrpit->ui_ad_complete_get + "+" + std::to_string(adverts.startItemReward->amount);
}

void GamePlayUIController::RetellTexts() {
    // The order matters: FillLabels resets the top titles to their plain form, and FillTopTexts
    // then puts the mode back. Before any mode is known the plain titles stay.
    FillLabels();
    if (topMode_) FillTopTexts(*topMode_);
    FillStartRewardText();
}

void GamePlayUIController::Start() {
    // Start fills the texts, then brings every panel to its resting state before deciding on the
    // tutorial and the start reward.
    FillLabels();
    // A language chosen while the screen stands (the settings, or a test) redraws its texts at once.
    if (auto* l = LocalizationManager::Checked())
        l->onLanguageChanged.AddListener([this] { RetellTexts(); }, this);
    if (auto* ads = AdsManager::Checked()) ads->SetupGameAdsHandler(this);
    ShowWidget(display.bgButton, false);
    Show(picker.panel, false);
    Show(display.pauseMenu, false);
    Show(endOfRun.endMenu, false);
    Show(endOfRun.bonusPanel, false);
    // A flash may already be running when Start comes; its image then stays on, and the end of the
    // last flash hides it.
    if (display.flashImage && flashesRunning_ == 0) display.flashImage->gameObject()->SetActive(false);
    // Hidden while empty; the first status cell shows it.
    Show(picker.statusPanel, false);
    if (display.abilityEffect) display.abilityEffect->gameObject()->SetActive(false);
    Show(adverts.startRewardGetPanel, false);
    Show(adverts.completePanel, false);
    ShowWidget(adverts.startButton, true);
    auto* system = SystemEnvironmentManager::Checked();
    if (system && system->ShouldShowTutorialPanel()) {
        Show(display.tutorialPanel, true);
        Show(display.tutorialCoverPanel, true);
        // Recorded as soon as the card is shown, without waiting for the player to confirm it.
        system->SetDidShowTutorialPanel();
    } else {
        // When the tutorial is not due its objects are removed altogether, so later code has to
        // test the references before using them.
        if (display.tutorialCoverPanel) engine::Destroy(display.tutorialCoverPanel.get());
        if (display.tutorialPanel) engine::Destroy(display.tutorialPanel.get());
    }
    // The reward offer appears only when its waiting time has passed; otherwise the start advert
    // is configured as off.
    if (SystemEnvironmentManager::CheckEventReady(
            SystemEnvironmentManager::Event_Key_Ads_Reward_Game_Start_Threshold,
            SystemEnvironmentManager::Start_Ads_Threshold_Time))
        ShowStartRewardAdsUI();
    else
        ConfigureStartAd(false);
    // The starting value for the focus check in Update. A screen that starts without focus is not
    // paused for it, since only a change from focused to unfocused counts.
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
    // The two branches exclude each other, so one key press cannot both resume and pause within a
    // frame.
    if (paused_) {
        // Escape and pad East resume through the pause menu's way back; another pause key or button
        // resumes here, unless the pause menu's focus took it (a pause bound to Enter presses a button).
        if (!focus.back && !focus.pressed && pauseKey && !Input::GetKeyDown(Key::Escape)) Resume();
    } else if (pauseKey && !focus.back && KeysMayPause()) {
        Pause();
    }
    // The paused flag already includes what the pause key did above, so a pause in this frame also
    // blocks the ability. The key goes through the button's own click, and is therefore refused
    // whenever UpdateEnergy has locked the button.
    const bool abilityKey = Input::GetActionDown(engine::Action::Ability);
    if (!paused_ && abilityKey && !focus.pressed && !focus.moved)
        if (display.abilityButton)
            if (auto* b = display.abilityButton->GetComponent<engine::Button>(); b && b->IsInteractable())
                b->onClick.Invoke();
    const bool focused = engine::Application::isFocused();
    // Pauses once, on the frame where the focus is lost. The early return at the top leaves the
    // remembered focus untouched, so a loss during an advert is noticed on the first frame after
    // it if the focus is still away. Unlike the pause key, this does not ask KeysMayPause.
    if (focusSeen_ && !focused && !paused_ && !runOver_) Pause();
    focusSeen_ = focused;
}

bool GamePlayUIController::KeysMayPause() const {
    // As a tap on the pause button would: not through the tutorial's cover nor over a popup.
    const bool tutorial = display.tutorialPanel && display.tutorialPanel->activeSelf();
    return !tutorial && !anyPopupOpen();
}

// ---- run set-up ----

void GamePlayUIController::InitializeUI(int maxLife, int remainLife, const std::string& lifeIcon,
                                        const std::string& abilityIcon, engine::Color charColor,
                                        engine::Color /*charSecondaryColor*/) {
    // Icons from an earlier call are removed first, so calling this again does not double the row.
    for (auto& img : display.lifeImages)
        if (img) engine::Destroy(img->gameObject());
    display.lifeImages.clear();
    // The grid is sized for the maximum number of lives, not the remaining ones, as lost lives
    // keep their place.
    FitLifeGrid(maxLife);
    if (display.lifePanel && !display.lifeIconPrefab.empty()) {
        for (int i = 0; i < maxLife; ++i) {
            engine::GameObject* icon =
                engine::Engine::Get().Instantiate(display.lifeIconPrefab, display.lifePanel->transform());
            auto* img = icon ? icon->GetComponent<engine::Image>() : nullptr;
            if (!img) continue;
            if (!lifeIcon.empty()) img->SetPicture(lifeIcon);
            // Lost lives are only dimmed: with a maximum of 5 and 3 remaining, icons 0 to 2 stay
            // full and 3 and 4 fade to 0.3.
            if (i >= remainLife) img->color.a = 0.3f;
            display.lifeImages.push_back(img);
        }
    }
    // The run has not begun yet, so the jump buttons take their stronger look until
    // SetupUIForStart.
    SetupJumpButtonColors(false);
    if (display.abilityIconImage) {
        if (!abilityIcon.empty()) display.abilityIconImage->SetPicture(abilityIcon);
        display.abilityIconImage->color = kAbilityGrey;
    }
    if (display.abilityFillImage) {
        display.abilityFillImage->fillAmount = 0;
        display.abilityFillImage->color = charColor;
    }
    // The ability starts empty and locked; UpdateEnergy unlocks it once the energy is full.
    if (display.abilityButton)
        if (auto* b = display.abilityButton->GetComponent<engine::Button>()) b->interactable = false;
    if (display.abilityEffect)
        display.abilityEffect->settings().startColor = engine::ParticleColorRange(charColor);
    RefreshAudioImages();
}

void GamePlayUIController::FitLifeGrid(int slots) {
    auto* grid = display.lifePanel ? display.lifePanel->GetComponent<engine::GridLayoutGroup>() : nullptr;
    auto* rect = display.lifePanel ? display.lifePanel->GetComponent<engine::RectTransform>() : nullptr;
    if (!grid || !rect) return;
    // The template's columns and cell size are saved on the first call only, because the lines
    // below overwrite them. Without this, a later call with fewer lives could not return to the
    // larger cells. Zero columns means nothing is saved yet, hence the minimum of 1.
    if (lifeGridColumns_ == 0) {
        lifeGridColumns_ = std::max(1, grid->constraintCount);
        lifeGridCell_ = grid->cellSize;
    }
    // Half the slots, rounded up, keeps the icons within two rows. With 5 template columns, 10
    // slots still use 5 columns and 11 need 6.
    const int columns = std::max(lifeGridColumns_, (slots + 1) / 2);
    const engine::Vector2 room = rect->size();
    // The gaps are taken off before the width is shared out: a panel 300 wide with 6 columns and
    // gaps of 10 leaves 250 / 6, about 41.7 for each cell.
    const float fit = (room.x - (columns - 1) * grid->spacing.x) / static_cast<float>(columns);
    // Cells stay square and never grow beyond the template's size; the floor of 1 keeps a very
    // narrow panel from giving a zero or negative size.
    const float side = std::max(1.0f, std::min({lifeGridCell_.x, lifeGridCell_.y, fit}));
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = columns;
    grid->cellSize = {side, side};
}

void GamePlayUIController::SetupJumpButtonColors(bool didStart) {
    // The controls are clearly visible before the run and nearly transparent during it.
    const float a = didStart ? 0.15f : 0.8f;
    engine::ColorSet set;
    // Starting from the left button's set keeps the colours not assigned here; the right button
    // then receives the same set.
    if (display.leftJumpButton) set = display.leftJumpButton->colors;
    const engine::Color white = engine::Color::White().WithAlpha(a);
    set.normalColor = set.highlightedColor = set.selectedColor = white;
    set.pressedColor = engine::Color::White().WithAlpha(0.4f);
    if (display.leftJumpButton) display.leftJumpButton->colors = set;
    if (display.rightJumpButton) display.rightJumpButton->colors = set;
    if (display.abilityButton)
        if (auto* img = display.abilityButton->GetComponent<engine::Image>()) img->color = white;
    if (display.itemPanel)
        if (auto* img = display.itemPanel->GetComponent<engine::Image>()) img->color = white;
}

void GamePlayUIController::SetupUIForStart() {
    runStarted_ = true;
    // From here on the arrows and Space are the run's.
    if (display.preRunKeys) display.preRunKeys->SetEnabled(false);
    // A hop by key can start the run under the tutorial's card (a tap cannot, the cover takes it): the
    // card goes, as if confirmed, so that it never hides the climb nor keeps the keys.
    ConfirmTutorial();
    SetupJumpButtonColors(true);
    // A hop by keyboard can start the run while the picker is open; the choice stays as last confirmed.
    CloseGameItemPicker();
    // The start offer is switched off once the run begins, before the adverts for later are
    // loaded.
    ConfigureStartAd(false);
    LoadGameStartRewardAds();
    LoadGameCompleteRewardAds();
    LoadBannerAd();
}

// ---- display ----

void GamePlayUIController::UpdateLevel(int levelNumber) {
    if (!display.levelText) return;
    display.levelText->text = std::to_string(levelNumber);
    const auto digits = static_cast<float>(display.levelText->text.size());
    // Beyond the digits that fit at full size the font shrinks in proportion: twice as many digits
    // give half the size. The text has at least one character, so the division is never by zero.
    display.levelText->fontSize = kLevelFontSize * std::min(1.0f, kLevelDigitsAtFullSize / digits);
}
void GamePlayUIController::UpdateDiamond(int diamondNumber) {
    if (display.diamondText) display.diamondText->text = std::to_string(diamondNumber);
}
void GamePlayUIController::UpdateBonusBox(int number) {
    if (display.bonusBoxText) display.bonusBoxText->text = std::to_string(number);
}

void GamePlayUIController::UpdateEnergy(float energyLevel, float maxEnergyLevel) {
    if (display.abilityFillImage)
        display.abilityFillImage->fillAmount = maxEnergyLevel > 0 ? energyLevel / maxEnergyLevel : 0;
    auto* button = display.abilityButton ? display.abilityButton->GetComponent<engine::Button>() : nullptr;
    if (energyLevel >= maxEnergyLevel) {
        if (button) button->interactable = true;
        if (display.abilityIconImage) display.abilityIconImage->color = engine::Color::White();
        SetFullEnergyAnimation(true);
    } else {
        if (button) button->interactable = false;
        if (display.abilityIconImage) display.abilityIconImage->color = kAbilityGrey;
    }
    // Between empty and full the effect is left as it is. It therefore goes on showing while a
    // full charge drains, although the button is already locked, and stops only at zero.
    if (energyLevel <= 0) SetFullEnergyAnimation(false);
}

bool GamePlayUIController::abilityEffectShowing() const {
    return display.abilityEffect && display.abilityEffect->gameObject()->activeSelf();
}

void GamePlayUIController::SetFullEnergyAnimation(bool start) {
    // A showing effect marks that the full charge has been announced, so repeated updates at full
    // energy do not replay the punch and the sound.
    if (start && !abilityEffectShowing()) {
        if (display.abilityFillImage)
            engine::UITweens::PunchScale(display.abilityFillImage.get(), {0.5f, 0.5f, 0}, 0.5f, 1, 1);
        Sound(AudioType::PowerUp);
    }
    if (!display.abilityEffect) return;
    display.abilityEffect->gameObject()->SetActive(start);
    // An effect that is already playing is left to run, not restarted.
    if (start && !display.abilityEffect->isPlaying()) display.abilityEffect->Play();
    if (!start) display.abilityEffect->Stop(true);
}

void GamePlayUIController::UpdateHat(int /*maxLife*/, int remainLife) {
    // Only the opacity changes here, with the same rule as in InitializeUI. The number of icons
    // stays, so a different maximum needs InitializeUI again.
    for (std::size_t i = 0; i < display.lifeImages.size(); ++i)
        if (display.lifeImages[i])
            display.lifeImages[i]->color.a = static_cast<int>(i) < remainLife ? 1.0f : 0.3f;
}

void GamePlayUIController::UpdateShouldShowAbility(bool show) {
    Show(display.abilityPanel, show);
}

void GamePlayUIController::UpdateShouldShowItem(GameItemStatus status,
                                                std::shared_ptr<const ItemInfoModel> item) {
    itemStatus_ = status;
    switch (status) {
        case GameItemStatus::Use:
            Show(display.itemPanel, true);
            if (display.itemImage) {
                if (item) display.itemImage->SetPicture(item->sprite);
                // In use without an item, the panel stays but its picture and use button are
                // hidden.
                display.itemImage->gameObject()->SetActive(item != nullptr);
            }
            ShowWidget(display.pickItemButton, false);
            ShowWidget(display.useItemButton, item != nullptr);
            break;
        case GameItemStatus::Pick:
            Show(display.itemPanel, true);
            if (display.itemImage)
                display.itemImage->SetPicture(item ? item->sprite : display.itemPickAddImage);
            ShowWidget(display.pickItemButton, true);
            ShowWidget(display.useItemButton, false);
            break;
        case GameItemStatus::None:
            // Hiding the panel is enough; the buttons inside are set again by the next Use or
            // Pick.
            Show(display.itemPanel, false);
            break;
    }
}

void GamePlayUIController::FlashScreen(float duration, float maxAlpha, engine::Color color) {
    // The player asked for no flashing in the settings.
    if (!display.flashImage || SystemEnvironmentManager::MotionReduced()) return;
    // Shown only while a flash runs: at rest it costs the screen nothing.
    display.flashImage->gameObject()->SetActive(true);
    // A count, not a flag, because a second flash can start before the first has ended.
    ++flashesRunning_;
    display.flashImage->color = color.WithAlpha(0);
    engine::Image* img = display.flashImage.get();
    // The flash rises for a fifth of its time and fades for the rest: a duration of 0.5 gives 0.1
    // up and 0.4 down.
    engine::UITweens::Fade(img, maxAlpha, duration / 5)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([this, img, duration] {
            engine::UITweens::Fade(img, 0, 4 * duration / 5)
                .SetEase(engine::Ease::Linear)
                .OnComplete([this, img] {
                    // Only the last flash to finish hides the image. With two overlapping, the
                    // first to end lowers the count from 2 to 1 and the image stays on.
                    if (--flashesRunning_ == 0) img->gameObject()->SetActive(false);
                });
        });
}

// ---- pause ----

void GamePlayUIController::Pause() {
    if (auto* a = AudioManager::Checked()) a->PauseRocketSound();
    Sound(AudioType::ButtonShow);
    Show(display.pauseMenu, true);
    ShowWidget(display.bgButton, true);
    paused_ = true;
    // The time scale is global and outlasts this screen, so each way out of the pause has to set
    // it back: Resume does so directly, GotoMenuScene through its transition.
    engine::Time::SetTimeScale(0);
    if (display.pauseMenu) UtilityMono::AnimateUIOpen(display.pauseMenu.get(), {});
}

void GamePlayUIController::Resume() {
    Sound(AudioType::ButtonDismiss);
    // The menu is hidden only when its closing animation ends. It must be hidden before the
    // backdrop is considered, since anyPopupOpen would still count it.
    UtilityMono::AnimateUIDismiss(display.pauseMenu.get(), [this] {
        Show(display.pauseMenu, false);
        HideBackdropUnlessNeeded();
    });
    // The run continues at once, without waiting for the menu's closing animation.
    paused_ = false;
    engine::Time::SetTimeScale(1);
    if (auto* a = AudioManager::Checked()) a->ResumeRocketSound();
}

void GamePlayUIController::GotoMenuScene() {
    Sound(AudioType::ButtonNormal);
    // The time scale is restored by the transition's callback, not on the tap, so a paused run
    // does not move on as soon as the button is pressed.
    if (auto* g = GlobalManager::Checked())
        g->StartTransition(g->MenuSceneOrFallback(), [] { engine::Time::SetTimeScale(1); });
}

void GamePlayUIController::ToggleMusic() {
    if (auto* s = SystemEnvironmentManager::Checked()) s->ToggleMusic();
    // The pictures are read back from the stored settings, not flipped here, so they cannot drift
    // from them.
    RefreshAudioImages();
}

void GamePlayUIController::ToggleSound() {
    if (auto* s = SystemEnvironmentManager::Checked()) s->ToggleSound();
    RefreshAudioImages();
}

void GamePlayUIController::RefreshAudioImages() {
    auto* s = SystemEnvironmentManager::Checked();
    // Without a settings manager both pictures show the off state.
    const bool music = s && s->systemModel.musicOn;
    const bool sound = s && s->systemModel.audioEffectOn;
    if (display.musicImage)
        display.musicImage->SetPicture(music ? display.musicOnSprite : display.musicOffSprite);
    if (display.soundImage)
        display.soundImage->SetPicture(sound ? display.soundOnSprite : display.soundOffSprite);
}

void GamePlayUIController::ConfirmTutorial() {
    // SetupUIForStart calls this whether or not the card is still there, hence the tests.
    if (display.tutorialCoverPanel) engine::Destroy(display.tutorialCoverPanel.get());
    if (display.tutorialPanel) engine::Destroy(display.tutorialPanel.get());
}

// ---- the backdrop ----

bool GamePlayUIController::anyPopupOpen() const {
    // A popup that does not exist counts as closed. The tutorial is not in this list; KeysMayPause
    // tests it separately.
    auto open = [](const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); };
    return open(display.pauseMenu) || open(picker.panel) || open(endOfRun.bonusPanel) ||
           open(endOfRun.endMenu) || open(adverts.completePanel) || open(adverts.startRewardGetPanel);
}

void GamePlayUIController::HideBackdropUnlessNeeded() {
    // The popups share one backdrop, so closing one must not remove it from under another. The
    // caller hides its own popup first.
    if (!anyPopupOpen()) ShowWidget(display.bgButton, false);
}
