// Debug lines: what game code asks to be drawn in debug views (rays of ground checks and the like). The
// lines of the current frame are kept for whoever shows or inspects them; older ones are forgotten.
#pragma once

#include <vector>

#include "engine/math.h"

namespace engine {

struct DebugLine {
    Vector3 from;
    Vector3 to;
    Color color;
};

class DebugDraw {
  public:
    // A line from start along dir (its length is the line's length), shown for the current frame.
    static void Ray(Vector3 start, Vector3 dir, Color color);
    static void Line(Vector3 from, Vector3 to, Color color);
    // The lines asked for in the current frame of the current engine.
    static const std::vector<DebugLine>& Lines();
    static void Clear();
};

}  // namespace engine
