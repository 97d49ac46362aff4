// Reading a data folder the way the game starts, without writing, and printing it.
#include "persistence/progress_report.h"

#include <cstdio>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/settings_store.h"
#include "engine/storage.h"
#include "persistence/character_info_model.h"
#include "persistence/character_manager.h"
#include "persistence/database_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/localization_manager.h"
#include "persistence/menu_texts.h"
#include "persistence/progress_managers.h"
#include "persistence/save_format.h"
#include "persistence/system_environment_manager.h"
#include "vocabulary/enum_names.h"

namespace {

// The save files, in the order the report lists them.
constexpr std::pair<DatabasefileType, const char*> kFiles[] = {
    {DatabasefileType::System, DatabaseManager::SystemFileName},
    {DatabasefileType::Character, DatabaseManager::CharacterFileName},
    {DatabasefileType::GameItem, DatabaseManager::GameItemFileName},
    {DatabasefileType::Record, DatabaseManager::GameRecordFileName},
};

// What loading found of each file: read, absent, or why it could not be read.
void ReportFiles(ProgressReport& report, const DatabaseManager& db, const std::vector<bool>& existed) {
    // Gives each file a provisional row from what was on disk before loading. Index i means the
    // same file in kFiles, existed and report.files, which the second pass relies on.
    for (std::size_t i = 0; i < std::size(kFiles); ++i)
        report.files.push_back({kFiles[i].second, existed[i] ? "read" : "absent", ""});
    // A problem found while loading overwrites the row of its file type, so a file that existed
    // but failed does not stay "read". cannotBeRead is tested before partly and wins when both are
    // set; with two problems for one type, the later one is kept.
    for (const auto& p : db.problems())
        for (std::size_t i = 0; i < std::size(kFiles); ++i)
            if (kFiles[i].first == p.type)
                report.files[i] = {kFiles[i].second,
                                   p.cannotBeRead ? "cannot be read"
                                   : p.partly     ? "partly unreadable"
                                                  : "unreadable",
                                   p.problem};
}

// Names and abilities as the menu words them, in the language the game would show.
void ReportCharacters(ProgressReport& report, const CharacterManager& characters,
                      const GameItemManager& items, const LanguageScript& texts) {
    for (const auto& c : characters.CharacterList) {
        const auto* info = c->characterInfoModel.get();
        // A character without an info model or ability model gets None, for which
        // AbilityDescription returns an empty text; ToText then leaves the ability line out.
        const CharacterAbility ability =
            info && info->abilityInfoModel ? info->abilityInfoModel->id : CharacterAbility::None;
        // Filled by position, so the order here must follow the members of
        // ProgressReport::Character. The stats start empty and are added below.
        ProgressReport::Character out{c->id,
                                      menu_texts::CharacterDisplayName(texts, c->id),
                                      menu_texts::AbilityDescription(texts, ability),
                                      c->characterUnlock,
                                      c->abilityUnlock,
                                      items.NumberOfCardsDidCollect(c->id),
                                      c->characterInfoModel ? c->characterInfoModel->unlockDiamond : 0,
                                      {}};
        // The grade comes from the save and the maximum from the info model; without a model the
        // maximum is reported as 0.
        for (const auto& s : c->statsList)
            out.stats.push_back(
                {s.id, s.charStatsGrade, s.charStatsInfoModel ? s.charStatsInfoModel->maxLevel : 0});
        report.characters.push_back(std::move(out));
    }
}

void ReportInventoryAndRecords(ProgressReport& report, const CharacterManager& characters,
                               const GameItemManager& items, const GameRecordManager& records,
                               const LanguageScript& texts) {
    // Cards are ordinary inventory items, so the character is found backwards, by asking which one
    // has this item as its card. For every other item cardOf stays empty, and ToJson and ToText
    // use that to tell cards from the rest.
    for (const auto& [id, item] : items.ItemDict) {
        std::string cardOf;
        for (const auto& c : characters.CharacterList)
            if (CardItemFor(c->id) == id) cardOf = menu_texts::CharacterDisplayName(texts, c->id);
        report.inventory.push_back({id, item.amount, cardOf});
    }
    // Flattens the nested map into one group per mode and character, in stored order. A pair whose
    // list is empty still gives a group, and a record without an id gets "".
    for (const auto& [mode, byCharacter] : records.RecordDict)
        for (const auto& [character, list] : byCharacter) {
            ProgressReport::RecordGroup g{mode, character, {}};
            for (const auto& r : list) g.records.push_back({r.level, r.time, r.recordId.value_or("")});
            report.records.push_back(std::move(g));
        }
}

void ReportSettings(ProgressReport& report, const engine::SettingsStore& store,
                    const SystemEnvironmentManager& system) {
    report.isHeroModeunlocked = system.IsHeroModeUnlocked();
    report.isHeroModeunlockConditionMeet = system.IsHeroModeUnlockConditionMeet();
    report.settingsFile = {"settings.json", engine::FileExists(store.file()) ? "read" : "absent", ""};
    // A problem text overrides the "read" or "absent" set above. The states are the same words
    // ReportFiles uses, because HasUnreadableFiles and ToText compare them literally.
    if (!store.problem().empty())
        report.settingsFile = {"settings.json",
                               store.cannotBeRead() ? "cannot be read"
                               : store.partlyRead() ? "partly unreadable"
                                                    : "unreadable",
                               store.problem()};
    for (const auto& [k, v] : store.values()) report.settings.emplace_back(k, v);
    report.musicOn = system.systemModel.musicOn;
    report.audioEffectOn = system.systemModel.audioEffectOn;
    // The manager says whether the tutorial is still to be shown; the report keeps the opposite,
    // whether it has been.
    report.tutorialShown = !system.ShouldShowTutorialPanel();
    report.playTimes = system.PlayTimes();
}

}  // namespace

ProgressReport ProgressReport::Read() {
    // Has to come before eng is built below, while a current engine can still only be somebody
    // else's.
    if (engine::Engine::Current())
        throw std::logic_error("ProgressReport::Read runs in an engine of its own; another one is current");
    ProgressReport report;
    report.dataFolder = engine::DataFolder();

    engine::Engine eng;
    // Opened read-only on the data folder and handed to AddTo, so the managers use this store
    // instead of the shared one.
    engine::SettingsStore store(report.dataFolder + "/" + engine::SettingsStore::FileName,
                                engine::SettingsStore::ReadOnly{});
    const auto m = ProgressManagers::AddTo(engine::GameObject::Create("ProgressInspection"), true, &store);
    report.saveFolder = m.database->FolderPath;
    // Which files were there before loading, which may replace an unreadable one with its defaults.
    std::vector<bool> existed;
    // Filled in the order of kFiles, since ReportFiles matches the entries by index.
    for (const auto& [type, name] : kFiles)
        existed.push_back(engine::FileExists(m.database->FilePathForType(type)));
    m.Load();

    // Comes after Load because the database manager's problems are those met while loading.
    ReportFiles(report, *m.database, existed);
    const LanguageScript texts = LanguageScript::Load(LocalizationManager::AssetForSystemLanguage());
    ReportCharacters(report, *m.characters, *m.items, texts);
    ReportInventoryAndRecords(report, *m.characters, *m.items, *m.records, texts);
    ReportSettings(report, store, *m.system);
    // The report holds its own strings, numbers and enum values, so it stays valid after the
    // engine, the store and the managers of this call are gone.
    return report;
}

bool ProgressReport::HasUnreadableFiles() const {
    // An absent file is normal, as in a folder where nothing has been saved yet, so it does not
    // count. A partly unreadable one does.
    for (const auto& f : files)
        if (f.state != "read" && f.state != "absent") return true;
    return settingsFile.state != "read" && settingsFile.state != "absent";
}

namespace {
nlohmann::ordered_json FileJson(const ProgressReport::File& f) {
    nlohmann::ordered_json j;
    j["file"] = f.name;
    j["state"] = f.state;
    // The member is left out when there is nothing to tell, so a reader of the JSON must treat
    // "problem" as optional.
    if (!f.problem.empty()) j["problem"] = f.problem;
    return j;
}
}  // namespace

nlohmann::ordered_json ProgressReport::ToJson() const {
    // ordered_json keeps members in the order they are assigned, so the order of the statements
    // below is the order of the output.
    nlohmann::ordered_json j;
    j["dataFolder"] = dataFolder;
    j["saveFolder"] = saveFolder;
    // Set to an array explicitly, here and for the lists below: a member that never received an
    // element would otherwise be written as null instead of [].
    j["files"] = nlohmann::ordered_json::array();
    for (const auto& f : files) j["files"].push_back(FileJson(f));
    j["characters"] = nlohmann::ordered_json::array();
    for (const auto& c : characters) {
        nlohmann::ordered_json e;
        // Enum values are written twice, as the number and as a readable name; "displayName" is
        // the menu's wording and depends on the language.
        e["id"] = ToInt(c.id);
        e["name"] = NameOf(c.id);
        e["displayName"] = c.name;
        e["ability"] = c.ability;
        e["characterUnlock"] = c.characterUnlock;
        e["abilityUnlock"] = c.abilityUnlock;
        e["cards"] = c.cards;
        e["unlockDiamond"] = c.unlockDiamond;
        e["stats"] = nlohmann::ordered_json::array();
        for (const auto& s : c.stats) {
            nlohmann::ordered_json st;
            st["id"] = ToInt(s.id);
            st["name"] = NameOf(s.id);
            st["grade"] = s.grade;
            st["maxLevel"] = s.maxLevel;
            e["stats"].push_back(std::move(st));
        }
        j["characters"].push_back(std::move(e));
    }
    j["inventory"] = nlohmann::ordered_json::array();
    for (const auto& i : inventory) {
        nlohmann::ordered_json e;
        e["id"] = ToInt(i.id);
        e["name"] = NameOf(i.id);
        // Present for character cards only.
        if (!i.cardOf.empty()) e["cardOf"] = i.cardOf;
        e["amount"] = i.amount;
        j["inventory"].push_back(std::move(e));
    }
    j["records"] = nlohmann::ordered_json::array();
    for (const auto& g : records) {
        nlohmann::ordered_json e;
        e["gameMode"] = ToInt(g.mode);
        e["mode"] = NameOf(g.mode);
        e["charId"] = ToInt(g.character);
        e["character"] = NameOf(g.character);
        e["records"] = nlohmann::ordered_json::array();
        for (const auto& r : g.records) {
            nlohmann::ordered_json rec;
            rec["level"] = r.level;
            // Widening the float directly would bring its rounding error into the output. Going
            // through the shortest text gives the double nearest to those digits, which prints
            // just as short.
            rec["time"] = std::stod(savefile::FormatFloat(r.time));  // 97.3, not 97.30000305175781
            rec["recordId"] = r.recordId;
            e["records"].push_back(std::move(rec));
        }
        j["records"].push_back(std::move(e));
    }
    j["heroMode"] = {{"isHeroModeunlocked", isHeroModeunlocked},
                     {"isHeroModeunlockConditionMeet", isHeroModeunlockConditionMeet}};
    nlohmann::ordered_json s = FileJson(settingsFile);
    // The store's keys sit in an object of their own, so a key called "state" or "musicOn" could
    // not overwrite the members beside it. An empty store gives {}.
    s["values"] = nlohmann::ordered_json::object();
    for (const auto& [k, v] : settings) s["values"][k] = v;
    s["musicOn"] = musicOn;
    s["audioEffectOn"] = audioEffectOn;
    s["tutorialShown"] = tutorialShown;
    s["playTimes"] = playTimes;
    j["settings"] = std::move(s);
    return j;
}

std::string ProgressReport::ToText() const {
    std::ostringstream o;
    // Shared by the save files and the settings file. The states are matched by their exact text;
    // "read" and "absent" match no branch and get no explanation.
    auto fileLine = [&](const File& f) {
        o << "  " << f.name << ": " << f.state;
        if (f.state == "unreadable")
            o << " (" << f.problem << "); the game would keep it aside and start with its defaults";
        else if (f.state == "partly unreadable")
            o << " (" << f.problem
              << "); the game would keep a copy aside, skip those entries and read the rest";
        else if (f.state == "cannot be read")
            o << " (" << f.problem
              << "); the game would leave it as it is, start with its defaults and not save over it";
        o << "\n";
    };
    // Falls back to the enum name when the character is not in the report or its display name is
    // empty. Both returns must be std::string for the lambda's return type to be deduced, hence
    // the explicit conversion.
    auto CharacterName = [&](CharacterId id) {
        for (const auto& c : characters)
            if (c.id == id && !c.name.empty()) return c.name;
        return std::string(NameOf(id));
    };
    o << "Saved progress in " << saveFolder << "\n";
    for (const auto& f : files) fileLine(f);
    o << "\nCharacters\n";
    for (const auto& c : characters) {
        // The ability works in every run of a playable character: the menu describes it, and so does this.
        o << "  " << c.name << ": " << (c.characterUnlock ? "playable" : "locked") << ", cards " << c.cards;
        // The price is shown for locked characters only. The diamonds come from the report, but
        // the 4 cards are fixed text here and do not follow a change of the rule elsewhere.
        if (!c.characterUnlock) o << " (unlock: 4 cards and " << c.unlockDiamond << " diamonds)";
        o << "\n";
        if (!c.ability.empty()) o << "    ability " << c.ability << "\n";
        for (const auto& s : c.stats)
            o << "    " << NameOf(s.id) << " grade " << s.grade << " of " << s.maxLevel << "\n";
    }
    o << "\nInventory\n";
    // With cardOf "Baby" and an amount of 3 the line reads "cards of Baby: 3"; other items show
    // their enum name.
    for (const auto& i : inventory)
        o << "  " << (i.cardOf.empty() ? std::string(NameOf(i.id)) : "cards of " + i.cardOf) << ": "
          << i.amount << "\n";
    o << "\nRecords\n";
    // Tests for groups, not records: a group with an empty list still prints its heading with no
    // lines under it.
    if (records.empty()) o << "  none\n";
    for (const auto& g : records) {
        o << "  " << NameOf(g.mode) << ", " << CharacterName(g.character) << ":\n";
        // A time of 97.3 at level 12 prints "level 12 in 97.3 s", followed by the record id in
        // brackets when there is one.
        for (const auto& r : g.records)
            o << "    level " << r.level << " in " << savefile::FormatFloat(r.time) << " s"
              << (r.recordId.empty() ? "" : "  [" + r.recordId + "]") << "\n";
    }
    // The two flags are reported separately because they may differ: the level can be reached
    // while the mode is still locked. The level itself is read from the manager's constant, so
    // this text follows it.
    o << "\nHero mode: " << (isHeroModeunlocked ? "unlocked" : "locked") << "; a run has "
      << (isHeroModeunlockConditionMeet ? "" : "not ") << "reached level "
      << SystemEnvironmentManager::HeroModeUnlockLevel << "\n";
    o << "\nSettings store\n";
    fileLine(settingsFile);
    o << "  music " << (musicOn ? "on" : "off") << ", sound effects " << (audioEffectOn ? "on" : "off")
      << ", tutorial " << (tutorialShown ? "shown" : "not shown yet") << ", runs played " << playTimes
      << "\n";
    // The raw keys and values come last, so entries without a worded line above can be seen too.
    for (const auto& [k, v] : settings) o << "  " << k << " = " << v << "\n";
    return o.str();
}
