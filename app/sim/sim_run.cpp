#include "app/sim/sim_run.h"

#include <time.h>

#include <filesystem>

#include "base/static_services.h"
#include "content/content.h"
#include "drive/drive.h"
#include "engine/audio.h"
#include "engine/backend/headless/headless_audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "persistence/character_info_model.h"
#include "persistence/character_manager.h"
#include "persistence/system_environment_manager.h"
#include "replay/replay_recorder.h"
#include "replay/run_seed.h"
#include "run/game_play_status_manager.h"
#include "run/run_start.h"
#include "scene/global_manager.h"

namespace {
constexpr int kGameScene = static_cast<int>(SceneId::Game);
// Start-up and the loading screen take a few seconds; far more means something is wrong.
constexpr int kStartFrameCap = 60 * 60;

// Fresh progress, as a new player has it, but with every character to choose from.
CharacterAbility ChooseCharacter(CharacterId id) {
    CharacterManager* cm = CharacterManager::Instance();
    CharacterAbility ability = CharacterAbility::None;
    if (!cm) return ability;
    for (std::size_t i = 0; i < cm->CharacterList.size(); ++i) {
        CharacterModel& c = *cm->CharacterList[i];
        c.characterUnlock = true;
        for (StatsModel& s : c.statsList) s.charStatsGrade = 0;
        if (c.id == id) {
            cm->SetCurrentCharacterIndex(static_cast<int>(i));
            if (c.characterInfoModel && c.characterInfoModel->abilityInfoModel)
                ability = c.characterInfoModel->abilityInfoModel->id;
        }
    }
    return ability;
}
}  // namespace

namespace {
// The processor time this process has used: a run's cost, whatever else the machine is doing.
double CpuSeconds() {
    // The value has meaning only as a difference between two calls in the same process: 2 s and
    // 500,000,000 ns read as 2.5.
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
}  // namespace

SimRunResult RunOne(const SimRunPlan& plan) {
    const double started = CpuSeconds();
    SimRunResult result;
    result.index = plan.index;
    result.seed = plan.seed;
    result.mode = plan.mode;
    result.character = plan.character;
    result.skill = plan.skill ? plan.skill->name : "";

    std::error_code ec;
    std::filesystem::remove_all(plan.dataFolder, ec);
    std::filesystem::create_directories(plan.dataFolder, ec);
    drive::BeginGame(plan.dataFolder);
    engine::Random::Seed(plan.seed);
    // The game's log lines are for a person at a terminal; a thousand runs of them are noise.
    engine::LogSink previous = engine::SetLogSink([](engine::LogLevel, std::string_view) {});
    {
        engine::Engine eng;
        // Nobody listens to a simulated run: the device keeps its voices' state (what the game asks of
        // them) and makes no samples, as a headless replay's does.
        eng.audio().SetDevice(std::make_shared<engine::HeadlessAudioDevice>(
            &eng.clock(), engine::HeadlessAudioDevice::Listener::Nobody));
        RegisterGameContent(eng);
        eng.LoadScene(kStartUpSceneIndex);
        const CharacterAbility ability = ChooseCharacter(plan.character);
        GlobalManager* global = GlobalManager::Instance();
        if (auto* env = SystemEnvironmentManager::Instance()) {
            env->SetDidShowTutorialPanel();  // the autoplayer has played before
            if (plan.mode == GameMode::Hero) env->UnlockHeroMode();
        }
        RunSeed::UseForNextRun(plan.seed);
        global->StartRunFromStartUp(plan.mode);

        std::optional<ReplayRecorder> recorder;
        if (plan.record) recorder.emplace(eng, plan.version);
        Autoplayer bot(eng, *plan.skill, plan.seed, ability);
        long runFrames = 0;
        const auto frame = [&] {
            eng.Step(kSimFrameSeconds);
            if (recorder) recorder->AfterFrame();
        };
        drive::ReachGameScene(eng, frame, kStartFrameCap);
        while (eng.activeScene() == kGameScene && runFrames < kSimFrameCap) {
            bot.BeforeFrame();
            frame();
            ++runFrames;
            GamePlayStatusManager* status = GamePlayStatusManager::Instance();
            if (eng.activeScene() == kGameScene && status && status->gameEnded()) break;
        }
        const ReplayEnd end = RunStandingNow(runFrames);
        result.level = end.level;
        result.diamonds = end.diamonds;
        result.boxes = end.boxes;
        result.time = end.time;
        result.cause = GamePlayStatusManager::Instance() ? end.cause : "start";
        result.frames = runFrames;
        result.hops = bot.hops();
        result.slips = bot.slips();
        result.gameSeconds = eng.clock().time;
        if (recorder) {
            result.replay = recorder->TakeFinished();
            if (!result.replay) result.replay = recorder->InProgress();
        }
    }
    engine::SetLogSink(previous);
    drive::EndGame();
    std::filesystem::remove_all(plan.dataFolder, ec);
    result.seconds = CpuSeconds() - started;
    return result;
}
