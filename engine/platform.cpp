/*
 * Answers the game's questions to the operating system from environment variables, the system
 * clock and the system's random source. Function-local statics hold the process-wide settings: a
 * data path, a folder name, a locale and a pinned time. Setters write them and getters read them
 * on each call, so a change takes effect at the next query. In the overrides, an empty string or a
 * zero means that none is set.
 */
#include "engine/platform.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>

namespace engine {
namespace {
std::string& DataOverride() {
    static std::string s;
    return s;
}
std::string& AppFolderName() {
    static std::string s = "game";
    return s;
}
std::string& LangOverride() {
    static std::string s;
    return s;
}
// Zero doubles as the mark of a running clock, so the epoch itself cannot be pinned.
double& Pinned() {
    static double t = 0;
    return t;
}
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // A std::string must not be built from the null of an unset name; callers see unset and empty
    // alike.
    return v ? std::string(v) : std::string();
}
}  // namespace

std::string DataFolder() {
    if (!DataOverride().empty()) return DataOverride();
    std::string xdg = Env("XDG_DATA_HOME");
    // Built with append: g++ 12 warns falsely (-Wrestrict) on short literal concatenations here.
    std::string folder = (!xdg.empty() && xdg.front() == '/') ? xdg : Env("HOME");
    if (folder.empty()) folder.push_back('.');
    // The comparison tells which base won: an XDG_DATA_HOME of /data gives /data/game, while a
    // relative one is ignored and a HOME of /home/u gives /home/u/.local/share/game.
    folder.append(folder == xdg ? "/" : "/.local/share/");
    folder.append(AppFolderName());
    return folder;
}

void SetApplicationFolderName(const std::string& name) {
    AppFolderName() = name;
}

void SetDataFolder(const std::string& path) {
    DataOverride() = path;
}

std::string SystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string v = Env(name);
        if (!v.empty()) return v;
    }
    return {};
}

SystemLanguage LanguageOfLocale(const std::string& locale) {
    std::string l;
    for (char c : locale) {
        if (c == '.' || c == '@') break;  // drop the encoding and modifier
        // The unsigned char cast keeps tolower defined for bytes above 127. Both separators end up
        // alike, so zh-Hans becomes zh_hans.
        l += c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (l.empty()) return SystemLanguage::Unknown;
    if (l == "c" || l == "posix") return SystemLanguage::English;
    auto starts = [&](const char* p) { return l.rfind(p, 0) == 0; };
    if (l == "zh") return SystemLanguage::Chinese;
    if (starts("zh_")) {
        // A script tag decides even when a region follows: zh_hans_hk is simplified although zh_hk
        // alone is traditional.
        if (l == "zh_cn" || l == "zh_sg" || starts("zh_hans")) return SystemLanguage::ChineseSimplified;
        if (l == "zh_tw" || l == "zh_hk" || l == "zh_mo" || starts("zh_hant"))
            return SystemLanguage::ChineseTraditional;
        return SystemLanguage::Chinese;
    }
    if (l == "en" || starts("en_")) return SystemLanguage::English;
    return SystemLanguage::Other;
}

SystemLanguage CurrentSystemLanguage() {
    return LanguageOfLocale(LangOverride().empty() ? SystemLocale() : LangOverride());
}

void SetLanguageOverride(const std::string& locale) {
    LangOverride() = locale;
}

bool HasLanguageOverride() {
    return !LangOverride().empty();
}

double UnixNowSeconds() {
    if (Pinned()) return Pinned();
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

std::time_t UnixNow() {
    // floor also rounds down before the epoch: -0.5 gives -1, where the cast alone would give 0.
    return static_cast<std::time_t>(std::floor(UnixNowSeconds()));
}

std::tm LocalNow() {
    std::time_t t = UnixNow();
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

void PinClock(std::time_t t) {
    Pinned() = static_cast<double>(t);
}

void PinClockSeconds(double t) {
    Pinned() = t;
}

std::string NewGuid() {
    static std::random_device rd;  // the OS entropy source on Linux
    unsigned char b[16];
    for (int i = 0; i < 16; i += 4) {
        const unsigned v = rd();
        b[i] = v & 0xff;
        b[i + 1] = (v >> 8) & 0xff;
        b[i + 2] = (v >> 16) & 0xff;
        b[i + 3] = (v >> 24) & 0xff;
    }
    b[6] = (b[6] & 0x0f) | 0x40;  // version 4
    b[8] = (b[8] & 0x3f) | 0x80;  // RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    std::string s;
    s.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Hyphens before these bytes split the 32 digits into groups of 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += hex[b[i] >> 4];
        s += hex[b[i] & 0x0f];
    }
    return s;
}

}  // namespace engine
