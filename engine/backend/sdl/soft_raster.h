// The software path's own drawing: affine textured or plain quads blended straight into a 32-bit surface
// (ARGB8888 or RGB888). SDL's software blitters take up to 25 ns a pixel once a sprite is tinted or
// scaled; this loop handles tint, scale, rotation and mirroring at about the cost of a plain copy.
#pragma once

#include "engine/backend/sdl/quad.h"
#include "engine/math.h"

struct SDL_Surface;
struct SDL_Rect;

namespace engine::sdl {

// Draws the quad localMin..localMax (y up; the texture's top row at localMax.y) through `localToPixels`,
// sampling `src` (ARGB8888; nullptr for a plain rectangle) inside the texel rectangle, tinted by color,
// clipped to `clip`.
void SoftQuad(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Surface* src, TexelRect texels, Vector2 localMin,
              Vector2 localMax, const Matrix2D& localToPixels, Color color, bool flipX = false, bool flipY = false);

}  // namespace engine::sdl
