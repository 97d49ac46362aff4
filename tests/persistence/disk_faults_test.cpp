// Saving while the disk fails (full, failing, read-only) at each step of a save: nothing saved is lost, each
// failure is logged once, the save is retried a few seconds later, with the next save and at quit, and a
// purchase stopped between its two saves never leaves the player paying for nothing.
#include <cerrno>
#include <cstring>

#include "progress_fixture.h"

namespace {
class DiskFaultTest : public ProgressTest {
  protected:
    DiskFaultTest() {
        StartUp();
        items->ChangeItemAmountBy(GameItem::Diamond, 5000);
        diamondsOnDisk = ReadRaw("GameItem.dat");
    }
    ~DiskFaultTest() override { engine::ClearStorageFault(); }

    int Diamonds() const { return items->itemModelForId(GameItem::Diamond)->amount; }

    std::string diamondsOnDisk;
};

struct Fault {
    const char* what;
    engine::WriteStep step;
    int error;
};
const Fault kFaults[] = {
    {"disk full while writing", engine::WriteStep::Write, ENOSPC},
    {"I/O error while writing", engine::WriteStep::Write, EIO},
    {"I/O error while flushing", engine::WriteStep::Flush, EIO},
    {"read-only disk at the rename", engine::WriteStep::Rename, EROFS},
    {"disk full at the flush", engine::WriteStep::Flush, ENOSPC},
};
}  // namespace

TEST_F(DiskFaultTest, FailedSaveLosesNothingIsLoggedOnceAndIsRetriedAFewSecondsLater) {
    for (const auto& f : kFaults) {
        SCOPED_TRACE(f.what);
        const std::string onDisk = ReadRaw("GameItem.dat");
        const int before = Diamonds();
        const int lines = log.Count("could not save ");
        const std::string line = "could not save " + SavePath("GameItem.dat") + ": " + std::strerror(f.error);
        const int sameLines = log.Count(line);
        engine::SetStorageFault({f.step, f.error, 0, -1});
        EXPECT_EQ(items->ChangeItemAmountBy(GameItem::Diamond, 10), before + 10);
        EXPECT_EQ(items->ChangeItemAmountBy(GameItem::Gold, 1), 1);  // waits behind the first, unlost
        EXPECT_EQ(log.Count(line), sameLines + 1);
        EXPECT_EQ(log.Count("could not save "), lines + 1);
        EXPECT_EQ(ReadRaw("GameItem.dat"), onDisk);                          // the old file is whole
        EXPECT_EQ(SaveFiles(), (std::vector<std::string>{"GameItem.dat"}));  // no temporary file left
        EXPECT_TRUE(db->HasUnsavedProgress());

        // Still failing when the retry comes: no new line, still kept.
        eng->Step(DatabaseManager::RetryDelaySeconds + 0.1f);
        EXPECT_EQ(log.Count("could not save "), lines + 1);
        EXPECT_TRUE(db->HasUnsavedProgress());

        // The fault goes: the next save first writes what waited, in order.
        engine::ClearStorageFault();
        items->ChangeItemAmountBy(GameItem::Life, 1);
        EXPECT_FALSE(db->HasUnsavedProgress());
        EXPECT_TRUE(log.Contains("saved " + SavePath("GameItem.dat") + " on a later try"));
        Restart();
        EXPECT_EQ(Diamonds(), before + 10);
        EXPECT_EQ(items->itemModelForId(GameItem::Gold)->amount, 1);
        items->ChangeItemAmountBy(GameItem::Gold, -1);
        items->ChangeItemAmountBy(GameItem::Life, -1);
    }
}

TEST_F(DiskFaultTest, TimedRetrySavesOnceTheFaultIsGoneEvenWhilePaused) {
    engine::SetStorageFault({engine::WriteStep::Rename, EIO, 0, 1});  // one failure, then the disk is fine
    records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 42, 30);
    EXPECT_FALSE(std::filesystem::exists(SavePath("GameRecord.dat")));
    eng->clock().timeScale = 0;  // the game is paused: the retry runs on real time
    eng->Step(DatabaseManager::RetryDelaySeconds - 0.5f);
    EXPECT_FALSE(std::filesystem::exists(SavePath("GameRecord.dat")));
    eng->Step(1.0f);
    EXPECT_TRUE(std::filesystem::exists(SavePath("GameRecord.dat")));
    EXPECT_FALSE(db->HasUnsavedProgress());
    RestartAfterKill();
    EXPECT_EQ(records->BestLevel(GameMode::Arcade), 42);
}

TEST_F(DiskFaultTest, QuittingTriesOnceMoreAndNamesWhatIsLostAndWhere) {
    engine::SetStorageFault({engine::WriteStep::Write, ENOSPC, 0, -1});
    records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 42, 30);
    system->HeroModeUnlockConditionMeet();
    system->IncreasePlayTimes();  // the settings store fails too
    eng->Step(DatabaseManager::RetryDelaySeconds + 0.1f);

    // Still failing at quit: one line says what is lost and where.
    EXPECT_FALSE(db->FlushBeforeQuit());
    ASSERT_EQ(log.Count("quitting with unsaved progress"), 1);
    std::string line;
    for (const auto& l : log.lines())
        if (l.find("quitting with unsaved progress") != std::string::npos) line = l;
    EXPECT_NE(line.find("the run records to " + SavePath("GameRecord.dat") + " (No space left on device)"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("the hero-mode flags to " + SavePath("System.dat")), std::string::npos) << line;
    EXPECT_NE(line.find("the settings to " + data.File("settings.json")), std::string::npos) << line;

    // Once the disk is back, the quit's try saves everything, in order, and says nothing.
    engine::ClearStorageFault();
    EXPECT_TRUE(db->FlushBeforeQuit());
    EXPECT_EQ(log.Count("quitting with unsaved progress"), 1);
    RestartAfterKill();
    EXPECT_EQ(records->BestLevel(GameMode::Arcade), 42);
    EXPECT_TRUE(system->IsHeroModeUnlockConditionMeet());
    EXPECT_EQ(system->PlayTimes(), 1);
}

TEST_F(DiskFaultTest, ManagersGoingAwayWithUnsavedProgressSaveItOrSaySo) {
    engine::SetStorageFault({engine::WriteStep::Flush, EIO, 0, 1});
    items->ChangeItemAmountBy(GameItem::Diamond, 1);
    Restart();  // the managers are destroyed: their last try succeeds
    EXPECT_EQ(Diamonds(), 5001);
    EXPECT_EQ(log.Count("quitting with unsaved progress"), 0);
    EXPECT_TRUE(DatabaseManager::FlushAllBeforeQuit());
}

TEST_F(DiskFaultTest, PurchaseStoppedBetweenItsTwoSavesNeverCostsWithoutTheGain) {
    // Robin's first stat: 300 a grade. Molly: 4 cards and 800 diamonds.
    items->ChangeItemAmountBy(GameItem::CharCardMolly, 4);
    struct Purchase {
        const char* what;
        std::function<void()> buy;
        std::function<bool()> gained;
    };
    const Purchase purchases[] = {
        {"stat upgrade", [&] { characters->UpgradeStats(characters->CharacterList[0]->statsList[0]); },
         [&] { return characters->CharacterList[0]->statsList[0].charStatsGrade == 1; }},
        {"character unlock",
         [&] {
             characters->SetCurrentCharacterIndex(1);
             characters->UnlockCurrentCharacter();
         },
         [&] { return characters->CharacterList[1]->characterUnlock; }},
    };
    for (const auto& p : purchases) {
        SCOPED_TRACE(p.what);
        const int diamonds = Diamonds();
        // The first save of the purchase reaches the disk; the process dies before the second.
        engine::SetStorageFault({engine::WriteStep::Write, EIO, 1, -1});
        p.buy();
        RestartAfterKill();
        EXPECT_TRUE(p.gained());
        EXPECT_EQ(Diamonds(), diamonds);  // the payment was lost, not the gain
    }
    // Dying before the first save loses the purchase whole.
    const int diamonds = Diamonds();
    engine::SetStorageFault({engine::WriteStep::Write, EIO, 0, -1});
    characters->UpgradeStats(characters->CharacterList[0]->statsList[1]);
    RestartAfterKill();
    EXPECT_EQ(characters->CharacterList[0]->statsList[1].charStatsGrade, 0);
    EXPECT_EQ(Diamonds(), diamonds);
}

TEST_F(DiskFaultTest, PaymentSavedWhileTheGainCannotBeIsHeldBackBehindIt) {
    // The gain's file fails, the payment's would not: the payment still waits behind the gain.
    std::filesystem::create_directories(SavePath("Character.dat") + "/blocker");  // a rename over it fails
    const int diamonds = Diamonds();
    characters->UpgradeStats(characters->CharacterList[0]->statsList[0]);
    EXPECT_EQ(ReadRaw("GameItem.dat"), diamondsOnDisk);
    EXPECT_EQ(log.Count("could not save " + SavePath("Character.dat")), 1);
    RestartAfterKill();
    EXPECT_EQ(Diamonds(), diamonds);
    EXPECT_EQ(characters->CharacterList[0]->statsList[0].charStatsGrade, 0);
    std::filesystem::remove_all(SavePath("Character.dat"));
}

TEST_F(DiskFaultTest, WhatIsNotOnDiskIsNamedUntilItIsWritten) {
    EXPECT_TRUE(db->AllSaved());
    EXPECT_TRUE(DatabaseManager::AllProgressSaved());
    engine::SetStorageFault({engine::WriteStep::Rename, EIO, 0, -1});
    records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 42, 30);
    items->ChangeItemAmountBy(GameItem::Gold, 1);  // waits behind the record
    system->IncreasePlayTimes();
    EXPECT_FALSE(db->AllSaved());
    EXPECT_FALSE(DatabaseManager::AllProgressSaved());
    EXPECT_EQ(db->UnsavedFiles(),
              (std::vector<std::string>{SavePath("GameRecord.dat"), SavePath("GameItem.dat"),
                                        data.File("settings.json")}));
    engine::ClearStorageFault();
    EXPECT_TRUE(db->FlushBeforeQuit());
    EXPECT_TRUE(db->AllSaved());
    EXPECT_TRUE(db->UnsavedFiles().empty());
}

TEST_F(DiskFaultTest, QuitThatStillCannotSaveIsSaidOnceUntilTheReasonChanges) {
    engine::SetStorageFault({engine::WriteStep::Write, ENOSPC, 0, -1});
    records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 42, 30);
    const std::string line = "quitting with unsaved progress";
    // The run loop's last try, then the managers' own on their way out: the same failure, one line.
    EXPECT_FALSE(DatabaseManager::FlushAllBeforeQuit());
    EXPECT_FALSE(db->FlushBeforeQuit());
    EXPECT_EQ(log.Count(line), 1);
    // Another reason is news.
    engine::SetStorageFault({engine::WriteStep::Rename, EROFS, 0, -1});
    EXPECT_FALSE(db->FlushBeforeQuit());
    EXPECT_EQ(log.Count(line), 2);
    EXPECT_EQ(log.Count(std::strerror(EROFS)), 1);  // in the quit's line
    // A success in between re-arms it.
    engine::ClearStorageFault();
    EXPECT_TRUE(db->FlushBeforeQuit());
    engine::SetStorageFault({engine::WriteStep::Rename, EROFS, 0, -1});
    records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 43, 30);
    EXPECT_FALSE(db->FlushBeforeQuit());
    EXPECT_EQ(log.Count(line), 3);
    eng->Destroy(managers);  // the managers' last try meets the same failure
    eng->Step(0.02f);
    EXPECT_EQ(log.Count(line), 3);
    managers = nullptr;
}
