// The player's contacts, damage and power-ups: rocket flights, the magnet, diamond spawning, toxic gas,
// the bomb, the character's ability and the item picked for the run.
#include <algorithm>
#include <cmath>
#include <utility>

#include "base/game_hold.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "hazards/collectable_controller.h"
#include "hazards/trap_wrapper_controller.h"
#include "persistence/character_model.h"
#include "persistence/item_info_model.h"
#include "run/diamond_get_text_object_controller.h"
#include "run/diamond_spawn_controller.h"
#include "run/game_play_status_manager.h"
#include "run/lava_controller.h"
#include "run/magnet_effect_controller.h"
#include "run/player_controller.h"
#include "run/player_stats_controller.h"
#include "run/rocket_controller.h"
#include "scene/audio_manager.h"
#include "scene/global_manager.h"
#include "vocabulary/content_names.h"
#include "vocabulary/grid.h"
#include "world/platform_controller.h"
#include "world/spawner.h"

namespace {
GamePlayStatusManager* Status() {
    return GamePlayStatusManager::Instance;
}
float Stat(CharacterStats s) {
    return PlayerStatsController::Instance().ValueForStats(s);
}
int Levels(CharacterStats s) {
    return static_cast<int>(Stat(s));
}
IPlayerCollisionInterface* ContractOf(engine::GameObject* o) {
    for (const auto& c : o->components())
        if (!c->pendingDestroy())
            if (auto* i = dynamic_cast<IPlayerCollisionInterface*>(c.get())) return i;
    return nullptr;
}
DiamondSpawnController* SpawnArea(const engine::Ref<engine::GameObject>& o) {
    return o ? o->GetComponent<DiamondSpawnController>() : nullptr;
}
}  // namespace

// ---- contacts ----

void PlayerController::OnTriggerEnter2D(engine::Collider2D* other) {
    if (_isFalling || _dead || !other) return;
    engine::GameObject* o = other->gameObject();
    const std::string& layer = engine::Layers::LayerToName(o->layer());
    if (layer == names::layer::Wall) {
        Sound(AudioType::Enermy);
        if (auto* s = Status())
            s->endCause = o->GetComponentInParent<LavaController>() ? RunEndCause::Lava : RunEndCause::Wall;
        Die();
    } else if (layer == names::layer::Collectable) {
        auto* c = o->GetComponent<CollectableController>();
        // A collectable counts once: one that is dissolving or was taken before is no contact at all.
        if (!c || !c->IsPresent() || AlreadyTaken(o)) return;
        taken_.push_back(o);
        HandleCollectable(o);
    } else if (layer == names::layer::Trap) {
        if (IsInvincible) return;
        GetHurt();
        Sound(AudioType::Trap);
    } else if (layer == names::layer::Enermy || layer == names::layer::Barrier) {
        if (IsInvincible) return;
        GetHurt();
        Sound(AudioType::Enermy);
    } else {
        return;
    }
    if (IPlayerCollisionInterface* contract = ContractOf(o)) contract->HandlePlayerCollision();
}

bool PlayerController::AlreadyTaken(const engine::GameObject* collectable) {
    std::erase_if(taken_, [](const engine::Ref<engine::GameObject>& r) { return !r; });
    return std::any_of(taken_.begin(), taken_.end(), [collectable](const engine::Ref<engine::GameObject>& r) {
        return r.get() == collectable;
    });
}

void PlayerController::HandleCollectable(engine::GameObject* o) {
    auto* c = o->GetComponent<CollectableController>();
    GamePlayStatusManager* s = Status();
    switch (c->Type) {
        case PlatformSpawnItem::Gold:
            SpawnDiamond();
            Sound(AudioType::Gold);
            break;
        case PlatformSpawnItem::Diamond: {
            const int n = static_cast<int>(c->value) + (Talent() == CharacterTalent::Rich ? 1 : 0);
            if (s) s->IncreaseDiamondNumber(n);
            if (!_diamondGetTextPrefab.empty()) {
                const engine::Vector3 at = o->transform()->position() + engine::Vector3{0, 1, 0};
                if (engine::GameObject* text = engine::Engine::Get().Instantiate(_diamondGetTextPrefab, at)) {
                    text->transform()->SetEulerAngles({0, 0, 0});
                    if (auto* d = text->GetComponent<DiamondGetTextObjectController>())
                        d->ConfigureDiamondText("+" + std::to_string(n));
                }
            }
            Sound(AudioType::Diamond);
            break;
        }
        case PlatformSpawnItem::RandomBox:
            if (s) s->IncreaseBoxNumber(1);
            Sound(AudioType::Box);
            break;
        case PlatformSpawnItem::Rocket:
            IsFly = FlyType::Small;
            // Touched while standing, it flies at once; touched in a hop, it waits for the landing.
            if (!_isJump && !_isFlying && _isOnGround) RocketFly(Levels(CharacterStats::RocketSmall));
            break;
        case PlatformSpawnItem::Magnet:
            StartAttractingDiamond(Stat(CharacterStats::MagnetDuration));
            Sound(AudioType::Magnet);
            break;
        case PlatformSpawnItem::Life:
            ChangeLife(+1);
            Sound(AudioType::Life);
            break;
        case PlatformSpawnItem::Bomb:
            DestryAllObstacles();
            break;
        case PlatformSpawnItem::ToxicGas:
            GetPosioned(Stat(CharacterStats::PoisonDuration));
            Sound(AudioType::Poison);
            break;
        default:
            break;
    }
}

// ---- lives ----

int PlayerController::ChangeLife(int by) {
    const int r = Status() ? Status()->ChangeLife(by, by == -1) : 0;
    if (_spriteHat) _spriteHat->SetActive(r != 0);
    return r;
}

void PlayerController::GetHurt() {
    const int r = ChangeLife(-1);
    IsInvincible = true;
    const float hurt = Stat(CharacterStats::HurtInvincibleDuration);
    Invoke([this] { restoreFromHurtInvincible(); }, hurt > 0.5f ? hurt : 0.2f);
    if (r < 0) {
        if (auto* s = Status()) s->endCause = RunEndCause::Hit;
        Die();
    } else {
        Invoke([this] { EmitItem(); }, 0.1f);
    }
}

void PlayerController::EmitItem() {
    if (_itemEmitter) _itemEmitter->Emit(1);
}

// ---- rocket flight ----

void PlayerController::InitialFly() {
    if (_dead) return;
    // Picked up by the physics step as soon as the player stands: never inside a hop or another flight.
    const int designerLevel = GlobalManager::Instance ? GlobalManager::Instance->_designerStartLevel : 0;
    if (designerLevel > 0)
        pendingStartTarget_ = designerLevel;
    else
        pendingStartFlight_ = Levels(CharacterStats::RocketStart);
}

void PlayerController::RocketFly(int byLevel) {
    GamePlayStatusManager* s = Status();
    if (_isFlying || _dead || !s) return;
    s->PrepareToFly();
    const int startLevel = s->PlayerCurrentLevelCounter;
    engine::Transform* t = transform();
    _flyingY = t->position().y;
    if (boxClr) boxClr->SetEnabled(false);
    StopIdle();
    if (_movingRocket)
        if (auto* r = _movingRocket->GetComponent<RocketController>()) r->StartRocketMoving();
    _isFlying = true;
    if (auto* area = SpawnArea(_spawnDiamondCollideObject)) area->ShouldSpawnPause = true;
    const int beforeIndexX = grid::TruncatedOffset(t->position().x);
    const float seconds = secondFor10Levels * static_cast<float>(byLevel);
    if (_shakeWrapper)
        engine::Tweens::ShakePosition(_shakeWrapper->transform(), seconds, 0.2f, 20, 90, false, false);
    Sound(AudioType::Rocket);
    const float targetY = grid::StandingY(startLevel + byLevel);
    flight_ = engine::Tweens::MoveY(t, targetY, seconds)
                  .SetEase(engine::Ease::Linear)
                  .OnComplete([this, target = startLevel + byLevel, beforeIndexX] {
                      LandFlight(target, beforeIndexX);
                  });
}

void PlayerController::FlyingCheck() {
    if (!_isFlying) return;
    const float y = transform()->position().y;
    const int n = grid::StandingLevel(y) - grid::StandingLevel(_flyingY);
    if (n <= 0) return;
    for (int i = 0; i < n; ++i)
        if (auto* s = Status()) s->IncreasePlayerCurrentLevelCounter();
    _flyingY = y;
}

void PlayerController::LandFlight(int targetLevel, int beforeIndexX) {
    IsFly = FlyType::None;
    if (auto* area = SpawnArea(_spawnDiamondCollideObject)) area->ShouldSpawnPause = false;
    _isFlying = false;
    GamePlayStatusManager* s = Status();
    if (s)
        while (s->PlayerCurrentLevelCounter < targetLevel) s->IncreasePlayerCurrentLevelCounter();
    const int level = s ? s->PlayerCurrentLevelCounter : targetLevel;
    // The nearest platform of the level, but one without a spike before one whose spike sinks away, and
    // that before one whose spike stays: a landing is no hop the player chose, so it must not force a hit.
    // Where every platform of the level carries a spike, the rocket crushes the one it sets down on.
    auto spike = [](const PlatformController& pc) {
        const engine::GameObject* item = pc.AssociatedObject.get();
        if (!item || item->pendingDestroy() ||
            pc.dataModel.PlatformSpawnItem != PlatformSpawnItem::PlatformTrap)
            return 0;
        return pc.dataModel.trapDismissable ? 1 : 2;
    };
    std::pair<int, int> best{3, 10};
    bool found = false;
    int column = 0;
    PlatformController* landing = nullptr;
    for (engine::GameObject* p : engine::GameObject::FindGameObjectsWithTag(names::tag::Platform)) {
        auto* pc = p->GetComponent<PlatformController>();
        if (!pc || pc->dataModel.level != level) continue;
        const int b = pc->dataModel.Index - grid::CentreColumn;
        const std::pair<int, int> rank{spike(*pc), std::abs(beforeIndexX - b)};
        if (rank < best) {
            best = rank;
            column = b;
            found = true;
            landing = pc;
        }
    }
    if (landing && best.first > 0)
        if (auto* trap = landing->AssociatedObject->GetComponent<TrapWrapperController>())
            trap->DestroyTrap();
    if (found) {
        engine::Vector3 p = transform()->position();
        p.x = grid::OffsetX(column);
        transform()->SetPosition(p);
    }
    if (boxClr) boxClr->SetEnabled(true);
    AnimationTransitionToIdle();
    if (_movingRocket)
        if (auto* r = _movingRocket->GetComponent<RocketController>()) r->EndRocketMoving();
    if (auto* a = AudioManager::Instance) a->StopRocketSound();
    if (s) s->EndFly();
}

// ---- magnet, diamond spawning, toxic gas ----

void PlayerController::StartAttractingDiamond(float duration) {
    if (!IsMagneting) {
        IsMagneting = true;
        if (_playerSpiritCollider) _playerSpiritCollider->SetEnabled(true);
        if (_magnetEffectController) _magnetEffectController->StartMagnetEffect();
    }
    _magnetDuration = duration;
    _magnetTimer = 0;
    if (auto* s = Status()) s->StartSpecialStatus(SpecialStatus::Magnet, duration);
}

void PlayerController::StopAttractingDiamond() {
    if (_dead) return;
    if (_magnetEffectController) _magnetEffectController->EndMagnetEffect();
    if (_playerSpiritCollider) _playerSpiritCollider->SetEnabled(false);
    IsMagneting = false;
}

void PlayerController::SpawnDiamond() {
    const float duration = Stat(CharacterStats::DiamondSpawnDuration);
    _isSpawnDiamond = true;
    _platformSpawnDiamondDuration = duration;
    _platformSpawnDiamondTimer = 0;
    if (_spawnDiamondCollideObject) _spawnDiamondCollideObject->SetActive(true);
    if (auto* s = Status()) s->StartSpecialStatus(SpecialStatus::SpawnDiamond, duration);
}

void PlayerController::StopSpawnDiamond() {
    if (_spawnDiamondCollideObject) _spawnDiamondCollideObject->SetActive(false);
    _isSpawnDiamond = false;
    _platformSpawnDiamondTimer = 0;
    _platformSpawnDiamondDuration = 0;
}

void PlayerController::GetPosioned(float duration) {
    IsPoisoned = true;
    if (auto* s = Status())
        s->StartPoisonEffect(duration, [self = engine::Ref<PlayerController>(this)] {
            if (self) self->IsPoisoned = false;
        });
}

// ---- the bomb ----

void PlayerController::DestryAllObstacles() {
    int k = 30;
    const float y = transform()->position().y;
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(names::tag::Trap)) {
        if (o->pendingDestroy()) continue;
        if (std::fabs(o->transform()->position().y - y) < 20) {
            StartRoutine(SpawnExplosionAt(o->transform()->position(), 0));
            --k;
        }
        if (IPlayerCollisionInterface* c = ContractOf(o))
            c->HandleBombCollision();
        else
            engine::Destroy(o);
    }
    SpawnExplosion(k);
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(names::tag::Enermy)) {
        if (o->pendingDestroy()) continue;
        if (IPlayerCollisionInterface* c = ContractOf(o))
            c->HandleBombCollision();
        else
            engine::Destroy(o);
    }
}

void PlayerController::SpawnExplosion(int times) {
    const engine::Vector3 p = transform()->position();
    const int n = std::min(times, 5);
    for (int i = 0; i < n; ++i) {
        const float delay = engine::Random::Range(0.0f, 0.6f);
        float x = 0, y = 0;
        switch (i) {
            case 0:
                x = engine::Random::Range(-15.0f, -2.0f);
                y = p.y + engine::Random::Range(2.0f, 5.0f);
                break;
            case 1:
                x = engine::Random::Range(-15.0f, -2.0f);
                y = p.y + engine::Random::Range(6.0f, 11.0f);
                break;
            case 2:
                x = engine::Random::Range(2.0f, 15.0f);
                y = p.y + engine::Random::Range(6.0f, 11.0f);
                break;
            case 3:
                x = engine::Random::Range(2.0f, 15.0f);
                y = p.y + engine::Random::Range(2.0f, 5.0f);
                break;
            default:
                x = engine::Random::Range(-2.0f, 2.0f);
                y = p.y - engine::Random::Range(2.0f, 5.0f);
                break;
        }
        StartRoutine(SpawnExplosionAt({x, y, p.z}, delay));
    }
}

engine::Routine PlayerController::SpawnExplosionAt(engine::Vector3 position, float delay) {
    if (delay > 0) co_await engine::WaitSeconds(delay);
    const std::string path =
        GlobalManager::Instance ? GlobalManager::Instance->_explosionAnimationPrefab : "";
    if (path.empty()) co_return;
    engine::GameObject* e = engine::Engine::Get().Instantiate(path, position);
    if (!e) co_return;
    e->transform()->SetEulerAngles({0, 0, 0});
    const float grow = engine::Random::Range(-0.5f, 1.0f);
    const engine::Vector3 s = e->transform()->localScale();
    e->transform()->SetLocalScale({s.x + grow, s.y + grow, s.z});
    if (auto* a = AudioManager::Instance) a->SpawnBombAudioAt(position);
    engine::Destroy(e, 1.0f);
}

// ---- the gameplay screen's buttons ----

void PlayerController::UseAbility() {
    if (GameHold::active()) return;  // the game takes no input under a full-screen advert
    GamePlayStatusManager* s = Status();
    abilityWaiting_ = false;
    if (!s || _dead || _isFalling || _isFlying) return;
    switch (Ability()) {
        case CharacterAbility::Life:
            if (s->LifeAndMaxLifeDiff() <= 0) return;  // every slot full: nothing, and the bar stays full
            ChangeLife(+1);
            s->ClearEnergy();
            Sound(AudioType::Life);
            break;
        case CharacterAbility::Rocket:
            // Only from the ground and never inside a hop; pressed too early, it waits to stand.
            if (!IsStanding()) {
                abilityWaiting_ = true;
                return;
            }
            IsFly = FlyType::Ability;
            RocketFly(Levels(CharacterStats::RocketAbility));
            s->ClearEnergy();
            break;
        case CharacterAbility::Bomb:
            DestryAllObstacles();
            s->ClearEnergy();
            break;
        case CharacterAbility::Magnet:
            StartAttractingDiamond(Stat(CharacterStats::MagnetDuration));
            s->ClearEnergy();
            Sound(AudioType::Magnet);
            break;
        default:
            break;
    }
}

void PlayerController::UseItemButtonDidTap() {
    if (GameHold::active()) return;
    GamePlayStatusManager* s = Status();
    if (!s || !s->GameItemToUse || !IsStanding()) return;
    switch (s->GameItemToUse->id) {
        case GameItem::Life:
            Sound(AudioType::Life);
            ChangeLife(+1);
            break;
        case GameItem::RocketSmall:
            IsFly = FlyType::Small;
            RocketFly(Levels(CharacterStats::RocketSmall));
            break;
        case GameItem::Magnet:
            StartAttractingDiamond(Stat(CharacterStats::MagnetDuration));
            Sound(AudioType::Magnet);
            break;
        case GameItem::Bomb:
            DestryAllObstacles();
            break;
        case GameItem::Gold:
            SpawnDiamond();
            Sound(AudioType::Diamond);
            break;
        default:
            break;
    }
    s->GameItemDidUse();
}

void PlayerController::PickItemButtonDidTap() {
    if (_dead) return;
    if (auto* s = Status()) s->ShowGameItemPicker();
}
