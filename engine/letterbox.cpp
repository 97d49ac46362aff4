/*
 * Fits the reference layout into an output of any size and builds the matrices between world,
 * reference and pixel space. Fit sets the area's rectangle, and the pixel conversions both derive
 * from it, so they stay each other's inverse.
 */
#include "engine/letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox Letterbox::Fit(int outputWidth, int outputHeight) {
    Letterbox l;
    l.outputWidth = std::max(outputWidth, 1);
    l.outputHeight = std::max(outputHeight, 1);
    // The tighter side decides: 1920 x 1080 gives min(2.67, 0.84375), so the area is 608 x 1080
    // with x at 656.
    l.scale = std::min(l.outputWidth / kReferenceWidth, l.outputHeight / kReferenceHeight);
    // Whole pixels for the area keep the bars crisp and the layout from shimmering on resize.
    l.width = std::round(kReferenceWidth * l.scale);
    l.height = std::round(kReferenceHeight * l.scale);
    l.x = std::floor((l.outputWidth - l.width) / 2);
    l.y = std::floor((l.outputHeight - l.height) / 2);
    return l;
}

Matrix2D Letterbox::ReferenceToPixels() const {
    // Taken from the rounded size, not from scale, so the layout's edges land on whole pixels.
    const float sx = width / kReferenceWidth, sy = height / kReferenceHeight;
    return {sx, 0, 0, -sy, x, y + height};
}

Matrix2D Letterbox::WorldToReference(const CameraView& camera) {
    const float size = camera.orthographicSize > 1e-4f ? camera.orthographicSize : 1e-4f;
    const float k = kReferenceHeight / (2 * size);
    // Applied right to left: the camera goes to the origin, then the world is turned against its
    // rotation, scaled, and centred at (360, 640).
    return Matrix2D::TRS({kReferenceWidth / 2, kReferenceHeight / 2}, -camera.rotation, {k, k}) *
           Matrix2D::TRS(-camera.position, 0, {1, 1});
}

Vector2 Letterbox::ToReference(Vector2 pixels) const {
    return ReferenceToPixels().Inverse().Apply(pixels);
}

}  // namespace engine
