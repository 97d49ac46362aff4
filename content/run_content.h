// The pieces of a run in the game scene: the player with its pictures, rocket, effects and "Spirit", the
// lava, the gameplay screen, and the templates they make at run time.
#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
class PlayerController;
class LavaController;
class GamePlayUIController;

// The player ("RobinWrapper", standing on level 0) and the "Spirit" that follows it.
PlayerController* BuildPlayer();
// The lava ("Lava") a rest distance below the player.
LavaController* BuildLava(engine::GameObject* player);
// The gameplay screen on the object "Canvas"; its buttons act on the player.
GamePlayUIController* BuildGameplayScreen();
void BindGameplayScreen(GamePlayUIController* screen, PlayerController* player);
// The start-advert offer among the screen's controls, below the popups' backdrop (end_of_run_screen.cpp).
void BuildStartAdvertOffer(GamePlayUIController* screen, engine::GameObject* canvas);
// The popups of the end of a run, the item picker, the start reward notice and the status cells, above it.
void BuildEndOfRunScreens(GamePlayUIController* screen, engine::GameObject* canvas);

// How far below the standing player the lava rests: its top shows at the bottom of the view.
inline constexpr float kLavaRestDistance = 4.5f;
