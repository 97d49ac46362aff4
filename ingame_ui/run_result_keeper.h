// RunResultKeeper: what the end of a run stores, for as long as the game has no end-of-run screen to do
// it with the player: every bonus box opened (rewards drawn as the screen would draw them, added in one
// change), then the run's diamonds, the record, the hero-mode condition at level 700, the finished-run
// event and the play count. Once per run.
#pragma once

#include <vector>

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
    // The box rewards it drew; the record's identifier (empty without a record manager).
    struct Kept {
        std::vector<ItemModel> boxItems;
        std::string recordId;
    };
    static Kept Keep(const RunResult& result);
};
