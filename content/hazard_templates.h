// The hazards' object templates: the platform trap, the cannon and its ball, the rolling guard, the moving
// barrier, the bat and spider, and the bursts they go out with.
#pragma once

namespace engine {
class Engine;
}

namespace TemplatePaths {
inline constexpr const char* TrapWrapper = "Prefabs/Traps/TrapWrapper";
inline constexpr const char* Cannon = "Prefabs/Traps/Cannon";
inline constexpr const char* CannonBall = "Prefabs/Traps/CannonBall";
inline constexpr const char* Obstacle = "Prefabs/Traps/Obstacle";
inline constexpr const char* Barrier = "Prefabs/Traps/Barrier";
inline constexpr const char* Enermy = "Prefabs/Traps/Enermy";
inline constexpr const char* HazardBurst = "Prefabs/Particles/HazardBurst";
}  // namespace TemplatePaths

void RegisterHazardTemplates(engine::Engine& engine);
