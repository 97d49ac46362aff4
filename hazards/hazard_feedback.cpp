#include "hazards/hazard_feedback.h"

// The audio manager and the camera controller are being written on their own branch; until they are
// merged in, a hazard is silent and the camera still.
void Play3D(AudioType3D, engine::Vector3) {}
void ShakeCamera() {}
