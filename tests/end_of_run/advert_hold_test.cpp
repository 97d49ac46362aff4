// The game held under a full-screen advert: no hop, ability or pause from the game's keys, pad or jump
// buttons, no game time (lava, the run's clock), and after the advert the game exactly as it was, with the
// reward granted once, every event sent once and the music back.
#include <functional>

#include "base/game_hold.h"
#include "end_of_run/end_of_run_fixture.h"
#include "engine/audio.h"
#include "engine/audio_synth.h"
#include "scene/audio_manager.h"

class AdvertHoldTest : public EndOfRunTest {
  protected:
    bool MusicPlaying() const {
        AudioManager* a = AudioManager::Instance();
        return a && a->musicAudioSource && a->musicAudioSource->isPlaying() &&
               !a->musicAudioSource->isPaused();
    }
    // A fresh start offer, the level above laid out on both sides, the run's music playing.
    void AtTheStartOffer() {
        SystemEnvironmentManager::ResetEventTimeSpans();
        StartRunWithStartAdvert();
        Prepare();
        PlacePlatform(1, 3);
        PlacePlatform(1, 5);
        engine::AudioClips::FinishAll();
        Frame();
        ASSERT_TRUE(screen()->startOfferOpen());
        ASSERT_TRUE(MusicPlaying());
    }
    void ShowStartAdvert() {
        TapButton(screen()->adverts.startButton);
        Frame(2);
        ASSERT_NE(AdvertPanel(), nullptr);
        ASSERT_TRUE(GameHold::active());
    }
    // A pointer held on a widget's place for `frames` frames.
    void PressAt(engine::GameObject* widget, int frames) {
        const engine::Vector2 at = widget->GetComponent<engine::RectTransform>()->CanvasPosition();
        eng.input().PushPointer({engine::PointerEvent::Type::Down, 0, at});
        Frame(frames);
        eng.input().PushPointer({engine::PointerEvent::Type::Up, 0, at});
        Frame();
    }
};

TEST_F(AdvertHoldTest, NothingPressedUnderTheStartAdvertHopsActsOrStartsTheRun) {
    using engine::GamepadButton;
    struct Press {
        const char* name;
        std::function<void()> press;
    };
    const Press presses[] = {
        {"key right", [this] { Key(engine::Key::Right); }},
        {"key A", [this] { Key(engine::Key::A); }},
        {"key held 20 frames",
         [this] {
             eng.input().SetKey(engine::Key::D, true);
             Frame(20);
             eng.input().SetKey(engine::Key::D, false);
             Frame();
         }},
        {"pad right",
         [this] {
             eng.input().SetGamepadButton(GamepadButton::DpadRight, true);
             Frame(3);
             eng.input().SetGamepadButton(GamepadButton::DpadRight, false);
             Frame();
         }},
        {"pad stick",
         [this] {
             eng.input().SetGamepadStick(-1);
             Frame(3);
             eng.input().SetGamepadStick(0);
             Frame();
         }},
        {"jump button tap", [this] { Tap(screen()->display.rightJumpButton->gameObject()); }},
        {"jump button held", [this] { PressAt(screen()->display.leftJumpButton->gameObject(), 20); }},
        {"key up (the ability)", [this] { Key(engine::Key::Up); }},
        {"pad west (the ability)", [this] { Pad(engine::GamepadButton::West); }},
        {"pad start (pause)", [this] { Pad(engine::GamepadButton::Start); }},
        {"ability button",
         [this] { Tap(screen()->display.abilityButton->GetComponent<engine::Button>()->gameObject()); }},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        AtTheStartOffer();
        status()->IncreaseEnergyBy(100);  // the ability is ready: Space or its button would give a life
        const int lives = status()->Lives;
        const ItemModel offered = *screen()->adverts.startItemReward;
        const int before = Count(offered.id);
        const int shows = EventCount("ad_reward_event_show"),
                  rewards = EventCount("ad_reward_event_rewarded"),
                  closes = EventCount("ad_reward_event_close");
        const engine::Vector3 at = playerAt();
        ShowStartAdvert();
        EXPECT_FALSE(MusicPlaying()) << "muted under the advert";
        p.press();
        Seconds(1.2f);  // the reward is earned meanwhile
        EXPECT_EQ(playerAt(), at) << "no hop";
        EXPECT_FALSE(player()->_isJump);
        EXPECT_FALSE(status()->_gameDidStart) << "the run has not started";
        EXPECT_EQ(status()->PlayerCurrentLevelCounter, 0);
        EXPECT_EQ(status()->Lives, lives) << "no ability";
        EXPECT_FALSE(screen()->isPaused()) << "no pause from the game's keys";
        CloseAdvert();
        EXPECT_FALSE(GameHold::active());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_TRUE(MusicPlaying()) << "the music is back";
        EXPECT_EQ(Count(offered.id), before + offered.amount) << "the reward, once";
        EXPECT_EQ(EventCount("ad_reward_event_show"), shows + 1);
        EXPECT_EQ(EventCount("ad_reward_event_rewarded"), rewards + 1);
        EXPECT_EQ(EventCount("ad_reward_event_close"), closes + 1);
        Frame(5);
        EXPECT_EQ(playerAt(), at) << "nothing pressed under the advert acts after it";
        EXPECT_EQ(status()->Lives, lives);
        Hop(+1);
        // (a rocket taken as the run's item may fly on from there)
        EXPECT_GE(status()->PlayerCurrentLevelCounter, 1) << "the game's input works again";
    }
}

// Escape and Space are the advert's own keys (its close has the focus): they end it early, without the
// reward, and reach nothing of the game beneath.
TEST_F(AdvertHoldTest, EscapeAndSpaceCloseTheAdvertEarlyAndNeverReachTheGame) {
    for (engine::Key key : {engine::Key::Escape, engine::Key::Space}) {
        SCOPED_TRACE(key == engine::Key::Escape ? "escape" : "space");
        AtTheStartOffer();
        status()->IncreaseEnergyBy(100);
        const int lives = status()->Lives;
        const ItemModel offered = *screen()->adverts.startItemReward;
        const int before = Count(offered.id);
        const int rewards = EventCount("ad_reward_event_rewarded");
        const engine::Vector3 at = playerAt();
        ShowStartAdvert();
        Key(key);
        Frame(2);
        EXPECT_EQ(AdvertPanel(), nullptr) << "closed by its own key";
        EXPECT_FALSE(GameHold::active());
        EXPECT_EQ(Count(offered.id), before) << "closed before the countdown: no reward";
        EXPECT_EQ(EventCount("ad_reward_event_rewarded"), rewards);
        EXPECT_FALSE(screen()->isPaused());
        EXPECT_EQ(status()->Lives, lives) << "no ability";
        EXPECT_EQ(playerAt(), at) << "no hop";
        EXPECT_TRUE(MusicPlaying());
    }
}

TEST_F(AdvertHoldTest, ADirectionHeldThroughTheAdvertHopsOnlyOnceLetGo) {
    AtTheStartOffer();
    ShowStartAdvert();
    eng.input().SetKey(engine::Key::Right, true);
    Seconds(1.2f);
    CloseAdvert();
    Seconds(0.5f);
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 0) << "still the press made under the advert";
    eng.input().SetKey(engine::Key::Right, false);
    Frame();
    Hop(+1);
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 1);
}

TEST_F(AdvertHoldTest, GameTimeTheLavaAndTheRunsClockStandStillUnderTheAdvert) {
    AtTheStartOffer();
    Hop(+1);  // the run starts: its clock runs and the lava waits to rise
    ASSERT_TRUE(status()->_gameDidStart);
    PlacePlatform(2, 4);
    PlacePlatform(2, 6);
    // The start advert is withdrawn with the run's start; the completion advert holds the game the same way
    // at the end. Here a start advert loaded again is shown over the running game as a network might.
    AdsManager* ads = AdsManager::Instance();
    ads->rewardedAdGameStart.reset();
    ASSERT_TRUE(ads->SetGameStartAdvertReady(true));
    Seconds(1.5f);  // the lava rises 2 s after the last level
    const float lavaY = lava()->transform()->position().y;
    const float gameTime = engine::Time::time();
    const float sinceLoad = engine::Time::timeSinceLevelLoad();
    ads->ShowRewardedAd(ads->rewardedAdGameStart);
    Frame();
    ASSERT_NE(AdvertPanel(), nullptr);
    Seconds(3);
    EXPECT_EQ(lava()->transform()->position().y, lavaY) << "the lava has not risen";
    EXPECT_FALSE(lava()->_isRising);
    EXPECT_EQ(engine::Time::time(), gameTime);
    EXPECT_EQ(engine::Time::timeSinceLevelLoad(), sinceLoad) << "the run's clock stands";
    CloseAdvert();
    Seconds(1.5f);
    EXPECT_TRUE(lava()->_isRising) << "and goes on where it stood";
    EXPECT_GT(lava()->transform()->position().y, lavaY);
}

TEST_F(AdvertHoldTest, AGamePausedBeforeTheAdvertStaysPausedAfterIt) {
    AtTheStartOffer();
    screen()->Pause();
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    screen()->ShowRewardAdStartGame();
    Frame(2);
    ASSERT_NE(AdvertPanel(), nullptr);
    Pad(engine::GamepadButton::Start);
    EXPECT_TRUE(screen()->isPaused()) << "no resume from the game's keys under the advert";
    Seconds(1.2f);
    CloseAdvert();
    EXPECT_TRUE(screen()->isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    Key(engine::Key::Escape);
    EXPECT_FALSE(screen()->isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(AdvertHoldTest, TheCompletionAdvertHoldsTheGameAndEndsInTheBonus) {
    StartRun();
    Prepare();
    ClimbAndDie(1, 0, 2);
    ASSERT_TRUE(screen()->completeOfferOpen());
    TapButton(screen()->adverts.completeConfirmButton);
    Frame(2);
    ASSERT_NE(AdvertPanel(), nullptr);
    EXPECT_TRUE(GameHold::active());
    const float gameTime = engine::Time::time();
    Seconds(1.2f);
    EXPECT_EQ(engine::Time::time(), gameTime);
    screen()->LoadGameCompleteRewardAds();  // a request while it shows keeps it
    CloseAdvert();
    EXPECT_FALSE(GameHold::active());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(screen()->bonusOpen());
    EXPECT_GT(screen()->endOfRun.bonusBoxNumber, 2) << "the extra boxes were heard";
    EXPECT_EQ(EventCount("ad_reward_event_close"), 1);
}

TEST_F(AdvertHoldTest, ACompletionAdvertReportingItsRewardAndCloseTwiceGrantsOnce) {
    StartRun();
    Prepare();
    ClimbAndDie(1, 0, 2);
    ASSERT_TRUE(screen()->completeOfferOpen());
    const int boxes = screen()->endOfRun.bonusBoxNumber;
    const int extra = screen()->adverts.completeItemRewardAmount;
    ASSERT_GT(extra, 0);
    TapButton(screen()->adverts.completeConfirmButton);
    Frame(2);
    ASSERT_NE(AdvertPanel(), nullptr);
    // A network that reports each event twice, as some do.
    const void* advert = AdsManager::Instance()->rewardedAdComplete.get();
    ASSERT_NE(advert, nullptr);
    screen()->HandleUserEarnedReward(advert);
    screen()->HandleUserEarnedReward(advert);
    EXPECT_EQ(screen()->endOfRun.bonusBoxNumber, boxes + extra);
    CloseAdvert();
    screen()->HandleRewardedAdClosed(advert);
    screen()->HandleUserEarnedReward(advert);
    Seconds(0.4f);
    EXPECT_EQ(screen()->endOfRun.bonusBoxNumber, boxes + extra) << "the extra boxes, once";
    EXPECT_TRUE(screen()->bonusOpen());
    EXPECT_EQ(EventCount("ad_reward_event_close"), 1);
}
