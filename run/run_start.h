// Starting a run the way a player does, for the tools that run the game themselves (replays, the balance
// simulator): the character and mode chosen as the menu would, and the loading screen's start button
// tapped once it is enabled.
#pragma once

namespace engine {
class Engine;
}

// Taps the game-loading screen's start button if it is there and enabled; true when it was tapped.
bool TapGameLoadingStart(engine::Engine& engine);
