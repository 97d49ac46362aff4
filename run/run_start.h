// Starting a run the way a player does, for the tools that run the game themselves (replays, the balance
// simulator, the game's own headless default path): the character and mode chosen as the menu would, and
// the loading screen's start button tapped once it is enabled.
#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

// Taps the middle of the widget as a finger would (read in the next frame); false when it has no place
// on the canvas.
bool TapWidget(engine::Engine& engine, engine::GameObject* widget);

// Taps the game-loading screen's start button if it is there and enabled; true when it was tapped.
bool TapGameLoadingStart(engine::Engine& engine);
