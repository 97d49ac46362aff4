// How far apart two colours look, to a typical eye and under simulated colour-vision deficiencies: the
// three dichromacies by the matrices of Machado, Oliveira and Fernandes (2009, "A physiologically-based
// model for simulation of color vision deficiency") at full severity, applied in linear sRGB; the
// difference as CIEDE2000 (Sharma, Wu and Dalal 2005) between CIELAB colours under D65. For the palette
// tests, which must judge colours the way a player sees them rather than by their numbers.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace colour_vision {

struct Rgb {
    double r = 0, g = 0, b = 0;  // sRGB, 0 to 1
};

struct Lab {
    double L = 0, a = 0, b = 0;
};

enum class Vision { Typical, Deuteranopia, Protanopia, Tritanopia };

inline const char* NameOf(Vision v) {
    switch (v) {
        case Vision::Typical:
            return "typical";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Tritanopia:
            return "tritanopia";
    }
    return "?";
}

inline double ToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
inline double FromLinear(double c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado et al. 2009, severity 1.0, on linear RGB.
inline const Matrix& MatrixOf(Vision v) {
    static const Matrix typical{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    static const Matrix deuteranopia{
        {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
    static const Matrix protanopia{
        {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
    static const Matrix tritanopia{
        {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
    switch (v) {
        case Vision::Deuteranopia:
            return deuteranopia;
        case Vision::Protanopia:
            return protanopia;
        case Vision::Tritanopia:
            return tritanopia;
        case Vision::Typical:
            break;
    }
    return typical;
}

// The colour as an eye with that vision sees it, back in sRGB (clipped to the displayable range).
inline Rgb Simulate(Rgb c, Vision v) {
    const Matrix& m = MatrixOf(v);
    const double in[3] = {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
    double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
    return {FromLinear(out[0]), FromLinear(out[1]), FromLinear(out[2])};
}

inline Lab ToLab(Rgb c) {
    const double r = ToLinear(c.r), g = ToLinear(c.g), b = ToLinear(c.b);
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    const double fx = f(x), fy = f(y), fz = f(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// CIEDE2000 with kL = kC = kH = 1.
inline double DeltaE2000(Lab p, Lab q) {
    constexpr double kPi = 3.14159265358979323846;
    auto rad = [](double deg) { return deg * kPi / 180; };
    auto deg = [](double r) { return r * 180 / kPi; };
    const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
    const double cMean7 = std::pow((c1 + c2) / 2, 7);
    const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    auto hue = [&](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    const bool grey = c1p * c2p == 0;
    double dh = 0;
    if (!grey) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dL = q.L - p.L, dC = c2p - c1p;
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2));
    const double lMean = (p.L + q.L) / 2, cpMean = (c1p + c2p) / 2;
    double hMean = h1 + h2;
    if (!grey) {
        if (std::fabs(h1 - h2) <= 180)
            hMean = (h1 + h2) / 2;
        else
            hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(rad(hMean - 30)) + 0.24 * std::cos(rad(2 * hMean)) +
                     0.32 * std::cos(rad(3 * hMean + 6)) - 0.20 * std::cos(rad(4 * hMean - 63));
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double cp7 = std::pow(cpMean, 7);
    const double rc = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7)));
    const double l50 = (lMean - 50) * (lMean - 50);
    const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sc = 1 + 0.045 * cpMean;
    const double sh = 1 + 0.015 * cpMean * t;
    const double rt = -std::sin(rad(2 * dTheta)) * rc;
    const double x = dL / sl, y = dC / sc, z = dH / sh;
    return std::sqrt(x * x + y * y + z * z + rt * y * z);
}

// How far apart two sRGB colours look to an eye with that vision.
inline double Difference(Rgb p, Rgb q, Vision v) {
    return DeltaE2000(ToLab(Simulate(p, v)), ToLab(Simulate(q, v)));
}

}  // namespace colour_vision
