// A whole game on the headless backend at 60 frames a second: the game's content, a fresh data folder,
// start-up in scene 0 and the run in scene 2, with helpers to hold directions, press buttons and find
// the run's pieces.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "ads/analytics_service.h"
#include "content/content.h"
#include "content/templates.h"
#include "engine/assets.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "hazards/collectable_controller.h"
#include "ingame_ui/game_play_ui_controller.h"
#include "persistence/character_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "replay/static_services.h"
#include "run/game_play_status_manager.h"
#include "run/gameloading_controller.h"
#include "run/lava_controller.h"
#include "run/player_controller.h"
#include "scene/global_manager.h"
#include "scene/scene_transition_controller.h"
#include "support/temp_dir.h"
#include "world/platform_controller.h"
#include "world/spawner.h"

class RunTest : public ::testing::Test {
  protected:
    RunTest() {
        engine::SetDataFolder(data.path());
        ResetStaticServices();
        engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
        engine::Random::Seed(11);
        RegisterGameContent(eng);
    }
    ~RunTest() override {
        ResetStaticServices();
        engine::SetDataFolder("");
    }

    // Scene 0 with its managers, progress loaded; nothing stepped yet.
    void StartUp() { eng.LoadScene(kStartUpSceneIndex); }

    // Start-up, then straight to the game-loading screen in the mode, its start button pressed once it is
    // enabled; returns once the game scene has run its first frame.
    void StartRun(GameMode mode = GameMode::Arcade, std::optional<CharacterId> who = {}, int startLevel = 0) {
        StartUp();
        if (who) Choose(*who);
        EnterRun(mode, startLevel);
    }
    // The second half of StartRun, for a test that changes the loaded progress in between.
    void EnterRun(GameMode mode = GameMode::Arcade, int startLevel = 0) {
        GlobalManager::Instance->_designerStartLevel = startLevel;
        GlobalManager::Instance->StartRunFromStartUp(mode);
        for (int i = 0; i < 600 && eng.activeScene() != ToInt(SceneId::Game); ++i) {
            if (eng.activeScene() == ToInt(SceneId::GameLoading)) PressStartIfReady();
            Frame();
        }
        ASSERT_EQ(eng.activeScene(), ToInt(SceneId::Game));
        Frame();
        ASSERT_NE(status(), nullptr);
        ASSERT_NE(player(), nullptr);
    }

    // The character for the run, unlocked for the test as the menu would have it.
    static void Choose(CharacterId id) {
        auto* cm = CharacterManager::Instance;
        for (std::size_t i = 0; i < cm->CharacterList.size(); ++i)
            if (cm->CharacterList[i]->id == id) {
                cm->CharacterList[i]->characterUnlock = true;
                cm->SetCurrentCharacterIndex(static_cast<int>(i));
            }
    }

    void PressStartIfReady() {
        engine::GameObject* canvas = engine::GameObject::Find("Canvas");
        auto* loading = canvas ? canvas->GetComponent<GameloadingController>() : nullptr;
        if (!loading || !loading->loadingComplete()) return;
        Tap(loading->_startButton->gameObject());
    }

    void Frame(long n = 1) { backend.Run(n); }
    // Frames at another rate than the fixture's 60 a second.
    void FramesAt(int fps, long n) {
        for (long i = 0; i < n; ++i) backend.StepFrame(1.0f / static_cast<float>(fps));
    }
    void Seconds(float s) { backend.RunSeconds(s); }

    // Holds the direction (-1, 0, +1) from the next frame on.
    void Hold(float direction) { eng.input().SetVirtual("Horizontal", direction); }
    // One hop: the direction held for two frames, then released; returns when the hop has had time to land.
    void Hop(float direction) {
        Hold(direction);
        Frame(2);
        Hold(0);
        Seconds(0.3f);
    }
    // Runs frames until the condition holds or the frames run out; true when it held.
    template <class F>
    bool RunUntil(F cond, long maxFrames = 3600) {
        for (long i = 0; i < maxFrames; ++i) {
            if (cond()) return true;
            Frame();
        }
        return cond();
    }

    // Whether level `level` has a platform in column `column`.
    static bool PlatformAt(int level, int column) {
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("Platform"))
            if (auto* pc = o->GetComponent<PlatformController>())
                if (pc->dataModel.level == level && pc->dataModel.Index == column && !o->pendingDestroy())
                    return true;
        return false;
    }
    // The player's column (1 to 7).
    int column() const { return static_cast<int>(std::lround(playerAt().x / 2.5f)) + 4; }
    // A direction that lands on a platform of the next level (the right one when both do), or 0.
    float SafeDirection() const {
        const int next = status()->PlayerCurrentLevelCounter + 1;
        if (PlatformAt(next, column() + 1)) return +1;
        if (PlatformAt(next, column() - 1)) return -1;
        return 0;
    }
    // A direction that lands on nothing, or 0.
    float GapDirection() const {
        const int next = status()->PlayerCurrentLevelCounter + 1;
        if (!PlatformAt(next, column() + 1)) return +1;
        if (!PlatformAt(next, column() - 1)) return -1;
        return 0;
    }

    // Takes away every platform above level 0, every wall piece and every item, so a test lays out the
    // levels it needs (batches spawned later add their own).
    void ClearWorld() {
        for (const char* tag : {"Platform", "Wall", "Trap", "Enermy"})
            for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(tag)) {
                auto* pc = o->GetComponent<PlatformController>();
                if (pc && pc->dataModel.level == 0) continue;
                engine::Destroy(o);
            }
        for (engine::GameObject* o : eng.objects())
            if (o->GetComponent<CollectableController>()) engine::Destroy(o);
        Frame();
    }
    engine::GameObject* PlacePlatform(int level, int column, PlatformSpawnItem item = PlatformSpawnItem::None,
                                      float value = 0) {
        return Spawner::DoSpawnAPlatform(level, PlatformDataModel{column, item, value, level});
    }
    // An object on a layer with a contact area where the player stands (or at `at`), counting the
    // notifications it hears.
    struct Probe : engine::Component, IPlayerCollisionInterface {
        int touched = 0, bombed = 0;
        void HandlePlayerCollision() override { ++touched; }
        void HandleBombCollision() override { ++bombed; }
    };
    Probe* PlaceProbe(const char* layer, const char* tag, engine::Vector3 at) {
        engine::GameObject* o = engine::GameObject::Create(std::string("Probe") + layer);
        o->SetLayer(layer);
        o->SetTag(tag);
        o->transform()->SetPosition(at);
        o->AddComponent<engine::BoxCollider2D>(engine::Vector2{0.6f, 0.6f});
        return o->AddComponent<Probe>();
    }
    // The lava over the player's feet, held there.
    void DropLavaOnPlayer() {
        lava()->PauseMoving();
        lava()->transform()->SetPosition(playerAt() + engine::Vector3{0, 0.5f, 0});
    }
    // Once the transition into the run has faded back in.
    void WaitForTransition() {
        RunUntil([&] { return !GlobalManager::Instance->transitionController->isTransitioning(); }, 120);
    }
    // Where something touches the standing player's contact box.
    engine::Vector3 Touch() const { return playerAt() + engine::Vector3{0, 0.5f, 0}; }
    CollectableController* PlaceCollectable(PlatformSpawnItem type, engine::Vector3 at, float value = 0) {
        const char* path =
            type == PlatformSpawnItem::ToxicGas ? TemplatePaths::Gas : TemplatePaths::Collectable;
        engine::GameObject* o = eng.Instantiate(path, at);
        auto* c = o->GetComponent<CollectableController>();
        c->setCollectableType(type);
        if (type == PlatformSpawnItem::Diamond) c->SetValue(value);
        return c;
    }
    // Lands from level L to L + 1 on a platform the test places, zig-zagging between two columns; the
    // world is cleared first.
    void HopUpOnce() {
        const int next = status()->PlayerCurrentLevelCounter + 1;
        const float dir = column() >= 5 ? -1 : +1;
        PlacePlatform(next, column() + static_cast<int>(dir));
        Hop(dir);
    }

    void Tap(engine::GameObject* widget) {
        const engine::Vector2 at = widget->GetComponent<engine::RectTransform>()->CanvasPosition();
        eng.input().PushPointer({engine::PointerEvent::Type::Down, 0, at});
        eng.input().PushPointer({engine::PointerEvent::Type::Up, 0, at});
        Frame();
    }
    void Key(engine::Key k) {
        eng.input().SetKey(k, true);
        Frame();
        eng.input().SetKey(k, false);
        Frame();
    }
    void Pad(engine::GamepadButton b) {
        eng.input().SetGamepadButton(b, true);
        Frame();
        eng.input().SetGamepadButton(b, false);
        Frame();
    }

    GamePlayStatusManager* status() const { return GamePlayStatusManager::Instance; }
    GamePlayUIController* screen() const { return GamePlayUIController::Instance; }
    PlayerController* player() const {
        engine::GameObject* o = engine::GameObject::Find("RobinWrapper");
        return o ? o->GetComponent<PlayerController>() : nullptr;
    }
    LavaController* lava() const {
        engine::GameObject* o = engine::GameObject::Find("Lava");
        return o ? o->GetComponent<LavaController>() : nullptr;
    }
    engine::Vector3 playerAt() const { return player()->transform()->position(); }

    TempDir data;
    engine::Engine eng;
    engine::HeadlessBackend backend{eng, 1.0f / 60.0f};
};
