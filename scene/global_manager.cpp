// Start-up in the designed order, the analytics readiness check and the scene changes of the application.
#include "scene/global_manager.h"

#include "ads/ads_manager.h"
#include "ads/analytics_service.h"
#include "ads/event_track_manager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "persistence/character_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/localization_manager.h"
#include "persistence/system_environment_manager.h"
#include "scene/audio_manager.h"
#include "scene/scene_transition_controller.h"

GlobalManager::GlobalManager() {
    // Whichever global manager is recorded at the time of asking: none, or one still setting analytics up,
    // means not ready.
    EventTrackManager::AnalyticsReady = [] { return Instance && Instance->AnalyticsReadyForAndroid; };
}

// Destroys the whole object rather than this component alone, so whatever else sits on the
// duplicate goes with it.
void GlobalManager::OnDuplicateInstance() {
    engine::Destroy(gameObject());
}

void GlobalManager::OnInstanceAwake() {
    engine::Application::SetTargetFrameRate(60);

    engine::Log("analytics: set-up starts");
    // Nothing below waits for this answer: the saved data is initialised and the move to the menu
    // is scheduled whatever the status turns out to be.
    AnalyticsService::CheckAndFixDependenciesAsync(this, [this](AnalyticsDependencyStatus status) {
        if (status != AnalyticsDependencyStatus::Available) {
            engine::LogError(std::string("analytics: could not resolve all dependencies: ") +
                             AnalyticsDependencyStatusName(status));
            // Leaves app null and AnalyticsReadyForAndroid false, so the event tracker's check
            // keeps answering no.
            return;
        }
        app = AnalyticsService::DefaultInstance();
        engine::Log("analytics: set-up done");
        // Set after app, so code that sees the flag true finds app already assigned.
        AnalyticsReadyForAndroid = true;
    });

    engine::DontDestroyOnLoad(gameObject());

    // The members bear the names of their classes, so the leading :: is needed to reach the type.
    // Each pointer is taken once, here: a manager with no Instance yet stays null in this object,
    // and its initialisation below is skipped.
    CharacterManager = ::CharacterManager::Instance;
    GameItemManager = ::GameItemManager::Instance;
    GameRecordManager = ::GameRecordManager::Instance;
    SystemEnvironmentManager = ::SystemEnvironmentManager::Instance;
    LocalizationManager = ::LocalizationManager::Instance;
    AudioManager = ::AudioManager::Instance;
    AdsManager = ::AdsManager::Instance;
    // A controller assigned beforehand is kept; the children are searched only when there is none.
    if (!transitionController)
        transitionController = gameObject()->GetComponentInChildren<::SceneTransitionController>(true);

    if (SystemEnvironmentManager) SystemEnvironmentManager->InitializSystemEnvironment();
    if (CharacterManager) CharacterManager->InitializeCharacters();
    if (GameItemManager) GameItemManager->InitializeItems();
    if (GameRecordManager) GameRecordManager->LoadGameRecordDictFromLocal();
    if (LocalizationManager) LocalizationManager->InitializLocalization();
    if (AdsManager) AdsManager->InitializAds();

    // The flag is what makes the delayed move cancellable: StartRunFromStartUp clears it, and the
    // callback then finds nothing to do.
    startUpPending_ = true;
    Invoke(
        [this] {
            // Without this test a run started within the first 2 seconds would still be followed
            // by a move to the menu.
            if (!startUpPending_) return;
            startUpPending_ = false;
            CompleteLoading();
        },
        StartUpSeconds);
}

void GlobalManager::CompleteLoading() {
    StartTransition(MenuSceneOrFallback());
}

// Without a controller the scene is not loaded and halfComplete is never called; otherwise the
// controller decides, and its refusal is passed on as false.
bool GlobalManager::StartTransition(int toScene, std::function<void()> halfComplete) {
    if (!transitionController) {
        engine::LogError("no scene transition: scene " + std::to_string(toScene) + " not loaded");
        return false;
    }
    return transitionController->StartTransition(toScene, std::move(halfComplete));
}

// Disarms the delayed move first, then stores the mode before the transition begins, so it is in
// place when the new scene loads.
void GlobalManager::StartRunFromStartUp(GameMode mode) {
    startUpPending_ = false;
    _startGameMode = mode;
    StartTransition(ToInt(SceneId::GameLoading));
}

// More than a lookup: on the fallback path it also turns a mode of None into Arcade, while a mode
// chosen earlier is kept.
int GlobalManager::MenuSceneOrFallback() {
    if (engine::Engine::Get().HasScene(ToInt(SceneId::Menu))) return ToInt(SceneId::Menu);
    // The menu would store the mode its start button chose; until it exists every run is an Arcade run.
    if (_startGameMode == GameMode::None) _startGameMode = GameMode::Arcade;
    engine::Log("menu scene not built yet: going to the game-loading screen instead");
    return ToInt(SceneId::GameLoading);
}
