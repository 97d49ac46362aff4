// RunResultKeeper: what the end of one run stores, each part exactly once whatever order the player's taps
// and the advert's events come in. When the end menu opens: the run's diamonds, its record, the hero-mode
// condition at level 700, the play count and, for the day's climb, the daily file, so a run is not lost if
// the game is killed during the advert or the bonus pages; each bonus box's reward when its box opens; and,
// when the result shows, the finished-run event and the rating hook. The result panel only shows what was
// kept.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "persistence/daily_climb.h"
#include "persistence/item_info_model.h"
#include "vocabulary/vocabulary.h"

struct RunResult {
    GameMode mode = GameMode::None;
    CharacterId charId = CharacterId::Robin;
    float time = 0;
    int level = 0;
    int diamonds = 0;
    int boxes = 0;
};

class RunResultKeeper {
  public:
    // False (and nothing stored) when this run was kept already.
    bool KeepRun(const RunResult& result);
    // Adds one box reward to the inventory, which saves it.
    void KeepBoxReward(const ItemModel& reward);
    // The finished-run event and the rating hook; false when they were sent already.
    bool ReportResult();

    bool kept() const { return kept_; }
    bool reported() const { return reported_; }
    const RunResult& result() const { return result_; }
    // The record's identifier (empty without a record manager).
    const std::string& recordId() const { return recordId_; }
    // What the run and its boxes added to the held diamonds.
    int diamondsAdded() const { return diamondsAdded_; }
    // For a run of the day's climb: its result as the daily file counted it (the day's best with it).
    const std::optional<daily::DailyResult>& dailyResult() const { return daily_; }

  private:
    bool kept_ = false, reported_ = false;
    RunResult result_;
    std::string recordId_;
    int diamondsAdded_ = 0;
    std::optional<daily::DailyResult> daily_;
};
