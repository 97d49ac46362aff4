// A finished headless run whose saves fail or whose save files cannot be read: each failure is one line
// on the terminal, and a save file out of reach is left as it was while the other files save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {
// A flight to level 60, then standing still until the lava comes: a run that ends and saves its result.
CliResult FinishedRun(const std::string& dataDir) {
    return RunCommand(
        std::string(HOPSPIRE_EXE) +
            " --headless --play arcade --json --seed 5 --start-level 60 --ads-delay 0.1 --data-dir " +
            dataDir,
        true);
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}
}  // namespace

TEST(SaveFailureCliTest, EveryFailureOfARunThatCannotSaveIsSaidOnce) {
    // A data folder that is a plain file: neither a save folder nor the settings store can be written.
    TempDir data;
    const std::string notAFolder = data.File("d");
    std::ofstream(notAFolder) << "x";
    const CliResult r = FinishedRun(notAFolder);
    ASSERT_NE(r.out.find("\"cause\":\"lava\""), std::string::npos) << r.out;
    EXPECT_EQ(Count(r.out, "quitting with unsaved progress"), 1) << r.out;
    EXPECT_EQ(Count(r.out, "could not write settings store"), 1) << r.out;
    // The saves behind the first wait unsaid.
    EXPECT_EQ(Count(r.out, "could not save " + notAFolder + "/SavedData/"), 1) << r.out;
}

TEST(SaveFailureCliTest, SaveFileThatCannotBeReadIsLeftAsItIsAndTheOthersSave) {
    TempDir data;
    const std::string dir = data.File("d");
    std::filesystem::create_directories(dir + "/SavedData/GameItem.dat/kept");
    const CliResult r = FinishedRun(dir);
    ASSERT_NE(r.out.find("\"cause\":\"lava\""), std::string::npos) << r.out;
    EXPECT_EQ(Count(r.out, "GameItem.dat cannot be read (a folder is in its place)"), 1) << r.out;
    EXPECT_EQ(Count(r.out, "not saving " + dir + "/SavedData/GameItem.dat"), 1) << r.out;
    EXPECT_EQ(Count(r.out, "quitting with unsaved progress"), 1) << r.out;
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/SavedData/GameItem.dat/kept"));

    const CliResult p = RunCommand(std::string(HOPSPIRE_EXE) + " progress --json --data-dir " + dir);
    const auto j = nlohmann::json::parse(p.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << p.out;
    for (const auto& f : j["files"]) {
        if (f["file"] == "GameItem.dat") {
            EXPECT_EQ(f["state"], "cannot be read");
            EXPECT_EQ(f["problem"], "a folder is in its place");
        }
        if (f["file"] == "GameRecord.dat") {
            EXPECT_EQ(f["state"], "read");  // the run's record was saved
        }
    }
    ASSERT_EQ(j["records"].size(), 1u);
    EXPECT_EQ(j["records"][0]["records"][0]["level"], 60);
}
