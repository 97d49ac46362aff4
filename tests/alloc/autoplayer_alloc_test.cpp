// The simulator's autoplayer allocates nothing in a frame once it has settled into a run: its looks go into
// a ring of earlier looks whose lists keep their room, and what the looks keep of the layers from one look
// to the next keeps its room too. Only a list that grows past the longest it has been may allocate.
#include <gtest/gtest.h>

#include <memory>

#include "alloc/counting_allocator.h"
#include "app/sim/autoplayer.h"
#include "content/content.h"
#include "drive/drive.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/backend/headless/headless_audio.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "persistence/system_environment_manager.h"
#include "replay/run_seed.h"
#include "run/game_play_status_manager.h"
#include "scene/global_manager.h"

using namespace engine;

TEST(AutoplayerAllocation, SettledFramesOfTheAutoplayerAllocateNothing) {
    TempDir data;
    drive::BeginGame(data.path());
    Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
    constexpr std::uint64_t kSeed = 7;
    Random::Seed(kSeed);
    {
        Engine eng;
        eng.audio().SetDevice(
            std::make_shared<HeadlessAudioDevice>(&eng.clock(), HeadlessAudioDevice::Listener::Nobody));
        RegisterGameContent(eng);
        eng.LoadScene(kStartUpSceneIndex);
        SystemEnvironmentManager::Instance()->SetDidShowTutorialPanel();
        RunSeed::UseForNextRun(kSeed);
        GlobalManager::Instance()->StartRunFromStartUp(GameMode::Arcade);
        ASSERT_TRUE(drive::ReachGameScene(
            eng, [&] { eng.Step(1.0f / 60); }, 3600));
        Autoplayer bot(eng, *SkillNamed("typical"), kSeed, CharacterAbility::None);
        auto* status = GamePlayStatusManager::Instance();
        long settled = 0, allocating = 0;
        for (long frame = 0; frame < 60 * 60 && !status->gameEnded(); ++frame) {
            g_allocations = 0;
            g_counting = true;
            bot.BeforeFrame();
            g_counting = false;
            // The first seconds fill its memory of looks and its lists; from then on it has settled.
            if (frame >= 60 * 5) {
                ++settled;
                allocating += g_allocations > 0;
            }
            eng.Step(1.0f / 60);
        }
        EXPECT_GT(settled, 60 * 20) << "the run ended too soon to tell";
        // A list growing past its longest may allocate now and then: well under one frame in a hundred.
        EXPECT_LE(allocating * 100, settled) << allocating << " of " << settled << " frames allocated";
        RecordProperty("allocating_frames", static_cast<int>(allocating));
    }
    drive::EndGame();
}
