// The player's contacts and damage, the character's ability and the item picked for the run. The
// power-ups a contact starts (rocket flights, the magnet, diamond spawning, toxic gas, the bomb) are in
// run/player_power_ups.cpp.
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

// ---- contacts ----

void PlayerController::OnTriggerEnter2D(engine::Collider2D* other) {
    // A falling or dead player touches nothing more, so no pickup or hit can follow the end of a
    // run.
    if (_isFalling || _dead || !other) return;
    engine::GameObject* o = other->gameObject();
    const std::string& layer = engine::Layers::LayerToName(o->layer());
    // IsInvincible is not asked here: a wall ends the run even during the grace time after a hit.
    if (layer == names::layer::Wall) {
        Sound(AudioType::Enermy);
        // The cause is written before Die, so whatever Die sets off can read it. The search goes
        // up through the parents because the collider touched may sit below the object that
        // carries the lava's controller.
        if (auto* s = Status())
            s->endCause = o->GetComponentInParent<LavaController>() ? RunEndCause::Lava : RunEndCause::Wall;
        Die();
    } else if (layer == names::layer::Collectable) {
        auto* c = o->GetComponent<CollectableController>();
        // A collectable counts once: one that is dissolving or was taken before is no contact at all.
        if (!c || !c->IsPresent() || AlreadyTaken(o)) return;
        // Noted before its effect runs, so a further contact with the same collectable while it
        // still exists gives nothing.
        taken_.push_back(o);
        HandleCollectable(o);
    } else if (layer == names::layer::Trap) {
        // Returning here also skips the contract call at the end: during the grace time the trap
        // neither hurts nor hears of the contact.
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
    // Comes after the player's own reaction, so the touched object hears only of contacts that
    // counted; for a deadly one Die has run by then.
    if (IPlayerCollisionInterface* contract = ContractOf(o)) contract->HandlePlayerCollision();
}

bool PlayerController::AlreadyTaken(const engine::GameObject* collectable) {
    // References whose object is gone turn empty and are dropped first. The list then holds only
    // collectables that still exist, and a new object at a reused address is not mistaken for an
    // old one.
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
            // A Rich character gets one more per pickup, whatever its value: 1 becomes 2, 5
            // becomes 6. The text above the pickup shows the same total.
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
    // The second argument is true only for the loss of exactly one life. Without a status the
    // result is 0.
    const int r = Status() ? Status()->ChangeLife(by, by == -1) : 0;
    // A result of 1 shows the hat, 0 takes it off while the run goes on, and a later gain puts it
    // back.
    if (_spriteHat) _spriteHat->SetActive(r != 0);
    return r;
}

// Takes one life and starts the grace time. A result of 0 is survived; only one below 0 ends the
// run. IsInvincible is tested by the contact code, not here, so a new caller must test it too or
// hits will stack.
void PlayerController::GetHurt() {
    const int r = ChangeLife(-1);
    IsInvincible = true;
    const float hurt = Stat(CharacterStats::HurtInvincibleDuration);
    // A duration of up to 0.5 s is replaced by 0.2 s: a stat of 2 gives 2 s, a stat of 0.4 gives
    // 0.2 s.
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

// ---- the gameplay screen's buttons ----

void PlayerController::UseAbility() {
    if (GameHold::active()) return;  // the game takes no input under a full-screen advert
    GamePlayStatusManager* s = Status();
    // Cleared first and set again below if the rocket still has to wait, so a press that has lost
    // its point, as after a death, does not linger.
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
                // The energy is left alone here: it is spent only when the flight starts.
                abilityWaiting_ = true;
                return;
            }
            // A flight under way, a death and a missing status are ruled out by now, so RocketFly
            // does start and the energy is not cleared for nothing.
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
    // Every item needs a standing player, not just the rocket. A tap during a hop or a flight is
    // dropped, not kept for later like the Rocket ability, and the item stays unused.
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
    // Called after the effect, because the switch above still reads the item from the status.
    s->GameItemDidUse();
}

void PlayerController::PickItemButtonDidTap() {
    if (_dead) return;
    if (auto* s = Status()) s->ShowGameItemPicker();
}
