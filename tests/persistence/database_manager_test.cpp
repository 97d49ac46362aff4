// The save folder and files: paths, the first save, atomic replacement, unreadable files kept aside, failed
// writes, and the read-only inspection mode.
#include <sys/stat.h>
#include <unistd.h>

#include "progress_fixture.h"
#include "support/as_ordinary_user.h"

using Db = DatabaseManager;

// Pins which file each type is stored in; note that Record maps to GameRecord.dat, not Record.dat.
// The names are written out as literals, so a renamed file shows up here rather than as saves that
// are no longer found. None and values outside the enum, cast here from 5 and -1, give an empty
// path, and a save with type None is refused by returning false.
TEST_F(ProgressTest, FilePathsPerType) {
    EXPECT_EQ(db->FolderPath, data.path() + "/SavedData");
    EXPECT_EQ(db->FilePathForType(DatabasefileType::Character), SavePath("Character.dat"));
    EXPECT_EQ(db->FilePathForType(DatabasefileType::GameItem), SavePath("GameItem.dat"));
    EXPECT_EQ(db->FilePathForType(DatabasefileType::Record), SavePath("GameRecord.dat"));
    EXPECT_EQ(db->FilePathForType(DatabasefileType::System), SavePath("System.dat"));
    EXPECT_EQ(db->FilePathForType(DatabasefileType::None), "");
    EXPECT_EQ(db->FilePathForType(static_cast<DatabasefileType>(5)), "");
    EXPECT_EQ(db->FilePathForType(static_cast<DatabasefileType>(-1)), "");
    EXPECT_FALSE(db->SaveJsonToLocal("[]", DatabasefileType::None));
    EXPECT_EQ(DatabaseManager::Instance(), db);
}

TEST_F(ProgressTest, FirstStartCreatesNothingUntilTheFirstSave) {
    // A missing file is an ordinary case: loading it gives an empty string for all four types.
    for (auto t : {DatabasefileType::Character, DatabasefileType::GameItem, DatabasefileType::Record,
                   DatabasefileType::System})
        EXPECT_EQ(db->LoadLocalToJson(t), "");
    StartUp();
    // Neither the loads above nor the start of the managers may create the folder; the first save
    // has to make it.
    EXPECT_FALSE(std::filesystem::exists(SaveDir()));
    items->ChangeItemAmountBy(GameItem::Diamond, 25);
    // One item change writes the inventory file alone, so the other three files stay absent until
    // their own data is saved.
    EXPECT_EQ(SaveFiles(), (std::vector<std::string>{"GameItem.dat"}));
}

TEST_F(ProgressTest, SaveReplacesTheWholeFileAndLeavesNoTemporaryFiles) {
    // The first text is much longer than the second, 500 bytes against 2, so a save that wrote
    // over the old file without shortening it would leave a tail of x behind.
    ASSERT_TRUE(db->SaveJsonToLocal(std::string(500, 'x'), DatabasefileType::Record));
    ASSERT_TRUE(db->SaveJsonToLocal("[]", DatabasefileType::Record));
    // On disk the text sits inside the container made by savefile::Wrap; LoadLocalToJson takes it
    // out again, so the raw bytes and the loaded text differ.
    EXPECT_EQ(ReadRaw("GameRecord.dat"), savefile::Wrap("[]"));
    EXPECT_EQ(db->LoadLocalToJson(DatabasefileType::Record), "[]");
    EXPECT_EQ(SaveFiles(), (std::vector<std::string>{"GameRecord.dat"}));
}

TEST_F(ProgressTest, UnreadableContainerIsKeptAsideOnceAndTheNextSaveStartsAfresh) {
    // A hex escape takes in every hex digit that follows it, so the space after \x37 is what ends
    // it.
    const std::string garbage = "\x13\x37 not a save file at all";
    WriteRaw("GameItem.dat", garbage);
    EXPECT_EQ(db->LoadLocalToJson(DatabasefileType::GameItem), "");
    EXPECT_EQ(log.Count("GameItem.dat is unreadable"), 1);
    const auto files = SaveFiles();
    ASSERT_EQ(files.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the name begins with this prefix; otherwise the result is npos.
    EXPECT_EQ(files[0].rfind("GameItem.dat.unreadable-", 0), 0u) << files[0];
    // Only the length is compared with a sample name, so the 16 characters after the prefix may be
    // different on each run.
    EXPECT_EQ(files[0].size(), std::string("GameItem.dat.unreadable-20261222T184500Z").size()) << files[0];
    EXPECT_EQ(ReadRaw(files[0]), garbage);
    ASSERT_EQ(db->problems().size(), 1u);
    // The problem entry holds the full path of the kept file, while SaveFiles gives bare names,
    // hence SavePath around it.
    EXPECT_EQ(db->problems()[0].keptAs, SavePath(files[0]));

    // Loading again finds no file; saving writes a fresh one and the kept file stays untouched.
    EXPECT_EQ(db->LoadLocalToJson(DatabasefileType::GameItem), "");
    ASSERT_TRUE(db->SaveJsonToLocal("[]", DatabasefileType::GameItem));
    EXPECT_EQ(SaveFiles(), (std::vector<std::string>{"GameItem.dat", files[0]}));
    EXPECT_EQ(ReadRaw(files[0]), garbage);
    // Still one line after a second load and a save: the file was moved away by the first load, so
    // there is nothing left to report.
    EXPECT_EQ(log.Count("is unreadable"), 1);
}

TEST_F(ProgressTest, FailedWriteIsLoggedWithPathAndReasonAndTheNextSaveTriesAgain) {
    // Puts a good file in place first, so that the failed save below has something it could
    // damage.
    ASSERT_TRUE(db->SaveJsonToLocal("[\"old\"]", DatabasefileType::Character));
    {
        // Permission bits do not hold back root, so the refused write has to be tried as an
        // ordinary user. The block limits this to the failing part.
        AsOrdinaryUser user(data.path());
        ASSERT_TRUE(user.ok());
        ::chmod(SaveDir().c_str(), 0500);
        // With mode 0500 the owner can still list and enter the folder but cannot create, rename
        // or remove entries in it.
        EXPECT_FALSE(db->SaveJsonToLocal("[\"new\"]", DatabasefileType::Character));
        ::chmod(SaveDir().c_str(), 0700);
    }
    EXPECT_TRUE(log.Contains("could not save " + SavePath("Character.dat") + ": Permission denied"))
        << log.lines().back();
    // After the failure a load still gives the old content, not the text that could not be
    // written.
    EXPECT_EQ(db->LoadLocalToJson(DatabasefileType::Character), "[\"old\"]");
    EXPECT_TRUE(db->SaveJsonToLocal("[\"new\"]", DatabasefileType::Character));
    EXPECT_EQ(db->LoadLocalToJson(DatabasefileType::Character), "[\"new\"]");
}

TEST_F(ProgressTest, FolderThatCannotBeCreatedIsReported) {
    // A file where the data folder should be: the save folder cannot be made below it.
    std::ofstream(data.File("blocker")) << "x";
    // The data folder is changed before the second manager is made, and the path in the log shows
    // that this manager works with the new one. No change of user is needed here: a folder cannot
    // be made below a regular file, even by root.
    engine::SetDataFolder(data.File("blocker"));
    auto* other = engine::GameObject::Create("Other")->AddComponent<DatabaseManager>();
    EXPECT_FALSE(other->SaveJsonToLocal("[]", DatabasefileType::System));
    EXPECT_TRUE(log.Contains("could not save " + data.File("blocker") +
                             "/SavedData/System.dat: cannot create the folder"));
}

TEST_F(ProgressTest, UnreadableFileThatCannotBeMovedIsNeverSavedOver) {
    // Three bare bytes without the container, which makes the file unreadable for the load below.
    WriteRaw("System.dat", "cut");
    {
        AsOrdinaryUser user(data.path());
        ASSERT_TRUE(user.ok());
        ::chmod(SaveDir().c_str(), 0500);
        // Moving the file aside is a rename, which the 0500 folder refuses. The load still answers
        // with an empty string, as for a missing file, and the unreadable file stays under its own
        // name.
        EXPECT_EQ(db->LoadLocalToJson(DatabasefileType::System), "");
        EXPECT_TRUE(log.Contains("could not be moved aside"));
        ::chmod(SaveDir().c_str(), 0700);
    }
    // The folder is writable again: the save first moves the unreadable file aside, then writes.
    ASSERT_TRUE(db->SaveJsonToLocal("{}", DatabasefileType::System));
    const auto files = SaveFiles();
    // Two files prove that the save did not simply replace the unreadable one: the new save under
    // the usual name and the old bytes under another.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "System.dat");
    EXPECT_EQ(ReadRaw(files[1]), "cut");
}

TEST_F(ProgressTest, ReadOnlyModeReportsUnreadableFilesAndChangesNothing) {
    // Cuts the container after 12 bytes, so the file begins like a real save but ends too early.
    WriteRaw("GameRecord.dat", savefile::Wrap("[1, 2").substr(0, 12));
    // Has to be set before the load, since a load in normal mode would move the unreadable file
    // aside.
    db->SetReadOnly(true);
    EXPECT_EQ(db->LoadLocalToJson(DatabasefileType::Record), "");
    // Uses a type whose file is not damaged, to show that read-only mode itself refuses the save.
    EXPECT_FALSE(db->SaveJsonToLocal("[]", DatabasefileType::Character));
    EXPECT_EQ(SaveFiles(), (std::vector<std::string>{"GameRecord.dat"}));
    ASSERT_EQ(db->problems().size(), 1u);
    EXPECT_EQ(db->problems()[0].path, SavePath("GameRecord.dat"));
    // An empty keptAs says that the file was left where it was. In this mode the finding is
    // available through problems() and the usual log line is not written.
    EXPECT_EQ(db->problems()[0].keptAs, "");
    EXPECT_FALSE(log.Contains("is unreadable"));
}

TEST_F(ProgressTest, SavesWithoutADatabaseManagerAreReportedNotLost) {
    // The instance is checked only after a step of the engine, by which time the destruction has
    // taken effect. The static Save can still be called without a manager; it returns false and
    // logs the text as not saved.
    eng->Destroy(managers);
    eng->Step(0.02f);
    ASSERT_EQ(DatabaseManager::Instance(), nullptr);
    EXPECT_FALSE(DatabaseManager::Save("[]", DatabasefileType::GameItem));
    EXPECT_TRUE(log.Contains("not saved"));
}

TEST_F(ProgressTest, FailedWriteOverSomethingThatIsNotAFileKeepsItAndTheNextSaveTriesAgain) {
    // Works for every user, root included: the rename over a folder fails.
    std::filesystem::create_directories(SavePath("Character.dat"));
    std::ofstream(SavePath("Character.dat") + "/inside") << "keep me";
    EXPECT_FALSE(db->SaveJsonToLocal("[]", DatabasefileType::Character));
    // Only the path is checked here, and the system's reason after the colon is left open.
    EXPECT_TRUE(log.Contains("could not save " + SavePath("Character.dat") + ": ")) << log.lines().back();
    EXPECT_EQ(engine::ReadWholeFile(SavePath("Character.dat") + "/inside").value_or(""), "keep me");
    EXPECT_EQ(SaveFiles(), (std::vector<std::string>{"Character.dat"}));  // no temporary file left behind
    std::filesystem::remove_all(SavePath("Character.dat"));
    EXPECT_TRUE(db->SaveJsonToLocal("[]", DatabasefileType::Character));
    EXPECT_EQ(db->LoadLocalToJson(DatabasefileType::Character), "[]");
}

TEST_F(ProgressTest, StartUpRemovesWhatInterruptedSavesLeftAndNothingElse) {
    WriteSave("GameItem.dat", "[]");
    // The clean-up goes by the exact form of the name: a known file, then .tmp- and six
    // characters. The first two names fit; "short" has five characters, so the third must stay.
    for (const char* n : {"GameItem.dat.tmp-a1B2c3", "Character.dat.tmp-ZZZZZZ", "GameItem.dat.tmp-short"})
        WriteRaw(n, "half");
    std::ofstream(data.File("settings.json.tmp-q9Q9q9")) << "{";
    std::ofstream(data.File("notes.txt.tmp-q9Q9q9")) << "someone else's";

    // Reading for `hopspire progress` leaves everything where it is.
    db->SetReadOnly(true);
    StartUp();
    // One save and three leftovers: a start in read-only mode removed none of them.
    EXPECT_EQ(SaveFiles().size(), 4u);
    db->SetReadOnly(false);

    DatabaseManager::RemoveStaleTemporaryFiles();
    EXPECT_EQ(SaveFiles(), (std::vector<std::string>{"GameItem.dat", "GameItem.dat.tmp-short"}));
    EXPECT_FALSE(std::filesystem::exists(data.File("settings.json.tmp-q9Q9q9")));
    // This name has the right ending, but notes.txt is not one of the game's files, so it is left
    // alone.
    EXPECT_TRUE(std::filesystem::exists(data.File("notes.txt.tmp-q9Q9q9")));
    // The save folder and the settings are counted apart, each with its own log line: two files
    // here and one below.
    EXPECT_EQ(log.Count("removed 2 temporary file(s) of interrupted saves from " + SaveDir()), 1);
    EXPECT_EQ(log.Count("removed 1 temporary file(s) of interrupted settings saves"), 1);
}
