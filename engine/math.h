// Small value types of the engine: vectors, colours, rectangles and 2D affine matrices.
#pragma once

#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Compares the components exactly, with no tolerance, so values that went through different
    // arithmetic may differ in the last bit.
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float Dot(Vector2 o) const { return x * o.x + y * o.y; }
    Vector2 Normalized() const {
        const float l = Length();
        // A vector no longer than 1e-6 gives zero instead of a division by almost nothing, so the
        // result has length 1 or 0.
        return l > 1e-6f ? Vector2{x / l, y / l} : Vector2{};
    }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: 2D points widen freely
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 xy() const { return {x, y}; }
    // Depth counts here. To measure in the plane only, take xy() first.
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vector3 One() { return {1, 1, 1}; }
};

inline float Distance(Vector3 a, Vector3 b) {
    return (a - b).Length();
}
inline float Distance(Vector2 a, Vector2 b) {
    return (a - b).Length();
}

// t is not clamped: Lerp(0, 10, 1.5) gives 15. Callers that must stay between a and b pass t
// through Clamp01 first.
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
constexpr float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// Expects lo <= hi. The lower bound is tested first, so with the bounds swapped a value below lo
// comes back as lo, even though that is above hi.
constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Red, green, blue and alpha from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // From whole numbers 0 to 255.
    static constexpr Color Bytes(int r, int g, int b, int a = 255) {
        // Divides by 255, not 256, so that 255 becomes exactly 1. Values outside 0 to 255 are not
        // clamped.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Tints channel by channel, alpha included: white leaves a colour as it is, and two alphas of
    // 0.5 give 0.25.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

constexpr Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: lower left corner
    constexpr bool Contains(Vector2 p) const {
        // All four edges belong to the rectangle, so a point on the border shared by two
        // neighbours lies in both. A negative width or height contains nothing.
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

// A 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Matrix2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // For directions and sizes: leaves out tx and ty, which move points only.
    constexpr Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The right-hand matrix acts on the point first, so a parent goes on the left of its child.
    // With T moving x by 10 and S doubling it, T * S takes 3 to 16, while S * T takes it to 26.
    constexpr Matrix2D operator*(const Matrix2D& o) const {  // this after o
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Matrix2D Inverse() const {
        const float det = a * d - b * c;
        // A matrix that flattens the plane, such as one with a zero scale, has no inverse. The
        // identity comes back instead, so callers get finite numbers but not a way back.
        if (std::fabs(det) < 1e-12f) return {};
        const float id = 1.0f / det;
        // The last two entries undo the translation in the already inverted axes. For a scale of 2
        // and tx = 10, det is 4 and the new tx is -20 / 4 = -5, so 16 goes back to 16 * 0.5 - 5 =
        // 3.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    // Translation, then rotation by degrees about the view axis, then scale.
    static Matrix2D TRS(Vector2 t, float degrees, Vector2 s) {
        const float r = degrees * kDeg2Rad;
        const float cs = std::cos(r), sn = std::sin(r);
        // A point is scaled first, then turned, then moved. (a, b) is where the x axis lands and
        // (c, d) where the y axis does: at 90 degrees with scale (2, 1), the point (1, 0) lands on
        // (0, 2) before the move.
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    constexpr bool operator==(const Matrix2D&) const = default;
};

}  // namespace engine
