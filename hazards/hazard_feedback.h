// How a hazard is heard and felt: its positional sounds through the audio manager, and the camera's shake
// when a barrier slams. Both do nothing in a scene without the manager or the camera (tools, some tests).
#pragma once

#include "engine/math.h"
#include "vocabulary/vocabulary.h"

void Play3D(AudioType3D type, engine::Vector3 position);
void ShakeCamera();
