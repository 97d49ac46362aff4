// Language texts: the choice of language and the completeness of both language assets.
#include "persistence/localization_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/engine.h"
#include "engine/platform.h"
#include "progress_fixture.h"

namespace {
// Sets the three locale variables for one test and puts them back afterwards.
class LocaleEnv {
  public:
    // Remembers each variable before a test changes it, keeping "not set" apart from "set but
    // empty". The value is copied into a string because the pointer from getenv may no longer hold
    // after a later setenv. The override is cleared too, since it would win over the variables.
    LocaleEnv() {
        for (const char* n : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(n);
            saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        }
        engine::SetLanguageOverride("");
    }
    // Runs even when a failed ASSERT leaves the test early, so one test's language does not leak
    // into the next. A variable that was not set before is removed again, not left empty.
    ~LocaleEnv() {
        for (const auto& [n, v] : saved_)
            if (v)
                ::setenv(n.c_str(), v->c_str(), 1);
            else
                ::unsetenv(n.c_str());
        engine::SetLanguageOverride("");
    }
    // A null pointer removes the variable, while "" sets it to an empty value; the table below
    // needs both cases.
    void Set(const char* all, const char* messages, const char* lang) {
        auto put = [](const char* n, const char* v) { v ? ::setenv(n, v, 1) : ::unsetenv(n); };
        put("LC_ALL", all);
        put("LC_MESSAGES", messages);
        put("LANG", lang);
    }

  private:
    // Pairs of variable name and former value; no value means that the variable was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
}  // namespace

TEST(LocalizationTest, SimplifiedChineseSystemsGetChineseAndEveryOtherEnglish) {
    LocaleEnv env;
    struct Case {
        const char *all, *messages, *lang;
        bool chinese;
    };
    // Traditional Chinese systems (zh_TW, zh_HK, zh_Hant) get English, so looking for "zh" alone
    // would not be enough. The same goes for C and for no variable at all.
    const Case cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", true},
        {nullptr, nullptr, "zh_SG", true},
        {nullptr, nullptr, "zh_Hans", true},
        {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", true},  // LC_MESSAGES before LANG
        {"zh_CN.UTF-8", "en_GB", "en_US", true},        // LC_ALL before both
        {"", nullptr, "zh_CN", true},                   // an empty variable does not count
        {"en_US.UTF-8", nullptr, "zh_CN", false},
        {nullptr, nullptr, "zh_TW.UTF-8", false},
        {nullptr, nullptr, "zh_HK", false},
        {nullptr, nullptr, "zh_Hant", false},
        {nullptr, nullptr, "ja_JP.UTF-8", false},
        {nullptr, nullptr, "en_US.UTF-8", false},
        {nullptr, nullptr, "C", false},
        {nullptr, nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        // Sets or removes all three variables for each row, so no row depends on the one before.
        env.Set(c.all, c.messages, c.lang);
        // Compares the characters of the two names, not their pointers.
        EXPECT_STREQ(LocalizationManager::AssetForSystemLanguage(),
                     c.chinese ? LocalizationManager::ChineseAsset : LocalizationManager::EnglishAsset)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST(LocalizationTest, LangOptionOverridesTheSystem) {
    LocaleEnv env;
    // Each half sets the system to the opposite of the option, so a right answer can come only
    // from the option.
    env.Set(nullptr, nullptr, "en_US.UTF-8");
    engine::SetLanguageOverride("zh-CN");
    EXPECT_STREQ(LocalizationManager::AssetForSystemLanguage(), LocalizationManager::ChineseAsset);
    env.Set(nullptr, nullptr, "zh_CN.UTF-8");
    engine::SetLanguageOverride("en");
    EXPECT_STREQ(LocalizationManager::AssetForSystemLanguage(), LocalizationManager::EnglishAsset);
}

TEST(LocalizationTest, ManagerLoadsTheChosenTexts) {
    LocaleEnv env;
    // Declared after env and therefore destroyed before it: the engine is gone by the time the
    // variables are put back.
    engine::Engine eng;
    auto* m = engine::GameObject::Create("L")->AddComponent<LocalizationManager>();
    EXPECT_EQ(LocalizationManager::Instance(), m);
    // The texts are null until InitializLocalization has run, so code that reads them has to come
    // after it.
    EXPECT_EQ(m->LanguageScrpit, nullptr);
    engine::SetLanguageOverride("zh-CN");
    m->InitializLocalization();
    ASSERT_NE(m->LanguageScrpit, nullptr);
    EXPECT_EQ(m->LanguageScrpit->ui_start, "开始");
    engine::SetLanguageOverride("en");
    // A changed override takes effect with the next call of InitializLocalization, which replaces
    // the texts loaded before.
    m->InitializLocalization();
    EXPECT_EQ(m->LanguageScrpit->ui_start, "Start");
}

TEST(LocalizationTest, BothLanguagesHaveAllTextsInDeclarationOrder) {
    // Each entry pairs a text's name with a pointer to its member, so one loop can check every
    // text in both languages.
    const auto& fields = LanguageScript::Fields();
    // Adding or removing a text means changing this number and the one below; the first and last
    // names pin both ends of the order.
    ASSERT_EQ(fields.size(), 123u);
    EXPECT_STREQ(fields.front().first, "ui_start");
    EXPECT_STREQ(fields.back().first, "pad_north");
    std::set<std::string> names;
    for (const auto& [name, member] : fields) names.insert(name);
    // A set keeps each name once, so the full count shows that no name is listed twice.
    EXPECT_EQ(names.size(), 123u);

    const LanguageScript en = LanguageScript::Load(LocalizationManager::EnglishAsset);
    const LanguageScript cn = LanguageScript::Load(LocalizationManager::ChineseAsset);
    // The language choices name each language in its own words, the same in both, so that a player who
    // cannot read the language in force still finds theirs.
    EXPECT_EQ(en.ui_language_english, "English");
    EXPECT_EQ(cn.ui_language_english, "English");
    EXPECT_EQ(en.ui_language_chinese, "简体中文");
    EXPECT_EQ(cn.ui_language_chinese, "简体中文");
    const std::set<std::string> ownWords = {"ui_language_english", "ui_language_chinese"};
    int same = 0;
    for (const auto& [name, member] : fields) {
        EXPECT_FALSE((en.*member).empty()) << name;
        EXPECT_FALSE((cn.*member).empty()) << name;
        // These two are meant to be equal in both languages, and "English" has no byte outside
        // ASCII, so both checks below would fail on them.
        if (ownWords.count(name)) continue;
        // Adds 1 for each text that is the same in both languages, a sign of one left
        // untranslated; the total must be 0.
        same += en.*member == cn.*member;
        // Chinese texts are written in Chinese: some byte outside ASCII.
        bool wide = false;
        // The bytes are read as unsigned: where plain char is signed, a byte of 0x80 or more would
        // be negative and the comparison would miss it.
        for (unsigned char ch : cn.*member) wide |= ch >= 0x80;
        EXPECT_TRUE(wide) << name << ": " << cn.*member;
    }
    EXPECT_EQ(same, 0);
    // Text finds a member by its name and returns a pointer to it, or null for an unknown name, so
    // callers have to check.
    EXPECT_EQ(*en.Text("hero_name_bird"), en.hero_name_bird);
    EXPECT_EQ(en.Text("no_such_text"), nullptr);
    // The hero button's condition names both numbers the menu fills in.
    for (const auto* s : {&en, &cn}) {
        // A translation that drops a placeholder still loads and is not empty, so only a search
        // like this notices that the number would be missing.
        EXPECT_NE(s->ui_menu_hero_unlock_condition.find("{level}"), std::string::npos);
        EXPECT_NE(s->ui_menu_hero_unlock_condition.find("{diamond}"), std::string::npos);
        // The simulated advert fills in its countdown.
        EXPECT_NE(s->ad_sim_countdown.find("{seconds}"), std::string::npos);
        // The daily climb's lines name what they show.
        for (const std::string* t : {&s->ui_daily_best, &s->ui_daily_day, &s->ui_daily_share}) {
            EXPECT_NE(t->find("{level}"), std::string::npos) << *t;
            EXPECT_NE(t->find("{diamonds}"), std::string::npos) << *t;
        }
        for (const std::string* t : {&s->ui_daily_today, &s->ui_daily_day, &s->ui_daily_share})
            EXPECT_NE(t->find("{date}"), std::string::npos) << *t;
        // A number of diamonds is said whole, by the language's own words for one and for many.
        for (const std::string* t : {&s->ui_diamonds, &s->ui_diamonds_one})
            EXPECT_NE(t->find("{n}"), std::string::npos) << *t;
    }
}

TEST(LocalizationTest, LanguageAssetMissingATextNamesIt) {
    ContentFolder content;
    // Only the first of the 123 texts is given, yet the error names a single field, the first one
    // missing.
    content.Write("Localization/LanguageObjects/EN", R"({"ui_start": "Start"})");
    try {
        LanguageScript::Load(LocalizationManager::EnglishAsset);
        // Reached only if Load did not throw. The try block is used instead of a plain check for
        // the type because the message matters too.
        ADD_FAILURE() << "no error";
    } catch (const engine::ContentError& e) {
        // The message must name both the file and the field, so that whoever edits the asset knows
        // what to add and where.
        EXPECT_STREQ(e.what(),
                     "content/Localization/LanguageObjects/EN.json: field 'ui_settings' is missing");
    }
}
