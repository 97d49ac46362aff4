// The orthographic camera and its conversions between world points and reference-layout points.
#include "engine/camera.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/render_world.h"

namespace engine {

// Joins the current engine's render world; with no engine, world_ stays null and there is nothing
// to leave. The destructor goes through world_ because another engine may be current by then.
Camera::Camera() {
    if (Engine* e = Engine::Current()) {
        world_ = &e->render();
        world_->Add(this);
    }
}

Camera::~Camera() {
    if (world_) world_->Remove(this);
}

Camera* Camera::main() {
    Engine* e = Engine::Current();
    return e ? e->render().mainCamera() : nullptr;
}

namespace {
// Positive degrees turn counterclockwise: (1, 0) by 90 becomes (0, 1).
Vector2 Turn(Vector2 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}
}  // namespace

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 c = transform()->position();
    // Turning by the negated camera angle lines the offset up with the view's width and height.
    const Vector2 v = Turn(world.xy() - c.xy(), -transform()->eulerAngles().z);
    const Vector2 view = ViewSize();
    // With orthographicSize 10 the view is 11.25 x 20, so a point 5 above an unturned camera gets
    // y = 0.5 + 5 / 20 = 0.75.
    return {0.5f + v.x / view.x, 0.5f + v.y / view.y, world.z - c.z};
}

// Undoes WorldToViewportPoint in reverse order, scaling before turning; a change to one must be
// matched in the other.
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Vector3 c = transform()->position();
    const Vector2 view = ViewSize();
    const Vector2 v{(viewport.x - 0.5f) * view.x, (viewport.y - 0.5f) * view.y};
    const Vector2 d = Turn(v, transform()->eulerAngles().z);
    return {c.x + d.x, c.y + d.y, c.z + viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * kReferenceWidth, v.y * kReferenceHeight, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint({screen.x / kReferenceWidth, screen.y / kReferenceHeight, screen.z});
}

CameraView Camera::View() const {
    CameraView v;
    v.position = transform()->position().xy();
    v.rotation = transform()->eulerAngles().z;
    v.orthographicSize = orthographicSize_;
    v.background = background_;
    return v;
}

}  // namespace engine
