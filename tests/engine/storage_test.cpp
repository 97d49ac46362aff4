// Saved-data helpers and the settings store.
#include "engine/storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/log.h"
#include "engine/settings_store.h"
#include "support/as_ordinary_user.h"
#include "support/temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Directory iteration has no fixed order, so the names are sorted to let tests compare whole
// lists. Comparing the whole list also catches leftovers: one stray temporary file makes the
// comparison fail. Subfolders are listed by name but not entered.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

TEST(StorageTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporaries) {
    TempDir dir;
    const std::string f = dir.File("System.dat");
    // The first text is longer on purpose. Writing "new" over it in place without truncating would
    // leave "new contents that are longer".
    ASSERT_TRUE(WriteFileAtomic(f, "old contents that are longer"));
    ASSERT_TRUE(WriteFileAtomic(f, "new"));
    EXPECT_EQ(*ReadWholeFile(f), "new");
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"System.dat"}));
}

TEST(StorageTest, FailedWriteReportsReasonAndKeepsOldFile) {
    TempDir dir;
    const std::string f = dir.File("a.dat");
    ASSERT_TRUE(WriteFileAtomic(f, "old"));
    // Declared outside the block so that the result outlives the switch of user and is checked
    // after it has ended.
    FileResult r;
    {
        // Root passes permission checks whatever the mode bits say, so the write would succeed
        // unless it ran as an ordinary user.
        AsOrdinaryUser user(dir.path());
        ASSERT_TRUE(user.ok());
        ::chmod(dir.path().c_str(), 0500);
        // Mode 0500 lets the folder be listed and entered, but no entry can be created or renamed
        // in it. Write permission is given back straight after the call, so that the folder can be
        // cleaned up again.
        r = WriteFileAtomic(f, "new");
        ::chmod(dir.path().c_str(), 0700);
    }
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(*ReadWholeFile(f), "old");
}

TEST(StorageTest, FailedWriteIntoMissingFolderIsReported) {
    TempDir dir;
    FileResult r = WriteFileAtomic(dir.File("no/such/folder/a.dat"), "x");
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());
}

TEST(StorageTest, KeepAsideNeverOverwritesAnEarlierKeptFile) {
    TempDir dir;
    const std::string f = dir.File("GameItem.dat");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next line uses it.
    std::ofstream(f) << "garbage 1";
    auto first = KeepAside(f);
    std::ofstream(f) << "garbage 2";
    // The two calls normally fall within the same second, so a name built from the time stamp
    // alone would collide and the first kept file would be lost.
    auto second = KeepAside(f);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_NE(first->find("GameItem.dat.unreadable-"), std::string::npos);
    EXPECT_EQ(*ReadWholeFile(*first), "garbage 1");
    EXPECT_EQ(*ReadWholeFile(*second), "garbage 2");
    // KeepAside moves the file rather than copying it, so the original path is free afterwards.
    // KeepCopyAside is the variant that leaves it in place.
    EXPECT_FALSE(FileExists(f));
}

// The kept-aside stamp is worked out by hand (no gmtime/strftime in the browser): it must read as the C
// library would write it, across leap days, century rules and the ends of days and years.
TEST(StorageTest, UtcStampReadsAsTheCLibraryWritesIt) {
    // The values sit on both sides of boundaries. 86399 and 86400 are the last second of one day
    // and the first of the next; 951782400 is the start of 29 February 2000; 4107456000 and
    // 4107542400 are 28 February and 1 March 2100, one day apart because that year has no leap
    // day. The last value is the final second of a four-digit year.
    const long long cases[] = {0,          59,         86399,      86400,       951782400,
                               951868799,  951868800,  978307199,  1709164800,  1735689599,
                               4107542400, 4102444799, 4107456000, 253402300799};
    for (long long t : cases) {
        const std::time_t whole = static_cast<std::time_t>(t);
        std::tm utc{};
        gmtime_r(&whole, &utc);
        char expected[48];
        std::strftime(expected, sizeof expected, "%Y%m%dT%H%M%SZ", &utc);
        EXPECT_EQ(UtcStampAt(t), expected) << t;
    }
    // A week and an hour apart, over a stretch that spans a leap century year (2000) and a common one (2100).
    for (long long t = 946684800 - 400LL * 86400; t < 4133980800; t += 86400 * 7 + 3601) {
        const std::time_t whole = static_cast<std::time_t>(t);
        std::tm utc{};
        gmtime_r(&whole, &utc);
        char expected[48];
        std::strftime(expected, sizeof expected, "%Y%m%dT%H%M%SZ", &utc);
        // The step of 608401 seconds also shifts the minute and second, so the time of day varies
        // along with the date. With over five thousand stamps to compare, the assertion stops at
        // the first mismatch instead of reporting each one.
        ASSERT_EQ(UtcStampAt(t), expected) << t;
    }
}

TEST(SettingsStoreTest, ValuesSurviveARestart) {
    TempDir dir;
    const std::string f = dir.File("settings.json");
    {
        SettingsStore s(f);
        // The fallback is only returned, not stored: the key is still missing on the next line.
        EXPECT_EQ(s.GetInt("MusicMute", 7), 7);
        EXPECT_FALSE(s.HasKey("MusicMute"));
        s.SetInt("MusicMute", 1);
        s.SetInt("PlayTime", 42);
        s.SetInt("Gone", 3);
        s.DeleteKey("Gone");
    }
    // A second store on the same path can know the values only from the file, so this checks what
    // was saved and not what the first store held in memory. "Gone" checks that a deletion is
    // saved too.
    SettingsStore again(f);
    EXPECT_EQ(again.GetInt("MusicMute"), 1);
    EXPECT_EQ(again.GetInt("PlayTime"), 42);
    EXPECT_FALSE(again.HasKey("Gone"));
    again.DeleteAll();
    // The temporary store reads the file while `again` is still alive, so DeleteAll must have
    // written its change by now and not wait for the destructor.
    EXPECT_TRUE(SettingsStore(f).values().empty());
}

TEST(SettingsStoreTest, UnreadableFileIsKeptAsideAndStoreStartsEmpty) {
    // Text that is not JSON, JSON whose top level is not an object, and raw bytes. The length 3 is
    // needed because a string built from the literal alone would end at the leading null byte and
    // be empty.
    const std::vector<std::string> broken = {"{not json", "[1,2]", std::string("\0\1\2", 3),
                                             // past the range of a double: refused by the reader
                                             R"({"PlayTime": 2, "AudioMute": 1e400})"};
    for (const auto& text : broken) {
        TempDir dir;
        const std::string f = dir.File("settings.json");
        std::ofstream(f, std::ios::binary) << text;
        // The capture has to exist before the store, since the file is read and the problem logged
        // in the constructor.
        LogCapture log;
        SettingsStore s(f);
        EXPECT_TRUE(s.values().empty());
        EXPECT_EQ(log.Count("unreadable"), 1) << text;
        auto files = FilesIn(dir.path());
        // Exactly one file means the broken one was moved, not copied, and that no fresh settings
        // file is written until something changes. It also guards the access to files[0].
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].rfind("settings.json.unreadable-", 0), 0u);
        EXPECT_EQ(*ReadWholeFile(dir.File(files[0])), text) << "the broken file is kept as it was";
        // With the broken file out of the way, the store saves normally again, and the change is
        // on disk while `s` is still open.
        s.SetInt("AudioMute", 1);
        EXPECT_EQ(SettingsStore(f).GetInt("AudioMute"), 1);
    }
}

// One bad value does not condemn the file. The good keys are kept, the original is copied aside,
// and the settings file is written back without the bad key. The four texts cover a number above
// the range, one just below it, a string and a fraction.
TEST(SettingsStoreTest, ValueThatIsNotAWholeNumberOf32BitsIsLeftOutAndTheRestRead) {
    // 4294967297 once wrapped to 1 and was saved so.
    const std::vector<std::string> texts = {
        R"({"MusicMute": 1, "PlayTime": 4294967297})", R"({"MusicMute": 1, "PlayTime": -2147483649})",
        R"({"MusicMute": 1, "PlayTime": "yes"})", R"({"MusicMute": 1, "PlayTime": 2.5})"};
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        TempDir dir;
        const std::string f = dir.File("settings.json");
        std::ofstream(f) << text;
        LogCapture log;
        {
            SettingsStore s(f);
            EXPECT_EQ(s.GetInt("MusicMute"), 1);
            EXPECT_FALSE(s.HasKey("PlayTime"));
            EXPECT_TRUE(s.partlyRead());
            EXPECT_EQ(log.Count("key \"PlayTime\" is not a whole number of 32 bits"), 1);
        }
        const auto files = FilesIn(dir.path());
        // "settings.json" is a prefix of the kept copy's name and so sorts before it, which makes
        // files[1] the copy.
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0], "settings.json");
        EXPECT_EQ(*ReadWholeFile(dir.File(files[1])), text) << "the file as it was is kept";
        SettingsStore again(f);  // written back without the bad key: nothing more to say or keep
        EXPECT_FALSE(again.partlyRead());
        EXPECT_EQ(again.GetInt("MusicMute"), 1);
        EXPECT_EQ(FilesIn(dir.path()).size(), 2u);
        // The same capture has watched both stores, so a count still at 1 shows that the second
        // one found nothing to complain about.
        EXPECT_EQ(log.Count("not a whole number"), 1);
    }
    // The edges of the range are whole numbers of 32 bits.
    TempDir dir;
    std::ofstream(dir.File("settings.json")) << R"({"a": 2147483647, "b": -2147483648})";
    SettingsStore edges(dir.File("settings.json"));
    EXPECT_EQ(edges.GetInt("a"), 2147483647);
    EXPECT_EQ(edges.GetInt("b"), -2147483648);
    EXPECT_FALSE(edges.partlyRead());
}

// A leftover is removed only if its name is one of the names asked for, then ".tmp-", then exactly
// six letters or digits, and only if it is a regular file.
TEST(StorageTest, StaleTemporaryFilesGoByTheirExactNameOnlyAndNoLinkIsFollowed) {
    TempDir dir;
    TempDir outside;
    const std::string victim = outside.File("precious.dat");
    std::ofstream(victim) << "not ours";
    // Listed in sorted order, because the removed names are sorted before being compared with this
    // list.
    const std::vector<std::string> ours = {"GameItem.dat.tmp-Ab3dE9", "System.dat.tmp-000000"};
    const std::vector<std::string> kept = {
        "GameItem.dat",
        "GameItem.dat.tmp-Ab3dE",    // one letter short
        "GameItem.dat.tmp-Ab3dE9x",  // one too many
        "GameItem.dat.tmp-Ab3d_9",   // not a letter or digit
        "Other.dat.tmp-abcdef",      // not one of the names asked for
        "GameItem.dat.unreadable-20260101T000000Z",
        "xGameItem.dat.tmp-abcdef",
    };
    for (const auto& n : ours) std::ofstream(dir.File(n)) << "half a save";
    for (const auto& n : kept) std::ofstream(dir.File(n)) << "keep";
    // "folder", "LINK00" and "DIRLNK" are six characters each, so these three names do match the
    // pattern. Only the kind of entry spares them.
    fs::create_directory(dir.File("System.dat.tmp-folder"));          // a folder, not a file
    fs::create_symlink(victim, dir.File("GameItem.dat.tmp-LINK00"));  // a link to a file
    fs::create_directory_symlink(outside.path(), dir.File("System.dat.tmp-DIRLNK"));

    auto removed = RemoveStaleTemporaryFiles(dir.path(), {"GameItem.dat", "System.dat"});
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, ours);
    for (const auto& n : kept) EXPECT_TRUE(fs::exists(dir.File(n))) << n;
    EXPECT_TRUE(fs::is_directory(dir.File("System.dat.tmp-folder")));
    EXPECT_TRUE(fs::is_symlink(dir.File("GameItem.dat.tmp-LINK00")));
    EXPECT_TRUE(fs::is_symlink(dir.File("System.dat.tmp-DIRLNK")));
    EXPECT_EQ(*ReadWholeFile(victim), "not ours");

    // A save folder that is itself a link is not gone into.
    std::ofstream(outside.File("GameItem.dat.tmp-zzzzzz")) << "x";
    fs::create_directory_symlink(outside.path(), dir.File("linked"));
    EXPECT_TRUE(RemoveStaleTemporaryFiles(dir.File("linked"), {"GameItem.dat"}).empty());
    EXPECT_TRUE(fs::exists(outside.File("GameItem.dat.tmp-zzzzzz")));
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(RemoveStaleTemporaryFiles(dir.File("missing"), {"GameItem.dat"}).empty());
}

TEST(StorageTest, FaultSeamFailsTheChosenStepAfterAndForAsLongAsAsked) {
    TempDir dir;
    const std::string f = dir.File("a.dat");
    ASSERT_TRUE(WriteFileAtomic(f, "v1"));
    // The fields are the step to fail, the error number, how many writes to let through first and
    // how many to fail after that. With 1 and 2, "v2" is written, both tries at "v3" fail and "v4"
    // is written.
    SetStorageFault({WriteStep::Write, ENOSPC, 1, 2});  // one more write succeeds, then two fail
    EXPECT_TRUE(WriteFileAtomic(f, "v2"));
    const FileResult first = WriteFileAtomic(f, "v3");
    EXPECT_FALSE(first);
    EXPECT_EQ(first.error, std::strerror(ENOSPC));
    EXPECT_FALSE(WriteFileAtomic(f, "v3"));
    EXPECT_TRUE(WriteFileAtomic(f, "v4"));  // cleared itself
    EXPECT_EQ(*ReadWholeFile(f), "v4");
    // Whichever step fails, the old contents must survive and the temporary file must be gone. A
    // count of -1 keeps the fault on, so it has to be cleared before the next round.
    for (auto step : {WriteStep::Write, WriteStep::Flush, WriteStep::Rename}) {
        SetStorageFault({step, EROFS, 0, -1});
        const FileResult r = WriteFileAtomic(f, "never");
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error, std::strerror(EROFS));
        EXPECT_FALSE(WriteFileAtomic(f, "never"));  // until cleared
        ClearStorageFault();
        EXPECT_EQ(*ReadWholeFile(f), "v4");
        EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"a.dat"}));
    }
}

TEST(StorageTest, KeptCopyIsTheFileAsItWasAndNeverReplacesAnother) {
    TempDir dir;
    const std::string f = dir.File("GameRecord.dat");
    std::ofstream(f) << "partly broken";
    auto first = KeepCopyAside(f);
    auto second = KeepCopyAside(f);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // Unlike KeepAside, the original stays where it was, so both copies are taken from the same
    // unchanged file.
    EXPECT_EQ(*ReadWholeFile(f), "partly broken");
    ASSERT_TRUE(WriteFileAtomic(f, "repaired"));  // replacing the file leaves the copies as they were
    EXPECT_EQ(*ReadWholeFile(*first), "partly broken");
    EXPECT_EQ(*ReadWholeFile(*second), "partly broken");
    // With no file to copy, the result is empty and no name is returned.
    EXPECT_FALSE(KeepCopyAside(dir.File("missing")));
}

namespace {
// One situation and what ReadFile must report for it. `arrange` changes the disk or sets a read
// fault after the file has been written.
struct ReadCase {
    const char* what;
    std::function<void(const std::string& file)> arrange;  // for a file holding "0123456789"
    FileRead::Outcome outcome;
    const char* error;  // expected error, "" for none
    // Set only when a folder stands at the path, so a caller can tell that failure from the others
    // without comparing error text.
    bool folder;
};
}  // namespace

TEST(StorageTest, ReadTellsAMissingFileFromOneThatCannotBeRead) {
    const ReadCase cases[] = {
        {"a whole file", [](const std::string&) {}, FileRead::Outcome::Read, "", false},
        {"no file", [](const std::string& f) { fs::remove(f); }, FileRead::Outcome::Absent, "", false},
        {"no folder for it (a file where the folder belongs)",
         [](const std::string& f) {
             const auto folder = fs::path(f).parent_path();
             // The parent folder becomes a regular file, so the path fails because a component is
             // not a directory, not because a name is missing. Both count as Absent, since no such
             // file can exist there.
             fs::remove_all(folder);
             std::ofstream(folder.string()) << "x";
         },
         FileRead::Outcome::Absent, "", false},
        {"a folder in its place",
         [](const std::string& f) {
             fs::remove(f);
             fs::create_directories(f + "/inside");
         },
         FileRead::Outcome::Failed, "a folder is in its place", true},
        {"a pipe in its place (never waited on)",
         [](const std::string& f) {
             // Opening a pipe for reading normally blocks until a writer appears. A reader that
             // did not check the kind of file first would hang the test here.
             fs::remove(f);
             ::mkfifo(f.c_str(), 0600);
         },
         FileRead::Outcome::Failed, "something other than a file is in its place", false},
        {"no read permission",
         [](const std::string&) {
             // The fault stands in for real permission bits, so this case gives the same result
             // for root. Real bits are tried in
             // FileWithoutReadPermissionCannotBeReadAndIsNotAbsent.
             SetReadFault({"a.dat", ReadStep::Open, EACCES, -1});
         },
         FileRead::Outcome::Failed, "Permission denied", false},
        {"a failing disk",
         [](const std::string&) {
             SetReadFault({"a.dat", ReadStep::Read, EIO, -1});
         },
         FileRead::Outcome::Failed, "Input/output error", false},
        {"a read cut short",
         [](const std::string&) {
             // The error number is 0 because no system call fails here: the problem is found by
             // comparing the 5 bytes read with the 10 expected.
             SetReadFault({"a.dat", ReadStep::CutShort, 0, -1});
         },
         FileRead::Outcome::Failed, "the read was cut short (5 of 10 bytes)", false},
        {"a fault on another file",
         [](const std::string&) {
             SetReadFault({"b.dat", ReadStep::Open, EIO, -1});
         },
         FileRead::Outcome::Read, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string f = dir.File("saves/a.dat");
        fs::create_directories(dir.File("saves"));
        std::ofstream(f) << "0123456789";
        c.arrange(f);
        // Both readers run under the same arrangement, which is why the faults last until cleared.
        // They are cleared before the checks so that none carries over into the next case.
        const FileRead r = ReadFile(f);
        std::string why;
        const bool wholeFile = ReadWholeFile(f, &why).has_value();
        ClearReadFault();
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.folder, c.folder);
        // A failed read hands back no bytes at all, even when it was cut short after 5 of them, so
        // partial data cannot be taken for the whole file.
        EXPECT_EQ(r.bytes, c.outcome == FileRead::Outcome::Read ? "0123456789" : "");
        // ReadWholeFile returns nothing for a missing file and a failed one alike. The reason in
        // `why` is compared only for failures.
        EXPECT_EQ(wholeFile, c.outcome == FileRead::Outcome::Read);
        if (c.outcome == FileRead::Outcome::Failed) {
            EXPECT_EQ(why, c.error);
        }
    }
}

TEST(StorageTest, ReadFaultClearsItselfAfterTheAskedNumberOfReads) {
    TempDir dir;
    const std::string f = dir.File("a.dat");
    std::ofstream(f) << "data";
    // An empty name matches every file, and each ReadFile call uses up one of the two failures, so
    // the third call reads the data.
    SetReadFault({"", ReadStep::Open, EIO, 2});  // any file, twice
    EXPECT_EQ(ReadFile(f).error, std::strerror(EIO));
    EXPECT_EQ(ReadFile(f).outcome, FileRead::Outcome::Failed);
    EXPECT_EQ(ReadFile(f).bytes, "data");
}

TEST(StorageTest, FileWithoutReadPermissionCannotBeReadAndIsNotAbsent) {
    TempDir dir;
    const std::string f = dir.File("a.dat");
    std::ofstream(f) << "data";
    ::chmod(f.c_str(), 0);
    FileRead r;
    {
        // As root the file would open despite mode 0, so the read needs an ordinary user.
        AsOrdinaryUser user(dir.path());
        ASSERT_TRUE(user.ok());
        r = ReadFile(f);
    }
    // The file exists but is closed to the reader. Reporting it as Absent would let a caller treat
    // it as a fresh start and write over it.
    EXPECT_EQ(r.outcome, FileRead::Outcome::Failed);
    EXPECT_EQ(r.error, std::strerror(EACCES));
}

namespace {
struct OutOfReach {
    const char* what;
    std::function<void(const std::string& file)> arrange;
    // Only a part of the message is compared, so the cut-short case can leave out the byte counts.
    const char* reason;
};
const OutOfReach kOutOfReach[] = {
    {"no read permission",
     [](const std::string&) {
         SetReadFault({"settings.json", ReadStep::Open, EACCES, -1});
     },
     "Permission denied"},
    {"a failing disk",
     [](const std::string&) {
         SetReadFault({"settings.json", ReadStep::Read, EIO, -1});
     },
     "Input/output error"},
    {"a read cut short",
     [](const std::string&) {
         SetReadFault({"settings.json", ReadStep::CutShort, 0, -1});
     },
     "the read was cut short"},
    {"a folder in its place",
     [](const std::string& f) {
         fs::remove(f);
         fs::create_directory(f);
     },
     "a folder is in its place"},
};
}  // namespace

// A file that was read but makes no sense is moved aside. One that could not be read may still
// hold good settings, so it is neither moved nor replaced, and changes stay in memory only.
TEST(SettingsStoreTest, FileThatCannotBeReadIsLeftAloneAndNeverWrittenOver) {
    for (const auto& c : kOutOfReach) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string f = dir.File("settings.json");
        const std::string saved = R"({"MusicMute": 1, "PlayTime": 12})";
        std::ofstream(f) << saved;
        c.arrange(f);
        LogCapture log;
        {
            SettingsStore s(f);
            EXPECT_TRUE(s.values().empty());  // the game starts with the defaults
            EXPECT_TRUE(s.cannotBeRead());
            EXPECT_NE(s.problem().find(c.reason), std::string::npos) << s.problem();
            // The text searched for stops after the reason, without a closing bracket, because the
            // message may go on with details such as byte counts.
            EXPECT_EQ(log.Count("settings store " + f + " cannot be read (" + c.reason), 1);
            s.SetInt("PlayTime", 1);
            s.SetInt("AudioMute", 1);
            EXPECT_EQ(s.GetInt("PlayTime"), 1);  // in memory
            EXPECT_TRUE(s.unsaved());
            // Flush must refuse as well, or an explicit save would replace settings that were
            // never loaded.
            EXPECT_FALSE(s.Flush());
            EXPECT_EQ(log.Count("not writing settings store " + f), 1);  // said once, not per change
        }
        // Cleared only after the store is gone, so the checks below also cover anything its
        // destructor might have written.
        ClearReadFault();
        EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"settings.json"}));  // nothing set aside
        // In the folder case there is no file to read back, so it is enough that the folder is
        // still there.
        if (fs::is_regular_file(f)) {
            EXPECT_EQ(*ReadWholeFile(f), saved);
            EXPECT_EQ(SettingsStore(f).GetInt("PlayTime"), 12);  // readable again: all of it is there
        } else {
            EXPECT_TRUE(fs::is_directory(f));
        }
        // "unreadable" belongs to the report for a file that was set aside, which must not appear
        // for one left in place.
        EXPECT_EQ(log.Count("unreadable"), 0);
    }
}

TEST(SettingsStoreTest, FailingWriteIsSaidOnceUntilItSucceedsOrFailsForAnotherReason) {
    TempDir dir;
    const std::string f = dir.File("settings.json");
    LogCapture log;
    SettingsStore s(f);
    const std::string line = "could not write settings store " + f + ": ";
    SetStorageFault({WriteStep::Write, ENOSPC, 0, -1});
    // Each SetInt tries to save, so these four and the Flush below make five failures for the same
    // reason, and one log line.
    for (int i = 1; i <= 4; ++i) s.SetInt("PlayTime", i);
    EXPECT_FALSE(s.Flush());
    EXPECT_EQ(log.Count(line + std::strerror(ENOSPC)), 1);
    SetStorageFault({WriteStep::Rename, EROFS, 0, -1});  // another reason: said
    s.SetInt("PlayTime", 5);
    s.SetInt("PlayTime", 6);
    EXPECT_EQ(log.Count(line + std::strerror(EROFS)), 1);
    ClearStorageFault();
    s.SetInt("PlayTime", 7);  // a success re-arms the report
    EXPECT_FALSE(s.unsaved());
    // The reason is the same as the first one, but a successful write came between, so it is
    // reported a second time.
    SetStorageFault({WriteStep::Write, ENOSPC, 0, -1});
    s.SetInt("PlayTime", 8);
    s.SetInt("PlayTime", 9);
    EXPECT_EQ(log.Count(line + std::strerror(ENOSPC)), 2);
    // Two reports for the full disk and one for the read-only file system.
    EXPECT_EQ(log.Count(line), 3);
    ClearStorageFault();
    // The value 9 stayed in memory through the failures, so Flush can still save it once writing
    // works.
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(SettingsStore(f).GetInt("PlayTime"), 9);
}
