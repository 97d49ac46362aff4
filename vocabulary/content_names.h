// The names the game code finds content by: the objects a scene must hold, the tags and the physics
// layers of templates. The content gives these names and the game looks them up, so both spell them from
// here; a content test checks that the built scenes and templates provide each.
#pragma once

#include <array>

namespace names {

// Objects found by name.
namespace object {
inline constexpr const char* Canvas = "Canvas";  // the screen of a scene
inline constexpr const char* Lava = "Lava";
inline constexpr const char* Background = "Background";
inline constexpr const char* Player = "RobinWrapper";        // the player of a run
inline constexpr const char* ShakeWrapper = "ShakeWrapper";  // what the camera rig shakes
inline constexpr const char* Spirit = "Spirit";              // follows the player, carries the magnet's reach
// The parents of the spawned world: hazards and markers, walls, platforms.
inline constexpr const char* Wrapper = "Wrapper";
inline constexpr const char* WallWrapper = "WallWrapper";
inline constexpr const char* PlatformWrapper = "PlatformWrapper";
}  // namespace object

// Tags.
namespace tag {
inline constexpr const char* Platform = "Platform";
inline constexpr const char* Wall = "Wall";
inline constexpr const char* Trap = "Trap";
inline constexpr const char* Enermy = "Enermy";
inline constexpr const char* Player = "Player";
inline constexpr const char* PlayerSpirit = "PlayerSpirit";
inline constexpr const char* Background = "Background";
inline constexpr const char* BackgroundDetail = "BackgroundDetail";
inline constexpr const char* MainCamera = "MainCamera";
}  // namespace tag

// Physics layers: the only layer names there are (an unknown one is a content error).
namespace layer {
inline constexpr const char* Default = "Default";
inline constexpr const char* Platform = "Platform";
inline constexpr const char* Wall = "Wall";
inline constexpr const char* Collectable = "Collectable";
inline constexpr const char* Trap = "Trap";
inline constexpr const char* Enermy = "Enermy";
inline constexpr const char* Barrier = "Barrier";
inline constexpr const char* Player = "Player";
inline constexpr std::array<const char*, 8> All = {Default, Platform, Wall,    Collectable,
                                                   Trap,    Enermy,   Barrier, Player};
}  // namespace layer

}  // namespace names
