// Start-up and the scene flow: the managers, the transition, the game-loading screen.
#include <filesystem>

#include "ads/ads_settings.h"
#include "engine/settings_store.h"
#include "ingame_ui/bonus_box_controller.h"
#include "persistence/control_names.h"
#include "persistence/localization_manager.h"
#include "persistence/system_environment_manager.h"
#include "run/run_fixture.h"
#include "scene/audio_manager.h"
#include "scene/scene_transition_controller.h"

TEST_F(RunTest, StartUpInitialisesEveryManagerWritesNothingAndTheyAllSurviveIntoTheNextScene) {
    // Created before start-up so that it also hears what the managers log while they are being set
    // up.
    const engine::LogCapture log;
    StartUp();
    GlobalManager* g = GlobalManager::Instance();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(g->CharacterManager, CharacterManager::Instance());
    EXPECT_FALSE(g->CharacterManager->CharacterList.empty());
    EXPECT_FALSE(g->GameItemManager->ItemDict.empty());
    EXPECT_NE(g->LocalizationManager->LanguageScrpit, nullptr);
    EXPECT_NE(g->AudioManager, nullptr);
    EXPECT_NE(g->SystemEnvironmentManager, nullptr);
    EXPECT_NE(g->GameRecordManager, nullptr);
    EXPECT_EQ(g->_startGameMode, GameMode::None);
    // Just short of the two seconds the start-up screen stays, so a move that comes too early is
    // caught.
    Seconds(1.9f);
    EXPECT_EQ(eng.activeScene(), ToInt(SceneId::InitialLoading));
    // Two seconds, then the fade to the menu, where no mode is chosen yet.
    ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::Menu); }, 60));
    EXPECT_EQ(g->_startGameMode, GameMode::None);
    // The same addresses as before show that the managers were carried over, not built again for
    // the menu. StartUpCanvas is the counterpart: it belongs to scene 0 and must be gone.
    EXPECT_EQ(GlobalManager::Instance(), g);
    EXPECT_EQ(CharacterManager::Instance(), g->CharacterManager);
    EXPECT_EQ(AudioManager::Instance(), g->AudioManager);
    EXPECT_NE(engine::GameObject::Find("SceneTransition"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("StartUpCanvas"), nullptr);
    // Leaves time for a delayed write to show up before the folder is inspected. The error code
    // overload of exists reports a failed query without throwing.
    Seconds(1);
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(data.path() + "/SavedData", ec)) << "nothing written at start-up";
    EXPECT_FALSE(std::filesystem::exists(data.path() + "/settings.json", ec));
    // Every manager is there when asked for: none is reported missing on the way into the menu.
    EXPECT_EQ(log.Count("is running: what needs it is skipped"), 0) << ::testing::PrintToString(log.lines());
}

TEST_F(RunTest, ASecondGlobalManagerDiscardsItselfAndChangesNothing) {
    StartUp();
    GlobalManager* first = GlobalManager::Instance();
    engine::GameObject* other = engine::GameObject::Create("Another");
    auto* second = other->AddComponent<GlobalManager>();
    // The duplicate is known as soon as the component is added, but its object only goes with the
    // next frame, hence the Frame before looking for it by name.
    EXPECT_TRUE(second->isDuplicate());
    Frame();
    EXPECT_EQ(engine::GameObject::Find("Another"), nullptr);
    EXPECT_EQ(GlobalManager::Instance(), first);
    ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::Menu); }, 200));
    // Counted after the move to the menu. A duplicate that had kept its own two-second start-up
    // wait would load a scene again within the 3 seconds that follow.
    const long loads = eng.clock().sceneLoads;
    Seconds(3);
    EXPECT_EQ(eng.clock().sceneLoads, loads) << "one move after start-up, not two";
    // Scene 0 loaded again makes a second manager too, which goes the same way.
    eng.LoadScene(kStartUpSceneIndex);
    Frame();
    // The first manager must win although the second belongs to the newer scene, because the other
    // managers are reached through it and hold the loaded progress.
    EXPECT_EQ(GlobalManager::Instance(), first);
    EXPECT_EQ(CharacterManager::Instance(), first->CharacterManager);
}

TEST_F(RunTest, ATransitionRefusesASecondOneAndItsOverlayTakesEveryPointerMeanwhile) {
    StartUp();
    GlobalManager::Instance()->StartRunFromStartUp(GameMode::Arcade);
    SceneTransitionController* t = GlobalManager::Instance()->transitionController;
    EXPECT_TRUE(t->isTransitioning());
    EXPECT_TRUE(t->_transitionBG->raycastTarget);
    // Asks for a different scene on purpose: arriving at GameLoading below shows that the refused
    // call did not redirect the transition under way.
    EXPECT_FALSE(GlobalManager::Instance()->StartTransition(ToInt(SceneId::Game)));
    ASSERT_TRUE(RunUntil([&] { return !t->isTransitioning(); }, 120));
    EXPECT_EQ(eng.activeScene(), ToInt(SceneId::GameLoading));
    EXPECT_FALSE(t->_transitionBG->raycastTarget) << "at rest the overlay lets taps through";
    EXPECT_EQ(t->_transitionBG->color.a, 0);

    // A double tap on the start button loads the game scene once.
    ASSERT_TRUE(RunUntil(
        [&] {
            auto* l = engine::GameObject::Find("Canvas")->GetComponent<GameloadingController>();
            return l->loadingComplete();
        },
        200));
    engine::GameObject* start =
        engine::GameObject::Find("Canvas")->GetComponent<GameloadingController>()->_startButton->gameObject();
    // Each Tap runs one frame, so the third comes four frames after the first, during the fade. It
    // must come before the loading scene is replaced, since start points into that scene's canvas.
    // Exactly one more load means the later taps were ignored.
    const long loads = eng.clock().sceneLoads;
    Tap(start);
    Tap(start);
    Frame(2);
    Tap(start);
    Seconds(1);
    EXPECT_EQ(eng.activeScene(), ToInt(SceneId::Game));
    EXPECT_EQ(eng.clock().sceneLoads, loads + 1);
}

// Follows the bar frame by frame, as both the cap of 0.96 and the disabled button have to hold on
// every frame until loading completes, not just at its end.
TEST_F(RunTest, TheLoadingBarHoldsAt096UntilDoneAndOnlyThenEnablesStart) {
    StartUp();
    GlobalManager::Instance()->StartRunFromStartUp(GameMode::Arcade);
    ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::GameLoading); }, 120));
    auto* l = engine::GameObject::Find("Canvas")->GetComponent<GameloadingController>();
    EXPECT_FALSE(l->_startButton->IsInteractable());
    Frame();
    EXPECT_EQ(l->_loadingBarText->text, LocalizationManager::Instance()->LanguageScrpit->ui_text_loading);
    float seconds = 0;
    // The limit of 3 seconds, about 180 frames, ends the loop if loading never completes; the
    // check after it then fails instead of the test hanging. The 1e-6 is room for float rounding
    // at the cap.
    while (!l->loadingComplete() && seconds < 3) {
        const float v = l->_progressBar->value();
        EXPECT_TRUE(v <= 0.96f + 1e-6f) << v;
        EXPECT_FALSE(l->_startButton->IsInteractable());
        Frame();
        seconds += 1.0f / 60;
    }
    EXPECT_TRUE(l->loadingComplete());
    // Time is added up in frames of 1/60 second, so the bounds mean roughly 45 to 81 frames.
    EXPECT_GT(seconds, 0.75f);
    EXPECT_LT(seconds, 1.35f) << "about a second";
    EXPECT_EQ(l->_progressBar->value(), 1);
    EXPECT_TRUE(l->_startButton->IsInteractable());
    EXPECT_EQ(l->_loadingBarText->text,
              LocalizationManager::Instance()->LanguageScrpit->ui_text_loading_complete_keys);
    // Uses the keyboard where the other tests tap, so both ways of pressing start are covered.
    Key(engine::Key::Enter);
    ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::Game); }, 60))
        << "Enter presses start";
}

// With keys at hand the loading screen and the tutorial name them beside the taps; on a touch-only device
// they keep the tap wording.
TEST_F(RunTest, TheLoadingScreenAndTheTutorialNameTheKeysOnlyWhereThereAreKeys) {
    const LanguageScript* t = nullptr;
    // Pointers to members let one table name the texts for both cases; t->*c.left then reads the
    // chosen text from the loaded language.
    struct Case {
        bool keys;
        std::string LanguageScript::*loading;
        std::string LanguageScript::*left;
        std::string LanguageScript::*right;
        std::string LanguageScript::*ability;
        std::string LanguageScript::*menu;
    };
    const Case cases[] = {
        {true, &LanguageScript::ui_text_loading_complete_keys, &LanguageScript::tut_left_keys,
         &LanguageScript::tut_right_keys, &LanguageScript::tut_ability_keys, &LanguageScript::tut_menu_keys},
        {false, &LanguageScript::ui_text_loading_complete, &LanguageScript::tut_left,
         &LanguageScript::tut_right, &LanguageScript::tut_ability, &LanguageScript::tut_menu},
    };
    StartUp();
    Frame();
    // Can only be read once start-up has created the manager and loaded a language. The manager
    // outlives scene changes, so the pointer serves both cases.
    t = LocalizationManager::Instance()->LanguageScrpit.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys ? "keys" : "touch only");
        // Set before the loading scene is entered, so both it and the tutorial choose their
        // wording under this setting.
        engine::Application::SetHasKeys(c.keys);
        // The tutorial shows on a first run only: each case is a first run.
        engine::SettingsStore::Shared().SetInt(SystemEnvironmentManager::DidShowTutorialPageKey, 0);
        // The first case comes from start-up, where there is no run screen yet. The second begins
        // inside the run the first one left open and has to go through its restart.
        if (screen())
            screen()->Restart();
        else
            GlobalManager::Instance()->StartRunFromStartUp(GameMode::Arcade);
        ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::GameLoading); }, 120));
        auto* l = engine::GameObject::Find("Canvas")->GetComponent<GameloadingController>();
        ASSERT_TRUE(RunUntil([&] { return l->loadingComplete(); }, 240));
        EXPECT_EQ(l->_loadingBarText->text, t->*c.loading);
        PressStartIfReady();
        ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::Game) && screen(); }, 120));
        Frame();
        // Also needed for the next case: its Restart starts a transition, which would be refused
        // while this one is still fading.
        WaitForTransition();
        ASSERT_TRUE(screen()->display.tutorialPanel);
        // With keys, the texts name the keys bound now (the defaults here).
        const engine::Bindings bound;
        // Builds the expected text: with keys, the placeholder is filled with the names bound to
        // the action; without, the text is taken as it stands.
        auto named = [&](const std::string& text, engine::Action a) {
            return c.keys ? control_names::WithKeys(text, *t, bound, a) : text;
        };
        EXPECT_EQ(screen()->display.textTutorialLeftJump->text, named(t->*c.left, engine::Action::HopLeft));
        EXPECT_EQ(screen()->display.textTutorialRightJump->text,
                  named(t->*c.right, engine::Action::HopRight));
        EXPECT_EQ(screen()->display.textTutorialAbility->text, named(t->*c.ability, engine::Action::Ability));
        EXPECT_EQ(screen()->display.textTutorialMenu->text, named(t->*c.menu, engine::Action::Pause));
        if (c.keys) {
            // The expected text above comes from WithKeys itself, so an error in it would go
            // unseen. These two checks look at the result directly: no placeholder left, and the
            // default keys named.
            EXPECT_EQ(screen()->display.textTutorialLeftJump->text.find("{keys}"), std::string::npos);
            EXPECT_NE(screen()->display.textTutorialLeftJump->text.find("← (A)"), std::string::npos)
                << screen()->display.textTutorialLeftJump->text;
        }
    }
    // If both wordings were the same, the cases could not tell which one was shown.
    EXPECT_NE(t->tut_left_keys, t->tut_left);
}

TEST_F(RunTest, TheEndOfARunKeepsTheResultOnceAndTheRestartGoesBackToTheLoadingScreen) {
    AdsSettings::CommandLine().fillRate = 0;  // no completion offer
    StartRun();
    // Lets the run settle before the world is cleared; the two hops then bring the player to level
    // 2, the level the record must show.
    Seconds(1);
    ClearWorld();
    HopUpOnce();
    HopUpOnce();
    status()->IncreaseDiamondNumber(7);
    status()->IncreaseBoxNumber(2);
    // Read before the death, as the run's diamonds are only added to the stored amount when the
    // result is kept.
    const int diamondsBefore = GameItemManager::Instance()->itemModelForId(GameItem::Diamond)->amount;
    DropLavaOnPlayer();
    ASSERT_TRUE(RunUntil([&] { return status()->gameEnded(); }, 120));
    ASSERT_TRUE(screen()->bonusOpen());
    Seconds(0.5f);
    // Opens the boxes through real taps after the half second the page needs to appear. The result
    // is only shown once the done button has been pressed.
    for (BonusBoxController* box : screen()->pageBoxes()) Tap(box->gameObject());
    Tap(screen()->endOfRun.bonusDoneButton->gameObject());
    ASSERT_TRUE(screen()->resultShown());
    int fromBoxes = 0;
    for (const ItemModel& m : screen()->endOfRun.boxItems)
        fromBoxes += m.id == GameItem::Diamond ? m.amount : 0;
    // Run and boxes must each be added exactly once: with 7 from the run and 3 in a box, the
    // stored amount rises by 10. Adding the run twice would give 17.
    EXPECT_EQ(GameItemManager::Instance()->itemModelForId(GameItem::Diamond)->amount,
              diamondsBefore + status()->DiamondNumber + fromBoxes);
    EXPECT_GE(status()->DiamondNumber, 7);
    const auto ranking = GameRecordManager::Instance()->RankingList(GameMode::Arcade);
    // Tests that there is a list before asking its size, and stops the test before front() if it
    // is not exactly one entry.
    ASSERT_TRUE(ranking && ranking->size() == 1);
    EXPECT_EQ(ranking->front().level, 2);
    EXPECT_EQ(screen()->endOfRun.boxItems.size(), 2u) << "both boxes opened";
    EXPECT_EQ(SystemEnvironmentManager::Instance()->PlayTimes(), 1);
    Seconds(0.5f);
    Tap(screen()->endOfRun.restartButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::GameLoading); }, 300));
    // Leaving through the restart must not keep the result again: play count and ranking both stay
    // at 1.
    EXPECT_EQ(SystemEnvironmentManager::Instance()->PlayTimes(), 1);
    EXPECT_EQ(GameRecordManager::Instance()->RankingList(GameMode::Arcade)->size(), 1u);
    EXPECT_EQ(GlobalManager::Instance()->_startGameMode, GameMode::Arcade) << "a restart keeps the mode";
}
