// A run by keys and pad: every ability key and pad button fires the ability, pad Start pauses and resumes,
// and while the run is in play no focus group takes the keys (the hop keys hop, Enter presses nothing).
#include "run/run_fixture.h"

namespace {
struct Press {
    const char* what;
    bool pad;
    engine::Key key;
    engine::GamepadButton button;
};

}  // namespace

class KeysAndPadRunTest : public RunTest {
  protected:
    // One frame down, then up.
    void Do(const Press& p) {
        if (p.pad)
            eng.input().SetGamepadButton(p.button, true);
        else
            eng.input().SetKey(p.key, true);
        Frame();
        if (p.pad)
            eng.input().SetGamepadButton(p.button, false);
        else
            eng.input().SetKey(p.key, false);
        Frame();
    }
};

TEST_F(KeysAndPadRunTest, EveryAbilityKeyAndPadButtonFiresTheAbility) {
    StartRun();
    ClearWorld();
    HopUpOnce();  // the run has started
    using K = engine::Key;
    using B = engine::GamepadButton;
    const Press presses[] = {
        {"Space", false, K::Space, B::South},
        {"Up", false, K::Up, B::South},
        {"pad West", true, K::Space, B::West},
        {"pad North", true, K::Space, B::North},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        status()->Lives = 1;  // Robin's ability gives back a life: there is one to give
        status()->IncreaseEnergyBy(100);
        Frame();
        Do(p);
        EXPECT_EQ(status()->Lives, 2);
        EXPECT_EQ(status()->Energy, 0);
    }
    // Pad South is no ability button: in a run it presses nothing at all.
    status()->Lives = 1;
    status()->IncreaseEnergyBy(100);
    Frame();
    Do({"pad South", true, K::Space, B::South});
    EXPECT_EQ(status()->Energy, 100);
}

TEST_F(KeysAndPadRunTest, PadStartPausesAndResumesAndARunInPlayLeavesEveryKeyToTheRun) {
    StartRun();
    ClearWorld();
    HopUpOnce();
    using K = engine::Key;
    using B = engine::GamepadButton;
    EXPECT_EQ(eng.ui().focus().Top(), nullptr) << "no buttons take the keys in play";
    Do({"Enter", false, K::Enter, B::South});
    Do({"Down", false, K::Down, B::South});
    EXPECT_FALSE(screen()->isPaused());
    EXPECT_FALSE(eng.ui().focus().actions().pressed);

    const Press start{"pad Start", true, K::Space, B::Start};
    Do(start);
    ASSERT_TRUE(screen()->isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    Seconds(0.5f);
    ASSERT_NE(eng.ui().focus().Top(), nullptr) << "the pause menu takes the keys";
    Do(start);
    EXPECT_FALSE(screen()->isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    Seconds(0.5f);
    // Escape pauses; pad East, the pause menu's way back, resumes; the hop keys under the pause menu hop
    // nowhere.
    Do({"Escape", false, K::Escape, B::South});
    ASSERT_TRUE(screen()->isPaused());
    const int level = status()->PlayerCurrentLevelCounter;
    PlacePlatform(level + 1, column() + 1);
    Do({"Right", false, K::Right, B::South});
    Do({"pad East", true, K::Space, B::East});
    EXPECT_FALSE(screen()->isPaused());
    Seconds(0.5f);
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, level);
}

TEST_F(KeysAndPadRunTest, NoAbilityKeyOrPadButtonActsWhilePaused) {
    StartRun();
    ClearWorld();
    HopUpOnce();
    using K = engine::Key;
    using B = engine::GamepadButton;
    // Space and Up are the pause menu's keys there (Space presses its button, Up moves between them); the
    // pad's West and North are nobody's.
    const Press presses[] = {
        {"Space", false, K::Space, B::South},
        {"Up", false, K::Up, B::South},
        {"pad West", true, K::Space, B::West},
        {"pad North", true, K::Space, B::North},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        status()->Lives = 1;
        status()->IncreaseEnergyBy(100);
        screen()->Pause();
        ASSERT_TRUE(screen()->isPaused());
        Do(p);
        EXPECT_EQ(status()->Energy, 100) << "the ability waits for the run";
        EXPECT_EQ(status()->Lives, 1);
        if (screen()->isPaused()) screen()->Resume();
        Frame();
    }
}
