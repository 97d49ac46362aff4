// GlobalManager: the one component that lives for the whole application. It holds the long-lived managers
// (made with it in the start-up scene), starts the analytics service, initialises the saved data in a fixed
// order, owns the scene transition and keeps what must outlive a scene (the mode chosen for the next run).
#pragma once

#include <functional>
#include <string>

#include "base/single_instance.h"
#include "vocabulary/vocabulary.h"

class CharacterManager;
class GameItemManager;
class GameRecordManager;
class SystemEnvironmentManager;
class LocalizationManager;
class AudioManager;
class AdsManager;
class SceneTransitionController;
struct AnalyticsApp;

class GlobalManager : public SingleInstance<GlobalManager, InstancePolicy::FirstWins> {
  public:
    // Seconds from start-up to the move to the menu.
    static constexpr float StartUpSeconds = 2.0f;

    // Points the event tracker at this class's answer to "is analytics ready".
    GlobalManager();

    ::CharacterManager* CharacterManager = nullptr;
    ::GameItemManager* GameItemManager = nullptr;
    ::GameRecordManager* GameRecordManager = nullptr;
    ::SystemEnvironmentManager* SystemEnvironmentManager = nullptr;
    ::LocalizationManager* LocalizationManager = nullptr;
    ::AudioManager* AudioManager = nullptr;
    ::AdsManager* AdsManager = nullptr;

    // The explosion the player's bomb makes (a registered template path, set by the start-up scene).
    std::string _explosionAnimationPrefab;
    ::SceneTransitionController* transitionController = nullptr;
    const AnalyticsApp* app = nullptr;
    bool AnalyticsReadyForAndroid = false;
    int lastStartCharacterPage = 0;
    GameMode _startGameMode = GameMode::None;

    // For designers and screenshots: the next run starts with a rocket flight to this level (0: none).
    int _designerStartLevel = 0;

    // Moves to the menu.
    void CompleteLoading();
    // False when refused (another transition is running, or there is no transition controller).
    bool StartTransition(int toScene, std::function<void()> halfComplete = {});

    // Skips the wait for the menu and goes to the game-loading screen with this mode.
    void StartRunFromStartUp(GameMode mode);

    // The menu scene, or the game-loading screen while the game has no menu scene (logged once each time).
    int MenuSceneOrFallback();

  protected:
    void OnInstanceAwake() override;
    void OnDuplicateInstance() override;

  private:
    bool startUpPending_ = false;  // the move to the menu is still to come
};
