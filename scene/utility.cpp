// The ray test and the Bezier points.
#include "scene/utility.h"

#include "engine/debug_draw.h"
#include "engine/engine.h"

using namespace engine;

namespace {
// All four channels must be 0: a red with alpha 0 does not count as transparent here.
bool Transparent(Color c) {
    return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0;
}
}  // namespace

RaycastHit2D Utility::Raycast(Vector3 position, Vector3 offset, Vector2 rayDirection, float length,
                              std::uint32_t layerMask) {
    // Clear for both outcomes turns the debug drawing off.
    return Raycast(position, offset, rayDirection, length, layerMask, Color::Clear(), Color::Clear());
}

RaycastHit2D Utility::Raycast(Vector3 position, Vector3 offset, Vector2 rayDirection, float length,
                              std::uint32_t layerMask, Color debugHitColor, Color debugNoHitColor) {
    const Vector3 origin = position + offset;
    // The physics test is flat and drops z; the debug ray below keeps it.
    RaycastHit2D hit = Engine::Get().physics().Raycast(origin.xy(), rayDirection, length, layerMask);
    const Color color = hit ? debugHitColor : debugNoHitColor;
    // Drawn over the full length even when something nearer was hit.
    if (!Transparent(color)) DebugDraw::Ray(origin, Vector3(rayDirection * length), color);
    return hit;
}

// The start point is left out, so the result holds segmentNum points: 4 segments give t = 0.25,
// 0.5, 0.75 and 1. Zero or fewer segments give an empty list, which also avoids dividing by 0.
std::vector<Vector3> Utility::GetBeizerList(Vector3 startPoint, Vector3 controlPoint, Vector3 endPoint,
                                            int segmentNum) {
    std::vector<Vector3> points;
    if (segmentNum <= 0) return points;
    points.reserve(static_cast<std::size_t>(segmentNum));
    // i / segmentNum is exactly 1 for the last point, where the formula gives the end point exactly.
    for (int i = 1; i <= segmentNum; ++i)
        points.push_back(CalculateCubicBezierPoint(static_cast<float>(i) / static_cast<float>(segmentNum),
                                                   startPoint, controlPoint, endPoint));
    return points;
}

// A quadratic curve in three points, whose weights add up to 1: at t = 0.5 they are 0.25, 0.5 and
// 0.25, so p1 pulls the curve towards itself.
Vector3 Utility::CalculateCubicBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2) {
    const float u = 1 - t;
    return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}
