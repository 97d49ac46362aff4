// Everything the game registers with the engine: the sorting layers, every template family and the scenes.
#include "content/content.h"
#include "content/templates.h"
#include "content/world_scene.h"
#include "engine/engine.h"
#include "engine/render.h"

void RegisterGameContent(engine::Engine& engine) {
    engine::SortingLayers::SetOrder(kSortingLayers);
    RegisterTemplates(engine);
    RegisterWorldScene(engine);
    RegisterDemoScene(engine);
}
