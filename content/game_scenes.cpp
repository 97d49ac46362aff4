// The game's scenes by index.
#include "content/scenes.h"
#include "engine/engine.h"
#include "vocabulary/vocabulary.h"

// Ties each scene index to the function that builds that scene; the index is the SceneId value
// turned into an int.
void RegisterGameScenes(engine::Engine& engine) {
    engine.RegisterScene(ToInt(SceneId::InitialLoading), BuildStartUpScene);
    engine.RegisterScene(ToInt(SceneId::Menu), BuildMenuScene);
    engine.RegisterScene(ToInt(SceneId::Game), BuildGameScene);
    engine.RegisterScene(ToInt(SceneId::GameLoading), BuildGameLoadingScene);
}
