// Internal to the trigger physics: world corners of an outline, the overlap tests between shapes, the
// ray tests against them and the look at whether an area takes part, kept inline because the step runs
// them for every area and candidate pair.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/math.h"
#include "engine/physics.h"
#include "engine/physics_grid.h"

namespace engine::physics_geometry {

inline float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// Corners after the object's matrix, kept counter-clockwise even when the matrix mirrors.
inline void PlaceCorners(const Matrix2D& m, const Vector2* local, std::size_t n,
                         Collider2D::WorldShape& out) {
    out.corners.resize(n);
    const bool mirrored = m.a * m.d - m.b * m.c < 0;
    for (std::size_t i = 0; i < n; ++i) out.corners[mirrored ? n - 1 - i : i] = m.Apply(local[i]);
    out.minX = out.minY = kInf;
    out.maxX = out.maxY = -kInf;
    for (const Vector2& p : out.corners) {
        out.minX = std::min(out.minX, p.x);
        out.maxX = std::max(out.maxX, p.x);
        out.minY = std::min(out.minY, p.y);
        out.maxY = std::max(out.maxY, p.y);
    }
}

// ---- overlap tests (touching counts as overlapping) ----

// The edges of an outline are walked from the last corner round, so no index wraps by division: the
// step runs these for every candidate pair, and a division costs more than the rest of an edge.

// Whether some edge normal of `a` separates the two polygons.
inline bool SeparatedByEdgeOf(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
    if (a.empty()) return false;
    Vector2 p = a.back();
    for (const Vector2& next : a) {
        const Vector2 e = next - p;
        const Vector2 normal{e.y, -e.x};    // outward for a counter-clockwise outline
        const float limit = normal.Dot(p);  // a's extent along the normal ends here
        p = next;
        if (normal.x == 0 && normal.y == 0) continue;
        bool allBeyond = true;
        for (const Vector2& q : b)
            if (normal.Dot(q) <= limit) {
                allBeyond = false;
                break;
            }
        if (allBeyond) return true;
    }
    return false;
}

inline bool InsidePolygon(const std::vector<Vector2>& poly, Vector2 p) {
    if (poly.empty()) return true;
    Vector2 from = poly.back();
    for (const Vector2& to : poly) {
        if (Cross(to - from, p - from) < 0) return false;
        from = to;
    }
    return true;
}

inline float SquaredDistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = ab.Dot(ab);
    float t = len2 > 0 ? (p - a).Dot(ab) / len2 : 0;
    t = Clamp(t, 0, 1);
    const Vector2 d = p - (a + ab * t);
    return d.Dot(d);
}

inline bool PolygonCircleOverlap(const Collider2D::WorldShape& s, Vector2 c, float r) {
    if (s.axisAligned) {  // the nearest point of a box without turning is the centre clamped to it
        const Vector2 d = c - Vector2{Clamp(c.x, s.minX, s.maxX), Clamp(c.y, s.minY, s.maxY)};
        return d.Dot(d) <= r * r;
    }
    const std::vector<Vector2>& poly = s.corners;
    if (InsidePolygon(poly, c)) return true;
    const float r2 = r * r;
    Vector2 from = poly.back();
    for (const Vector2& to : poly) {
        if (SquaredDistanceToSegment(c, from, to) <= r2) return true;
        from = to;
    }
    return false;
}

// For two shapes whose bounds overlap (the only ones the step asks about). A box without turning then
// needs no test along its own axes: along those, its shape is its bounds, and the bounds overlap.
inline bool ShapesOverlap(const Collider2D::WorldShape& a, bool aCircle, const Collider2D::WorldShape& b,
                          bool bCircle) {
    if (aCircle && bCircle) {
        const Vector2 d = a.center - b.center;
        const float r = a.radius + b.radius;
        return d.Dot(d) <= r * r;
    }
    if (aCircle) return PolygonCircleOverlap(b, a.center, a.radius);
    if (bCircle) return PolygonCircleOverlap(a, b.center, b.radius);
    return (a.axisAligned || !SeparatedByEdgeOf(a.corners, b.corners)) &&
           (b.axisAligned || !SeparatedByEdgeOf(b.corners, a.corners));
}

// ---- rays (direction of unit length) ----

// The bounds of a ray, widened far past any rounding: an area outside them cannot be met, which spares
// the slab test's divisions for nearly every area a short ray passes by.
struct RaySpan {
    float minX, minY, maxX, maxY;

    static RaySpan Of(Vector2 o, Vector2 d, float maxT) {
        RaySpan s;
        Along(o.x, d.x, maxT, s.minX, s.maxX);
        Along(o.y, d.y, maxT, s.minY, s.maxY);
        return s;
    }
    bool Misses(const Collider2D::WorldShape& w) const { return Apart(*this, w); }

  private:
    static void Along(float o, float d, float maxT, float& lo, float& hi) {
        const float end = d == 0 ? o : o + d * maxT;  // a ray without end reaches infinity
        lo = std::min(o, end);
        hi = std::max(o, end);
        const float slack = 1e-3f * (std::fabs(o) + (std::isfinite(end) ? std::fabs(end) : 0)) + 1e-5f;
        lo -= slack;
        hi += slack;
    }
};

inline bool RayHitsBounds(const Collider2D::WorldShape& s, Vector2 o, Vector2 d, float maxT) {
    float t0 = 0, t1 = maxT;
    const float lo[2] = {s.minX, s.minY}, hi[2] = {s.maxX, s.maxY};
    const float org[2] = {o.x, o.y}, dir[2] = {d.x, d.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (dir[axis] == 0) {
            if (org[axis] < lo[axis] || org[axis] > hi[axis]) return false;
            continue;
        }
        float ta = (lo[axis] - org[axis]) / dir[axis];
        float tb = (hi[axis] - org[axis]) / dir[axis];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

// Entry distance and outward normal of the ray into the shape; false when it misses within maxT.
inline bool RayIntoCircle(Vector2 c, float r, Vector2 o, Vector2 d, float maxT, float& t, Vector2& normal) {
    const Vector2 m = o - c;
    const float cc = m.Dot(m) - r * r;
    if (cc <= 0) {  // starts inside
        t = 0;
        normal = -d;
        return true;
    }
    const float b = m.Dot(d);
    if (b > 0) return false;  // outside and pointing away
    const float disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    if (t < 0) t = 0;
    if (t > maxT) return false;
    normal = ((o + d * t) - c).Normalized();
    return true;
}

inline bool RayIntoPolygon(const std::vector<Vector2>& poly, Vector2 o, Vector2 d, float maxT, float& t,
                           Vector2& normal) {
    // Clip the ray against every edge's half-plane; the last entry is where it comes in.
    float enter = 0, exit = maxT;
    Vector2 enterNormal{};
    bool entered = false;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 e = poly[i + 1 == n ? 0 : i + 1] - poly[i];
        const Vector2 out{e.y, -e.x};
        if (out.x == 0 && out.y == 0) continue;
        const float num = out.Dot(poly[i] - o);  // below 0: the origin is outside this edge
        const float den = out.Dot(d);
        if (den == 0) {
            if (num < 0) return false;  // running alongside, outside
            continue;
        }
        const float at = num / den;
        if (den < 0) {
            if (at > enter) {
                enter = at;
                enterNormal = out;
                entered = true;
            }
        } else if (at < exit) {
            exit = at;
        }
        if (enter > exit) return false;
    }
    if (!entered) {  // the origin is inside (or on the edge)
        t = 0;
        normal = -d;
        return true;
    }
    t = enter;
    normal = enterNormal.Normalized();
    return true;
}

}  // namespace engine::physics_geometry

namespace engine {

// Inline for the step and the ray casts, which ask it of every area.
inline const Collider2D::WorldShape* Physics2D::Sample(const Collider2D& c, std::uint32_t* switchOns) {
    // Only registered areas are asked, and an area leaves the register before it dies.
    if (!c.enabled() || c.pendingDestroy()) return nullptr;
    const GameObject* go = c.gameObject();
    if (!go) return nullptr;
    const Rigidbody2D* body = c.body_;
    if (body && !body->simulated()) return nullptr;
    // One walk up the chain answers all three questions: live, switched on how often, moved.
    std::uint64_t version = 0;
    std::uint32_t ons = 0;
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        const GameObject* o = t->gameObject();
        if (!o->activeSelf() || o->pendingDestroy()) return nullptr;
        version += t->version();
        ons += o->activationCount();
    }
    const Collider2D::WorldShape& w = c.ShapeAt(version);
    if (!w.usable) return nullptr;
    if (switchOns) *switchOns = ons + c.enableCount() + (body ? body->simulatedCount() : 0);
    return &w;
}

}  // namespace engine
