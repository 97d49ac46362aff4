/*
 * Gives a platform item its picture, tag and movement according to Type, and removes it on
 * contact. Awake finds the renderer SetPicture needs, so setCollectableType must come after it,
 * and SetValue after that, because it refines the picture only if Type is already Diamond. A
 * trigger sets IsMovingTowardsPlayer, and from then on Update pulls a diamond to the player. A
 * touched diamond bursts and goes at once; the other kinds fade and grow first, with isDestroying
 * set.
 */
#include "hazards/collectable_controller.h"

#include <cmath>

#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/render_tweens.h"
#include "engine/sprite.h"
#include "engine/time.h"
#include "scene/utility_mono.h"
#include "vocabulary/content_names.h"

void CollectableController::Awake() {
    _mainRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
}

void CollectableController::Start() {
    _player = engine::GameObject::Find(names::object::Player);
}

void CollectableController::SetPicture(const char* path) {
    if (_mainRenderer)
        _mainRenderer->SetSprite(engine::Sprite::Load(path, _mainRenderer->sprite().pixelsPerUnit));
}

void CollectableController::DropBox() {
    // Clearing the reference as well makes a second call harmless and keeps HandlePlayerCollision
    // from fading a backdrop that is on its way out.
    if (_boxBG) engine::Destroy(_boxBG.get());
    _boxBG.reset();
}

void CollectableController::setCollectableType(PlatformSpawnItem type) {
    Type = type;
    switch (type) {
        case PlatformSpawnItem::Gold:
            SetPicture(Gold);
            DropBox();
            break;
        case PlatformSpawnItem::Diamond:
            SetPicture(Diamond1);
            DropBox();
            break;
        case PlatformSpawnItem::RandomBox:
            SetPicture(RandomBox);
            DropBox();
            break;
        // This kind and the next three keep their backdrop, which later fades together with the
        // picture.
        case PlatformSpawnItem::Rocket:
            SetPicture(Rocket);
            break;
        case PlatformSpawnItem::Magnet:
            SetPicture(Magnet);
            break;
        case PlatformSpawnItem::Life:
            SetPicture(Life);
            break;
        case PlatformSpawnItem::Bomb:
            SetPicture(Bomb);
            break;
        case PlatformSpawnItem::Mist:
            SetPicture(Mist);
            DropBox();
            gameObject()->SetTag(names::tag::Trap);
            break;
        case PlatformSpawnItem::ToxicGas:
            gameObject()->SetTag(names::tag::Trap);
            // The random wait keeps gas clouds that were made together from drifting in step.
            Invoke([this] { AnimateGasTexture(); }, engine::Random::Range(0.1f, 2.0f));
            break;
        default:
            break;
    }
}

void CollectableController::SetValue(float dValue) {
    value = dValue;
    if (Type != PlatformSpawnItem::Diamond) return;
    // The fraction is cut off for the picture only: 2.9 shows Diamond2 while value stays 2.9.
    // Below 1, or from 4 up, the picture already shown remains.
    switch (static_cast<int>(std::trunc(dValue))) {
        case 1:
            SetPicture(Diamond1);
            break;
        case 2:
            SetPicture(Diamond2);
            break;
        case 3:
            SetPicture(Diamond3);
            break;
        default:
            break;
    }
}

void CollectableController::AnimateGasTexture() {
    if (!_gasTexture) return;
    engine::Transform* t = _gasTexture->transform();
    const float y = t->localPosition().y;
    SequenceGasTexture = engine::Tweens::NewSequence(_gasTexture.get());
    // One second down and one second back: a texture at local height 1 drifts between 0.88 and 1.
    // Both ends come from the height read once above, so the loops cannot creep away from it.
    SequenceGasTexture.Append(engine::Tweens::LocalMoveY(t, y - 0.12f, 1).SetEase(engine::Ease::Linear))
        .Append(engine::Tweens::LocalMoveY(t, y, 1).SetEase(engine::Ease::Linear))
        .SetLoops(-1);
}

void CollectableController::StopGas() {
    SequenceGasTexture.Kill();
}

void CollectableController::BurstDiamond() {
    if (_diamondEmitter.empty()) return;
    if (auto* ps = UtilityMono::SpawnParticleEffect(_diamondEmitter, transform()->position(),
                                                    engine::Color::Clear()))
        ps->Emit(kDiamondBurstParticles);
}

void CollectableController::Update() {
    if (Type != PlatformSpawnItem::Diamond || !IsMovingTowardsPlayer || !_player) return;
    const engine::Vector3 here = transform()->position();
    const engine::Vector3 to = _player->transform()->position();
    const engine::Vector3 d = to - here;
    const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float step = _movingSpeed * engine::Time::deltaTime();
    // Landing exactly on the player when the step would reach that far avoids overshooting and a
    // division by zero. At speed 10 and a frame of 0.02 s the step is 0.2: from 1 unit away the
    // item covers a fifth of d, from 0.15 away it lands.
    transform()->SetPosition(dist <= step || dist == 0 ? to : here + d * (step / dist));
}

void CollectableController::OnTriggerEnter2D(engine::Collider2D* other) {
    // Nothing in this class clears the flag, so a diamond keeps following after it has left the
    // trigger.
    if (other && other->gameObject()->CompareTag(names::tag::PlayerSpirit)) IsMovingTowardsPlayer = true;
}

void CollectableController::OnDestroy() {
    StopGas();
}

void CollectableController::HandlePlayerCollision() {
    if (isDestroying) return;
    StopGas();
    if (Type == PlatformSpawnItem::Diamond) {
        BurstDiamond();
        engine::Destroy(gameObject());
        return;
    }
    isDestroying = true;
    // A dissolving item is no longer there to be touched, collected twice or cleared up by anyone.
    for (auto* area : gameObject()->GetComponents<engine::Collider2D>()) area->SetEnabled(false);
    const engine::Color faded{1, 1, 1, 0.1f};
    if (_mainRenderer) engine::RenderTweens::ColorTo(_mainRenderer, faded, destroyAnimationDuration);
    if (_boxBG)
        if (auto* sr = _boxBG->GetComponent<engine::SpriteRenderer>())
            engine::RenderTweens::ColorTo(sr, faded, destroyAnimationDuration);
    engine::GameObject* self = gameObject();
    engine::Tweens::Scale(transform(), 1.6f, destroyAnimationDuration).OnComplete([self] {
        engine::Destroy(self);
    });
}

void CollectableController::HandleBombCollision() {
    engine::Destroy(gameObject());
}

void CollectableController::ShowDiamondSpawn() {
    BurstDiamond();
    // The diamond starts edge-on at -90 degrees and turns by 90 within a second, which ends it at
    // 0, facing forward.
    transform()->SetLocalEulerAngles({0, -90, 0});
    engine::Tweens::BlendableRotateBy(transform(), {0, 90, 0}, 1);
}
