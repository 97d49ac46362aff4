/*
 * Two flags, raised before the work they guard, make keeping and reporting a run one-time steps.
 * Reporting reads the copy that keeping made, so KeepRun has to come first. Diamonds are counted
 * by comparing the inventory before and after each change.
 */
#include "ingame_ui/run_result_keeper.h"

#include "ads/event_track_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/system_environment_manager.h"

namespace {
int Diamonds(const GameItemManager& items) {
    const ItemModel* d = items.itemModelForId(GameItem::Diamond);
    return d ? d->amount : 0;
}
}  // namespace

bool RunResultKeeper::KeepRun(const RunResult& r) {
    if (kept_) return false;
    kept_ = true;
    result_ = r;
    if (GameItemManager* items = GameItemManager::Checked()) {
        const int before = Diamonds(*items);
        items->ChangeItemAmountBy(GameItem::Diamond, r.diamonds);
        // Counts what the inventory really gained: going from 100 to 130 adds 30, whatever amount
        // was asked for.
        diamondsAdded_ += Diamonds(*items) - before;
    }
    if (GameRecordManager* records = GameRecordManager::Checked())
        recordId_ = records->AddNewRecord(r.mode, r.charId, r.level, r.time);
    // Without a run date daily_ stays empty, and the result panel then hides its daily text.
    if (const auto day = daily::RunDate()) daily_ = daily::RecordRun(*day, r.level, r.diamonds);
    if (SystemEnvironmentManager* system = SystemEnvironmentManager::Checked()) {
        if (r.level >= SystemEnvironmentManager::HeroModeUnlockLevel) system->HeroModeUnlockConditionMeet();
        system->IncreasePlayTimes();
    }
    return true;
}

// Has no once-only flag of its own; OpenBonusBox turns away a box that is already open.
void RunResultKeeper::KeepBoxReward(const ItemModel& reward) {
    GameItemManager* items = GameItemManager::Checked();
    if (!items) return;
    const int before = Diamonds(*items);
    items->ChangeItemAmountBy(reward.id, reward.amount);
    diamondsAdded_ += Diamonds(*items) - before;
}

bool RunResultKeeper::ReportResult() {
    if (reported_) return false;
    reported_ = true;
    EventTrackManager::GameLevelTrack(result_.level, result_.mode, result_.time);
    if (SystemEnvironmentManager* system = SystemEnvironmentManager::Checked()) system->PromptToRate();
    return true;
}
