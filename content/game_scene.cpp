// Scene 2, a run: the gameplay screen on "Canvas", the player and its "Spirit", the lava on "Lava", the
// spawned world with its "Background", the camera rig following the player, and the run state.
#include "content/camera_rig.h"
#include "content/run_content.h"
#include "content/scenes.h"
#include "content/world_scene.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/sprite.h"
#include "replay/run_seed.h"
#include "run/game_play_status_manager.h"
#include "run/player_controller.h"
#include "scene/camera_controller.h"
#include "scene/camera_keep_in_view.h"
#include "world/foreground_effect_controller.h"

void BuildGameScene() {
    // Before anything of the run draws a number: the run's own seed, whatever came before it.
    RunSeed::BeginRun();
    // The run state finds the screen, the lava and the background by name when it is made.
    GamePlayUIController* screen = BuildGameplayScreen();
    // The player comes before the camera and everything that follows it.
    PlayerController* player = BuildPlayer();
    BuildLava(player->gameObject());
    const WorldRig world = BuildWorldRig(player->gameObject());
    CameraController* camera = BuildCameraRig(player->gameObject());
    if (engine::Camera* view = camera->_mainCamera.get()) {
        auto* keep = view->gameObject()->AddComponent<CameraKeepInView>();
        keep->target = player->gameObject();
        keep->controller = camera;
        // Everything drawn of the character: body, hat, and the rocket with its flame while it flies.
        if (player->_shakeWrapper)
            for (auto* part : player->_shakeWrapper->GetComponentsInChildren<engine::SpriteRenderer>(true))
                keep->parts.emplace_back(part);
    }
    auto* status = engine::GameObject::Create("GamePlayStatusManager")->AddComponent<GamePlayStatusManager>();
    status->CameraController = camera;
    status->foregroundEffectController = world.foreground;
    BindGameplayScreen(screen, player);
}
