// The start-advert offer: only while open and before the first hop, one advert for a double tap, one reward
// however often it is reported, the music off through the audio manager only and back on every way out,
// and no advert event reaching a screen that is gone.
#include "ads/simulated_advert_provider.h"
#include "base/game_hold.h"
#include "end_of_run/end_of_run_fixture.h"
#include "engine/audio.h"
#include "engine/audio_synth.h"
#include "engine/settings_store.h"
#include "scene/audio_manager.h"

class StartOfferTest : public EndOfRunTest {
  protected:
    bool MusicPlaying() const {
        AudioManager* a = AudioManager::Instance();
        return a && a->musicAudioSource && a->musicAudioSource->isPlaying() &&
               !a->musicAudioSource->isPaused();
    }
    int StoredMusicMute() const {
        return engine::SettingsStore::Shared().GetInt(SystemEnvironmentManager::MusicMuteKey);
    }
};

TEST_F(StartOfferTest, OneAdvertForADoubleTapAndOneRewardHoweverOftenItIsReported) {
    StartRunWithStartAdvert();
    Prepare();
    ASSERT_TRUE(screen()->startOfferOpen());
    const ItemModel offered = *screen()->adverts.startItemReward;
    EXPECT_NE(ToInt(offered.id), ToInt(GameItem::CharCardRobin)) << "never a card";
    const int before = Count(offered.id);
    std::shared_ptr<RewardedAd> advert = AdsManager::Instance()->rewardedAdGameStart;
    TapButton(screen()->adverts.startButton);
    screen()->ShowRewardAdStartGame();  // a second tap, however it comes
    EXPECT_FALSE(screen()->adverts.startButton->IsInteractable());
    Frame(2);
    EXPECT_EQ(EventCount("ad_reward_event_show"), 1);
    Seconds(1.2f);
    EXPECT_EQ(Count(offered.id), before + offered.amount) << "granted when earned";
    advert->OnUserEarnedReward(advert.get());  // reported again
    EXPECT_EQ(Count(offered.id), before + offered.amount);
    CloseAdvert();
    EXPECT_TRUE(screen()->adverts.startRewardGetPanel->activeSelf()) << "the notice";
    EXPECT_FALSE(screen()->startOfferOpen()) << "the offer is withdrawn";
    Seconds(2.5f);
    EXPECT_FALSE(screen()->adverts.startRewardGetPanel->activeSelf());
    EXPECT_FALSE(screen()->display.bgButton->gameObject()->activeSelf());
    EXPECT_EQ(EventCount("ad_reward_event_rewarded"), 2) << "each report is sent, the reward granted once";
    EXPECT_EQ(Count(offered.id), before + offered.amount);
}

TEST_F(StartOfferTest, TheButtonWorksOnlyWhileTheOfferIsOpenAndBeforeTheFirstHop) {
    StartRunWithStartAdvert();
    Prepare();
    ASSERT_TRUE(screen()->startOfferOpen());
    HopUpOnce();
    EXPECT_FALSE(screen()->startOfferOpen()) << "withdrawn when the run starts";
    EXPECT_FALSE(screen()->adverts.startPanel->activeSelf());
    const int shown = EventCount("ad_reward_event_show");
    screen()->ShowRewardAdStartGame();
    Frame(2);
    EXPECT_EQ(AdvertPanel(), nullptr);
    EXPECT_EQ(EventCount("ad_reward_event_show"), shown);
}

TEST_F(StartOfferTest, NoOfferWithin90SecondsOfTheLastStartAdvert) {
    StartUp();
    Frame();
    AdsManager::Instance()->LoadRewardAds(RewardAdsPlace::GameStart);
    SystemEnvironmentManager::SetEventTimeSpan(
        SystemEnvironmentManager::Event_Key_Ads_Reward_Game_Start_Threshold);
    GoToRun();
    EXPECT_TRUE(AdsManager::IsReady(AdsManager::Instance()->rewardedAdGameStart));
    EXPECT_FALSE(screen()->startOfferOpen());
}

TEST_F(StartOfferTest, TheAdvertMutesTheMusicWithoutTouchingTheSettingAndEveryWayOutGivesItBack) {
    enum class Out { Closed, FailedToShow, SceneLeft };
    for (Out out : {Out::Closed, Out::FailedToShow, Out::SceneLeft}) {
        SCOPED_TRACE(static_cast<int>(out));
        SystemEnvironmentManager::ResetEventTimeSpans();  // each time a fresh offer
        StartRunWithStartAdvert();
        // The provider was made with the first start-up; its settings are changed in place.
        static_cast<SimulatedAdvertProvider*>(AdsManager::Instance()->provider())->settings().failToShow =
            out == Out::FailedToShow;
        Prepare();
        // The run's music is made a slice a frame; finish it so that it is playing before the advert.
        engine::AudioClips::FinishAll();
        Frame();
        ASSERT_TRUE(screen()->startOfferOpen());
        ASSERT_TRUE(SystemEnvironmentManager::Instance()->systemModel.musicOn);
        ASSERT_TRUE(MusicPlaying());
        std::shared_ptr<RewardedAd> advert = AdsManager::Instance()->rewardedAdGameStart;
        TapButton(screen()->adverts.startButton);
        Frame(2);
        if (out == Out::FailedToShow) {
            EXPECT_TRUE(MusicPlaying());
            EXPECT_FALSE(screen()->startOfferOpen()) << "a failed show withdraws the offer";
            EXPECT_EQ(EventCount("ad_reward_event_failToShow"), 1);
            continue;
        }
        EXPECT_FALSE(MusicPlaying()) << "off while the advert plays";
        EXPECT_TRUE(SystemEnvironmentManager::Instance()->systemModel.musicOn);
        EXPECT_EQ(StoredMusicMute(), 0) << "the saved setting is untouched";
        if (out == Out::Closed) {
            CloseAdvert();
            EXPECT_TRUE(MusicPlaying());
        } else {
            GamePlayUIController* old = screen();
            old->GotoMenuScene();  // the scene goes with the advert on
            ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::Menu); }, 120));
            Frame(2);
            EXPECT_FALSE(AudioManager::Instance()->musicAudioSource->isPaused()) << "given back on leaving";
            EXPECT_FALSE(GameHold::active()) << "the menu is not held by an advert that went with its scene";
            EXPECT_EQ(engine::Time::timeScale(), 1.0f);
            // The advert's late events reach nobody.
            if (advert->OnAdClosed) advert->OnAdClosed(advert.get());
            Frame();
        }
        EXPECT_EQ(StoredMusicMute(), 0);
    }
}

TEST_F(StartOfferTest, WithTheMusicOffTheAdvertLeavesItOff) {
    StartRunWithStartAdvert();
    Prepare();
    screen()->ToggleMusic();
    ASSERT_FALSE(SystemEnvironmentManager::Instance()->systemModel.musicOn);
    TapButton(screen()->adverts.startButton);
    Frame(2);
    EXPECT_FALSE(screen()->adverts.musicOffForAdvert);
    Seconds(1.2f);
    CloseAdvert();
    EXPECT_FALSE(SystemEnvironmentManager::Instance()->systemModel.musicOn);
    EXPECT_FALSE(MusicPlaying());
    EXPECT_EQ(StoredMusicMute(), 1);
}

TEST_F(StartOfferTest, ClosedWithoutTheRewardWithdrawsTheOfferAndGivesNothing) {
    StartRunWithStartAdvert();
    Prepare();
    const std::map<int, int> before = Held();
    TapButton(screen()->adverts.startButton);
    Seconds(0.3f);
    CloseAdvert();
    EXPECT_FALSE(screen()->startOfferOpen());
    EXPECT_FALSE(screen()->adverts.startRewardGetPanel->activeSelf());
    EXPECT_EQ(Held(), before);
    EXPECT_NEAR(engine::Time::timeScale(), 1.0f, 1e-6f);
}

TEST_F(StartOfferTest, TheOffersItemIsDrawnApartFromTheRunsNumbers) {
    StartRunWithStartAdvert();
    engine::Random::Seed(9);
    const std::uint32_t next = engine::Random::Next();
    engine::Random::Seed(9);
    for (int i = 0; i < 20; ++i) screen()->ConfigureStartAd(true);
    ASSERT_TRUE(screen()->adverts.startItemReward);
    EXPECT_EQ(engine::Random::Next(), next)
        << "an advert that filled leaves the levels as they would be without";
}

TEST_F(StartOfferTest, TheAdvertOnScreenIsNeverReplacedAndTheScreenHearsItToItsEnd) {
    // Asked for a minute before it is shown: the run's own request at its start sees an advert that is no
    // longer "loaded" (it is showing) and whose request is older than the minute a load may take.
    const double t0 = 1'800'000'000.0;
    engine::PinClockSeconds(t0);
    StartRunWithStartAdvert();
    Prepare();
    engine::AudioClips::FinishAll();
    Frame();
    ASSERT_TRUE(screen()->startOfferOpen());
    const ItemModel offered = *screen()->adverts.startItemReward;
    const int before = Count(offered.id);
    std::shared_ptr<RewardedAd> advert = AdsManager::Instance()->rewardedAdGameStart;
    engine::PinClockSeconds(t0 + 61);
    TapButton(screen()->adverts.startButton);
    Frame(2);
    ASSERT_TRUE(screen()->advertShowing());
    ASSERT_FALSE(MusicPlaying());

    HopUpOnce();                         // a hop key under the advert
    screen()->LoadGameStartRewardAds();  // and the request a run's start makes
    EXPECT_EQ(AdsManager::Instance()->rewardedAdGameStart, advert) << "the advert on screen stays";
    Seconds(1.2f);
    CloseAdvert();

    EXPECT_EQ(Count(offered.id), before + offered.amount) << "the offered item is given";
    EXPECT_EQ(EventCount("ad_reward_event_rewarded"), 1);
    EXPECT_EQ(EventCount("ad_reward_event_close"), 1);
    EXPECT_FALSE(screen()->advertShowing());
    EXPECT_TRUE(MusicPlaying()) << "the music is back";
    EXPECT_NE(AdsManager::Instance()->rewardedAdGameStart, advert)
        << "after its close the next one is asked for";
    Seconds(GamePlayUIController::StartRewardNoticeSeconds + 0.1f);  // the notice of the item goes
    Key(engine::Key::Escape);
    EXPECT_TRUE(screen()->isPaused()) << "the keys work again";
}
