// The player's power-ups: rocket flights (the flight, its landing on a safe platform), the magnet,
// diamond spawning, toxic gas and the bomb that clears the screen. What starts them is a contact
// (run/player_controller_contacts.cpp) or the item picked for the run.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "hazards/trap_wrapper_controller.h"
#include "run/diamond_spawn_controller.h"
#include "run/game_play_status_manager.h"
#include "run/magnet_effect_controller.h"
#include "run/player_controller.h"
#include "run/player_controller_helpers.h"
#include "run/player_stats_controller.h"
#include "run/rocket_controller.h"
#include "scene/audio_manager.h"
#include "scene/global_manager.h"
#include "vocabulary/content_names.h"
#include "vocabulary/grid.h"
#include "world/platform_controller.h"
#include "world/spawner.h"

using namespace player_helpers;

// ---- rocket flight ----

void PlayerController::InitialFly() {
    if (_dead) return;
    // Picked up by the physics step as soon as the player stands: never inside a hop or another flight.
    const int designerLevel = GlobalManager::Checked() ? GlobalManager::Checked()->_designerStartLevel : 0;
    // One of the two is set, not both: a target is the level to reach, a flight is the number of
    // levels to climb. A designer's level takes precedence over the start rocket's stat.
    if (designerLevel > 0)
        pendingStartTarget_ = designerLevel;
    else
        pendingStartFlight_ = Levels(CharacterStats::RocketStart);
}

// Starts a climb of byLevel levels. The tween moves only the height; FlyingCheck counts the levels
// passed on the way, and LandFlight, at the tween's end, undoes the switches made here: the
// collider, the rocket, the pause of the spawn area and the sound.
void PlayerController::RocketFly(int byLevel) {
    GamePlayStatusManager* s = Status();
    if (_isFlying || _dead || !s) return;
    s->PrepareToFly();
    const int startLevel = s->PlayerCurrentLevelCounter;
    engine::Transform* t = transform();
    _flyingY = t->position().y;
    // With the box collider off, the player passes platforms and hazards on the way up without
    // contacts through it.
    if (boxClr) boxClr->SetEnabled(false);
    StopIdle();
    if (_movingRocket)
        if (auto* r = _movingRocket->GetComponent<RocketController>()) r->StartRocketMoving();
    _isFlying = true;
    if (auto* area = SpawnArea(_spawnDiamondCollideObject)) area->ShouldSpawnPause = true;
    // Noted before the climb: LandFlight looks for the platform nearest to this column.
    const int beforeIndexX = grid::TruncatedOffset(t->position().x);
    // The time grows with the distance: at the default 0.05 s per level, 20 levels take 1 s, and
    // the shake lasts just as long.
    const float seconds = secondFor10Levels * static_cast<float>(byLevel);
    if (_shakeWrapper)
        engine::Tweens::ShakePosition(_shakeWrapper->transform(), seconds, 0.2f, 20, 90, false, false);
    if (auto* a = AudioManager::Checked()) a->PlayAudio(AudioType::Rocket);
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
    // Whole levels are compared, so a step that climbs from level 3 to 5 counts two, and one that
    // stays within a level counts none.
    const int n = grid::StandingLevel(y) - grid::StandingLevel(_flyingY);
    if (n <= 0) return;
    for (int i = 0; i < n; ++i)
        if (auto* s = Status()) s->IncreasePlayerCurrentLevelCounter();
    // Moved on only when a level was gained; the next call counts from here, so no level is
    // counted twice.
    _flyingY = y;
}

void PlayerController::LandFlight(int targetLevel, int beforeIndexX) {
    IsFly = FlyType::None;
    if (auto* area = SpawnArea(_spawnDiamondCollideObject)) area->ShouldSpawnPause = false;
    _isFlying = false;
    GamePlayStatusManager* s = Status();
    // The tween can end before FlyingCheck has seen the last levels. With a target of 25 and a
    // counter at 23, two are added; the counter is never lowered.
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
    // Pairs compare by spike first and distance second. From column 1, a platform without a spike
    // at -2 ranks {0, 3} and beats a spiked one at 1 with {1, 0}. The start value {3, 10} loses to
    // every platform, since spike ranks stop at 2. On a tie the first one found stays.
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
    // A rank above 0 is given only to a platform with a live associated object, so that object is
    // used here without another test.
    if (landing && best.first > 0)
        if (auto* trap = landing->AssociatedObject->GetComponent<TrapWrapperController>())
            trap->DestroyTrap();
    if (found) {
        engine::Vector3 p = transform()->position();
        p.x = grid::OffsetX(column);
        transform()->SetPosition(p);
    }
    // The collider comes back only after the spike is dealt with and the player is over the chosen
    // column; earlier, it could touch what the choice avoided.
    if (boxClr) boxClr->SetEnabled(true);
    AnimationTransitionToIdle();
    if (_movingRocket)
        if (auto* r = _movingRocket->GetComponent<RocketController>()) r->EndRocketMoving();
    if (auto* a = AudioManager::Checked()) a->StopRocketSound();
    if (s) s->EndFly();
}

// ---- magnet, diamond spawning, toxic gas ----

void PlayerController::StartAttractingDiamond(float duration) {
    // A magnet picked up while another runs does not start the effect again; it replaces the
    // duration and resets the timer. An 8 s magnet taken 5 s into another leaves 8 s to go, not
    // 11.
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
    // A second pickup starts the time over instead of adding to it.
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
            // The status may run this after the player is gone; the reference is then empty and
            // nothing is touched.
            if (self) self->IsPoisoned = false;
        });
}

// ---- the bomb ----

void PlayerController::DestryAllObstacles() {
    // The budget for extra blasts: each near trap takes one, and SpawnExplosion caps the rest at
    // five. Up to 25 near traps still leave five, 28 leave two, 30 or more none.
    int k = 30;
    const float y = transform()->position().y;
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(names::tag::Trap)) {
        if (o->pendingDestroy()) continue;
        // Only the blast depends on the distance; traps farther away are cleared too.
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
        // x is a place on the field, not an offset from the player, while y follows the player's
        // height. The cases spread the blasts left low, left high, right high and right low, with
        // the last one below the player near the middle.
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

// Both arguments are taken by value: the routine can go on after its caller has returned, and a
// reference could dangle across the wait.
engine::Routine PlayerController::SpawnExplosionAt(engine::Vector3 position, float delay) {
    if (delay > 0) co_await engine::WaitSeconds(delay);
    const std::string path =
        GlobalManager::Checked() ? GlobalManager::Checked()->_explosionAnimationPrefab : "";
    if (path.empty()) co_return;
    engine::GameObject* e = engine::Engine::Get().Instantiate(path, position);
    if (!e) co_return;
    e->transform()->SetEulerAngles({0, 0, 0});
    // The same amount is added to x and y: a scale of 1 ends up between 0.5 and 2.
    const float grow = engine::Random::Range(-0.5f, 1.0f);
    const engine::Vector3 s = e->transform()->localScale();
    e->transform()->SetLocalScale({s.x + grow, s.y + grow, s.z});
    if (auto* a = AudioManager::Checked()) a->SpawnBombAudioAt(position);
    engine::Destroy(e, 1.0f);
}
