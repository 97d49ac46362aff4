// System environment: settings-store switches, hero-mode flags in System.dat, and the pacing clock.
#include "progress_fixture.h"

using Sys = SystemEnvironmentManager;

// With nothing stored, both switches are on, the tutorial is due, the play count is zero and hero
// mode is locked.
TEST_F(ProgressTest, FreshInstallationDefaults) {
    StartUp();
    EXPECT_TRUE(system->systemModel.musicOn);
    EXPECT_TRUE(system->systemModel.audioEffectOn);
    EXPECT_TRUE(system->ShouldShowTutorialPanel());
    EXPECT_EQ(system->PlayTimes(), 0);
    EXPECT_FALSE(system->IsHeroModeUnlocked());
    EXPECT_FALSE(system->IsHeroModeUnlockConditionMeet());
    // None of these events has been stamped yet, so none has to wait out the start interval.
    for (const char* key : {Sys::Event_Key_Ads_Reward_Hero, Sys::Event_Key_Ads_Reward_Game_Start,
                            Sys::Event_Key_Ads_Banner, Sys::Event_Key_Ads_Reward_Game_Complete_Threshold})
        EXPECT_TRUE(Sys::CheckEventReady(key, Sys::Start_Ads_Load_Time)) << key;
    // Start-up only reads the settings; it must not create the file by writing the defaults back.
    EXPECT_FALSE(std::filesystem::exists(data.File("settings.json")));
}

// Each toggle returns the new state, while the store holds the opposite sense: MusicMute is 1 when
// music is off.
TEST_F(ProgressTest, SwitchesLiveInTheSettingsStoreAndReachTheAudioManager) {
    std::vector<std::string> told;
    // The hooks are set before start-up, so the exact list compared further down also proves that
    // start-up itself reports nothing to them.
    Sys::TellAudioManagerMusicOn = [&](bool on) { told.push_back(on ? "music on" : "music off"); };
    Sys::TellAudioManagerSoundOn = [&](bool on) { told.push_back(on ? "sound on" : "sound off"); };
    StartUp();
    EXPECT_FALSE(system->ToggleMusic());
    EXPECT_EQ(engine::SettingsStore::Shared().GetInt("MusicMute"), 1);
    EXPECT_TRUE(system->ToggleMusic());
    EXPECT_EQ(engine::SettingsStore::Shared().GetInt("MusicMute"), 0);
    EXPECT_FALSE(system->ToggleSound());
    EXPECT_EQ(engine::SettingsStore::Shared().GetInt("AudioMute"), 1);
    EXPECT_EQ(told, (std::vector<std::string>{"music off", "music on", "sound off"}));
    // After the restart the switches come from the stored values: MusicMute was left at 0 and
    // AudioMute at 1.
    Restart();
    EXPECT_TRUE(system->systemModel.musicOn);
    EXPECT_FALSE(system->systemModel.audioEffectOn);
}

// Neither hook is assigned in this test; the toggles must still flip and return their state.
TEST_F(ProgressTest, SwitchesWithoutAnAudioManagerStillWork) {
    StartUp();
    EXPECT_FALSE(system->ToggleSound());
    EXPECT_TRUE(system->ToggleSound());
}

TEST_F(ProgressTest, StoredSwitchValuesAreReadAsMutedOnlyAboveZero) {
    // The second value is the expected switch state. It serves for the tutorial too, since a
    // stored number above zero means the panel was already shown.
    const std::pair<int, bool> cases[] = {{-1, true}, {0, true}, {1, false}, {7, false}};
    for (const auto& [stored, on] : cases) {
        engine::SettingsStore::Shared().SetInt("MusicMute", stored);
        engine::SettingsStore::Shared().SetInt("AudioMute", stored);
        engine::SettingsStore::Shared().SetInt("DidShowTutorialPage", stored);
        // The values were put straight into the store, so a restart is needed for the managers to
        // pick them up.
        Restart();
        EXPECT_EQ(system->systemModel.musicOn, on) << stored;
        EXPECT_EQ(system->systemModel.audioEffectOn, on) << stored;
        EXPECT_EQ(system->ShouldShowTutorialPanel(), on) << stored;
    }
}

TEST_F(ProgressTest, TutorialAndPlayCount) {
    StartUp();
    system->SetDidShowTutorialPanel();
    EXPECT_FALSE(system->ShouldShowTutorialPanel());
    // The returned count already includes the play being added.
    EXPECT_EQ(system->IncreasePlayTimes(), 1);
    EXPECT_EQ(system->IncreasePlayTimes(), 2);
    // Neither rating call may change the play count or create a save folder, which the checks
    // after the restart confirm.
    system->PromptToRate();
    system->ShowRate();
    Restart();
    EXPECT_EQ(system->PlayTimes(), 2);
    EXPECT_FALSE(system->ShouldShowTutorialPanel());
    EXPECT_FALSE(std::filesystem::exists(SaveDir()));  // none of this is in the save files
}

TEST_F(ProgressTest, HeroModeConditionIsWrittenOnceAndSurvivesARestart) {
    StartUp();
    // The first call saves both flags, including the one that is still false.
    system->HeroModeUnlockConditionMeet();
    EXPECT_EQ(ReadSave("System.dat"),
              "{\n"
              "  \"isHeroModeunlocked\": false,\n"
              "  \"isHeroModeunlockConditionMeet\": true\n"
              "}");
    // With the file gone, a second write would show up as a new file. The call finds the condition
    // already met and leaves the disk alone.
    std::filesystem::remove(SavePath("System.dat"));
    system->HeroModeUnlockConditionMeet();
    EXPECT_FALSE(std::filesystem::exists(SavePath("System.dat")));  // the second call writes nothing

    // Only one flag is given here, so the missing one has to read as false.
    WriteSave("System.dat", "{\"isHeroModeunlockConditionMeet\": true}");
    Restart();
    EXPECT_TRUE(system->IsHeroModeUnlockConditionMeet());  // a run reached level 700 before the restart
    EXPECT_FALSE(system->IsHeroModeUnlocked());
    // Unlocking saves the condition flag along with its own, so both hold after the next restart.
    system->UnlockHeroMode();
    Restart();
    EXPECT_TRUE(system->IsHeroModeUnlocked());
    EXPECT_TRUE(system->IsHeroModeUnlockConditionMeet());
}

TEST_F(ProgressTest, SystemDatIsReadLeniently) {
    // Unknown members, odd spacing, either order of the flags and an empty object are all
    // accepted; a missing flag reads as false.
    const std::pair<const char*, bool> cases[] = {
        {"{\"isHeroModeunlocked\": true}", true},
        {" {\n\t\"other\": [1, {\"a\": 2}],\r\n \"isHeroModeunlocked\" :true } ", true},
        {"{\"isHeroModeunlockConditionMeet\": false, \"isHeroModeunlocked\": false}", false},
        {"{}", false},
    };
    for (const auto& [text, unlocked] : cases) {
        WriteSave("System.dat", text);
        Restart();
        EXPECT_EQ(system->IsHeroModeUnlocked(), unlocked) << text;
    }
    // Checked once after the loop, so it covers all the texts above: none may be reported as a
    // broken file.
    EXPECT_FALSE(log.Contains("unreadable"));
}

TEST_F(ProgressTest, PacingClockCountsLocalSecondsFromItsReferenceDate) {
    const std::time_t t0 = 1798000000;  // some moment in 2026
    engine::PinClock(t0);
    const double now = Sys::CurrentEventTime();
    std::tm local{};
    // Fills tm_gmtoff, the local offset in seconds east of UTC, so the expected value holds in
    // whatever time zone the test runs. Eight days are 691200 seconds, so at UTC itself the result
    // is 1797308800.
    localtime_r(&t0, &local);
    // Seconds from local 1970-01-09 00:00:00: the Unix time shifted by the local offset and eight days.
    EXPECT_EQ(now, static_cast<double>(t0 + local.tm_gmtoff - 8 * 86400));

    // Stamps the slot at t0. After 89 seconds a span of 90 is not over; after exactly 90 it is, so
    // the limit is inclusive.
    Sys::SetEventTimeSpan(Sys::Event_Key_Ads_Reward_Game_Complete_Threshold);
    Sys::SetEventTimeSpan("Some_Other_Key");
    engine::PinClock(t0 + 89);
    EXPECT_FALSE(Sys::CheckEventReady(Sys::Event_Key_Ads_Reward_Game_Complete_Threshold, 90));
    EXPECT_TRUE(Sys::CheckEventReady(Sys::Event_Key_Ads_Reward_Game_Start_Threshold, 90));  // other slot
    EXPECT_TRUE(Sys::CheckEventReady("Some_Other_Key", 90));  // no slot: always ready
    engine::PinClock(t0 + 90);
    EXPECT_TRUE(Sys::CheckEventReady(Sys::Event_Key_Ads_Reward_Game_Complete_Threshold, 90));

    // The hero-pick key has no slot, so stamping it does nothing.
    Sys::SetEventTimeSpan(Sys::Event_Key_Ads_Reward_Hero);
    // No time has passed since the stamp, so a key that had a slot would still have 40 seconds to
    // wait.
    EXPECT_TRUE(Sys::CheckEventReady(Sys::Event_Key_Ads_Reward_Hero, 40));
    // A clock set back makes an event wait longer.
    Sys::SetEventTimeSpan(Sys::Event_Key_Ads_Banner);
    // The banner was stamped at t0 + 90 and the clock now stands at t0 - 10, so the stamp lies 100
    // seconds ahead. The event is ready again only at t0 + 130.
    engine::PinClock(t0 + 90 - 100);
    EXPECT_FALSE(Sys::CheckEventReady(Sys::Event_Key_Ads_Banner, 40));
}

// Stamps one key at a time and checks all seven, so two keys sharing a slot would show up as a
// second event that is not ready.
TEST_F(ProgressTest, EverySlotKeyIsPacedOnItsOwn) {
    const char* slots[] = {Sys::Event_Key_Ads_Reward_Game_Start,
                           Sys::Event_Key_Ads_Reward_Game_Complete,
                           Sys::Event_Key_Ads_Reward_Game_Start_Threshold,
                           Sys::Event_Key_Ads_Reward_Game_Complete_Threshold,
                           Sys::Event_Key_Ads_Reward_Game_Start_Loading,
                           Sys::Event_Key_Ads_Reward_Game_Complete_Loading,
                           Sys::Event_Key_Ads_Banner};
    // The clock stays still for the whole test, so even a span of one second holds back a key that
    // was just stamped.
    engine::PinClock(1798000000);
    for (const char* stamped : slots) {
        // Clears the stamp of the previous round; without it that key would still be waiting and
        // fail the comparison.
        Sys::ResetEventTimeSpans();
        Sys::SetEventTimeSpan(stamped);
        for (const char* key : slots)
            EXPECT_EQ(Sys::CheckEventReady(key, 1), std::string(key) != stamped) << stamped << " / " << key;
    }
}
