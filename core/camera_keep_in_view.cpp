/*
 * Eases the camera's local x each frame toward the smallest offset that keeps the target inside
 * the view.
 */
#include "core/camera_keep_in_view.h"

#include <algorithm>

#include "core/camera_controller.h"
#include "engine/camera.h"
#include "engine/time.h"

void CameraKeepInView::Update() {
    auto* camera = gameObject()->GetComponent<engine::Camera>();
    engine::Transform* rig = transform()->parent();
    if (!camera || !rig || !target) return;
    const float half = camera->orthographicSize() * engine::Camera::aspect() - margin;
    const float x = rig->InverseTransformPoint(target->transform()->position()).x;
    // At size 10 and aspect 9:16, half is 3.825, so x = 7.5 gives 3.675; with no room left it
    // centres on x.
    float goal = half > 0 ? std::clamp(0.0f, x - half, x + half) : x;
    if (controller && controller->IsZoomIn) goal = 0;
    engine::Vector3 p = transform()->localPosition();
    p.x += (goal - p.x) * std::min(1.0f, engine::Time::deltaTime() * speed);
    transform()->SetLocalPosition(p);
}
