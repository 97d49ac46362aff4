// The families of object templates, one file each; RegisterGameContent registers them all.
#pragma once

namespace engine {
class Engine;
}

void RegisterPlatformTemplates(engine::Engine& engine);
void RegisterWallTemplates(engine::Engine& engine);
void RegisterCollectableTemplates(engine::Engine& engine);
void RegisterMarkerTemplates(engine::Engine& engine);
void RegisterEffectTemplates(engine::Engine& engine);
// The gameplay screen's boxes, rank rows, picker cells and status cells.
void RegisterEndOfRunTemplates(engine::Engine& engine);
