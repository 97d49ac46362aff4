// Progress against kill -9: a driver saves progress in a loop and is killed at random moments, about 200
// times. After each kill every file must be the version of the last change that returned or one written by
// the change in flight, a purchase never shows its payment without its gain, and the next start reads
// every file, sets nothing aside and leaves no temporary file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/settings_store.h"
#include "engine/storage.h"
#include "kill/kill_protocol.h"
#include "persistence/character_manager.h"
#include "persistence/database_manager.h"
#include "persistence/game_item_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/progress_managers.h"
#include "persistence/save_format.h"
#include "persistence/system_environment_manager.h"
#include "replay/static_services.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using kill_protocol::kAbsent;
using kill_protocol::kFiles;

namespace {
constexpr int kKills = 200;

// What the driver said before it died: the version of each file as of the last "ack", and the versions
// the change in flight was writing.
struct Told {
    bool ready = false;
    std::string action;  // of the change in flight; "" when the last one returned
    std::map<std::string, std::vector<std::string>> inFlight;
};

void Follow(Told& told, std::map<std::string, std::string>& acked, const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "ready") {
        told.ready = true;
    } else if (word == "begin") {
        in >> told.action;
    } else if (word == "write") {
        std::string file, hash;
        in >> file >> hash;
        told.inFlight[file].push_back(hash);
    } else if (word == "ack") {
        for (const auto& [file, hashes] : told.inFlight) acked[file] = hashes.back();
        told.inFlight.clear();
        told.action.clear();
    }
}

class Driver {
  public:
    Driver(const std::string& dataDir, unsigned seed) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, STDERR_FILENO);
            ::close(fds[0]);
            const std::string s = std::to_string(seed);
            ::execl(KILL_DRIVER_EXE, KILL_DRIVER_EXE, dataDir.c_str(), s.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        fd_ = fds[0];
    }
    ~Driver() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool started() const { return pid_ > 0 && fd_ >= 0; }

    // Reads what the driver says until it has said "ready", or until `until`.
    void ReadUntilReady(std::chrono::steady_clock::time_point until, Told& told,
                        std::map<std::string, std::string>& acked) {
        while (!told.ready) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            if (!ReadSome(told, acked)) return;
        }
    }
    // SIGKILL, then everything still in the pipe.
    void Kill(Told& told, std::map<std::string, std::string>& acked) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        killedBySignal_ = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        while (ReadSome(told, acked)) {
        }
    }
    bool killedBySignal() const { return killedBySignal_; }

  private:
    bool ReadSome(Told& told, std::map<std::string, std::string>& acked) {
        char buf[4096];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) return false;
        pending_.append(buf, static_cast<std::size_t>(n));
        for (std::size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
            Follow(told, acked, pending_.substr(0, nl));
            pending_.erase(0, nl + 1);
        }
        return true;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    std::string pending_;  // a line not yet complete: a kill may cut it, and then it never happened
    bool killedBySignal_ = false;
};

class KillTest : public ::testing::Test {
  protected:
    KillTest() { ResetStaticServices(); }
    ~KillTest() override {
        engine::SetDataFolder("");
        ResetStaticServices();
    }

    std::string PathOf(const std::string& file) const {
        return file == engine::SettingsStore::FileName ? data.File(file) : data.File("SavedData/" + file);
    }
    std::string VersionOnDisk(const std::string& file) const {
        auto bytes = engine::ReadWholeFile(PathOf(file));
        return bytes && engine::FileExists(PathOf(file)) ? kill_protocol::Hash(*bytes) : kAbsent;
    }
    std::vector<std::string> TemporaryFiles() const {
        std::vector<std::string> found;
        for (const auto& folder : {data.path(), data.File("SavedData")}) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(folder, ec))
                for (const char* f : kFiles)
                    if (engine::IsTemporaryFileOf(e.path().filename().string(), f))
                        found.push_back(e.path().string());
        }
        return found;
    }
    std::vector<std::string> KeptAside() const {
        std::vector<std::string> found;
        for (const auto& folder : {data.path(), data.File("SavedData")}) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(folder, ec))
                if (e.path().filename().string().find(".unreadable-") != std::string::npos)
                    found.push_back(e.path().string());
        }
        return found;
    }

    // The next start, in this process: what it reads must be exactly what is on disk.
    void StartAndCheck() {
        engine::SetDataFolder(data.path());
        ResetStaticServices();
        DatabaseManager::RemoveStaleTemporaryFiles();
        engine::Engine eng;
        auto* holder = engine::GameObject::Create("Managers");
        const auto m = ProgressManagers::AddTo(holder);
        m.Load();
        auto* db = m.database;
        auto* system = m.system;
        auto* characters = m.characters;
        auto* items = m.items;
        auto* records = m.records;
        EXPECT_TRUE(db->problems().empty())
            << db->problems().front().path << ": " << db->problems().front().problem;
        EXPECT_TRUE(system->Store().problem().empty()) << system->Store().problem();
        EXPECT_TRUE(TemporaryFiles().empty());
        EXPECT_TRUE(KeptAside().empty());
        // Read back whole: what the game would write now is the very file on disk.
        const std::pair<const char*, std::string> texts[] = {
            {"Character.dat", characters->CharacterDataJson()},
            {"GameItem.dat", items->GameItemJson()},
            {"GameRecord.dat", records->RecordJson()},
        };
        for (const auto& [file, json] : texts) {
            if (VersionOnDisk(file) != kAbsent) {
                EXPECT_EQ(VersionOnDisk(file), kill_protocol::Hash(savefile::Wrap(json))) << file;
            }
        }
        // The hero-mode flags: as saved, or restored from the kept runs when the kill came between a run's
        // record and the flag it earned.
        bool savedUnlocked = false, savedMet = false;
        if (auto bytes = engine::ReadWholeFile(PathOf("System.dat"))) {
            const auto j = savefile::Parse(savefile::Unwrap(*bytes).text);
            savedUnlocked = j.value("isHeroModeunlocked", false);
            savedMet = j.value("isHeroModeunlockConditionMeet", false);
        }
        const bool runAt700 = records->AnyRecord(
            [](const RecordModel& r) { return r.level >= SystemEnvironmentManager::HeroModeUnlockLevel; });
        const bool heroRun =
            records->AnyRecord([](const RecordModel& r) { return r.gameMode == GameMode::Hero; });
        EXPECT_EQ(system->IsHeroModeUnlocked(), savedUnlocked || heroRun);
        EXPECT_EQ(system->IsHeroModeUnlockConditionMeet(), savedMet || runAt700);
        // Counted once per kill that cut a run's record from its flag: the flag stays unsaved (the menu saves
        // it with the unlock), so later starts restore it again.
        const bool restored = system->IsHeroModeUnlockConditionMeet() != savedMet;
        if (restored && !restoredAtLastStart) ++restoredFromRecords;
        restoredAtLastStart = restored;
        if (VersionOnDisk(engine::SettingsStore::FileName) != kAbsent) {
            nlohmann::json j = nlohmann::json::object();
            for (const auto& [k, v] : system->Store().values()) j[k] = v;
            EXPECT_EQ(VersionOnDisk(engine::SettingsStore::FileName), kill_protocol::Hash(j.dump(2) + "\n"));
        }
        eng.Destroy(holder);
        eng.Step(0.02f);
    }

    TempDir data;
    int restoredFromRecords = 0;
    bool restoredAtLastStart = false;
};
}  // namespace

TEST_F(KillTest, EveryKillLeavesTheLastAcknowledgedStateOrTheOneInFlight) {
    std::mt19937 rng(20240611u);
    std::map<std::string, std::string> acked;
    for (const char* f : kFiles) acked[f] = kAbsent;
    int kills = 0, asAcked = 0, inFlight = 0, gainWithoutPayment = 0, leftTemporaries = 0, freshStarts = 0;
    std::map<std::string, int> actions;
    for (int round = 0; round < kKills; ++round) {
        // Now and then a fresh installation, so that purchases stay possible.
        if (round % 25 == 0) {
            std::error_code ec;
            fs::remove_all(data.File("SavedData"), ec);
            fs::remove(data.File(engine::SettingsStore::FileName), ec);
            for (const char* f : kFiles) acked[f] = kAbsent;
            restoredAtLastStart = false;
            ++freshStarts;
        }
        Driver driver(data.path(), rng());
        ASSERT_TRUE(driver.started());
        Told told;
        driver.ReadUntilReady(std::chrono::steady_clock::now() + std::chrono::seconds(10), told, acked);
        ASSERT_TRUE(told.ready) << "the driver did not start";
        // Not reading meanwhile, so the kill is not timed by the driver's lines (30 ms of them fit the pipe).
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(rng)));
        driver.Kill(told, acked);
        ASSERT_TRUE(driver.killedBySignal()) << "the driver ended on its own";
        ++kills;
        if (!told.action.empty()) ++actions[told.action];

        // Each file: the version of the last acknowledged change, or one the change in flight wrote.
        bool allAcked = true;
        std::map<std::string, bool> reachedFlight;
        for (const char* f : kFiles) {
            const std::string now = VersionOnDisk(f);
            const auto& flight = told.inFlight[f];
            const bool isFlight =
                std::find(flight.begin(), flight.end(), now) != flight.end() && now != acked[f];
            EXPECT_TRUE(now == acked[f] || isFlight)
                << f << " after kill " << kills << " during " << told.action;
            reachedFlight[f] = isFlight;
            allAcked = allAcked && !isFlight;
        }
        // A purchase: its payment (the item counts) on disk only with its gain.
        const bool purchase = told.action == "upgrade" || told.action == "unlock" || told.action == "hero";
        if (purchase && reachedFlight["GameItem.dat"]) {
            const char* gain = told.action == "hero" ? "System.dat" : "Character.dat";
            EXPECT_TRUE(reachedFlight[gain])
                << "paid for nothing: " << told.action << " after kill " << kills;
        }
        if (purchase && !told.inFlight["GameItem.dat"].empty() && !reachedFlight["GameItem.dat"] &&
            (reachedFlight["Character.dat"] || reachedFlight["System.dat"]))
            ++gainWithoutPayment;
        allAcked ? ++asAcked : ++inFlight;
        if (!TemporaryFiles().empty()) ++leftTemporaries;

        StartAndCheck();
        if (HasFailure()) return;
        // What the next driver starts from is what is on disk now.
        for (const char* f : kFiles) acked[f] = VersionOnDisk(f);
    }
    std::ostringstream figures;
    figures << kills << " kills: " << asAcked << " left every file as of the last acknowledged change, "
            << inFlight << " a file of the change in flight (" << gainWithoutPayment
            << " purchases with the gain saved and the payment not); " << leftTemporaries
            << " left temporary files, all removed at the next start; " << restoredFromRecords
            << " kills cut a run's record from the hero-mode flag it earned (the next start restored it); "
            << freshStarts << " fresh installations; "
            << "in flight at the kill:";
    for (const auto& [a, n] : actions) figures << " " << a << " " << n;
    std::cout << figures.str() << std::endl;
    RecordProperty("figures", figures.str());
    EXPECT_EQ(kills, kKills);
    EXPECT_GT(inFlight, 0) << "no kill came in the middle of a change: the test proves nothing";
}
