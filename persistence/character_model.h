// A character's saved state (CharacterModel) and one of its upgradable stats (StatsModel). Only the ids,
// the two unlock flags and the grades are saved; the links to the data assets are set when the list is built.
#pragma once

#include <memory>
#include <vector>

#include "persistence/character_info_model.h"
#include "vocabulary/vocabulary.h"

struct StatsModel {
    CharacterStats id = CharacterStats::LifeSlot;
    int charStatsGrade = 0;  // grades bought, 0 up to the stat's maxLevel
    float value = 0;         // the general base values of a run use this; not saved
    std::shared_ptr<const StatsInfoModel> statsInfoModel;
    std::shared_ptr<const CharStatsInfoModel> charStatsInfoModel;
    bool upgradeEnabled = false;

    // What the bought grades add: levelContributeAmount x grade, or 0 without the character's stat data.
    float GetCharValue() const;
};

struct CharacterModel {
    CharacterId id = CharacterId::Unknown;
    bool abilityUnlock = false;
    bool characterUnlock = false;
    std::vector<StatsModel> statsList;
    std::shared_ptr<const CharacterInfoModel> characterInfoModel;

    // Orders by id number: -1, 0 or 1.
    int CompareTo(const CharacterModel& other) const;
};
