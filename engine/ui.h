// Screen-space UI widgets on the 720 x 1280 reference layout, with pointer hit-testing.
#pragma once

#include "engine/object.h"

namespace engine {

struct DrawList;

class UISystem {
public:
    UISystem();
    ~UISystem();
    // Delivers this frame's pointer events to the widgets, topmost first.
    void ProcessPointerEvents();
    // Appends the UI's draw commands.
    void Build(DrawList& out);
};

}  // namespace engine
