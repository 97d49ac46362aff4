// The run state: batches ahead of the player, the first level's one-time effects, pause, the analytics of
// a run, and what a scene change leaves behind.
#include <fstream>
#include <nlohmann/json.hpp>

#include "ads/ads_settings.h"
#include "ads/event_track_manager.h"
#include "engine/storage.h"
#include "run/run_fixture.h"
#include "world/spawner_controller.h"

namespace {
// Reads the log afresh on each call, one JSON object per line, so a test sees what was written up
// to that moment. With no file the first getline fails and the result is empty; a line that is not
// valid JSON makes parse throw and fails the test.
std::vector<nlohmann::json> Events() {
    std::vector<nlohmann::json> out;
    std::ifstream in(AnalyticsService::FilePath());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}
}  // namespace

// Drives the level counter directly instead of hopping, so the batch rule is tested without the
// player, the lava or the layout having a say.
TEST_F(RunTest, BatchesOfTenAreGeneratedOnReachingLevels5_15_25) {
    StartRun();
    EXPECT_EQ(status()->SpawnedLevelCounter, 10);
    struct Step {
        int level, spawned;
    };
    // Pairs just before, on and after each threshold. Level 4 still has the 10 levels from the
    // start, level 5 brings 20, and 10 and 14 add nothing, so a rule of one batch every five
    // levels would fail here. The levels must rise, because the loop below can only count up.
    const Step steps[] = {{4, 10}, {5, 20}, {10, 20}, {14, 20}, {15, 30}, {20, 30}, {25, 40}, {26, 40}};
    for (const Step& s : steps) {
        while (status()->PlayerCurrentLevelCounter < s.level) status()->IncreasePlayerCurrentLevelCounter();
        EXPECT_EQ(status()->SpawnedLevelCounter, s.spawned) << "at level " << s.level;
    }
    // The counter is right at once, but the platforms are looked for a frame later. Four batches
    // of ten end at level 40, and since the layout is random any of the seven columns will do.
    Frame();
    EXPECT_TRUE(PlatformAt(40, 1) || PlatformAt(40, 2) || PlatformAt(40, 3) || PlatformAt(40, 4) ||
                PlatformAt(40, 5) || PlatformAt(40, 6) || PlatformAt(40, 7));
}

// The order is checked from inside the analytics observer: it runs while the start event is being
// sent, so whatever it finds already changed must have happened earlier.
TEST_F(RunTest, TheFirstLevelStartsTheClockSpendsThePickedItemOnceAndReportsTheStartInThatOrder) {
    StartRun();
    ClearWorld();
    GameItemManager::Instance()->ChangeItemAmountBy(GameItem::Magnet, 2);
    status()->GameItemToUse = GameItemManager::Instance()->itemInfoModelForId(GameItem::Magnet);
    // Gives the scene clock a value clearly above zero, so the check for more than 0.9 can tell a
    // started clock from an untouched one, and lets the analytics become ready.
    Seconds(1);
    bool heardStart = false;
    AnalyticsService::SetObserver([&](const std::string& name, const std::vector<AnalyticsParameter>& p) {
        if (name != "GameStartedMode") return;
        EXPECT_FALSE(heardStart) << "sent once";
        heardStart = true;
        EXPECT_GT(status()->startTime, 0.9f) << "the clock started first";
        EXPECT_EQ(GameItemManager::Instance()->itemModelForId(GameItem::Magnet)->amount, 1)
            << "then the item";
        // ASSERT leaves only this lambda, not the test, but it does keep p[0] and p[1] from being
        // read when the count is wrong.
        ASSERT_EQ(p.size(), 2u);
        EXPECT_EQ(p[0].name, "GameMode");
        EXPECT_EQ(p[0].integer, 0);
        EXPECT_EQ(p[1].name, "charid");
        EXPECT_EQ(p[1].integer, 0);
        EXPECT_EQ(p[1].kind, AnalyticsParameter::Kind::Integer);
    });
    EXPECT_EQ(screen()->itemStatus(), GameItemStatus::Pick);
    HopUpOnce();
    EXPECT_TRUE(heardStart);
    EXPECT_EQ(screen()->itemStatus(), GameItemStatus::Use) << "the item button offers the item";
    // Two more levels, to show that the effects belong to level 1 alone: of the 2 magnets, 1 must
    // still be there at level 3.
    HopUpOnce();
    HopUpOnce();
    EXPECT_EQ(GameItemManager::Instance()->itemModelForId(GameItem::Magnet)->amount, 1) << "spent once";
    // The observer holds a reference to the local heardStart, so it is taken off before the test
    // ends. The file is then counted as a second witness, each matching event adding 1.
    AnalyticsService::SetObserver({});
    int starts = 0;
    for (const auto& e : Events()) starts += e["event"] == "GameStartedMode";
    EXPECT_EQ(starts, 1);
}

TEST_F(RunTest, ADeathAtLevelZeroSpendsNothingAndReportsNoStart) {
    AdsSettings::CommandLine().loadDelaySeconds = 1e6;  // no advert answers: only the run's events
    StartRun();
    ClearWorld();
    GameItemManager::Instance()->ChangeItemAmountBy(GameItem::Bomb, 1);
    status()->GameItemToUse = GameItemManager::Instance()->itemInfoModelForId(GameItem::Bomb);
    Seconds(1);  // analytics ready
    // The one platform of level 1 is in column 3 and the hop goes right: from column 4 it comes
    // down over column 5, where there is nothing.
    PlacePlatform(1, 3);
    Hold(+1);
    ASSERT_TRUE(RunUntil([&] { return status()->gameEnded(); }, 120));
    Hold(0);
    EXPECT_EQ(GameItemManager::Instance()->itemModelForId(GameItem::Bomb)->amount, 1);
    const auto events = Events();
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e["event"]);
    // Comparing the whole list shows both that the end was sent and that no start was. It is an
    // ASSERT because front() needs at least one event.
    ASSERT_EQ(names, std::vector<std::string>{"GameLevel"});
    const auto& end = events.front();
    EXPECT_EQ(end["parameters"][0]["name"], "levelReach");
    EXPECT_EQ(end["parameters"][0]["value"], 0);
    EXPECT_EQ(end["parameters"][1]["name"], "GameMode");
    EXPECT_EQ(end["parameters"][2]["name"], "Time");
    EXPECT_EQ(end["parameters"][2]["kind"], "double");
    // Level 1 was never reached, so the run has no start of its own and its time falls back to the
    // scene's. The 0.05 allows for about three frames between the event and this reading.
    EXPECT_NEAR(end["parameters"][2]["value"].get<double>(), status()->RunTime(), 0.05)
        << "the time since the scene was loaded";
}

TEST_F(RunTest, NothingIsRecordedBeforeTheAnalyticsServiceIsReadyNorSentLater) {
    // The check takes 30 seconds, far longer than getting into the run, so the first hop happens
    // while the service is still pending. It has to be set before start-up.
    AnalyticsService::SetSimulatedCheck(AnalyticsDependencyStatus::Available, 30);
    AdsSettings::CommandLine().loadDelaySeconds = 1e6;  // no completion offer to wait for at the end
    StartRun();
    ClearWorld();
    HopUpOnce();
    EXPECT_FALSE(GlobalManager::Instance()->AnalyticsReadyForAndroid);
    lava()->PauseMoving();
    lava()->StopRising();
    lava()->_target = nullptr;  // out of the way while the service gets ready
    // A full 30 seconds on top of the time already spent, so the check is sure to be over. The
    // lava had to be stopped for this, as the player stands still throughout.
    Seconds(30);
    EXPECT_TRUE(GlobalManager::Instance()->AnalyticsReadyForAndroid);
    ASSERT_FALSE(player()->_dead);
    EXPECT_NE(GlobalManager::Instance()->app, nullptr);
    HopUpOnce();
    EXPECT_EQ(AnalyticsService::EventsLogged(), 0) << "the start happened before ready: dropped, not queued";
    // Now that the service is ready, the end of the run is recorded. Its sequence number 1 shows
    // that the dropped start used none up, and its level 2 counts both hops, including the one
    // made before.
    DropLavaOnPlayer();
    ASSERT_TRUE(RunUntil([&] { return status()->gameEnded(); }, 120));
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "GameLevel");
    EXPECT_EQ(events[0]["seq"], 1);
    EXPECT_EQ(events[0]["parameters"][0]["value"], 2);
}

TEST_F(RunTest, AnUnavailableAnalyticsServiceLeavesTheGamePlayableAndRecordsNothing) {
    AnalyticsService::SetSimulatedCheck(AnalyticsDependencyStatus::UnavailableMissing, 0.1f);
    // Must exist before start-up, since the failed check is logged on the way into the run.
    engine::LogCapture log;
    StartRun();
    EXPECT_TRUE(log.Contains("UnavailableMissing"));
    ClearWorld();
    HopUpOnce();
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 1);
    EXPECT_FALSE(GlobalManager::Instance()->AnalyticsReadyForAndroid);
    // Not even an empty file may be left: the log is first created by an event that is really
    // recorded.
    EXPECT_FALSE(engine::FileExists(AnalyticsService::FilePath()));
}

TEST_F(RunTest, AdvertEventsAreNamedByPlacementAndHappeningAndSentInPairs) {
    AdsSettings::CommandLine().loadDelaySeconds = 1e6;  // the banner's own events stay out of the count
    StartRun();
    Seconds(1);
    EventTrackManager::TrackAd(RewardAdsPlace::GameComplete, AdEvent::Show);
    EventTrackManager::TrackAd(RewardAdsPlace::Banner, AdEvent::Loaded);
    // HeroPick and the out-of-range value 42 exercise the fallback names, which are sent as a pair
    // like any other.
    EventTrackManager::TrackAd(RewardAdsPlace::HeroPick, static_cast<AdEvent>(42));
    EventTrackManager::GameTrack(CharacterId::Bird, GameMode::Hero);
    const auto e = Events();
    // Three advert calls give two events each and GameTrack gives one: 3 * 2 + 1 = 7. The player
    // never leaves level 0, so the run adds no start event.
    ASSERT_EQ(e.size(), 7u);
    // Each pair is the place with the happening as its adEvent parameter, then the happening as an
    // event by itself. A null second entry means that no parameters are expected.
    const std::pair<const char*, const char*> expected[] = {
        {"ad_reward_complete", "ad_reward_event_show"},
        {"ad_reward_event_show", nullptr},
        {"ad_banner", "ad_reward_event_loaded"},
        {"ad_reward_event_loaded", nullptr},
        {"wrongPlace", "wrongAdEvent"},
        {"wrongAdEvent", nullptr},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(e[i]["event"], expected[i].first);
        EXPECT_EQ(e[i]["seq"], static_cast<int>(i) + 1);
        if (expected[i].second) {
            EXPECT_EQ(e[i]["parameters"][0]["name"], "adEvent");
            EXPECT_EQ(e[i]["parameters"][0]["kind"], "text");
            EXPECT_EQ(e[i]["parameters"][0]["value"], expected[i].second);
        } else {
            EXPECT_TRUE(e[i]["parameters"].empty());
        }
    }
    EXPECT_EQ(e[6]["parameters"][0]["value"], 1);
    EXPECT_EQ(e[6]["parameters"][1]["value"], 3);
}

TEST_F(RunTest, PauseFreezesTheRunAtTimeScaleZeroAndEverythingResumes) {
    StartRun();
    ClearWorld();
    HopUpOnce();
    // The lava must already be rising, or finding it in the same place after the pause would prove
    // nothing. The energy given next serves the same purpose.
    ASSERT_TRUE(RunUntil([&] { return lava()->_isRising; }, 200));
    status()->IncreaseEnergyBy(50);
    PlacePlatform(2, column() + 1);
    Hold(+1);
    Frame(2);
    Hold(0);
    // Pauses in mid-air: the two frames held are enough to start the hop but not to land it, so
    // the pause has a movement to freeze and resume.
    ASSERT_TRUE(player()->_isJump);
    Key(engine::Key::Escape);
    EXPECT_TRUE(screen()->isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(screen()->display.pauseMenu->activeSelf());
    const engine::Vector3 at = playerAt();
    const float lavaY = lava()->transform()->position().y, energy = status()->Energy;
    // Two seconds of frames at time scale 0. Position and energy are compared exactly, because a
    // step of zero length must not change them even by rounding.
    Seconds(2);
    EXPECT_EQ(playerAt().x, at.x);
    EXPECT_EQ(playerAt().y, at.y);
    EXPECT_EQ(lava()->transform()->position().y, lavaY);
    EXPECT_EQ(status()->Energy, energy);
    EXPECT_NEAR(screen()->display.pauseMenu->transform()->localScale().x, 1, 1e-3)
        << "the menu opened on real time";
    Key(engine::Key::Escape);
    EXPECT_FALSE(screen()->isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    Seconds(0.4f);
    EXPECT_EQ(status()->PlayerCurrentLevelCounter, 2) << "the hop finished";
    EXPECT_GT(lava()->transform()->position().y, lavaY);
    EXPECT_FALSE(screen()->display.pauseMenu->activeSelf());
}

TEST_F(RunTest, LosingTheWindowFocusPausesTheRunAndThePlayerResumesIt) {
    StartRun();
    engine::Application::SetFocused(false);
    Frame();
    EXPECT_TRUE(screen()->isPaused());
    engine::Application::SetFocused(true);
    Frame(5);
    EXPECT_TRUE(screen()->isPaused()) << "regaining the focus does not resume by itself";
    screen()->Resume();
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(RunTest, LeavingAPausedRunRestoresTheTimeScaleAndLeavesNothingOfTheOldScene) {
    StartRun();
    // A running transition refuses another, so GotoMenuScene would do nothing while the fade into
    // the run is still going.
    WaitForTransition();
    screen()->Pause();
    Frame();
    // These references turn false once their object is destroyed, so they can be tested after the
    // scene change, where plain pointers would dangle.
    const engine::Ref<SpawnerController> runSpawner = SpawnerController::Current();
    const engine::Ref<engine::GameObject> runPlatforms = Spawner::PlatformWrapper;
    ASSERT_TRUE(runSpawner && runPlatforms);
    screen()->GotoMenuScene();
    ASSERT_TRUE(RunUntil([&] { return eng.activeScene() == ToInt(SceneId::Menu); }, 120))
        << "the fade runs on real time while paused";
    EXPECT_EQ(engine::Time::timeScale(), 1);
    Frame();
    EXPECT_EQ(GamePlayStatusManager::Instance(), nullptr);
    EXPECT_EQ(GamePlayUIController::Instance(), nullptr);
    // The menu's demo climb has its own spawner and parents; nothing of the run's is left.
    EXPECT_FALSE(runSpawner);
    EXPECT_FALSE(runPlatforms);
    EXPECT_NE(SpawnerController::Current(), nullptr);
    for (engine::GameObject* o : eng.objects())
        EXPECT_TRUE(o->name() != "RobinWrapper" && o->name() != "Lava" && o->name() != "Spirit") << o->name();
    // A repaint now reaches the menu's world, never an object of the old scene.
    EXPECT_NO_THROW(Spawner::SpawnColorIfNeeded(0));
    // The managers and the overlay are still there.
    EXPECT_NE(GlobalManager::Instance(), nullptr);
    EXPECT_NE(GlobalManager::Instance()->transitionController, nullptr);
    EXPECT_NE(CharacterManager::Instance(), nullptr);
}

TEST_F(RunTest, TheRunsTimeCountsFromLevelOneNotFromTheScenesLoad) {
    AdsSettings::CommandLine().loadDelaySeconds = 1e6;  // no completion offer to wait for at the end
    StartRun();
    ClearWorld();
    Seconds(3);  // standing at level 0 is no part of the run
    // Done by hand instead of with Hop, which would run another 0.3 seconds. Here the wait stops
    // on the very frame the counter turns 1, so started is the true beginning of the run.
    PlacePlatform(1, column() + 1);
    Hold(+1);
    Frame(2);
    Hold(0);
    ASSERT_TRUE(RunUntil([&] { return status()->PlayerCurrentLevelCounter == 1; }, 60));
    const float started = engine::Time::timeSinceLevelLoad();
    // Makes sure the two possible origins lie more than 3 seconds apart, so a time counted from
    // the scene's load could not pass the checks below.
    ASSERT_GT(started, 3.0f);
    Seconds(2);
    EXPECT_NEAR(status()->RunTime(), engine::Time::timeSinceLevelLoad() - started, 1e-3f);
    DropLavaOnPlayer();
    // The time stays 0 until the end of the run is filled in, so a positive value is the signal
    // that it can be read.
    ASSERT_TRUE(RunUntil([&] { return screen()->endOfRun.time > 0; }, 300));
    EXPECT_NEAR(screen()->endOfRun.time, engine::Time::timeSinceLevelLoad() - started, 0.05f)
        << "the end line and the record take the same time";
}
