// Everything the game registers with the engine: the sorting layers, the physics layers, every template
// family and the scenes.
#include "content/content.h"
#include "content/scenes.h"
#include "content/templates.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "vocabulary/content_names.h"

void RegisterGameContent(engine::Engine& engine) {
    engine::SortingLayers::SetOrder(kSortingLayers);
    engine::Layers::Restrict({names::layer::All.begin(), names::layer::All.end()});
    RegisterTemplates(engine);
    RegisterGameScenes(engine);
    RegisterDemoScene(engine);
}
