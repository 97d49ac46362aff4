/*
 * Defines UISystem with defaulted lifetime functions and empty pointer and build passes.
 */
#include "engine/ui.h"

namespace engine {
UISystem::UISystem() = default;
UISystem::~UISystem() = default;
void UISystem::ProcessPointerEvents() {}
void UISystem::Build(DrawList&) {}
}  // namespace engine
