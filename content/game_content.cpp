// Everything the game registers with the engine: the sorting layers, every template family and the scenes.
#include "content/content.h"
#include "content/scenes.h"
#include "content/templates.h"
#include "engine/engine.h"
#include "engine/render.h"

void RegisterGameContent(engine::Engine& engine) {
    engine::SortingLayers::SetOrder(kSortingLayers);
    RegisterTemplates(engine);
    RegisterGameScenes(engine);
    RegisterDemoScene(engine);
}
