// The game camera rig: "ShakeWrapper" at the origin holds the object with the CameraController, whose child
// is the orthographic camera "Main Camera Game" (size 10, tagged as the main camera, 10 in front of the
// world).
#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class CameraController;

inline constexpr const char* kCameraRigName = "CameraRig";
inline constexpr float kCameraDepth = -10;

// Makes the rig at the scene root (or under parent) following target (which may be set later).
CameraController* BuildCameraRig(engine::GameObject* target = nullptr, engine::Transform* parent = nullptr);
