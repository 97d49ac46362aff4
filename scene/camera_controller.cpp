// Follow, zoom, swing and shake of the game camera.
#include "scene/camera_controller.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render_tweens.h"
#include "engine/time.h"
#include "persistence/system_environment_manager.h"
#include "scene/utility.h"

using namespace engine;

CameraController* CameraController::Main() {
    Camera* cam = Camera::main();
    return cam ? cam->gameObject()->GetComponentInParent<CameraController>() : nullptr;
}

void CameraController::Start() {
    if (_mainCamera) return;
    if (GameObject* found = GameObject::Find(MainCameraName)) _mainCamera = found->GetComponent<Camera>();
    if (!_mainCamera)
        LogError(std::string("the camera controller found no camera named \"") + MainCameraName + "\"");
}

void CameraController::Update() {
    if (!target) return;
    const float bias = shouldSmoothFollow ? _yBias : _yBiasFly;
    Transform* self = transform();
    const Vector3 at = self->localPosition();
    const Vector3 followed = target->transform()->position();
    // The camera only ever rises: a falling player is left behind.
    if (!(followed.y > at.y - bias)) return;
    const Vector3 goal{IsZoomIn ? followed.x : 0, followed.y + bias, at.z};
    if (shouldSmoothFollow)
        self->SetLocalPosition(Lerp(at, goal, Clamp01(Time::deltaTime() * Utility::smoothFollowSpeed)));
    else
        self->SetLocalPosition(goal);
}

void CameraController::DoZoomIn(float duration, std::function<void()> complete) {
    _zoomInSequence.Kill();
    IsZoomIn = true;
    if (target) {
        Vector3 p = transform()->localPosition();
        p.x = target->transform()->position().x;
        transform()->SetLocalPosition(p);
    }
    Ref<CameraController> self(this);
    Sequence seq = Tweens::NewSequence(this);
    if (Camera* cam = _mainCamera.get()) {
        seq.Append(RenderTweens::OrthoSizeTo(cam, ZoomedSize, Utility::zoominDuration).SetEase(Ease::Linear))
            .AppendInterval(Utility::zoominStationaryDuration)
            .Append(RenderTweens::OrthoSizeTo(cam, NormalSize, duration).SetEase(Ease::InQuad));
    } else {
        seq.AppendInterval(Utility::zoominDuration + Utility::zoominStationaryDuration + duration);
    }
    seq.OnComplete([self, complete = std::move(complete)] {
        if (self) self->IsZoomIn = false;
        if (complete) complete();
    });
    _zoomInSequence = seq;
}

void CameraController::CancelSwing() {
    // Only the swing's pause is ever delayed on this component.
    CancelInvokes();
    _rotateTweener.Kill();
}

void CameraController::StartRotation(float angle, float speed) {
    _rotateSpeed = speed > 0 ? speed : 2;
    _rotateMaxAngle = angle;
    if (angle > 0) {
        if (isRotating && !_returning) return;  // the running chain takes the new values at its next step
        // Idle, or on the way back upright: one chain starts from the angle the camera is at.
        CancelSwing();
        _returning = false;
        _lastRotateAngle = transform()->localEulerAngles().z;
        isRotating = true;
        DoRotate();
        return;
    }
    if (!isRotating || _returning) return;
    CancelSwing();
    _returning = true;
    Ref<CameraController> self(this);
    _rotateTweener = Tweens::LocalRotate(transform(), {0, 0, 0}, ReturnUprightSeconds)
                         .SetEase(Ease::Linear)
                         .OnComplete([self] {
                             if (!self) return;
                             self->_lastRotateAngle = 0;
                             self->isRotating = false;
                             self->_returning = false;
                         });
}

void CameraController::DoRotate() {
    if (_rotateMaxAngle <= 0) return;
    const float a = Random::Range(-_rotateMaxAngle, _rotateMaxAngle);
    const float duration = (std::fabs(a) + std::fabs(_lastRotateAngle)) / _rotateSpeed;
    _lastRotateAngle = a;
    _rotateTweener.Kill();
    Ref<CameraController> self(this);
    // With reduced motion the chain keeps its draws and its timing (the run's random numbers stay the same)
    // but the camera stays upright.
    const float to = SystemEnvironmentManager::MotionReduced() ? 0.0f : a;
    _rotateTweener =
        Tweens::LocalRotate(transform(), {0, 0, to}, duration).SetEase(Ease::Linear).OnComplete([self] {
            if (self) self->Invoke([self] { self->DoRotate(); }, Random::Range(0.0f, MaxSwingPause));
        });
}

void CameraController::Shake() {
    if (!_cameraWrapper) return;
    Transform* wrapper = _cameraWrapper->transform();
    // A shake ends where it began; one started during another would take the jolted place as its rest.
    if (_shakeTween) {
        _shakeTween.Complete();
        wrapper->SetLocalPosition(_wrapperRest);
    } else {
        _wrapperRest = wrapper->localPosition();
    }
    // Reduced motion shakes by nothing: the jolts are still drawn, so the run's random numbers stay the same.
    const float strength = SystemEnvironmentManager::MotionReduced() ? 0.0f : ShakeStrength;
    _shakeTween = Tweens::ShakePosition(wrapper, ShakeSeconds, strength, ShakeVibrato, ShakeRandomness,
                                        /*snapping=*/false, /*fadeOut=*/false);
}
