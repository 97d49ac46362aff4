// One reset for all game-wide state: what registered itself, then the engine's.
#include "base/static_services.h"

#include "engine/debug_draw.h"
#include "engine/platform.h"
#include "engine/settings_store.h"
#include "engine/storage.h"

namespace {
// Made on first use: registrations run during static initialisation, in any order of the source files.
std::vector<GameWideState>& Registry() {
    static std::vector<GameWideState> states;
    return states;
}
}  // namespace

GameWideRegistration::GameWideRegistration(std::string name, std::vector<std::string> variables,
                                           void (*reset)(), bool (*isFresh)(), const char* file) {
    Registry().push_back({std::move(name), std::move(variables), file, reset, isFresh});
}

const std::vector<GameWideState>& RegisteredGameWideStates() {
    return Registry();
}

std::vector<std::string> GameWideStatesLeftBehind() {
    std::vector<std::string> left;
    for (const GameWideState& s : Registry())
        if (!s.isFresh()) left.push_back(s.name);
    return left;
}

void ResetStaticServices() {
    for (const GameWideState& s : Registry()) s.reset();
    // The engine knows nothing of the game: its process-wide state is forgotten here.
    engine::PinClockSeconds(0);
    engine::SettingsStore::ResetShared();
    engine::DebugDraw::Clear();
    engine::ClearStorageFault();
}
