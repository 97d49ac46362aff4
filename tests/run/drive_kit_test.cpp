// The kit that drives the game from code: the way into the run taps the loading screen's start button
// once per load and never outside it, and a temporary folder goes with everything in it.
#include <sys/stat.h>

#include <fstream>

#include "drive/drive.h"
#include "run/run_fixture.h"

namespace {
// Counts the fingers that went down, as a recorder hears them.
struct TapCounter {
    int downs = 0;
    // The observer holds a pointer to this counter, so the counter must stay where it is while it
    // listens; the tests hand the input an empty observer before it goes out of scope.
    explicit TapCounter(engine::Engine& eng) {
        eng.input().SetFeedObserver([this](const engine::InputFeed& f) {
            if (f.kind == engine::InputFeed::Kind::Pointer &&
                f.pointer.type == engine::PointerEvent::Type::Down)
                ++downs;
        });
    }
};
}  // namespace

TEST_F(RunTest, TheWayIntoTheRunTapsTheStartButtonOncePerLoadingScreen) {
    StartUp();
    TapCounter taps(eng);
    ASSERT_TRUE(drive::EnterRun(eng, GameMode::Arcade, [&] { Frame(); }));
    EXPECT_EQ(taps.downs, 1);
    WaitForTransition();
    Frame();
    screen()->Restart();
    // The second loading screen has to be the active scene before the drive goes on, so that the
    // tap counted next belongs to it and the total goes from 1 to 2.
    ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::GameLoading); }, 120));
    ASSERT_TRUE(drive::ReachGameScene(eng, [&] { Frame(); }));
    EXPECT_EQ(taps.downs, 2) << "the second loading screen had its own tap";
    eng.input().SetFeedObserver({});
}

TEST_F(RunTest, WithoutARunAskedForTheWayIntoTheRunGivesUpAndTapsNothing) {
    StartUp();
    TapCounter taps(eng);
    EXPECT_FALSE(drive::ReachGameScene(
        eng, [&] { Frame(); }, 240));
    EXPECT_EQ(eng.activeScene(), ToInt(SceneId::Menu));
    EXPECT_EQ(taps.downs, 0) << "the menu's buttons were left alone";
    eng.input().SetFeedObserver({});
}

TEST_F(RunTest, BeginningAndEndingTheGameMovesTheDataFolderAndBack) {
    const std::string before = engine::DataFolder();
    TempDir other;
    drive::BeginGame(other.path());
    EXPECT_EQ(engine::DataFolder(), other.path());
    drive::EndGame();
    EXPECT_NE(engine::DataFolder(), other.path());
    // EndGame is only asked to leave the other folder. Beginning again with the fixture's own
    // folder must give the same path as at the start of the test.
    drive::BeginGame(data.path());
    EXPECT_EQ(engine::DataFolder(), before);
}

TEST(TempDirTest, GoesWithEverythingInItEvenWhenMadeReadOnly) {
    std::string path;
    {
        // The inner block ends the folder's life before the check that follows it.
        TempDir dir("hopspire-kit");
        ASSERT_TRUE(dir.ok()) << dir.error();
        path = dir.path();
        std::filesystem::create_directories(path + "/saves");
        std::ofstream(path + "/saves/a.dat") << "x";
        std::ofstream(dir.File("b.dat")) << "y";
        // Mode 0500 takes away the owner's write permission. An ordinary user cannot remove
        // entries from such a folder, so the permission has to come back before the files can go.
        ASSERT_EQ(::chmod(path.c_str(), 0500), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TempDirTest, AFolderThatCannotBeMadeSaysWhyAndHasNoPath) {
    TempDir dir("no-such-folder/hopspire-kit");
    EXPECT_FALSE(dir.ok());
    EXPECT_TRUE(dir.path().empty());
    EXPECT_FALSE(dir.error().empty());
}
