// Switches, hero-mode flags and the pacing clock.
#include "persistence/system_environment_manager.h"

#include <array>
#include <cmath>
#include <ctime>
#include <string_view>

#include "base/static_services.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings_store.h"
#include "persistence/database_manager.h"
#include "persistence/game_record_manager.h"
#include "persistence/save_format.h"

namespace {
using Self = SystemEnvironmentManager;

// One slot per paced event; the hero-pick advert has none and is therefore always ready.
constexpr std::array<std::string_view, 7> kSlotKeys = {
    Self::Event_Key_Ads_Reward_Game_Start,
    Self::Event_Key_Ads_Reward_Game_Complete,
    Self::Event_Key_Ads_Reward_Game_Start_Threshold,
    Self::Event_Key_Ads_Reward_Game_Complete_Threshold,
    Self::Event_Key_Ads_Reward_Game_Start_Loading,
    Self::Event_Key_Ads_Reward_Game_Complete_Loading,
    Self::Event_Key_Ads_Banner,
};
std::array<double, 7> g_slots{};  // 0 at launch, never saved

// The pacing clock and the hooks to the audio manager outlive the manager, and go with the reset.
void ForgetPacingAndHooks() {
    Self::ResetEventTimeSpans();
    Self::TellAudioManagerMusicOn = nullptr;
    Self::TellAudioManagerSoundOn = nullptr;
}
bool PacingAndHooksAreFresh() {
    for (double at : g_slots)
        if (at != 0) return false;
    return !Self::TellAudioManagerMusicOn && !Self::TellAudioManagerSoundOn;
}
const GameWideRegistration kPacingAndHooks{"SystemEnvironmentManager pacing clock and audio hooks",
                                           {"g_slots", "TellAudioManagerMusicOn", "TellAudioManagerSoundOn"},
                                           &ForgetPacingAndHooks,
                                           &PacingAndHooksAreFresh};

int SlotOf(const std::string& key) {
    for (std::size_t i = 0; i < kSlotKeys.size(); ++i)
        if (kSlotKeys[i] == key) return static_cast<int>(i);
    return -1;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}
}  // namespace

engine::SettingsStore& SystemEnvironmentManager::Store() const {
    return store_ ? *store_ : engine::SettingsStore::Shared();
}

void SystemEnvironmentManager::LoadSystemEnvironmentDictFromLocal() {
    systemModel.isHeroModeunlocked = false;
    systemModel.isHeroModeunlockConditionMeet = false;
    if (auto* db = DatabaseManager::Checked())
        db->LoadInto(
            DatabasefileType::System, [this](const std::string& text) { return ApplySavedText(text); },
            [this] { PersistSystem(); });
    systemModel.musicOn = Store().GetInt(MusicMuteKey) <= 0;
    systemModel.audioEffectOn = Store().GetInt(AudioMuteKey) <= 0;
    highContrast_ = Store().GetInt(HighContrastKey) > 0;
    ApplyBindings();
}

std::vector<std::string> SystemEnvironmentManager::ApplySavedText(const std::string& text) {
    const auto json = savefile::Parse(text);
    savefile::ExpectObject(json, "the system settings");
    std::vector<std::string> skipped;
    // Each flag on its own: a broken one reads as false and never costs the other.
    auto flag = [&](const char* member) {
        try {
            return savefile::BoolMember(json, member);
        } catch (const savefile::ShapeError& e) {
            skipped.push_back(std::string("flag: ") + e.what() + ", read as false");
            return false;
        }
    };
    systemModel.isHeroModeunlocked = flag("isHeroModeunlocked");
    // Restored too, so a run that reached the unlock level still unlocks the hero mode after a restart,
    // before the menu has turned the condition into the unlock.
    systemModel.isHeroModeunlockConditionMeet = flag("isHeroModeunlockConditionMeet");
    return skipped;
}

void SystemEnvironmentManager::TakeEvidenceFromRecords(const GameRecordManager& records) {
    // A run reached the unlock level: the condition is met, whatever System.dat says (its save comes after
    // the record's, and may have been cut off or broken). A hero run can only have been played unlocked.
    if (!systemModel.isHeroModeunlockConditionMeet &&
        records.AnyRecord([](const RecordModel& r) { return r.level >= HeroModeUnlockLevel; })) {
        systemModel.isHeroModeunlockConditionMeet = true;
        engine::Log("a saved run reached level " + std::to_string(HeroModeUnlockLevel) +
                    ": the hero-mode condition counts as met");
    }
    if (!systemModel.isHeroModeunlocked &&
        records.AnyRecord([](const RecordModel& r) { return r.gameMode == GameMode::Hero; })) {
        systemModel.isHeroModeunlocked = true;
        engine::Log("a saved run was played in the hero mode: the hero mode counts as unlocked");
    }
}

bool SystemEnvironmentManager::ToggleMusic() {
    systemModel.musicOn = !systemModel.musicOn;
    Store().SetInt(MusicMuteKey, systemModel.musicOn ? 0 : 1);
    if (TellAudioManagerMusicOn) TellAudioManagerMusicOn(systemModel.musicOn);
    return systemModel.musicOn;
}

bool SystemEnvironmentManager::ToggleSound() {
    systemModel.audioEffectOn = !systemModel.audioEffectOn;
    Store().SetInt(AudioMuteKey, systemModel.audioEffectOn ? 0 : 1);
    if (TellAudioManagerSoundOn) TellAudioManagerSoundOn(systemModel.audioEffectOn);
    return systemModel.audioEffectOn;
}

bool SystemEnvironmentManager::ShouldShowTutorialPanel() const {
    return Store().GetInt(DidShowTutorialPageKey) <= 0;
}

void SystemEnvironmentManager::SetDidShowTutorialPanel() {
    Store().SetInt(DidShowTutorialPageKey, 1);
}

int SystemEnvironmentManager::PlayTimes() const {
    return Store().GetInt(PlayTimeKey);
}

int SystemEnvironmentManager::IncreasePlayTimes() {
    const int count = PlayTimes() + 1;
    Store().SetInt(PlayTimeKey, count);
    return count;
}

void SystemEnvironmentManager::PromptToRate() const {
    // Where a rating prompt would decide from the number of runs played; there is none yet.
    [[maybe_unused]] const int played = PlayTimes();
}

void SystemEnvironmentManager::HeroModeUnlockConditionMeet() {
    if (systemModel.isHeroModeunlockConditionMeet) return;
    systemModel.isHeroModeunlockConditionMeet = true;
    PersistSystem();
}

void SystemEnvironmentManager::UnlockHeroMode() {
    systemModel.isHeroModeunlocked = true;
    PersistSystem();
}

bool SystemEnvironmentManager::CanKeepHeroModeUnlock() const {
    const auto* db = DatabaseManager::Checked();
    return !db || db->CanSave(DatabasefileType::System);
}

std::string SystemEnvironmentManager::SystemJson() const {
    nlohmann::ordered_json j;
    j["isHeroModeunlocked"] = systemModel.isHeroModeunlocked;
    j["isHeroModeunlockConditionMeet"] = systemModel.isHeroModeunlockConditionMeet;
    return savefile::WriteIndented(j);
}

void SystemEnvironmentManager::PersistSystem() const {
    DatabaseManager::Save(SystemJson(), DatabasefileType::System);
}

double SystemEnvironmentManager::CurrentEventTime() {
    // The local date and time to the second, plus the fraction of the current second: whole seconds alone
    // would let a gap of 89.5 s pass for 90.
    const double now = engine::UnixNowSeconds();
    const std::time_t whole = static_cast<std::time_t>(std::floor(now));
    std::tm t{};
    localtime_r(&whole, &t);
    const long long days = DaysFromCivil(t.tm_year + 1900LL, static_cast<unsigned>(t.tm_mon + 1),
                                         static_cast<unsigned>(t.tm_mday)) -
                           DaysFromCivil(1970, 1, 9);
    return static_cast<double>(days * 86400LL + t.tm_hour * 3600LL + t.tm_min * 60LL + t.tm_sec) +
           (now - static_cast<double>(whole));
}

void SystemEnvironmentManager::SetEventTimeSpan(const std::string& eventKey) {
    const int slot = SlotOf(eventKey);
    if (slot >= 0) g_slots[static_cast<std::size_t>(slot)] = CurrentEventTime();
}

bool SystemEnvironmentManager::CheckEventReady(const std::string& eventKey, double threshold) {
    const int slot = SlotOf(eventKey);
    const double last = slot >= 0 ? g_slots[static_cast<std::size_t>(slot)] : 0.0;
    return threshold <= CurrentEventTime() - last;
}

void SystemEnvironmentManager::ResetEventTimeSpans() {
    g_slots.fill(0);
}
