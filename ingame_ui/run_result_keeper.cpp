#include "ingame_ui/run_result_keeper.h"

#include "ads/event_track_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/system_environment_manager.h"

RunResultKeeper::Kept RunResultKeeper::Keep(const RunResult& r) {
    Kept kept;
    GameItemManager* items = GameItemManager::Instance;
    if (items && r.boxes > 0) {
        for (int i = 0; i < r.boxes; ++i) kept.boxItems.push_back(items->RandomGenerateItemForBox(r.level));
        items->ChangeItems(kept.boxItems);
    }
    EventTrackManager::GameLevelTrack(r.level, r.mode, r.time);
    if (items) items->ChangeItemAmountBy(GameItem::Diamond, r.diamonds);
    if (auto* records = GameRecordManager::Instance)
        kept.recordId = records->AddNewRecord(r.mode, r.charId, r.level, r.time);
    if (auto* system = SystemEnvironmentManager::Instance) {
        if (r.level >= SystemEnvironmentManager::HeroModeUnlockLevel) system->HeroModeUnlockConditionMeet();
        system->IncreasePlayTimes();
        system->PromptToRate();
    }
    return kept;
}
