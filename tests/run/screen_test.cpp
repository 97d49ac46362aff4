// The gameplay screen: lives, energy, flash, item button, jump buttons and the first-run tutorial.
#include "engine/camera.h"
#include "engine/ui_tween.h"
#include "persistence/localization_manager.h"
#include "persistence/system_environment_manager.h"
#include "run/run_fixture.h"
#include "widgets/ui_particle_effect.h"

// A run starts with three icons, the first two opaque and the third dimmed to 0.3: a missing life
// dims its icon and does not remove it.
TEST_F(RunTest, LifeIconsShowTheSlotsAndTheLivesLeft) {
    StartRun();
    ASSERT_EQ(screen()->display.lifeImages.size(), 3u);
    EXPECT_EQ(screen()->display.lifeImages[0]->color.a, 1);
    EXPECT_EQ(screen()->display.lifeImages[1]->color.a, 1);
    EXPECT_FLOAT_EQ(screen()->display.lifeImages[2]->color.a, 0.3f);
    screen()->UpdateHat(3, 3);
    for (const auto& img : screen()->display.lifeImages) EXPECT_EQ(img->color.a, 1);
    // A 5 against three icons neither adds a fourth nor dims one.
    screen()->UpdateHat(3, 5);
    EXPECT_EQ(screen()->display.lifeImages.size(), 3u);
    for (const auto& img : screen()->display.lifeImages) EXPECT_EQ(img->color.a, 1);
}

TEST_F(RunTest, AFullBarEnablesTheAbilityWithOnePunchAndOneSoundAndAnEmptyOneStopsTheEffect) {
    StartRun();
    auto* button = screen()->display.abilityButton->GetComponent<engine::Button>();
    screen()->UpdateEnergy(50, 100);
    EXPECT_FLOAT_EQ(screen()->display.abilityFillImage->fillAmount, 0.5f);
    EXPECT_FALSE(button->interactable);
    // Counts the PowerUp plays in the device's call log. Earlier plays may already be in it, so
    // the test compares against a count taken just before the bar fills.
    const auto powerUps = [&] {
        int n = 0;
        for (const auto& c : backend.audio().calls())
            n += c.clip == "Sounds/PowerUp" && c.kind == engine::HeadlessAudioDevice::Call::Kind::Play;
        return n;
    };
    const int before = powerUps();
    screen()->UpdateEnergy(100, 100);
    // The second full update in a row must be silent: two calls raise the count by exactly one, so
    // the sound belongs to becoming full, not to being full.
    screen()->UpdateEnergy(100, 100);
    Frame(3);
    EXPECT_EQ(powerUps(), before + 1);
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(screen()->display.abilityIconImage->color, engine::Color::White());
    EXPECT_TRUE(screen()->display.abilityEffect->gameObject()->activeSelf());
    Seconds(0.5f);
    EXPECT_GT(screen()->display.abilityEffect->visibleImages(), 0) << "the sparkle is drawn on the canvas";
    screen()->UpdateEnergy(0, 100);
    EXPECT_FALSE(screen()->display.abilityEffect->gameObject()->activeSelf());
    EXPECT_FALSE(button->interactable);
}

TEST_F(RunTest, AFlashPeaksAtAFifthOfItsTimeAndIsGoneAtItsEnd) {
    StartRun();
    WaitForTransition();
    screen()->FlashScreen(0.6f, 1, engine::Color::White());
    // A tween starts at the next tween update: the first frame only starts it.
    Frame();
    float peak = 0, peakAt = 0, t = 0;
    // Forty frames of 1/60 s make about 0.67 s, longer than the 0.6 s flash, so the alpha read
    // after the loop is the one it ends on.
    for (int i = 0; i < 40; ++i) {
        Frame();
        t += 1.0f / 60;
        if (screen()->display.flashImage->color.a > peak) {
            peak = screen()->display.flashImage->color.a;
            peakAt = t;
        }
    }
    EXPECT_NEAR(peak, 1, 0.02f);
    // A fifth of 0.6 s is 0.12 s. Frames fall at 7/60 = 0.117 s and 8/60 = 0.133 s, and the
    // tolerance admits either.
    EXPECT_NEAR(peakAt, 0.12f, 0.02f);
    EXPECT_NEAR(screen()->display.flashImage->color.a, 0, 1e-3);
    EXPECT_FALSE(screen()->display.flashImage->raycastTarget);
}

TEST_F(RunTest, TheItemButtonFollowsItsState) {
    StartRun();
    GamePlayUIController* ui = screen();
    auto bomb = GameItemManager::Instance()->itemInfoModelForId(GameItem::Bomb);
    struct Case {
        GameItemStatus status;
        std::shared_ptr<const ItemInfoModel> item;
        bool panel, pick, use;
        std::string picture;
    };
    // The rows run in order on one controller, so the picture carries over: Use without an item
    // still shows the bomb set by the row before it, but offers neither button.
    const Case cases[] = {
        {GameItemStatus::Pick, nullptr, true, true, false, ui->display.itemPickAddImage},
        {GameItemStatus::Pick, bomb, true, true, false, bomb->sprite},
        {GameItemStatus::Use, bomb, true, false, true, bomb->sprite},
        {GameItemStatus::Use, nullptr, true, false, false, bomb->sprite},
        {GameItemStatus::None, nullptr, false, false, false, bomb->sprite},
    };
    for (const Case& c : cases) {
        ui->UpdateShouldShowItem(c.status, c.item);
        EXPECT_EQ(ui->display.itemPanel->activeSelf(), c.panel);
        // With the panel hidden, the buttons and the picture are not compared, so those columns of
        // the None row have no effect.
        if (!c.panel) continue;
        EXPECT_EQ(ui->display.pickItemButton->gameObject()->activeSelf(), c.pick);
        EXPECT_EQ(ui->display.useItemButton->gameObject()->activeSelf(), c.use);
        EXPECT_EQ(engine::Pictures::PathOf(ui->display.itemImage->picture), c.picture);
    }
}

TEST_F(RunTest, TheControlsStandOutBeforeTheRunAndFadeOnceItStarts) {
    StartRun();
    ClearWorld();
    EXPECT_FLOAT_EQ(screen()->display.leftJumpButton->colors.normalColor.a, 0.8f);
    EXPECT_FLOAT_EQ(screen()->display.rightJumpButton->colors.pressedColor.a, 0.4f);
    HopUpOnce();
    EXPECT_FLOAT_EQ(screen()->display.leftJumpButton->colors.normalColor.a, 0.15f);
    EXPECT_FLOAT_EQ(screen()->display.rightJumpButton->colors.highlightedColor.a, 0.15f);
    EXPECT_FLOAT_EQ(screen()->display.abilityButton->GetComponent<engine::Image>()->color.a, 0.15f);
}

TEST_F(RunTest, TheOnScreenJumpButtonsHopWhileHeldByMouseOrTouch) {
    StartRun();
    WaitForTransition();
    ClearWorld();
    screen()->ConfirmTutorial();
    Frame();
    // The player starts in column 4, so these platforms take one hop right to 5 and one hop left
    // back to 4.
    PlacePlatform(1, 5);
    PlacePlatform(2, 4);
    const auto at = [](engine::Button* b) {
        return b->gameObject()->GetComponent<engine::RectTransform>()->CanvasPosition();
    };
    // Pointer id 3 stands for a finger and id 0, further down, for the mouse; each release carries
    // the id of its press.
    eng.input().PushPointer(
        {engine::PointerEvent::Type::Down, 3, at(screen()->display.rightJumpButton.get())});
    // The button is held for three frames and 0.3 s follow for the hop to finish. A counter of 1
    // shows that so short a hold gives a single hop.
    Frame(3);
    eng.input().PushPointer({engine::PointerEvent::Type::Up, 3, at(screen()->display.rightJumpButton.get())});
    Seconds(0.3f);
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 1) << "a touch";
    eng.input().PushPointer(
        {engine::PointerEvent::Type::Down, 0, at(screen()->display.leftJumpButton.get())});
    Frame(3);
    eng.input().PushPointer({engine::PointerEvent::Type::Up, 0, at(screen()->display.leftJumpButton.get())});
    Seconds(0.3f);
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 2) << "the mouse";
    EXPECT_EQ(column(), 4);
}

TEST_F(RunTest, TheTutorialShowsOnTheFirstRunOnlyEvenWhenNotConfirmed) {
    StartRun();
    ASSERT_TRUE(screen()->display.tutorialPanel);
    EXPECT_TRUE(screen()->display.tutorialPanel->activeSelf());
    EXPECT_EQ(screen()->display.textTutorialOK->text,
              LocalizationManager::Instance()->LanguageScrpit->tut_ok);
    // The panel is still open and unconfirmed here, yet the flag is already false: showing the
    // tutorial is enough to use it up.
    EXPECT_FALSE(SystemEnvironmentManager::Instance()->ShouldShowTutorialPanel());
    WaitForTransition();
    screen()->Restart();
    // Waiting for the loading scene proves that the first run's scene has been left; without it
    // the checks below could look at the old screen.
    ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::GameLoading); }, 120));
    ReachGameScene(300);
    Frame(2);
    EXPECT_FALSE(screen()->display.tutorialPanel) << "gone on the second run";
    EXPECT_FALSE(screen()->display.tutorialCoverPanel);
}

TEST_F(RunTest, TheMusicAndSoundSwitchesShowTheirState) {
    StartRun();
    // The starting picture is remembered, not assumed, so the test holds whether the music begins
    // on or off.
    const std::string musicBefore = engine::Pictures::PathOf(screen()->display.musicImage->picture);
    screen()->ToggleMusic();
    EXPECT_NE(engine::Pictures::PathOf(screen()->display.musicImage->picture), musicBefore);
    EXPECT_EQ(engine::Pictures::PathOf(screen()->display.musicImage->picture),
              SystemEnvironmentManager::Instance()->systemModel.musicOn ? screen()->display.musicOnSprite
                                                                        : screen()->display.musicOffSprite);
    screen()->ToggleSound();
    EXPECT_EQ(engine::Pictures::PathOf(screen()->display.soundImage->picture),
              SystemEnvironmentManager::Instance()->systemModel.audioEffectOn
                  ? screen()->display.soundOnSprite
                  : screen()->display.soundOffSprite);
}

TEST_F(RunTest, ThePlayerStaysInTheViewInTheOuterColumns) {
    StartRun();
    ClearWorld();
    PlacePlatform(1, 5);
    PlacePlatform(2, 6);
    PlacePlatform(3, 7);
    // Three hops from column 4 land on the platforms in columns 5, 6 and 7, one level higher each
    // time.
    for (int i = 0; i < 3; ++i) Hop(+1);
    ASSERT_EQ(column(), 7);
    Seconds(2);
    // Viewport coordinates run from 0 to 1 across the view, so the bounds of 0.05 and 0.95 keep
    // the player a twentieth of the width away from either side.
    const engine::Vector3 v = engine::Camera::main()->WorldToViewportPoint(playerAt());
    EXPECT_GT(v.x, 0.05f);
    EXPECT_LT(v.x, 0.95f) << "x = 7.5 lies beyond a portrait view centred on 0";
    EXPECT_GT(v.y, 0.05f);
    // Back in the middle the camera is centred again.
    PlacePlatform(4, 6);
    PlacePlatform(5, 5);
    PlacePlatform(6, 4);
    for (int i = 0; i < 3; ++i) Hop(-1);
    Seconds(2);
    EXPECT_NEAR(engine::Camera::main()->transform()->position().x, 0, 0.05f);
}
