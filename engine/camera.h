// The orthographic camera: what part of the world the frame shows, and conversions between world points
// and points of the 720 x 1280 reference layout (the screen as the UI and pointer events see it).
#pragma once

#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// The camera looks along its object's view axis from its world position; the object's rotation about
// that axis turns the view (the world appears turned the other way). The view is 2 x orthographicSize
// world units high and keeps the reference layout's aspect.
class Camera : public Component {
  public:
    Camera();
    ~Camera() override;

    float orthographicSize() const { return orthographicSize_; }
    // Half the view height in world units; values at or below zero are refused (kept at a tiny size).
    void SetOrthographicSize(float size) { orthographicSize_ = size > 1e-4f ? size : 1e-4f; }
    Color backgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }
    static constexpr float aspect() { return kReferenceWidth / kReferenceHeight; }

    // The current engine's main camera (see RenderWorld::mainCamera); nullptr when there is none.
    static Camera* main();

    // World point -> reference-layout point (x 0..720, y 0..1280 across the view, origin lower left);
    // z becomes the distance in front of the camera (world z minus camera z).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // Reference-layout point -> world point; z of the input is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // The same with 0..1 across the view instead of layout units.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;

    // The view as the draw list carries it.
    CameraView View() const;
    // World size of the view (width, height).
    Vector2 ViewSize() const { return {2 * orthographicSize_ * aspect(), 2 * orthographicSize_}; }

  private:
    friend class RenderWorld;
    class RenderWorld* world_ = nullptr;
    float orthographicSize_ = 10;
    Color background_{0, 0, 0, 1};
};

}  // namespace engine
