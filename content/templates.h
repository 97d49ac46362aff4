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
}  // namespace TemplatePaths

// Every path RegisterTemplates registers.
const std::vector<std::string>& RegisteredTemplatePaths();

// Registers every family of templates with the engine.
void RegisterTemplates(engine::Engine& engine);
