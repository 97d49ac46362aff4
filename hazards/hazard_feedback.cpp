/*
 * Passes hazard sounds and shakes to the scene's audio manager and main camera, looking each up
 * again on every call.
 */
#include "hazards/hazard_feedback.h"

#include "scene/audio_manager.h"
#include "scene/camera_controller.h"

void Play3D(AudioType3D type, engine::Vector3 position) {
    if (AudioManager::Instance) AudioManager::Instance->Play3DAudio(type, position);
}

void ShakeCamera() {
    if (CameraController* camera = CameraController::Main()) camera->Shake();
}
