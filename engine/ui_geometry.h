// Internal to the UI: where one UI object lies, as a matrix from its own space (origin at its pivot)
// to reference-layout units and its rectangle in that own space.
#pragma once

#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

struct UIFrame {
    Matrix2D toCanvas;
    Rect rect;
};

// The whole reference layout: what a root canvas covers.
UIFrame ScreenFrame();
// The frame of `t` inside its parent's frame.
UIFrame ChildFrame(const UIFrame& parent, const Transform* t);
// The frame of `t`, worked out from the root of its tree.
UIFrame FrameOf(const Transform* t);
// Its rectangle alone (FrameOf(t).rect, without the matrices).
Rect RectOf(const Transform* t);
// Axis-aligned bounds in reference units.
Rect BoundsOf(const UIFrame& f);
bool FrameContains(const UIFrame& f, Vector2 canvasPoint);

}  // namespace engine
