// The player's start of the run, input, the hop from platform to platform, the fall and death.
#include "run/player_controller.h"

#include <cmath>

#include "base/game_hold.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/time.h"
#include "persistence/character_manager.h"
#include "run/game_play_status_manager.h"
#include "run/magnet_effect_controller.h"
#include "run/player_stats_controller.h"
#include "run/rocket_controller.h"
#include "scene/audio_manager.h"
#include "scene/global_manager.h"
#include "scene/utility.h"
#include "scene/utility_mono.h"
#include "vocabulary/content_names.h"

namespace {
GamePlayStatusManager* Status() {
    return GamePlayStatusManager::Instance();
}
void DestroyByName(const char* name) {
    if (engine::GameObject* o = engine::GameObject::Find(name)) engine::Destroy(o);
}
// The character's picture in the place, size and scale the template gave the default one.
void SetPicture(const engine::Ref<engine::GameObject>& o, const std::string& path) {
    auto* r = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!r || path.empty()) return;
    engine::Sprite s = engine::Sprite::Load(path, r->sprite().pixelsPerUnit);
    s.pivot = r->sprite().pivot;
    r->SetSprite(s);
}
constexpr engine::Color kGroundHit{0, 1, 0, 1};
constexpr engine::Color kGroundMiss{1, 0, 0, 1};
}  // namespace

// ---- start ----

PlayerController::PlayerController(PlayerParts parts)
    : _spriteBody(parts.body),
      _spriteHat(parts.hat),
      _groundLayer(parts.groundLayer),
      _movingRocket(parts.rocket),
      JumpParticelPrefabs(std::move(parts.companionPrefabs)),
      _shakeWrapper(parts.shakeWrapper),
      _dieEmitterPrefab(std::move(parts.dieEmitterPrefab)),
      _breathRightEmitter(parts.breathRightEmitter),
      _breathLeftEmitter(parts.breathLeftEmitter),
      _magnetEffectController(parts.magnetEffect),
      _itemEmitter(parts.itemEmitter),
      _diamondGetTextPrefab(std::move(parts.diamondGetTextPrefab)),
      _spawnDiamondCollideObject(parts.diamondSpawnArea) {}

void PlayerController::Start() {
    if (auto* cm = CharacterManager::Checked()) {
        if (!cm->CurrentCharacter) cm->SetCurrentCharacterIndex(0);
        character_ = cm->CurrentCharacter;
    }
    PlayerStatsController& stats = PlayerStatsController::Instance();
    stats.StartGameWithCharacter(character_);
    const CharacterInfoModel* info = character_ ? character_->characterInfoModel.get() : nullptr;

    _dead = false;
    if (info) {
        SetPicture(_spriteBody, info->bodySprite);
        SetPicture(_spriteHat, info->hatSprite);
        if (_itemEmitter) {
            if (info->id == CharacterId::Robin || info->id == CharacterId::Bird)
                _itemEmitter->SetStartSize(1.1f);
            if (info->id == CharacterId::Molly || info->id == CharacterId::Baby)
                _itemEmitter->SetStartSize(0.6f);
            _itemEmitter->SetSprite(engine::Sprite::Load(info->hatSprite));
        }
    }
    AnimationTransitionToIdle();
    if (_magnetEffectController) _magnetEffectController->EndMagnetEffect();
    StopSpawnDiamond();

    // Lives above the slots would let a gained life take one away; a run starts with at most full slots.
    const int maxLives = static_cast<int>(stats.ValueForStats(CharacterStats::LifeSlot));
    const int lives = std::min(static_cast<int>(stats.ValueForStats(CharacterStats::LifeRemain)), maxLives);
    const GameMode mode =
        GlobalManager::Checked() ? GlobalManager::Checked()->_startGameMode : GameMode::None;
    if (auto* s = Status())
        s->StartGame(lives, maxLives, true, character_ ? character_->characterInfoModel : nullptr, mode);

    boxClr = gameObject()->GetComponent<engine::BoxCollider2D>();
    if (engine::GameObject* spirit = engine::GameObject::Find(names::object::Spirit)) {
        _playerSpiritCollider = spirit->GetComponent<engine::CircleCollider2D>();
        const auto id = info ? static_cast<std::size_t>(ToInt(info->id)) : JumpParticelPrefabs.size();
        if (id < JumpParticelPrefabs.size())
            engine::Engine::Get().Instantiate(JumpParticelPrefabs[id], spirit->transform());
    }
    if (_movingRocket)
        if (auto* r = _movingRocket->GetComponent<RocketController>()) r->EndRocketMoving();

    const int designerLevel = GlobalManager::Checked() ? GlobalManager::Checked()->_designerStartLevel : 0;
    if (designerLevel > 0 || Talent() == CharacterTalent::RocketStart) Invoke([this] { InitialFly(); }, 0.3f);
}

CharacterTalent PlayerController::Talent() const {
    const CharacterInfoModel* info = character_ ? character_->characterInfoModel.get() : nullptr;
    return info && info->talentInfoModel ? info->talentInfoModel->id : CharacterTalent::None;
}

CharacterAbility PlayerController::Ability() const {
    const CharacterInfoModel* info = character_ ? character_->characterInfoModel.get() : nullptr;
    return info && info->abilityInfoModel ? info->abilityInfoModel->id : CharacterAbility::None;
}

// ---- frame and physics step ----

void PlayerController::Update() {
    const float dt = engine::Time::deltaTime();
    if (IsMagneting) {
        _magnetTimer += dt;
        if (_magnetTimer >= _magnetDuration) StopAttractingDiamond();
    }
    if (_isSpawnDiamond) {
        _platformSpawnDiamondTimer += dt;
        if (_platformSpawnDiamondTimer >= _platformSpawnDiamondDuration) StopSpawnDiamond();
    }
}

void PlayerController::FixedUpdate() {
    if (_isFalling) return;
    // In a hop nothing asks whether the player stands (Movement waits for the landing, IsStanding and the
    // rocket's pick-up ask for no hop), and the landing looks again: the ray is cast only outside hops.
    if (!_isJump || _dead) PhysicsCheck();
    ReadInput();
    if ((pendingStartFlight_ > 0 || pendingStartTarget_ > 0) && IsStanding()) {
        const int current = GamePlayStatusManager::Instance()
                                ? GamePlayStatusManager::Instance()->PlayerCurrentLevelCounter
                                : 0;
        const int levels = pendingStartTarget_ > 0 ? pendingStartTarget_ - current : pendingStartFlight_;
        pendingStartFlight_ = 0;
        pendingStartTarget_ = 0;
        if (levels > 0) {
            IsFly = FlyType::Large;
            RocketFly(levels);
        }
    }
    // A Rocket pressed in a hop flies at the landing, before a held direction could hop again.
    if (abilityWaiting_ && IsStanding()) {
        const GamePlayStatusManager* s = Status();
        if (s && s->Energy >= GamePlayStatusManager::MaxEnergy)
            UseAbility();
        else
            abilityWaiting_ = false;  // the bar is no longer full: the press has lapsed
    }
    Movement();
    FlyingCheck();
}

// Input is read on the physics step that acts on it: the direction held now, and the latest press since
// the step before, so a tap shorter than a frame (or in a frame without a step) still counts once.
// Nothing pressed while the game is held (a full-screen advert) acts, then or after: a direction held
// through the hold counts again only once it has been let go or pressed anew.
void PlayerController::ReadInput() {
    if (GameHold::active()) {
        inputHeld_ = true;
        _xMoveDirection = 0;
        queuedHop_ = 0;
        return;
    }
    const float axis = engine::Input::GetAxisRaw("Horizontal");
    const float press = engine::Input::GetAxisPressSinceStep("Horizontal");
    if (inputHeld_ && axis != 0 && press == 0) {
        _xMoveDirection = 0;
        return;
    }
    inputHeld_ = false;
    _xMoveDirection = axis;
    if (press != 0) queuedHop_ = press;  // one press is kept at most: the latest
}

bool PlayerController::IsStanding() const {
    return _isOnGround && !_isJump && IsFly == FlyType::None && !_isFlying && !_dead && !_isFalling;
}

void PlayerController::PhysicsCheck() {
    const engine::RaycastHit2D hit = Utility::Raycast(transform()->position(), {0, -0.3f, 0}, {0, -1},
                                                      _groundDistance, _groundLayer, kGroundHit, kGroundMiss);
    _isOnGround = static_cast<bool>(hit);
}

void PlayerController::Movement() {
    // A press during a hop waits for its landing; one that finds the player unable to hop otherwise (in a
    // flight, in the air) is spent. A press goes its own way; without one, a held direction hops.
    if (_isJump) return;
    const float direction = queuedHop_ != 0 ? queuedHop_ : _xMoveDirection;
    queuedHop_ = 0;
    if (direction == 0 || !_isOnGround || IsFly != FlyType::None) return;
    _xMoveDirection = direction;
    Jump();
}

// ---- the hop ----

void PlayerController::Jump() {
    if (_dead || !_spriteBody || !_spriteHat) return;
    _isJump = true;
    AnimationTransitionToJump();
    Sound(AudioType::Jump);
}

void PlayerController::StopIdle() {
    _bodayScale.Kill();
    _hatMove.Kill();
    _bodayScale = {};
    _hatMove = {};
    if (_spriteBody) _spriteBody->transform()->SetLocalScale({1, 1, 1});
    if (_spriteHat) _spriteHat->transform()->SetLocalPosition({0, -0.5f, 0});
}

void PlayerController::AnimationTransitionToJump() {
    if (_dead) return;
    StopIdle();
    engine::Transform* t = transform();
    const engine::Vector3 s = t->position();
    const engine::Vector3 e{s.x + _hJumpDistance * _xMoveDirection, s.y + _vJumpDistance, s.z};
    const engine::Vector3 c{s.x, e.y, e.z};
    const std::vector<engine::Vector3> path = Utility::GetBeizerList(s, c, e, 50);
    jumpRotate_ = engine::Tweens::Rotate(t, t->eulerAngles() + engine::Vector3{0, 0, -170 * _xMoveDirection},
                                         _jumpTime);
    engine::Tweens::Path(t, path, _jumpTime, engine::PathType::Linear)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([this] {
            _isJump = false;
            if (_dead) return;
            // Looked at where the hop lands: the last physics step may lie before a long frame's end.
            PhysicsCheck();
            if (!_isOnGround) {
                AnimationTransitionToIdle();
                Fall();
                return;
            }
            if (auto* s = Status()) s->IncreasePlayerCurrentLevelCounter();
            AnimationTransitionToIdle();
            if (_breathRightEmitter) _breathRightEmitter->Emit(2);
            if (_breathLeftEmitter) _breathLeftEmitter->Emit(2);
            if (IsFly == FlyType::Small && !_dead)
                RocketFly(static_cast<int>(
                    PlayerStatsController::Instance().ValueForStats(CharacterStats::RocketSmall)));
        });
}

void PlayerController::AnimationTransitionToIdle() {
    jumpRotate_.Kill();
    transform()->SetLocalEulerAngles({0, 0, 0});
    StopIdle();
    if (_spriteBody) {
        engine::Transform* b = _spriteBody->transform();
        _bodayScale = engine::Tweens::Scale(b, b->localScale() + engine::Vector3{0.04f, -0.08f, 0}, 0.4f)
                          .SetEase(engine::Ease::Linear)
                          .SetLoops(-1, engine::LoopType::Yoyo);
    }
    if (_spriteHat) {
        engine::Transform* h = _spriteHat->transform();
        _hatMove = engine::Tweens::LocalMove(h, h->localPosition() + engine::Vector3{0, -0.08f, 0}, 0.4f)
                       .SetEase(engine::Ease::Linear)
                       .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

// ---- the end ----

void PlayerController::Fall() {
    _isFalling = true;
    _dead = true;
    if (auto* s = Status()) s->endCause = RunEndCause::Fall;
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody2D>()) body->SetGravityScale(3);
    if (boxClr) boxClr->SetEnabled(false);
    Sound(AudioType::Fall);
    Invoke([this] { EndFall(); }, 0.5f);
}

// The pictures' wrapper goes by its reference: the camera rig's wrapper may carry the same name.
void PlayerController::EndFall() {
    if (_shakeWrapper) engine::Destroy(_shakeWrapper.get());
    DestroyByName(names::object::Spirit);
    EndGame();
}

void PlayerController::Die() {
    if (_dead) return;
    _dead = true;
    StopIdle();
    float lifetime = 0;
    const CharacterInfoModel* info = character_ ? character_->characterInfoModel.get() : nullptr;
    if (!_dieEmitterPrefab.empty())
        if (engine::ParticleSystem* p =
                UtilityMono::SpawnParticleEffect(_dieEmitterPrefab, transform()->position(),
                                                 info ? info->charColor : engine::Color::White())) {
            p->Emit(50);
            lifetime = p->settings.startLifetime.constant();
        }
    if (boxClr) boxClr->SetEnabled(false);
    if (_shakeWrapper) engine::Destroy(_shakeWrapper.get());
    DestroyByName(names::object::Spirit);
    Invoke([this] { EndGame(); }, lifetime);
}

void PlayerController::EndGame() {
    const CharacterInfoModel* info = character_ ? character_->characterInfoModel.get() : nullptr;
    if (auto* s = Status()) s->EndGame(info ? info->id : CharacterId::Robin);
}
