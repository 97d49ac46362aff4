// Saved-data helpers and the settings store.
#include "engine/storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/settings_store.h"
#include "support/as_ordinary_user.h"
#include "support/temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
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
    ASSERT_TRUE(WriteFileAtomic(f, "old contents that are longer"));
    ASSERT_TRUE(WriteFileAtomic(f, "new"));
    EXPECT_EQ(*ReadWholeFile(f), "new");
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"System.dat"}));
}

TEST(StorageTest, FailedWriteReportsReasonAndKeepsOldFile) {
    TempDir dir;
    const std::string f = dir.File("a.dat");
    ASSERT_TRUE(WriteFileAtomic(f, "old"));
    FileResult r;
    {
        AsOrdinaryUser user(dir.path());
        ASSERT_TRUE(user.ok());
        ::chmod(dir.path().c_str(), 0500);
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
    std::ofstream(f) << "garbage 1";
    auto first = KeepAside(f);
    std::ofstream(f) << "garbage 2";
    auto second = KeepAside(f);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_NE(first->find("GameItem.dat.unreadable-"), std::string::npos);
    EXPECT_EQ(*ReadWholeFile(*first), "garbage 1");
    EXPECT_EQ(*ReadWholeFile(*second), "garbage 2");
    EXPECT_FALSE(FileExists(f));
}

TEST(SettingsStoreTest, ValuesSurviveARestart) {
    TempDir dir;
    const std::string f = dir.File("settings.json");
    {
        SettingsStore s(f);
        EXPECT_EQ(s.GetInt("MusicMute", 7), 7);
        EXPECT_FALSE(s.HasKey("MusicMute"));
        s.SetInt("MusicMute", 1);
        s.SetInt("PlayTime", 42);
        s.SetInt("Gone", 3);
        s.DeleteKey("Gone");
    }
    SettingsStore again(f);
    EXPECT_EQ(again.GetInt("MusicMute"), 1);
    EXPECT_EQ(again.GetInt("PlayTime"), 42);
    EXPECT_FALSE(again.HasKey("Gone"));
    again.DeleteAll();
    EXPECT_TRUE(SettingsStore(f).values().empty());
}

TEST(SettingsStoreTest, UnreadableFileIsKeptAsideAndStoreStartsEmpty) {
    const std::vector<std::string> broken = {"{not json", "[1,2]", std::string("\0\1\2", 3),
                                             // past the range of a double: refused by the reader
                                             R"({"PlayTime": 2, "AudioMute": 1e400})"};
    for (const auto& text : broken) {
        TempDir dir;
        const std::string f = dir.File("settings.json");
        std::ofstream(f, std::ios::binary) << text;
        LogCapture log;
        SettingsStore s(f);
        EXPECT_TRUE(s.values().empty());
        EXPECT_EQ(log.Count("unreadable"), 1) << text;
        auto files = FilesIn(dir.path());
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].rfind("settings.json.unreadable-", 0), 0u);
        EXPECT_EQ(*ReadWholeFile(dir.File(files[0])), text) << "the broken file is kept as it was";
        s.SetInt("AudioMute", 1);
        EXPECT_EQ(SettingsStore(f).GetInt("AudioMute"), 1);
    }
}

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
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0], "settings.json");
        EXPECT_EQ(*ReadWholeFile(dir.File(files[1])), text) << "the file as it was is kept";
        SettingsStore again(f);  // written back without the bad key: nothing more to say or keep
        EXPECT_FALSE(again.partlyRead());
        EXPECT_EQ(again.GetInt("MusicMute"), 1);
        EXPECT_EQ(FilesIn(dir.path()).size(), 2u);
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
