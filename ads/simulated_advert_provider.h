// SimulatedAdvertProvider: the local stand-in for an advert network, which this game cannot reach. It is
// not a real advert SDK and says so on every advert it shows. A request is answered after the settings'
// load delay, filled with their fill rate; a rewarded advert is a full-screen panel with a countdown and a
// close button that rewards once the countdown has run out (or fails to show when the settings say so);
// the banner is a 300 x 250 panel centred on the screen. Its draws come from a random source of its own,
// so adverts never move the game's shared random sequence, and it shows nothing unless asked to.
#pragma once

#include <memory>

#include "ads/ads_settings.h"
#include "ads/advert_sdk.h"
#include "engine/object.h"
#include "engine/random.h"

class SimulatedAdvertProvider : public AdvertProvider {
  public:
    // Delayed answers are calls owned by `owner` (the advert manager, which outlives every scene); they
    // stop with it.
    SimulatedAdvertProvider(engine::Component* owner, const AdsSettings& settings, std::uint64_t seed);

    void Initialize(std::function<void()> done) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size) override;
    const char* Name() const override { return "local simulation (no advert network)"; }
    void Reseed(std::uint64_t seed) override { random_.Seed(seed); }
    std::shared_ptr<RewardedAd> LoadedRewardedAd(const std::string& adUnitId) override;

    AdsSettings& settings() { return settings_; }
    const AdsSettings& settings() const { return settings_; }

    // Whether the next request is filled: a draw from the provider's own source.
    bool DrawFill();
    // Runs fn after the load delay (real time) unless the owner is gone.
    void AfterLoadDelay(std::function<void()> fn);
    void Soon(std::function<void()> fn);

  private:
    engine::Ref<engine::Component> owner_;
    AdsSettings settings_;
    engine::RandomStream random_;
};

// The simulated rewarded advert: requested, loaded or failed, then shown once.
class SimulatedRewardedAd : public RewardedAd, public std::enable_shared_from_this<SimulatedRewardedAd> {
  public:
    enum class State { Idle, Loading, Loaded, Failed, Showing, Done };

    SimulatedRewardedAd(SimulatedAdvertProvider& provider, std::string adUnitId)
        : RewardedAd(std::move(adUnitId)), provider_(&provider) {}

    void LoadAd() override;
    // Loaded without a request (what a replay's start needs).
    void MarkLoaded() { state_ = State::Loaded; }
    bool IsLoaded() const override { return state_ == State::Loaded; }
    void Show() override;
    State state() const { return state_; }

    // From the panel: the countdown ran out (the reward is earned once), the close button, or the panel
    // went with its scene (closed, if it was not closed already).
    void CountdownDone();
    void ClosedByPlayer();

  private:
    SimulatedAdvertProvider* provider_;
    State state_ = State::Idle;
    bool rewarded_ = false;
};

// The simulated banner: one panel for the application's life, over every scene while shown.
class SimulatedBannerView : public BannerView, public std::enable_shared_from_this<SimulatedBannerView> {
  public:
    // The panel is made hidden, on an object that survives scene loads, and kept for the application's life.
    SimulatedBannerView(SimulatedAdvertProvider& provider, std::string adUnitId, AdSize size);
    void ListenForTaps();

    void LoadAd() override;
    void Show() override;
    void Hide() override;
    bool IsShowing() const override;
    bool isLoaded() const { return loaded_; }
    // The panel's object (for tests and screenshots).
    engine::GameObject* panel() const { return panel_.get(); }
    // A tap on the banner: the simulated landing page opens and closes at once.
    void Tapped();

  private:
    void Refresh();

    SimulatedAdvertProvider* provider_;
    engine::Ref<engine::GameObject> root_, panel_;
    bool wanted_ = false, loaded_ = false, loading_ = false;
};
