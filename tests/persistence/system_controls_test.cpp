// The controls of the system settings: the keys and pad buttons kept slot by slot and in force at once,
// a table that cannot stand read as the defaults, the language choice and the high-contrast switch, each
// back after a restart.
#include "engine/input.h"
#include "engine/platform.h"
#include "progress_fixture.h"

using Sys = SystemEnvironmentManager;
using engine::Action;
using engine::Bindings;
using engine::Key;

TEST_F(ProgressTest, BindingsAreSavedSlotBySlotInForceAtOnceAndBackAfterARestart) {
    StartUp();
    EXPECT_EQ(system->BindingsSaved(), Bindings::Defaults());
    EXPECT_FALSE(std::filesystem::exists(data.File("settings.json"))) << "nothing saved for the defaults";
    Bindings b;
    // Slots count from 0 in the code but from 1 in the store's key names, so slot 0 of HopLeft is
    // saved as KeyHopLeft1 and slot 1 of Pause as KeyPause2.
    ASSERT_TRUE(b.BindKey(Action::HopLeft, 0, Key::J));
    ASSERT_TRUE(b.BindKey(Action::Pause, 1, Key::A));  // from hop left's second slot, which empties
    ASSERT_TRUE(b.BindButton(Action::Ability, 1, engine::GamepadButton::RightShoulder));
    ASSERT_TRUE(system->SaveBindings(b));
    EXPECT_EQ(eng->input().bindings(), b) << "in force at once";
    engine::SettingsStore& store = engine::SettingsStore::Shared();
    EXPECT_EQ(store.GetInt("KeyHopLeft1"), static_cast<int>(Key::J));
    // -1 stands for an empty slot. It is stored explicitly, as a missing entry could not be told
    // from an untouched default.
    EXPECT_EQ(store.GetInt("KeyHopLeft2"), -1);
    EXPECT_EQ(store.GetInt("KeyPause2"), static_cast<int>(Key::A));
    EXPECT_EQ(store.GetInt("PadAbility2"), static_cast<int>(engine::GamepadButton::RightShoulder));

    // Restart keeps the same engine, so the edited table would still be in force. Putting the
    // defaults back first means the check below passes only if start-up loads the saved table.
    eng->input().SetBindings(Bindings::Defaults());
    Restart();
    EXPECT_EQ(system->BindingsSaved(), b);
    EXPECT_EQ(eng->input().bindings(), b) << "start-up puts the saved table in force";

    system->ResetBindings();
    EXPECT_EQ(eng->input().bindings(), Bindings::Defaults());
    Restart();
    EXPECT_EQ(system->BindingsSaved(), Bindings::Defaults());
}

TEST_F(ProgressTest, ATableThatCannotStandIsReadAsTheDefaultsAndNeverSaved) {
    struct Case {
        const char* name;
        const char* key;
        int value;
    };
    // Each value breaks a different rule for a whole table. Key::Count is one past the last valid
    // key, and -2 fails because -1 is the only negative number with a meaning.
    const Case cases[] = {
        {"a key number past the last", "KeyHopLeft1", static_cast<int>(Key::Count)},
        {"a negative number other than none", "PadHopRight1", -2},
        {"a key bound twice", "KeyAbility1", static_cast<int>(Key::Left)},
        {"Escape moved away from pause", "KeyPause1", static_cast<int>(Key::P)},
        {"pad East bound", "PadPause2", static_cast<int>(engine::GamepadButton::East)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's value, so that each case fails for its own reason alone.
        engine::SettingsStore::Shared().DeleteAll();
        // Valid by itself, yet it must be lost as well: one bad entry makes the whole table fall
        // back to the defaults, not just its own slot.
        engine::SettingsStore::Shared().SetInt("KeyHopRight1",
                                               static_cast<int>(Key::L));  // an edit that stands
        engine::SettingsStore::Shared().SetInt(c.key, c.value);
        Restart();
        EXPECT_EQ(system->BindingsSaved(), Bindings::Defaults());
        EXPECT_EQ(eng->input().bindings(), Bindings::Defaults());
        EXPECT_TRUE(log.Contains("the saved keys and pad buttons cannot stand"));
        // Falling back happens in memory only; the stored number is not corrected or removed.
        EXPECT_EQ(engine::SettingsStore::Shared().GetInt(c.key), c.value) << "the store is left as it is";
    }
    Bindings twice;
    // SetKeySlot writes the slot without taking the key away from its other place, as BindKey
    // does. That leaves Space bound twice, which SaveBindings must refuse without touching the
    // table in force.
    twice.SetKeySlot(Action::HopLeft, 1, Key::Space);
    EXPECT_FALSE(system->SaveBindings(twice));
    EXPECT_EQ(eng->input().bindings(), Bindings::Defaults());
}

TEST_F(ProgressTest, TheLanguageChoiceIsSavedPutInForceAtOnceAndWinsOverTheLocaleButNotOverLang) {
    auto* l = managers->AddComponent<LocalizationManager>();
    StartUp();
    engine::SetLanguageOverride("");
    const char* locale = std::getenv("LANG");
    // The test has to pass under any system locale, so it asks which asset the locale leads to and
    // works out the expected counts from that.
    const std::string systemAsset = LocalizationManager::AssetForSystemLanguage();
    l->InitializLocalization();
    EXPECT_EQ(l->asset(), systemAsset) << "system: " << (locale ? locale : "no LANG");
    int told = 0;
    // Added after the first load, so that load is not counted.
    l->onLanguageChanged.AddListener([&] { ++told; });

    system->SaveLanguageChoice(LanguageChoice::Chinese);
    EXPECT_EQ(l->asset(), LocalizationManager::ChineseAsset);
    EXPECT_EQ(l->LanguageScrpit->ui_start, "开始");
    EXPECT_EQ(engine::SettingsStore::Shared().GetInt(Sys::LanguageKey), 2);
    // If the system language is already Chinese, this choice changes nothing and the count stays
    // 0; otherwise it is 1. The switch to English below is a change in both cases, giving 1 or 2.
    EXPECT_EQ(told, systemAsset == LocalizationManager::ChineseAsset ? 0 : 1)
        << "screens told only of a change";
    system->SaveLanguageChoice(LanguageChoice::English);
    EXPECT_EQ(l->LanguageScrpit->ui_start, "Start");
    EXPECT_EQ(told, systemAsset == LocalizationManager::ChineseAsset ? 1 : 2);

    // What each stored number reads as at the next start-up.
    const std::pair<int, LanguageChoice> numbers[] = {{0, LanguageChoice::System},
                                                      {1, LanguageChoice::English},
                                                      {2, LanguageChoice::Chinese},
                                                      {3, LanguageChoice::System},
                                                      {-1, LanguageChoice::System}};
    // 3 and -1 lie outside the known choices and read as System, so a stray number in the file
    // does no more than follow the locale.
    for (const auto& [stored, choice] : numbers) {
        engine::SettingsStore::Shared().SetInt(Sys::LanguageKey, stored);
        EXPECT_EQ(system->LanguageChoiceSaved(), choice) << stored;
    }
    engine::SettingsStore::Shared().SetInt(Sys::LanguageKey, 2);
    // Writing to the store directly does not switch the language; initialising again makes the
    // manager choose anew. The order of precedence is the override, then the saved choice, then
    // the locale.
    l->InitializLocalization();
    EXPECT_EQ(l->asset(), LocalizationManager::ChineseAsset) << "the saved choice over the locale";
    engine::SetLanguageOverride("en");
    l->InitializLocalization();
    EXPECT_EQ(l->asset(), LocalizationManager::EnglishAsset) << "--lang over the saved choice";
    // The override is process-wide, so it is cleared before other tests run.
    engine::SetLanguageOverride("");
}

TEST_F(ProgressTest, HighContrastIsASwitchOfTheStoreBackAfterARestart) {
    StartUp();
    EXPECT_FALSE(Sys::HighContrast());
    // The toggle returns the new state, not the old one.
    EXPECT_TRUE(system->ToggleHighContrast());
    EXPECT_TRUE(Sys::HighContrast());
    EXPECT_EQ(engine::SettingsStore::Shared().GetInt(Sys::HighContrastKey), 1);
    Restart();
    EXPECT_TRUE(system->IsHighContrastOn());
    // Switching off is checked across a restart too, since a store that kept only the "on" state
    // would pass the first half.
    EXPECT_FALSE(system->ToggleHighContrast());
    Restart();
    EXPECT_FALSE(Sys::HighContrast());
}
