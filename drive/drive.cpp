/*
 * Takes the game from fresh state into a run by calling the caller's `frame` between checks of the
 * active scene.
 */
#include "drive/drive.h"

#include "base/static_services.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "scene/global_manager.h"

namespace drive {

void BeginGame(const std::string& dataFolder) {
    engine::SetDataFolder(dataFolder);
    ResetStaticServices();
}

void EndGame() {
    ResetStaticServices();
    engine::SetDataFolder("");
}

bool ReachGameScene(engine::Engine& engine, const Frame& frame, int maxFrames) {
    const int game = ToInt(SceneId::Game), loading = ToInt(SceneId::GameLoading);
    // One tap per load of the loading screen: a second one would land on whatever the tap opened.
    long tappedInLoad = -1;
    for (int i = 0; i < maxFrames && engine.activeScene() != game; ++i) {
        // The tap is tried only on the loading screen and only until one succeeds in this load; a
        // refused tap leaves tappedInLoad alone, so the next frame tries again.
        if (engine.activeScene() == loading && tappedInLoad != engine.clock().sceneLoads &&
            TapGameLoadingStart(engine))
            tappedInLoad = engine.clock().sceneLoads;
        frame();
    }
    return engine.activeScene() == game;
}

bool EnterRun(engine::Engine& engine, GameMode mode, const Frame& frame, int maxFrames) {
    GlobalManager::Instance()->StartRunFromStartUp(mode);
    return ReachGameScene(engine, frame, maxFrames);
}

void PressKey(engine::Engine& engine, engine::Key key, const Frame& frame) {
    engine.input().SetKey(key, true);
    // The frame between the two changes lets the game see the key down.
    frame();
    engine.input().SetKey(key, false);
    frame();
}

}  // namespace drive
