/*
 * Runs the main menu's screen: it fills the labels, routes taps and keys, and leads the player
 * into a run or an unlock. A run started from the menu goes through StartGame, which turns back a
 * locked character, and the other entries mostly test Accepting first so that input is dropped
 * while the menu is leaving, in transition or just closed over. One shared popup serves the
 * unlocks, upgrades and notices; an opener raises the backdrop and hands over an action, and the
 * action does the work and takes the backdrop down. Holdings and settings live in the managers and
 * are read again when needed, with null checks because a manager may be absent. After a change the
 * widgets are redrawn from that state.
 */
#include "menu/main_menu_ui_controller.h"

#include "ads/ads_manager.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "menu/char_panel_controller.h"
#include "menu/char_scroll_controller.h"
#include "menu/controls_panel_controller.h"
#include "menu/main_menu_popup_controller.h"
#include "menu/menu_button_controller.h"
#include "menu/stats_panel_controller.h"
#include "persistence/character_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/menu_texts.h"
#include "persistence/system_environment_manager.h"
#include "scene/audio_manager.h"
#include "scene/global_manager.h"
#include "scene/scene_transition_controller.h"
#include "scene/utility.h"
#include "scene/utility_mono.h"
#include "widgets/screen_widgets.h"
#include "widgets/ui_particle_effect.h"

using menu_texts::AbilityDescription;
using menu_texts::Texts;
using Env = SystemEnvironmentManager;

namespace {
// Works from left to right and resumes after the text just put in, so a replacement that contains
// the pattern is not scanned again. The pattern must not be empty: an empty one is found at every
// position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Borrowed pointer to the chosen character, null when there is no manager or no choice yet.
// Callers treat null as "not locked" by testing `c && !c->characterUnlock`, so a missing character
// does not bring up the unlock popup.
CharacterModel* Current() {
    auto* cm = CharacterManager::Checked();
    return cm ? cm->CurrentCharacter.get() : nullptr;
}
}  // namespace

void MainMenuUIController::OnInstanceAwake() {
    // The labels are filled when the screen first runs: the scene gives this component its widgets after
    // making it.
}

// Looks the amount up on each call and keeps no copy, so actions that run long after a popup
// opened still compare against the present holding. A missing manager or item counts as 0, which
// makes a positive price unpayable.
int MainMenuUIController::DiamondsHeld() {
    auto* items = GameItemManager::Checked();
    const ItemModel* d = items ? items->itemModelForId(GameItem::Diamond) : nullptr;
    return d ? d->amount : 0;
}

void MainMenuUIController::RefreshDiamondText() {
    if (diamondText) diamondText->text = std::to_string(DiamondsHeld());
}

// The order of the pushes is the order in which the focus moves: settings, daily, the current
// page's skills and stats, the start button while it counts, then the two modes. The pointers are
// borrowed and the list is built anew on each call, since turning a page or unlocking a character
// changes what belongs in it.
std::vector<engine::Selectable*> MainMenuUIController::FocusOrder() const {
    std::vector<engine::Selectable*> out;
    // Drops null entries, so the callers below can pass a widget that may be unset without testing
    // it first.
    auto add = [&out](engine::Selectable* s) {
        if (s) out.push_back(s);
    };
    if (_SettingMenu) add(_SettingMenu->_button.get());
    if (_DailyMenu) add(_DailyMenu->_button.get());
    if (auto* carousel = charSelector ? charSelector->GetComponent<CharScrollController>() : nullptr) {
        // The page is checked against both ends before it is used as an index, so an empty
        // carousel or a negative page adds no panel buttons.
        const int page = carousel->currentPage();
        if (page >= 0 && page < static_cast<int>(carousel->charPanelControllers.size()))
            if (CharPanelController* panel = carousel->charPanelControllers[page].get()) {
                add(panel->skill1ButtonObject.get());
                add(panel->skill2ButtonObject.get());
                for (const auto& stats : panel->statsPanelControllerList)
                    if (stats) add(stats->buttonObject.get());
            }
    }
    // The start button is there to be seen only for a locked character ("Unlock"); for an unlocked one it is
    // clear and the mode buttons start the run.
    if (const CharacterModel* c = Current(); startButton && c && !c->characterUnlock)
        add(startButton->GetComponent<engine::Button>());
    if (_ArcadeModeMenu) add(_ArcadeModeMenu->_button.get());
    if (_HeroModeMenu) add(_HeroModeMenu->_button.get());
    return out;
}

bool MainMenuUIController::settingsOpen() const {
    return settingPanel && settingPanel->activeSelf();
}

bool MainMenuUIController::controlsOpen() const {
    return controlsPanel && controlsPanel->isOpen();
}

bool MainMenuUIController::popupOpen() const {
    return popupPanelController && popupPanelController->isOpen();
}

// The gate for player input. It closes for good once a run has begun to load, for a short while
// after the backdrop goes down, and for as long as the scene transition runs. With no
// GlobalManager or no transition controller, only the first two count.
bool MainMenuUIController::Accepting() const {
    if (leaving_ || engine::Time::unscaledTime() < quietUntil_) return false;
    const GlobalManager* g = GlobalManager::Checked();
    return !(g && g->transitionController && g->transitionController->isTransitioning());
}

void MainMenuUIController::ShowBG(bool on) {
    if (!_bgButton) return;
    // The quiet time starts only when a visible backdrop is hidden. Hiding one that is already
    // down must not renew it, or repeated calls would keep the menu deaf. The state is read before
    // SetActive changes it.
    if (!on && _bgButton->activeSelf()) quietUntil_ = engine::Time::unscaledTime() + AfterCloseQuietSeconds;
    _bgButton->SetActive(on);
}

// Dismissing the popup does not lower the backdrop by itself, so the two are paired here. Because
// ShowBG starts the quiet time, anything that has to pass Accepting must run before this call.
void MainMenuUIController::ClosePopupAndBG() {
    if (popupPanelController) popupPanelController->DismissPopup();
    ShowBG(false);
}

// Can be run at any time and as often as needed: it only writes texts, and skips the widgets that
// are not set. Start, the language listener and CycleLanguage all use it, so a new label added
// here follows a language change too.
void MainMenuUIController::FillTexts() {
    const LanguageScript& t = Texts();
    if (_settings) _settings->text = t.ui_settings;
    if (_musicLabel) _musicLabel->text = t.ui_music;
    if (_soundLabel) _soundLabel->text = t.ui_sound;
    if (_reduceMotionLabel) _reduceMotionLabel->text = t.ui_reduce_motion;
    if (_highContrastLabel) _highContrastLabel->text = t.ui_high_contrast;
    if (_languageLabel) _languageLabel->text = t.ui_language;
    if (_controlsLabel) _controlsLabel->text = t.ui_controls;
    if (_okLabel) _okLabel->text = t.ui_ok;
    if (_languageValue) {
        const Env* env = Env::Checked();
        // This is the saved choice, not the language in force: a player on System sees the System
        // label, whatever language that resolves to. Without the manager it falls back to System.
        const LanguageChoice choice = env ? env->LanguageChoiceSaved() : LanguageChoice::System;
        // Each language by its own name, so that a player who cannot read the one in force finds theirs.
        _languageValue->text = choice == LanguageChoice::English   ? t.ui_language_english
                               : choice == LanguageChoice::Chinese ? t.ui_language_chinese
                                                                   : t.ui_language_system;
    }
    if (controlsPanel) controlsPanel->Refresh();
}

// The order matters towards the end: SetupMenu may open the hero-mode announcement, so the
// backdrop is settled only after it has run.
void MainMenuUIController::Start() {
    FillTexts();
    // A language chosen in the settings redraws the whole menu at once: labels, mode cards, the
    // carousel's pages and the start button.
    if (auto* l = LocalizationManager::Checked())
        l->onLanguageChanged.AddListener(
            [this] {
                FillTexts();
                // The mode cards and the start button take their texts when they are configured,
                // not from FillTexts, so both have to be configured again for the new language.
                SetupMenu();
                ConfigureStartButton();
                if (auto* c = charSelector ? charSelector->GetComponent<CharScrollController>() : nullptr)
                    c->RefreshCharPanels();
            },
            this);

    if (auto* audio = AudioManager::Checked()) audio->PlayBGMOnMenu();
    RefreshDiamondText();
    SetupMenu();
    RefreshAudioImages();
    if (settingPanel) settingPanel->SetActive(false);
    if (controlsPanel && controlsPanel->panel) controlsPanel->panel->SetActive(false);
    // The hero-mode announcement that SetupMenu may have opened keeps its backdrop: without it the menu
    // behind would take taps meant for the popup.
    if (!popupOpen()) ShowBG(false);
    // Asked for as soon as the menu starts, which gives the advert the time spent in the menu to
    // load.
    LoadGameStartRewardAds();
}

void MainMenuUIController::Update() {
    // The focus starts on what starts a run: the start button when it shows (a locked character's
    // "Unlock"), else Arcade.
    if (_focusKeys) {
        // Worked out in each update, because turning the carousel or unlocking a character changes
        // the answer. With no character chosen the default is Arcade; it is null if the widget
        // wanted is missing.
        const CharacterModel* c = Current();
        engine::Button* start = startButton ? startButton->GetComponent<engine::Button>() : nullptr;
        _focusKeys->defaultSelectable =
            c && !c->characterUnlock ? start : (_ArcadeModeMenu ? _ArcadeModeMenu->_button.get() : nullptr);
    }
    HandleKeys();
}

void MainMenuUIController::HandleKeys() {
    using engine::GamepadButton;
    using engine::Input;
    using engine::Key;
    // Shares the gate used by the taps, so a key press cannot act during the quiet time or a
    // transition either.
    if (!Accepting()) return;
    // The popup and the settings take their keys through their focus groups (ui_focus.h), and so does
    // the main screen for up, down, Enter, Space and pad South; here only what is the menu's own: left
    // and right turn the carousel, pad Start starts the run as the start button would.
    if (settingsOpen() || popupOpen() || controlsOpen()) return;
    // A press that the focus system already reports as an action ends the handling here, so that
    // one press does not do two things in the same frame.
    if (engine::Engine::Get().ui().focus().actions().pressed) return;
    if (Input::GetButtonDown(GamepadButton::Start)) {
        // As a tap would: not while the carousel moves.
        auto* b = startButton ? startButton->GetComponent<engine::Button>() : nullptr;
        // The button's own state is tested by hand because this path does not go through a tap. A
        // start button without a Button component does not hold the run back.
        if (!b || b->interactable) StartButtonDidTap();
        return;
    }
    const bool left = Input::GetKeyDown(Key::Left) || Input::GetKeyDown(Key::A) ||
                      Input::GetButtonDown(GamepadButton::DpadLeft);
    const bool right = Input::GetKeyDown(Key::Right) || Input::GetKeyDown(Key::D) ||
                       Input::GetButtonDown(GamepadButton::DpadRight);
    // Left and right pressed in the same frame cancel out. Otherwise left turns by -1 and right by
    // +1; the carousel decides what happens at its ends.
    if (left != right)
        if (auto* carousel = charSelector ? charSelector->GetComponent<CharScrollController>() : nullptr)
            carousel->TurnPage(left ? -1 : +1);
}

// ---- mode buttons and the start of a run ----

void MainMenuUIController::SetupMenu() {
    // Redraws the mode cards from the saved state, so it can be called again after an unlock or a
    // language change. The announcement comes last, after the cards are configured, and may leave
    // the popup open when this returns.
    const LanguageScript& t = Texts();
    Env* env = Env::Checked();
    // Without the environment manager the hero mode is shown as locked, and the last line of this
    // method then opens no announcement.
    const bool heroUnlocked = env && env->IsHeroModeUnlocked();
    if (_ArcadeModeMenu) _ArcadeModeMenu->ConfigureMenuButton(t.ui_menu_title_arcade, std::nullopt, true, 0);
    if (_HeroModeMenu) {
        // The inner call fills {level} and the outer one {diamond}, so a translation may put the
        // two in either order, repeat them or leave one out.
        const std::string desc = ReplaceAll(
            ReplaceAll(t.ui_menu_hero_unlock_condition, "{level}", std::to_string(Env::HeroModeUnlockLevel)),
            "{diamond}", std::to_string(Env::HeroModeUnlockDiamond));
        _HeroModeMenu->ConfigureMenuButton(t.ui_menu_title_hero, desc, heroUnlocked,
                                           Env::HeroModeUnlockDiamond);
        if (_HeroModeMenu->_iconImage) _HeroModeMenu->_iconImage->SetPicture(heroUnlocked ? _strong : _lock);
    }
    if (_SettingMenu) _SettingMenu->ConfigureMenuButton(t.ui_menu_title_setting, std::nullopt, true, 0);
    if (_DailyMenu) _DailyMenu->ConfigureMenuButton(t.ui_daily, std::nullopt, true, 0);
    // Opens the announcement when the condition is met but the unlock is not yet recorded. The
    // announcement records it and calls this method again on closing; with the unlock recorded,
    // the test fails and the popup does not return.
    if (env && !heroUnlocked && env->IsHeroModeUnlockConditionMeet()) ShowUnlockHeroModeDonePopup();
}

void MainMenuUIController::ArcadeModeMenuButtonDidTap() {
    // Needs no checks of its own: StartGame tests Accepting and the character's lock.
    StartGame(GameMode::Arcade);
}

void MainMenuUIController::HeroModeMenuButtonDidTap() {
    if (!Accepting()) return;
    // The mode's lock is looked at before the character's. With both locked the player is offered
    // the hero mode first; the character's popup appears only once StartGame is reached.
    if (Env::Checked() && Env::Checked()->IsHeroModeUnlocked())
        StartGame(GameMode::Hero);
    else
        ShowHeroModeUnlockPopup();
}

void MainMenuUIController::StartGame(GameMode mode) {
    // Tested here although some callers have tested it already, because the Arcade button and
    // StartDaily come straight in.
    if (!Accepting()) return;
    const CharacterModel* c = Current();
    if (c && !c->characterUnlock) {
        ShowCharacterUnlockPopup();
        return;
    }
    GlobalManager* g = GlobalManager::Checked();
    if (!g) return;
    // The menu's modes climb the session's levels; only the Daily entry arms the day's.
    if (!startingDaily_) daily::Disarm();
    // Written before the transition is asked for, so the mode is in place by the time the next
    // scene can read it. If the transition is refused the value stays, and the next start
    // overwrites it.
    g->_startGameMode = mode;
    Sound(AudioType::ButtonHigh);
    // Once the way into the run has started, the menu stays as it is: a second tap starts nothing.
    if (g->StartTransition(ToInt(SceneId::GameLoading))) leaving_ = true;
}

// ---- the daily climb ----

std::string MainMenuUIController::DailyRankingBody(const LanguageScript& t, const daily::DailyBook& book,
                                                   const DailyDate& today, std::size_t pastDays) {
    using daily::Fill;
    // Shared by today's line and the past ones, so both fill the same three placeholders; each
    // pattern uses those it needs.
    auto result = [&t](const std::string& pattern, const daily::DayRecord& d) {
        return Fill(pattern,
                    {{"date", daily::FormatDate(d.date)},
                     {"level", std::to_string(d.bestLevel)},
                     {"diamonds", daily::Diamonds(t.ui_diamonds, t.ui_diamonds_one, d.bestDiamonds)}});
    };
    std::string body = Fill(t.ui_daily_today, {{"date", daily::FormatDate(today)}}) + "\n";
    // Null when the day has no record, in which case the line says there was no run instead of
    // showing zeros.
    const daily::DayRecord* best = book.Find(today);
    body += best ? result(t.ui_daily_best, *best) : t.ui_daily_no_run;
    std::string past;
    std::size_t shown = 0;
    for (const daily::DayRecord& d : book.days) {
        // Tested before the record is used, so a pastDays of 0 lists nothing. Records are taken in
        // the order of the book: with pastDays 2, today the 10th and records for the 11th, 10th,
        // 9th, 8th and 7th, the first two are skipped, the 9th and 8th are listed and the 7th is
        // left out. The days listed are the latest ones only if the book is kept newest first.
        if (shown == pastDays) break;
        if (d.date >= today) continue;  // today above; a day ahead of this clock is not past
        past += "\n" + result(t.ui_daily_day, d);
        ++shown;
    }
    // The heading is added only when there is a day to put under it. Each entry brings its own
    // leading line break, so none is needed after the heading.
    if (!past.empty()) body += "\n\n" + t.ui_daily_past + past;
    return body;
}

void MainMenuUIController::DailyMenuButtonDidTap() {
    if (!Accepting()) return;
    // Checked before the ranking opens, so that its Play button is not offered for a character
    // that StartGame would turn back.
    if (const CharacterModel* c = Current(); c && !c->characterUnlock) {
        ShowCharacterUnlockPopup();
        return;
    }
    if (!popupPanelController) return;
    ShowBG(true);
    // Taken once and used for both the ranking and the action. If the popup stays open past
    // midnight UTC, Play still starts the day the player was shown.
    const DailyDate today = daily::TodayUtc();
    const LanguageScript& t = Texts();
    // The action runs after this method has returned, when the menu may be gone. It therefore
    // holds a Ref and tests it before use, instead of capturing `this`; the other popup actions
    // here do the same.
    engine::Ref<MainMenuUIController> self(this);
    popupPanelController->ShowDailyPopup(t.ui_daily_title, DailyRankingBody(t, daily::LoadBook().book, today),
                                         t.ui_daily_play, [self, today](UIActionType action) {
                                             if (!self) return;
                                             // Started before the popup closes: the closing tap's quiet
                                             // time is for what lies under the popup, not for Play.
                                             if (action == UIActionType::Confirm) self->StartDaily(today);
                                             self->ClosePopupAndBG();
                                         });
}

// Arms the day, then starts an ordinary Arcade run. The flag is up only around StartGame, to keep
// it from disarming the day as it does for the menu's own modes. Success is read from leaving_,
// which StartGame sets only when the transition was accepted.
void MainMenuUIController::StartDaily(const DailyDate& date) {
    daily::Arm(date);
    startingDaily_ = true;
    StartGame(GameMode::Arcade);
    startingDaily_ = false;
    if (!leaving_) daily::Disarm();  // refused (a transition under way): nothing stays armed
}

// Offers the chosen character's unlock, not the hero mode's. It does nothing when that character
// is already unlocked or none is chosen.
void MainMenuUIController::unlockHero() {
    if (!Accepting()) return;
    if (const CharacterModel* c = Current(); c && !c->characterUnlock) ShowCharacterUnlockPopup();
}

void MainMenuUIController::StartButtonDidTap() {
    if (!Accepting()) return;
    const CharacterModel* c = Current();
    if (c && !c->characterUnlock)
        ShowCharacterUnlockPopup();
    else
        StartGame(GameMode::Arcade);
}

// Gives the start button one of three looks: start for an unlocked character, unlock in the action
// colour when the character can be unlocked now, and unlock in the disabled colour when it cannot.
// The last is a colour only: the button still takes taps, which open the popup showing what is
// lacking. Call it again after the character, the holdings or the language changes.
void MainMenuUIController::ConfigureStartButton() {
    const CharacterModel* c = Current();
    if (!startButton || !c) return;
    auto* image = startButton->GetComponent<engine::Image>();
    auto* label = startButton->GetComponentInChildren<engine::Text>(true);
    const LanguageScript& t = Texts();
    engine::Color color = Utility::buttonColor;
    if (c->characterUnlock) {
        if (label) label->text = t.ui_start;
    } else {
        if (label) label->text = t.ui_unlock;
        const CharacterManager* characters = CharacterManager::Checked();
        color = characters && characters->CanUnlockCurrentCharacter() ? Utility::buttonActionColor
                                                                      : Utility::buttonDisableColor;
    }
    if (image) {
        image->color = color.WithAlpha(1);
        image->raycastTarget = true;
    }
}

// ---- the hero mode ----

void MainMenuUIController::ShowHeroModeUnlockPopup() {
    // Has no Accepting test; the tap handler that calls it has made one.
    if (!popupPanelController) return;
    ShowBG(true);
    engine::Ref<MainMenuUIController> self(this);
    popupPanelController->ShowHeroModeUnlockPopup(
        "", DiamondsHeld(), Env::HeroModeUnlockDiamond, [self](UIActionType action) {
            if (!self) return;
            // Closed before the purchase, not after: a successful one opens the announcement in
            // the same popup, and a later close would take that down at once.
            self->ClosePopupAndBG();
            if (action != UIActionType::Confirm) return;
            Env* env = Env::Checked();
            auto* items = GameItemManager::Checked();
            // Checked again now: the price was shown when the popup opened.
            if (!env || !items || env->IsHeroModeUnlocked() || DiamondsHeld() < Env::HeroModeUnlockDiamond ||
                !env->CanKeepHeroModeUnlock())
                return;
            // The gain is saved before the payment, so a failure between the two never costs diamonds.
            env->UnlockHeroMode();
            const int left = items->ChangeItemAmountBy(GameItem::Diamond, -Env::HeroModeUnlockDiamond);
            // Uses the amount returned by the payment, so the label shows the balance after it
            // without a second lookup.
            if (self->diamondText) self->diamondText->text = std::to_string(left);
            self->ShowUnlockHeroModeDonePopup();
        });
}

// Reached in two ways: after a paid unlock, and from SetupMenu when the condition has been met by
// play. Without a popup controller it returns before recording anything, so an unlock earned by
// play waits until it can be announced.
void MainMenuUIController::ShowUnlockHeroModeDonePopup() {
    if (!popupPanelController) return;
    ShowBG(true);
    // Saved once: a paid unlock has saved it already.
    if (Env* env = Env::Checked(); env && !env->IsHeroModeUnlocked()) env->UnlockHeroMode();
    const LanguageScript& t = Texts();
    engine::Ref<MainMenuUIController> self(this);
    popupPanelController->ShowGeneralInfoPopup("", t.ui_unlock_hero_mode_done_title,
                                               t.ui_unlock_hero_mode_done_desc, [self](UIActionType) {
                                                   if (!self) return;
                                                   // Closed before SetupMenu, which may itself open a
                                                   // popup; the other way round, this close would
                                                   // dismiss it. SetupMenu then redraws the hero card
                                                   // as unlocked. Confirm and Dismiss do the same here.
                                                   self->ClosePopupAndBG();
                                                   self->SetupMenu();
                                               });
}

// ---- characters ----

void MainMenuUIController::ShowCharacterUnlockPopup() {
    auto* cm = CharacterManager::Checked();
    // Needs a popup, a chosen character and its info, and is left before the backdrop goes up if
    // one is missing, so no backdrop is left standing with nothing on it.
    if (!popupPanelController || !cm || !cm->CurrentCharacter || !cm->CurrentCharacter->characterInfoModel)
        return;
    // A shared copy that the action keeps. It holds the model alive while the popup is open and
    // later serves to check that the same character is still chosen.
    std::shared_ptr<CharacterModel> shown = cm->CurrentCharacter;
    ShowBG(true);
    auto* items = GameItemManager::Checked();
    const int cards = items ? items->NumberOfCardsDidCollect(shown->id) : 0;
    // The second inline picture is the card of the character shown.
    if (popupPanelController->text) {
        auto& sprites = popupPanelController->text->sprites;
        // Makes sure both places exist before they are written by index: 0 for the diamond, 1 for
        // the card.
        sprites.resize(2);
        sprites[0] = engine::Pictures::Intern(_diamondSprite);
        if (auto info =
                items ? items->itemInfoModelForId(GameItemManager::ItemIdForCharacterId(shown->id)) : nullptr)
            sprites[1] = engine::Pictures::Intern(info->sprite);
    }
    engine::Ref<MainMenuUIController> self(this);
    popupPanelController->ShowCharacterUnlockPopup(
        shown->characterInfoModel->partialPortraitImage0, DiamondsHeld(),
        shown->characterInfoModel->unlockDiamond, cards, CharacterManager::CardsToUnlock,
        [self, shown](UIActionType action) {
            if (!self) return;
            auto* cm = CharacterManager::Checked();
            // Only for the character the popup was opened for.
            if (action == UIActionType::Confirm && cm && cm->CurrentCharacter == shown) {
                // The manager decides whether the unlock goes through, so success is read from the
                // flag before and after. False then true plays the effect; false then false is a
                // refusal, and true beforehand means there was nothing to unlock, and both stay
                // silent.
                const bool wasUnlocked = shown->characterUnlock;
                cm->UnlockCurrentCharacter();
                if (auto* c = self->charSelector ? self->charSelector->GetComponent<CharScrollController>()
                                                 : nullptr)
                    c->RefreshCharPanels();
                // The popup goes down first, so the effect at the end is not played behind it.
                if (self->popupPanelController) self->popupPanelController->DismissPopup();
                self->RefreshDiamondText();
                self->ConfigureStartButton();
                // A refused unlock must never look like one.
                if (!wasUnlocked && shown->characterUnlock) self->PlayUnlockEffect();
            } else if (self->popupPanelController) {
                self->popupPanelController->DismissPopup();
            }
            // Shared by both branches, so the backdrop comes down after a purchase, a refusal, a
            // dismissal or a change of character alike.
            self->ShowBG(false);
        });
}

void MainMenuUIController::PlayUnlockEffect() {
    const CharacterModel* c = Current();
    if (_unlockEmitter && c && c->characterInfoModel) {
        const CharacterInfoModel& info = *c->characterInfoModel;
        // The colours are set before Emit, so the burst comes out in the colours of the character
        // just unlocked.
        _unlockEmitter->settings().startColor =
            engine::ParticleColorRange(info.charColor, info.charSecondaryColor);
        _unlockEmitter->Emit(unlockBurstCount);
    }
    // Outside the condition: the sound plays even when there is no emitter or no character info.
    Sound(AudioType::UnlockChar);
}

namespace {
// Returns a reference into the language script, so the result must not be kept longer than the
// script. A stat without a text gets the static empty string, which stays valid after the return.
const std::string& StatsDescription(const LanguageScript& t, CharacterStats id) {
    static const std::string none;
    switch (id) {
        case CharacterStats::Life:
            return t.stats_desc_life;
        case CharacterStats::RocketStart:
            return t.stats_desc_rocket_start;
        case CharacterStats::RocketSmall:
            return t.stats_desc_rocket_small;
        case CharacterStats::MagnetDuration:
            return t.stats_desc_magnet_duration;
        case CharacterStats::EnergyLevel:
            return t.stats_desc_energy;
        default:
            return none;
    }
}

const std::string& TalentDescription(const LanguageScript& t, CharacterTalent id) {
    static const std::string none;
    switch (id) {
        case CharacterTalent::Strong:
            return t.talent_desc_strong;
        case CharacterTalent::RocketStart:
            return t.talent_desc_rocket;
        case CharacterTalent::Rich:
            return t.talent_desc_rich;
        case CharacterTalent::Energy:
            return t.talent_desc_energy;
        default:
            return none;
    }
}

}  // namespace

void MainMenuUIController::ShowStatsUpgradePopup(StatsModel& statsModel, bool charUnlock) {
    if (!Accepting() || !popupPanelController) return;
    ShowBG(true);
    const LanguageScript& t = Texts();
    engine::Ref<MainMenuUIController> self(this);
    // For a locked character the popup only says that it must be unlocked first; no price is shown
    // and nothing can be bought, whichever button closes it.
    if (!charUnlock) {
        popupPanelController->ShowGeneralInfoPopup("", t.ui_stats_title, t.ui_desc_unlock,
                                                   [self](UIActionType) {
                                                       if (self) self->ClosePopupAndBG();
                                                   });
        return;
    }
    const std::string icon = statsModel.statsInfoModel ? statsModel.statsInfoModel->icon : "";
    const std::string desc = StatsDescription(t, statsModel.id);
    // Price and highest grade are functions, not values, because the popup stays open after a
    // purchase and both are read again for its next state. With no info model they give 0.
    auto price = [&statsModel] {
        return statsModel.charStatsInfoModel ? statsModel.charStatsInfoModel->levelupDiamond : 0;
    };
    auto max = [&statsModel] {
        return statsModel.charStatsInfoModel ? statsModel.charStatsInfoModel->maxLevel : 0;
    };
    // The action keeps a plain pointer, and the two functions above refer to the same model, so it
    // must outlive the open popup.
    StatsModel* stats = &statsModel;
    popupPanelController->ShowStatsUpgradePopup(
        icon, desc, DiamondsHeld(), price(), statsModel.charStatsGrade, max(),
        [self, stats, icon, desc, price, max](UIActionType action) {
            if (!self) return;
            if (action != UIActionType::Confirm) {
                self->ClosePopupAndBG();
                return;
            }
            // The grade before and after tells whether the purchase went through: 2 then 3 plays
            // the sound, 2 then 2 means it was refused and stays silent.
            const int before = stats->charStatsGrade;
            if (auto* cm = CharacterManager::Checked()) cm->UpgradeStats(*stats);
            if (auto* c =
                    self->charSelector ? self->charSelector->GetComponent<CharScrollController>() : nullptr)
                c->RefreshCharPanels();
            // Refreshes the open popup instead of showing it anew, which keeps this action in
            // place: the player can go on buying grades one after another, each shown with the new
            // holding and price, until dismissing it.
            if (self->popupPanelController)
                self->popupPanelController->UpdateStatsUpgradePopup(icon, desc, DiamondsHeld(), price(),
                                                                    stats->charStatsGrade, max());
            self->RefreshDiamondText();
            // Only a grade bought sounds like one.
            if (stats->charStatsGrade > before) Sound(AudioType::UpgradeStats);
        });
}

// Information only, so Confirm and Dismiss share one closing action. A null model is allowed: it
// gives no picture and the empty description that belongs to None.
void MainMenuUIController::ShowTalentInfoPopup(const CharTalentInfoModel* talentModel, bool charUnlock) {
    if (!Accepting() || !popupPanelController) return;
    ShowBG(true);
    const LanguageScript& t = Texts();
    engine::Ref<MainMenuUIController> self(this);
    auto close = [self](UIActionType) {
        if (self) self->ClosePopupAndBG();
    };
    if (charUnlock)
        popupPanelController->ShowGeneralInfoPopup(
            talentModel ? talentModel->icon : "", t.ui_talent_title,
            TalentDescription(t, talentModel ? talentModel->id : CharacterTalent::None), close);
    else
        popupPanelController->ShowGeneralInfoPopup("", t.ui_talent_title, t.ui_desc_unlock, close);
}

// Works as the talent popup does, including for a null model, with the texts taken from
// AbilityDescription.
void MainMenuUIController::ShowAbilityInfoPopup(const CharAbilityInfoModel* abilityModel, bool charUnlock) {
    if (!Accepting() || !popupPanelController) return;
    ShowBG(true);
    const LanguageScript& t = Texts();
    engine::Ref<MainMenuUIController> self(this);
    auto close = [self](UIActionType) {
        if (self) self->ClosePopupAndBG();
    };
    if (charUnlock)
        popupPanelController->ShowGeneralInfoPopup(
            abilityModel ? abilityModel->icon : "", t.ui_ability_title,
            AbilityDescription(t, abilityModel ? abilityModel->id : CharacterAbility::None), close);
    else
        popupPanelController->ShowGeneralInfoPopup("", t.ui_ability_title, t.ui_desc_unlock, close);
}

// ---- settings ----

void MainMenuUIController::Settings() {
    if (!Accepting()) return;
    ShowBG(true);
    Sound(AudioType::ButtonShow);
    if (!settingPanel) return;
    // Made active before the opening animation runs on it. From here settingsOpen is true, which
    // stops the carousel and Start keys.
    settingPanel->SetActive(true);
    UtilityMono::AnimateUIOpen(settingPanel.get(), {});
}

// The panel stays active until the animation has finished, so settingsOpen still holds and the
// menu's own keys stay off meanwhile. The backdrop goes down only in the callback, and the quiet
// time starts from there.
void MainMenuUIController::ResumeSettings() {
    Sound(AudioType::ButtonDismiss);
    engine::Ref<MainMenuUIController> self(this);
    UtilityMono::AnimateUIDismiss(settingPanel.get(), [self] {
        if (!self) return;
        if (self->settingPanel) self->settingPanel->SetActive(false);
        self->ShowBG(false);
    });
}

// This and the three toggles below change the setting in the manager and then redraw from it, so
// the switches show what is stored and not what the tap was meant to do.
void MainMenuUIController::ToggleMusic() {
    if (Env::Checked()) Env::Checked()->ToggleMusic();
    RefreshAudioImages();
}

void MainMenuUIController::ToggleSound() {
    if (Env::Checked()) Env::Checked()->ToggleSound();
    RefreshAudioImages();
}

void MainMenuUIController::ToggleReduceMotion() {
    if (Env::Checked()) Env::Checked()->ToggleReduceMotion();
    RefreshAudioImages();
}

void MainMenuUIController::ToggleHighContrast() {
    if (Env::Checked()) Env::Checked()->ToggleHighContrast();
    RefreshAudioImages();
}

void MainMenuUIController::CycleLanguage() {
    Env* env = Env::Checked();
    if (!env) return;
    // Steps through the choices and wraps: 0, 1, 2, then (2 + 1) % 3 = 0. It relies on
    // LanguageChoice being numbered 0 to 2 without gaps; a fourth choice needs the 3 raised and a
    // label in FillTexts.
    const int next = (static_cast<int>(env->LanguageChoiceSaved()) + 1) % 3;
    // Saving puts it in force: every screen fills its texts again, this one through FillTexts.
    env->SaveLanguageChoice(static_cast<LanguageChoice>(next));
    // Called directly because the value label shows the choice, which can change while the
    // language in force stays the same, as when System already resolves to the language picked
    // next.
    FillTexts();
}

void MainMenuUIController::OpenControls() {
    // Over the settings, which stay up beneath it: their focus keeps its place on this row for the way
    // back.
    if (!Accepting() || !controlsPanel) return;
    controlsPanel->Open();
}

// Redraws all the switches, not only the one tapped. Music and sound have an icon as well as a
// switch, and both follow the same flag. Without the manager everything is drawn as off.
void MainMenuUIController::RefreshAudioImages() {
    const Env* env = Env::Checked();
    const bool music = env && env->systemModel.musicOn;
    const bool sound = env && env->systemModel.audioEffectOn;
    const bool still = env && env->IsReduceMotionOn();
    if (_musicImage) _musicImage->SetPicture(music ? _musicOnSprite : _musicOffSprite);
    if (_soundImage) _soundImage->SetPicture(sound ? _soundOnSprite : _soundOffSprite);
    if (_musicSwitch) _musicSwitch->SetPicture(music ? _switchOnSprite : _switchOffSprite);
    if (_soundSwitch) _soundSwitch->SetPicture(sound ? _switchOnSprite : _switchOffSprite);
    if (_reduceMotionSwitch) _reduceMotionSwitch->SetPicture(still ? _switchOnSprite : _switchOffSprite);
    const bool contrast = env && env->IsHighContrastOn();
    if (_highContrastSwitch) _highContrastSwitch->SetPicture(contrast ? _switchOnSprite : _switchOffSprite);
}

void MainMenuUIController::BGDismiss() {
    if (!Accepting()) return;
    // Goes from the top layer down and closes one per tap. The controls lie over the open
    // settings, so both tests can be true at once; asking about the settings first would close the
    // panel beneath and leave the controls standing.
    if (controlsOpen()) {
        controlsPanel->Close();
    } else if (settingsOpen()) {
        ResumeSettings();
    } else if (popupOpen()) {
        // Through the popup's own Dismiss, so its action's work (the menu set up again after the hero-mode
        // announcement) is never skipped.
        popupPanelController->DidTapDismissButton();
    }
}

// ---- adverts ----

void MainMenuUIController::LoadAds() {
    LoadGameStartRewardAds();
}

void MainMenuUIController::LoadGameStartRewardAds() {
    // Skipped without an adverts manager; the menu does not depend on the result.
    if (auto* ads = AdsManager::Checked()) ads->LoadRewardAds(RewardAdsPlace::GameStart);
}

void MainMenuUIController::LoadBannerAds() {
    if (auto* ads = AdsManager::Checked()) ads->LoadBannerAds();
}

void MainMenuUIController::LoadRewardAds() {
    if (auto* ads = AdsManager::Checked()) ads->LoadRewardAds(RewardAdsPlace::HeroPick, this);
}

// Only logs the event; the argument is unused and no reward is given here.
void MainMenuUIController::HandleRewardedAdClosed(const void*) {
    engine::Log("HandleRewardedAdClosed event received");
}
