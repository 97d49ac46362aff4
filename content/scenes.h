// The builders of the game's scenes, registered under their SceneId numbers.
#pragma once

namespace engine {
class Engine;
}

void BuildStartUpScene();      // 0: the global manager and the long-lived managers
void BuildMenuScene();         // 1: the menu, with the demo climb behind it
void BuildGameScene();         // 2: a run
void BuildGameLoadingScene();  // 3: the screen before every run

void RegisterGameScenes(engine::Engine& engine);
