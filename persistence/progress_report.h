// ProgressReport: what the game would load from a data folder (characters, inventory, records, hero-mode
// flags, settings-store values, and which files are unreadable), read without changing any file. Behind
// `hopspire progress`, for players and support looking at a save.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/vocabulary.h"

struct ProgressReport {
    struct File {
        std::string name;
        // "absent", "read", "partly unreadable", "unreadable" or "cannot be read"
        std::string state;
        // Why it is unreadable (the game would set it aside and start with its defaults), which of its
        // entries the game would skip (keeping a copy of the file aside and reading the rest), or why it
        // cannot be read at all (the game would leave it alone, start with its defaults for that launch
        // and not save over it).
        std::string problem;
    };
    struct Stat {
        CharacterStats id;
        int grade = 0;
        int maxLevel = 0;
    };
    struct Character {
        CharacterId id;
        std::string name;     // as the menu shows it, in the language in force
        std::string ability;  // as the menu describes it; "" for a character without one
        bool characterUnlock = false;
        bool abilityUnlock = false;
        int cards = 0;
        int unlockDiamond = 0;
        std::vector<Stat> stats;
    };
    struct Item {
        GameItem id;
        int amount = 0;
        std::string cardOf;  // a character card: the name of the character it unlocks, as the menu shows it
    };
    struct Record {
        int level = 0;
        float time = 0;
        std::string recordId;  // "" when the file gave none
    };
    struct RecordGroup {
        GameMode mode;
        CharacterId character;
        std::vector<Record> records;  // in stored order
    };

    std::string dataFolder;
    std::string saveFolder;
    std::vector<File> files;  // the four save files
    std::vector<Character> characters;
    std::vector<Item> inventory;
    std::vector<RecordGroup> records;
    bool isHeroModeunlocked = false;
    bool isHeroModeunlockConditionMeet = false;
    File settingsFile;
    std::vector<std::pair<std::string, int>> settings;  // every key of the store, by name
    bool musicOn = true, audioEffectOn = true, tutorialShown = false;
    int playTimes = 0;

    // Reads the data folder of engine::DataFolder() with the game's own loaders, changing nothing. Runs in
    // an engine of its own, so no engine may be current. Throws engine::ContentError on broken content.
    static ProgressReport Read();

    bool HasUnreadableFiles() const;
    nlohmann::ordered_json ToJson() const;
    std::string ToText() const;
};
