/*
 * Answers advert requests locally, with delayed calls made through the owner component. The
 * provider decides whether a request is filled and schedules the answer; the rewarded advert and
 * the banner ask it for both and raise their handlers when the call runs. A rewarded advert moves
 * from Idle through Loading to Loaded or Failed, and from Loaded through Showing to Done, with
 * SimulatedAdvertPanel reporting the reward and the close back to it. The adverts keep a plain
 * pointer to the provider, so it must outlive their use of it.
 */
#include "ads/simulated_advert_provider.h"

#include "ads/simulated_advert_panel.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "persistence/localization_manager.h"
#include "vocabulary/house_palette.h"

// ---- the provider ----

SimulatedAdvertProvider::SimulatedAdvertProvider(engine::Component* owner, const AdsSettings& settings,
                                                 std::uint64_t seed)
    : owner_(owner), settings_(settings), random_(seed) {}

void SimulatedAdvertProvider::Initialize(std::function<void()> done) {
    engine::Log(std::string("adverts: ") + Name() + ", fill " + std::to_string(settings_.fillRate) +
                ", delay " + std::to_string(settings_.loadDelaySeconds) + " s" +
                (settings_.failToShow ? ", every show fails" : ""));
    // There is nothing to set up, so done is simply scheduled with no delay; Soon ignores an empty
    // one.
    Soon(std::move(done));
}

std::shared_ptr<RewardedAd> SimulatedAdvertProvider::CreateRewardedAd(const std::string& adUnitId) {
    return std::make_shared<SimulatedRewardedAd>(*this, adUnitId);
}

std::shared_ptr<BannerView> SimulatedAdvertProvider::CreateBanner(const std::string& adUnitId, AdSize size) {
    auto banner = std::make_shared<SimulatedBannerView>(*this, adUnitId, size);
    // Cannot move into the constructor: weak_from_this yields an empty pointer until make_shared
    // has finished.
    banner->ListenForTaps();
    return banner;
}

std::shared_ptr<RewardedAd> SimulatedAdvertProvider::LoadedRewardedAd(const std::string& adUnitId) {
    auto ad = std::make_shared<SimulatedRewardedAd>(*this, adUnitId);
    // Skips the draw and the delay, so the random source does not advance and OnAdLoaded is not
    // raised.
    ad->MarkLoaded();
    return ad;
}

bool SimulatedAdvertProvider::DrawFill() {
    // Rates of 1 and above or 0 and below are settled without using up a random number. In
    // between, a rate of 0.75 fills on a draw of 0.6 and refuses on 0.8.
    if (settings_.fillRate >= 1) return true;
    if (settings_.fillRate <= 0) return false;
    return random_.Value() < settings_.fillRate;
}

void SimulatedAdvertProvider::AfterLoadDelay(std::function<void()> fn) {
    if (owner_) owner_->InvokeRealtime(std::move(fn), static_cast<float>(settings_.loadDelaySeconds));
}

void SimulatedAdvertProvider::Soon(std::function<void()> fn) {
    // Tests fn as well as the owner, since Initialize passes on a callback that may be empty.
    if (owner_ && fn) owner_->InvokeRealtime(std::move(fn), 0);
}

// ---- the rewarded advert ----

void SimulatedRewardedAd::LoadAd() {
    // A failed advert may be requested again, but one that is loading, loaded, showing or done
    // ignores the call without raising a handler.
    if (state_ != State::Idle && state_ != State::Failed) return;
    state_ = State::Loading;
    // Drawn when the request is made, not when it is answered, so the draws follow the order of
    // requests.
    const bool filled = provider_->DrawFill();
    // A weak pointer, so a pending answer does not keep an abandoned advert alive.
    std::weak_ptr<SimulatedRewardedAd> self = weak_from_this();
    provider_->AfterLoadDelay([self, filled] {
        auto ad = self.lock();
        if (!ad || ad->state_ != State::Loading) return;
        // Set before the handler runs, so the handler can call Show, or LoadAd again after a
        // failure.
        ad->state_ = filled ? State::Loaded : State::Failed;
        const auto& handler = filled ? ad->OnAdLoaded : ad->OnAdFailedToLoad;
        if (handler) handler(ad.get());
    });
}

void SimulatedRewardedAd::Show() {
    std::shared_ptr<SimulatedRewardedAd> self = shared_from_this();
    if (state_ != State::Loaded || provider_->settings().failToShow) {
        if (state_ == State::Loaded) state_ = State::Done;  // a failed show uses the advert up
        // Holds a strong pointer, unlike LoadAd, so the advert lives until its failure has been
        // reported.
        provider_->Soon([self] {
            if (self->OnAdFailedToShow) self->OnAdFailedToShow(self.get());
        });
        return;
    }
    // Must come before the panel opens, because CountdownDone and ClosedByPlayer do nothing in any
    // other state.
    state_ = State::Showing;
    SimulatedAdvertPanel::Open(self, provider_->settings().rewardSeconds);
    provider_->Soon([self] {
        if (self->OnAdOpening) self->OnAdOpening(self.get());
    });
}

void SimulatedRewardedAd::CountdownDone() {
    // A reward counts only while the advert is showing, so OnUserEarnedReward cannot come after
    // the close.
    if (state_ != State::Showing || rewarded_) return;
    rewarded_ = true;
    if (OnUserEarnedReward) OnUserEarnedReward(this);
}

void SimulatedRewardedAd::ClosedByPlayer() {
    if (state_ != State::Showing) return;
    // Changed before the handler runs, so a second report of the close stops at the check above.
    state_ = State::Done;
    // Keep this object alive through the handlers, which may drop the last other reference to it.
    std::shared_ptr<SimulatedRewardedAd> self = shared_from_this();
    if (OnAdClosed) OnAdClosed(this);
}

// ---- the banner ----

namespace {
std::string BannerWords() {
    if (auto* l = LocalizationManager::Checked(); l && l->LanguageScrpit)
        return l->LanguageScrpit->ad_sim_banner;
    return "Advert (simulated)";
}
}  // namespace

SimulatedBannerView::SimulatedBannerView(SimulatedAdvertProvider& provider, std::string adUnitId, AdSize size)
    : BannerView(std::move(adUnitId)), provider_(&provider) {
    engine::GameObject* root = engine::GameObject::Create("SimulatedBanner");
    engine::DontDestroyOnLoad(root);
    // 900 - 100 = 800, which puts the banner beneath a rewarded advert's panel.
    root->AddComponent<engine::Canvas>()->sortingOrder = SimulatedAdvertPanel::SortingOrder - 100;
    engine::GameObject* panel = engine::GameObject::Create("Banner", root->transform());
    panel->AddComponent<engine::RectTransform>()->PinTo({0.5f, 0.5f}, {0, 0}, {size.width, size.height});
    auto* back = panel->AddComponent<engine::Image>();
    back->SetPicture("Sprites/Ads/Banner");
    auto* button = panel->AddComponent<engine::Button>();
    button->colorTint = false;
    engine::GameObject* label = engine::GameObject::Create("Label", panel->transform());
    label->AddComponent<engine::RectTransform>()->Stretch(16, 16, 16, 40);
    auto* text = label->AddComponent<engine::Text>();
    text->text = BannerWords();
    text->fontSize = 30;
    text->bold = true;
    text->color = house_palette::Ink;
    // The advert mark in the corner.
    engine::GameObject* tag = engine::GameObject::Create("Tag", panel->transform());
    tag->AddComponent<engine::RectTransform>()->PinTo({0, 1}, {14, -14}, {52, 30});
    auto* mark = tag->AddComponent<engine::Text>();
    mark->text = "AD";
    mark->fontSize = 20;
    mark->bold = true;
    root_ = root;
    panel_ = panel;
    panel->SetActive(false);
}

void SimulatedBannerView::ListenForTaps() {
    // Held weakly so that the button's listener does not keep the banner view alive.
    std::weak_ptr<SimulatedBannerView> self = weak_from_this();
    if (panel_)
        if (auto* b = panel_->GetComponent<engine::Button>())
            b->onClick.AddListener([self] {
                if (auto banner = self.lock()) banner->Tapped();
            });
}

void SimulatedBannerView::LoadAd() {
    // One request at a time. A loaded banner may be requested again, and if that request is not
    // filled, loaded_ turns false and the panel is hidden.
    if (loading_) return;
    loading_ = true;
    const bool filled = provider_->DrawFill();
    std::weak_ptr<SimulatedBannerView> self = weak_from_this();
    provider_->AfterLoadDelay([self, filled] {
        auto banner = self.lock();
        if (!banner) return;
        // The flags and the panel are brought up to date before the handler, so it can call LoadAd
        // at once and gets the right answer from IsShowing.
        banner->loading_ = false;
        banner->loaded_ = filled;
        banner->Refresh();
        const auto& handler = filled ? banner->OnAdLoaded : banner->OnAdFailedToLoad;
        if (handler) handler(banner.get());
    });
}

void SimulatedBannerView::Show() {
    // Before a filled answer this only records the wish; the panel appears when LoadAd's answer
    // calls Refresh.
    wanted_ = true;
    Refresh();
}

void SimulatedBannerView::Hide() {
    wanted_ = false;
    Refresh();
}

bool SimulatedBannerView::IsShowing() const {
    return panel_ && panel_->activeSelf();
}

void SimulatedBannerView::Refresh() {
    // Show and a filled request may come in either order, and Hide keeps loaded_, so a later Show
    // needs no new request.
    if (panel_) panel_->SetActive(wanted_ && loaded_);
}

void SimulatedBannerView::Tapped() {
    // Keeps the view alive if the first handler drops the last other reference, as OnAdClosed is
    // still read afterwards.
    std::shared_ptr<SimulatedBannerView> self = shared_from_this();
    if (OnAdOpened) OnAdOpened(this);
    if (OnAdClosed) OnAdClosed(this);
}
