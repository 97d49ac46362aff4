// Game-wide state: one reset forgets all of it (a played run leaves nothing behind), every static variable of
// the game's sources is registered with that reset, and the checked accessor names a missing manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/static_services.h"
#include "content/content.h"
#include "engine/assets.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/debug_draw.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/settings_store.h"
#include "ingame_ui/game_play_ui_controller.h"
#include "menu/main_menu_ui_controller.h"
#include "persistence/character_manager.h"
#include "persistence/system_environment_manager.h"
#include "run/game_play_status_manager.h"
#include "run/player_stats_controller.h"
#include "run/run_start.h"
#include "scene/audio_manager.h"
#include "scene/global_manager.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The names of all registrations, whether or not their state is in use; GameWideStatesLeftBehind
// gives only those that hold something.
std::vector<std::string> RegisteredNames() {
    std::vector<std::string> names;
    for (const GameWideState& s : RegisteredGameWideStates()) names.push_back(s.name);
    return names;
}

class GameWideStateTest : public ::testing::Test {
  protected:
    // The data folder is set before the reset, so whatever the reset or the test touches lies in
    // the temporary folder. The content root and the seed come after it, so the reset cannot undo
    // them, and the fixed seed gives the test the same random numbers each time.
    GameWideStateTest() {
        engine::SetDataFolder(data.path());
        ResetStaticServices();
        engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
        engine::Random::Seed(11);
    }
    ~GameWideStateTest() override {
        // The reset runs while the temporary folder still exists: the member that owns it is
        // destroyed only after this body has finished.
        ResetStaticServices();
        engine::SetDataFolder("");
    }

    TempDir data;
};

// Start-up, into an Arcade run by the loading screen's start button, a few hops up: every kind of
// game-wide state is in use by then.
void PlayARun(engine::Engine& eng, engine::HeadlessBackend& backend) {
    // The content has to be registered before the first scene is loaded. The function returns void
    // because the ASSERT macros need that; a failed one leaves this function, not the test that
    // called it.
    RegisterGameContent(eng);
    eng.LoadScene(kStartUpSceneIndex);
    ASSERT_NE(SystemEnvironmentManager::Instance(), nullptr);
    // Noted before the run is asked for, so the game already takes the tutorial panel as shown
    // when the run begins.
    SystemEnvironmentManager::Instance()->SetDidShowTutorialPanel();
    GlobalManager::Instance()->StartRunFromStartUp(GameMode::Arcade);
    // The number of the scene load whose start button was tapped last; -1 stands for none yet. A
    // tap that does not succeed leaves it unchanged, so the next frame tries again, and one that
    // succeeds is not repeated on the same loading screen.
    long tapped = -1;
    // At most 900 frames, which is 15 s with the 1/60 s step the caller gives the backend. The
    // check after the loop tells an arrival from a loop that ran out.
    for (int i = 0; i < 900 && eng.activeScene() != ToInt(SceneId::Game); ++i) {
        if (eng.activeScene() == ToInt(SceneId::GameLoading) && tapped != eng.clock().sceneLoads &&
            TapGameLoadingStart(eng))
            tapped = eng.clock().sceneLoads;
        backend.Run(1);
    }
    ASSERT_EQ(eng.activeScene(), ToInt(SceneId::Game));
    for (int hop = 0; hop < 6; ++hop) {
        // Even hops go right and odd ones left, so six hops stay around the same columns. The
        // direction is held for two frames and let go, and 0.3 s, or 18 frames, leaves time to
        // land.
        eng.input().SetVirtual("Horizontal", hop % 2 ? -1.0f : 1.0f);
        backend.Run(2);
        eng.input().SetVirtual("Horizontal", 0);
        backend.RunSeconds(0.3f);
    }
    ASSERT_NE(GamePlayStatusManager::Instance(), nullptr);
}

// ---- a reset leaves nothing behind ----

TEST_F(GameWideStateTest, APlayedRunLeavesStateThatOnlyTheResetForgetsAndAfterItNothingIsLeft) {
    // Each shape of game-wide state: single-instance records of managers and per-scene coordinators, the
    // stat values made on first use, the static services, the pacing clock and hooks, file-local state.
    const std::vector<std::string> known = {"GlobalManager",
                                            "DatabaseManager",
                                            "CharacterManager",
                                            "GameItemManager",
                                            "GameRecordManager",
                                            "SystemEnvironmentManager",
                                            "LocalizationManager",
                                            "AudioManager",
                                            "AdsManager",
                                            "GamePlayStatusManager",
                                            "GamePlayUIController",
                                            "MainMenuUIController",
                                            "PlayerStatsController",
                                            "Spawner",
                                            "SpawnerController",
                                            "SpawnNumbers",
                                            "GamePlaySceneManager",
                                            "RunSeed",
                                            "GameHold",
                                            "AdsSettings overrides",
                                            "AnalyticsService",
                                            "SystemEnvironmentManager pacing clock and audio hooks",
                                            "DatabaseManager quit line",
                                            "EventTrackManager analytics hook"};
    // No engine has been made yet, so the registrations must be there without one. The line after
    // it shows that being registered is not the same as being in use.
    for (const std::string& name : known) EXPECT_TRUE(Has(RegisteredNames(), name)) << name;
    EXPECT_TRUE(GameWideStatesLeftBehind().empty());

    {
        // The block ends the engine's life before the checks that follow. The backend is declared
        // second, so it is destroyed first, while the engine it refers to still exists.
        engine::Engine eng;
        engine::HeadlessBackend backend(eng, 1.0f / 60.0f);
        PlayARun(eng, backend);
        // Asked while the engine is alive, the same function tells what is in use. The list below
        // is shorter than the known names: it holds those that a played run must have touched.
        const std::vector<std::string> inUse = GameWideStatesLeftBehind();
        for (const char* name :
             {"GlobalManager", "AudioManager", "GamePlayStatusManager", "GamePlayUIController",
              "PlayerStatsController", "Spawner", "SpawnerController", "SpawnNumbers", "GamePlaySceneManager",
              "RunSeed", "AnalyticsService", "SystemEnvironmentManager pacing clock and audio hooks"})
            EXPECT_TRUE(Has(inUse, name)) << name << " is not in use during a run";
    }
    // The engine took its components' records with it; the rest is there until the reset.
    EXPECT_EQ(GlobalManager::Instance(), nullptr);
    EXPECT_EQ(GamePlayUIController::Instance(), nullptr);
    EXPECT_EQ(MainMenuUIController::Instance(), nullptr);
    // These two are not components of the engine, so they outlive it. Finding them here proves
    // that the clean result after the reset is the reset's work and not the engine's.
    const std::vector<std::string> beforeReset = GameWideStatesLeftBehind();
    EXPECT_TRUE(Has(beforeReset, "PlayerStatsController"));
    EXPECT_TRUE(Has(beforeReset, "Spawner"));

    ResetStaticServices();
    const std::vector<std::string> left = GameWideStatesLeftBehind();
    EXPECT_TRUE(left.empty()) << "left behind: " << (left.empty() ? "" : left.front());
    EXPECT_EQ(PlayerStatsController::Instance().Character, nullptr);
    // 8 is the value of the magnet's duration with no character and no changes from a run.
    EXPECT_EQ(PlayerStatsController::Instance().ValueForStats(CharacterStats::MagnetDuration), 8);
    EXPECT_EQ(engine::SettingsStore::SharedIfOpen(), nullptr);
    EXPECT_TRUE(engine::DebugDraw::Lines().empty());
}

TEST_F(GameWideStateTest, TheStatValuesOfARunAreForgottenByTheReset) {
    auto character = std::make_shared<CharacterModel>();
    StatsModel magnet;
    magnet.id = CharacterStats::MagnetDuration;
    // The character needs an entry for the stat, so that starting the game with it leaves
    // something in the character's own dictionary for the reset to clear.
    character->statsList.push_back(magnet);
    // The same reference is read again after the reset, so the reset has to clear this object in
    // place; replacing it would leave the reference pointing at something gone.
    PlayerStatsController& stats = PlayerStatsController::Instance();
    stats.StartGameWithCharacter(character);
    // Written straight into the dictionary, 30 cannot be mistaken for the 8 that the stat has by
    // itself.
    stats.GeneralStatsDict[CharacterStats::MagnetDuration].value = 30;
    EXPECT_EQ(stats.ValueForStats(CharacterStats::MagnetDuration), 30);
    EXPECT_TRUE(Has(GameWideStatesLeftBehind(), "PlayerStatsController"));

    ResetStaticServices();
    EXPECT_EQ(stats.Character, nullptr);
    EXPECT_TRUE(stats.CharacterStatsDict.empty());
    EXPECT_EQ(stats.ValueForStats(CharacterStats::MagnetDuration), 8);
    EXPECT_FALSE(Has(GameWideStatesLeftBehind(), "PlayerStatsController"));
}

// ---- every static variable of the game is registered ----

struct StaticVariable {
    std::string file;  // relative to the sources' root
    std::string name;
};

// The static variables a source text declares that can change: statics of functions and classes, and
// variables of a file's namespace. Constants, functions and declarations of types are no state.
std::vector<std::string> MutableStaticsIn(const std::string& text) {
    static const std::regex templateArgs(R"(<[^<>]*>)");
    // The type is the first group and the name the second. The name must be followed by =, {, ; or
    // [, so a function, whose name is followed by a round bracket, does not match.
    static const std::regex staticVar(R"(^\s*static\s+(?:inline\s+)?([\w:\*&\s]+?)\s*\b(\w+)\s*(=|\{|;|\[))");
    // The same shape without the word static, and only from the first column of the line. Indented
    // lines, such as members of a struct or locals of a function, are therefore not taken for
    // variables of the file.
    static const std::regex fileVar(R"(^(?:inline\s+)?([A-Za-z_][\w:\*&\s]*?)\s+\*?(\w+)\s*(=|\{|;|\[))");
    // Compared with the beginning of the type only. For "using Env = ..." the second pattern takes
    // "using" as the type, and for "struct LevelSeed {" it takes "struct"; this list is what drops
    // them again.
    static const std::regex notState(
        R"(^(const|constexpr|using|namespace|template|typedef|extern|struct|class|)"
        R"(enum|return|friend|static_assert|thread_local const)\b)");
    std::vector<std::string> names;
    std::istringstream in(text);
    std::string line;
    // The text is read line by line, so type, name and the sign after the name must stand on one
    // line to be found. The initial value may run on, as in "static Pcg32 gen = [] {".
    while (std::getline(in, line)) {
        if (const auto comment = line.find("//"); comment != std::string::npos) line.erase(comment);
        // The patterns allow no angle brackets or commas in a type, so template arguments are
        // folded from the inside out until the line stops changing: std::map<std::int32_t,
        // std::vector<int>> becomes std::map<std::int32_t, std::vector_T_> and then std::map_T_.
        for (std::string before; before != line;) {
            before = line;
            line = std::regex_replace(line, templateArgs, "_T_");
        }
        std::smatch m;
        if (std::regex_search(line, m, staticVar)) {
            const std::string type = m[1];
            if (!std::regex_search(type, notState)) names.push_back(m[2]);
        } else if (std::regex_search(line, m, fileVar)) {
            const std::string type = m[1];
            // A line that begins with static belongs to the first pattern alone, so it is not let
            // in here when that one has turned it down.
            if (!std::regex_search(type, notState) && type.find("static") != 0) names.push_back(m[2]);
        }
    }
    return names;
}

TEST(GameWideStateScanTest, TheScanFindsEveryShapeOfStaticStateAndNoConstantOrFunction) {
    // The first nine lines are state, one for each shape the scan must know, and everything after
    // them must be passed over. A new way of writing a static variable should get a line here and
    // its name in the expected list.
    const std::string text = R"(
static inline GameMode _gameMode = GameMode::None;
    static inline std::map<std::int32_t, std::vector<int>> SpawnSettingPlatform;
    static inline std::function<void(bool on)> TellAudioManagerMusicOn;
    static inline T* record_ = nullptr;
    static State s;
    static Pcg32 gen = [] {
std::array<double, 7> g_slots{};  // 0 at launch
int counter = 0;
inline std::string lastName;
static constexpr float XBias = 2.5f;
    static inline const GameWideRegistration registration_{"x"};
static const AnalyticsApp app{"[DEFAULT]"};
constexpr std::uint64_t kSalt = 1;
inline constexpr const char* Collectable = "Prefabs/Collectable";
const GameWideRegistration kRegistration{"RunSeed", {"s"}};
    static T* Instance() { return record_; }
    static void StandIn(T* instance) { record_ = instance; }
static std::vector<engine::Vector3> GetBeizerList(engine::Vector3 startPoint,
State& S() {
int SlotOf(const std::string& key) {
using Env = SystemEnvironmentManager;
struct LevelSeed {
    std::uint64_t current = 0;
class AudioManager;
    return s;
// static int commented = 0;
)";
    const std::vector<std::string> expected = {"_gameMode",
                                               "SpawnSettingPlatform",
                                               "TellAudioManagerMusicOn",
                                               "record_",
                                               "s",
                                               "gen",
                                               "g_slots",
                                               "counter",
                                               "lastName"};
    // The whole lists are compared, in the order of the text, so a constant or function taken by
    // mistake fails the test just like a variable that was missed.
    EXPECT_EQ(MutableStaticsIn(text), expected);
}

// Whether a registration's file (as the compiler was given it: absolute, or relative to the build folder) is
// one of the pair `stem` names ("replay/run_seed" for replay/run_seed.h and replay/run_seed.cpp).
bool SameClassFiles(const std::string& registeredFile, const std::string& stem) {
    // The path is tidied as text alone, without looking at the disk, and loses its extension, so
    // header and source give the same result. "/src/replay/run_seed.cpp" becomes
    // "/src/replay/run_seed", which ends with the stem "replay/run_seed" right after a slash. That
    // slash is needed: "old_run_seed" also ends with "run_seed" but is another class. The size
    // check comes first and keeps the index before the stem from going below zero.
    std::string p = fs::path(registeredFile).lexically_normal().replace_extension().generic_string();
    return p == stem ||
           (p.size() > stem.size() && p.compare(p.size() - stem.size(), stem.size(), stem) == 0 &&
            p[p.size() - stem.size() - 1] == '/');
}

TEST(GameWideStateScanTest, EveryStaticVariableOfTheGameIsRegisteredWithTheReset) {
    // The game's folders lie beside the tests, so the parent of the test folder is the root for
    // all paths here.
    const fs::path root = fs::weakly_canonical(fs::path(HOPSPIRE_TEST_DIR).parent_path());
    // These two are scanned besides the folders in the comma-separated list that the build passes
    // in.
    std::vector<std::string> folders = {"vocabulary", "content"};
    std::stringstream list(HOPSPIRE_GAME_FOLDERS);
    for (std::string f; std::getline(list, f, ',');) folders.push_back(f);

    std::vector<StaticVariable> found;
    for (const std::string& folder : folders) {
        // A folder that is missing stops the test, since passing over it would leave its variables
        // unchecked.
        ASSERT_TRUE(fs::is_directory(root / folder)) << folder;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            for (const std::string& name : MutableStaticsIn(text.str()))
                found.push_back({entry.path().lexically_relative(root).generic_string(), name});
        }
    }
    // What the reset is known to hold must be found, or the scan reads nothing.
    for (const char* name : {"record_", "g_slots", "instance", "current_", "_gameMode"}) {
        // This check matters because the loop after it passes without a single comparison when
        // nothing was found.
        bool seen = false;
        for (const StaticVariable& v : found) seen = seen || v.name == name;
        EXPECT_TRUE(seen) << name;
    }
    for (const StaticVariable& v : found) {
        // Only this one variable is excused. Any other static found in the registry's files needs
        // a registration like the rest.
        if (SameClassFiles(v.file, "static_services") && v.name == "states") continue;  // the registry itself
        const std::string stem = fs::path(v.file).replace_extension().generic_string();
        // Both the files and the name have to fit. Many classes may have a static called record_,
        // and the registration of one must not cover that of another.
        bool registered = false;
        for (const GameWideState& s : RegisteredGameWideStates())
            if (SameClassFiles(s.file, stem) && Has(s.variables, v.name)) registered = true;
        EXPECT_TRUE(registered) << v.file << ": the static " << v.name
                                << " is named by no GameWideRegistration of its class's files";
    }
}

// ---- the checked accessor ----

TEST_F(GameWideStateTest, CheckedNamesAMissingManagerOnceUntilTheNextReset) {
    EXPECT_EQ(InstanceClassName<GamePlayUIController>(), "GamePlayUIController");
    {
        engine::LogCapture log;
        // Instance gives null without a word, while Checked also logs the missing class. Two calls
        // to Checked must add one line, not two.
        EXPECT_EQ(AudioManager::Instance(), nullptr);
        EXPECT_TRUE(log.lines().empty());  // where a missing manager is normal, nothing is said
        EXPECT_EQ(AudioManager::Checked(), nullptr);
        EXPECT_EQ(AudioManager::Checked(), nullptr);
        EXPECT_EQ(log.Count("no AudioManager is running"), 1);
        EXPECT_EQ(log.lines().size(), 1u);
        // That the message was given is itself remembered as state of AudioManager, so the name
        // turns up here although no such manager ever existed. The reset forgets it, and the next
        // call speaks again.
        EXPECT_TRUE(Has(GameWideStatesLeftBehind(), "AudioManager"));
    }
    ResetStaticServices();
    EXPECT_FALSE(Has(GameWideStatesLeftBehind(), "AudioManager"));
    {
        engine::LogCapture log;
        // The once counts for each class by itself: asking for CharacterManager does not use up
        // the message for AudioManager.
        EXPECT_EQ(CharacterManager::Checked(), nullptr);
        EXPECT_EQ(AudioManager::Checked(), nullptr);
        EXPECT_EQ(log.Count("no CharacterManager is running"), 1);
        EXPECT_EQ(log.Count("no AudioManager is running"), 1);
    }
    {
        engine::Engine eng;
        // The engine has to exist before an object can be created in it. The log is captured from
        // after this line, so only what the accessors say is counted.
        auto* audio = engine::GameObject::Create("Audio")->AddComponent<AudioManager>();
        engine::LogCapture log;
        EXPECT_EQ(AudioManager::Checked(), audio);
        EXPECT_EQ(AudioManager::Instance(), audio);
        EXPECT_TRUE(log.lines().empty());
        // A reset while the engine runs keeps a live component's record.
        ResetStaticServices();
        EXPECT_EQ(AudioManager::Instance(), audio);
    }
    // No reset has run since the engine ended, so it is the end of the component that cleared the
    // record.
    EXPECT_EQ(AudioManager::Instance(), nullptr);
}

}  // namespace
