// The option reader every executable shares: choices among an enumeration's values by name, the options
// table that reads the command line, and the help it prints.
#include "app/cli_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds made-up argument lists to ArgReader and compares the values read and the exact error text.
// The first test reads choices directly. The others go through a small options table whose
// callbacks write into a Parsed, once to read command lines and once to print the help. The
// wording of an error or a help line is part of what is checked, so a change of phrase there needs
// a change here.
const Choice<GameMode> kModes{GameMode::Arcade, GameMode::Hero};
// The trailing true offers "all": it adds "or all" to the words and makes that word select the
// four values in the order listed. kModes leaves it out, so "all" is refused there.
const Choice<CharacterId> kCharactersOrAll{
    {CharacterId::Robin, CharacterId::Molly, CharacterId::Baby, CharacterId::Bird}, true};

TEST(CliArgsTest, AChoiceNamesItsValuesInLowerCaseAndReadsOnlyThem) {
    EXPECT_EQ(kModes.Words(), "arcade or hero");
    EXPECT_EQ(kCharactersOrAll.Words(), "robin, molly, baby, bird or all");
    struct Case {
        std::vector<std::string> args;
        std::vector<GameMode> modes;  // empty: refused with `error`
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"--mode", "arcade"}, {GameMode::Arcade}, ""},
        {{"--mode", "hero"}, {GameMode::Hero}, ""},
        {{"--mode", "Hero"}, {}, "--mode takes arcade or hero, not 'Hero'"},  // as the help spells them
        {{"--mode", "race"}, {}, "--mode takes arcade or hero, not 'race'"},  // a value outside the choice
        {{"--mode", "all"}, {}, "--mode takes arcade or hero, not 'all'"},    // no "all" offered
        {{"--mode", ""}, {}, "--mode needs arcade or hero"},
        {{"--mode"}, {}, "--mode needs arcade or hero"},
    };
    for (const Case& c : cases) {
        ArgReader r(c.args);
        // Next steps onto the option itself; Choose then takes the word after it and names the
        // option in its error.
        ASSERT_TRUE(r.Next());
        const auto v = r.Choose(kModes);
        if (c.modes.empty()) {
            EXPECT_FALSE(v) << c.args.back();
            EXPECT_EQ(r.error, c.error);
        } else {
            ASSERT_TRUE(v) << r.error;
            EXPECT_EQ(*v, c.modes);
        }
    }
    ArgReader all({"--character", "all"});
    ASSERT_TRUE(all.Next());
    const auto every = all.Choose(kCharactersOrAll);
    ASSERT_TRUE(every);
    EXPECT_EQ(*every, (std::vector<CharacterId>{CharacterId::Robin, CharacterId::Molly, CharacterId::Baby,
                                                CharacterId::Bird}));
}

struct Parsed {
    bool quiet = false;
    std::string out;
    std::optional<GameMode> mode;
};

// The callbacks hold p by reference, so p must outlive the use of the table. A callback returns
// false when its value could not be read. The first row has no option name and carries the heading
// of the help, and a row with nullptr shows up in the help but is refused as unknown on the
// command line.
std::vector<OptionLine> Table(Parsed& p) {
    return {
        {"", "", "usage: tool [options]\n\noptions:\n", nullptr},
        {"--help", "", "show this text", [&p](ArgReader&) { return p.quiet = true; }},
        {"--out", "DIR", "write into DIR\nand make it when missing",
         [&p](ArgReader& r) {
             // The text given to Value says what is missing, so a bare --out ends in "--out needs
             // a folder".
             const std::string* v = r.Value("a folder");
             if (v) p.out = *v;
             return v != nullptr;
         }},
        {"--mode", "arcade|hero", "the mode",
         [&p](ArgReader& r) {
             auto v = r.ChooseOne(kModes);
             if (v) p.mode = *v;
             return v.has_value();
         }},
        {"--contact-sheet", "FILE", "a head just over the column", [](ArgReader&) { return true; }},
        {"--render-sound", "NAME FILE.wav", "a head too long for the column", nullptr},
    };
}

TEST(CliArgsTest, TheTableReadsWhatItListsAndRefusesTheRest) {
    struct Case {
        std::vector<std::string> args;
        bool eachOnce;
        std::string error;  // empty: read
    };
    // The table lists no -h, yet it is read as --help. With eachOnce set the two count as one
    // option, which is why "-h --help" is refused under the long name.
    const std::vector<Case> cases = {
        {{"--out", "d", "--mode", "hero", "-h"}, false, ""},
        {{"--out", "a", "--out", "b"}, false, ""},  // the last one counts
        {{"--out", "a", "--out", "b"}, true, "--out is given twice"},
        {{"-h", "--help"}, true, "--help is given twice"},
        {{"--bogus"}, false, "unknown option '--bogus' (see tool --help)"},
        {{"--render-sound", "Jump", "x.wav"}, false, "unknown option '--render-sound' (see tool --help)"},
        {{"--mode", "x"}, false, "--mode takes arcade or hero, not 'x'"},
        {{"--out"}, false, "--out needs a folder"},
    };
    for (const Case& c : cases) {
        Parsed p;
        ArgReader r(c.args);
        const bool ok = ReadOptions(r, Table(p), "tool", c.eachOnce);
        EXPECT_EQ(ok, c.error.empty()) << c.args.front();
        EXPECT_EQ(r.error, c.error);
    }
    Parsed p;
    ArgReader r({"--out", "d", "--mode", "hero", "-h"});
    // Without the fourth argument a repeated option is allowed, as the second reading below relies
    // on.
    ASSERT_TRUE(ReadOptions(r, Table(p), "tool"));
    EXPECT_EQ(p.out, "d");
    EXPECT_EQ(p.mode, GameMode::Hero);
    EXPECT_TRUE(p.quiet);
    Parsed twice;
    ArgReader again({"--out", "a", "--out", "b"});
    ASSERT_TRUE(ReadOptions(again, Table(twice), "tool"));
    EXPECT_EQ(twice.out, "b");
}

TEST(CliArgsTest, TheHelpSetsEveryOptionsTextInOneColumn) {
    Parsed p;
    // Texts start after 21 characters. "--mode arcade|hero" with its indent of 2 takes 20 and just
    // fits with one space. "--contact-sheet FILE" takes 22, so its text follows two spaces later
    // on the same line. "--render-sound NAME FILE.wav" takes 30, and its text moves to the next
    // line.
    EXPECT_EQ(OptionsHelp(Table(p)),
              "usage: tool [options]\n"
              "\n"
              "options:\n"
              "  --help             show this text\n"
              "  --out DIR          write into DIR\n"
              "                     and make it when missing\n"
              "  --mode arcade|hero the mode\n"
              "  --contact-sheet FILE  a head just over the column\n"
              "  --render-sound NAME FILE.wav\n"
              "                     a head too long for the column\n");
}

}  // namespace
