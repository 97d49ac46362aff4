// Start-up with a broken save file: the file is kept aside byte for byte, logged once, its part of the
// progress starts from defaults, the other files load as saved, and the next save writes a fresh file.
// And saving into a folder that cannot be written: logged, the game keeps its state, later saves succeed.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "progress_fixture.h"
#include "support/as_ordinary_user.h"

namespace {
class UnreadableSaveTest : public ProgressTest {
  protected:
    // A first session that leaves something in every file.
    void PlayFirstSession() {
        StartUp();
        items->ChangeItems({{nullptr, GameItem::Diamond, 5000}, {nullptr, GameItem::CharCardMolly, 4}});
        characters->SetCurrentCharacterIndex(1);
        characters->UnlockCurrentCharacter();
        characters->UpgradeStats(characters->CharacterList[0]->statsList[0]);
        records->AddNewRecord(GameMode::Arcade, CharacterId::Molly, 321, 250.5f);
        system->HeroModeUnlockConditionMeet();
        system->UnlockHeroMode();
        ASSERT_EQ(SaveFiles(), (std::vector<std::string>{"Character.dat", "GameItem.dat", "GameRecord.dat",
                                                         "System.dat"}));
    }

    bool CharactersAsSaved() const {
        return characters->CharacterList[1]->characterUnlock &&
               characters->CharacterList[0]->statsList[0].charStatsGrade == 1;
    }
    bool ItemsAsSaved() const { return items->itemModelForId(GameItem::Diamond)->amount == 5000 - 800 - 300; }
    bool RecordsAsSaved() const { return records->BestLevel(GameMode::Arcade) == 321; }
    bool SystemAsSaved() const {
        return system->IsHeroModeUnlocked() && system->IsHeroModeUnlockConditionMeet();
    }

    bool CharactersAtDefaults() const {
        return !characters->CharacterList[1]->characterUnlock &&
               characters->CharacterList[0]->characterUnlock &&
               characters->CharacterList[0]->statsList[0].charStatsGrade == 0;
    }
    bool ItemsAtDefaults() const {
        for (const auto& [id, item] : items->ItemDict)
            if (item.amount != 0) return false;
        return items->ItemDict.size() == 10;
    }
    bool RecordsAtDefaults() const { return records->RecordDict.empty(); }
    bool SystemAtDefaults() const {
        return !system->IsHeroModeUnlocked() && !system->IsHeroModeUnlockConditionMeet();
    }
};

struct Breakage {
    const char* what;
    std::function<std::string(const std::string& good, bool isObjectFile)> bytes;
};

const Breakage kBreakages[] = {
    {"empty file", [](const std::string&, bool) { return std::string(); }},
    {"cut short", [](const std::string& good, bool) { return good.substr(0, good.size() / 2); }},
    {"cut before its end record",
     [](const std::string& good, bool) { return good.substr(0, good.size() - 1); }},
    {"garbage", [](const std::string&, bool) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }},
    {"container around a text that is not JSON",
     [](const std::string&, bool) { return savefile::Wrap("[{\"id\": 0, \"amou"); }},
    {"JSON of the wrong shape",
     [](const std::string&, bool isObject) { return savefile::Wrap(isObject ? "[true]" : "{\"id\": 0}"); }},
    {"member of the wrong type",
     [](const std::string&, bool isObject) {
         return savefile::Wrap(isObject ? R"({"isHeroModeunlocked": "yes"})"
                                        : R"([{"id": "zero", "level": "three"}])");
     }},
    {"element that is not an object",
     [](const std::string&, bool isObject) { return savefile::Wrap(isObject ? "\"text\"" : "[1, 2, 3]"); }},
};
}  // namespace

TEST_F(UnreadableSaveTest, BrokenFileIsKeptAsideAndOnlyItsPartStartsAfresh) {
    const char* files[] = {"Character.dat", "GameItem.dat", "GameRecord.dat", "System.dat"};
    for (const auto& breakage : kBreakages) {
        for (const char* file : files) {
            SCOPED_TRACE(std::string(file) + ": " + breakage.what);
            std::filesystem::remove_all(SaveDir());
            engine::SettingsStore::ResetShared();
            Restart();
            PlayFirstSession();
            const std::string broken = breakage.bytes(ReadRaw(file), std::string(file) == "System.dat");
            WriteRaw(file, broken);

            const int linesBefore = log.Count(std::string(file) + " is unreadable");
            const int allBefore = log.Count("is unreadable");
            Restart();  // the game starts
            EXPECT_EQ(log.Count(std::string(file) + " is unreadable"), linesBefore + 1);
            EXPECT_EQ(log.Count("is unreadable"), allBefore + 1);
            const auto names = SaveFiles();
            ASSERT_EQ(names.size(), 4u);
            std::string kept;
            for (const auto& n : names)
                if (n.rfind(std::string(file) + ".unreadable-", 0) == 0) kept = n;
            ASSERT_FALSE(kept.empty());
            EXPECT_EQ(ReadRaw(kept), broken);
            EXPECT_FALSE(std::filesystem::exists(SavePath(file)));

            const std::string f = file;
            EXPECT_TRUE(f == "Character.dat" ? CharactersAtDefaults() : CharactersAsSaved());
            EXPECT_TRUE(f == "GameItem.dat" ? ItemsAtDefaults() : ItemsAsSaved());
            EXPECT_TRUE(f == "GameRecord.dat" ? RecordsAtDefaults() : RecordsAsSaved());
            EXPECT_TRUE(f == "System.dat" ? SystemAtDefaults() : SystemAsSaved());

            // Play goes on: the next change of that part writes a fresh file beside the kept one.
            if (f == "Character.dat") characters->CharacterUpdated();
            if (f == "GameItem.dat") items->ChangeItemAmountBy(GameItem::Gold, 1);
            if (f == "GameRecord.dat") records->AddNewRecord(GameMode::Hero, CharacterId::Robin, 5, 3);
            if (f == "System.dat") system->HeroModeUnlockConditionMeet();
            EXPECT_TRUE(std::filesystem::exists(SavePath(file)));
            EXPECT_EQ(ReadRaw(kept), broken);
        }
    }
}

TEST_F(UnreadableSaveTest, ReadOnlyFolderKeepsTheGameRunningAndTheNextSaveSucceeds) {
    PlayFirstSession();
    const std::string itemsBefore = ReadRaw("GameItem.dat");
    {
        AsOrdinaryUser user(data.path());
        ASSERT_TRUE(user.ok());
        ::chmod(SaveDir().c_str(), 0500);
        items->ChangeItemAmountBy(GameItem::Diamond, 1000);
        records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 400, 300);
        ::chmod(SaveDir().c_str(), 0700);
    }
    EXPECT_TRUE(log.Contains("could not save " + SavePath("GameItem.dat")));
    EXPECT_TRUE(log.Contains("could not save " + SavePath("GameRecord.dat")));
    EXPECT_EQ(ReadRaw("GameItem.dat"), itemsBefore);  // the old file is whole
    EXPECT_EQ(items->itemModelForId(GameItem::Diamond)->amount, 5000 - 800 - 300 + 1000);  // kept in memory
    EXPECT_EQ(records->BestLevel(GameMode::Arcade), 400);
    items->ChangeItemAmountBy(GameItem::Diamond, 1);
    Restart();
    EXPECT_EQ(items->itemModelForId(GameItem::Diamond)->amount, 5000 - 800 - 300 + 1001);
    EXPECT_EQ(records->BestLevel(GameMode::Arcade), 321);  // that record's file was not saved again yet
}

TEST_F(UnreadableSaveTest, DataFolderThatCannotHoldASaveFolderKeepsTheGameRunning) {
    // Any user, root included: the data folder is a plain file, so no save folder can be made.
    std::ofstream(data.File("not-a-folder")) << "x";
    engine::SetDataFolder(data.File("not-a-folder"));
    Restart();
    items->ChangeItemAmountBy(GameItem::Diamond, 200);
    characters->SetCurrentCharacterIndex(0);
    characters->UpgradeStats(characters->CharacterList[0]->statsList[1]);
    EXPECT_GE(log.Count("could not save " + data.File("not-a-folder") + "/SavedData/"), 2);
    EXPECT_EQ(items->itemModelForId(GameItem::Diamond)->amount, 200 - 150);
    EXPECT_EQ(characters->CharacterList[0]->statsList[1].charStatsGrade, 1);
    EXPECT_EQ(engine::ReadWholeFile(data.File("not-a-folder")).value_or(""), "x");
}
