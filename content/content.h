// The game's scenes and object templates, built in C++ and registered with the engine by index and path.
#pragma once

namespace engine {
class Engine;
}

// Registers every scene and template of the game. Throws engine::ContentError on bad content.
void RegisterGameContent(engine::Engine& engine);
// The engine demonstration scene alone (hopspire --demo).
void RegisterDemoScene(engine::Engine& engine);

#include <string>
#include <vector>

// Index of the engine demonstration scene (hopspire --demo); the game's own are 0 to 3 (SceneId).
constexpr int kDemoSceneIndex = 100;
// What the game starts with: the start-up scene.
constexpr int kStartUpSceneIndex = 0;

// Sorting layers, back to front.
inline const std::vector<std::string> kSortingLayers = {"Default", "Background", "Wall",   "Platform",
                                                        "Item",    "Enermy",     "Player", "Foreground"};
