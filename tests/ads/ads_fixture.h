// The advert manager on its own: a scripted provider whose adverts answer when the test says so, a pinned
// pacing clock, a handler that records what reaches it, and the analytics events as they are written.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/analytics_service.h"
#include "engine/assets.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "replay/static_services.h"
#include "scene/global_manager.h"
#include "support/temp_dir.h"

class ScriptedRewardedAd : public RewardedAd {
  public:
    explicit ScriptedRewardedAd(std::string id) : RewardedAd(std::move(id)) {}
    void LoadAd() override { ++loads; }
    bool IsLoaded() const override { return loaded; }
    // A show that fails at once, from inside Show, when told so.
    void Show() override {
        ++shows;
        if (failInShow && OnAdFailedToShow) OnAdFailedToShow(this);
    }

    void Load(bool filled) {
        loaded = filled;
        if (filled && OnAdLoaded) OnAdLoaded(this);
        if (!filled && OnAdFailedToLoad) OnAdFailedToLoad(this);
    }
    int loads = 0, shows = 0;
    bool loaded = false, failInShow = false;
};

class ScriptedBanner : public BannerView {
  public:
    explicit ScriptedBanner(std::string id) : BannerView(std::move(id)) {}
    void LoadAd() override { ++loads; }
    void Show() override { showing = true; }
    void Hide() override { showing = false; }
    bool IsShowing() const override { return showing; }
    int loads = 0;
    bool showing = false;
};

class ScriptedProvider : public AdvertProvider {
  public:
    // done runs before Initialize returns, so no frame has to pass before the manager hears it.
    void Initialize(std::function<void()> done) override {
        ++initialized;
        if (done) done();
    }
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& id) override {
        auto ad = std::make_shared<ScriptedRewardedAd>(id);
        made.push_back(ad);
        return ad;
    }
    std::shared_ptr<BannerView> CreateBanner(const std::string& id, AdSize size) override {
        bannerSize = size;
        auto b = std::make_shared<ScriptedBanner>(id);
        banners.push_back(b);
        return b;
    }
    const char* Name() const override { return "scripted (tests)"; }

    int initialized = 0;
    AdSize bannerSize{0, 0};
    std::vector<std::shared_ptr<ScriptedRewardedAd>> made;
    std::vector<std::shared_ptr<ScriptedBanner>> banners;
};

// What reaches a handler, with whether the sender was still the manager's advert of its placement then.
struct RecordingHandler : IRewardAdsActionInterface {
    AdsManager* ads = nullptr;
    std::vector<std::string> heard;
    void Note(const char* what, const void* sender) {
        // Compared at the moment of the call: the same advert can be heard as "closed" while the
        // manager holds it and later as "earned (replaced)".
        const bool current = sender == ads->rewardedAdGameStart.get() ||
                             sender == ads->rewardedAdComplete.get() ||
                             sender == ads->rewardedAdHeroPick.get();
        heard.push_back(std::string(what) + (current ? "" : " (replaced)"));
    }
    void HandleRewardedAdClosed(const void* s) override { Note("closed", s); }
    void HandleUserEarnedReward(const void* s) override { Note("earned", s); }
    void HandleRewardedAdOpening(const void* s) override { Note("opening", s); }
    void HandleRewardedAdFailedToShow(const void* s) override { Note("failed to show", s); }
};

class AdsTest : public ::testing::Test {
  protected:
    // A quarter second is exact in a double of this size, so At(60.25) and At(460.25) lie exactly
    // 400 s apart and threshold checks are not blurred by rounding.
    static constexpr double kNow = 1'800'000'000.25;

    AdsTest() {
        ResetStaticServices();
        engine::SetDataFolder(data.path());
        engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
        engine::PinClockSeconds(kNow);
        // Analytics as a ready service would have it; the events are heard as they are written.
        global.AnalyticsReadyForAndroid = true;
        GlobalManager::Instance = &global;
        AnalyticsService::SetObserver(
            [this](const std::string& name, const std::vector<AnalyticsParameter>& p) {
                // Keeps the first parameter only, as in "ad_reward_start:ad_reward_event_loaded";
                // an event without parameters is its bare name.
                events.push_back(p.empty() ? name : name + ":" + p.front().text);
            });
        ads = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        auto scripted = std::make_unique<ScriptedProvider>();
        // Taken before the move below, which leaves scripted null.
        provider = scripted.get();
        ads->UseProvider(std::move(scripted));
        ads->InitializAds();
        // Note dereferences ads, so it is set before the manager can forward anything.
        handler.ads = ads;
        ads->SetupGameAdsHandler(&handler);
    }
    ~AdsTest() override {
        // Instance points at the member global, so it is cleared while that member still exists.
        GlobalManager::Instance = nullptr;
        ResetStaticServices();
        engine::SetDataFolder("");
    }

    void At(double secondsFromStart) { engine::PinClockSeconds(kNow + secondsFromStart); }
    ScriptedRewardedAd* Scripted(const std::shared_ptr<RewardedAd>& a) {
        return static_cast<ScriptedRewardedAd*>(a.get());
    }

    // Declared first and so destroyed last: the folder outlives the engine and everything running
    // on it.
    TempDir data;
    engine::Engine eng;
    engine::HeadlessBackend backend{eng, 1.0f / 60.0f};
    GlobalManager global;  // never added to an object: only its analytics flag is read
    AdsManager* ads = nullptr;
    ScriptedProvider* provider = nullptr;
    RecordingHandler handler;
    std::vector<std::string> events;
};
