// The rewarded-advert offers of the gameplay screen: an item before the run for watching the start advert,
// extra bonus boxes after it for watching the completion advert. An advert starts only from its offer's
// button, once; each reward is granted once; the result goes on however the advert ends.
#include "ads/ads_manager.h"
#include "ads/event_track_manager.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "ingame_ui/game_play_ui_controller.h"
#include "persistence/game_item_manager.h"
#include "persistence/localization_manager.h"
#include "persistence/system_environment_manager.h"
#include "scene/audio_manager.h"
#include "scene/utility_mono.h"
#include "widgets/screen_widgets.h"

using namespace screen_widgets;

namespace {
using Env = SystemEnvironmentManager;

std::string Sprite(const ItemModel& item) {
    if (item.infoModel) return item.infoModel->sprite;
    if (auto* m = GameItemManager::Checked())
        if (auto info = m->itemInfoModelForId(item.id)) return info->sprite;
    return {};
}
}  // namespace

// ---- requests for the next occasions ----

void GamePlayUIController::LoadGameStartRewardAds() {
    if (auto* ads = AdsManager::Checked()) ads->LoadRewardAds(RewardAdsPlace::GameStart);
}

void GamePlayUIController::LoadGameCompleteRewardAds() {
    if (auto* ads = AdsManager::Checked()) ads->LoadRewardAds(RewardAdsPlace::GameComplete);
}

void GamePlayUIController::LoadBannerAd() {
    if (auto* ads = AdsManager::Checked()) ads->LoadBannerAds();
}

// ---- the start offer ----

void GamePlayUIController::ShowStartRewardAdsUI() {
    AdsManager* ads = AdsManager::Checked();
    ConfigureStartAd(ads && AdsManager::IsReady(ads->rewardedAdGameStart));
}

void GamePlayUIController::ConfigureStartAd(bool show) {
    if (!show || runStarted_ || runOver_) {
        adverts.startItemReward.reset();
        startOfferOpen_ = false;
        Show(adverts.startPanel, false);
        return;
    }
    GameItemManager* items = GameItemManager::Checked();
    AdsManager* ads = AdsManager::Checked();
    if (!items || !ads) return;
    {
        // Drawn apart from the shared source: whether an advert filled must not change the run's levels.
        engine::ScopedRandomSource offers(ads->offerRandom());
        adverts.startItemReward = items->RandomGenerateItemForStartAds();
    }
    if (adverts.startRewardImage) adverts.startRewardImage->SetPicture(Sprite(*adverts.startItemReward));
    FillStartRewardText();
    if (adverts.startButton) adverts.startButton->interactable = true;
    startOfferOpen_ = true;
    Show(adverts.startPanel, true);
}

void GamePlayUIController::ShowRewardAdStartGame() {
    // Only while the offer is open, before the first hop, and once: a double tap shows one advert.
    if (!startOfferOpen_ || !adverts.startItemReward || runStarted_ || runOver_ || startAdvert_) return;
    AdsManager* ads = AdsManager::Checked();
    if (!ads || !AdsManager::IsReady(ads->rewardedAdGameStart)) return;
    std::shared_ptr<RewardedAd> advert = ads->rewardedAdGameStart;
    startAdvert_ = advert.get();
    startRewardOnShow_ = adverts.startItemReward;
    startRewardGiven_ = false;
    if (adverts.startButton) adverts.startButton->interactable = false;
    ads->ShowRewardedAd(advert);
    Env::SetEventTimeSpan(Env::Event_Key_Ads_Reward_Game_Start_Threshold);
}

// ---- the completion offer ----

void GamePlayUIController::ShowCompleteAdPanel() {
    Sound(AudioType::ButtonShow);
    const int most = endOfRun.levelScore < 100 ? 3 : endOfRun.levelScore < 300 ? 4 : 5;
    if (AdsManager* ads = AdsManager::Checked())
        adverts.completeItemRewardAmount = ads->offerRandom().Range(1, most + 1);
    else
        adverts.completeItemRewardAmount = engine::Random::RangeInclusive(1, most);
    if (adverts.completeRewardText)
        adverts.completeRewardText->text = "+" + std::to_string(adverts.completeItemRewardAmount);
    if (adverts.completeConfirmButton) adverts.completeConfirmButton->interactable = true;
    if (adverts.completeCancelButton) adverts.completeCancelButton->interactable = true;
    completeOfferOpen_ = true;
    Show(adverts.completePanel, true);
    ShowWidget(display.bgButton, true);
    if (adverts.completePanel) UtilityMono::AnimateUIOpen(adverts.completePanel.get(), {});
}

void GamePlayUIController::ShowRewardAdCompleteGame() {
    if (!completeOfferOpen_ || completeAdvert_) return;
    AdsManager* ads = AdsManager::Checked();
    if (!ads || !AdsManager::IsReady(ads->rewardedAdComplete)) return;  // the offer stays open
    std::shared_ptr<RewardedAd> advert = ads->rewardedAdComplete;
    completeAdvert_ = advert.get();
    // Both buttons are off from here: the advert's own end decides what follows.
    if (adverts.completeConfirmButton) adverts.completeConfirmButton->interactable = false;
    if (adverts.completeCancelButton) adverts.completeCancelButton->interactable = false;
    ads->ShowRewardedAd(advert);
    Env::SetEventTimeSpan(Env::Event_Key_Ads_Reward_Game_Complete_Threshold);
}

void GamePlayUIController::DismissRewardAdCompleteGame() {
    // Once per run, whichever comes first: the cancel button, the advert's close or its failure to show.
    if (!completeOfferOpen_) return;
    completeOfferOpen_ = false;
    Env::SetEventTimeSpan(Env::Event_Key_Ads_Reward_Game_Complete_Threshold);
    adverts.completeItemRewardAmount = 0;
    Show(adverts.completePanel, false);
    ContinueAfterCompleteOffer();
}

// ---- advert events ----

bool GamePlayUIController::IsStartAdvert(const void* sender) const {
    AdsManager* ads = AdsManager::Checked();
    return sender && ads && sender == ads->rewardedAdGameStart.get() && sender == startAdvert_;
}

bool GamePlayUIController::IsCompleteAdvert(const void* sender) const {
    AdsManager* ads = AdsManager::Checked();
    return sender && ads && sender == ads->rewardedAdComplete.get() && sender == completeAdvert_;
}

void GamePlayUIController::HandleRewardedAdOpening(const void* sender) {
    if (IsStartAdvert(sender)) {
        // Through the audio manager only: the player's saved setting stays as it is, even if the game is
        // killed during the advert.
        auto* system = SystemEnvironmentManager::Checked();
        if (system && system->systemModel.musicOn && !adverts.musicOffForAdvert) {
            if (auto* audio = AudioManager::Checked()) audio->TurnMusicOn(false);
            adverts.musicOffForAdvert = true;
        }
        EventTrackManager::TrackAd(RewardAdsPlace::GameStart, AdEvent::Show);
    } else if (IsCompleteAdvert(sender)) {
        EventTrackManager::TrackAd(RewardAdsPlace::GameComplete, AdEvent::Show);
    }
}

void GamePlayUIController::HandleUserEarnedReward(const void* sender) {
    if (IsStartAdvert(sender)) {
        EventTrackManager::TrackAd(RewardAdsPlace::GameStart, AdEvent::GetRewarded);
        if (startRewardOnShow_ && !startRewardGiven_) {
            startRewardGiven_ = true;
            if (auto* items = GameItemManager::Checked())
                items->ChangeItemAmountBy(startRewardOnShow_->id, startRewardOnShow_->amount);
            adverts.startRewardGranted = true;
        }
    } else if (IsCompleteAdvert(sender)) {
        EventTrackManager::TrackAd(RewardAdsPlace::GameComplete, AdEvent::GetRewarded);
        // Counts only while the offer is open (the reward came before the close), and once.
        if (completeOfferOpen_ && adverts.completeItemRewardAmount > 0) {
            endOfRun.bonusBoxNumber += adverts.completeItemRewardAmount;
            adverts.completeItemRewardAmount = 0;
        }
    }
}

void GamePlayUIController::HandleRewardedAdClosed(const void* sender) {
    if (IsStartAdvert(sender)) {
        startAdvert_ = nullptr;
        RestoreMusicAfterAdvert();
        EventTrackManager::TrackAd(RewardAdsPlace::GameStart, AdEvent::Close);
        if (adverts.startRewardGranted)
            StartRoutine(ShowStartRewardGet());
        else
            ConfigureStartAd(false);
    } else if (IsCompleteAdvert(sender)) {
        completeAdvert_ = nullptr;
        EventTrackManager::TrackAd(RewardAdsPlace::GameComplete, AdEvent::Close);
        DismissRewardAdCompleteGame();
    }
}

void GamePlayUIController::HandleRewardedAdFailedToShow(const void* sender) {
    if (IsStartAdvert(sender)) {
        startAdvert_ = nullptr;
        RestoreMusicAfterAdvert();
        EventTrackManager::TrackAd(RewardAdsPlace::GameStart, AdEvent::FailToShow);
        ConfigureStartAd(false);
    } else if (IsCompleteAdvert(sender)) {
        completeAdvert_ = nullptr;
        EventTrackManager::TrackAd(RewardAdsPlace::GameComplete, AdEvent::FailToShow);
        DismissRewardAdCompleteGame();
    }
}

void GamePlayUIController::RestoreMusicAfterAdvert() {
    if (!adverts.musicOffForAdvert) return;
    adverts.musicOffForAdvert = false;
    auto* system = SystemEnvironmentManager::Checked();
    if (system && system->systemModel.musicOn)
        if (auto* audio = AudioManager::Checked()) audio->TurnMusicOn(true);
}

engine::Routine GamePlayUIController::ShowStartRewardGet() {
    Sound(AudioType::end);
    startRewardShown_ = startRewardOnShow_;
    // Over a run that started meanwhile (a hop by keyboard) the notice shows without the backdrop, which
    // would hold the jump buttons for its whole time.
    const bool backdrop = !runStarted_ && !runOver_;
    Show(adverts.startRewardGetPanel, true);
    if (backdrop) ShowWidget(display.bgButton, true);
    if (startRewardShown_) {
        if (adverts.startRewardGetImage) adverts.startRewardGetImage->SetPicture(Sprite(*startRewardShown_));
        if (adverts.startRewardGetText)
            adverts.startRewardGetText->text = "+ " + std::to_string(startRewardShown_->amount);
    }
    if (adverts.startRewardGetPanel) UtilityMono::AnimateUIOpen(adverts.startRewardGetPanel.get(), {});
    adverts.startRewardGranted = false;
    ConfigureStartAd(false);
    co_await engine::WaitSeconds(StartRewardNoticeSeconds);
    Show(adverts.startRewardGetPanel, false);
    HideBackdropUnlessNeeded();
    co_await engine::NextFrame();
}
