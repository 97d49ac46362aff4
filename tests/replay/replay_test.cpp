// A run recorded and told again ends the same: level, diamonds, boxes, time and cause, through rocket
// flights, bombs, pauses and frames of uneven length, whatever the game did before the run.
#include "engine/physics.h"
#include "engine/settings_store.h"
#include "replay/replay_fixture.h"

namespace {
// A player who hops onto the next level every `every` frames, holding the direction for two frames, for
// `hops` hops, and then stands until the lava comes.
std::function<void(const RunFrame&)> Climber(int hops, long every = 24, long from = 30) {
    // With the defaults, hops start at frames 30, 54, 78 and so on, each released two frames
    // later. Climber(14) starts its last hop at 342 and lets go at 344. `every` has to be more
    // than 2, or the release branch is never reached.
    return [=](const RunFrame& f) {
        const long k = f.frame - from;
        // The test for a negative k is needed because division rounds toward zero: frame 25 gives
        // -5 / 24 == 0, which would pass as hop 0. The hop number comes from the frame alone, so a
        // hop that found no platform still uses up its turn.
        if (k < 0 || k / every >= hops) return;
        // With no platform in reach SafeDirection gives 0, and the player stands until the next
        // turn.
        if (k % every == 0) f.Axis(f.SafeDirection());
        if (k % every == 2) f.Axis(0);
    };
}

// The description comes first so that a failure says in words what differs. The comparison after
// it also catches a difference the description does not mention.
void ExpectSameEnd(const ReplayEnd& recorded, const ReplayEnd& replayed) {
    EXPECT_EQ(DescribeEndDifference(recorded, replayed), "");
    EXPECT_EQ(recorded, replayed);
}

// Goes through the manager of the running game, so it belongs in Record's `prepare`, which runs
// after the start-up scene is loaded and before the run is entered.
void GiveItem(GameItem id, int amount) {
    GameItemManager::Instance()->ChangeItemAmountBy(id, amount);
}
}  // namespace

TEST_F(ReplayTest, AClimbEndsTheSameWhenToldAgain) {
    const Recording rec = Record(21, {}, Climber(14));
    // A run that ended at once would match its replay without proving anything, so the climb has
    // to get past half of its 14 hops.
    ASSERT_GE(rec.replay.end.level, 8) << "the climb got going";
    EXPECT_EQ(rec.replay.end.cause, "lava");
    // The recorder's account of the end is held against values read from the run itself. Otherwise
    // a mistake shared by recorder and replay could pass as agreement.
    EXPECT_EQ(rec.replay.end.level, rec.live.level);
    EXPECT_EQ(rec.replay.end.diamonds, rec.live.diamonds);
    EXPECT_EQ(rec.replay.end.time, rec.live.time);
    EXPECT_EQ(rec.replay.setup.seed, 21u);
    ExpectSameEnd(rec.replay.end, Play(rec.replay));
}

TEST_F(ReplayTest, WhatTheGameDrewBeforeTheRunNeverChangesIt) {
    // The recording draws 777 numbers before its run and the replay 12345, so the shared generator
    // stands at a different place in each. The ends can agree only if the run depends on its own
    // seed.
    const Recording rec = Record(
        22,
        [] {
            for (int i = 0; i < 777; ++i) engine::Random::Next();
        },
        Climber(10));
    ExpectSameEnd(rec.replay.end, Play(rec.replay, 12345));
}

TEST_F(ReplayTest, ARocketFlightFromThePickedItemEndsTheSame) {
    // The climb is captured by value and does nothing before frame 200, which leaves the earlier
    // frames to the item. The order matters: TapPickerCell searches the open picker and taps
    // nothing if the cell is not there, so the button at frame 20 has to come first.
    const auto play = [climb = Climber(12, 24, 200)](const RunFrame& f) {
        if (f.frame == 20) f.Tap(f.screen()->display.pickItemButton->gameObject());
        if (f.frame == 60) f.TapPickerCell(GameItem::RocketSmall);
        if (f.frame == 80) f.Tap(f.screen()->picker.confirmButton->gameObject());
        if (f.frame == 110) f.Axis(f.SafeDirection());
        if (f.frame == 112) f.Axis(0);
        if (f.frame == 150) f.Tap(f.screen()->display.useItemButton->gameObject());
        climb(f);
    };
    const Recording rec = Record(
        23, [] { GiveItem(GameItem::RocketSmall, 2); }, play);
    EXPECT_TRUE(rec.flew);
    EXPECT_TRUE(rec.itemUsed);
    // itemUsed says only that the run started and no item is left to use. The item named in the
    // end shows which one it was, and has to be there before it is dereferenced.
    ASSERT_TRUE(rec.replay.end.item.has_value());
    EXPECT_EQ(*rec.replay.end.item, GameItem::RocketSmall);
    // The inventory has one entry for each kind held, with its amount: two small rockets make one
    // entry, and kinds the player has none of are left out.
    EXPECT_EQ(rec.replay.setup.inventory.size(), 1u);
    ExpectSameEnd(rec.replay.end, Play(rec.replay));
}

TEST_F(ReplayTest, ABombAndAPauseEndTheSame) {
    // Same opening as the rocket run, but the bomb is used at frame 360, in the middle of the
    // climb.
    const auto play = [climb = Climber(16, 24, 200)](const RunFrame& f) {
        if (f.frame == 20) f.Tap(f.screen()->display.pickItemButton->gameObject());
        if (f.frame == 60) f.TapPickerCell(GameItem::Bomb);
        if (f.frame == 80) f.Tap(f.screen()->picker.confirmButton->gameObject());
        if (f.frame == 110) f.Axis(f.SafeDirection());
        if (f.frame == 112) f.Axis(0);
        if (f.frame == 360) f.Tap(f.screen()->display.useItemButton->gameObject());
        // A pause in the middle of the climb: escape, two seconds, escape.
        if (f.frame == 420) f.Key(engine::Key::Escape, true);
        if (f.frame == 421) f.Key(engine::Key::Escape, false);
        if (f.frame == 540) f.Key(engine::Key::Escape, true);
        if (f.frame == 541) f.Key(engine::Key::Escape, false);
        // The hop begun at frame 416 is released at 418, so no direction is left held when the
        // climb is silenced at 420. Its count runs on meanwhile: the turns at 440, 464, 488, 512
        // and 536 are lost, and only the sixteenth, at 560, is still taken after the pause.
        if (f.frame < 420 || f.frame > 545) climb(f);
    };
    const Recording rec = Record(
        24, [] { GiveItem(GameItem::Bomb, 1); }, play);
    EXPECT_TRUE(rec.paused);
    EXPECT_TRUE(rec.itemUsed);
    ASSERT_TRUE(rec.replay.end.item.has_value());
    EXPECT_EQ(*rec.replay.end.item, GameItem::Bomb);
    ExpectSameEnd(rec.replay.end, Play(rec.replay));
}

// The UI passes keep lists of what they visit in each canvas; a run through the menu, the item picker, a
// pause and the end of the run must draw every frame as it does with lists made afresh on every pass.
TEST_F(ReplayTest, TheUIPassesKeptListsDrawEveryFrameAsAWalkOfEveryObjectWould) {
    // Ten hops, 16 frames apart from frame 100, are over at 246, so the pause from 300 to 380
    // needs no gate around the climb. The bomb is picked but never used here.
    const auto play = [climb = Climber(10, 16, 100)](const RunFrame& f) {
        if (f.frame == 20) f.Tap(f.screen()->display.pickItemButton->gameObject());
        if (f.frame == 60) f.TapPickerCell(GameItem::Bomb);
        if (f.frame == 80) f.Tap(f.screen()->picker.confirmButton->gameObject());
        if (f.frame == 300) f.Key(engine::Key::Escape, true);
        if (f.frame == 301) f.Key(engine::Key::Escape, false);
        if (f.frame == 380) f.Key(engine::Key::Escape, true);
        if (f.frame == 381) f.Key(engine::Key::Escape, false);
        climb(f);
    };
    const Recording rec = Record(
        27, [] { GiveItem(GameItem::Bomb, 1); }, play);
    EXPECT_TRUE(rec.paused);
    std::vector<std::uint64_t> walked, kept;
    // The switch is static and outlives the engine that Play makes, so it is set before each
    // playback and put back to false for whatever runs later in the process.
    engine::Canvas::listsEachPass = true;
    const ReplayEnd walkedEnd = Play(rec.replay, 0, &walked);
    engine::Canvas::listsEachPass = false;
    const ReplayEnd keptEnd = Play(rec.replay, 0, &kept);
    ExpectSameEnd(walkedEnd, keptEnd);
    // Equal lengths make the index in the loop valid for both lists, and the lower bound keeps two
    // empty or very short lists from passing.
    ASSERT_EQ(walked.size(), kept.size());
    ASSERT_GT(walked.size(), 300u);
    // Stops at the first frame that differs, since later ones may differ only as a result of it.
    // Frames are counted from 1 in the message.
    for (std::size_t i = 0; i < walked.size(); ++i) ASSERT_EQ(walked[i], kept[i]) << "frame " << i + 1;
}

// Ray casts (the player's look for ground, the rolling obstacles' look for walls) go through an index of
// the areas near the ray; a long climb past every kind of hazard must draw every frame as casts that look
// at every area of the layers do.
TEST_F(ReplayTest, RayCastsThroughTheirIndexDrawEveryFrameAsALookAtEveryAreaWould) {
    // Sixty turns, 18 frames apart, put the last hop at frame 1092. The limit of 2400 frames
    // leaves room for the run to end by itself.
    const Recording rec = Record(31, {}, Climber(60, 18), {}, 2400);
    ASSERT_GE(rec.replay.end.level, 20) << "the climb got going";
    std::vector<std::uint64_t> plain, indexed;
    engine::Physics2D::plainCasts = true;
    const ReplayEnd plainEnd = Play(rec.replay, 0, &plain);
    engine::Physics2D::plainCasts = false;
    const ReplayEnd indexedEnd = Play(rec.replay, 0, &indexed);
    ExpectSameEnd(plainEnd, indexedEnd);
    // The recording's own end is compared as well, so two playbacks that went wrong in the same
    // way would still be noticed.
    ExpectSameEnd(rec.replay.end, indexedEnd);
    ASSERT_EQ(plain.size(), indexed.size());
    ASSERT_GT(plain.size(), 1000u);
    for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(plain[i], indexed[i]) << "frame " << i + 1;
}

TEST_F(ReplayTest, FramesOfUnevenLengthAreToldAgainAsTheyCame) {
    // 8 to 44 ms, in no order: a window's frames as the machine gives them.
    const auto uneven = [](long k) { return static_cast<float>(8 + (k * 7919 + 13) % 37) / 1000.0f; };
    // Frame 0 lasts 8 + 13 % 37 = 21 ms and frame 1 lasts 22 ms. The remainder can take 37 values,
    // so a long enough run meets 37 different lengths.
    const Recording rec = Record(25, {}, Climber(12, 16), uneven);
    std::vector<float> steps;
    for (const StepTrack::Run& run : rec.replay.steps.runs()) steps.push_back(run.seconds);
    // std::unique drops only equal neighbours, so the lengths are sorted first to count the
    // different ones. More than 20 shows that the frames were not recorded at one common length.
    std::sort(steps.begin(), steps.end());
    EXPECT_GT(std::unique(steps.begin(), steps.end()) - steps.begin(), 20);
    ExpectSameEnd(rec.replay.end, Play(rec.replay));
}

TEST_F(ReplayTest, ARunStoppedBeforeItsEndIsToldAgainAsFarAsItWent) {
    // Forty hops would last until frame 966, so the limit of 400 cuts the run off in mid climb.
    // Record then finds no finished replay and takes the one in progress.
    const Recording rec = Record(26, {}, Climber(40), {}, 400);
    EXPECT_EQ(rec.replay.end.cause, "frames");
    EXPECT_EQ(rec.replay.end.frames, 400);
    ExpectSameEnd(rec.replay.end, Play(rec.replay));
}

TEST(ReplayFileTest, AReplayReadBackIsTheSameAndBrokenOnesSayWhatIsWrong) {
    Replay r;
    r.setup.version = "1.2.3";
    r.setup.seed = 99;
    r.setup.mode = GameMode::Hero;
    r.setup.character = CharacterId::Bird;
    r.setup.grades = {{CharacterStats::LifeSlot, 2}};
    r.setup.inventory = {{GameItem::Bomb, 3}};
    // A fraction with many digits: if the text rounded it, the exact comparison after reading back
    // would fail.
    r.setup.fixedAccumulator = 0.0123456789;
    r.steps.Add(1.0f / 60);
    r.steps.Add(1.0f / 60);
    r.steps.Add(0.0234f);
    EXPECT_EQ(r.steps.runs().size(), 2u) << "alike steps share a run";
    ScriptEvent e;
    e.kind = ScriptEvent::Kind::Press;
    e.point = {-12.5f, 1300.25f};  // beside the layout, in the window's bars
    e.pointer = 2;
    e.frame = 1;
    r.input = {e};
    // The 3 after the cause is the frame count and has to match the three steps added above, or
    // the reader would refuse the replay.
    r.end = {7, 3, 1, 12.5, "hit", 3, GameItem::Bomb};
    std::string error;
    auto back = Replay::FromJson(r.ToJson(), error);
    ASSERT_TRUE(back) << error;
    // Comparing the two texts covers every written field at once, including those with no check of
    // their own below.
    EXPECT_EQ(back->ToJson(), r.ToJson());
    EXPECT_EQ(back->steps, r.steps);
    EXPECT_EQ(back->setup.fixedAccumulator, r.setup.fixedAccumulator);
    EXPECT_EQ(back->end, r.end);

    // Each text gets one check further than the one before: not JSON, then a foreign format, then
    // no seed, then an unknown mode. The expected message therefore belongs to the first thing
    // wrong.
    const struct {
        std::string text, says;
    } broken[] = {
        {"not json", "not a replay"},
        {R"({"format":"something else"})", "not a replay"},
        {R"({"format":"hopspire-replay","version":"1"})", "seed is missing"},
        {R"({"format":"hopspire-replay","version":"1","seed":1,"mode":"Nowhere"})",
         "mode names no known value"},
    };
    for (const auto& b : broken) {
        EXPECT_FALSE(Replay::FromJson(b.text, error)) << b.text;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // A frame count that does not match the steps is caught, not played short.
    nlohmann::json j = nlohmann::json::parse(r.ToJson());
    // Only the count in the end is changed; the steps still add up to 3 frames.
    j["end"]["frames"] = 5;
    EXPECT_FALSE(Replay::FromJson(j.dump(), error));
    EXPECT_NE(error.find("steps count 3 frames"), std::string::npos) << error;
}

TEST_F(ReplayTest, AReplayPlaysWithTheRecordingsSwitches) {
    // Between them the two cases give each switch both values, so a switch that was ignored or
    // stuck at one value would fail in one of them.
    const struct {
        bool music, sound, reduceMotion, tutorial;
    } cases[] = {
        {false, true, true, false},
        {true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << ", sound " << c.sound << ", reduce motion "
                                        << c.reduceMotion << ", tutorial " << c.tutorial);
        // No steps and no input: this replay is never played through, as only the settings applied
        // by AfterStartUp matter here.
        Replay r;
        r.setup.version = kVersion;
        r.setup.seed = 5;
        r.setup.music = c.music;
        r.setup.sound = c.sound;
        r.setup.reduceMotion = c.reduceMotion;
        r.setup.tutorial = c.tutorial;
        TempDir data;
        auto eng = StartUp(data);
        ReplayPlayer player(*eng, r);
        // The player's own settings say the opposite of the recording's.
        auto* env = SystemEnvironmentManager::Instance();
        // A setting is flipped only where it already equals the recording's, so afterwards each
        // one differs and AfterStartUp has something to change.
        if (env->systemModel.musicOn == c.music) env->ToggleMusic();
        if (env->systemModel.audioEffectOn == c.sound) env->ToggleSound();
        if (env->IsReduceMotionOn() == c.reduceMotion) env->ToggleReduceMotion();
        // The tutorial has no toggle: marking it as shown turns it off, and writing 0 under its
        // key makes it due again.
        if (env->ShouldShowTutorialPanel() == c.tutorial) {
            if (c.tutorial)
                env->SetDidShowTutorialPanel();
            else
                env->Store().SetInt(SystemEnvironmentManager::DidShowTutorialPageKey, 0);
        }
        ASSERT_EQ(player.AfterStartUp(), std::nullopt);
        EXPECT_EQ(env->systemModel.musicOn, c.music);
        EXPECT_EQ(env->systemModel.audioEffectOn, c.sound);
        EXPECT_EQ(env->IsReduceMotionOn(), c.reduceMotion);
        // The static query is checked beside the manager's own, so that code asking either one
        // gets the recording's choice.
        EXPECT_EQ(SystemEnvironmentManager::MotionReduced(), c.reduceMotion);
        EXPECT_EQ(env->ShouldShowTutorialPanel(), c.tutorial);
        // The fixture clears up only once, after the whole test, so the static services are reset
        // here before this case's engine goes and the next one starts.
        ResetStaticServices();
    }
}

TEST(ReplayFileTest, ATimeStepOfZeroIsReadAndStepsOutOfRangeAreNot) {
    const auto withStep = [](double seconds) {
        Replay r;
        r.setup.version = "1";
        // Two steps are added but three frames are claimed; the step appended to the JSON below
        // makes the count right. A refusal is then due to the length of that step and not to the
        // count.
        r.steps.Add(1.0f / 60, 2);
        r.end.frames = 3;
        nlohmann::json j = nlohmann::json::parse(r.ToJson());
        // Steps are stored as pairs of seconds and how many frames lasted that long. Adding the
        // pair to the JSON puts the value straight before the reader.
        j["steps"].push_back(nlohmann::json::array({seconds, 1}));
        return j.dump();
    };
    std::string error;
    // A frame of no time: a window held still by the system, told again as it came.
    auto zero = Replay::FromJson(withStep(0), error);
    ASSERT_TRUE(zero) << error;
    ASSERT_EQ(zero->steps.runs().size(), 2u);
    EXPECT_EQ(zero->steps.runs().back().seconds, 0.0f);
    EXPECT_EQ(zero->steps.frames(), 3);
    // The range is 0 up to but not including 60 seconds: 59.5 is read, while 60.0 is already
    // refused below.
    EXPECT_TRUE(Replay::FromJson(withStep(59.5), error)) << error;
    for (double bad : {-0.001, 60.0, 61.0}) {
        EXPECT_FALSE(Replay::FromJson(withStep(bad), error)) << bad;
        EXPECT_NE(error.find("a time step"), std::string::npos) << error;
    }
}

namespace {
// A player of the keys J and L, bound to hop left and right, who hops like the Climber.
engine::Bindings JAndL() {
    engine::Bindings b;
    // Only the first slot of each hop is set. The second keeps its key, which is why hopLeft is
    // later written as j and a.
    b.BindKey(engine::Action::HopLeft, 0, engine::Key::J);
    b.BindKey(engine::Action::HopRight, 0, engine::Key::L);
    return b;
}
std::function<void(const RunFrame&)> KeyClimber(int hops, long every = 24, long from = 30) {
    // The lambda's copies are const and std::function may copy it, so the key being held lives
    // behind a shared pointer. Key::Count stands for no key held.
    auto held = std::make_shared<engine::Key>(engine::Key::Count);
    return [=](const RunFrame& f) {
        const long k = f.frame - from;
        if (k < 0 || k / every >= hops) return;
        if (k % every == 0) {
            const float side = f.SafeDirection();
            // Nothing is pressed when no platform is in reach, and `held` stays at Count, so the
            // release two frames later is skipped too.
            if (side == 0) return;
            *held = side < 0 ? engine::Key::J : engine::Key::L;
            f.Key(*held, true);
        }
        // The key is remembered and not worked out again, because by now the player may have moved
        // and SafeDirection could name the other side.
        if (k % every == 2 && *held != engine::Key::Count) {
            f.Key(*held, false);
            *held = engine::Key::Count;
        }
    };
}
}  // namespace

// Replays keep the keys as keys: the player's bindings go into the replay and hold while it plays,
// whatever the bindings of whoever plays it.
TEST_F(ReplayTest, AClimbByThePlayersOwnKeysEndsTheSameWhenToldAgain) {
    const Recording rec = Record(
        23, [] { SystemEnvironmentManager::Instance()->SaveBindings(JAndL()); }, KeyClimber(10));
    ASSERT_GE(rec.replay.end.level, 6) << "J and L hopped";
    EXPECT_EQ(rec.replay.setup.bindings, JAndL());
    std::string error;
    // The replay goes through its text form before it is played, so this also shows that the
    // bindings survive being written and read.
    auto back = Replay::FromJson(rec.replay.ToJson(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->setup.bindings, JAndL());
    // Play starts in an empty data folder where J and L were never saved, so the hops can come
    // only from the bindings inside the replay.
    ExpectSameEnd(rec.replay.end, Play(*back));
    // On the defaults the same keys hop nowhere: the bindings are what made the climb.
    Replay onDefaults = rec.replay;
    onDefaults.setup.bindings = engine::Bindings::Defaults();
    EXPECT_LT(Play(onDefaults).level, rec.replay.end.level);
}

TEST(ReplayFileTest, BindingsAreWrittenOnlyWhenTheyAreNotTheDefaultsAndCheckedWhenRead) {
    Replay r;
    r.setup.version = "1";
    r.end.cause = "frames";
    const std::string plain = r.ToJson();
    EXPECT_EQ(plain.find("bindings"), std::string::npos) << "a replay on the defaults reads as before";
    std::string error;
    auto back = Replay::FromJson(plain, error);
    ASSERT_TRUE(back) << error;
    // Bindings missing from the text are read as the defaults, which is what lets the writer leave
    // them out.
    EXPECT_EQ(back->setup.bindings, engine::Bindings::Defaults());

    r.setup.bindings = JAndL();
    r.setup.bindings.BindButton(engine::Action::Pause, 1, engine::GamepadButton::Back);
    const nlohmann::json j = nlohmann::json::parse(r.ToJson());
    EXPECT_EQ(j["bindings"]["keys"]["hopLeft"], nlohmann::json::array({"j", "a"}));
    EXPECT_EQ(j["bindings"]["keys"]["pause"], nlohmann::json::array({"escape", "none"}));
    EXPECT_EQ(j["bindings"]["buttons"]["pause"], nlohmann::json::array({"start", "back"}));
    back = Replay::FromJson(j.dump(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->setup.bindings, r.setup.bindings);

    // The first four edits break the shape or use an unknown name, and the message points at the
    // exact place. The last three use known names in a set that is refused as a whole: j, for one,
    // already hops left when ability asks for it.
    const struct {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* says;
    } broken[] = {
        {"not an object", [](nlohmann::json& b) { b = 3; }, "bindings is 3, not an object"},
        {"no buttons", [](nlohmann::json& b) { b.erase("buttons"); }, "bindings.buttons is missing"},
        {"one slot", [](nlohmann::json& b) { b["keys"]["ability"] = {"space"}; },
         "bindings.keys.ability is [\"space\"], not a list of two names"},
        {"no such key", [](nlohmann::json& b) { b["keys"]["hopRight"][1] = "f13"; },
         "bindings.keys.hopRight holds \"f13\", which names no key"},
        {"a key twice", [](nlohmann::json& b) { b["keys"]["ability"][0] = "j"; }, "bindings cannot stand"},
        {"Escape moved", [](nlohmann::json& b) { b["keys"]["pause"][0] = "p"; }, "bindings cannot stand"},
        {"pad East", [](nlohmann::json& b) { b["buttons"]["ability"][1] = "east"; }, "bindings cannot stand"},
    };
    for (const auto& b : broken) {
        // Each case edits its own copy, so one breakage cannot carry over and hide the next.
        nlohmann::json edited = j;
        b.edit(edited["bindings"]);
        EXPECT_FALSE(Replay::FromJson(edited.dump(), error)) << b.what;
        EXPECT_NE(error.find(b.says), std::string::npos) << b.what << ": " << error;
    }
}
