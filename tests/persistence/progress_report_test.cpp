// `hopspire progress`: what the game would load, read without changing a single file.
#include "persistence/progress_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings_store.h"
#include "engine/storage.h"
#include "persistence/character_manager.h"
#include "persistence/database_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/progress_managers.h"
#include "persistence/save_format.h"
#include "persistence/system_environment_manager.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
// Every file under a folder with its bytes and modification time.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Snapshot(const std::string& dir) {
    // Folders are kept too, with empty bytes and their own time, so an added or removed entry
    // shows. Keys are sorted by path, which lets two snapshots be compared with ==. A missing
    // folder gives an empty map, because the error code keeps the iterator from throwing.
    std::map<std::string, std::pair<std::string, fs::file_time_type>> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
        out[e.path().string()] = {
            e.is_regular_file() ? engine::ReadWholeFile(e.path().string()).value_or("") : "",
            fs::last_write_time(e.path())};
    return out;
}

// Unlike the manager tests, this fixture keeps no engine of its own, because ProgressReport::Read
// throws when one already exists. Play makes a short-lived one to leave files behind.
class ProgressReportTest : public ::testing::Test {
  protected:
    ProgressReportTest() {
        engine::SetDataFolder(data.path());
        // Reset after the folder is set, so the shared store does not carry values over from an
        // earlier test's folder.
        engine::SettingsStore::ResetShared();
    }
    ~ProgressReportTest() override {
        engine::SetDataFolder("");
        engine::SettingsStore::ResetShared();
    }

    // A session of the game that leaves progress behind, in an engine that is gone afterwards.
    void Play() {
        // A local, so the engine and its managers are gone when Play returns. That must be so
        // before a test calls ProgressReport::Read.
        engine::Engine eng;
        const auto m = ProgressManagers::AddTo(engine::GameObject::Create("Managers"));
        m.Load();
        auto* system = m.system;
        auto* characters = m.characters;
        auto* items = m.items;
        auto* records = m.records;
        // Enough for the two purchases below: unlocking Bird takes 2500 diamonds and the 4 cards,
        // the first upgrade takes 500, and 100 diamonds stay. The tests check these remainders, so
        // changing an amount here changes them too.
        items->ChangeItems({{nullptr, GameItem::Diamond, 3100}, {nullptr, GameItem::CharCardBird, 4}});
        // Index 3 is Bird, whose cards were just granted. Unlocking acts on the current character,
        // so the index has to be set first.
        characters->SetCurrentCharacterIndex(3);
        characters->UnlockCurrentCharacter();
        characters->UpgradeStats(characters->CharacterList[3]->statsList[0]);
        // The id is created when the record is added, so it is kept for the tests to find this run
        // in the report.
        recordId = records->AddNewRecord(GameMode::Hero, CharacterId::Bird, 712, 431.3f);
        records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 88, 70);
        system->HeroModeUnlockConditionMeet();
        system->ToggleMusic();
        system->IncreasePlayTimes();
        // Drops the store's copy in memory, so that a later report takes its settings from the
        // file.
        engine::SettingsStore::ResetShared();
    }
    std::string Save(const std::string& name) const { return data.path() + "/SavedData/" + name; }

    TempDir data;
    engine::LogCapture log;
    std::string recordId;
};
}  // namespace

TEST_F(ProgressReportTest, ShowsWhatTheGameWouldLoadAndChangesNothing) {
    Play();
    const auto before = Snapshot(data.path());
    const ProgressReport r = ProgressReport::Read();
    // The snapshots include modification times, so even rewriting a file with the same bytes would
    // fail here.
    EXPECT_EQ(Snapshot(data.path()), before);
    // Reading the report must leave no current engine behind, or a second Read would throw.
    EXPECT_EQ(engine::Engine::Current(), nullptr);

    EXPECT_EQ(r.saveFolder, data.path() + "/SavedData");
    for (const auto& f : r.files) EXPECT_EQ(f.state, "read") << f.name;
    EXPECT_FALSE(r.HasUnreadableFiles());
    ASSERT_EQ(r.characters.size(), 4u);
    EXPECT_TRUE(r.characters[0].characterUnlock);
    EXPECT_FALSE(r.characters[1].characterUnlock);
    EXPECT_TRUE(r.characters[3].characterUnlock);
    EXPECT_EQ(r.characters[3].cards, 0);
    // The one upgrade bought in Play raised this stat from grade 0 to 1.
    EXPECT_EQ(r.characters[3].stats[0].grade, 1);
    EXPECT_EQ(r.characters[1].unlockDiamond, 800);
    std::map<GameItem, int> inventory;
    for (const auto& i : r.inventory) inventory[i.id] = i.amount;
    // All ten items are listed, including those the player has none of.
    EXPECT_EQ(inventory.size(), 10u);
    EXPECT_EQ(inventory[GameItem::Diamond], 3100 - 2500 - 500);
    // Records are grouped by mode and character. The two runs differ in both, so they make two
    // groups, with the hero group first.
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].mode, GameMode::Hero);
    EXPECT_EQ(r.records[0].character, CharacterId::Bird);
    EXPECT_EQ(r.records[0].records[0].level, 712);
    EXPECT_EQ(r.records[0].records[0].recordId, recordId);
    // Never unlocked in that session, but a kept hero run shows it was unlocked when it was played.
    EXPECT_TRUE(r.isHeroModeunlocked);
    EXPECT_TRUE(r.isHeroModeunlockConditionMeet);
    EXPECT_FALSE(r.musicOn);
    EXPECT_TRUE(r.audioEffectOn);
    EXPECT_EQ(r.playTimes, 1);
    // Only the two keys that the session touched are in the file. The sound effects were never
    // switched, so they have no entry and the report falls back to "on" for them.
    EXPECT_EQ(r.settings, (std::vector<std::pair<std::string, int>>{{"MusicMute", 1}, {"PlayTime", 1}}));

    const auto j = r.ToJson();
    EXPECT_EQ(j["characters"][3]["name"], "Bird");
    EXPECT_EQ(j["records"][0]["mode"], "Hero");
    // The time is held as a float, and 431.3f widened to double is 431.29998779296875. Searching
    // for the number with its trailing comma proves it is written in the short form, with no
    // further digits.
    EXPECT_NE(j.dump().find("\"time\":431.3,"), std::string::npos) << j.dump();
    EXPECT_EQ(j["heroMode"]["isHeroModeunlockConditionMeet"], true);
    EXPECT_EQ(j["settings"]["values"]["MusicMute"], 1);
    const std::string text = r.ToText();
    EXPECT_NE(text.find("Bird: playable"), std::string::npos) << text;
    // Names and abilities as the menu shows them: an ability is no lock of its own, it works in every run.
    EXPECT_NE(text.find("Molly: locked, cards 0 (unlock: 4 cards and 800 diamonds)\n"
                        "    ability Magnet: when the energy bar is full, pull diamonds in for a while.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Robin: playable, cards 0\n    ability Heal: when the energy bar is full"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("cards of Bird: "), std::string::npos) << text;
    EXPECT_NE(text.find("cards of Baby: 0"), std::string::npos) << text;
    // Names used inside the code must not reach the player's text, nor may an ability be described
    // as locked or unlocked.
    for (const char* internal : {"CharCard", "Monush", "ability locked", "ability unlocked"})
        EXPECT_EQ(text.find(internal), std::string::npos) << internal << " in\n" << text;
    EXPECT_EQ(j["characters"][2]["displayName"], "Baby");
    EXPECT_EQ(j["characters"][2]["ability"],
              "Rocket: when the energy bar is full, fly up many levels at once.");
    EXPECT_NE(text.find("level 712 in 431.3 s  [" + recordId + "]"), std::string::npos) << text;
    EXPECT_NE(text.find("Diamond: 100"), std::string::npos);
    EXPECT_NE(text.find("music off"), std::string::npos);
}

TEST_F(ProgressReportTest, UnreadableFilesAreReportedNotKeptAside) {
    Play();
    {
        // Each file is broken in another way: a sound container around bad JSON, bytes that are no
        // container, one good flag beside one of the wrong type, and a setting that is text
        // instead of a number. The streams are temporaries, so each file is flushed and closed at
        // the end of its statement, before the snapshot.
        std::ofstream(Save("GameItem.dat"), std::ios::binary) << savefile::Wrap("{not json");
        std::ofstream(Save("Character.dat"), std::ios::binary) << "cut";
        std::ofstream(Save("System.dat"), std::ios::binary)
            << savefile::Wrap(R"({"isHeroModeunlocked": true, "isHeroModeunlockConditionMeet": 7})");
        std::ofstream(data.File("settings.json")) << "{\"MusicMute\": \"loud\"}";
    }
    const auto before = Snapshot(data.path());
    const ProgressReport r = ProgressReport::Read();
    // Also proves that no copy was set aside, since a new file would appear in the snapshot.
    EXPECT_EQ(Snapshot(data.path()), before);
    EXPECT_TRUE(r.HasUnreadableFiles());
    std::map<std::string, ProgressReport::File> files;
    for (const auto& f : r.files) files[f.name] = f;
    EXPECT_EQ(files["GameItem.dat"].state, "unreadable");
    // Counted from 1, byte 3 of "{not json" is the "o".
    EXPECT_EQ(files["GameItem.dat"].problem, "its text is not JSON (byte 3)");
    EXPECT_EQ(files["Character.dat"].state, "unreadable");
    EXPECT_EQ(files["GameRecord.dat"].state, "read");
    EXPECT_EQ(files["System.dat"].state, "partly unreadable");  // the other flag would be read
    EXPECT_TRUE(r.isHeroModeunlocked);
    EXPECT_NE(
        r.ToText().find("System.dat: partly unreadable (flag: member \"isHeroModeunlockConditionMeet\" is "
                        "not true or false, read as false); the game would keep a copy aside"),
        std::string::npos)
        << r.ToText();
    EXPECT_EQ(r.settingsFile.state, "partly unreadable");  // the other keys would be read
    EXPECT_EQ(r.settingsFile.problem, "not a whole number of 32 bits: \"MusicMute\"");
    // Play had switched the music off, so "on" shows that the bad value was dropped and the
    // default used.
    EXPECT_TRUE(r.musicOn);  // what the game would start with
    // The game would start with those files' defaults.
    for (const auto& i : r.inventory) EXPECT_EQ(i.amount, 0);
    EXPECT_FALSE(r.characters[3].characterUnlock);
    // Damage to the other files does not reach the records: both runs are still listed.
    EXPECT_EQ(r.records.size(), 2u);
    EXPECT_NE(r.ToText().find(
                  "GameItem.dat: unreadable (its text is not JSON (byte 3)); the game would keep it aside"),
              std::string::npos);
    // The files have a fixed order in the JSON, with Character.dat at 1 and GameItem.dat at 2.
    EXPECT_EQ(r.ToJson()["files"][2]["state"], "unreadable");
    EXPECT_FALSE(log.Contains("is unreadable"));
}

TEST_F(ProgressReportTest, FilesThatCannotBeReadAreReportedAsSuchAndLeftAlone) {
    Play();
    // The file has to go first, since a folder cannot be created over an existing file.
    fs::remove(Save("Character.dat"));
    fs::create_directory(Save("Character.dat"));  // a folder in its place: not "absent"
    const auto before = Snapshot(data.path());
    engine::SetReadFault({"GameItem.dat", engine::ReadStep::Open, EACCES});
    ProgressReport r = ProgressReport::Read();
    // The settings file needs its own kind of fault and so a second read. Only that part is taken
    // over; the rest of r still describes the first read, with GameItem.dat denied.
    engine::SetReadFault({"settings.json", engine::ReadStep::CutShort});
    r.settingsFile = ProgressReport::Read().settingsFile;
    // Lifted before the snapshot, which reads the same files and would otherwise be open to the
    // fault as well.
    engine::ClearReadFault();
    EXPECT_EQ(Snapshot(data.path()), before);
    EXPECT_TRUE(r.HasUnreadableFiles());
    std::map<std::string, ProgressReport::File> files;
    for (const auto& f : r.files) files[f.name] = f;
    // "cannot be read" differs from "unreadable": here the contents were never seen, so the game
    // would neither set the file aside nor save over it.
    EXPECT_EQ(files["Character.dat"].state, "cannot be read");
    EXPECT_EQ(files["Character.dat"].problem, "a folder is in its place");
    EXPECT_EQ(files["GameItem.dat"].state, "cannot be read");
    EXPECT_EQ(files["GameItem.dat"].problem, "Permission denied");
    EXPECT_EQ(files["GameRecord.dat"].state, "read");
    EXPECT_EQ(r.settingsFile.state, "cannot be read");
    EXPECT_NE(r.settingsFile.problem.find("the read was cut short"), std::string::npos)
        << r.settingsFile.problem;
    // What the game would start with: those parts at their defaults.
    for (const auto& i : r.inventory) EXPECT_EQ(i.amount, 0);
    // Bird was unlocked in Play, so false shows that the default took the place of the saved
    // state.
    EXPECT_FALSE(r.characters[3].characterUnlock);
    const std::string text = r.ToText();
    EXPECT_NE(text.find("GameItem.dat: cannot be read (Permission denied); the game would leave it as it is, "
                        "start with its defaults and not save over it"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Character.dat: cannot be read (a folder is in its place)"), std::string::npos);
    EXPECT_EQ(r.ToJson()["files"][1]["state"], "cannot be read");
    EXPECT_EQ(log.Count("cannot be read"), 0);  // the report says it; nothing is logged
}

TEST_F(ProgressReportTest, MissingDataFolderIsNotCreated) {
    // Two levels deep, so that the check on "never" catches the creation of even the outer folder.
    engine::SetDataFolder(data.File("never/made"));
    const ProgressReport r = ProgressReport::Read();
    EXPECT_FALSE(fs::exists(data.File("never")));
    // A file that does not exist counts as "absent", not as a fault, and the game's defaults
    // apply: Robin is playable from his asset alone.
    for (const auto& f : r.files) EXPECT_EQ(f.state, "absent");
    EXPECT_EQ(r.settingsFile.state, "absent");
    EXPECT_TRUE(r.records.empty());
    EXPECT_TRUE(r.characters[0].characterUnlock);
    EXPECT_NE(r.ToText().find("Records\n  none"), std::string::npos);
}

TEST_F(ProgressReportTest, RefusesToRunInsideAnotherEngine) {
    // Its mere existence makes Read refuse; no managers are needed.
    engine::Engine eng;
    EXPECT_THROW(ProgressReport::Read(), std::logic_error);
}
