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

// Index of the engine demonstration scene (hopspire --demo).
constexpr int kDemoSceneIndex = 0;
// The game scene: until the run exists it shows the spawned world climbed by a stand-in.
constexpr int kGameSceneIndex = 2;

// Sorting layers, back to front.
inline const std::vector<std::string> kSortingLayers = {"Default", "Background", "Wall",   "Platform",
                                                        "Item",    "Enermy",     "Player", "Foreground"};
