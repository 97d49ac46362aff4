// Trigger physics: box, circle and convex polygon areas, contact-begin events, ray casts against a layer
// mask, and a body with a gravity scale for falling.
#pragma once

#include "engine/object.h"

namespace engine {

class Physics2D {
public:
    Physics2D();
    ~Physics2D();
    // One physics step: bodies move, then contact-begin events go out.
    void Step(float dt);
};

}  // namespace engine
