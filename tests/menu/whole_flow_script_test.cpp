// The whole application by taps, as a player goes through it: start-up, the menu, a character unlocked with
// cards and diamonds, a run started and lost, back to the menu; then the saved progress as the game keeps it.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "menu/menu_fixture.h"

namespace {
struct Result {
    int status = -1;
    std::string out;
};

Result Game(const std::string& args) {
    Result r;
    const std::string full = std::string(HOPSPIRE_EXE) + " " + args + " 2>&1";
    FILE* p = ::popen(full.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Points of the 720 x 1280 layout where the screens put their buttons.
const char* const kScript =
    R"(# the menu (scene 1): Molly's page, her unlock popup, Confirm, then an Arcade run
1:60 tap 668 738
1:120 tap 360 572
1:160 tap 360 332
1:220 tap 188 165
# the game-loading screen (scene 3): start once the bar is full
3:150 tap 360 380
# the run (scene 2): hops to the right until one lands on nothing; then the end menu's Menu button
2:60 axis 1
2:600 axis 0
2:900 tap 510 150
)";
}  // namespace

TEST_F(MenuTest, TheWholeFlowByTapsUnlocksPlaysAndComesBackWithEverythingSaved) {
    // A player with 1000 diamonds and Molly's four cards, who has seen the run's tutorial.
    StartUp();
    Hold(GameItem::Diamond, 1000);
    Hold(GameItem::CharCardMolly, 4);
    SystemEnvironmentManager::Instance->SetDidShowTutorialPanel();
    Frame();

    const std::string script = data.File("flow.txt");
    std::ofstream(script) << kScript;
    const Result run = Game("--headless --seed 7 --ads-fill 0 --frames 1800 --data-dir " + data.path() +
                            " --script " + script);
    ASSERT_EQ(run.status, 0) << run.out;
    // It ends where it came back to: the menu.
    EXPECT_NE(run.out.find("ran 1800 frames headless"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(", scene 1)"), std::string::npos) << run.out;

    const Result progress = Game("progress --json --data-dir " + data.path());
    ASSERT_EQ(progress.status, 0) << progress.out;
    const auto j = nlohmann::json::parse(progress.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << progress.out;
    const auto& molly = j["characters"][1];
    EXPECT_EQ(molly["name"], "Molly");
    EXPECT_EQ(molly["characterUnlock"], true);
    EXPECT_EQ(molly["cards"], 0);
    int diamonds = -1;
    for (const auto& item : j["inventory"])
        if (item["name"] == "Diamond") diamonds = item["amount"];
    // 800 paid for Molly; a run lost at its start adds nothing.
    EXPECT_EQ(diamonds, 200);
    ASSERT_EQ(j["records"].size(), 1u) << j["records"].dump();
    EXPECT_EQ(j["records"][0]["charId"], 1) << "the run was Molly's";
}
