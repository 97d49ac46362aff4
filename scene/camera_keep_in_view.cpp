#include "scene/camera_keep_in_view.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/sprite.h"
#include "engine/time.h"
#include "scene/camera_controller.h"
#include "scene/kept_in_view.h"

namespace {
// The shift that brings [lo, hi] inside [-room, room] around a centre at `at`, or the centre of [lo, hi]
// when it is wider than the room.
float Contain(float at, float lo, float hi, float room) {
    if (hi - lo > 2 * room) return (lo + hi) / 2;
    return std::clamp(at, hi - room, lo + room);
}
}  // namespace

float CameraKeepInView::RestingSlide(float x, float halfWidth, float margin) {
    const float comfort = halfWidth - margin;
    return comfort > 0 ? std::clamp(0.0f, x - comfort, x + comfort) : x;
}

bool CameraKeepInView::CharacterBounds(engine::Rect& out) const {
    engine::Transform* rig = transform()->parent();
    if (!rig || !target) return false;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    auto add = [&](engine::Vector3 world) {
        const engine::Vector3 p = rig->InverseTransformPoint(world);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    };
    for (const auto& part : parts) {
        if (!part || !part->isActiveAndEnabled() || !part->sprite()) continue;
        const engine::DrawCommand c = part->MakeCommand();
        for (float u : {0.0f, 1.0f})
            for (float v : {0.0f, 1.0f}) {
                const engine::Vector2 local{(u - c.pivot.x) * c.size.x, (v - c.pivot.y) * c.size.y};
                const engine::Vector2 w = c.transform.Apply(local);
                add({w.x, w.y, 0});
            }
    }
    if (minX > maxX) add(target->transform()->position());
    out = engine::Rect{minX, minY, maxX - minX, maxY - minY};
    return true;
}

void CameraKeepInView::LateUpdate() {
    auto* camera = gameObject()->GetComponent<engine::Camera>();
    if (!camera || !target || !transform()->parent()) return;
    // A character that fell or died is left behind, as the follow leaves it.
    if (auto* kept = target->GetComponent<KeptInView>(); kept && kept->LeftBehind()) return;
    engine::Rect box;
    if (!CharacterBounds(box)) return;
    const engine::Vector2 half{camera->orthographicSize() * engine::Camera::aspect(),
                               camera->orthographicSize()};
    engine::Vector3 p = transform()->localPosition();

    // The smooth slide: towards the nearest place that keeps the player `margin` from the view's side,
    // back to the middle when it can, and to the middle while the rig itself follows the player (zoom).
    const float centreX = box.x + box.width / 2;
    float goal = RestingSlide(centreX, half.x, margin);
    if (controller && controller->IsZoomIn) goal = 0;
    const float step = std::min(1.0f, engine::Time::deltaTime() * speed);
    p.x += (goal - p.x) * step;
    p.y += (0 - p.y) * step;

    // Then what the frame needs at once: every part of the character inside the view, `edge` from it.
    p.x = Contain(p.x, box.x, box.x + box.width, half.x - edge);
    p.y = Contain(p.y, box.y, box.y + box.height, half.y - edge);
    transform()->SetLocalPosition(p);
}
