// Registering every family of object templates, each from its own file. Their paths are in the one table
// of template paths (content/template_paths.h).
#pragma once

#include <string>
#include <vector>

#include "content/template_paths.h"

namespace engine {
class Engine;
}

// Every path RegisterTemplates registers: the table's list.
const std::vector<std::string>& RegisteredTemplatePaths();

// Registers every family of templates with the engine.
void RegisterTemplates(engine::Engine& engine);
