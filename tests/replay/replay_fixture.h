// Runs recorded and told again: a run is played on a fresh engine with a recorder watching, its input
// given only as a player gives it (the axis, keys, taps on the screen's widgets), each frame as long as the
// test says; then the replay is played on another fresh engine in a data folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/static_services.h"
#include "content/content.h"
#include "drive/drive.h"
#include "engine/assets.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "ingame_ui/game_item_picker_controller.h"
#include "ingame_ui/game_play_ui_controller.h"
#include "persistence/character_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/system_environment_manager.h"
#include "replay/replay_player.h"
#include "replay/replay_recorder.h"
#include "replay/run_seed.h"
#include "run/game_play_status_manager.h"
#include "run/player_controller.h"
#include "run/run_start.h"
#include "scene/global_manager.h"
#include "support/temp_dir.h"
#include "world/platform_controller.h"

// What a test's player sees and does in a frame of the run.
struct RunFrame {
    engine::Engine& eng;
    long frame;  // of the game scene, from 0
    GamePlayStatusManager* status() const { return GamePlayStatusManager::Instance(); }
    GamePlayUIController* screen() const { return GamePlayUIController::Instance(); }
    PlayerController* player() const {
        engine::GameObject* o = engine::GameObject::Find("RobinWrapper");
        return o ? o->GetComponent<PlayerController>() : nullptr;
    }
    void Axis(float v) const { eng.input().SetVirtual("Horizontal", v); }
    void Key(engine::Key k, bool down) const { eng.input().SetKey(k, down); }
    // Taps the cell of the item in the open item picker.
    void TapPickerCell(GameItem id) const {
        for (engine::Transform* t : screen()->picker.scrollViewContent->transform()->children())
            if (auto* cell = t->gameObject()->GetComponent<GameItemPickerController>();
                cell && cell->itemId == id)
                Tap(cell->_pickButton->gameObject());
    }
    void Tap(engine::GameObject* widget) const { EXPECT_TRUE(TapWidget(eng, widget)); }
    // A direction that lands on a platform of the next level, as a player sees it (0 when none).
    float SafeDirection() const {
        const int next = status()->PlayerCurrentLevelCounter + 1;
        const int column = static_cast<int>(std::lround(player()->transform()->position().x / 2.5f)) + 4;
        float best = 0;
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("Platform"))
            if (auto* pc = o->GetComponent<PlatformController>(); pc && pc->dataModel.level == next) {
                if (pc->dataModel.Index == column + 1) return +1;
                if (pc->dataModel.Index == column - 1) best = -1;
            }
        return best;
    }
};

class ReplayTest : public ::testing::Test {
  protected:
    static constexpr const char* kVersion = "test-1";

    struct Recording {
        Replay replay;
        ReplayEnd live;         // how the run stood as it ended, read from the run itself
        bool paused = false;    // the time scale was 0 at some frame
        bool flew = false;      // a rocket flight was under way at some frame
        bool itemUsed = false;  // an item was picked and then used up
    };

    ~ReplayTest() override { drive::EndGame(); }

    // A fresh engine at start-up in its own data folder, the managers made and progress read.
    std::unique_ptr<engine::Engine> StartUp(const TempDir& data) {
        drive::BeginGame(data.path());
        engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
        auto eng = std::make_unique<engine::Engine>();
        RegisterGameContent(*eng);
        eng->LoadScene(kStartUpSceneIndex);
        return eng;
    }

    // Plays a run: `prepare` after start-up (progress as the player has it), then into the run; before
    // every frame of the game scene `play` gives the input, and `frameSeconds` says how long the frame is.
    Recording Record(std::uint64_t seed, const std::function<void()>& prepare,
                     const std::function<void(const RunFrame&)>& play,
                     const std::function<float(long)>& frameSeconds = {}, long maxFrames = 4000) {
        Recording out;
        TempDir data;
        auto eng = StartUp(data);
        engine::HeadlessBackend backend(*eng);
        SystemEnvironmentManager::Instance()->SetDidShowTutorialPanel();
        if (prepare) prepare();
        RunSeed::UseForNextRun(seed);
        ReplayRecorder recorder(*eng, kVersion);
        long frame = 0;
        EXPECT_TRUE(drive::EnterRun(*eng, GameMode::Arcade, [&] {
            backend.StepFrame();
            recorder.AfterFrame();
        }));
        for (; frame < maxFrames; ++frame) {
            play(RunFrame{*eng, frame});
            backend.StepFrame(frameSeconds ? frameSeconds(frame) : backend.frameSeconds());
            recorder.AfterFrame();
            GamePlayStatusManager* status = GamePlayStatusManager::Instance();
            if (eng->clock().timeScale == 0) out.paused = true;
            if (RunFrame{*eng, frame}.player()->_isFlying) out.flew = true;
            if (status->gameEnded()) break;
        }
        out.live = RunStandingNow(frame + 1);
        out.itemUsed = GamePlayStatusManager::Instance()->_gameDidStart &&
                       !GamePlayStatusManager::Instance()->GameItemToUse;
        std::optional<Replay> r = recorder.TakeFinished();
        if (!r) r = recorder.InProgress();
        EXPECT_TRUE(r.has_value());
        if (r) out.replay = std::move(*r);
        return out;
    }

    // Tells the replay again on a fresh engine, as `hopspire --replay` does headless; how the run ended.
    // With `frames`, the digest of every frame drawn goes there too.
    ReplayEnd Play(const Replay& replay, std::uint64_t noiseBeforeTheRun = 0,
                   std::vector<std::uint64_t>* frames = nullptr) {
        TempDir data;
        ReplayPlayer* p = nullptr;
        drive::BeginGame(data.path());
        engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
        auto eng = std::make_unique<engine::Engine>();
        ReplayPlayer player(*eng, replay);
        p = &player;
        p->BeforeStartUp();
        RegisterGameContent(*eng);
        eng->LoadScene(kStartUpSceneIndex);
        engine::HeadlessBackend backend(*eng);
        if (frames) backend.KeepFrames();
        // Whatever the game draws before the run must not change it.
        for (std::uint64_t i = 0; i < noiseBeforeTheRun; ++i) engine::Random::Next();
        p->AfterStartUp();
        for (long i = 0; i < 20000 && !p->done(); ++i) {
            p->BeforeFrame();
            backend.StepFrame(p->FrameSeconds(backend.frameSeconds()));
            p->AfterFrame();
        }
        EXPECT_TRUE(p->done());
        if (frames) *frames = backend.frameHashes();
        return p->result();
    }
};
