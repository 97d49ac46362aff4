/*
 * Builds a Replay while the game scene runs. Begin reads the set-up from the managers once a new
 * load of the scene is noticed; after that the input observer appends events as they are fed, and
 * AfterFrame appends the time step of the frame just run. When the run ends or the scene is left,
 * AfterFrame moves the replay into finished_, where TakeFinished picks it up. The count of
 * recorded steps numbers the events.
 */
#include "replay/replay_recorder.h"

#include "ads/ads_manager.h"
#include "ads/simulated_advert_provider.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/settings_store.h"
#include "persistence/character_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/item_info_model.h"
#include "persistence/system_environment_manager.h"
#include "replay/run_seed.h"
#include "run/game_play_status_manager.h"
#include "scene/global_manager.h"

namespace {
constexpr int kGameScene = static_cast<int>(SceneId::Game);
// The settings store key of the reduce-motion switch.
constexpr const char* kReduceMotionKey = "ReduceMotion";
}  // namespace

// A manager that does not exist leaves its fields of the set-up at their defaults.
ReplaySetup CaptureReplaySetup(engine::Engine& engine, const std::string& version) {
    ReplaySetup s;
    s.version = version;
    s.seed = RunSeed::Current().value_or(0);
    GlobalManager* g = GlobalManager::Checked();
    if (g) {
        s.mode = g->_startGameMode == GameMode::None ? GameMode::Arcade : g->_startGameMode;
        s.startLevel = g->_designerStartLevel;
    }
    if (auto* cm = CharacterManager::Checked()) {
        // With no character chosen yet the first in the list is made current, which changes the
        // manager itself, so that the set-up can name a character.
        if (!cm->CurrentCharacter && !cm->CharacterList.empty()) cm->SetCurrentCharacterIndex(0);
        if (const auto& c = cm->CurrentCharacter) {
            s.character = c->id;
            s.abilityUnlock = c->abilityUnlock;
            for (const StatsModel& stat : c->statsList) s.grades.emplace_back(stat.id, stat.charStatsGrade);
        }
    }
    if (auto* items = GameItemManager::Checked())
        for (const ItemModel& item : items->AvailableGameItemsToUse())
            s.inventory.emplace_back(item.id, item.amount);
    if (auto* env = SystemEnvironmentManager::Checked()) {
        s.music = env->systemModel.musicOn;
        s.sound = env->systemModel.audioEffectOn;
        s.tutorial = env->ShouldShowTutorialPanel();
        s.reduceMotion = env->Store().GetInt(kReduceMotionKey) > 0;
    }
    // Read after the mode is settled above, since the best level is looked up by mode.
    if (auto* records = GameRecordManager::Checked()) s.highScore = records->BestLevel(s.mode);
    if (auto* ads = AdsManager::Checked()) {
        s.startAdvertReady = ads->GameStartAdvertReady();
        if (auto* sim = dynamic_cast<SimulatedAdvertProvider*>(ads->provider())) {
            s.adsFill = sim->settings().fillRate;
            s.adsDelay = sim->settings().loadDelaySeconds;
            s.adsRewardSeconds = sim->settings().rewardSeconds;
            s.adsFailShow = sim->settings().failToShow;
        }
    }
    s.bindings = engine.input().bindings();
    s.fixedAccumulator = engine.clock().fixedAccumulator;
    s.focused = engine.clock().focused;
    return s;
}

ReplayEnd RunStandingNow(long frames) {
    ReplayEnd e;
    e.frames = frames;
    if (GamePlayStatusManager* s = GamePlayStatusManager::Instance()) {
        e.level = s->PlayerCurrentLevelCounter;
        e.diamonds = s->DiamondNumber;
        e.boxes = s->BoxNumber;
        e.time = s->RunTime();
        e.cause = s->gameEnded() ? RunEndCauseName(s->endCause) : "frames";
    }
    return e;
}

ReplayRecorder::ReplayRecorder(engine::Engine& engine, std::string version)
    : engine_(engine), version_(std::move(version)) {
    engine_.input().SetFeedObserver([this](const engine::InputFeed& feed) {
        if (!active_) return;
        if (auto e = ScriptEventFromFeed(feed)) {
            // Input is fed before its frame's step is added: with 5 steps recorded (frames 0 to 4)
            // the event belongs to frame 5.
            e->frame = current_.steps.frames();
            current_.input.push_back(*e);
        }
    });
}

ReplayRecorder::~ReplayRecorder() {
    // The observer holds a pointer to this recorder, so it must not outlive it.
    engine_.input().SetFeedObserver({});
}

void ReplayRecorder::Begin() {
    current_ = Replay{};
    current_.setup = CaptureReplaySetup(engine_, version_);
    focused_ = current_.setup.focused;
    itemSeen_ = false;
    active_ = true;
}

ReplayEnd ReplayRecorder::Snapshot() const {
    ReplayEnd e = RunStandingNow(current_.steps.frames());
    // RunStandingNow does not know the item; AfterFrame noted it in current_.end when the run
    // started.
    e.item = current_.end.item;
    return e;
}

void ReplayRecorder::AfterFrame() {
    const engine::Clock& clock = engine_.clock();
    if (active_) {
        current_.steps.Add(clock.unscaledDeltaTime);
        if (clock.focused != focused_) {
            focused_ = clock.focused;
            ScriptEvent e;
            e.kind = ScriptEvent::Kind::Focus;
            e.down = focused_;
            // This frame's step is already added, so its own number is one less: the sixth step is
            // frame 5.
            e.frame = current_.steps.frames() - 1;
            current_.input.push_back(e);
        }
        GamePlayStatusManager* status = GamePlayStatusManager::Instance();
        // Noted once, on the first frame after the start, because GameItemDidUse later empties
        // GameItemToUse.
        if (status && status->_gameDidStart && !itemSeen_) {
            itemSeen_ = true;
            if (status->GameItemToUse) current_.end.item = status->GameItemToUse->id;
        }
        if (!status || status->gameEnded() || engine_.activeScene() != kGameScene) {
            // Snapshot reads current_, so it must come before the move.
            current_.end = Snapshot();
            finished_ = std::move(current_);
            current_ = Replay{};
            active_ = false;
        }
    }
    // Comes after the recording above, so the frame that loaded the scene adds no step to the new
    // run.
    if (clock.sceneLoads != seenLoads_) {
        seenLoads_ = clock.sceneLoads;
        if (engine_.activeScene() == kGameScene) Begin();
    }
}

std::optional<Replay> ReplayRecorder::TakeFinished() {
    std::optional<Replay> r = std::move(finished_);
    // A moved-from optional still counts as holding a value; without the reset the next call would
    // hand out a hollow replay.
    finished_.reset();
    return r;
}

std::optional<Replay> ReplayRecorder::InProgress() const {
    if (!active_) return std::nullopt;
    Replay r = current_;
    r.end = Snapshot();
    return r;
}
