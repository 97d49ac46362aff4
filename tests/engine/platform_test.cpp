// Random source, identifiers, language and data folder.
#include "engine/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>

#include "engine/random.h"

using namespace engine;

// Each element adds a real draw to a whole one, so both forms of Range are replayed. The draws
// share one source, so the replay has to make the same calls in the same number.
TEST(RandomTest, SameSeedSameSequence) {
    Random::Seed(1234);
    std::vector<float> a;
    for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0.0f, 1.0f) + Random::Range(0, 1000));
    Random::Seed(1234);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(a[static_cast<std::size_t>(i)], Random::Range(0.0f, 1.0f) + Random::Range(0, 1000));
    Random::Seed(1235);
    int same = 0;
    for (int i = 0; i < 50; ++i)
        same += a[static_cast<std::size_t>(i)] == Random::Range(0.0f, 1.0f) + Random::Range(0, 1000);
    // Two seeds may still agree on a sum by chance, so a few equal places out of 50 are let
    // through.
    EXPECT_LT(same, 5);
}

TEST(RandomTest, WholeRangesExcludeTheUpperBoundAndCoverTheRest) {
    Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // The upper bound 3 must never turn up. With 2000 draws over five values, missing one of them
    // by chance is practically impossible.
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // An empty or reversed whole range gives back its first argument instead of failing.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    std::set<int> incl;
    for (int i = 0; i < 500; ++i) incl.insert(Random::RangeInclusive(1, 3));
    EXPECT_EQ(incl, (std::set<int>{1, 2, 3}));
}

TEST(RandomTest, RealRangesStayInsideBothEnds) {
    Random::Seed(99);
    // hi starts below the range and lo well inside it, so the closing checks pass only if draws
    // really come near both ends. A strip of 0.001 is 1/400 of the 0.4 range, about 50 of the
    // 20000 draws.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::Range(0.8f, 1.2f);
        ASSERT_GE(v, 0.8f);
        ASSERT_LE(v, 1.2f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.801f);
    EXPECT_GT(hi, 1.199f);
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(GuidTest, Version4LowercaseAndUnaffectedByTheGameSeed) {
    // The third group starts with the version digit 4, the fourth with 8, 9, a or b, which carry
    // the variant bits.
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        Random::Seed(1);  // the game's source must not drive identifiers
        const std::string g = NewGuid();
        EXPECT_EQ(g.size(), 36u);
        EXPECT_TRUE(std::regex_match(g, form)) << g;
        seen.insert(g);
    }
    // Had the identifiers come from the reseeded source, every turn would give the same one and
    // the set would hold a single entry.
    EXPECT_EQ(seen.size(), 100u);
}

TEST(LanguageTest, LocaleNamesMapToLanguages) {
    struct Case {
        const char* locale;
        SystemLanguage lang;
    };
    // Script or region picks the kind of Chinese, with either separator and with or without an
    // encoding suffix; a bare "zh" stays undecided.
    const Case cases[] = {
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh_Hans", SystemLanguage::ChineseSimplified},
        {"zh-CN", SystemLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_Hant_HK", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"en_GB.UTF-8", SystemLanguage::English},
        {"C", SystemLanguage::English},
        {"de_DE@euro", SystemLanguage::Other},
        {"", SystemLanguage::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageOfLocale(c.locale), c.lang) << c.locale;
}

TEST(LanguageTest, EnvironmentPrecedenceAndOverride) {
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_MESSAGES", "zh_CN.UTF-8", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    // LC_MESSAGES outranks LANG.
    EXPECT_EQ(SystemLocale(), "zh_CN.UTF-8");
    EXPECT_EQ(CurrentSystemLanguage(), SystemLanguage::ChineseSimplified);
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    // Once LC_ALL names a locale, it outranks LC_MESSAGES.
    EXPECT_EQ(CurrentSystemLanguage(), SystemLanguage::English);
    // The override beats even LC_ALL, which still says English here.
    SetLanguageOverride("zh-CN");
    EXPECT_EQ(CurrentSystemLanguage(), SystemLanguage::ChineseSimplified);
    SetLanguageOverride("");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
}

TEST(DataFolderTest, OverrideThenXdgThenHome) {
    SetApplicationFolderName("hopspire");
    ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(DataFolder(), "/tmp/xdg/hopspire");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/player", 1);
    // A relative XDG_DATA_HOME is passed over, and the path is built from HOME instead.
    EXPECT_EQ(DataFolder(), "/home/player/.local/share/hopspire");
    SetDataFolder("/data/here");
    // A folder set outright is used as it stands, without the application name added.
    EXPECT_EQ(DataFolder(), "/data/here");
    SetDataFolder("");
    SetApplicationFolderName("climber");
    // The new name shows at once, so the path follows the current settings on each call.
    // XDG_DATA_HOME is still relative, hence HOME again.
    EXPECT_EQ(DataFolder(), "/home/player/.local/share/climber");
    ::unsetenv("XDG_DATA_HOME");
}

TEST(ClockTest, PinnedClockForTests) {
    PinClock(1766400000);  // 2025-12-22T10:40:00Z
    EXPECT_EQ(UnixNow(), 1766400000);
    // Zero lifts the pin, so the moment 0 itself cannot be pinned. The next check relies on the
    // machine's clock being past the pinned time.
    PinClock(0);
    EXPECT_GT(UnixNow(), 1766400000);
}
