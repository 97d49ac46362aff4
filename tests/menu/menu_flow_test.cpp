// What the menu's taps and keys do: unlocking a character and upgrading a stat, each paid and saved once;
// the hero mode unlocked by payment or by a run to level 700; the settings panel and its switches; the
// start of a run, once.
#include "engine/settings_store.h"
#include "menu/menu_fixture.h"
#include "scene/camera_controller.h"

namespace {
// Two taps at the same place within one frame, as a bouncing finger gives them.
void DoubleTap(RunTest& t, engine::Input& in, engine::GameObject* widget) {
    // The position is read once, before either tap, so both land on the same point even if the
    // first one moves or hides the widget.
    const engine::Vector2 at = widget->GetComponent<engine::RectTransform>()->CanvasPosition();
    // No frame runs between the two taps, so the game gets both in the same one. The caller has to
    // run that frame afterwards.
    for (int i = 0; i < 2; ++i) in.PushTap(at);
    (void)t;
}
}  // namespace

// ---- characters ----

TEST_F(MenuTest, UnlockingACharacterByTapsPaysCardsAndDiamondsOnceAndSavesEachFileOnce) {
    // The stock is set between start-up and the menu: the item manager exists by then, and the
    // menu comes up with these counts.
    StartUp();
    Hold(GameItem::Diamond, 1000);
    Hold(GameItem::CharCardMolly, 6);
    WaitForMenu();
    // The number serves twice, as the carousel page and as the index into CharacterList, since
    // PageOf walks that same list.
    const int molly = PageOf(CharacterId::Molly);
    ShowPage(molly);
    EXPECT_EQ(menu()->startButton->GetComponentInChildren<engine::Text>(true)->text, T().ui_unlock);
    // Created after the seeding, because Hold saves too and its writes would be counted with those
    // of the purchase.
    SaveLog log;
    Tap(menu()->startButton.get());
    ASSERT_TRUE(popup()->isOpen());
    DoubleTap(*this, eng.input(), confirm());
    Frame();
    // Without this wait the late tap below could be turned away merely for following the last one
    // too soon. After it, the closed popup is what has to refuse.
    PastConfirmRepeat();
    popup()->DidTapConfirmButton();  // a late tap on a closed popup
    const auto& m = *CharacterManager::Instance()->CharacterList[molly];
    EXPECT_TRUE(m.characterUnlock);
    // The price is 800 diamonds and 4 cards: 1000 - 800 leaves 200, and 6 - 4 leaves 2. A card is
    // left over on purpose of neither count reaching zero.
    EXPECT_EQ(Held(GameItem::Diamond), 200);
    EXPECT_EQ(Held(GameItem::CharCardMolly), 2);
    EXPECT_EQ(log.Saves("Character.dat"), 1);
    EXPECT_EQ(log.Saves("GameItem.dat"), 1);
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_FALSE(menu()->_bgButton->activeSelf());
    EXPECT_EQ(menu()->diamondText->text, "200");
    EXPECT_GT(menu()->_unlockEmitter->particleCount(), 0) << "the unlock burst";
    // Counts the sounds in play that use this clip, so a second unlock from the double tap would
    // give 2 here.
    EXPECT_EQ(Playing(AudioType::UnlockChar), 1u);
    // The page shows the unlocked character, the start button the way into a run.
    EXPECT_EQ(page(molly)->charImage->picture, engine::Pictures::Intern(m.characterInfoModel->portraitImage));
    EXPECT_EQ(page(molly)->statsPanelControllerList[0]->text->text, "0/2");
    EXPECT_EQ(menu()->startButton->GetComponentInChildren<engine::Text>(true)->text, T().ui_start);
    EXPECT_EQ(menu()->startButton->GetComponent<engine::Image>()->color, Utility::buttonColor);
}

// Confirm has to check the purchase afresh, not trust what the popup showed. The test changes the
// stock, and then the current character, between opening the popup and confirming, and looks for
// any trace of an unlock: flag, save, burst or sound.
TEST_F(MenuTest, AnUnlockRefusedAtConfirmOrForAnotherCharacterChangesNothingAndNeverLooksLikeOne) {
    StartUp();
    // Exactly the price in diamonds and cards, so that taking a single diamond away is enough to
    // make the purchase fail.
    Hold(GameItem::Diamond, 800);
    Hold(GameItem::CharCardMolly, 4);
    WaitForMenu();
    const int molly = PageOf(CharacterId::Molly);
    ShowPage(molly);
    SaveLog log;
    // The diamonds went elsewhere after the popup showed the price.
    menu()->ShowCharacterUnlockPopup();
    // Confirm must still be enabled here, otherwise the refusal below would say nothing about the
    // check made at confirmation.
    ASSERT_TRUE(confirmEnabled());
    // 800 becomes 799 behind the open popup, which was filled in with the old count.
    GameItemManager::Instance()->ChangeItemAmountBy(GameItem::Diamond, -1);
    popup()->DidTapConfirmButton();
    Frame();
    EXPECT_FALSE(CharacterManager::Instance()->CharacterList[molly]->characterUnlock);
    // GameItem.dat is left out of the check, as taking the diamond away above writes it.
    EXPECT_EQ(log.Saves("Character.dat"), 0);
    EXPECT_EQ(menu()->_unlockEmitter->particleCount(), 0);
    EXPECT_EQ(Playing(AudioType::UnlockChar), 0u);

    // The popup was opened for Molly; the current character changed before Confirm.
    Hold(GameItem::Diamond, 800);
    PastCloseQuiet();
    menu()->ShowCharacterUnlockPopup();
    // The stock is back at the full price, so money cannot be the reason for the refusal: what no
    // longer fits is the character the popup was opened for.
    CharacterManager::Instance()->SetCurrentCharacterIndex(PageOf(CharacterId::Robin));
    popup()->DidTapConfirmButton();
    Frame();
    EXPECT_FALSE(CharacterManager::Instance()->CharacterList[molly]->characterUnlock);
    EXPECT_EQ(Held(GameItem::Diamond), 800);
    EXPECT_EQ(Held(GameItem::CharCardMolly), 4);
    EXPECT_EQ(log.Saves("Character.dat"), 0);
    EXPECT_EQ(Playing(AudioType::UnlockChar), 0u);
    EXPECT_FALSE(popup()->isOpen());
}

// Follows one stat through its three grades on a running balance: 650, then 350, then 50. The last
// grade is tried twice, with 299 diamonds and with 300.
TEST_F(MenuTest, UpgradingAStatChargesOnceATapKeepsThePopupOpenAndStopsAtTheMaximum) {
    StartUp();
    // Robin's first stat: Life, 3 grades at 300 diamonds.
    Hold(GameItem::Diamond, 650);
    WaitForMenu();
    // A reference to the manager's own model, not a copy, so every later check of the grade reads
    // its current value.
    StatsModel& life = CharacterManager::Instance()->CharacterList[PageOf(CharacterId::Robin)]->statsList[0];
    // These two checks guard the numbers below: if the content changed the first stat or its
    // price, the test would stop here with a clear cause.
    ASSERT_EQ(life.id, CharacterStats::Life);
    ASSERT_EQ(life.charStatsInfoModel->levelupDiamond, 300);
    SaveLog log;
    Tap(page(0)->statsPanelControllerList[0]->buttonObject->gameObject());
    ASSERT_TRUE(popup()->isOpen());
    EXPECT_EQ(popup()->text->text,
              MainMenuPopupController::StatsUpgradeBody(T(), T().stats_desc_life, 650, 300, 0, 3));
    // The 650 diamonds would pay for two grades (600), so a lack of money cannot hide a second
    // purchase. It has to be held back as a repeat.
    DoubleTap(*this, eng.input(), confirm());
    Frame();
    EXPECT_EQ(life.charStatsGrade, 1) << "a bouncing tap buys one grade";
    EXPECT_EQ(Held(GameItem::Diamond), 350);
    EXPECT_EQ(log.Saves("Character.dat"), 1);
    EXPECT_EQ(log.Saves("GameItem.dat"), 1);
    EXPECT_EQ(Playing(AudioType::UpgradeStats), 1u);
    EXPECT_TRUE(popup()->isOpen()) << "open for the next grade";
    // The popup's text begins with the grade, so its first five characters are enough. The popup
    // writes it with spaces and the page without.
    EXPECT_EQ(popup()->text->text.substr(0, 5), "1 / 3");
    EXPECT_EQ(page(0)->statsPanelControllerList[0]->text->text, "1/3");
    EXPECT_EQ(menu()->diamondText->text, "350");

    // The popup stays open after an upgrade, so the next Confirm must come after the repeat time
    // or it would be dropped as a bounce.
    PastConfirmRepeat();
    Tap(confirm());
    EXPECT_EQ(life.charStatsGrade, 2);
    // 350 - 300 = 50, too little for the third grade, which is what the disabled button and the
    // red amount below reflect.
    EXPECT_EQ(Held(GameItem::Diamond), 50);
    EXPECT_FALSE(confirmEnabled()) << "50 diamonds do not pay 300";
    EXPECT_NE(popup()->text->text.find("<color=red>50</color> / 300"), std::string::npos);

    // Paid at the popup, short at Confirm: no grade, no sound, nothing saved.
    Hold(GameItem::Diamond, 300);
    popup()->UpdateStatsUpgradePopup("", "", 300, 300, 2, 3);
    // Leaves 299 against a price of 300, while the popup was just filled in with 300 of 300 at
    // grade 2 of 3.
    GameItemManager::Instance()->ChangeItemAmountBy(GameItem::Diamond, -1);
    // Both counts are taken just before Confirm and compared after it, since the two earlier
    // upgrades have already saved and may still be sounding.
    const int saves = log.Saves("Character.dat");
    const std::size_t sounds = Playing(AudioType::UpgradeStats);
    PastConfirmRepeat();
    popup()->DidTapConfirmButton();
    EXPECT_EQ(life.charStatsGrade, 2);
    EXPECT_EQ(log.Saves("Character.dat"), saves);
    EXPECT_EQ(Playing(AudioType::UpgradeStats), sounds);

    // One diamond more than in the refused try, exactly the price: the same steps now have to buy
    // the last grade.
    Hold(GameItem::Diamond, 300);
    popup()->UpdateStatsUpgradePopup("", "", 300, 300, 2, 3);
    PastConfirmRepeat();
    popup()->DidTapConfirmButton();
    EXPECT_EQ(life.charStatsGrade, 3);
    // At 3 of 3 there is nothing more to buy, so the button changes its label and is disabled
    // whatever the balance.
    EXPECT_EQ(confirmLabel(), T().ui_upgrade_button_max);
    EXPECT_FALSE(confirmEnabled());
    Tap(popup()->dismissButton.get());
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_FALSE(menu()->_bgButton->activeSelf());
}

// ---- the hero mode ----

TEST_F(MenuTest, PayingForTheHeroModeSavesTheUnlockBeforeTheChargeAndAnnouncesIt) {
    StartUp();
    // Exactly the price, so the purchase must bring the balance to 0.
    Hold(GameItem::Diamond, 3000);
    WaitForMenu();
    EXPECT_TRUE(menu()->_HeroModeMenu->_bgPanel->activeSelf());
    EXPECT_EQ(menu()->_HeroModeMenu->_iconImage->picture, engine::Pictures::Intern(menu()->_lock));
    SaveLog log;
    // While the mode is locked, its button opens the purchase popup. The same tap at the end of
    // the test starts a run.
    Tap(menu()->_HeroModeMenu->gameObject());
    ASSERT_TRUE(popup()->isOpen());
    EXPECT_EQ(popup()->text->text, MainMenuPopupController::HeroModeUnlockBody(T(), 3000, 3000));
    EXPECT_FALSE(popup()->iconImage->gameObject()->activeSelf());
    EXPECT_TRUE(confirmEnabled());
    // The announcement appears in the same popup with the same Confirm button, so the second tap
    // could close it unseen. The checks below expect it to be still open.
    DoubleTap(*this, eng.input(), confirm());
    Frame();
    EXPECT_EQ(Held(GameItem::Diamond), 0);
    EXPECT_EQ(menu()->diamondText->text, "0");
    EXPECT_TRUE(SystemEnvironmentManager::Instance()->IsHeroModeUnlocked());
    EXPECT_EQ(log.Saves("System.dat"), 1) << "the announcement does not save it again";
    EXPECT_EQ(log.Saves("GameItem.dat"), 1);
    // The order on disk matters: if the game stopped between the two writes, the player would have
    // the mode and the diamonds, not a charge for nothing. Both files occur once, as checked
    // above, so comparing their first positions is enough.
    const auto& files = log.files();
    EXPECT_LT(std::find(files.begin(), files.end(), "System.dat"),
              std::find(files.begin(), files.end(), "GameItem.dat"))
        << "the gain before the payment";
    // The announcement, over the backdrop.
    ASSERT_TRUE(popup()->isOpen());
    EXPECT_EQ(popup()->titleText->text, T().ui_unlock_hero_mode_done_title);
    EXPECT_TRUE(menu()->_bgButton->activeSelf());
    // Confirm on the announcement obeys the same repeat time as on a purchase, so the tap that
    // closes it has to wait.
    PastConfirmRepeat();
    Tap(confirm());
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_FALSE(menu()->_HeroModeMenu->_bgPanel->activeSelf());
    EXPECT_FALSE(menu()->_HeroModeMenu->_descPanel->activeSelf());
    EXPECT_EQ(menu()->_HeroModeMenu->_iconImage->picture, engine::Pictures::Intern(menu()->_strong));
    // The menu ignores taps for a short time after a popup closes, and the next tap must reach the
    // hero button.
    PastCloseQuiet();
    Tap(menu()->_HeroModeMenu->gameObject());
    EXPECT_TRUE(menu()->leaving());
    EXPECT_EQ(GlobalManager::Instance()->_startGameMode, GameMode::Hero);
}

// Three purchases that go wrong at different points: short from the start, short only at Confirm,
// and paid but with the charge not written. The first two must leave the mode locked, the third
// must favour the player.
TEST_F(MenuTest, AHeroPurchaseIsCheckedAgainAtConfirmAndAFailedChargeSaveNeverCostsDiamonds) {
    StartUp();
    // One diamond below the price of 3000, the nearest case that must be refused.
    Hold(GameItem::Diamond, 2999);
    WaitForMenu();
    Tap(menu()->_HeroModeMenu->gameObject());
    EXPECT_FALSE(confirmEnabled());
    Tap(confirm());
    // Gives a run started by mistake time to change the scene before the scene is checked.
    Frame(30);
    EXPECT_FALSE(SystemEnvironmentManager::Instance()->IsHeroModeUnlocked());
    EXPECT_EQ(eng.activeScene(), ToInt(SceneId::Menu)) << "a locked hero button never starts a run";
    EXPECT_FALSE(menu()->leaving());
    Tap(popup()->dismissButton.get());
    PastCloseQuiet();

    // Enough when it opened, short at Confirm.
    Hold(GameItem::Diamond, 3000);
    Tap(menu()->_HeroModeMenu->gameObject());
    // Takes 1000 diamonds away while the popup is open, so Confirm finds 2000 against a price of
    // 3000.
    Hold(GameItem::Diamond, 2000);
    SaveLog log;
    popup()->DidTapConfirmButton();
    EXPECT_FALSE(SystemEnvironmentManager::Instance()->IsHeroModeUnlocked());
    EXPECT_EQ(Held(GameItem::Diamond), 2000);
    EXPECT_EQ(log.Saves("System.dat"), 0);

    // The unlock is saved, then the save of the charge fails: on disk the mode is the player's and the
    // diamonds are all still there.
    Hold(GameItem::Diamond, 3000);
    PastCloseQuiet();
    Tap(menu()->_HeroModeMenu->gameObject());
    // The fault is set after Hold and after the popup is open: Hold writes the item file itself,
    // and that write has to succeed for the 3000 to be on disk.
    engine::SetStorageFault({engine::WriteStep::Write, EIO, 1, -1});
    popup()->DidTapConfirmButton();
    // Lifted as soon as Confirm returns, so that no later write runs into it.
    engine::ClearStorageFault();
    // The files are read back instead of asking the managers, because after a failed save the
    // values in memory can differ from those on disk.
    EXPECT_NE(DatabaseManager::Instance()->LoadLocalToJson(DatabasefileType::System).find("true"),
              std::string::npos);
    EXPECT_NE(DatabaseManager::Instance()->LoadLocalToJson(DatabasefileType::GameItem).find("3000"),
              std::string::npos);
}

TEST_F(MenuTest, AfterARunToLevel700TheMenuAnnouncesTheHeroModeAtOnceWithoutCharging) {
    StartRun();
    WaitForTransition();
    Hold(GameItem::Diamond, 100);
    // Ends the run by hand with level 700 as its result, which saves climbing there.
    screen()->ShowEndMenu(GameMode::Arcade, CharacterId::Robin, 100, 700, 0, 0);
    Frame();
    EXPECT_TRUE(SystemEnvironmentManager::Instance()->IsHeroModeUnlockConditionMeet());
    screen()->GotoMenuScene();
    WaitForMenu();
    // Nothing was tapped since the menu appeared: the menu has to open the announcement by itself.
    ASSERT_TRUE(popup()->isOpen());
    EXPECT_EQ(popup()->titleText->text, T().ui_unlock_hero_mode_done_title);
    EXPECT_EQ(popup()->text->text, "\n" + T().ui_unlock_hero_mode_done_desc);
    EXPECT_TRUE(menu()->_bgButton->activeSelf()) << "over its backdrop, so the menu behind takes no tap";
    EXPECT_TRUE(SystemEnvironmentManager::Instance()->IsHeroModeUnlocked());
    EXPECT_NE(DatabaseManager::Instance()->LoadLocalToJson(DatabasefileType::System).find("true"),
              std::string::npos);
    // 100 diamonds could not pay the 3000 anyway, and the unchanged count shows that the unlock by
    // level takes nothing.
    EXPECT_EQ(Held(GameItem::Diamond), 100);
    // Closed by the backdrop, it still sets the menu up again.
    TapBackdrop();
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_FALSE(menu()->_HeroModeMenu->_bgPanel->activeSelf());
    EXPECT_EQ(menu()->_HeroModeMenu->_iconImage->picture, engine::Pictures::Intern(menu()->_strong));
}

TEST_F(MenuTest, TheHeroDescriptionFillsInEveryPlaceholder) {
    ToMenu();
    // A changed copy replaces the shared texts, so the loaded script itself is not edited.
    auto texts = std::make_shared<LanguageScript>(T());
    // Each placeholder occurs twice, the second pair without a gap. Replacing just the first match
    // would leave a "{level}" or "{diamond}" in the text.
    texts->ui_menu_hero_unlock_condition = "{level}, {level} or {diamond}{diamond}";
    LocalizationManager::Instance()->LanguageScrpit = texts;
    // The description was filled in when the menu was set up, so the new texts show only after
    // another setup.
    menu()->SetupMenu();
    EXPECT_EQ(menu()->_HeroModeMenu->_descText->text, "700, 700 or 30003000");
    EXPECT_TRUE(menu()->_HeroModeMenu->_descPanel->activeSelf());
    EXPECT_TRUE(menu()->_HeroModeMenu->_diamondImage->gameObject()->activeSelf());
    EXPECT_FALSE(menu()->_ArcadeModeMenu->_bgPanel->activeSelf());
    EXPECT_FALSE(menu()->_ArcadeModeMenu->_diamondImage->gameObject()->activeSelf());
}

// ---- starting a run ----

TEST_F(MenuTest, OnceARunIsStartingEveryOtherTapAndKeyIsIgnored) {
    ToMenu();
    DoubleTap(*this, eng.input(), menu()->_ArcadeModeMenu->gameObject());
    Frame();
    EXPECT_TRUE(menu()->leaving());
    // Taken while the menu is still fading out, before the load of the loading scene is counted.
    // One start must therefore add exactly 1.
    const long loads = eng.clock().sceneLoads;
    // With the mode still locked, the hero button would be refused for that reason. Unlocking it
    // leaves the run already starting as the reason to ignore it.
    SystemEnvironmentManager::Instance()->UnlockHeroMode();
    // The handlers are called directly, past the pointer input, so each of them has to refuse by
    // itself while the menu is leaving.
    menu()->HeroModeMenuButtonDidTap();
    menu()->StartButtonDidTap();
    menu()->Settings();
    Key(engine::Key::Enter);
    EXPECT_FALSE(menu()->settingsOpen());
    EXPECT_FALSE(popup()->isOpen());
    // A hero tap that got through would have overwritten the mode of the run being started, even
    // without a second load.
    EXPECT_EQ(GlobalManager::Instance()->_startGameMode, GameMode::Arcade);
    ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::GameLoading); }, 120));
    // Runs on past the first load, so that a second one queued behind it would show in the count.
    Frame(30);
    EXPECT_EQ(eng.clock().sceneLoads, loads + 1);
}

TEST_F(MenuTest, ALockedCharacterStartsNoRunButShowsItsUnlockPopup) {
    ToMenu();
    ShowPage(PageOf(CharacterId::Bird));
    Tap(menu()->_ArcadeModeMenu->gameObject());
    EXPECT_FALSE(menu()->leaving());
    ASSERT_TRUE(popup()->isOpen());
    // Compares the line break and the description, hence the size plus 1. Whatever the popup adds
    // after them is left out.
    EXPECT_EQ(popup()->text->text.substr(0, T().ui_desc_char_unlock.size() + 1),
              "\n" + T().ui_desc_char_unlock);
    Key(engine::Key::Escape);
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_FALSE(menu()->_bgButton->activeSelf());
    PastCloseQuiet();
    Key(engine::Key::Enter);
    EXPECT_TRUE(popup()->isOpen()) << "Enter presses the start button: the unlock popup";
    // One press of the pad's back button: a frame held, then a frame released, so the press is
    // seen to end.
    eng.input().SetGamepadButton(engine::GamepadButton::East, true);
    Frame();
    eng.input().SetGamepadButton(engine::GamepadButton::East, false);
    Frame();
    EXPECT_FALSE(popup()->isOpen());
}

TEST_F(MenuTest, EnterStartsAnArcadeRunWithAnUnlockedCharacter) {
    ToMenu();
    Key(engine::Key::Enter);
    EXPECT_TRUE(menu()->leaving());
    EXPECT_EQ(GlobalManager::Instance()->_startGameMode, GameMode::Arcade);
    ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::GameLoading); }, 120));
}

// ---- settings ----

TEST_F(MenuTest, TheBackdropClosesTheSettingsPanelAndTheSwitchesShowTheirState) {
    ToMenu();
    Tap(menu()->_SettingMenu->gameObject());
    ASSERT_TRUE(menu()->settingsOpen());
    EXPECT_TRUE(menu()->_bgButton->activeSelf());
    EXPECT_EQ(menu()->_settings->text, T().ui_settings);
    EXPECT_EQ(menu()->_reduceMotionLabel->text, T().ui_reduce_motion);
    // Finds a row by its name directly under the settings panel. The names must match the panel's
    // children, as a missing one is not caught here.
    auto row = [&](const char* name) { return menu()->settingPanel->transform()->Find(name)->gameObject(); };
    Tap(row("MusicRow"));
    Tap(row("SoundRow"));
    Tap(row("ReduceMotionRow"));
    auto* env = SystemEnvironmentManager::Instance();
    // Each row was tapped once, so music and sound went from on to off and reduced motion from off
    // to on.
    EXPECT_FALSE(env->systemModel.musicOn);
    EXPECT_FALSE(env->systemModel.audioEffectOn);
    EXPECT_TRUE(env->IsReduceMotionOn());
    EXPECT_EQ(menu()->_musicImage->picture, engine::Pictures::Intern(menu()->_musicOffSprite));
    EXPECT_EQ(menu()->_soundImage->picture, engine::Pictures::Intern(menu()->_soundOffSprite));
    EXPECT_EQ(menu()->_musicSwitch->picture, engine::Pictures::Intern(menu()->_switchOffSprite));
    EXPECT_EQ(menu()->_reduceMotionSwitch->picture, engine::Pictures::Intern(menu()->_switchOnSprite));
    // One tap has to close the panel and take the backdrop away with it, without opening a popup
    // instead.
    TapBackdrop();
    EXPECT_FALSE(menu()->settingsOpen());
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_FALSE(menu()->_bgButton->activeSelf());
    // Escape closes it too.
    PastCloseQuiet();
    menu()->Settings();
    Key(engine::Key::Escape);
    EXPECT_FALSE(menu()->settingsOpen());
}

// Stands outside the fixture because it needs several engines one after the other. Three launches
// share one data folder: the first flips the settings, the second checks them and flips one back,
// the third checks that one.
TEST(MenuRestartTest, MusicSoundAndReduceMotionSurviveARestart) {
    TempDir data;
    engine::SetDataFolder(data.path());
    auto launch = [&](const std::function<void(engine::Engine&, engine::HeadlessBackend&)>& body) {
        // Drops the static services of the launch before, so that a setting can come back only
        // from the data folder.
        ResetStaticServices();
        engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
        // Engine and backend live for one launch. The backend is declared second because it works
        // on the engine, and so it is destroyed first.
        engine::Engine eng;
        engine::HeadlessBackend backend(eng, 1.0f / 60.0f);
        RegisterGameContent(eng);
        eng.LoadScene(kStartUpSceneIndex);
        // Waits at most 600 frames, 10 seconds at 60 a second, for the menu with its fade over.
        // The scene and the menu are tested first, so the transition is asked about only once they
        // are there.
        for (int i = 0;
             i < 600 && !(eng.activeScene() == ToInt(SceneId::Menu) && MainMenuUIController::Instance() &&
                          !GlobalManager::Instance()->transitionController->isTransitioning());
             ++i)
            backend.Run(1);
        // A failure here leaves just this lambda: the body is skipped, but the launches after it
        // still run.
        ASSERT_NE(MainMenuUIController::Instance(), nullptr);
        backend.Run(1);
        body(eng, backend);
    };
    launch([](engine::Engine&, engine::HeadlessBackend& backend) {
        MainMenuUIController* m = MainMenuUIController::Instance();
        m->Settings();
        m->ToggleMusic();
        m->ToggleSound();
        m->ToggleReduceMotion();
        backend.Run(1);
    });
    launch([](engine::Engine&, engine::HeadlessBackend&) {
        MainMenuUIController* m = MainMenuUIController::Instance();
        const auto* env = SystemEnvironmentManager::Instance();
        EXPECT_FALSE(env->systemModel.musicOn);
        EXPECT_FALSE(env->systemModel.audioEffectOn);
        EXPECT_TRUE(env->IsReduceMotionOn());
        EXPECT_EQ(m->_musicImage->picture, engine::Pictures::Intern(m->_musicOffSprite));
        EXPECT_EQ(m->_reduceMotionSwitch->picture, engine::Pictures::Intern(m->_switchOnSprite));
        // Turned back off as the last act of this launch, with no frame run after it. The third
        // launch therefore finds it off only if the change is kept without waiting for another
        // frame.
        m->ToggleReduceMotion();
    });
    launch([](engine::Engine&, engine::HeadlessBackend&) {
        EXPECT_FALSE(SystemEnvironmentManager::Instance()->IsReduceMotionOn());
        EXPECT_EQ(engine::SettingsStore::Shared().GetInt(SystemEnvironmentManager::ReduceMotionKey), 0);
    });
    // The services go before the folder is reset, and both before the temporary folder's object
    // goes out of scope.
    ResetStaticServices();
    engine::SetDataFolder("");
}

// ---- reduced motion in a run ----

TEST_F(MenuTest, WithReducedMotionARunHasNoFlashShakeOrSwingAndDrawsTheSameNumbers) {
    // Plays the same effects twice from the same seed, first with full motion and then reduced,
    // and compares their peaks. The full pass comes first as proof that the effects can be seen at
    // all, without which the zeros would mean nothing.
    StartRun();
    WaitForTransition();
    CameraController* camera = CameraController::Main();
    ASSERT_NE(camera, nullptr);
    engine::Transform* wrapper = camera->_cameraWrapper->transform();
    // The wrapper's place before any shake. The shake is measured as the distance from it, in both
    // passes.
    const engine::Vector3 rest = wrapper->localPosition();
    auto play = [&](bool reduced) {
        // The setting can only be toggled here, so it is touched just when it differs from the one
        // wanted.
        if (SystemEnvironmentManager::Instance()->IsReduceMotionOn() != reduced)
            SystemEnvironmentManager::Instance()->ToggleReduceMotion();
        engine::Random::Seed(99);
        screen()->FlashScreen(1.0f, 1, engine::Color::White());
        camera->Shake();
        camera->StartRotation(20, 40);
        // Drawn right after the effects start and before any frame. If reduced motion skipped a
        // draw inside one of those calls, the sequence would be at another place and this number
        // would differ between the passes.
        const float next = engine::Random::Value();
        float flash = 0, shake = 0, swing = 0;
        // Keeps the highest value of each effect over 30 frames, since a single frame could catch
        // a shake or swing near its zero.
        for (int i = 0; i < 30; ++i) {
            Frame();
            flash = std::max(flash, screen()->display.flashImage->color.a);
            shake = std::max(shake, (wrapper->localPosition() - rest).Length());
            swing = std::max(swing, std::fabs(camera->transform()->localEulerAngles().z));
        }
        // Swings back to 0 and lets everything settle, so nothing of the first pass is measured in
        // the second.
        camera->StartRotation(0, 40);
        Seconds(5);
        return std::tuple{flash, shake, swing, next};
    };
    const auto [flashOn, shakeOn, swingOn, nextOn] = play(false);
    EXPECT_GT(flashOn, 0.5f);
    EXPECT_GT(shakeOn, 0.01f);
    EXPECT_GT(swingOn, 0.5f);
    const auto [flash, shake, swing, next] = play(true);
    EXPECT_EQ(flash, 0);
    EXPECT_EQ(shake, 0);
    EXPECT_EQ(swing, 0);
    EXPECT_EQ(next, nextOn) << "the same random numbers are drawn: the run itself plays the same";
}

// Each key alone: a right followed by a left would put the carousel back where it was and hide a turn.
struct MenuKeyCase {
    const char* name;
    // Chooses which of the two fields below is pressed. The other one is left at its default and
    // not read.
    bool onPad;
    engine::Key key;
    engine::GamepadButton pad;
};

class MenuKeyUnderPopupTest : public MenuTest, public ::testing::WithParamInterface<MenuKeyCase> {};

TEST_P(MenuKeyUnderPopupTest, AKeyMeantForTheMenuBehindAnOpenPopupLeavesTheMenuAsItWas) {
    const MenuKeyCase k = GetParam();
    ToMenu();
    ShowPage(1);  // a page with a neighbour on either side, so a turn either way would show
    // The hero mode is locked for a new player, so this opens its popup without leaving the menu.
    Tap(menu()->_HeroModeMenu->gameObject());
    ASSERT_TRUE(popup()->isOpen());
    if (k.onPad)
        Pad(k.pad);
    else
        Key(k.key);
    // Long enough for a turn of the carousel or the start of a run to show, where a check in the
    // next frame could miss it.
    Seconds(1);
    EXPECT_EQ(carousel()->currentPage(), 1) << k.name << " turned the carousel behind the popup";
    EXPECT_FALSE(carousel()->gliding()) << k.name;
    EXPECT_EQ(eng.activeScene(), ToInt(SceneId::Menu)) << k.name << ": no run was started";
    EXPECT_TRUE(popup()->isOpen()) << k.name;
}

INSTANTIATE_TEST_SUITE_P(MenuKeys, MenuKeyUnderPopupTest,
                         ::testing::Values(MenuKeyCase{"Right", false, engine::Key::Right, {}},
                                           MenuKeyCase{"Left", false, engine::Key::Left, {}},
                                           MenuKeyCase{"D", false, engine::Key::D, {}},
                                           MenuKeyCase{"A", false, engine::Key::A, {}},
                                           MenuKeyCase{
                                               "pad right", true, {}, engine::GamepadButton::DpadRight},
                                           MenuKeyCase{"pad left", true, {}, engine::GamepadButton::DpadLeft},
                                           MenuKeyCase{"pad Start", true, {}, engine::GamepadButton::Start}),
                         [](const ::testing::TestParamInfo<MenuKeyCase>& info) {
                             std::string n = info.param.name;
                             // Test names may hold only letters, digits and underscores, so "pad
                             // right" becomes "pad_right".
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });
