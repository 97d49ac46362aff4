// The advert manager: load requests paced by the pacing clock with their fixed log lines, the events of
// each placement's advert, forwarding to the handler (and to no handler once the screen is gone), and the
// banner's loads.
#include "ads/ads_fixture.h"
#include "ads/ads_settings.h"
#include "base/game_hold.h"
#include "engine/time.h"
#include "persistence/system_environment_manager.h"

namespace {
// Drives the advert manager with the tests playing the advert network: they move the pinned clock
// with At, ask for adverts, then answer by calling Load on the scripted advert or by firing its
// callbacks by hand. Outcomes are read from the log lines, the analytics events, the handler's
// heard list and the advert the manager currently holds. The two paced placements sit in a table
// so that one test body serves both. Load stamps outlive a loop pass, so loops that rewind the
// clock also reset the stamps.
struct Placement {
    RewardAdsPlace place;
    std::shared_ptr<RewardedAd> AdsManager::*field;
    const char* loadLine;     // a request made
    const char* youngLine;    // refused: loaded and younger than 400 s
    const char* loadingLine;  // refused: still loading and asked again within 60 s
    const char* loadedLine;   // the advert loaded
    const char* failedLine;   // the advert failed to load
    const char* analytics;    // its analytics event name
    const std::string AdsManager::*unitId;
};
// Member pointers name a field of the manager, not an advert, so ads->*p.field reads whichever
// advert is current at that moment.
const Placement kPlacements[] = {
    {RewardAdsPlace::GameStart, &AdsManager::rewardedAdGameStart, "load start-----------",
     "do not load start-----------", "do not load start Loading-----------",
     "-----------load start ad-----------", "-----------load start ad failed-----------", "ad_reward_start",
     &AdsManager::GameStartAdUnitId},
    {RewardAdsPlace::GameComplete, &AdsManager::rewardedAdComplete, "load complete-----------",
     "do not load complete-----------", "do not load complete Loading-----------",
     "-----------load complete ad-----------", "-----------load complete ad failed-----------",
     "ad_reward_complete", &AdsManager::GameCompleteAdUnitId},
};
}  // namespace

TEST_F(AdsTest, TheAdUnitIdentifiersComeFromTheSettings) {
    EXPECT_EQ(provider->initialized, 1);
    const AdsSettings s = AdsSettings::Load();
    EXPECT_EQ(ads->BannerAdUnitId, s.BannerAdUnitId);
    EXPECT_EQ(ads->GameStartAdUnitId, s.GameStartAdUnitId);
    EXPECT_EQ(ads->GameCompleteAdUnitId, s.GameCompleteAdUnitId);
    EXPECT_EQ(ads->HeroPickAdUnitId, s.HeroPickAdUnitId);
    for (const std::string* id :
         {&ads->BannerAdUnitId, &ads->GameStartAdUnitId, &ads->GameCompleteAdUnitId, &ads->HeroPickAdUnitId})
        EXPECT_FALSE(id->empty());
    // Making an advert shows that the identifier also reaches the advert itself, not just the
    // manager's field.
    ASSERT_TRUE(ads->LoadRewardAds(RewardAdsPlace::HeroPick));
    EXPECT_EQ(ads->rewardedAdHeroPick->adUnitId(), ads->HeroPickAdUnitId);
}

TEST_F(AdsTest, ARequestIsPacedWhileLoadingAndWhileItsAdvertIsYoung) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.loadLine);
        engine::LogCapture log;
        // The clock is pinned and can go backwards: the first placement leaves it at 460.25 and
        // the second starts again from 0.
        At(0);
        ASSERT_TRUE(ads->LoadRewardAds(p.place));
        EXPECT_TRUE(log.Contains(ads->*p.unitId));
        EXPECT_EQ(log.Count(p.loadLine), 1);
        // A copy, not a reference: it goes on naming the first advert after the manager's field
        // has moved to another.
        const auto first = ads->*p.field;
        EXPECT_EQ(Scripted(first)->loads, 1);

        At(10);  // still loading
        EXPECT_FALSE(ads->LoadRewardAds(p.place));
        EXPECT_EQ(log.Count(p.loadingLine), 1);
        At(59.5);  // just below 60 s: a fraction of a second counts
        EXPECT_FALSE(ads->LoadRewardAds(p.place));
        EXPECT_EQ(ads->*p.field, first);

        // This is already past the 60 s loading limit, but nobody asks again before the load
        // arrives, so the first advert stays in place.
        At(60.25);
        Scripted(first)->Load(true);  // the pacing clock stamps the load here
        EXPECT_TRUE(log.Contains(p.loadedLine));
        // The age runs from the load, not from the request: loaded at 60.25, the advert is young
        // until 460.25, so 459.75 is refused and 460.25 replaces it.
        At(60.25 + 399.5);
        EXPECT_FALSE(ads->LoadRewardAds(p.place)) << "a loaded advert younger than 400 s stays";
        EXPECT_EQ(log.Count(p.youngLine), 1);
        EXPECT_EQ(ads->*p.field, first);
        At(60.25 + 400);
        EXPECT_TRUE(ads->LoadRewardAds(p.place)) << "at 400 s it is replaced";
        EXPECT_NE(ads->*p.field, first);

        // A failed load drops the advert: the next request is made at once.
        Scripted(ads->*p.field)->Load(false);
        EXPECT_TRUE(log.Contains(p.failedLine));
        EXPECT_EQ(ads->*p.field, nullptr);
        // The clock has not moved since the last request, so only the dropped advert lets this one
        // through.
        EXPECT_TRUE(ads->LoadRewardAds(p.place));
        // The next pass begins at 0, earlier than the stamps left by this one, so they are cleared
        // first.
        SystemEnvironmentManager::ResetEventTimeSpans();
    }
}

TEST_F(AdsTest, OtherPlacementsAreRefusedOrNeverPaced) {
    EXPECT_FALSE(ads->LoadRewardAds(RewardAdsPlace::Banner));
    EXPECT_FALSE(ads->LoadRewardAds(static_cast<RewardAdsPlace>(9)));
    EXPECT_TRUE(provider->made.empty()) << "nothing asked of the provider";
    EXPECT_EQ(ads->bannerView, nullptr);
    // The hero pick has no pacing slot: every request makes a new advert, loaded or not.
    ASSERT_TRUE(ads->LoadRewardAds(RewardAdsPlace::HeroPick));
    const auto first = ads->rewardedAdHeroPick;
    Scripted(first)->Load(true);
    // No time has passed since the load, so a paced placement would refuse this request as too
    // young.
    ASSERT_TRUE(ads->LoadRewardAds(RewardAdsPlace::HeroPick));
    EXPECT_NE(ads->rewardedAdHeroPick, first);
    EXPECT_TRUE(events.empty()) << "the hero pick's life is not reported";
}

TEST_F(AdsTest, LoadsAreReportedAndOnlyTheCurrentAdvertsCount) {
    ads->LoadRewardAds(RewardAdsPlace::GameStart);
    const auto old = ads->rewardedAdGameStart;
    At(100);
    ads->LoadRewardAds(RewardAdsPlace::GameStart);  // still loading after 60 s: replaced
    ASSERT_NE(ads->rewardedAdGameStart, old);
    Scripted(old)->Load(true);  // the replaced one answers late
    EXPECT_TRUE(events.empty());
    // Had the late answer stamped the game start key at 100, the gap would now be zero, below the
    // load time, and the key would not be ready.
    EXPECT_TRUE(
        SystemEnvironmentManager::CheckEventReady(SystemEnvironmentManager::Event_Key_Ads_Reward_Game_Start,
                                                  SystemEnvironmentManager::Start_Ads_Load_Time))
        << "a replaced advert's load stamps nothing";
    Scripted(ads->rewardedAdGameStart)->Load(true);
    // One load is written as two events: the placement's name with the outcome as its first
    // parameter, which the fixture joins with a colon, and then the outcome as an event without
    // parameters.
    EXPECT_EQ(events,
              (std::vector<std::string>{"ad_reward_start:ad_reward_event_loaded", "ad_reward_event_loaded"}));
    ads->LoadRewardAds(RewardAdsPlace::GameComplete);
    Scripted(ads->rewardedAdComplete)->Load(false);
    EXPECT_EQ(events.back(), "ad_reward_event_failToLoad");
    EXPECT_EQ(events[events.size() - 2], "ad_reward_complete:ad_reward_event_failToLoad");
}

TEST_F(AdsTest, ShownAdvertEventsReachTheHandlerBeforeTheAdvertIsReplaced) {
    ads->LoadRewardAds(RewardAdsPlace::GameComplete);
    auto advert = ads->rewardedAdComplete;
    Scripted(advert)->Load(true);
    // Drops the two load events, so that the check for emptiness below speaks only of the shown
    // advert. The replacement requested at the close has not answered yet and adds none.
    events.clear();
    advert->OnAdOpening(advert.get());
    advert->OnUserEarnedReward(advert.get());
    advert->OnAdClosed(advert.get());
    // Note compares the sender with the manager's fields at the moment it hears an event, so a
    // close forwarded after the swap would be recorded as "closed (replaced)".
    EXPECT_EQ(handler.heard, (std::vector<std::string>{"opening", "earned", "closed"}))
        << "the sender is still the manager's advert while the handler hears the close";
    EXPECT_TRUE(events.empty()) << "shown adverts are reported by the screen, not the manager";
    ASSERT_NE(ads->rewardedAdComplete, nullptr);
    EXPECT_NE(ads->rewardedAdComplete, advert) << "a new one is asked for at once";
    EXPECT_EQ(Scripted(ads->rewardedAdComplete)->loads, 1);

    // A reward that comes after the close still reaches the handler, but from a replaced advert.
    advert->OnUserEarnedReward(advert.get());
    EXPECT_EQ(handler.heard.back(), "earned (replaced)");

    ads->LoadRewardAds(RewardAdsPlace::GameStart);
    auto start = ads->rewardedAdGameStart;
    Scripted(start)->Load(true);
    start->OnAdFailedToShow(start.get());
    // The missing "(replaced)" shows that a failed show follows the same order as a close: the
    // handler hears it first, then the advert is replaced.
    EXPECT_EQ(handler.heard.back(), "failed to show");
    EXPECT_NE(ads->rewardedAdGameStart, start);
}

TEST_F(AdsTest, AnAdvertOnScreenIsNeverReplacedAndHoldsTheGameUntilItsShowEnds) {
    struct Case {
        RewardAdsPlace place;
        std::shared_ptr<RewardedAd> AdsManager::*field;
        bool closes;  // else it fails to show
    };
    const Case cases[] = {
        {RewardAdsPlace::GameStart, &AdsManager::rewardedAdGameStart, true},
        {RewardAdsPlace::GameComplete, &AdsManager::rewardedAdComplete, true},
        {RewardAdsPlace::HeroPick, &AdsManager::rewardedAdHeroPick, true},
        {RewardAdsPlace::GameStart, &AdsManager::rewardedAdGameStart, false},
    };
    for (const Case& c : cases) {
        // The placement's number times ten plus the outcome, so that the two GameStart rows give
        // different traces.
        SCOPED_TRACE(static_cast<int>(c.place) * 10 + c.closes);
        // The previous case ended at 401 and this one starts at 0, so old stamps must go. The
        // fourth case also finds the field still holding the advert requested when the first case
        // closed, and its request must be accepted all the same.
        SystemEnvironmentManager::ResetEventTimeSpans();
        handler.heard.clear();
        At(0);
        ASSERT_TRUE(ads->LoadRewardAds(c.place));
        const std::shared_ptr<RewardedAd> advert = ads->*c.field;
        Scripted(advert)->Load(true);
        ads->ShowRewardedAd(advert);
        ads->ShowRewardedAd(advert);  // a second tap
        EXPECT_EQ(Scripted(advert)->shows, 1);
        // From here the advert looks like one that is still loading, so at 61 the 60 s limit alone
        // would let it be replaced. Only the manager's own record that it is on screen can prevent
        // that.
        Scripted(advert)->loaded = false;  // what a network's advert says while it plays
        EXPECT_TRUE(ads->IsOnScreen(advert.get()));
        EXPECT_TRUE(GameHold::active());
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        // Past the minute a load may take, and past the age at which a loaded advert is renewed.
        for (const double t : {61.0, 401.0}) {
            At(t);
            EXPECT_FALSE(ads->LoadRewardAds(c.place)) << t;
            EXPECT_EQ(ads->*c.field, advert) << t;
        }
        advert->OnAdOpening(advert.get());
        if (c.closes) {
            advert->OnUserEarnedReward(advert.get());
            advert->OnAdClosed(advert.get());
            EXPECT_EQ(handler.heard, (std::vector<std::string>{"opening", "earned", "closed"}))
                << "every event from the manager's own advert";
        } else {
            advert->OnAdFailedToShow(advert.get());
            EXPECT_EQ(handler.heard, (std::vector<std::string>{"opening", "failed to show"}));
        }
        EXPECT_FALSE(ads->IsOnScreen(advert.get()));
        EXPECT_FALSE(GameHold::active());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        // The hero pick is requested again by the test, while the other two placements must
        // already have been renewed by the close or the failed show above.
        if (c.place == RewardAdsPlace::HeroPick) {
            EXPECT_TRUE(ads->LoadRewardAds(c.place));
        }
        EXPECT_NE(ads->*c.field, advert) << "once its show is over it is replaced as before";
    }
}

TEST_F(AdsTest, AShowThatFailsAtOnceHoldsNothingAndOtherAdvertsStillLoad) {
    ads->LoadRewardAds(RewardAdsPlace::GameStart);
    ads->LoadRewardAds(RewardAdsPlace::GameComplete);
    const auto start = ads->rewardedAdGameStart;
    const auto complete = ads->rewardedAdComplete;
    Scripted(start)->Load(true);
    Scripted(complete)->Load(true);
    ads->ShowRewardedAd(complete);
    // Both adverts loaded at 0 and are now over the 400 s age. Only the completion advert was
    // shown, so the game start is free to be replaced.
    At(401);
    EXPECT_TRUE(ads->LoadRewardAds(RewardAdsPlace::GameStart)) << "only the advert on screen is kept";
    EXPECT_NE(ads->rewardedAdGameStart, start);

    const auto next = ads->rewardedAdGameStart;
    Scripted(next)->Load(true);
    // Show now raises OnAdFailedToShow before it returns, so the manager hears the end of the show
    // while it is still inside ShowRewardedAd.
    Scripted(next)->failInShow = true;
    ads->ShowRewardedAd(next);
    EXPECT_EQ(handler.heard.back(), "failed to show");
    // An advert marked as on screen only after Show returned would stay marked for good, because
    // its one failure event would already have passed.
    EXPECT_FALSE(ads->IsOnScreen(next.get()));
    EXPECT_TRUE(GameHold::active()) << "the completion advert is still up";
    complete->OnAdClosed(complete.get());
    // The hold is shared by the shows: the failed one left it in place for the completion advert,
    // and it is released when that last advert closes.
    EXPECT_FALSE(GameHold::active());
    EXPECT_FALSE(ads->anyAdvertOnScreen());
}

TEST_F(AdsTest, AHandlerThatIsGoneHearsNothing) {
    // As a component this handler belongs to its object and goes with it, unlike the fixture's
    // handler, which lives as long as the test.
    struct ScreenHandler : engine::Component, RecordingHandler {};
    auto* screen = engine::GameObject::Create("Screen")->AddComponent<ScreenHandler>();
    // Note reads the manager's fields through this pointer, so it must be set before the first
    // event arrives.
    screen->ads = ads;
    ads->SetupGameAdsHandler(screen);
    ads->LoadRewardAds(RewardAdsPlace::GameStart);
    auto advert = ads->rewardedAdGameStart;
    Scripted(advert)->Load(true);
    advert->OnAdOpening(advert.get());
    EXPECT_EQ(screen->heard.size(), 1u);
    EXPECT_EQ(ads->gameAdsHandler(), screen);
    engine::Destroy(screen->gameObject());
    // Gives the engine a frame to finish the destruction before the manager is asked for its
    // handler.
    backend.Run(1);
    EXPECT_EQ(ads->gameAdsHandler(), nullptr);
    advert->OnAdClosed(advert.get());  // would reach freed memory if it were forwarded
    EXPECT_NE(ads->rewardedAdGameStart, advert) << "the manager still replaces it";
}

TEST_F(AdsTest, TheBannerIsAMediumRectangleLoadedAtMostEvery40Seconds) {
    engine::LogCapture log;
    backend.Run(1);  // the manager loads the banner when it first runs
    ASSERT_EQ(provider->banners.size(), 1u);
    // The provider's list shares ownership of the banner, so the raw pointer stays good for the
    // whole test.
    ScriptedBanner* banner = provider->banners[0].get();
    EXPECT_EQ(provider->bannerSize.width, 300);
    EXPECT_EQ(provider->bannerSize.height, 250);
    EXPECT_FALSE(banner->showing) << "made hidden";
    EXPECT_EQ(banner->adUnitId(), ads->BannerAdUnitId);
    banner->OnAdLoaded(banner);
    EXPECT_TRUE(ads->bannerDone);
    EXPECT_TRUE(log.Contains("banner done-----------"));
    EXPECT_EQ(events.front(), "ad_banner:ad_reward_event_loaded");

    At(30);
    ads->LoadBannerAds();
    EXPECT_TRUE(log.Contains("do not load banner-----------"));
    // The request and the load both happened at 0, so the 40 s run from there: 39.75 is still
    // refused and 40.0 goes through.
    At(39.75);
    ads->LoadBannerAds();
    // The counter follows the requests sent to the one banner object: 1 from the first frame, 2 at
    // 40 s, 3 after the close and 4 after the leave.
    EXPECT_EQ(banner->loads, 1);
    At(40.0);
    ads->LoadBannerAds();
    EXPECT_EQ(banner->loads, 2) << "40 s after the load";
    EXPECT_EQ(provider->banners.size(), 1u) << "one banner for the application's life";

    // Closing or leaving reloads at once.
    banner->OnAdLoaded(banner);
    banner->OnAdClosed(banner);
    EXPECT_FALSE(ads->bannerDone);
    // The clock still stands at 40, the time of the last request, so a load that went through the
    // pacing would have been refused here.
    EXPECT_EQ(banner->loads, 3);
    EXPECT_TRUE(log.Contains("banner close-----------"));
    banner->OnAdLoaded(banner);
    banner->OnAdLeavingApplication(banner);
    EXPECT_EQ(banner->loads, 4);
    EXPECT_TRUE(log.Contains("banner leave-----------"));
    banner->OnAdFailedToLoad(banner);
    EXPECT_TRUE(log.Contains("banner fail-----------"));
    banner->OnAdOpened(banner);
    EXPECT_TRUE(log.Contains("banner open-----------"));
    EXPECT_EQ(events.back(), "ad_reward_event_show");

    // The last load outcome given to the manager was a failure, yet the request to show still
    // reaches the view.
    ads->ShowBannerAd(true);
    EXPECT_TRUE(banner->showing);
    ads->ShowBannerAd(false);
    EXPECT_FALSE(banner->showing);
}
