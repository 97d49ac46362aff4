// A climbing run's frames allocate nothing unless they make something: the player hops up level after
// level (the world spawning ahead and collected behind), and every frame that made no component and
// destroyed no object is counted on its own. Such a frame may still start what was made a little earlier
// (a hazard's first path, an area's first shape), which allocates once in a thing's life; what must not
// happen is a frame's own work allocating, which would show in every steady frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "alloc/counting_allocator.h"
#include "base/static_services.h"
#include "content/content.h"
#include "drive/drive.h"
#include "engine/assets.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/random.h"
#include "persistence/system_environment_manager.h"
#include "run/game_play_status_manager.h"
#include "run/player_controller.h"
#include "scene/global_manager.h"
#include "vocabulary/content_names.h"
#include "world/platform_controller.h"

using namespace engine;

namespace {
// A direction that lands on a platform of the next level, as a player sees it (0 when none).
float SafeDirection() {
    auto* status = GamePlayStatusManager::Instance();
    auto* player = GameObject::Find(names::object::Player);
    const int next = status->PlayerCurrentLevelCounter + 1;
    const int column = static_cast<int>(std::lround(player->transform()->position().x / 2.5f)) + 4;
    for (GameObject* o : GameObject::FindGameObjectsWithTag(names::tag::Platform))
        if (auto* pc = o->GetComponent<PlatformController>(); pc && pc->dataModel.level == next) {
            if (pc->dataModel.Index == column + 1) return 1;
            if (pc->dataModel.Index == column - 1) return -1;
        }
    return 0;
}
}  // namespace

TEST(RunAllocation, SteadyFramesOfAClimbingRunAllocateNothing) {
    TempDir data;
    drive::BeginGame(data.path());
    Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
    Random::Seed(7);
    auto eng = std::make_unique<Engine>();
    {
        RegisterGameContent(*eng);
        eng->LoadScene(kStartUpSceneIndex);
        HeadlessBackend backend(*eng, 1.0f / 60, HeadlessBackend::Sound::Unheard);
        SystemEnvironmentManager::Instance()->SetDidShowTutorialPanel();
        ASSERT_TRUE(drive::EnterRun(*eng, GameMode::Arcade, [&] { backend.StepFrame(); }));
        auto* status = GamePlayStatusManager::Instance();
        const int startLevel = status->PlayerCurrentLevelCounter;
        long steady = 0, steadyAllocating = 0, allocationsInSteady = 0, allocationsInAll = 0;
        for (long frame = 0; frame < 60 * 40 && !status->gameEnded(); ++frame) {
            // Reading the platforms is the test's own doing: not counted.
            if (frame % 20 == 0) eng->input().SetVirtual("Horizontal", SafeDirection());
            if (frame % 20 == 2) eng->input().SetVirtual("Horizontal", 0);
            const std::uint64_t made = eng->componentsMade();
            const std::size_t objects = eng->objects().size();
            g_allocations = 0;
            g_counting = true;
            backend.StepFrame();
            g_counting = false;
            allocationsInAll += g_allocations;
            // The first seconds fill every list and pool to its working size.
            if (frame < 300 || eng->componentsMade() != made || eng->objects().size() != objects) continue;
            ++steady;
            allocationsInSteady += g_allocations;
            if (g_allocations > 0) ++steadyAllocating;
        }
        const int climbed = status->PlayerCurrentLevelCounter - startLevel;
        EXPECT_GT(climbed, 40) << "the player really climbed";
        EXPECT_GT(steady, 300) << "many frames make nothing";
        EXPECT_LE(steadyAllocating * 20, steady)
            << allocationsInSteady << " allocations in " << steadyAllocating << " of " << steady
            << " steady frames (" << allocationsInAll << " in all)";
    }
    eng.reset();
    drive::EndGame();
}
