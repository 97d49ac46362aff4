// The whole game by keys alone and by a gamepad alone, as a player without a mouse or a touch screen goes
// through it: the menu with its settings and popups, the loading screen, the run's tutorial, pause, item
// picker and start-advert offer, the end of the run with its advert offer, the advert, the bonus boxes and
// the result, a second run by "play again" and back to the menu. Every button is reached by moving the
// focus (the ring is checked on it) and pressed by the key or pad button; nothing is tapped.
#include "ads/ads_settings.h"
#include "ads/simulated_advert_panel.h"
#include "ingame_ui/bonus_box_controller.h"
#include "ingame_ui/game_item_picker_controller.h"
#include "menu/menu_fixture.h"

namespace {

enum class Act { Next, Press, Back, Pause, HopLeft, HopRight };

class KeysAndPadFlowTest : public MenuTest {
  protected:
    KeysAndPadFlowTest() {
        AdsSettings::Overrides& o = AdsSettings::CommandLine();
        o.loadDelaySeconds = 0.2;
        o.rewardSeconds = 1;
    }

    bool pad = false;  // the gamepad alone, else the keyboard alone

    // What a player of keys or of a pad does for each act.
    void Do(Act a) {
        using K = engine::Key;
        using B = engine::GamepadButton;
        K key = K::Down;
        B button = B::DpadDown;
        switch (a) {
            case Act::Next:
                key = K::Down, button = B::DpadDown;
                break;
            case Act::Press:
                key = K::Enter, button = B::South;
                break;
            case Act::Back:
                key = K::Escape, button = B::East;
                break;
            case Act::Pause:
                key = K::Escape, button = B::Start;
                break;
            case Act::HopLeft:
                key = K::Left, button = B::DpadLeft;
                break;
            case Act::HopRight:
                key = K::Right, button = B::DpadRight;
                break;
        }
        // A hop key is held for a few frames, so that a fixed step sees it at any frame rate.
        const int held = a == Act::HopLeft || a == Act::HopRight ? 3 : 1;
        if (pad) {
            eng.input().SetGamepadButton(button, true);
            Frame(held);
            eng.input().SetGamepadButton(button, false);
        } else {
            eng.input().SetKey(key, true);
            Frame(held);
            eng.input().SetKey(key, false);
        }
        Frame();
    }
    engine::UIFocus& focus() { return eng.ui().focus(); }
    engine::Selectable* Focused() {
        engine::FocusGroup* top = focus().Top();
        return top ? top->focused() : nullptr;
    }
    // Moves the focus on until it is on `target`, with the ring drawn around it; then presses it.
    void PressOn(engine::Selectable* target, const char* what) {
        ASSERT_NE(target, nullptr) << what;
        for (int i = 0; i < 40 && !(focus().highlightShown() && Focused() == target); ++i) Do(Act::Next);
        ASSERT_EQ(Focused(), target) << what << ": the keys never reach it";
        Frame();
        EXPECT_EQ(focus().RingTarget(), target->gameObject()) << what << ": the ring is around it";
        Do(Act::Press);
    }
    void PressOn(const engine::Ref<engine::Button>& b, const char* what) { PressOn(b.get(), what); }
    // The default of the screen, pressed as it stands.
    void PressFocused(engine::Selectable* expected, const char* what) {
        Frame();
        ASSERT_EQ(Focused(), expected) << what << ": the focus starts there";
        Do(Act::Press);
    }

    SimulatedAdvertPanel* Advert() const {
        engine::GameObject* o = engine::GameObject::Find("SimulatedAdvert");
        return o ? o->GetComponent<SimulatedAdvertPanel>() : nullptr;
    }
    // Watches the advert to its reward, then closes it with the focused close button.
    void WatchAdvert(const char* what) {
        ASSERT_TRUE(RunUntil([&] { return Advert() != nullptr; }, 120)) << what;
        Seconds(1.2f);
        PressFocused(Advert()->closeButton(), what);
        Seconds(0.5f);
        EXPECT_EQ(Advert(), nullptr) << what;
    }
    void ThroughLoading() {
        ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::GameLoading); }, 240));
        auto* loading = engine::GameObject::Find("Canvas")->GetComponent<GameloadingController>();
        ASSERT_TRUE(RunUntil([&] { return loading->_startButton->IsInteractable(); }, 600));
        PressFocused(loading->_startButton.get(), "loading screen");
        ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::Game) && screen(); }, 240));
        WaitForTransition();
        Seconds(0.5f);
    }
    // Hops up `levels` levels by the hop keys (the focus never moves meanwhile), then ends in the lava.
    void ClimbByHopsAndDie(int levels) {
        for (int i = 0; i < levels; ++i) {
            const int next = status()->PlayerCurrentLevelCounter + 1;
            const int dir = column() >= 5 ? -1 : +1;
            PlacePlatform(next, column() + dir);
            Do(dir < 0 ? Act::HopLeft : Act::HopRight);
            Seconds(0.35f);
        }
        EXPECT_EQ(status()->PlayerCurrentLevelCounter, levels) << "every hop key hopped";
        Seconds(0.3f);
        DropLavaOnPlayer();
        ASSERT_TRUE(RunUntil([&] { return status()->gameEnded(); }, 120));
        Seconds(0.6f);
    }

    void WholeFlow() {
        StartUp();
        Hold(GameItem::Diamond, 1000);
        Hold(GameItem::Magnet, 1);
        WaitForMenu();
        EXPECT_FALSE(focus().highlightShown()) << "no ring before the first key";

        // ---- the menu: settings, a locked mode's popup, a stat's upgrade popup ----
        const bool music = SystemEnvironmentManager::Instance()->systemModel.musicOn;
        PressOn(menu()->_SettingMenu->_button, "settings button");
        Seconds(0.5f);
        ASSERT_TRUE(menu()->settingsOpen());
        PressFocused(
            menu()->settingPanel->transform()->Find("MusicRow")->gameObject()->GetComponent<engine::Button>(),
            "music switch");
        EXPECT_NE(SystemEnvironmentManager::Instance()->systemModel.musicOn, music);
        Do(Act::Next);
        Do(Act::Press);  // the sound switch
        Do(Act::Press);  // and back
        Do(Act::Back);
        Seconds(0.6f);
        EXPECT_FALSE(menu()->settingsOpen()) << "the way back closes the settings";
        PastCloseQuiet();

        PressOn(menu()->_HeroModeMenu->_button, "hero mode (locked)");
        Seconds(0.5f);
        ASSERT_TRUE(popup()->isOpen());
        EXPECT_EQ(Focused(), popup()->dismissButton->GetComponent<engine::Button>())
            << "Confirm cannot be paid: the focus is on the cross";
        Do(Act::Back);
        Seconds(0.6f);
        EXPECT_FALSE(popup()->isOpen());
        PastCloseQuiet();

        StatsModel* stat = page(carousel()->currentPage())->statsPanelControllerList[0]->stats();
        const int grade = stat ? stat->charStatsGrade : -1;
        PressOn(page(carousel()->currentPage())->statsPanelControllerList[0]->buttonObject, "a stat");
        Seconds(0.5f);
        ASSERT_TRUE(popup()->isOpen());
        PressFocused(confirm()->GetComponent<engine::Button>(), "upgrade");
        ASSERT_NE(stat, nullptr);
        EXPECT_EQ(stat->charStatsGrade, grade + 1) << "bought by the key";
        EXPECT_LT(Held(GameItem::Diamond), 1000);
        Do(Act::Back);
        Seconds(0.6f);
        EXPECT_FALSE(popup()->isOpen());
        PastCloseQuiet();

        // ---- into a run ----
        PressOn(menu()->_ArcadeModeMenu->_button, "arcade");
        ThroughLoading();

        // The first run's tutorial: "Got it!" has the focus.
        ASSERT_TRUE(screen()->display.tutorialPanel && screen()->display.tutorialPanel->activeSelf());
        PressFocused(screen()->display.tutorialConfirmButton.get(), "tutorial");
        Frame();
        EXPECT_FALSE(screen()->display.tutorialPanel);

        // Pause and back.
        Do(Act::Pause);
        ASSERT_TRUE(screen()->isPaused());
        Seconds(0.5f);
        EXPECT_EQ(Focused()->gameObject()->name(), "ResumeButton");
        Do(Act::Next);
        Do(Act::Back);
        EXPECT_FALSE(screen()->isPaused()) << "the way back resumes";
        Seconds(0.5f);

        // The start-advert offer, its advert, then the item picker with the magnet.
        ASSERT_TRUE(screen()->startOfferOpen()) << "a fresh player is offered the start advert";
        PressOn(screen()->adverts.startButton, "start advert offer");
        WatchAdvert("start advert");
        Seconds(StartRewardNotice());
        PressOn(screen()->display.pickItemButton, "item button");
        Seconds(0.5f);
        ASSERT_TRUE(screen()->pickerOpen());
        GameItemPickerController* magnet = nullptr;
        for (engine::Transform* t : screen()->picker.scrollViewContent->transform()->children())
            if (auto* cell = t->gameObject()->GetComponent<GameItemPickerController>();
                cell && cell->itemId == GameItem::Magnet)
                magnet = cell;
        ASSERT_NE(magnet, nullptr);
        PressOn(magnet->_pickButton, "the magnet's cell");
        PressOn(screen()->picker.confirmButton, "picker confirm");
        EXPECT_FALSE(screen()->pickerOpen());
        ASSERT_TRUE(screen()->picker.pickedItem);
        EXPECT_EQ(screen()->picker.pickedItem->id, GameItem::Magnet);

        // ---- the run, by the hop keys, and its end ----
        ClearWorld();
        ClimbByHopsAndDie(4);
        ASSERT_TRUE(screen()->completeOfferOpen());
        PressFocused(screen()->adverts.completeConfirmButton.get(), "completion offer");
        WatchAdvert("completion advert");
        ASSERT_TRUE(RunUntil([&] { return screen()->bonusOpen(); }, 120)) << "the advert's boxes";
        for (int page = 0; page < 20 && screen()->bonusOpen(); ++page) {
            Seconds(0.5f);
            const std::vector<BonusBoxController*> boxes = screen()->pageBoxes();
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                // The focus goes from an opened box to the next one by itself.
                ASSERT_EQ(Focused(), boxes[i]->_openButton.get()) << "box " << i;
                Do(Act::Press);
                Seconds(0.5f);
            }
            PressFocused(screen()->endOfRun.bonusDoneButton.get(), "bonus done");
        }
        ASSERT_TRUE(RunUntil([&] { return screen()->resultShown(); }, 120));
        Seconds(0.6f);
        PressFocused(screen()->endOfRun.restartButton.get(), "play again");

        // ---- the second run, then back to the menu ----
        ThroughLoading();
        ClearWorld();
        ClimbByHopsAndDie(2);
        if (screen()->completeOfferOpen()) {
            Do(Act::Back);  // declined
            Seconds(0.5f);
        }
        for (int page = 0; page < 20 && screen()->bonusOpen(); ++page) {
            Seconds(0.5f);
            for (std::size_t i = 0; i <= screen()->pageBoxes().size(); ++i) {
                Do(Act::Press);
                Seconds(0.5f);
            }
        }
        ASSERT_TRUE(RunUntil([&] { return screen()->resultShown(); }, 120));
        Seconds(0.6f);
        Do(Act::Back);
        ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::Menu); }, 240))
            << "the result's way back is the menu";
        WaitForMenu();
        EXPECT_EQ(Focused(), menu()->_ArcadeModeMenu->_button.get()) << "an unlocked character: Arcade first";
    }
    static float StartRewardNotice() { return GamePlayUIController::StartRewardNoticeSeconds + 0.5f; }
};

TEST_F(KeysAndPadFlowTest, TheWholeGameByKeysAlone) {
    pad = false;
    WholeFlow();
}

TEST_F(KeysAndPadFlowTest, TheWholeGameByAGamepadAlone) {
    pad = true;
    WholeFlow();
}

}  // namespace
