// PlayerStatsController: the numbers a run uses (lives, rocket lengths, power-up durations, energy per
// level) for the chosen character: general base values + the character's asset values + its talent + the
// grades bought. One instance for the application, made on first use.
#pragma once

#include <map>
#include <memory>

#include "persistence/character_model.h"
#include "vocabulary/vocabulary.h"

class PlayerStatsController {
  public:
    // The single instance; the first call makes it and fills the general values.
    static PlayerStatsController& Instance();

    std::shared_ptr<const CharacterModel> Character;  // the character of the current run; none before
    std::map<CharacterStats, StatsModel> CharacterStatsDict;
    std::map<CharacterStats, StatsModel> GeneralStatsDict;

    // Takes the character for the run and its stat entries (a later entry with the same id wins).
    void StartGameWithCharacter(std::shared_ptr<const CharacterModel> character);

    // Lives and slots in whole lives, rocket stats in levels, durations in seconds, energy per level.
    float ValueForStats(CharacterStats statsId) const;

  private:
    PlayerStatsController() { InitializeGeneralStats(); }
    void InitializeGeneralStats();
    float CharValue(CharacterStats s) const;
    float GeneralValue(CharacterStats s) const;
    CharacterTalent Talent() const;
};
