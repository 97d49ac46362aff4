// Start-up with a broken save file: the file is kept aside byte for byte, logged once, its part of the
// progress starts from defaults, the other files load as saved, and the next save writes a fresh file.
// A file of which only some entries are broken: those are skipped, the rest applied, a copy kept aside.
// And saving into a folder that cannot be written: logged, the game keeps its state, later saves succeed.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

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
    {"a text where the list or object belongs",
     [](const std::string&, bool) { return savefile::Wrap("\"text\""); }},
    // The reader refuses a number past the range of a double as out of range, not as a parse error.
    {"number too large to read",
     [](const std::string&, bool isObject) {
         return savefile::Wrap(isObject ? R"({"isHeroModeunlocked": true, "x": 1e400})"
                                        : R"([{"id": 0, "amount": 1e400}])");
     }},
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
    // The first failure is logged; the record's save waits behind it, so the files never show the record
    // without the diamonds saved before it.
    EXPECT_EQ(log.Count("could not save " + SavePath("GameItem.dat")), 1);
    EXPECT_EQ(ReadRaw("GameItem.dat"), itemsBefore);  // the old file is whole
    EXPECT_EQ(items->itemModelForId(GameItem::Diamond)->amount, 5000 - 800 - 300 + 1000);  // kept in memory
    EXPECT_EQ(records->BestLevel(GameMode::Arcade), 400);
    // The next save writes everything still unwritten, in order.
    items->ChangeItemAmountBy(GameItem::Diamond, 1);
    Restart();
    EXPECT_EQ(items->itemModelForId(GameItem::Diamond)->amount, 5000 - 800 - 300 + 1001);
    EXPECT_EQ(records->BestLevel(GameMode::Arcade), 400);
}

TEST_F(UnreadableSaveTest, DataFolderThatCannotHoldASaveFolderKeepsTheGameRunning) {
    // Any user, root included: the data folder is a plain file, so no save folder can be made.
    std::ofstream(data.File("not-a-folder")) << "x";
    engine::SetDataFolder(data.File("not-a-folder"));
    Restart();
    items->ChangeItemAmountBy(GameItem::Diamond, 200);
    characters->SetCurrentCharacterIndex(0);
    characters->UpgradeStats(characters->CharacterList[0]->statsList[1]);
    // One line for the failure; the saves after it wait behind it, unwritten and unlost.
    EXPECT_EQ(log.Count("could not save " + data.File("not-a-folder") + "/SavedData/"), 1);
    EXPECT_TRUE(db->HasUnsavedProgress());
    EXPECT_EQ(items->itemModelForId(GameItem::Diamond)->amount, 200 - 150);
    EXPECT_EQ(characters->CharacterList[0]->statsList[1].charStatsGrade, 1);
    EXPECT_EQ(engine::ReadWholeFile(data.File("not-a-folder")).value_or(""), "x");
}

namespace {
struct PartlyBroken {
    const char* file;
    const char* text;  // one usable entry (or flag) and one broken
    int skippedLines;  // one per broken entry
};
const PartlyBroken kPartlyBroken[] = {
    {"Character.dat",
     R"([{"id": 1, "characterUnlock": true, "statsList": [{"id": 9, "charStatsGrade": 2},
                                                          {"id": 5, "charStatsGrade": "two"}]},
         {"id": 2, "characterUnlock": "yes"}])",
     2},
    {"GameItem.dat", R"([{"id": 0, "amount": 1234}, {"id": 7, "amount": 4294967296}, 17])", 2},
    {"GameRecord.dat",
     R"([{"gameMode": 0, "charId": 1, "level": 321, "time": 250.5, "recordId": "a"},
         {"gameMode": 0, "charId": 0, "level": 999, "time": 1e300, "recordId": "b"},
         {"gameMode": 0, "charId": 0, "level": 998, "time": 2.5, "recordId": 17}])",
     2},
    // A broken condition flag reads as false and never costs the unlocked hero mode.
    {"System.dat", R"({"isHeroModeunlocked": true, "isHeroModeunlockConditionMeet": "yes"})", 1},
};
}  // namespace

TEST_F(UnreadableSaveTest, PartlyBrokenFileSkipsOnlyItsBrokenEntriesAndKeepsACopyAside) {
    for (const auto& c : kPartlyBroken) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove_all(SaveDir());
        WriteSave(c.file, c.text);
        const std::string original = ReadRaw(c.file);
        const int before = log.Count(std::string(c.file) + ": skipped ");
        Restart();
        EXPECT_EQ(log.Count(std::string(c.file) + ": skipped "), before + c.skippedLines);
        const std::string f = c.file;
        if (f == "Character.dat") {
            EXPECT_TRUE(characters->CharacterList[1]->characterUnlock);
            EXPECT_EQ(characters->CharacterList[1]->statsList[1].charStatsGrade, 2);  // stat 9
            EXPECT_EQ(characters->CharacterList[1]->statsList[2].charStatsGrade, 0);  // stat 5, skipped
            EXPECT_FALSE(characters->CharacterList[2]->characterUnlock);
        } else if (f == "GameItem.dat") {
            EXPECT_EQ(items->itemModelForId(GameItem::Diamond)->amount, 1234);
            EXPECT_EQ(items->itemModelForId(GameItem::Gold)->amount, 0);
        } else if (f == "GameRecord.dat") {
            EXPECT_EQ(records->BestLevel(GameMode::Arcade), 321);
            EXPECT_EQ(records->RankingList(GameMode::Arcade)->size(), 1u);
        } else {
            EXPECT_TRUE(system->IsHeroModeUnlocked());
            EXPECT_FALSE(system->IsHeroModeUnlockConditionMeet());
        }
        // The file as it was, kept beside what was read of it; what was read is written back at once.
        const auto names = SaveFiles();
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0], c.file);
        EXPECT_EQ(names[1].rfind(f + ".unreadable-", 0), 0u) << names[1];
        EXPECT_EQ(ReadRaw(names[1]), original);
        EXPECT_NE(ReadRaw(c.file), original);
        // The next start reads the written file without a word and keeps no second copy.
        const int problems = log.Count("skipped");
        Restart();
        EXPECT_EQ(log.Count("skipped"), problems);
        EXPECT_EQ(SaveFiles(), names);
    }
}

TEST_F(UnreadableSaveTest, BrokenSystemFlagsAreRestoredFromTheKeptRuns) {
    // Neither flag readable, but a run of level 700 and a hero run are kept: the condition was met and the
    // hero mode unlocked, whatever happened to System.dat.
    WriteSave("System.dat", R"({"isHeroModeunlocked": 1, "isHeroModeunlockConditionMeet": null})");
    WriteSave("GameRecord.dat",
              R"([{"gameMode": 0, "charId": 0, "level": 700, "time": 300.0, "recordId": "a"}])");
    Restart();
    EXPECT_FALSE(system->IsHeroModeUnlocked());
    EXPECT_TRUE(system->IsHeroModeUnlockConditionMeet());
    records->AddNewRecord(GameMode::Hero, CharacterId::Robin, 12, 10);
    Restart();
    EXPECT_TRUE(system->IsHeroModeUnlocked());
    // A run one level short of the unlock level is no such evidence.
    std::filesystem::remove_all(SaveDir());
    WriteSave("GameRecord.dat",
              R"([{"gameMode": 0, "charId": 0, "level": 699, "time": 300.0, "recordId": "a"}])");
    Restart();
    EXPECT_FALSE(system->IsHeroModeUnlockConditionMeet());
    EXPECT_FALSE(system->IsHeroModeUnlocked());
}

namespace {
// A save file that is there but cannot be read at all, for one launch.
struct OutOfReach {
    const char* what;
    std::function<void(const std::string& path)> arrange;
    const char* reason;   // in the log line
    bool asOrdinaryUser;  // the launch runs as a user that file permissions apply to
};
const OutOfReach kOutOfReach[] = {
    {"no read permission (the fault seam)",
     [](const std::string& p) {
         engine::SetReadFault({std::filesystem::path(p).filename().string(), engine::ReadStep::Open, EACCES});
     },
     "Permission denied", false},
    {"no read permission (mode 000)", [](const std::string& p) { ::chmod(p.c_str(), 0); },
     "Permission denied", true},
    {"a failing disk",
     [](const std::string& p) {
         engine::SetReadFault({std::filesystem::path(p).filename().string(), engine::ReadStep::Read, EIO});
     },
     "Input/output error", false},
    {"a read cut short",
     [](const std::string& p) {
         engine::SetReadFault({std::filesystem::path(p).filename().string(), engine::ReadStep::CutShort});
     },
     "the read was cut short", false},
    {"a folder in its place",
     [](const std::string& p) {
         std::filesystem::rename(p, p + ".moved");
         std::filesystem::create_directories(p + "/inside");
     },
     "a folder is in its place", false},
};
}  // namespace

TEST_F(UnreadableSaveTest, FileThatCannotBeReadIsLeftAloneAndNotSavedOverWhileTheOthersSave) {
    const std::pair<const char*, DatabasefileType> files[] = {{"Character.dat", DatabasefileType::Character},
                                                              {"GameItem.dat", DatabasefileType::GameItem},
                                                              {"GameRecord.dat", DatabasefileType::Record},
                                                              {"System.dat", DatabasefileType::System}};
    for (const auto& c : kOutOfReach) {
        for (const auto& [file, type] : files) {
            SCOPED_TRACE(std::string(file) + ": " + c.what);
            const std::string f = file;
            std::filesystem::remove_all(SaveDir());
            engine::SettingsStore::ResetShared();
            Restart();
            PlayFirstSession();
            const std::string saved = ReadRaw(file);
            const std::string otherFile = f == "GameItem.dat" ? "GameRecord.dat" : "GameItem.dat";
            const std::string otherBefore = ReadRaw(otherFile);
            c.arrange(SavePath(file));
            engine::LogCapture log;  // this launch's lines only
            {
                std::optional<AsOrdinaryUser> user;
                if (c.asOrdinaryUser) {
                    user.emplace(data.path());
                    ASSERT_TRUE(user->ok());
                }
                Restart();  // the game starts: one line names the file and the reason
                EXPECT_EQ(log.Count("save file " + SavePath(file) + " cannot be read (" + c.reason), 1);
                EXPECT_EQ(log.Count("cannot be read"), 1);
                EXPECT_EQ(log.Count("unreadable"), 0);
                EXPECT_FALSE(db->CanSave(type));
                // The menu sells the hero mode only when the unlock would be kept.
                EXPECT_EQ(system->CanKeepHeroModeUnlock(), f != "System.dat");
                EXPECT_TRUE(f == "Character.dat" ? CharactersAtDefaults() : CharactersAsSaved());
                EXPECT_TRUE(f == "GameItem.dat" ? ItemsAtDefaults() : ItemsAsSaved());
                EXPECT_TRUE(f == "GameRecord.dat" ? RecordsAtDefaults() : RecordsAsSaved());
                EXPECT_TRUE(f == "System.dat" ? SystemAtDefaults() : SystemAsSaved());
                EXPECT_TRUE(db->AllSaved());

                // Play goes on: that part's saves are skipped, said once; the other files save as usual.
                for (int i = 0; i < 2; ++i) {
                    if (f == "Character.dat") characters->CharacterUpdated();
                    if (f == "GameItem.dat") items->ChangeItemAmountBy(GameItem::Gold, 1);
                    if (f == "GameRecord.dat")
                        records->AddNewRecord(GameMode::Hero, CharacterId::Robin, 5, 3);
                    if (f == "System.dat") system->UnlockHeroMode();
                }
                if (f == "GameItem.dat")
                    records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 7, 3);
                else
                    items->ChangeItemAmountBy(GameItem::Gold, 1);
                EXPECT_EQ(log.Count("not saving " + SavePath(file) + ": it could not be read at start-up (" +
                                    c.reason),
                          1);
                EXPECT_EQ(log.Count("not saving "), 1);
                EXPECT_EQ(log.Count("could not save "), 0);
                EXPECT_FALSE(db->AllSaved());
                EXPECT_EQ(db->UnsavedFiles(), std::vector<std::string>{SavePath(file)});
                EXPECT_FALSE(db->HasUnsavedProgress());  // nothing waits: the other files are not held up
                EXPECT_NE(ReadRaw(otherFile), otherBefore);
                if (f == "Character.dat") {
                    // No gain is sold that could not be kept: the payment would outlive it.
                    const int diamonds = items->itemModelForId(GameItem::Diamond)->amount;
                    characters->UpgradeStats(characters->CharacterList[0]->statsList[0]);
                    EXPECT_EQ(characters->CharacterList[0]->statsList[0].charStatsGrade, 0);
                    EXPECT_EQ(items->itemModelForId(GameItem::Diamond)->amount, diamonds);
                }
                // The quit names what is lost, once.
                EXPECT_FALSE(db->FlushBeforeQuit());
                EXPECT_FALSE(db->FlushBeforeQuit());
                EXPECT_EQ(log.Count("quitting with unsaved progress: could not save "), 1);
                EXPECT_EQ(
                    log.Count("to " + SavePath(file) + " (it could not be read at start-up: " + c.reason), 1);
                eng->Destroy(managers);
                eng->Step(0.02f);
            }
            // Nothing was set aside or written over: the next launch that can read it has it all.
            engine::ClearReadFault();
            ::chmod(SavePath(file).c_str(), 0644);
            if (std::filesystem::is_directory(SavePath(file))) {
                std::filesystem::remove_all(SavePath(file));
                std::filesystem::rename(SavePath(file) + ".moved", SavePath(file));
            }
            EXPECT_EQ(SaveFiles(), (std::vector<std::string>{"Character.dat", "GameItem.dat",
                                                             "GameRecord.dat", "System.dat"}));
            EXPECT_EQ(ReadRaw(file), saved);
            managers = engine::GameObject::Create("Managers");
            db = managers->AddComponent<DatabaseManager>();
            system = nullptr;
            characters = nullptr;
            items = nullptr;
            records = nullptr;
            StartUp();
            EXPECT_TRUE(CharactersAsSaved());
            EXPECT_TRUE(ItemsAsSaved());
            EXPECT_TRUE(RecordsAsSaved());
            EXPECT_TRUE(SystemAsSaved());
        }
    }
}
