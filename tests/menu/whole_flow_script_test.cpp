// The whole application by taps, as a player goes through it: start-up, the menu, a character unlocked with
// cards and diamonds, a run started and lost, back to the menu; then the saved progress as the game keeps it.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "menu/menu_fixture.h"
#include "support/cli_process.h"

namespace {
using Result = CliResult;

Result Game(const std::string& args) {
    return RunCommand(std::string(HOPSPIRE_EXE) + " " + args, true);
}

// The middle of a widget, as a script's "X Y" (layout points, origin at the lower left).
std::string At(engine::GameObject* widget) {
    const engine::Rect r = widget->GetComponent<engine::RectTransform>()->CanvasRect();
    return std::to_string(static_cast<int>(r.x + r.width / 2)) + " " +
           std::to_string(static_cast<int>(r.y + r.height / 2));
}
}  // namespace

TEST_F(MenuTest, TheWholeFlowByTapsUnlocksPlaysAndComesBackWithEverythingSaved) {
    // A player with 1000 diamonds and Molly's four cards, who has seen the run's tutorial.
    StartUp();
    Hold(GameItem::Diamond, 1000);
    Hold(GameItem::CharCardMolly, 4);
    SystemEnvironmentManager::Instance()->SetDidShowTutorialPanel();
    Frame();

    // The player's progress goes to a folder of its own; this game finds where the screens put their buttons.
    TempDir player;
    std::filesystem::copy(data.path(), player.path(), std::filesystem::copy_options::recursive);
    WaitForMenu();
    const std::string next = At(carousel()->nextButton->gameObject()), start = At(menu()->startButton.get()),
                      confirmAt = At(confirm()), arcade = At(menu()->_ArcadeModeMenu->gameObject());
    eng.LoadScene(ToInt(SceneId::GameLoading));
    Frame();
    const std::string go = At(engine::GameObject::Find("Canvas")
                                  ->GetComponent<GameloadingController>()
                                  ->_startButton->gameObject());
    eng.LoadScene(ToInt(SceneId::Game));
    Frame();
    const std::string backToMenu = At(screen()->endOfRun.endMenuButton->gameObject());

    const std::string script = player.File("flow.txt");
    std::ofstream(script) <<
        // The menu (scene 1): Molly's page, her unlock popup, Confirm, then an Arcade run.
        "1:60 tap " + next + "\n1:120 tap " + start + "\n1:160 tap " + confirmAt + "\n1:220 tap " + arcade +
            "\n"
            // The game-loading screen (scene 3): start once the bar is full.
            "3:150 tap " +
            go +
            "\n"
            // The run (scene 2): hops to the right until one lands on nothing; then the end menu's way back.
            "2:60 axis 1\n2:600 axis 0\n2:900 tap " +
            backToMenu + "\n";
    const Result run = Game("--headless --seed 3 --ads-fill 0 --frames 1800 --data-dir " + player.path() +
                            " --script " + script);
    ASSERT_EQ(run.status, 0) << run.out;
    // It ends where it came back to: the menu.
    EXPECT_NE(run.out.find("ran 1800 frames headless"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(", scene 1)"), std::string::npos) << run.out;

    const Result progress = Game("progress --json --data-dir " + player.path());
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
