// Where the 720 x 1280 reference layout sits in a window or a page of any size: scaled to fit, centred,
// with bars, and the conversions between reference units (origin lower left, y up) and output pixels.
#pragma once

#include "engine/draw_list.h"
#include "engine/math.h"

namespace engine {

struct Letterbox {
    int outputWidth = static_cast<int>(kReferenceWidth);
    int outputHeight = static_cast<int>(kReferenceHeight);
    // The reference area in output pixels.
    float x = 0, y = 0, width = kReferenceWidth, height = kReferenceHeight;
    float scale = 1;  // output pixels per reference unit

    static Letterbox Fit(int outputWidth, int outputHeight);

    // Reference units to output pixels, as a matrix (y flips).
    Matrix2D ReferenceToPixels() const;
    // World to reference units for a camera: the view is 2 * orthographicSize high, centred on the camera.
    static Matrix2D WorldToReference(const CameraView& camera);

    Vector2 ToPixels(Vector2 reference) const { return ReferenceToPixels().Apply(reference); }
    Vector2 ToReference(Vector2 pixels) const;
};

}  // namespace engine
