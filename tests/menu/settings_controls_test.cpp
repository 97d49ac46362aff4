// The settings' own controls as a player meets them: the screen of keys and pad buttons by mouse, by keys
// alone and by a pad alone (a slot waits for its key, a key in use swaps, Escape and pad East leave at any
// moment, reset puts the defaults back), the bound keys in a run, the language row turning every text on
// screen at once (menu, the run's screen, the high-score marker), and the high-contrast row outlining the
// player and the hazards.
#include "ads/ads_settings.h"
#include "content/templates.h"
#include "engine/input.h"
#include "engine/settings_store.h"
#include "ingame_ui/game_play_ui_controller.h"
#include "menu/controls_panel_controller.h"
#include "menu/menu_fixture.h"
#include "persistence/control_names.h"
#include "persistence/game_record_manager.h"
#include "scene/high_contrast_outline.h"
#include "vocabulary/content_names.h"
#include "world/level_text_object_controller.h"

namespace {
using engine::Action;
using engine::Bindings;
using engine::GamepadButton;
using Slot = ControlsPanelController::Slot;
using Device = ControlsPanelController::Device;

// The settings are driven through real input, and each effect is read back where it lands: on
// screen, in the live input bindings and in the saved settings. Which hands are playing is held by
// the fixture, and the helpers for pressing and going back read it, so one script can run for
// mouse, keyboard and pad. That choice has to be made before the first press. The later tests
// carry a setting from the menu into a run, then change language or contrast again while the run's
// objects stand, to show that both turn without a restart.
enum class Hands { Mouse, Keys, Pad };
const char* NameOf(Hands h) {
    return h == Hands::Mouse ? "mouse" : h == Hands::Keys ? "keys" : "pad";
}

class SettingsControlsTest : public MenuTest {
  protected:
    // No start-of-run advert offer in the way of the run's keys.
    SettingsControlsTest() { AdsSettings::CommandLine().fillRate = 0; }

    // Press and Back read this. RemapBy sets it, and tests that don't set it play with the mouse.
    Hands hands = Hands::Mouse;

    engine::UIFocus& focus() { return eng.ui().focus(); }
    // Reads the group on top of the focus stack, so with a screen open over the menu it is that
    // screen's focus. Null when there is no group.
    engine::Selectable* Focused() {
        engine::FocusGroup* top = focus().Top();
        return top ? top->focused() : nullptr;
    }
    // Down and up each get a frame of their own; with both in one frame the press could go unseen.
    void KeyTap(engine::Key k) {
        eng.input().SetKey(k, true);
        Frame();
        eng.input().SetKey(k, false);
        Frame();
    }
    void PadTap(GamepadButton b) {
        eng.input().SetGamepadButton(b, true);
        Frame();
        eng.input().SetGamepadButton(b, false);
        Frame();
    }
    // Presses the button the way the player's hands do: a tap, or the focus moved onto it and pressed.
    void Press(engine::Selectable* target, const char* what) {
        // A fatal check in a helper returns from the helper only. The caller runs on, which is why
        // the opening steps assert their result again.
        ASSERT_NE(target, nullptr) << what;
        if (hands == Hands::Mouse) {
            Tap(target->gameObject());
            return;
        }
        // Steps downwards until the target is focused and its highlight shows, since focus without
        // a visible highlight is not enough for a player to see where he is. The bound of 40 steps
        // turns an unreachable button into a failure instead of an endless loop.
        for (int i = 0; i < 40 && !(focus().highlightShown() && Focused() == target); ++i)
            hands == Hands::Pad ? PadTap(GamepadButton::DpadDown) : KeyTap(engine::Key::Down);
        ASSERT_EQ(Focused(), target) << what << ": the " << NameOf(hands) << " never reach it";
        hands == Hands::Pad ? PadTap(GamepadButton::South) : KeyTap(engine::Key::Enter);
    }
    // The mouse has no way back of its own here, so it shares Escape with the keyboard.
    void Back() { hands == Hands::Pad ? PadTap(GamepadButton::East) : KeyTap(engine::Key::Escape); }

    // The name must be that of a child of the settings panel, as the result of the lookup is used
    // unchecked.
    engine::Button* Row(const char* name) const {
        return menu()->settingPanel->transform()->Find(name)->gameObject()->GetComponent<engine::Button>();
    }
    ControlsPanelController* controls() const { return menu()->controlsPanel.get(); }
    std::string SlotText(Slot s) const {
        return controls()->SlotButton(s)->gameObject()->GetComponentInChildren<engine::Text>(true)->text;
    }
    std::string DefaultText(Slot s) const {
        return controls()
            ->SlotButton(s)
            ->transform()
            ->Find("Default")
            ->gameObject()
            ->GetComponent<engine::Text>()
            ->text;
    }
    // The bindings the input is using now, as opposed to the saved ones, which RemapBy compares
    // separately.
    const Bindings& bound() { return eng.input().bindings(); }

    void OpenSettings() {
        Press(menu()->_SettingMenu->_button.get(), "settings button");
        // The panel needs a moment after the press before it counts as open.
        Seconds(0.5f);
        ASSERT_TRUE(menu()->settingsOpen());
    }
    void OpenControls() {
        OpenSettings();
        Press(Row("ControlsRow"), "keys and buttons row");
        Frame();
        ASSERT_TRUE(menu()->controlsOpen());
    }

    // The whole screen by one kind of hands.
    void RemapBy(Hands h) {
        // Set before anything is opened, because OpenControls already goes through Press.
        hands = h;
        ToMenu();
        OpenControls();
        // A slot is a device, an action and an index: 0 for the action's first key or button, 1
        // for its second.
        const Slot hopLeft{Device::Keyboard, Action::HopLeft, 0};
        const Slot ability{Device::Keyboard, Action::Ability, 0};
        EXPECT_EQ(SlotText(hopLeft), "←") << "the defaults are shown";
        EXPECT_EQ(SlotText(ability), T().key_space);
        const bool keyboardHands = h != Hands::Pad;
        if (keyboardHands) {
            // A keyboard slot waits for its key; the press that chose it is no binding.
            Press(controls()->SlotButton(hopLeft), "hop left's first key");
            ASSERT_EQ(controls()->waiting(), hopLeft);
            EXPECT_EQ(SlotText(hopLeft), T().ui_controls_press_key);
            // With the keyboard the slot was chosen by Enter. A few further frames show that this
            // same press does not end up as the binding.
            Frame(3);
            ASSERT_EQ(controls()->waiting(), hopLeft) << "Enter, which chose it, is not taken";
            KeyTap(engine::Key::Down);  // a move key is a key to bind while the slot waits
            EXPECT_EQ(bound().key(Action::HopLeft, 0), engine::Key::Down);
            EXPECT_FALSE(controls()->waiting());
            // A key in use elsewhere swaps places.
            Press(controls()->SlotButton(ability), "ability's first key");
            // A is hop left's second key at this point and Space is the ability's first. After the
            // swap the ability has A and hop left's second slot has Space, so no key serves two
            // actions and none is lost.
            KeyTap(engine::Key::A);
            EXPECT_EQ(bound().key(Action::Ability, 0), engine::Key::A);
            EXPECT_EQ(bound().key(Action::HopLeft, 1), engine::Key::Space)
                << "hop left takes the ability's old key";
            EXPECT_EQ(SlotText({Device::Keyboard, Action::HopLeft, 1}), T().key_space);
            // The expected text is made from the script's own pattern: the five characters of
            // `{key}` are replaced by the default key's name.
            std::string aByDefault = T().ui_controls_default;
            aByDefault.replace(aByDefault.find("{key}"), 5, "A");
            EXPECT_EQ(DefaultText({Device::Keyboard, Action::HopLeft, 1}), aByDefault) << "the default below";
            EXPECT_EQ(DefaultText({Device::Keyboard, Action::HopRight, 0}), "") << "none where it stands";
            // Escape is never bound: the slot's wait ends with the screen.
            Press(controls()->SlotButton({Device::Keyboard, Action::Pause, 1}), "pause's second key");
            // One press does two things: it ends the wait without binding, and it closes the
            // screen. No separate Back is needed before the checks after the branches.
            KeyTap(engine::Key::Escape);
            EXPECT_EQ(bound().key(Action::Pause, 1), Bindings::kNoKey);
        } else {
            const Slot padLeft{Device::Gamepad, Action::HopLeft, 1};
            Press(controls()->SlotButton(padLeft), "hop left's second pad button");
            ASSERT_EQ(controls()->waiting(), padLeft);
            EXPECT_EQ(SlotText(padLeft), T().ui_controls_press_button);
            // The wait has to survive a key of the wrong device, or touching the keyboard would
            // spoil a pad binding.
            KeyTap(engine::Key::J);  // keys do not go on a pad slot
            ASSERT_EQ(controls()->waiting(), padLeft);
            PadTap(GamepadButton::LeftShoulder);
            EXPECT_EQ(bound().button(Action::HopLeft, 1), GamepadButton::LeftShoulder);
            Press(controls()->SlotButton({Device::Gamepad, Action::Pause, 0}), "pause's pad button");
            // The pad's left direction belongs to hop left's first slot and Start to pause, so the
            // two change places, as keys do.
            PadTap(GamepadButton::DpadLeft);
            EXPECT_EQ(bound().button(Action::Pause, 0), GamepadButton::DpadLeft);
            EXPECT_EQ(bound().button(Action::HopLeft, 0), GamepadButton::Start) << "swapped";
            Press(controls()->SlotButton({Device::Gamepad, Action::Ability, 0}), "ability's pad button");
            // East plays the part Escape has for keys: the ability keeps West and the screen
            // closes while its slot waits.
            PadTap(GamepadButton::East);
            EXPECT_EQ(bound().button(Action::Ability, 0), GamepadButton::West) << "pad East is never bound";
        }
        EXPECT_TRUE(bound().Valid());
        EXPECT_FALSE(menu()->controlsOpen()) << "the way back leaves even while a slot waits";
        EXPECT_TRUE(menu()->settingsOpen()) << "to the settings";
        // Only keys and pad depend on the focus returning to the row they came from; with the
        // mouse nothing is expected of it.
        if (h != Hands::Mouse) {
            EXPECT_EQ(Focused(), Row("ControlsRow")) << "the focus where it was";
        }
        // A copy, because bound() returns a reference to the live bindings, which the reset
        // further down changes.
        const Bindings made = bound();
        EXPECT_NE(made, Bindings::Defaults());
        EXPECT_EQ(SystemEnvironmentManager::Instance()->BindingsSaved(), made) << "saved";
        // The fixed slot: Escape shows, greyed, and takes no press.
        Press(Row("ControlsRow"), "keys and buttons row again");
        Frame();
        ASSERT_TRUE(menu()->controlsOpen());
        engine::Button* escape = controls()->SlotButton({Device::Keyboard, Action::Pause, 0});
        EXPECT_EQ(SlotText({Device::Keyboard, Action::Pause, 0}), "Esc");
        EXPECT_FALSE(escape->IsInteractable());
        // Resetting has to reach the live bindings, the saved ones and the labels, so all three
        // are checked.
        Press(controls()->resetButton.get(), "reset to defaults");
        EXPECT_EQ(bound(), Bindings::Defaults());
        EXPECT_EQ(SystemEnvironmentManager::Instance()->BindingsSaved(), Bindings::Defaults());
        EXPECT_EQ(SlotText({Device::Keyboard, Action::HopLeft, 0}), "←");
        // This time no slot is waiting, so the plain way back is covered too.
        Back();
        EXPECT_FALSE(menu()->controlsOpen());
    }
};

TEST_F(SettingsControlsTest, TheKeysScreenByMouse) {
    RemapBy(Hands::Mouse);
}
TEST_F(SettingsControlsTest, TheKeysScreenByKeysAlone) {
    RemapBy(Hands::Keys);
}
TEST_F(SettingsControlsTest, TheKeysScreenByAPadAlone) {
    RemapBy(Hands::Pad);
}

TEST_F(SettingsControlsTest, ATapOnTheBackdropLeavesTheKeysScreenAndTheCarouselKeepsStill) {
    ToMenu();
    OpenControls();
    const int page = carousel()->currentPage();
    // Right would normally turn the carousel's page, so an unchanged page shows that the menu
    // underneath is cut off from the keys.
    KeyTap(engine::Key::Right);
    EXPECT_EQ(carousel()->currentPage(), page) << "the menu behind takes no keys";
    // A raw screen position is used instead of Tap, which aims at an object.
    eng.input().PushTap({4, 4});  // the backdrop, beside the screen that covers nearly all of it
    Frame();
    EXPECT_FALSE(menu()->controlsOpen());
}

TEST_F(SettingsControlsTest, TheBoundKeysPlayTheRunAndTheTutorialNamesThem) {
    StartUp();
    Frame();
    Bindings b;
    // Each bind is asserted, since a refused one would make the hops below fail for the wrong
    // reason.
    ASSERT_TRUE(b.BindKey(Action::HopRight, 0, engine::Key::L));  // Right is free now
    ASSERT_TRUE(b.BindKey(Action::HopRight, 1, engine::Key::Num6));
    ASSERT_TRUE(b.BindKey(Action::Pause, 1, engine::Key::P));
    ASSERT_TRUE(SystemEnvironmentManager::Instance()->SaveBindings(b));
    // Marks the tutorial as not yet shown, so that the run opens with it and its texts can be
    // read.
    engine::SettingsStore::Shared().SetInt(SystemEnvironmentManager::DidShowTutorialPageKey, 0);
    engine::Application::SetHasKeys(true);
    EnterRun();
    WaitForTransition();
    ASSERT_TRUE(screen()->display.tutorialPanel);
    // Both keys are named, the second in brackets: L from slot 0 and 6 from slot 1.
    EXPECT_NE(screen()->display.textTutorialRightJump->text.find("L (6)"), std::string::npos)
        << screen()->display.textTutorialRightJump->text;
    Tap(screen()->display.tutorialConfirmButton->gameObject());
    Seconds(0.5f);
    ASSERT_FALSE(screen()->startOfferOpen());

    // Puts a platform one level up and one column to the right, holds the key for a few frames and
    // returns the levels climbed, 1 for a hop and 0 for none. The platform is there for the dead
    // key too, so its 0 means that the key did nothing, not that there was nowhere to land.
    auto hopBy = [&](engine::Key k) {
        const int before = status()->PlayerCurrentLevelCounter;
        PlacePlatform(before + 1, column() + 1);
        eng.input().SetKey(k, true);
        Frame(3);
        eng.input().SetKey(k, false);
        Seconds(0.4f);
        return status()->PlayerCurrentLevelCounter - before;
    };
    EXPECT_EQ(hopBy(engine::Key::Right), 0) << "Right hops no more";
    EXPECT_EQ(hopBy(engine::Key::L), 1) << "L hops right";
    EXPECT_EQ(hopBy(engine::Key::Num6), 1);

    KeyTap(engine::Key::P);
    EXPECT_TRUE(screen()->isPaused()) << "P pauses";
    Seconds(0.4f);
    KeyTap(engine::Key::P);
    EXPECT_FALSE(screen()->isPaused()) << "and resumes";
    Seconds(0.4f);
    // P went into pause's second slot, so Escape in the first still works beside it.
    KeyTap(engine::Key::Escape);
    EXPECT_TRUE(screen()->isPaused()) << "Escape always pauses";
}

TEST_F(SettingsControlsTest, TheLanguageRowTurnsEveryTextOnScreenAtOnce) {
    engine::SetLanguageOverride("en");
    StartUp();
    Frame();
    // The run only has a high-score marker to translate if there is a best level, so a record at
    // level 6 is made before the run starts.
    GameRecordManager::Instance()->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 6, 0);
    WaitForMenu();
    // Both scripts are loaded directly and kept, because the texts must be compared with a fixed
    // language while the active one changes.
    const LanguageScript en = LanguageScript::Load(LocalizationManager::EnglishAsset);
    const LanguageScript cn = LanguageScript::Load(LocalizationManager::ChineseAsset);
    ASSERT_EQ(menu()->_settings->text, en.ui_settings);
    OpenSettings();
    EXPECT_EQ(menu()->_languageValue->text, en.ui_language_system);
    // The row steps through its choices: from the system's language to English with this tap, and
    // to Chinese with the next.
    Tap(Row("LanguageRow")->gameObject());
    EXPECT_EQ(menu()->_languageValue->text, en.ui_language_english);
    Tap(Row("LanguageRow")->gameObject());
    // Chinese now, on everything the menu shows, without a restart.
    EXPECT_EQ(engine::SettingsStore::Shared().GetInt(SystemEnvironmentManager::LanguageKey), 2);
    EXPECT_EQ(menu()->_languageValue->text, cn.ui_language_chinese);
    EXPECT_EQ(menu()->_settings->text, cn.ui_settings);
    EXPECT_EQ(menu()->_musicLabel->text, cn.ui_music);
    EXPECT_EQ(menu()->_highContrastLabel->text, cn.ui_high_contrast);
    EXPECT_EQ(menu()->_okLabel->text, cn.ui_ok);
    EXPECT_EQ(menu()->_ArcadeModeMenu->_titleText->text, cn.ui_menu_title_arcade);
    EXPECT_EQ(menu()->_SettingMenu->_titleText->text, cn.ui_menu_title_setting);
    EXPECT_EQ(controls()->title->text, cn.ui_controls);
    EXPECT_EQ(page(carousel()->currentPage())->charNameText->text, cn.hero_name_robin);

    // The run's screen and its high-score marker, turned while they stand.
    menu()->ResumeSettings();
    Seconds(0.6f);
    EnterRun();
    WaitForTransition();
    EXPECT_EQ(screen()->display.textResume->text, cn.ui_resume) << "the run starts in the language chosen";
    // The marker is found by going through the scene's objects. Those about to be destroyed are
    // passed over, so that the check does not hold on to a marker that is going away.
    LevelTextObjectController* bar = nullptr;
    for (engine::GameObject* o : eng.objects())
        if (auto* m = o->pendingDestroy() ? nullptr : o->GetComponent<LevelTextObjectController>();
            m && m->isHighScore)
            bar = m;
    ASSERT_NE(bar, nullptr) << "the marker of the best level";
    EXPECT_EQ(bar->levelText()->text(), cn.ui_high_score_bar);
    // In a run the settings row is out of reach, so the choice is saved directly. The texts must
    // follow from the saving alone.
    SystemEnvironmentManager::Instance()->SaveLanguageChoice(LanguageChoice::English);
    EXPECT_EQ(screen()->display.textResume->text, en.ui_resume);
    EXPECT_EQ(screen()->display.textMenu->text, en.ui_menu);
    EXPECT_EQ(bar->levelText()->text(), en.ui_high_score_bar);
    // The English text has a different width from the Chinese, so the marker must be fitted again.
    // The estimated width at the current size has to stay within the box, with a thousandth
    // allowed for rounding.
    EXPECT_LE(LevelTextObjectController::WidthBound(
                  bar->levelText()->text(), bar->levelText()->fontSize() * bar->levelText()->characterSize()),
              bar->levelText()->boxSize().x + 1e-3f)
        << "laid out again in the room it had";
    // The end menu's texts that carry the mode keep it through a change.
    DropLavaOnPlayer();
    ASSERT_TRUE(RunUntil([&] { return status()->gameEnded(); }, 120));
    Seconds(0.6f);
    // This title is put together from two texts, the heading and the mode's short name in
    // brackets. A change of language that set only the heading would drop the mode.
    ASSERT_EQ(screen()->endOfRun.textTop->text, en.ui_top_game + " (" + en.ui_mode_arcade_short + ")");
    SystemEnvironmentManager::Instance()->SaveLanguageChoice(LanguageChoice::Chinese);
    EXPECT_EQ(screen()->endOfRun.textTop->text, cn.ui_top_game + " (" + cn.ui_mode_arcade_short + ")");
    EXPECT_EQ(screen()->endOfRun.textRestart->text, cn.ui_restart);
    engine::SetLanguageOverride("");
}

TEST_F(SettingsControlsTest, TheHighContrastRowOutlinesThePlayerAndTheHazardsAtOnce) {
    ToMenu();
    OpenSettings();
    Tap(Row("HighContrastRow")->gameObject());
    EXPECT_TRUE(SystemEnvironmentManager::HighContrast());
    EXPECT_EQ(engine::SettingsStore::Shared().GetInt(SystemEnvironmentManager::HighContrastKey), 1);
    EXPECT_EQ(menu()->_highContrastSwitch->picture, engine::Pictures::Intern("Sprites/Menu/SwitchOn"));
    menu()->ResumeSettings();
    Seconds(0.6f);
    EnterRun();
    Frame(2);
    // Gives -1 when there is no outline component or it holds no shapes, 1 when all its shapes
    // have the full width, and 0 otherwise. A null shape is not counted: with three shapes of
    // which one is null, n is 2 and the result is 0.
    auto outlined = [](engine::GameObject* root) {
        auto* o = root ? root->GetComponent<HighContrastOutline>() : nullptr;
        if (!o || o->shapes.empty()) return -1;
        int n = 0;
        for (const auto& r : o->shapes) n += r && r->outlineWidth() == HighContrastOutline::kWidth;
        return n == static_cast<int>(o->shapes.size()) ? 1 : 0;
    };
    engine::GameObject* playerRoot = engine::GameObject::FindWithTag(names::tag::Player);
    EXPECT_EQ(outlined(playerRoot), 1) << "the player";
    for (const char* path : {TemplatePaths::TrapWrapper, TemplatePaths::Enermy, TemplatePaths::Obstacle,
                             TemplatePaths::Cannon, TemplatePaths::CannonBall, TemplatePaths::Barrier}) {
        // These are created after the setting was switched on, so they show that new hazards pick
        // it up, while the player covers an object from the run's own start.
        engine::GameObject* hazard = eng.Instantiate(path, engine::Vector3{0, 40, 0});
        Frame();
        EXPECT_EQ(outlined(hazard), 1) << path;
        engine::Destroy(hazard);
    }
    // Off again while they stand: the edges go at once.
    SystemEnvironmentManager::Instance()->ToggleHighContrast();
    Frame();
    // The result is 0 and not -1: the component and its shapes stay in place, and only the width
    // changes, so the outline can be switched on again.
    EXPECT_EQ(outlined(playerRoot), 0);
}

}  // namespace
