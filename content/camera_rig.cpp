// The camera rig of the game scene.
#include "content/camera_rig.h"

#include "engine/camera.h"
#include "engine/object.h"
#include "scene/camera_controller.h"
#include "vocabulary/content_names.h"

using namespace engine;

// Nests wrapper, rig and camera so that movement of each adds to the others instead of overwriting
// it: the camera keeps its local depth whatever its parents do.
CameraController* BuildCameraRig(GameObject* target, Transform* parent) {
    GameObject* wrapper = GameObject::Create(names::object::ShakeWrapper, parent);
    GameObject* rig = GameObject::Create(kCameraRigName, wrapper->transform());
    GameObject* cam = GameObject::Create(CameraController::MainCameraName, rig->transform());
    cam->SetTag(names::tag::MainCamera);
    cam->transform()->SetLocalPosition({0, 0, kCameraDepth});
    auto* camera = cam->AddComponent<Camera>();
    camera->SetOrthographicSize(CameraController::NormalSize);

    // The controller sits on the middle object, so it is handed both its parent and its child's
    // camera.
    auto* controller = rig->AddComponent<CameraController>();
    controller->target = target;
    controller->_mainCamera = camera;
    controller->_cameraWrapper = wrapper;
    return controller;
}
