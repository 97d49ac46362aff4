// A game-scene world with a stand-in player: the real templates and spawner, the backdrop, foreground,
// collector and the "Spirit", and a player object (tag "Player", layer "Player", a contact box) that a
// test moves where it wants. The stand-in has none of the player's logic; it keeps the player's side of
// the contact contract (classify by layer, skip hazards while invincible, then notify the object) and of
// the bomb (every "Trap", then every "Enermy"), so objects' contacts, timings and bomb reactions can be
// checked on their own.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/templates.h"
#include "content/world_scene.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "base/static_services.h"
#include "run/diamond_spawn_controller.h"
#include "run/spirit_controller.h"
#include "tuning/spawn_numbers.h"
#include "vocabulary/grid.h"
#include "vocabulary/vocabulary.h"
#include "world/background_controller.h"
#include "world/foreground_effect_controller.h"
#include "world/game_play_scene_manager.h"
#include "world/garbadge_controller.h"
#include "world/platform_controller.h"
#include "world/spawner.h"
#include "world/spawner_controller.h"

class StandInPlayer : public engine::Component {
  public:
    void OnTriggerEnter2D(engine::Collider2D* other) override {
        engine::GameObject* o = other->gameObject();
        const std::string& layer = engine::Layers::LayerToName(o->layer());
        met.push_back(layer);
        const bool hazard = layer == "Trap" || layer == "Enermy" || layer == "Barrier";
        if (hazard && invincible) return;
        if (layer != "Wall" && layer != "Collectable" && !hazard) return;
        if (hazard) Hurt();
        for (IPlayerCollisionInterface* c : o->GetComponents<IPlayerCollisionInterface>()) {
            ++notified;
            c->HandlePlayerCollision();
        }
    }
    // The bomb's visit: every "Trap" (an explosion at each one less than 20 units above or below), then
    // every "Enermy"; objects without the contract simply go.
    void Bomb() {
        const float y = transform()->position().y;
        for (const char* tag : {"Trap", "Enermy"})
            for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(tag)) {
                if (std::string(tag) == "Trap" && std::abs(o->transform()->position().y - y) < 20)
                    ++explosions;
                auto handlers = o->GetComponents<IPlayerCollisionInterface>();
                if (handlers.empty()) {
                    destroyedOutright.push_back(o->name());
                    engine::Destroy(o);
                }
                for (auto* h : handlers) h->HandleBombCollision();
            }
    }
    bool invincible = false;
    // Above 0, a hit makes it invincible for that long, as the player's hurt invincibility does.
    float hurtInvincibleSeconds = 0;
    int notified = 0;
    int hits = 0;                                // hazard contacts that hurt
    int explosions = 0;                          // bomb explosions at traps within reach
    std::vector<std::string> met;                // layer names of every contact, in order
    std::vector<std::string> destroyedOutright;  // names of what a bomb took without the contract

  private:
    void Hurt() {
        ++hits;
        if (hurtInvincibleSeconds <= 0) return;
        invincible = true;
        Invoke([this] { invincible = false; }, hurtInvincibleSeconds);
    }
};

class WorldSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetStaticServices();
        engine::Random::Seed(20240611);
        RegisterGameContent(engine);
        player = engine::GameObject::Create("RobinWrapper");
        player->SetTag("Player");
        player->SetLayer("Player");
        player->AddComponent<engine::BoxCollider2D>(engine::Vector2{0.8f, 0.8f});
        standIn = player->AddComponent<StandInPlayer>();
        spirit = engine::GameObject::Create("Spirit");
        spirit->SetTag("PlayerSpirit");
        magnetReach = spirit->AddComponent<engine::CircleCollider2D>(3.0f);
        magnetReach->SetEnabled(false);
        spirit->AddComponent<SpiritController>(player);
        diamondArea = engine::GameObject::Create("DiamondSpawnArea", player->transform());
        diamondArea->AddComponent<engine::BoxCollider2D>(engine::Vector2{8, 9});
        diamondSpawner = diamondArea->AddComponent<DiamondSpawnController>();
        diamondArea->SetActive(false);
        Place(0, 4);
        rig = BuildWorldRig(player);
        climb = std::make_unique<WorldClimb>(rig);
    }
    void TearDown() override { ResetStaticServices(); }

    // Stands the player on `level` in `column`.
    void Place(int level, int column) {
        player->transform()->SetPosition({grid::ColumnX(column), grid::StandingY(level), 0});
    }
    // Stands the player on the platform of `level` nearest the middle; the column, or -1 for none.
    int StandOnNearestPlatform(int level) {
        int column = -1;
        for (auto* p : All<PlatformController>())
            if (p->dataModel.level == level &&
                (column < 0 || std::abs(p->dataModel.Index - 4) < std::abs(column - 4)))
                column = p->dataModel.Index;
        if (column >= 0) Place(level, column);
        return column;
    }
    // Theme and palette in force as at a run's start, without planning anything.
    void Ready(GameMode mode, int highScore) {
        Spawner::InitializeSettings(mode, highScore);
        GamePlaySceneManager::InitializeSettings();
        SpawnNumbers::ResetChances(1, mode);
        GamePlaySceneManager::ResetScene(1);
        Spawner::SpawnColorIfNeeded(0);
    }
    // A level record: platforms by column with their items (a diamond worth 2), the wall columns and the
    // level's hazard.
    static LevelDataModel Level(int n, std::vector<std::pair<int, PlatformSpawnItem>> platforms, int left,
                                int right, LevelSpawnItem hazard = LevelSpawnItem::None) {
        LevelDataModel l;
        l.LevelIndex = n;
        for (auto [column, item] : platforms) {
            PlatformDataModel p;
            p.Index = column;
            p.level = n;
            p.PlatformSpawnItem = item;
            p.value = item == PlatformSpawnItem::Diamond ? 2 : 0;
            l.PlatformList.push_back(p);
        }
        l.LeftWallIndex = left;
        l.RightWallIndex = right;
        l.LevelItemType = hazard;
        return l;
    }
    void Frames(long n) { backend.Run(n); }
    void Seconds(float s) { backend.RunSeconds(s); }
    static std::vector<engine::GameObject*> Tagged(const char* tag) {
        std::vector<engine::GameObject*> out;
        for (auto* o : engine::GameObject::FindGameObjectsWithTag(tag))
            if (!o->pendingDestroy()) out.push_back(o);
        return out;
    }
    template <typename T>
    static std::vector<T*> All() {
        std::vector<T*> out;
        for (engine::GameObject* o : engine::Engine::Get().objects())
            if (!o->pendingDestroy())
                if (auto* c = o->GetComponent<T>()) out.push_back(c);
        return out;
    }

    engine::Engine engine;
    engine::HeadlessBackend backend{engine, 1.0f / 60};
    engine::GameObject* player = nullptr;
    StandInPlayer* standIn = nullptr;
    engine::GameObject* spirit = nullptr;
    engine::CircleCollider2D* magnetReach = nullptr;
    engine::GameObject* diamondArea = nullptr;
    DiamondSpawnController* diamondSpawner = nullptr;
    WorldRig rig;
    std::unique_ptr<WorldClimb> climb;
};
