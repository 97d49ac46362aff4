// AdsManager: the game's adverts. One banner and one rewarded advert per rewarded placement (GameStart,
// GameComplete, HeroPick); it starts the advert SDK, loads adverts on request spaced out by the pacing clock,
// reports their life to analytics and forwards the events of a shown rewarded advert to the screen that
// registered as handler, which grants the reward. Screens show a rewarded advert themselves, through the
// advert object held here through ShowRewardedAd, and only on the player's tap. An advert on screen is never
// replaced: the screen hears every event of the advert it showed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/advert_sdk.h"
#include "base/single_instance.h"
#include "engine/random.h"
#include "vocabulary/vocabulary.h"

class AdsManager : public SingleInstance<AdsManager> {
  public:
    // Seconds between two hero-pick requests (the pacing clock keeps no time for that key, so it is always
    // ready).
    static constexpr double Hero_Ads_Load_Time = 40.0;

    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<RewardedAd> rewardedAdComplete, rewardedAdGameStart, rewardedAdHeroPick;
    bool bannerDone = false;
    // Settings (the data asset "Prefabs/Ads/AdsSettings"), filled by InitializAds.
    std::string BannerAdUnitId, GameCompleteAdUnitId, GameStartAdUnitId, HeroPickAdUnitId;

    // Called once by the start-up: reads the settings (ContentError when they are broken), makes the provider
    // (the local simulation unless one was given) and starts it.
    void InitializAds();
    void InitializeAdsForAndroid();
    void InitializeAdsForIOS();  // the same start; the game does not call it

    // Loads the banner when it first runs.
    void Start() override;

    void LoadBannerAds();
    void ShowBannerAd(bool show);
    // Requests a new rewarded advert for the placement unless paced out; true when a request was made. The
    // handler argument is not used.
    bool LoadRewardAds(RewardAdsPlace place, IRewardAdsActionInterface* handler = nullptr);

    // The screen that hears the events of rewarded adverts. A handler that is a scene component counts as
    // none once it is destroyed, so no event reaches a screen that is gone.
    void SetupGameAdsHandler(IRewardAdsActionInterface* handler);
    IRewardAdsActionInterface* gameAdsHandler() const;

    // The SDK's rewarded-advert events.
    void HandleRewardedAdLoaded(RewardedAd* sender);
    void HandleRewardedAdFailedToLoad(RewardedAd* sender);
    void HandleRewardedAdOpening(RewardedAd* sender);
    void HandleRewardedAdFailedToShow(RewardedAd* sender);
    void HandleUserEarnedReward(RewardedAd* sender);
    void HandleRewardedAdClosed(RewardedAd* sender);
    // The SDK's banner events.
    void HandleOnAdLoaded(BannerView* sender);
    void HandleOnAdFailedToLoad(BannerView* sender);
    void HandleOnAdOpened(BannerView* sender);
    void HandleOnAdClosed(BannerView* sender);
    void HandleOnAdLeavingApplication(BannerView* sender);

    // Whether the placement's advert exists and is loaded (what a screen asks before it offers it).
    static bool IsReady(const std::shared_ptr<RewardedAd>& advert) { return advert && advert->IsLoaded(); }

    // Tells a rewarded advert to show, full screen. From here until it reports its close or its failure to
    // show it is on screen: no request replaces it, and the game is held still under it (GameHold).
    void ShowRewardedAd(const std::shared_ptr<RewardedAd>& advert);
    bool IsOnScreen(const RewardedAd* advert) const;
    bool anyAdvertOnScreen() const { return !onScreen_.empty(); }

    // ---- for runs told again (replays) ----
    // The offers' and the stand-in's own draws start again from the run's seed.
    void ReseedForRun(std::uint64_t seed);
    // Whether the start-of-run advert is loaded, and putting it back so: loaded at once or none. False
    // when the provider cannot be told (a real network) or the advert is on screen.
    bool GameStartAdvertReady() const { return IsReady(rewardedAdGameStart); }
    bool SetGameStartAdvertReady(bool ready);

    // A provider other than the simulation (tests), given before InitializAds.
    void UseProvider(std::unique_ptr<AdvertProvider> provider);
    AdvertProvider* provider() const { return provider_.get(); }

    // The random source of what advert offers draw (the start offer's item, the number of extra boxes):
    // apart from the shared one, so whether an advert filled never changes a run's levels.
    engine::RandomStream& offerRandom() { return offerRandom_; }

  protected:
    void OnInstanceAwake() override;
    void OnInstanceDestroy() override;

  private:
    void Subscribe(RewardedAd& advert);
    void Forward(void (IRewardAdsActionInterface::*event)(const void*), RewardedAd* sender);
    // After a closed or unshown advert: drop it and ask for the next one.
    void Replace(RewardedAd* sender);
    // The advert's show is over (closed or failed): off the screen, and the game moves again. Returns the
    // advert, which may have no other owner left.
    std::shared_ptr<RewardedAd> OffScreen(RewardedAd* sender);

    std::unique_ptr<AdvertProvider> provider_;
    IRewardAdsActionInterface* handler_ = nullptr;
    engine::LifeRef handlerLife_;
    bool handlerIsSceneObject_ = false;
    engine::RandomStream offerRandom_;
    // The adverts told to show whose show has not ended, each holding the game.
    std::vector<std::shared_ptr<RewardedAd>> onScreen_;
};
