// A headless engine with the progress managers on one object, a fresh data folder per test, and helpers to
// put save files in place and read them back.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings_store.h"
#include "engine/storage.h"
#include "persistence/character_manager.h"
#include "persistence/database_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/save_format.h"
#include "persistence/system_environment_manager.h"
#include "replay/static_services.h"
#include "support/temp_dir.h"

// The constructor prepares the process-wide services and one DatabaseManager; StartUp adds the
// other managers, which stay null until then. Tests can therefore place save files or fault
// settings first. Restart and RestartAfterKill swap the managers while the engine stays.
class ProgressTest : public ::testing::Test {
  protected:
    ProgressTest() {
        // The data folder is set before the services are reset and before the engine and managers
        // exist, so whatever they open lies in this test's temporary folder. The clock is likewise
        // pinned before the engine is made.
        engine::SetDataFolder(data.path());
        ResetStaticServices();
        engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
        engine::PinClock(0);
        eng = std::make_unique<engine::Engine>();
        managers = engine::GameObject::Create("Managers");
        db = managers->AddComponent<DatabaseManager>();
    }
    ~ProgressTest() override {
        // A read fault is process-wide, so one that a test left set is lifted before anything else
        // happens.
        engine::ClearReadFault();
        // The engine goes while the data folder still points at the temporary one, because
        // managers may save as they are destroyed. Only then are the folder and services put back
        // for the next test.
        eng.reset();
        engine::SetDataFolder("");
        ResetStaticServices();
        engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
        engine::PinClock(0);
    }

    // The start-up order of the game: system, characters, items, records.
    void StartUp() {
        // The null checks let StartUp run again without adding a second component of a kind; the
        // initialising calls below then run again on the same managers.
        if (!system) system = managers->AddComponent<SystemEnvironmentManager>();
        if (!characters) characters = managers->AddComponent<CharacterManager>();
        if (!items) items = managers->AddComponent<GameItemManager>();
        if (!records) records = managers->AddComponent<GameRecordManager>();
        system->InitializSystemEnvironment();
        characters->InitializeCharacters();
        items->InitializeItems();
        records->InitializeRecords();
    }

    // A new launch: fresh managers (and settings store) read everything back from disk.
    void Restart() { Relaunch(false); }
    // A new launch after a kill (or a power cut): the managers go without their last try at saving.
    void RestartAfterKill() { Relaunch(true); }
    // The engine object survives a relaunch, and so does state held in it, such as the key
    // bindings in force. A test that wants to prove such state is loaded from disk must first
    // change it by hand.
    void Relaunch(bool killed) {
        // With writes failing with EIO, a save attempted during destruction cannot reach the disk,
        // so the files stay as they were at the moment of the kill.
        if (killed) engine::SetStorageFault({engine::WriteStep::Write, EIO, 0, -1});
        eng->Destroy(managers);
        // The step runs between the destroy and the lifting of the fault, so that teardown work
        // done in it still meets the fault.
        eng->Step(0.02f);
        engine::ClearStorageFault();
        // The shared store holds values in memory; without this the new managers would see those
        // instead of what the file says.
        engine::SettingsStore::ResetShared();
        managers = engine::GameObject::Create("Managers");
        db = managers->AddComponent<DatabaseManager>();
        // The old components went with their object. Nulling the pointers is what makes StartUp
        // add new ones, and a test that copied such a pointer must fetch it again after a restart.
        system = nullptr;
        characters = nullptr;
        items = nullptr;
        records = nullptr;
        StartUp();
    }

    std::string SaveDir() const { return data.path() + "/SavedData"; }
    std::string SavePath(const std::string& name) const { return SaveDir() + "/" + name; }

    // Puts raw bytes in place as a save file.
    void WriteRaw(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(SaveDir());
        std::ofstream(SavePath(name), std::ios::binary) << bytes;
    }
    // Wraps the text in the save container, so a test can put bad JSON inside a sound container.
    // WriteRaw is the one for damaging the container itself.
    void WriteSave(const std::string& name, const std::string& json) const {
        WriteRaw(name, savefile::Wrap(json));
    }

    std::string ReadRaw(const std::string& name) const {
        // A file that is absent or cannot be read comes back as an empty string, so the two cannot
        // be told apart from an empty file here.
        return engine::ReadWholeFile(SavePath(name)).value_or("");
    }
    // The JSON text of a save file; a failed expectation when it is not a container.
    std::string ReadSave(const std::string& name) const {
        auto u = savefile::Unwrap(ReadRaw(name));
        // A non-fatal check: the test goes on with whatever text Unwrap gave, and the message
        // carries the reason.
        EXPECT_TRUE(u.ok) << name << ": " << u.problem;
        return u.text;
    }

    std::vector<std::string> SaveFiles() const {
        std::vector<std::string> names;
        // With an error code the iterator does not throw when the folder is missing; it is simply
        // at its end, and the list comes back empty.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(SaveDir(), ec))
            names.push_back(e.path().filename().string());
        // Directory order is unspecified, so the names are sorted to make comparisons with a fixed
        // list stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared first, so it is destroyed last: the folder outlives the log capture and the engine.
    TempDir data;
    engine::LogCapture log;
    std::unique_ptr<engine::Engine> eng;
    // This and the pointers below do not own anything. They point into the engine and are valid
    // until it is reset or the managers are relaunched.
    engine::GameObject* managers = nullptr;
    DatabaseManager* db = nullptr;
    SystemEnvironmentManager* system = nullptr;
    CharacterManager* characters = nullptr;
    GameItemManager* items = nullptr;
    GameRecordManager* records = nullptr;
};

// A small content folder of its own, for rules that need particular data assets.
class ContentFolder {
  public:
    // The folder member exists before this body runs and is deleted after the destructor body has
    // run, so the asset root never points at a deleted folder. Create the object before StartUp if
    // the managers are to load from it.
    ContentFolder() { engine::Assets::SetRoot(dir.path()); }
    ~ContentFolder() { engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR); }

    void Write(const std::string& assetPath, const std::string& json) const {
        // Asset paths carry no extension: "Prefabs/Stats/A" becomes Prefabs/Stats/A.json under the
        // folder. The parent folders are made first because an output stream does not create them.
        const auto p = std::filesystem::path(dir.path()) / (assetPath + ".json");
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << json;
    }
    void Picture(const std::string& assetPath) const {
        const auto p = std::filesystem::path(dir.path()) / (assetPath + ".svg");
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>";
    }
    void Folder(const std::string& assetPath) const {
        std::filesystem::create_directories(std::filesystem::path(dir.path()) / assetPath);
    }

    // A character asset with every field; the pictures are made too.
    void Character(const std::string& file, int id, bool initUnlock, int unlockDiamond,
                   const std::string& stats, const std::string& talent = "null", int hatSlot = 0,
                   int hatLives = 0, float energyLevel = 0) const {
        Picture("Pic");
        // The stats and talent arguments are pasted in as raw JSON. Stats must be array text, such
        // as "[" + StatEntry(...) + "]" or "[]", and talent a complete JSON value; a plain
        // unquoted word would break the whole asset.
        Write("Prefabs/Characters/" + file,
              "{\"id\": " + std::to_string(id) +
                  R"(, "hatSprite": "Pic", "bodySprite": "Pic", "lifeSprite": "Pic", "abilitySprite": "Pic",
                  "charColor": [1, 0, 0, 1], "charSecondaryColor": [0, 1, 0],
                  "portraitImage": "Pic", "partialPortraitImage0": "Pic", "partialPortraitImage1": "Pic",
                  "partialPortraitImage2": "Pic", "partialPortraitImage3": "Pic", "initUnlock": )" +
                  (initUnlock ? "true" : "false") + ", \"hatSlot\": " + std::to_string(hatSlot) +
                  ", \"hatLives\": " + std::to_string(hatLives) + ", \"energyLevel\": " +
                  std::to_string(energyLevel) + ", \"unlockDiamond\": " + std::to_string(unlockDiamond) +
                  R"(, "unlockLevel": 0, "abilityUnlockDiamond": 0, "abilityUnlockLevel": 0,
                  "talentInfoModel": )" +
                  talent + R"(, "abilityInfoModel": null, "charStatsInfoList": )" + stats + "}");
    }
    void Stat(const std::string& file, int id) const {
        Picture("Pic");
        Write("Prefabs/Stats/" + file,
              "{\"id\": " + std::to_string(id) + R"(, "statsName": "S", "desc": "d", "icon": "Pic"})");
    }
    void Item(const std::string& file, int id) const {
        Picture("Pic");
        Write("Prefabs/GameItem/" + file,
              "{\"id\": " + std::to_string(id) + R"(, "desc": "d", "sprite": "Pic"})");
    }

    TempDir dir;
};

// The number of a stat, for tables.
inline std::string StatEntry(int id, int maxLevel, int price, float amount) {
    // std::to_string writes a float with six decimals, which is still a valid JSON number.
    // StatEntry(1, 5, 500, 0.5f) gives {"id": 1, "maxLevel": 5, "levelupDiamond": 500,
    // "levelContributeAmount": 0.500000}.
    return "{\"id\": " + std::to_string(id) + ", \"maxLevel\": " + std::to_string(maxLevel) +
           ", \"levelupDiamond\": " + std::to_string(price) +
           ", \"levelContributeAmount\": " + std::to_string(amount) + "}";
}
