/*
 * Turns game and advert happenings into event names with parameters and hands them to
 * AnalyticsService. The two name functions are plain lookups that work at any time, while the
 * tracking methods ask Ready first and return before building anything if it says no. The
 * AnalyticsReady hook is the one piece of shared state.
 */
#include "ads/event_track_manager.h"

#include "ads/analytics_service.h"

std::string EventTrackManager::EventNameForPlace(RewardAdsPlace place) {
    switch (place) {
        case RewardAdsPlace::GameStart:
            return "ad_reward_start";
        case RewardAdsPlace::GameComplete:
            return "ad_reward_complete";
        case RewardAdsPlace::Banner:
            return "ad_banner";
        default:
            return "wrongPlace";
    }
}

std::string EventTrackManager::TextForAdEvent(AdEvent adEvent) {
    switch (adEvent) {
        case AdEvent::Loaded:
            return "ad_reward_event_loaded";
        case AdEvent::FailToLoad:
            return "ad_reward_event_failToLoad";
        case AdEvent::Show:
            return "ad_reward_event_show";
        case AdEvent::FailToShow:
            return "ad_reward_event_failToShow";
        case AdEvent::GetRewarded:
            return "ad_reward_event_rewarded";
        case AdEvent::Close:
            return "ad_reward_event_close";
        case AdEvent::leave:
            return "ad_reward_event_leave";
    }
    // Reached only by a value outside the cases above; TrackAd still sends it, under this text.
    return "wrongAdEvent";
}

bool EventTrackManager::Ready() {
    // The hook is asked anew for each event, so a change in readiness counts from the next call.
    return AnalyticsReady && AnalyticsReady();
}

void EventTrackManager::TrackAd(RewardAdsPlace place, AdEvent adEvent) {
    if (!Ready()) return;
    // GameStart with Loaded sends "ad_reward_start" carrying "ad_reward_event_loaded", then
    // "ad_reward_event_loaded" without parameters.
    const std::string text = TextForAdEvent(adEvent);
    AnalyticsService::LogEvent(EventNameForPlace(place), {AnalyticsParameter::Text("adEvent", text)});
    AnalyticsService::LogEvent(text);
}

void EventTrackManager::GameTrack(CharacterId charId, GameMode gameMode) {
    if (!Ready()) return;
    // Both enums go out as numbers, so renumbering them changes what the recorded values mean.
    AnalyticsService::LogEvent("GameStartedMode", {AnalyticsParameter::Integer("GameMode", ToInt(gameMode)),
                                                   AnalyticsParameter::Integer("charid", ToInt(charId))});
}

void EventTrackManager::GameLevelTrack(int level, GameMode gameMode, float time) {
    if (!Ready()) return;
    AnalyticsService::LogEvent("GameLevel", {AnalyticsParameter::Integer("levelReach", level),
                                             AnalyticsParameter::Integer("GameMode", ToInt(gameMode)),
                                             AnalyticsParameter::Double("Time", time)});
}
