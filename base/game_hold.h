// GameHold: the game held still under something that covers the whole screen (a full-screen advert). While
// any hold is on, game time stands still (the time scale is 0: lava, hazards, delayed calls, the run's
// clock) and the game takes no input of its own: no hop, no ability, no pause from the game's keys. What
// covers the screen runs on real time and keeps its own buttons. When the last hold ends the time scale
// goes back to what it was, so a game the player had paused stays paused; a time scale set by something else
// during the hold (a scene change) is left as it was set.
#pragma once

class GameHold {
  public:
    // Holds nest: the game moves again when every Begin has had its End. An End without a Begin does
    // nothing.
    static void Begin();
    static void End();
    static bool active();
    // Forgets every hold without touching the time scale (a new engine, tests).
    static void Reset();
};
