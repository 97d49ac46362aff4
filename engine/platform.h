// What the game asks of the operating system: its private data folder, the system language, the local
// date and time, and random identifiers.
#pragma once

#include <ctime>
#include <string>

namespace engine {

// The private data folder: --data-dir when given, else $XDG_DATA_HOME/<name>, else
// ~/.local/share/<name>, where the application names its folder (the engine does not know the game).
// The folder is not created here.
std::string DataFolder();
void SetDataFolder(const std::string& path);  // empty restores the default
void SetApplicationFolderName(const std::string& name);

enum class SystemLanguage { Unknown, English, ChineseSimplified, ChineseTraditional, Chinese, Other };

// The raw locale of messages: the first of LC_ALL, LC_MESSAGES, LANG that is set and not empty.
std::string SystemLocale();
// The language of a locale name such as "zh_CN.UTF-8", "zh-Hans", "en_GB" or "C".
SystemLanguage LanguageOfLocale(const std::string& locale);
// The system language, or the override when one was set ("en", "zh-CN"...; empty clears it).
SystemLanguage CurrentSystemLanguage();
void SetLanguageOverride(const std::string& locale);
// Whether an override is set (--lang): it wins over the language saved in the settings at start-up.
bool HasLanguageOverride();

// Local date and time now (the clock can be pinned for tests).
std::tm LocalNow();
std::time_t UnixNow();
// Seconds since the epoch with their fraction (UnixNow is its whole part).
double UnixNowSeconds();
void PinClock(std::time_t t);    // 0 unpins
void PinClockSeconds(double t);  // 0 unpins

// A random version-4 GUID in lowercase, 36 characters, from the operating system's random source
// (never the game's seedable one, so two installations or seeded runs never share one).
std::string NewGuid();

}  // namespace engine
