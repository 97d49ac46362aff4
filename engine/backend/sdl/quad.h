// Drawing one textured or plain quad given in local units through a local-to-pixel matrix: a plain
// (fast) copy when the matrix keeps the axes, triangles when it rotates or skews.
#pragma once

#include "engine/math.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

struct TexelRect {
    float x = 0, y = 0, w = 0, h = 0;  // in texels, y down as stored
};

// The quad spans localMin..localMax (y up); the texture's top row is drawn at localMax.y.
// texture == nullptr draws a plain rectangle of `color`.
void DrawQuad(SDL_Renderer* r, SDL_Texture* texture, TexelRect src, Vector2 localMin, Vector2 localMax,
              const Matrix2D& localToPixels, Color color, bool flipX = false, bool flipY = false);

// A fan of triangles around `centre` through `rim` (both in local units), with texture coordinates
// given as 0..1 of `src` (y up); used for radial fills.
void DrawFan(SDL_Renderer* r, SDL_Texture* texture, TexelRect src, int texWidth, int texHeight,
             Vector2 centre, Vector2 centreUv, const Vector2* rim, const Vector2* rimUv, int rimCount,
             const Matrix2D& localToPixels, Color color);

bool KeepsAxes(const Matrix2D& m);

}  // namespace engine::sdl
