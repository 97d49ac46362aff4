#include "hazards/barrier_controller.h"

#include "engine/physics.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "hazards/hazard_effects.h"
#include "hazards/hazard_feedback.h"
#include "scene/paint.h"
#include "scene/scene_info_model.h"

using namespace engine;

namespace {
// A half's bar reaches back from its tip; it is cut to the length this barrier's walls ask for, keeping the
// tip where it is.
void FitBar(SpriteRenderer* bar, float length) {
    if (!bar) return;
    Sprite s = bar->sprite();
    const float width = bar->size().x;
    if (width <= 0 || length <= 0) return;
    const float inset = (s.pivot.x - 1) * width;  // how far short of the tip the bar ends
    s.pivot.x = 1 + inset / length;
    bar->SetSprite(s);
    bar->SetSize({length, bar->size().y});
}

void FitArea(const Ref<GameObject>& half, float length) {
    if (!half) return;
    auto* area = half->GetComponent<BoxCollider2D>();
    if (!area || length <= 0) return;
    const float tip = area->offset().x + area->size().x * 0.5f;
    area->SetSize({length, area->size().y});
    area->SetOffset({tip - length * 0.5f, area->offset().y});
}

void MoveToX(const Ref<GameObject>& half, float x) {
    if (!half) return;
    const Vector3 p = half->transform()->position();
    half->transform()->SetPosition({x, p.y, p.z});
}
}  // namespace

BarrierController::BarrierController(BarrierParts parts)
    : _leftBarrier(parts.leftBarrier),
      _rightBarrier(parts.rightBarrier),
      _leftSpike(parts.leftSpike),
      _rightSpike(parts.rightSpike),
      _leftTexture(parts.leftTexture),
      _rightTexture(parts.rightTexture),
      _burstPrefab(std::move(parts.burstPrefab)) {}

void BarrierController::Awake() {
    _leftBody = SpriteOf(_leftBarrier);
    _rightBody = SpriteOf(_rightBarrier);
    _leftSpikeSprite = SpriteOf(_leftSpike);
    _rightSpikeSprite = SpriteOf(_rightSpike);
    _leftTextureSprite = SpriteOf(_leftTexture);
    _rightTextureSprite = SpriteOf(_rightTexture);
}

float BarrierController::FirstDelayFor(int collectionOrder) const {
    // A row of barriers counts down as it climbs: the lowest starts first, so the row shuts from the bottom
    // up.
    switch (collectionOrder) {
        case 0:
            return 0.7f;
        case 1:
            return 0.5f;
        case 2:
            return 0.3f;
        case 3:
            return 0.1f;
        default:
            return Random::Range(0.1f, openedDuration);
    }
}

void BarrierController::Start() {
    // Shut, a half reaches back from the meeting point to where its tip waits when open, and on into its
    // wall; no further, so an open half stays in its wall piece as far as it can.
    const float x = transform()->position().x;
    const float leftLength = (x - ClosedGap) - leftOpenX() + BarReachIntoWall;
    const float rightLength = rightOpenX() - (x + ClosedGap) + BarReachIntoWall;
    FitBar(_leftBody, leftLength);
    FitBar(_leftTextureSprite, leftLength);
    FitArea(_leftBarrier, leftLength);
    FitBar(_rightBody, rightLength);
    FitBar(_rightTextureSprite, rightLength);
    FitArea(_rightBarrier, rightLength);
    MoveToX(_leftBarrier, leftOpenX());
    MoveToX(_rightBarrier, rightOpenX());
    if (_leftBarrier) _leftRestY = _leftBarrier->transform()->localPosition().y;
    if (_rightBarrier) _rightRestY = _rightBarrier->transform()->localPosition().y;
    Invoke([this] { Move(); }, FirstDelayFor(_collectionOrder));
}

Sequence BarrierController::Cycle(Transform* half, float closedX, float openX, bool announces) {
    Sequence s = Tweens::NewSequence(gameObject());
    s.Append(Tweens::ShakePosition(half, shakingDuration, Vector3{0.1f, 0.3f, 0}, 90, 90, false, true)
                 .SetEase(Ease::Linear))
        .Append(Tweens::MoveX(half, closedX, closingDuration).SetEase(Ease::Linear));
    if (announces) s.AppendCallback([this] { Slammed(); });
    s.AppendInterval(closedDuration)
        .Append(Tweens::MoveX(half, openX, openingDuration).SetEase(Ease::Linear))
        .AppendInterval(openedDuration)
        .SetLoops(-1, LoopType::Restart);
    return s;
}

void BarrierController::Move() {
    // Whatever was under way (a pending start, an earlier cycle, the halves flying open) is replaced, so
    // two cycles never drive the halves at once.
    CancelInvokes();
    StopMoving();
    IsResetting = false;
    if (!_leftBarrier || !_rightBarrier) return;
    const float x = transform()->position().x;
    SequenceLeft = Cycle(_leftBarrier->transform(), x - ClosedGap, leftOpenX(), true);
    SequenceRight = Cycle(_rightBarrier->transform(), x + ClosedGap, rightOpenX(), false);
}

void BarrierController::Slammed() {
    ShakeCamera();
    Play3D(AudioType3D::BarrierCollison, transform()->position());
}

void BarrierController::StopMoving() {
    SequenceLeft.Kill();
    SequenceRight.Kill();
    _openLeft.Kill();
    _openRight.Kill();
}

void BarrierController::ResetFromCollision() {
    if (IsResetting) return;
    IsResetting = true;
    CancelInvokes();  // a first cycle still waiting to start would otherwise start over this one
    StopMoving();
    if (!_leftBarrier || !_rightBarrier) return;
    // A shake stopped half-way leaves a half off its height; the halves go back to it as they open.
    Transform* left = _leftBarrier->transform();
    Transform* right = _rightBarrier->transform();
    left->SetLocalPosition({left->localPosition().x, _leftRestY, left->localPosition().z});
    right->SetLocalPosition({right->localPosition().x, _rightRestY, right->localPosition().z});
    _openLeft = Tweens::MoveX(left, leftOpenX(), openingDuration).SetEase(Ease::Linear).OnComplete([this] {
        Invoke([this] { Move(); }, openedDuration);
    });
    _openRight = Tweens::MoveX(right, rightOpenX(), openingDuration).SetEase(Ease::Linear);
}

void BarrierController::DestroyWithAnimation() {
    if (IsGoing(gameObject())) return;
    if (_leftBarrier)
        SpawnBurst(_burstPrefab, _leftBarrier->transform()->position(), ColorOf(_leftBody), BurstParticles);
    if (_rightBarrier)
        SpawnBurst(_burstPrefab, _rightBarrier->transform()->position(), ColorOf(_rightBody), BurstParticles);
    engine::Destroy(gameObject());
}

void BarrierController::SetupColor(const SceneColorInfoModel& palette, float duration) {
    for (SpriteRenderer* s : {_leftBody, _rightBody, _leftSpikeSprite, _rightSpikeSprite})
        PaintSprite(s, palette.mainColor, duration);
    for (SpriteRenderer* s : {_leftTextureSprite, _rightTextureSprite})
        PaintSprite(s, palette.wallTextureColor, duration);
}

void BarrierController::OnDestroy() {
    StopMoving();
}
