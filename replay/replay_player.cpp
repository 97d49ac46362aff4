/*
 * Puts the program into the state a recorded run began with, then plays the run's time steps and
 * input and keeps how it ended. BeforeStartUp comes first, then AfterStartUp, then for each frame
 * BeforeFrame and FrameSeconds ahead of AfterFrame. AfterFrame watches the count of scene loads
 * and begins the run once the game scene is there. From then on it alone moves the frame and the
 * place in the step runs forward, which the other two read, until done_ ends the playing.
 */
#include "replay/replay_player.h"

#include "ads/ads_manager.h"
#include "ads/ads_settings.h"
#include "engine/engine.h"
#include "engine/settings_store.h"
#include "persistence/character_info_model.h"
#include "persistence/character_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/item_info_model.h"
#include "persistence/system_environment_manager.h"
#include "replay/replay_recorder.h"
#include "replay/run_seed.h"
#include "run/game_play_status_manager.h"
#include "run/run_start.h"
#include "scene/global_manager.h"
#include "vocabulary/enum_names.h"

namespace {
constexpr int kGameScene = static_cast<int>(SceneId::Game);
constexpr int kLoadingScene = static_cast<int>(SceneId::GameLoading);
constexpr const char* kReduceMotionKey = "ReduceMotion";
}  // namespace

ReplayPlayer::ReplayPlayer(engine::Engine& engine, Replay replay)
    : engine_(engine), replay_(std::move(replay)) {}

void ReplayPlayer::BeforeStartUp() {
    const ReplaySetup& s = replay_.setup;
    // A reference to the overrides the command line uses, so the replay's values replace whatever
    // stood in these four.
    AdsSettings::Overrides& ads = AdsSettings::CommandLine();
    ads.fillRate = s.adsFill;
    ads.loadDelaySeconds = s.adsDelay;
    ads.rewardSeconds = s.adsRewardSeconds;
    ads.failToShow = s.adsFailShow;
    // The recorded keys mean what they meant then, whatever the player's own bindings.
    engine_.input().HoldBindings(s.bindings);
}

// Returns a reason only when a grade is refused, and nothing has been changed by then, as all
// grades are checked before the first write.
std::optional<std::string> ReplayPlayer::AfterStartUp() {
    const ReplaySetup& s = replay_.setup;
    GlobalManager* g = GlobalManager::Checked();
    if (!g) return std::nullopt;
    if (auto* cm = CharacterManager::Checked(); cm && cm->CharacterDict.count(s.character)) {
        CharacterModel& c = *cm->CharacterDict.at(s.character);
        // A grade the menu could never have bought is refused, as the content sets the most of each.
        for (const auto& [id, grade] : s.grades) {
            const StatsModel* stat = nullptr;
            for (const StatsModel& held : c.statsList)
                if (held.id == id) stat = &held;
            // -1 marks a stat the character lacks or one without content data. It has to differ
            // from a maximum of 0, which still allows grade 0.
            const int most = stat && stat->charStatsInfoModel ? stat->charStatsInfoModel->maxLevel : -1;
            if (most < 0)
                return std::string("grades.") + NameOf(id) + ": " + NameOf(s.character) + " has no such stat";
            if (grade > most)
                return std::string("grades.") + NameOf(id) + " is " + std::to_string(grade) +
                       ", not a grade from 0 to " + std::to_string(most);
        }
        c.characterUnlock = true;
        c.abilityUnlock = s.abilityUnlock;
        // Every stat goes back to 0 first, so a grade the player has bought but the replay does
        // not name has no effect on the run.
        for (StatsModel& stat : c.statsList) {
            stat.charStatsGrade = 0;
            for (const auto& [id, grade] : s.grades)
                if (id == stat.id) stat.charStatsGrade = grade;
        }
        for (std::size_t i = 0; i < cm->CharacterList.size(); ++i)
            if (cm->CharacterList[i]->id == s.character) cm->SetCurrentCharacterIndex(static_cast<int>(i));
    }
    // Takes each usable item down by all that is held, so the item picker cannot offer one the
    // recording did not have.
    if (auto* items = GameItemManager::Checked())
        for (const ItemModel& held : items->AvailableGameItemsToUse())
            items->ChangeItemAmountBy(held.id, -held.amount);
    if (auto* items = GameItemManager::Checked())
        for (const auto& [id, amount] : s.inventory) {
            // The change is a difference, not a new amount: with 5 recorded and 2 held it adds 3,
            // with none held it adds 5.
            const ItemModel* now = items->itemModelForId(id);
            items->ChangeItemAmountBy(id, amount - (now ? now->amount : 0));
        }
    if (auto* env = SystemEnvironmentManager::Checked()) {
        // Music and sound are switched by toggles, so each is called only when the state differs;
        // otherwise it would turn the setting the wrong way.
        if (env->systemModel.musicOn != s.music) env->ToggleMusic();
        if (env->systemModel.audioEffectOn != s.sound) env->ToggleSound();
        env->Store().SetInt(kReduceMotionKey, s.reduceMotion ? 1 : 0);
        if (s.tutorial)
            env->Store().SetInt(SystemEnvironmentManager::DidShowTutorialPageKey, 0);
        else
            env->SetDidShowTutorialPanel();
        if (s.mode == GameMode::Hero) env->UnlockHeroMode();
    }
    if (auto* records = GameRecordManager::Checked(); records && s.highScore > records->BestLevel(s.mode))
        records->AddNewRecord(s.mode, s.character, s.highScore, 0);
    g->_designerStartLevel = s.startLevel;
    // The seed has to be set before the run is started, and the start comes last so that it finds
    // the character, items and switches in place.
    RunSeed::UseForNextRun(s.seed);
    g->StartRunFromStartUp(s.mode);
    return std::nullopt;
}

void ReplayPlayer::BeforeFrame() {
    if (!started_) {
        // One load of the loading scene gets one successful tap. While the tap returns false the
        // load is not noted, so it is tried again before the next frame.
        if (engine_.activeScene() == kLoadingScene && tappedInLoad_ != engine_.clock().sceneLoads &&
            TapGameLoadingStart(engine_))
            tappedInLoad_ = engine_.clock().sceneLoads;
        return;
    }
    if (done_) return;
    // Takes the events in file order and never goes back: with events at 0, 4 and 4, both fours
    // are applied before frame 4.
    while (nextEvent_ < replay_.input.size() && replay_.input[nextEvent_].frame <= frame_)
        ApplyScriptEvent(replay_.input[nextEvent_++], engine_);
}

float ReplayPlayer::FrameSeconds(float measured) const {
    const auto& runs = replay_.steps.runs();
    if (!started_ || done_ || run_ >= runs.size()) return measured;
    return runs[run_].seconds;
}

void ReplayPlayer::BeginRun() {
    started_ = true;
    const ReplaySetup& s = replay_.setup;
    // Set before the run's first frame, because the remainder decides in which frame the first
    // fixed step falls.
    engine_.clock().fixedAccumulator = s.fixedAccumulator;
    engine_.clock().focused = s.focused;
    if (auto* ads = AdsManager::Checked()) ads->SetGameStartAdvertReady(s.startAdvertReady);
    // With no steps to play the end is taken at once; waiting for AfterFrame would count a frame
    // the recording did not have.
    if (replay_.steps.empty()) {
        done_ = true;
        result_ = RunStandingNow(0);
    }
}

void ReplayPlayer::AfterFrame() {
    if (started_ && !done_) {
        ++frame_;
        const auto& runs = replay_.steps.runs();
        // With runs of 2 and 3 frames, run_ becomes 1 after the second frame and 2 after the
        // fifth, and inRun_ starts again from 0 each time.
        if (run_ < runs.size() && ++inRun_ >= runs[run_].frames) {
            ++run_;
            inRun_ = 0;
        }
        GamePlayStatusManager* status = GamePlayStatusManager::Instance();
        // The item is looked at once, after the first frame in which the game has started, and
        // kept until the end.
        if (status && status->_gameDidStart && !itemSeen_) {
            itemSeen_ = true;
            if (status->GameItemToUse) result_.item = status->GameItemToUse->id;
        }
        if (frame_ >= replay_.steps.frames()) {
            done_ = true;
            // The next line replaces the whole result, so the item noted earlier is carried across
            // it.
            const std::optional<GameItem> item = result_.item;
            result_ = RunStandingNow(frame_);
            result_.item = item;
        }
    }
    // Stands after the counting above, so the frame in which the game scene loaded is not counted
    // and the next one is frame 0. Later loads do not begin the run again, since started_ stays
    // true.
    if (engine_.clock().sceneLoads != seenLoads_) {
        seenLoads_ = engine_.clock().sceneLoads;
        if (!started_ && engine_.activeScene() == kGameScene) BeginRun();
    }
}
