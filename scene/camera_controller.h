// CameraController: the game camera rig. Follows the player upwards only (centred on x = 0 unless zoomed
// in), swings slowly about the view axis by random angles, zooms in on the player for the toxic gas and
// shakes its wrapper on a barrier hit.
//
// Its object sits under the wrapper that the shake moves, and the camera "Main Camera Game" is its child:
// the follow and the swing move this object within the wrapper (which rests at the origin), so a shake
// and a follow never undo each other.
#pragma once

#include <functional>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween.h"

namespace engine {
class Camera;
}

class CameraController : public engine::Component {
  public:
    static constexpr const char* MainCameraName = "Main Camera Game";
    static constexpr float NormalSize = 10;
    static constexpr float ZoomedSize = 6;
    static constexpr float ReturnUprightSeconds = 4;
    static constexpr float MaxSwingPause = 2;
    static constexpr float ShakeSeconds = 0.3f;
    static constexpr float ShakeStrength = 0.1f;
    static constexpr int ShakeVibrato = 25;
    static constexpr float ShakeRandomness = 90;

    engine::Ref<engine::GameObject> target;   // what is followed: the player
    static constexpr float _yBias = 4.6f;     // height above the target while following smoothly
    static constexpr float _yBiasFly = 1.0f;  // and while snapping (a flight)
    engine::Ref<engine::Camera> _mainCamera;  // found by name when first running unless set
    engine::Sequence _zoomInSequence;
    bool IsZoomIn = false;
    bool shouldSmoothFollow = true;
    engine::Ref<engine::GameObject> _cameraWrapper;  // what the shake moves
    float _rotateSpeed = 2;                          // degrees per second
    float _rotateMaxAngle = 0;                       // 0 or less: no swing
    float _lastRotateAngle = 0;
    bool isRotating = false;  // a swing chain runs, or the camera is returning upright
    engine::Tween _rotateTweener;

    // The controller of the scene's main camera (the barriers shake through it), or nullptr.
    static CameraController* Main();

    void Start() override;
    void Update() override;  // the follow

    // Closes in on the player, holds, and opens out again over `duration`; `complete` runs at the end. A
    // new zoom replaces the running one, whose callback is then never called.
    void DoZoomIn(float duration, std::function<void()> complete);
    // Sets the swing: a positive angle starts a chain of swing steps unless one runs (then only the speed
    // and the maximum of the next step change); 0 or less brings the camera upright over 4 seconds.
    void StartRotation(float angle, float speed);
    // One swing step to a random angle within the maximum, at the swing speed, then a pause and the next.
    void DoRotate();
    void Shake();

    bool isReturningUpright() const { return _returning; }

  private:
    void CancelSwing();

    bool _returning = false;
    engine::Tween _shakeTween;
    engine::Vector3 _wrapperRest{};
};
