// Debug lines of the current frame.
#include "engine/debug_draw.h"

#include "engine/engine.h"

namespace engine {

namespace {
struct FrameLines {
    const Engine* engine = nullptr;
    long frame = -1;
    std::vector<DebugLine> lines;
};

FrameLines& State() {
    static FrameLines s;
    return s;
}

// Forgets the lines of an earlier frame (or of another engine) before they are read or added to.
FrameLines& Current() {
    FrameLines& s = State();
    const Engine* e = Engine::Current();
    const long frame = e ? e->clock().frameCount : -1;
    if (s.engine != e || s.frame != frame) {
        s.engine = e;
        s.frame = frame;
        s.lines.clear();
    }
    return s;
}
}  // namespace

void DebugDraw::Ray(Vector3 start, Vector3 dir, Color color) {
    Line(start, start + dir, color);
}

void DebugDraw::Line(Vector3 from, Vector3 to, Color color) {
    Current().lines.push_back({from, to, color});
}

const std::vector<DebugLine>& DebugDraw::Lines() {
    return Current().lines;
}

void DebugDraw::Clear() {
    State().lines.clear();
}

}  // namespace engine
