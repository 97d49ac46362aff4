// The drawing model: sprites, sprite masks, the orthographic camera, particle bursts and world text.
#pragma once

#include "engine/object.h"

namespace engine {

struct DrawList;

class RenderWorld {
public:
    RenderWorld();
    ~RenderWorld();
    // Appends the world's draw commands (sorted back to front) and the camera.
    void Build(DrawList& out);
};

}  // namespace engine
