// Every object template the game registers, by path: the paths as constants for the code that names them,
// the list of them all, and the one call that registers each family of templates.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace TemplatePaths {
// The carrier of a positional sound (audio_content.cpp).
inline constexpr const char* Audio3D = "Prefabs/Audio/Audio3D";
// Collectables (collectable_templates.cpp).
inline constexpr const char* Collectable = "Prefabs/Collectable";
inline constexpr const char* Gas = "Prefabs/Gas";
inline constexpr const char* DiamondBurst = "Prefabs/Effects/DiamondBurst";
// Level markers (marker_templates.cpp).
inline constexpr const char* LevelTextObject = "Prefabs/UI/GameObject/LevelTextObject";
// Small effects (effect_templates.cpp).
inline constexpr const char* DiamondGetText = "Prefabs/Effects/DiamondGetText";
inline constexpr const char* BackgroundItem = "Prefabs/Background/BGItem";
inline constexpr const char* WindStrip = "Prefabs/Foreground/WindStrip";
// Hazards (hazard_templates.cpp).
inline constexpr const char* TrapWrapper = "Prefabs/Traps/TrapWrapper";
inline constexpr const char* Cannon = "Prefabs/Traps/Cannon";
inline constexpr const char* CannonBall = "Prefabs/Traps/CannonBall";
inline constexpr const char* Obstacle = "Prefabs/Traps/Obstacle";
inline constexpr const char* Barrier = "Prefabs/Traps/Barrier";
inline constexpr const char* Enermy = "Prefabs/Traps/Enermy";
inline constexpr const char* HazardBurst = "Prefabs/Effects/HazardBurst";

// A run's own pieces (run_templates.cpp).
inline constexpr const char* DieEmitter = "Prefabs/Player/DieEmitter";
inline constexpr const char* BreathLeft = "Prefabs/Player/BreathLeft";
inline constexpr const char* BreathRight = "Prefabs/Player/BreathRight";
inline constexpr const char* Explosion = "Prefabs/Effects/Explosion";
inline constexpr const char* LavaBrick = "Prefabs/Lava/LavaBrick";
inline constexpr const char* LifeIcon = "Prefabs/UI/GamePlay/LifeIcon";
// The companion effect of each character, by CharacterId.
inline const std::vector<std::string> Companions = {
    "Prefabs/Player/Companion/Robin", "Prefabs/Player/Companion/Molly", "Prefabs/Player/Companion/Baby",
    "Prefabs/Player/Companion/Bird"};

// The end of a run, the item picker and the status cells (end_of_run_templates.cpp).
inline constexpr const char* BonusBox = "Prefabs/UI/GamePlay/BonusBox";
inline constexpr const char* RankCell = "Prefabs/UI/GamePlay/RankCell";
inline constexpr const char* GameItemPickerCell = "Prefabs/UI/GamePlay/GameItemPickerCell";
inline constexpr const char* SpecialStatusCell = "Prefabs/UI/GamePlay/SpecialStatusCell";
inline const std::vector<std::string> EndOfRunUI = {BonusBox, RankCell, GameItemPickerCell,
                                                    SpecialStatusCell};

// The platform and wall templates of each theme, as the shipped themes name them
// (platform_templates.cpp, wall_templates.cpp).
struct ThemeTemplates {
    const char* theme;
    std::vector<std::string> platforms;
    std::vector<std::string> walls;
};
const std::vector<ThemeTemplates>& Themes();

// engine::ContentError unless RegisteredTemplatePaths lists the path: a family registers nothing else.
void Require(const std::string& path);
}  // namespace TemplatePaths

// Every path RegisterTemplates registers.
const std::vector<std::string>& RegisteredTemplatePaths();

// Registers every family of templates with the engine.
void RegisterTemplates(engine::Engine& engine);

// The families, one file each.
void RegisterAudioTemplates(engine::Engine& engine);
void RegisterPlatformTemplates(engine::Engine& engine);
void RegisterWallTemplates(engine::Engine& engine);
void RegisterCollectableTemplates(engine::Engine& engine);
void RegisterMarkerTemplates(engine::Engine& engine);
void RegisterEffectTemplates(engine::Engine& engine);
void RegisterRunTemplates(engine::Engine& engine);
void RegisterEndOfRunTemplates(engine::Engine& engine);
void RegisterHazardTemplates(engine::Engine& engine);
