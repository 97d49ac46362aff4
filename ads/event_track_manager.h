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

    // Where the tracker asks whether analytics is ready. The application's global manager knows (it hears
    // the analytics service's set-up end, above this folder) and points this at its answer when it is made;
    // the answer reads the live global manager, so it is wiring, not state, and no reset clears it. Unset:
    // not ready.
    static inline bool (*AnalyticsReady)() = nullptr;

  private:
    static bool Ready();
};
