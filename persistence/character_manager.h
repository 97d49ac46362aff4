// CharacterManager: the playable characters built from their data assets, their saved unlock state and
// stat grades (Character.dat), the chosen character, and the two paid operations of the menu: unlocking a
// character with cards and diamonds, and buying a stat grade with diamonds.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/single_instance.h"
#include "engine/object.h"
#include "persistence/character_model.h"
#include "vocabulary/vocabulary.h"

class CharacterManager : public SingleInstance<CharacterManager> {
  public:
    static constexpr const char* CharacterAssetFolder = "Prefabs/Characters";
    static constexpr const char* StatsAssetFolder = "Prefabs/Stats";
    static constexpr int CardsToUnlock = 4;  // the card price of every character

    std::vector<std::shared_ptr<CharacterModel>> CharacterList;  // sorted by id; carousel page i is element i
    std::map<CharacterId, std::shared_ptr<CharacterModel>> CharacterDict;
    std::map<CharacterStats, std::shared_ptr<const StatsInfoModel>> StatsInfoDict;
    std::shared_ptr<CharacterModel> CurrentCharacter;  // none until first chosen

    // Builds the list from the data assets (ContentError when one is broken) and merges Character.dat; an
    // unreadable file is set aside and the characters start as their assets make them.
    void InitializeCharacters();
    // Merges a Character.dat text into the built list and returns one line per skipped entry (a character
    // or stat entry with a wrong-typed member, a grade below 0); grades above the stat's maximum are
    // brought down to it. ShapeError (nothing changed) when the text is not a list at all.
    std::vector<std::string> ApplySavedText(const std::string& text);

    void SetCurrentCharacterIndex(int index);

    // The current character is locked and at least 4 of its cards are held (diamonds are not considered).
    bool CanUnlockCurrentCharacter() const;
    // Pays 4 cards and the character's diamond price and unlocks it; nothing when it cannot be paid, or
    // when Character.dat cannot be saved this launch (it could not be read at start-up).
    void UnlockCurrentCharacter();
    // Buys one grade of the stat when the diamonds suffice and Character.dat can be saved this launch; a
    // stat at or above its maximum is brought to the maximum without charge.
    void UpgradeStats(StatsModel& statsModel);

    void PersistCharacterData() const;
    void CharacterUpdated() const { PersistCharacterData(); }

    // The Character.dat text of the whole list.
    std::string CharacterDataJson() const;
};
