/*
 * Wraps each engine frame in two calls. BeforeFrame advances the script clock and supplies the
 * frame's input, either from a replay or from the script and the automatic taps. AfterFrame then
 * looks at what the frame did and moves the session from running to ended to finished. Ending
 * freezes a snapshot of the run in final_, which the report and both save checks read; after that
 * only its count of added diamonds is still refreshed, until the session is finished.
 */
#include "app/hopspire/run_session.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "ingame_ui/bonus_box_controller.h"
#include "ingame_ui/game_play_ui_controller.h"
#include "persistence/character_manager.h"
#include "persistence/daily_climb.h"
#include "persistence/system_environment_manager.h"
#include "replay/replay_player.h"
#include "replay/replay_recorder.h"
#include "replay/run_seed.h"
#include "run/game_play_status_manager.h"
#include "run/run_start.h"
#include "scene/global_manager.h"
#include "vocabulary/content_names.h"

RunSession::RunSession(engine::Engine& engine, const GameOptions& options, std::vector<ScriptEvent> script,
                       std::uint64_t seed)
    : engine_(engine), options_(options), script_(std::move(script)), seed_(seed) {
    // The automatic press needs --play as well as a run without a player at the keys, headless or
    // for a screenshot.
    pressStart_ = options_.play && (options_.headless || !options_.screenshot.empty());
    // A script's keys mean what the defaults make them, whatever keys the player chose in the settings.
    if (!options_.script.empty()) engine_.input().HoldBindings(engine::Bindings::Defaults());
}

// The options are applied in order and a refusal undoes nothing: a locked Hero mode is reported
// after the character, start level and daily climb have already been set.
std::optional<std::string> RunSession::ApplyStartUpOptions() {
    GlobalManager* global = GlobalManager::Instance();
    if (!global) return std::nullopt;
    if (options_.character) {
        CharacterManager* characters = CharacterManager::Instance();
        const auto id = static_cast<CharacterId>(*options_.character);
        if (!characters || !characters->CharacterDict.count(id))
            return "there is no such character in the content";
        if (!characters->CharacterDict.at(id)->characterUnlock)
            return "that character is locked: unlock it in the menu first";
        // The manager selects by position in its list, not by id, so the id is translated into an
        // index here.
        for (std::size_t i = 0; i < characters->CharacterList.size(); ++i)
            if (characters->CharacterList[i]->id == id)
                characters->SetCurrentCharacterIndex(static_cast<int>(i));
    }
    global->_designerStartLevel = options_.startLevel;
    if (options_.daily) {
        std::string why;
        // An empty date means today in UTC; only a date that was given goes through the parser,
        // which explains a refusal in why.
        const auto date =
            options_.dailyDate.empty() ? daily::TodayUtc() : daily::ParseDate(options_.dailyDate, why);
        if (!date) return "--date " + options_.dailyDate + ": " + why;
        daily::Arm(*date);
    }
    // This comes last so that the character, start level and daily climb are in place before the
    // run is asked for.
    if (options_.play) {
        const auto mode = static_cast<GameMode>(*options_.play);
        if (mode == GameMode::Hero && !(SystemEnvironmentManager::Instance() &&
                                        SystemEnvironmentManager::Instance()->IsHeroModeUnlocked()))
            return "the Hero mode is locked: reach level 700 in Arcade or unlock it in the menu";
        global->StartRunFromStartUp(mode);
    }
    return std::nullopt;
}

void RunSession::BeforeFrame() {
    // The clock must be brought up to date first, because the script reads it to place its events.
    clock_.BeforeFrame(engine_.clock().sceneLoads, engine_.activeScene());
    if (player_) {
        player_->BeforeFrame();
        // A replay is the frame's only source of input: returning here keeps the script, the start
        // press and the end menu taps from mixing with it.
        return;
    }
    script_.BeforeFrame(clock_, engine_);
    if (pressStart_) PressStartWhenReady();
    // The taps are confined to the stretch between the run's end and its result, and to headless
    // runs; in a window the end menu is left to the player.
    if (ended_ && !finished_ && options_.headless) TakeEndMenuDefaultPath();
}

namespace {
// Frames between two taps of the default path: the open animation of a panel takes 0.3 s.
constexpr long kFramesBetweenTaps = 24;
// True only for an active panel whose scale is within 0.001 of 1 on both axes, so a panel still
// growing, say at 0.98, is not tapped yet.
bool Settled(const engine::Ref<engine::GameObject>& panel) {
    if (!panel || !panel->activeInHierarchy()) return false;
    const engine::Vector3 s = panel->transform()->localScale();
    return std::abs(s.x - 1) < 1e-3f && std::abs(s.y - 1) < 1e-3f;
}
}  // namespace

void RunSession::TapWidget(engine::GameObject* widget) {
    // The wait restarts only when the tap was accepted, so a refused one is tried again on the
    // next frame. The leading colons reach the free function that this method's name hides.
    if (::TapWidget(engine_, widget)) lastTapFrame_ = engine_.clock().frameCount;
}

// Makes at most one tap per call and keeps no step counter: it works out the next step from what
// the screen shows, so it can be called every frame.
void RunSession::TakeEndMenuDefaultPath() {
    GamePlayUIController* screen = GamePlayUIController::Instance();
    if (!screen || !screen->endMenuShown() || screen->resultShown()) return;
    // lastTapFrame_ starts at -1000, so the first tap never waits; after a tap at frame 500 the
    // next can come at frame 524.
    if (engine_.clock().frameCount - lastTapFrame_ < kFramesBetweenTaps) return;
    if (screen->completeOfferOpen()) {
        if (Settled(screen->adverts.completePanel) && screen->adverts.completeCancelButton)
            TapWidget(screen->adverts.completeCancelButton->gameObject());
        // While the offer is open nothing else is tapped, even if its cancel button is not ready.
        return;
    }
    if (!screen->bonusOpen() || !Settled(screen->endOfRun.bonusPanel)) return;
    // The first unopened box takes this call's tap, so the done button below is reached only once
    // every box on the page is open.
    for (BonusBoxController* box : screen->pageBoxes())
        if (!box->opened()) {
            TapWidget(box->gameObject());
            return;
        }
    if (screen->endOfRun.bonusDoneButton && screen->endOfRun.bonusDoneButton->IsInteractable())
        TapWidget(screen->endOfRun.bonusDoneButton->gameObject());
}

void RunSession::PressStartWhenReady() {
    // One press per scene load: coming back to the loading scene raises the load count and allows
    // another.
    if (engine_.activeScene() != ToInt(SceneId::GameLoading) || pressedInLoad_ == engine_.clock().sceneLoads)
        return;
    // The load is marked only if the tap worked; until then each frame tries again.
    if (TapGameLoadingStart(engine_)) pressedInLoad_ = engine_.clock().sceneLoads;
}

// Every save goes to the same path. replaySaved_ stays set after a first success, while
// replayFailed_ follows the latest attempt, which is why Saved tests both.
void RunSession::SaveReplay(const Replay& replay) {
    std::string error;
    if (replay.Save(options_.record, error)) {
        replaySaved_ = true;
        replayFailed_ = false;
    } else {
        replayFailed_ = true;
        std::fprintf(stderr, "hopspire: %s\n", error.c_str());
    }
}

void RunSession::SaveRecordingOnExit() {
    // Once a finished run's replay has been written, an unfinished one must not replace it.
    if (!recorder_ || replaySaved_) return;
    if (auto r = recorder_->InProgress()) SaveReplay(*r);
}

void RunSession::AfterFrame() {
    // The recorder runs before the early returns below, so it goes on seeing frames after the
    // session has finished.
    if (recorder_) {
        recorder_->AfterFrame();
        if (auto r = recorder_->TakeFinished()) SaveReplay(*r);
    }
    if (player_) {
        player_->AfterFrame();
        // The snapshot is taken once, on the frame the replay finishes; its cause comes from the
        // replay's own result rather than from the status manager.
        if (player_->done() && !ended_) {
            final_ = Snapshot();
            final_.record.outcome.cause = player_->result().cause;
            ended_ = true;
        }
        finished_ = player_->done();
        return;
    }
    // A --play run reports its end; so does, in the browser, the first run of a page asked for its end line.
    if (finished_ || !(options_.play || options_.json)) return;
    // Later frames skip this block, so the level, time and cause stay those of the moment the run
    // ended.
    if (!ended_) {
        GamePlayStatusManager* status = GamePlayStatusManager::Instance();
        if (!status || !status->gameEnded()) return;
        final_ = Snapshot();
        final_.record.outcome.cause = RunEndCauseName(status->endCause);
        ended_ = true;
    }
    GamePlayUIController* screen = GamePlayUIController::Instance();
    // Read again on each frame until the session is finished, because the end menu can still add
    // diamonds after the run itself is over.
    if (screen) final_.added = screen->keeper().diamondsAdded();
    // Only a headless run waits for its result; a watched one is the player's to go on with.
    if (!options_.headless || !screen || screen->resultShown()) finished_ = true;
}

// Collects the run's state from whichever managers exist; without one, its fields keep their
// earlier or default values.
RunSession::Report RunSession::Snapshot() const {
    Report r;
    RunRecord& rec = r.record;
    rec.seed = RunSeed::Current().value_or(seed_);
    r.daily = daily::RunDate();
    if (player_) {
        rec.mode = player_->replay().setup.mode;
        rec.character = player_->replay().setup.character;
    }
    if (GlobalManager* g = GlobalManager::Instance()) {
        // A manager that has no mode set falls back to the one given with --play. Whatever is
        // chosen here replaces the mode taken from a replay above.
        rec.mode = g->_startGameMode == GameMode::None && options_.play
                       ? static_cast<GameMode>(*options_.play)
                       : g->_startGameMode;
        if (auto* c = CharacterManager::Instance(); c && c->CurrentCharacter)
            rec.character = c->CurrentCharacter->id;
        else if (options_.character)
            rec.character = static_cast<CharacterId>(*options_.character);
    }
    if (GamePlayStatusManager* s = GamePlayStatusManager::Instance()) {
        rec.outcome.level = s->PlayerCurrentLevelCounter;
        rec.outcome.diamonds = s->DiamondNumber;
        rec.outcome.boxes = s->BoxNumber;
        rec.outcome.time = s->RunTime();
    }
    // The frame that just ran is the last one counted.
    if (auto f = clock_.FrameOf(ToInt(SceneId::Game))) rec.outcome.frames = *f + 1;
    return r;
}

bool RunSession::Saved(bool savesOnDisk) const {
    // A run stopped by the frame limit has no result to keep, so it never counts as saved.
    const bool resultKept = ended_ && final_.record.outcome.cause != "frames";
    return resultKept && savesOnDisk && daily::AllRecorded() &&
           (options_.record.empty() || (replaySaved_ && !replayFailed_));
}

// Not the opposite of Saved: a run that has not ended, or was stopped by the frame limit, is
// neither saved nor failed unless writing its replay failed.
bool RunSession::SaveFailed(bool savesOnDisk) const {
    return replayFailed_ ||
           (ended_ && final_.record.outcome.cause != "frames" && (!savesOnDisk || !daily::AllRecorded()));
}

std::string RunSession::ReportLine(bool stoppedByFrames, bool savesOnDisk) const {
    // A copy, so the cause set below changes this report and not final_. Without an ended run the
    // figures are those of the present moment.
    Report r = ended_ ? final_ : Snapshot();
    RunOutcome& o = r.record.outcome;
    if (!ended_ && stoppedByFrames) o.cause = "frames";
    const bool saved = Saved(savesOnDisk);
    if (options_.json) {
        nlohmann::ordered_json j = RunRecordJson(r.record);
        // "frames" are the run's own (the game scene's, as a replay counts them); these are every frame
        // the game ran, start-up and loading included: N when --frames N stopped it.
        j["framesRun"] = engine_.clock().frameCount;
        j["added"] = r.added;
        j["saved"] = saved;
        if (r.daily) j["daily"] = daily::FormatDate(*r.daily);
        return j.dump();
    }
    const std::string how = (r.daily ? "of the daily climb " + daily::FormatDate(*r.daily) + " " : "") +
                            (o.cause == "frames" ? "stopped by --frames" : "ended by " + o.cause);
    // snprintf cuts a longer sentence to 399 characters rather than overrunning the buffer.
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "hopspire: run %s at level %d with %d diamonds and %d boxes after %.2f s (%ld frames, seed "
                  "%llu, %s, %s); %d diamonds added, %s",
                  how.c_str(), o.level, o.diamonds, o.boxes, o.time, o.frames,
                  static_cast<unsigned long long>(r.record.seed), RunModeWord(r.record.mode),
                  RunCharacterWord(r.record.character), r.added, saved ? "saved" : "not saved");
    return buf;
}

// A replay's seed wins over --seed, since the recorded run can only be repeated from its own seed.
std::uint64_t SeedSession(const GameOptions& options, const std::optional<Replay>& replay) {
    if (replay)
        engine::Random::Seed(replay->setup.seed);
    else if (options.seed)
        engine::Random::Seed(*options.seed);
    else
        engine::Random::SeedFromSystem();
    // Read back from the generator so that a seed chosen by the system can be reported and used
    // again too.
    const std::uint64_t seed = engine::Random::CurrentSeed();
    if (!replay) RunSeed::StartSessionAt(seed);
    return seed;
}
