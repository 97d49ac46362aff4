// Utility: the game's shared constants and interface colours, the ground and wall ray test, and the
// quadratic Bezier point list behind the jump path.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/physics.h"

class Utility {
  public:
    static constexpr float zoominDuration = 0.6f;            // seconds the toxic-gas zoom takes to close in
    static constexpr float zoominStationaryDuration = 2.0f;  // seconds it holds
    static constexpr float smoothFollowSpeed = 5.0f;         // camera follow factor per second
    static constexpr float energyDropRate = 10.0f;           // energy per second while the climb stalls
    static constexpr float energyDropStartTime = 2.0f;       // seconds of stall before it drains

    // 0..255 channels to 0..1; alpha is already 0..1 and passes through.
    static constexpr engine::Color colorFor(float r, float g, float b, float a) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a};
    }

    static constexpr engine::Color primaryUIColor{252 / 255.0f, 255 / 255.0f, 249 / 255.0f, 1};
    static constexpr engine::Color secondaryUIColor{239 / 255.0f, 112 / 255.0f, 112 / 255.0f, 1};
    static constexpr engine::Color buttonColor{239 / 255.0f, 112 / 255.0f, 112 / 255.0f, 1};
    static constexpr engine::Color buttonActionColor{254 / 255.0f, 147 / 255.0f, 2 / 255.0f, 1};
    static constexpr engine::Color buttonDisableColor{148 / 255.0f, 148 / 255.0f, 148 / 255.0f, 1};

    // A 2D ray from position + offset along rayDirection over length, against the layers of the mask;
    // an empty hit when nothing is met. The ray is drawn in debug views in the colour of the outcome,
    // unless that colour is fully transparent (the first form draws nothing).
    static engine::RaycastHit2D Raycast(engine::Vector3 position, engine::Vector3 offset,
                                        engine::Vector2 rayDirection, float length, std::uint32_t layerMask);
    static engine::RaycastHit2D Raycast(engine::Vector3 position, engine::Vector3 offset,
                                        engine::Vector2 rayDirection, float length, std::uint32_t layerMask,
                                        engine::Color debugHitColor, engine::Color debugNoHitColor);

    // segmentNum points along the curve, the start point left out and the last one exactly endPoint.
    static std::vector<engine::Vector3> GetBeizerList(engine::Vector3 startPoint,
                                                      engine::Vector3 controlPoint, engine::Vector3 endPoint,
                                                      int segmentNum);
    // The quadratic Bezier point at t (the name is the one the jump code has always called it by).
    static engine::Vector3 CalculateCubicBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1,
                                                     engine::Vector3 p2);
};
