// EventTrackManager: turns game and advert happenings into analytics events, sent only while the
// analytics service has reported ready (events before that are dropped, never queued).
#pragma once

#include <string>

#include "vocabulary/vocabulary.h"

class EventTrackManager {
  public:
    // The event name of an advert placement ("wrongPlace" for HeroPick and any other value).
    static std::string EventNameForPlace(RewardAdsPlace place);
    // The text of an advert happening ("wrongAdEvent" for any other value).
    static std::string TextForAdEvent(AdEvent adEvent);

    // Two events: the placement's with "adEvent" = the happening's text, then the happening's own.
    static void TrackAd(RewardAdsPlace place, AdEvent adEvent);
    // "GameStartedMode" with "GameMode" and "charid".
    static void GameTrack(CharacterId charId, GameMode gameMode);
    // "GameLevel" with "levelReach", "GameMode" and "Time".
    static void GameLevelTrack(int level, GameMode gameMode, float time);

  private:
    static bool Ready();
};
