#include "engine/render.h"

namespace engine {
RenderWorld::RenderWorld() = default;
RenderWorld::~RenderWorld() = default;
void RenderWorld::Build(DrawList&) {}
}  // namespace engine
