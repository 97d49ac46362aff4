// The game's scenes and object templates, built in C++ and registered with the engine by index and path.
#pragma once

namespace engine {
class Engine;
}

// Registers every scene and template of the game. Throws engine::ContentError on bad content.
void RegisterGameContent(engine::Engine& engine);

// Index of the engine demonstration scene, shown until the game's own scenes exist.
constexpr int kDemoSceneIndex = 0;
