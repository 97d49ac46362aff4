// SystemEnvironmentManager: the game-wide switches (music, sound effects, tutorial shown, runs played) in the
// settings store, the two hero-mode flags in System.dat, and the in-memory pacing clock that spaces out
// advert loads and offers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/single_instance.h"
#include "engine/input_bindings.h"
#include "engine/object.h"
#include "persistence/localization_manager.h"

namespace engine {
class SettingsStore;
}
class GameRecordManager;

struct SystemModel {
    bool musicOn = false;
    bool audioEffectOn = false;
    bool isHeroModeunlocked = false;
    bool isHeroModeunlockConditionMeet = false;
};

class SystemEnvironmentManager : public SingleInstance<SystemEnvironmentManager> {
  public:
    // Settings store keys.
    static constexpr const char* MusicMuteKey = "MusicMute";
    static constexpr const char* AudioMuteKey = "AudioMute";
    static constexpr const char* DidShowTutorialPageKey = "DidShowTutorialPage";
    static constexpr const char* PlayTimeKey = "PlayTime";

    static constexpr int HeroModeUnlockLevel = 700;
    static constexpr int HeroModeUnlockDiamond = 3000;
    static constexpr double Start_Ads_Threshold_Time = 90.0;
    static constexpr double Complete_Ads_Threshold_Time = 90.0;
    static constexpr double Start_Ads_Threshold_Time_Loading = 60.0;
    static constexpr double Complete_Ads_Threshold_Time_Loading = 60.0;
    static constexpr double Start_Ads_Load_Time = 400.0;
    static constexpr double Complete_Ads_Load_Time = 400.0;
    static constexpr double Banner_Ads_Load_Time = 40.0;

    // Pacing event keys; each key's text is its own name.
    static constexpr const char* Event_Key_Ads_Reward_Hero = "Event_Key_Ads_Reward_Hero";
    static constexpr const char* Event_Key_Ads_Reward_Game_Start = "Event_Key_Ads_Reward_Game_Start";
    static constexpr const char* Event_Key_Ads_Reward_Game_Complete = "Event_Key_Ads_Reward_Game_Complete";
    static constexpr const char* Event_Key_Ads_Banner = "Event_Key_Ads_Banner";
    static constexpr const char* Event_Key_Ads_Reward_Game_Start_Loading =
        "Event_Key_Ads_Reward_Game_Start_Loading";
    static constexpr const char* Event_Key_Ads_Reward_Game_Complete_Loading =
        "Event_Key_Ads_Reward_Game_Complete_Loading";
    static constexpr const char* Event_Key_Ads_Reward_Game_Start_Threshold =
        "Event_Key_Ads_Reward_Game_Start_Threshold";
    static constexpr const char* Event_Key_Ads_Reward_Game_Complete_Threshold =
        "Event_Key_Ads_Reward_Game_Complete_Threshold";

    // How a switch reaches the audio manager: the audio manager points these at its TurnMusicOn and
    // TurnPlayingSoundOn while it lives; empty means there is none to tell.
    static inline std::function<void(bool on)> TellAudioManagerMusicOn;
    static inline std::function<void(bool on)> TellAudioManagerSoundOn;

    SystemModel systemModel;  // all four flags false until loaded

    // The store the switches live in: the game's shared store unless another was given (tools, tests).
    void SetSettingsStore(engine::SettingsStore* store) { store_ = store; }
    engine::SettingsStore& Store() const;

    void InitializSystemEnvironment() { LoadSystemEnvironmentDictFromLocal(); }
    // Reads System.dat (both hero-mode flags; an unreadable file is set aside and both stay false) and the
    // two audio switches from the store, and puts the saved keys and pad buttons in force.
    void LoadSystemEnvironmentDictFromLocal();
    // Takes both flags from a System.dat text; a flag of the wrong type reads as false (one line on it is
    // returned) and never costs the other. ShapeError when the text is not an object at all.
    std::vector<std::string> ApplySavedText(const std::string& text);
    // Once the records are loaded: a kept run at the unlock level means the condition is met, a kept hero
    // run that the hero mode is unlocked, whatever System.dat says (it is saved after the record).
    void TakeEvidenceFromRecords(const GameRecordManager& records);

    bool ToggleMusic();
    bool ToggleSound();
    bool ShouldShowTutorialPanel() const;
    void SetDidShowTutorialPanel();
    int PlayTimes() const;
    int IncreasePlayTimes();
    // For players who need it: the screen flash, the camera shake and the camera swing are left out while
    // this is on (everything else plays the same). Kept in the settings store, 1 when on, read each time
    // (system_environment_reduce_motion.cpp).
    static constexpr const char* ReduceMotionKey = "ReduceMotion";
    bool IsReduceMotionOn() const;
    bool ToggleReduceMotion();
    // The switch of the game's manager; off when there is none (tools, tests of single parts).
    static bool MotionReduced();

    // The player's own keys and pad buttons for the actions (engine/input_bindings.h), kept in the
    // settings store one slot a key ("KeyHopLeft1", "PadPause2": the key's or button's number, -1 for
    // none); absent slots are the defaults. A table that cannot stand (a number out of range, a key bound
    // twice, Escape moved) is read as the defaults, with one line in the log; the store is left as it is
    // until the player changes a binding. system_environment_controls.cpp.
    engine::Bindings BindingsSaved() const;
    // Saves the table (nothing when it cannot stand) and puts it in force in the engine's input at once.
    bool SaveBindings(const engine::Bindings& bindings);
    void ResetBindings() { SaveBindings(engine::Bindings::Defaults()); }
    // The saved table into the engine's input (at start-up).
    void ApplyBindings() const;

    // The language chosen in the settings: "Language", 0 system, 1 English, 2 Simplified Chinese; any
    // other number reads as system. Saving it puts it in force at once on every screen.
    static constexpr const char* LanguageKey = "Language";
    LanguageChoice LanguageChoiceSaved() const;
    void SaveLanguageChoice(LanguageChoice choice);

    // Stronger outlines round the hazards and the player, for players who need more contrast: kept as
    // "HighContrast", 1 when on, read each frame by the outlines.
    static constexpr const char* HighContrastKey = "HighContrast";
    bool IsHighContrastOn() const;
    bool ToggleHighContrast();
    // The switch of the game's manager; off when there is none. Cheap: the outlines ask every frame.
    static bool HighContrast();

    // Hooks for a rating prompt.
    void PromptToRate() const;
    void ShowRate() const {}

    void HeroModeUnlockConditionMeet();
    void UnlockHeroMode();
    bool IsHeroModeUnlocked() const { return systemModel.isHeroModeunlocked; }
    bool IsHeroModeUnlockConditionMeet() const { return systemModel.isHeroModeunlockConditionMeet; }
    // Whether an unlock of the hero mode would be kept: false while System.dat cannot be saved (it could not
    // be read at start-up). The menu sells the unlock only then, so diamonds are never paid for an unlock
    // that the next launch would not have.
    bool CanKeepHeroModeUnlock() const;

    // The System.dat text of the two hero-mode flags.
    std::string SystemJson() const;

    // Pacing clock: seconds from local 1970-01-09 00:00:00 to the local time now.
    static double CurrentEventTime();
    static void SetEventTimeSpan(const std::string& eventKey);
    static bool CheckEventReady(const std::string& eventKey, double threshold);
    // Every slot back to 0, as at launch.
    static void ResetEventTimeSpans();

  private:
    void PersistSystem() const;
    bool highContrast_ = false;  // the store's "HighContrast", as loaded and toggled

    engine::SettingsStore* store_ = nullptr;
};
