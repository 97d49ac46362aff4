// The reduce-motion switch of the system settings: one key of the settings store.
#include "engine/settings_store.h"
#include "persistence/system_environment_manager.h"

bool SystemEnvironmentManager::IsReduceMotionOn() const {
    return Store().GetInt(ReduceMotionKey) > 0;
}

bool SystemEnvironmentManager::ToggleReduceMotion() {
    const bool on = !IsReduceMotionOn();
    Store().SetInt(ReduceMotionKey, on ? 1 : 0);
    return on;
}

bool SystemEnvironmentManager::MotionReduced() {
    return Instance() && Instance()->IsReduceMotionOn();
}
