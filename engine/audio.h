// Audio sources with clips made from synthesis recipes, and the device interface backends implement.
#pragma once

#include "engine/object.h"

namespace engine {

class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();
    // Once a frame: positional volumes follow the camera.
    void Update();
};

}  // namespace engine
