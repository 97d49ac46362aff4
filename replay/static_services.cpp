// One reset for every static service of the game.
#include "replay/static_services.h"

#include "ads/ads_settings.h"
#include "ads/analytics_service.h"
#include "base/game_hold.h"
#include "engine/debug_draw.h"
#include "engine/platform.h"
#include "engine/settings_store.h"
#include "engine/storage.h"
#include "persistence/system_environment_manager.h"
#include "replay/run_seed.h"
#include "tuning/spawn_numbers.h"
#include "world/game_play_scene_manager.h"
#include "world/spawner.h"
#include "world/spawner_controller.h"

void ResetStaticServices() {
    AnalyticsService::Reset();
    // Drops the session's seed and the one-run seed too, so a test that needs a fixed run must set
    // its seed after this call.
    RunSeed::Reset();
    GameHold::Reset();
    AdsSettings::ResetOverrides();
    engine::PinClockSeconds(0);
    SpawnNumbers::ClearLoadedSettings();
    GamePlaySceneManager::ClearLoadedSettings();
    Spawner::ResetState();
    SpawnerController::ForgetCurrent();
    SystemEnvironmentManager::ResetEventTimeSpans();
    // These hooks are static and would keep what an earlier test put in them; a test that relies
    // on them has to set them again after the reset.
    SystemEnvironmentManager::TellAudioManagerMusicOn = nullptr;
    SystemEnvironmentManager::TellAudioManagerSoundOn = nullptr;
    engine::SettingsStore::ResetShared();
    engine::DebugDraw::Clear();
    engine::ClearStorageFault();
}
