// The advert SDK as the game talks to it: a provider that is initialised once and makes banner views and
// rewarded adverts, each raising its events through the handlers the game subscribes. No advert network can
// be reached from this game, so the only provider is the local simulation (SimulatedAdvertProvider); the
// game's side of the contract is written against these interfaces alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// One event handler slot; the sender is the advert object that raised the event.
template <class Sender>
using AdEventHandler = std::function<void(Sender* sender)>;

// A rewarded video advert of one ad unit: load once, show once.
class RewardedAd {
  public:
    virtual ~RewardedAd() = default;

    const std::string& adUnitId() const { return adUnitId_; }
    // Requests an ad (with an empty request); OnAdLoaded or OnAdFailedToLoad follows.
    virtual void LoadAd() = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded ad: OnAdOpening, then OnUserEarnedReward when it was watched long enough, then
    // OnAdClosed; or OnAdFailedToShow. Only a player's tap may lead here.
    virtual void Show() = 0;

    AdEventHandler<RewardedAd> OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdFailedToShow,
        OnUserEarnedReward, OnAdClosed;

  protected:
    explicit RewardedAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

  private:
    std::string adUnitId_;
};

// A banner view of one ad unit, made hidden; it keeps its place while it lives.
class BannerView {
  public:
    virtual ~BannerView() = default;

    const std::string& adUnitId() const { return adUnitId_; }
    virtual void LoadAd() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShowing() const = 0;

    AdEventHandler<BannerView> OnAdLoaded, OnAdFailedToLoad, OnAdOpened, OnAdClosed, OnAdLeavingApplication;

  protected:
    explicit BannerView(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

  private:
    std::string adUnitId_;
};

// The banner size the game asks for: the medium rectangle, in layout points.
struct AdSize {
    float width = 300, height = 250;
};

class AdvertProvider {
  public:
    virtual ~AdvertProvider() = default;
    // Starts the SDK; `done` runs once it is ready.
    virtual void Initialize(std::function<void()> done) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
    // A banner centred on the screen, hidden.
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size) = 0;
    // The stand-in tells its nature in its name.
    virtual const char* Name() const = 0;
    // A stand-in's own draws start again from this seed at each run (a real network has none).
    virtual void Reseed(std::uint64_t /*seed*/) {}
    // A replay puts the stand-in's start-of-run advert back as it was when the recorded run began:
    // loaded at once. A real network cannot be told; none then.
    virtual std::shared_ptr<RewardedAd> LoadedRewardedAd(const std::string& /*adUnitId*/) { return nullptr; }
};
