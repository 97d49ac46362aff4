// Loading, pacing and forwarding of the banner and the rewarded adverts.
#include "ads/ads_manager.h"

#include "ads/ads_settings.h"
#include "ads/event_track_manager.h"
#include "ads/simulated_advert_provider.h"
#include "base/game_hold.h"
#include "engine/log.h"
#include "persistence/system_environment_manager.h"

namespace {
using Env = SystemEnvironmentManager;

// Apart from the game's seed, so the advert draws never repeat the game's own.
constexpr std::uint64_t kProviderSeedSalt = 0x5eed'ad00'0000'0001ULL;
// XORed with one seed, the two salts give two different stream seeds, because they differ in their
// lowest two bits: for seed 7 the last hex digit becomes 6 with the provider's salt and 5 with
// this one.
constexpr std::uint64_t kOfferSeedSalt = 0x5eed'ad00'0000'0002ULL;
}  // namespace

void AdsManager::OnInstanceAwake() {
    offerRandom_.Seed(engine::Random::CurrentSeed() ^ kOfferSeedSalt);
}

// ShowRewardedAd began one hold for each entry of onScreen_, so two entries need two ends here.
// The list is emptied afterwards, so a late close event finds no entry and cannot end a hold
// twice.
void AdsManager::OnInstanceDestroy() {
    // Going with the application: what is still on screen holds nothing any more.
    for (std::size_t i = 0; i < onScreen_.size(); ++i) GameHold::End();
    onScreen_.clear();
}

// ---- start ----

void AdsManager::UseProvider(std::unique_ptr<AdvertProvider> provider) {
    provider_ = std::move(provider);
}

// Has to run before adverts are requested: without a provider LoadBannerAds and LoadRewardAds
// return early, and the identifiers copied here are what they hand to it. A provider given through
// UseProvider is kept, which is why that call must come first.
void AdsManager::InitializAds() {
    const AdsSettings settings = AdsSettings::Load();
    BannerAdUnitId = settings.BannerAdUnitId;
    GameCompleteAdUnitId = settings.GameCompleteAdUnitId;
    GameStartAdUnitId = settings.GameStartAdUnitId;
    HeroPickAdUnitId = settings.HeroPickAdUnitId;
    if (!provider_)
        provider_ = std::make_unique<SimulatedAdvertProvider>(
            this, settings, engine::Random::CurrentSeed() ^ kProviderSeedSalt);
    InitializeAdsForAndroid();
}

void AdsManager::InitializeAdsForAndroid() {
    if (provider_) provider_->Initialize([] {});
}

void AdsManager::InitializeAdsForIOS() {
    if (provider_) provider_->Initialize([] {});
}

void AdsManager::Start() {
    LoadBannerAds();
}

// ---- runs told again ----

void AdsManager::ReseedForRun(std::uint64_t seed) {
    // The same salts as at start-up, so a run told again from a seed draws the same offers as a
    // start whose CurrentSeed() was that seed.
    offerRandom_.Seed(seed ^ kOfferSeedSalt);
    if (provider_) provider_->Reseed(seed ^ kProviderSeedSalt);
}

// Brings the start advert to the wanted state without a load request. With ready true, an advert
// that is still loading gives way to a loaded one; when the provider has none to give, the old
// advert stays and the answer is false.
bool AdsManager::SetGameStartAdvertReady(bool ready) {
    if (GameStartAdvertReady() == ready) return true;
    if (IsOnScreen(rewardedAdGameStart.get())) return false;  // never taken from under its show
    if (!ready) {
        rewardedAdGameStart.reset();
        return true;
    }
    std::shared_ptr<RewardedAd> advert = provider_ ? provider_->LoadedRewardedAd(GameStartAdUnitId) : nullptr;
    if (!advert) return false;
    Subscribe(*advert);
    rewardedAdGameStart = std::move(advert);
    return true;
}

// ---- the handler ----

void AdsManager::SetupGameAdsHandler(IRewardAdsActionInterface* handler) {
    handler_ = handler;
    // The interface has no lifetime to watch, so a run-time cast looks for an engine::Object
    // behind it. A null handler makes the cast null as well, and so clears the registration.
    const auto* object = dynamic_cast<const engine::Object*>(handler);
    handlerIsSceneObject_ = object != nullptr;
    handlerLife_ = object ? object->life() : engine::LifeRef();
}

IRewardAdsActionInterface* AdsManager::gameAdsHandler() const {
    // The flag tells a handler that has no life to track from one whose life has ended. The first
    // kind is returned as it stands, so its owner must register another handler, or null, before
    // destroying it.
    if (handlerIsSceneObject_ && !handlerLife_.alive()) return nullptr;
    return handler_;
}

// The member pointer picks the event, so the callers share one liveness check. With no live
// handler the event is dropped, but the caller's own clean-up still runs.
void AdsManager::Forward(void (IRewardAdsActionInterface::*event)(const void*), RewardedAd* sender) {
    if (IRewardAdsActionInterface* h = gameAdsHandler()) (h->*event)(sender);
}

// ---- the banner ----

void AdsManager::LoadBannerAds() {
    // Only a loaded banner is paced. After a failure, a close or a leave bannerDone is false, and
    // the next call makes its request at once.
    if (bannerDone && !Env::CheckEventReady(Env::Event_Key_Ads_Banner, Env::Banner_Ads_Load_Time)) {
        engine::Log("do not load banner-----------");
        return;
    }
    if (!provider_) return;
    // The view is made and subscribed once; later calls only load a new advert into it.
    if (!bannerView) {
        bannerView = provider_->CreateBanner(BannerAdUnitId, AdSize{300, 250});
        // The handlers capture a Ref and test it before each call, because the view is shared and
        // another owner may keep it longer than this manager.
        engine::Ref<AdsManager> self(this);
        bannerView->OnAdLoaded = [self](BannerView* b) {
            if (self) self->HandleOnAdLoaded(b);
        };
        bannerView->OnAdFailedToLoad = [self](BannerView* b) {
            if (self) self->HandleOnAdFailedToLoad(b);
        };
        bannerView->OnAdOpened = [self](BannerView* b) {
            if (self) self->HandleOnAdOpened(b);
        };
        bannerView->OnAdClosed = [self](BannerView* b) {
            if (self) self->HandleOnAdClosed(b);
        };
        bannerView->OnAdLeavingApplication = [self](BannerView* b) {
            if (self) self->HandleOnAdLeavingApplication(b);
        };
        bannerView->Hide();
    }
    bannerView->LoadAd();
}

void AdsManager::ShowBannerAd(bool show) {
    if (!bannerView) return;
    if (show)
        bannerView->Show();
    else
        bannerView->Hide();
}

void AdsManager::HandleOnAdLoaded(BannerView*) {
    EventTrackManager::TrackAd(RewardAdsPlace::Banner, AdEvent::Loaded);
    bannerDone = true;
    // The pacing interval counts from the moment the banner loaded, not from the request.
    Env::SetEventTimeSpan(Env::Event_Key_Ads_Banner);
    engine::Log("banner done-----------");
}

// Reloading from here, as the close and leave handlers do, would loop for as long as requests keep
// failing; the next try waits for another call of LoadBannerAds.
void AdsManager::HandleOnAdFailedToLoad(BannerView*) {
    EventTrackManager::TrackAd(RewardAdsPlace::Banner, AdEvent::FailToLoad);
    bannerDone = false;
    engine::Log("banner fail-----------");
}

void AdsManager::HandleOnAdOpened(BannerView*) {
    EventTrackManager::TrackAd(RewardAdsPlace::Banner, AdEvent::Show);
    engine::Log("banner open-----------");
}

void AdsManager::HandleOnAdClosed(BannerView*) {
    EventTrackManager::TrackAd(RewardAdsPlace::Banner, AdEvent::Close);
    // Cleared before the reload: with bannerDone still true, LoadBannerAds would refuse while the
    // interval of the closed banner is running.
    bannerDone = false;
    engine::Log("banner close-----------");
    LoadBannerAds();
}

void AdsManager::HandleOnAdLeavingApplication(BannerView*) {
    EventTrackManager::TrackAd(RewardAdsPlace::Banner, AdEvent::leave);
    bannerDone = false;
    engine::Log("banner leave-----------");
    LoadBannerAds();
}

// ---- rewarded adverts ----

bool AdsManager::LoadRewardAds(RewardAdsPlace place, IRewardAdsActionInterface* /*handler*/) {
    // The cases below decide whether a request may be made and which slot and identifier it uses;
    // the request itself is made once, after the switch.
    std::shared_ptr<RewardedAd>* field = nullptr;
    const std::string* unitId = nullptr;
    // A showing advert is neither loaded nor loading: the pacing below would take it for a request that
    // never answered and replace it, and the screen would lose its events.
    auto onScreen = [this](const std::shared_ptr<RewardedAd>& advert, const char* name) {
        if (!IsOnScreen(advert.get())) return false;
        engine::Log(std::string("adverts: the ") + name + " advert is on screen; it is kept");
        return true;
    };
    switch (place) {
        case RewardAdsPlace::GameComplete:
            if (onScreen(rewardedAdComplete, "completion")) return false;
            // Two clocks pace a placement. A loaded advert is kept until the load time has passed
            // since it loaded; one still loading is kept until the threshold has passed since its
            // request, after which it counts as lost and is replaced. An empty slot skips both
            // checks.
            if (rewardedAdComplete) {
                if (rewardedAdComplete->IsLoaded()) {
                    if (!Env::CheckEventReady(Env::Event_Key_Ads_Reward_Game_Complete,
                                              Env::Complete_Ads_Load_Time)) {
                        engine::Log("do not load complete-----------");
                        return false;
                    }
                } else if (!Env::CheckEventReady(Env::Event_Key_Ads_Reward_Game_Complete_Loading,
                                                 Env::Complete_Ads_Threshold_Time_Loading)) {
                    engine::Log("do not load complete Loading-----------");
                    return false;
                }
            }
            engine::Log(GameCompleteAdUnitId);
            engine::Log("load complete-----------");
            // Stamps the request, which the loading check above reads on the next call; the stamp
            // for a loaded advert is set in HandleRewardedAdLoaded.
            Env::SetEventTimeSpan(Env::Event_Key_Ads_Reward_Game_Complete_Loading);
            field = &rewardedAdComplete;
            unitId = &GameCompleteAdUnitId;
            break;
        // Paced like GameComplete but with keys and times of its own, so a request for one
        // placement does not delay the other.
        case RewardAdsPlace::GameStart:
            if (onScreen(rewardedAdGameStart, "start")) return false;
            if (rewardedAdGameStart) {
                if (rewardedAdGameStart->IsLoaded()) {
                    if (!Env::CheckEventReady(Env::Event_Key_Ads_Reward_Game_Start,
                                              Env::Start_Ads_Load_Time)) {
                        engine::Log("do not load start-----------");
                        return false;
                    }
                } else if (!Env::CheckEventReady(Env::Event_Key_Ads_Reward_Game_Start_Loading,
                                                 Env::Start_Ads_Threshold_Time_Loading)) {
                    engine::Log("do not load start Loading-----------");
                    return false;
                }
            }
            engine::Log(GameStartAdUnitId);
            engine::Log("load start-----------");
            Env::SetEventTimeSpan(Env::Event_Key_Ads_Reward_Game_Start_Loading);
            field = &rewardedAdGameStart;
            unitId = &GameStartAdUnitId;
            break;
        case RewardAdsPlace::HeroPick:
            if (onScreen(rewardedAdHeroPick, "hero-pick")) return false;
            // One check covers loaded and loading adverts alike, unlike the two placements above.
            if (rewardedAdHeroPick &&
                !Env::CheckEventReady(Env::Event_Key_Ads_Reward_Hero, Hero_Ads_Load_Time))
                return false;
            field = &rewardedAdHeroPick;
            unitId = &HeroPickAdUnitId;
            break;
        // Banner also ends here, since its requests go through LoadBannerAds.
        default:
            return false;
    }
    if (!provider_) return false;
    *field = provider_->CreateRewardedAd(*unitId);
    // The advert is stored and subscribed before LoadAd because the answer may come from inside
    // that call, and the load handlers recognise an advert by comparing it with the stored
    // pointers.
    Subscribe(**field);
    (*field)->LoadAd();
    // True means that a request went out, not that an advert is loaded; IsReady answers that.
    return true;
}

void AdsManager::Subscribe(RewardedAd& advert) {
    engine::Ref<AdsManager> self(this);
    advert.OnAdLoaded = [self](RewardedAd* a) {
        if (self) self->HandleRewardedAdLoaded(a);
    };
    advert.OnAdFailedToLoad = [self](RewardedAd* a) {
        if (self) self->HandleRewardedAdFailedToLoad(a);
    };
    advert.OnAdOpening = [self](RewardedAd* a) {
        if (self) self->HandleRewardedAdOpening(a);
    };
    advert.OnAdFailedToShow = [self](RewardedAd* a) {
        if (self) self->HandleRewardedAdFailedToShow(a);
    };
    advert.OnUserEarnedReward = [self](RewardedAd* a) {
        if (self) self->HandleUserEarnedReward(a);
    };
    advert.OnAdClosed = [self](RewardedAd* a) {
        if (self) self->HandleRewardedAdClosed(a);
    };
}

// The sender is matched by address, so a late answer from an advert that was since replaced
// changes nothing. The null test matters: a null sender would otherwise equal an empty slot.
void AdsManager::HandleRewardedAdLoaded(RewardedAd* sender) {
    if (sender && sender == rewardedAdGameStart.get()) {
        engine::Log("-----------load start ad-----------");
        Env::SetEventTimeSpan(Env::Event_Key_Ads_Reward_Game_Start);
        EventTrackManager::TrackAd(RewardAdsPlace::GameStart, AdEvent::Loaded);
    } else if (sender && sender == rewardedAdComplete.get()) {
        engine::Log("-----------load complete ad-----------");
        Env::SetEventTimeSpan(Env::Event_Key_Ads_Reward_Game_Complete);
        EventTrackManager::TrackAd(RewardAdsPlace::GameComplete, AdEvent::Loaded);
    }
}

// The failed advert is dropped without a new request. Its empty slot lets the next LoadRewardAds
// call for the placement go ahead without waiting for the loading threshold.
void AdsManager::HandleRewardedAdFailedToLoad(RewardedAd* sender) {
    if (sender && sender == rewardedAdGameStart.get()) {
        engine::Log("-----------load start ad failed-----------");
        EventTrackManager::TrackAd(RewardAdsPlace::GameStart, AdEvent::FailToLoad);
        rewardedAdGameStart.reset();
    } else if (sender && sender == rewardedAdComplete.get()) {
        engine::Log("-----------load complete ad failed-----------");
        EventTrackManager::TrackAd(RewardAdsPlace::GameComplete, AdEvent::FailToLoad);
        rewardedAdComplete.reset();
    }
}

void AdsManager::HandleRewardedAdOpening(RewardedAd* sender) {
    Forward(&IRewardAdsActionInterface::HandleRewardedAdOpening, sender);
}

void AdsManager::HandleUserEarnedReward(RewardedAd* sender) {
    Forward(&IRewardAdsActionInterface::HandleUserEarnedReward, sender);
}

// The order matters. The screen hears the close while the advert still counts as on screen, so a
// request it makes from its handler is refused; then the hold ends, and last the slot is refilled.
void AdsManager::HandleRewardedAdClosed(RewardedAd* sender) {
    Forward(&IRewardAdsActionInterface::HandleRewardedAdClosed, sender);
    const std::shared_ptr<RewardedAd> ended = OffScreen(sender);  // alive to the end of its own event
    Replace(sender);
}

// A failed show ends like a close, so the hold begun in ShowRewardedAd is released on this path
// too.
void AdsManager::HandleRewardedAdFailedToShow(RewardedAd* sender) {
    Forward(&IRewardAdsActionInterface::HandleRewardedAdFailedToShow, sender);
    const std::shared_ptr<RewardedAd> ended = OffScreen(sender);  // alive to the end of its own event
    Replace(sender);
}

// ---- on screen ----

void AdsManager::ShowRewardedAd(const std::shared_ptr<RewardedAd>& advert) {
    // Once: told again while it shows, an advert would report a failed show and end the one on screen.
    if (!advert || IsOnScreen(advert.get())) return;
    // Listed and held before Show, so that an end reported from inside Show finds its entry in
    // OffScreen and its GameHold::End follows the matching Begin.
    onScreen_.push_back(advert);
    GameHold::Begin();
    // Its end (closed or failed to show) may come at once, from inside Show.
    std::shared_ptr<RewardedAd> keep = advert;
    // The parameter may refer to the very slot that Replace resets during this call, so the local
    // copy keeps the advert alive until Show returns.
    keep->Show();
}

bool AdsManager::IsOnScreen(const RewardedAd* advert) const {
    if (!advert) return false;
    for (const auto& a : onScreen_)
        if (a.get() == advert) return true;
    return false;
}

// The hold ends only when an entry is found. A second end event for the same show, or one from an
// advert not shown through ShowRewardedAd, returns null and leaves the hold count alone.
std::shared_ptr<RewardedAd> AdsManager::OffScreen(RewardedAd* sender) {
    for (auto it = onScreen_.begin(); it != onScreen_.end(); ++it)
        if (it->get() == sender) {
            // Moved out before the erase, which would otherwise drop what may be the last owner.
            std::shared_ptr<RewardedAd> ended = std::move(*it);
            onScreen_.erase(it);
            GameHold::End();
            return ended;
        }
    return nullptr;
}

// The slot is emptied first, so LoadRewardAds finds no advert to pace and requests the next one at
// once, however recently the old one loaded. A sender that matches neither slot is left alone.
void AdsManager::Replace(RewardedAd* sender) {
    if (sender && sender == rewardedAdGameStart.get()) {
        rewardedAdGameStart.reset();
        LoadRewardAds(RewardAdsPlace::GameStart);
    } else if (sender && sender == rewardedAdComplete.get()) {
        rewardedAdComplete.reset();
        LoadRewardAds(RewardAdsPlace::GameComplete);
    }
}
