/*
 * Moves an enemy along an endless loop, a bat through way-points and a spider around a rectangle,
 * and flaps its wings by swapping sprites between sorting layers. Awake collects the renderers,
 * setupEnermy picks the type and its pictures, and Start builds the movement for that type, so the
 * calls must come in this order. Update then flaps the wings and varies the bat's pace. Contact
 * with the player or a bomb ends in the same burst.
 */
#include "hazards/enermy_controller.h"

#include "engine/physics.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/time.h"
#include "hazards/hazard_effects.h"
#include "scene/paint.h"
#include "scene/scene_info_model.h"

using namespace engine;

namespace {
void Show(SpriteRenderer* sprite, const char* layer, int order) {
    if (!sprite) return;
    sprite->SetSortingLayerName(layer);
    sprite->SetSortingOrder(order);
}

void SetPicture(SpriteRenderer* sprite, const std::string& path) {
    // An empty path keeps the picture the sprite already has, so a look need not name every part.
    if (sprite && !path.empty()) sprite->SetSprite(Sprite::Load(path, sprite->sprite().pixelsPerUnit));
}
}  // namespace

EnermyController::EnermyController(EnermyParts parts)
    : _body(parts.body),
      _eyes(parts.eyes),
      _wingsUp(parts.wingsUp),
      _wingsDown(parts.wingsDown),
      _wingsUpShadow(parts.wingsUpShadow),
      _wingsDownShadow(parts.wingsDownShadow),
      _burstPrefab(std::move(parts.burstPrefab)),
      _batLook(std::move(parts.batLook)),
      _spiderLook(std::move(parts.spiderLook)) {
    for (GameObject* p : parts.batPoints) _batPoints.emplace_back(p);
}

void EnermyController::Awake() {
    _bodySprite = SpriteOf(_body);
    _eyesSprite = SpriteOf(_eyes);
    _wingsUpSprite = SpriteOf(_wingsUp);
    _wingsDownSprite = SpriteOf(_wingsDown);
    _wingsUpShadowSprite = SpriteOf(_wingsUpShadow);
    _wingsDownShadowSprite = SpriteOf(_wingsDownShadow);
}

// Before Awake the renderers are still null and only Type would be stored. A type other than these
// two keeps its pictures and gets no movement in Start.
void EnermyController::setupEnermy(EnermyType type) {
    Type = type;
    if (type == EnermyType::Bat) ShowLook(_batLook);
    if (type == EnermyType::Spider) ShowLook(_spiderLook);
}

void EnermyController::ShowLook(const EnermyLook& look) {
    SetPicture(_bodySprite, look.body);
    SetPicture(_eyesSprite, look.eyes);
    SetPicture(_wingsUpSprite, look.framesUp);
    // The shadow shares its frame's picture, so the two match whichever wing position is shown.
    SetPicture(_wingsUpShadowSprite, look.framesUp);
    SetPicture(_wingsDownSprite, look.framesDown);
    SetPicture(_wingsDownShadowSprite, look.framesDown);
}

void EnermyController::Start() {
    // The flight is read from where the way-points stand now; they are no use afterwards, and left in
    // the world they would outlive the bat.
    for (const Ref<GameObject>& p : _batPoints)
        if (p) _flightPath.push_back(p->transform()->position());
    for (const Ref<GameObject>& p : _batPoints)
        if (p) engine::Destroy(p.get());
    _batPoints.clear();

    if (Type == EnermyType::Spider) {
        _flightPath.clear();
        SetUpSpiderPath();
    } else if (Type == EnermyType::Bat) {
        SetUpBatPath();
    } else {
        _flightPath.clear();
    }
}

void EnermyController::SetUpBatPath() {
    const int n = static_cast<int>(_flightPath.size());
    if (n == 0) return;  // nothing to fly through: the bat stays where it was made
    const int a = Random::Range(0, n);
    std::vector<Vector3> ordered;
    ordered.reserve(static_cast<std::size_t>(n));
    // The flight begins at a random way-point but keeps their order, the modulo wrapping past the
    // end: with n = 4 and a = 2 the indices run 2, 3, 0, 1.
    for (int k = 0; k < n; ++k) ordered.push_back(_flightPath[static_cast<std::size_t>((a + k) % n)]);
    _flightPath = ordered;
    transform()->SetPosition(_flightPath.front());
    // A single point is a place and not a path: the bat is put there and only flaps.
    if (n < 2) return;
    Path =
        Tweens::Path(transform(), _flightPath, BatLoopSeconds, PathType::CatmullRom, true, BatPathResolution)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Restart);
}

void EnermyController::SetUpSpiderPath() {
    const Vector3 p = transform()->position();
    Transform* t = transform();
    // The spider goes right, down, left and up around a rectangle twice as wide as it is high.
    // From (0, 0) with a distance of 2 the corners are (2, 0), (2, -1), (0, -1) and (0, 0). The
    // short sides take half the time, so the speed stays even, and ending where it began lets the
    // loop restart without a jump.
    PlatformSequence = Tweens::NewSequence(gameObject());
    PlatformSequence
        .Append(Tweens::MoveX(t, p.x + SpiderMovingDistance, SpiderMovingDuration).SetEase(Ease::Linear))
        .Append(Tweens::MoveY(t, p.y - SpiderMovingDistance * 0.5f, SpiderMovingDuration * 0.5f)
                    .SetEase(Ease::Linear))
        .Append(Tweens::MoveX(t, p.x, SpiderMovingDuration).SetEase(Ease::Linear))
        .Append(Tweens::MoveY(t, p.y, SpiderMovingDuration * 0.5f).SetEase(Ease::Linear))
        .SetLoops(-1, LoopType::Restart);
    gameObject()->AddComponent<CircleCollider2D>(SpiderAreaRadius);
}

void EnermyController::Update() {
    if (Type == EnermyType::Bat) ChangeBatSpeed();
    Flap();
}

void EnermyController::ChangeBatSpeed() {
    BatPathTimer += Time::deltaTime();
    if (BatPathTimer <= BatPathScaleChangeTime) return;
    BatPathTimer = 0;
    // Changing the time scale alters the pace and leaves the route alone. A loop of 10 seconds
    // would take about 7.1 at 1.4 and 12.5 at 0.8.
    Path.SetTimeScale(Random::Range(0.8f, 1.4f));
}

void EnermyController::Flap() {
    _wingsChangeTimer += Time::deltaTime();
    if (_wingsChangeTimer <= _wingsChangeTime) return;
    isWingsUp = !isWingsUp;
    // Starting again from 0 drops any time left over, so a long frame causes one flap and not
    // several.
    _wingsChangeTimer = 0;
    SpriteRenderer* shown = isWingsUp ? _wingsUpSprite : _wingsDownSprite;
    SpriteRenderer* shownShadow = isWingsUp ? _wingsUpShadowSprite : _wingsDownShadowSprite;
    SpriteRenderer* hidden = isWingsUp ? _wingsDownSprite : _wingsUpSprite;
    SpriteRenderer* hiddenShadow = isWingsUp ? _wingsDownShadowSprite : _wingsUpShadowSprite;
    Show(shown, VisibleSortingLayer, FrameSortingOrder);
    Show(shownShadow, VisibleSortingLayer, 0);
    // The resting wings are not switched off but moved to the hidden layer, so they are still
    // painted by SetupColor and are ready for the next swap.
    Show(hidden, HiddenSortingLayer, 0);
    Show(hiddenShadow, HiddenSortingLayer, 0);
}

void EnermyController::SetupColor(const SceneColorInfoModel& palette, float duration) {
    // The eyes and the wing shadows are left out and keep their own colours.
    PaintSprite(_bodySprite, palette.trapTextureColor, duration);
    PaintSprite(_wingsUpSprite, palette.trapBodyColor, duration);
    PaintSprite(_wingsDownSprite, palette.trapBodyColor, duration);
}

void EnermyController::HandlePlayerCollision() {
    Burst();
}

void EnermyController::HandleBombCollision() {
    Burst();
}

void EnermyController::Burst() {
    if (IsGoing(gameObject())) return;
    // The burst takes the body's colour, so it must be made while the body is still there.
    SpawnBurst(_burstPrefab, transform()->position(), ColorOf(_bodySprite), BurstParticles);
    engine::Destroy(gameObject());
}

void EnermyController::OnDestroy() {
    // Both loops repeat without end and drive this object's transform, so they have to stop when
    // it goes.
    PlatformSequence.Kill();
    Path.Kill();
}
