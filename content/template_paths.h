// Every object template the game registers, by path: the one table to search for a path. The scene
// themes name the platform and wall templates; the families register what is listed here and nothing else.
#pragma once

#include <string>
#include <vector>

namespace TemplatePaths {
inline constexpr const char* Collectable = "Prefabs/Collectable";
inline constexpr const char* Gas = "Prefabs/Gas";
inline constexpr const char* LevelTextObject = "Prefabs/UI/GameObject/LevelTextObject";
inline constexpr const char* DiamondBurst = "Prefabs/Effects/DiamondBurst";
inline constexpr const char* DiamondGetText = "Prefabs/Effects/DiamondGetText";
inline constexpr const char* BackgroundItem = "Prefabs/Background/BGItem";
inline constexpr const char* WindStrip = "Prefabs/Foreground/WindStrip";
// The carrier of a positional sound (audio_content.cpp).
inline constexpr const char* Audio3D = "Prefabs/Audio/Audio3D";

// The platform and wall templates of each theme, as the shipped themes name them.
struct ThemeTemplates {
    const char* theme;
    std::vector<std::string> platforms;
    std::vector<std::string> walls;
};
const std::vector<ThemeTemplates>& Themes();

// Every path above and every theme's, in one list.
const std::vector<std::string>& All();
// engine::ContentError unless the path is in the table (a family registers only listed paths).
void Require(const std::string& path);
}  // namespace TemplatePaths
