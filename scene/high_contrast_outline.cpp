/*
 * Compares the high-contrast setting with the last applied state each frame, and touches the
 * outlines only when it has changed.
 */
#include "scene/high_contrast_outline.h"

#include "persistence/system_environment_manager.h"

void HighContrastOutline::Update() {
    const bool on = SystemEnvironmentManager::HighContrast();
    if (on == shown_) return;
    shown_ = on;
    for (const auto& r : shapes)
        if (r) r->SetOutline(on ? kWidth : 0, kColor);
}
