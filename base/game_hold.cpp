#include "base/game_hold.h"

#include "engine/engine.h"
#include "engine/time.h"

namespace {
struct HoldState {
    int holds = 0;
    float timeScaleBefore = 1;
};
HoldState& State() {
    static HoldState s;
    return s;
}
}  // namespace

void GameHold::Begin() {
    HoldState& s = State();
    if (s.holds++ > 0) return;
    if (!engine::Engine::Current()) return;
    s.timeScaleBefore = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
}

void GameHold::End() {
    HoldState& s = State();
    if (s.holds == 0 || --s.holds > 0) return;
    // A time scale set meanwhile (a scene change under the advert gives its new scene time again) wins.
    if (engine::Engine::Current() && engine::Time::timeScale() == 0)
        engine::Time::SetTimeScale(s.timeScaleBefore);
}

bool GameHold::active() {
    return State().holds > 0;
}

void GameHold::Reset() {
    State() = {};
}
