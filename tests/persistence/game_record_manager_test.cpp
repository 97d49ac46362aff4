// Records: GameRecord.dat, the best-3 rule, the two rankings and loading without trimming.
#include <sys/stat.h>

#include <regex>

#include "engine/random.h"
#include "progress_fixture.h"

namespace {
// The time is passed as text so that a test can choose between an integer such as "12" and a
// fraction such as "3.5" in the file. The id is inserted without escaping, so it must not contain
// quotes or backslashes.
std::string Record(int mode, int character, int level, const std::string& time, const std::string& id) {
    return "{\"gameMode\": " + std::to_string(mode) + ", \"charId\": " + std::to_string(character) +
           ", \"level\": " + std::to_string(level) + ", \"time\": " + time + ", \"recordId\": \"" + id +
           "\"}";
}
// The levels keep the order of the list, so comparing them checks the ranking as well as the
// contents.
std::vector<int> Levels(const std::vector<RecordModel>& list) {
    std::vector<int> out;
    for (const auto& r : list) out.push_back(r.level);
    return out;
}
}  // namespace

TEST_F(ProgressTest, GameRecordDatGoldenTextAndIdentifiers) {
    StartUp();
    const std::string id = records->AddNewRecord(GameMode::Hero, CharacterId::Bird, 57, 12.0f);
    // This is the shape of a random (version 4) UUID: the third group starts with 4 and the fourth
    // with 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(
        id, std::regex("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")))
        << id;
    // The identifier differs on each run, so the one just returned is spliced into the expected
    // text. The whole-number time must keep its ".0".
    EXPECT_EQ(ReadSave("GameRecord.dat"),
              "[\n"
              "  {\n"
              "    \"gameMode\": 1,\n"
              "    \"charId\": 3,\n"
              "    \"level\": 57,\n"
              "    \"time\": 12.0,\n"
              "    \"recordId\": \"" +
                  id +
                  "\"\n"
                  "  }\n"
                  "]");
}

// The same seed is set before both additions. If the identifiers were drawn from engine::Random
// they would be equal, and two runs could no longer be told apart.
TEST_F(ProgressTest, IdentifiersDoNotFollowTheGameSeed) {
    StartUp();
    engine::Random::Seed(1);
    const std::string a = records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 1, 1);
    engine::Random::Seed(1);
    const std::string b = records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 1, 1);
    EXPECT_NE(a, b);
}

// A group is one mode with one character. The fourth run is added, ranked and cut off again, so it
// gets an identifier that appears in no list.
TEST_F(ProgressTest, EachGroupKeepsItsBestThreeAndAWorseFourthRunLeavesNoTrace) {
    StartUp();
    records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 30, 50);
    records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 80, 90);
    records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 50, 70);
    const std::string before = ReadRaw("GameRecord.dat");
    // The inode number is taken before the fourth run, because equal contents alone could not show
    // whether the file was written again.
    struct stat first {};
    ::stat(SavePath("GameRecord.dat").c_str(), &first);
    const std::string dropped = records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 10, 20);
    // Rewritten all the same (a new file put in place), with the same contents.
    struct stat second {};
    ::stat(SavePath("GameRecord.dat").c_str(), &second);
    // The new file exists beside the old one until it replaces it, so the two have different inode
    // numbers. Writing in place would keep the number.
    EXPECT_NE(first.st_ino, second.st_ino);
    EXPECT_EQ(ReadRaw("GameRecord.dat"), before);
    EXPECT_EQ(Levels(*records->RankingList(GameMode::Arcade, CharacterId::Robin)),
              (std::vector<int>{80, 50, 30}));
    const auto ranking = *records->RankingList(GameMode::Arcade);
    for (const auto& r : ranking) EXPECT_NE(r.recordId, dropped);
    Restart();
    EXPECT_EQ(Levels(*records->RankingList(GameMode::Arcade)), (std::vector<int>{80, 50, 30}));
}

// The shorter run is added first, so keeping the order of insertion would give the wrong answer.
TEST_F(ProgressTest, EqualLevelsRankTheLongerRunFirst) {
    StartUp();
    const auto shorter = records->AddNewRecord(GameMode::Arcade, CharacterId::Molly, 40, 30.5f);
    const auto longer = records->AddNewRecord(GameMode::Arcade, CharacterId::Molly, 40, 61.25f);
    const auto ranking = *records->RankingList(GameMode::Arcade);
    ASSERT_EQ(ranking.size(), 2u);
    EXPECT_EQ(ranking[0].recordId, longer);
    EXPECT_EQ(ranking[1].recordId, shorter);
    RecordModel a{GameMode::Arcade, CharacterId::Robin, 5, 1, "a"}, b = a;
    EXPECT_EQ(a.CompareTo(b), 0);
    b.level = 6;
    // The result is 1 when the other record is the better one, so an ascending sort by CompareTo
    // puts the best record first. Reversing the sign would turn each ranking upside down and make
    // trimming keep the worst.
    EXPECT_EQ(a.CompareTo(b), 1);
    EXPECT_EQ(b.CompareTo(a), -1);
}

// The ranking without a character merges the groups of a mode and shows three at most. No result
// means that the mode has no records at all, which callers have to tell apart from an empty list.
TEST_F(ProgressTest, RankingsOverCharactersAndPerCharacter) {
    StartUp();
    EXPECT_FALSE(records->RankingList(GameMode::Arcade).has_value());
    EXPECT_FALSE(records->RankingList(GameMode::Arcade, CharacterId::Robin).has_value());
    // BestLevel gives 0 for a mode without records, so it can be called without checking first.
    EXPECT_EQ(records->BestLevel(GameMode::Arcade), 0);
    records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 10, 1);
    records->AddNewRecord(GameMode::Arcade, CharacterId::Molly, 40, 1);
    records->AddNewRecord(GameMode::Arcade, CharacterId::Baby, 30, 1);
    records->AddNewRecord(GameMode::Arcade, CharacterId::Bird, 20, 1);
    records->AddNewRecord(GameMode::Hero, CharacterId::Robin, 99, 1);
    // No group holds more than one record here, so nothing has been trimmed. The ranking itself
    // leaves out Robin's 10, and the Hero run of 99 does not leak into Arcade.
    EXPECT_EQ(Levels(*records->RankingList(GameMode::Arcade)), (std::vector<int>{40, 30, 20}));
    EXPECT_EQ(records->BestLevel(GameMode::Arcade), 40);
    EXPECT_EQ(records->BestLevel(GameMode::Hero), 99);
    const auto heroMolly = records->RankingList(GameMode::Hero, CharacterId::Molly);
    ASSERT_TRUE(heroMolly.has_value());  // the mode has records, this character none: empty, not none
    EXPECT_TRUE(heroMolly->empty());
    EXPECT_FALSE(records->RankingList(GameMode::Race).has_value());
}

// Loading sorts but does not cut, so a group can hold more than three records until the next run
// is added to it. Only that group is trimmed then; the others keep what they have.
TEST_F(ProgressTest, SavedRecordsAreLoadedUntrimmedAndTheNextAdditionTrimsTheGroup) {
    // The last two records are odd on purpose: one has its keys in another order and an unknown
    // key, the other has no time and no identifier.
    WriteSave("GameRecord.dat",
              "[" + Record(0, 0, 5, "12", "r1") + "," + Record(0, 0, 9, "3.5", "r2") + "," +
                  Record(0, 0, 7, "8", "r3") + "," + Record(0, 0, 1, "1", "r4") + "," +
                  Record(0, 0, 3, "2", "r5") + "," +
                  R"({"recordId": "r6", "level": 2, "charId": 1, "gameMode": 0, "time": 4.0, "x": [1]})" +
                  "," + R"({"gameMode": 57, "charId": 99, "level": -3})" + "]");
    StartUp();
    EXPECT_EQ(Levels(*records->RankingList(GameMode::Arcade, CharacterId::Robin)),
              (std::vector<int>{9, 7, 5, 3, 1}));
    // The limit of three applies to the ranking over all characters even though Robin's own list
    // shows five.
    EXPECT_EQ(Levels(*records->RankingList(GameMode::Arcade)), (std::vector<int>{9, 7, 5}));
    // A saved integer time reads as the float, and is written back as 12.0.
    const auto robin = *records->RankingList(GameMode::Arcade, CharacterId::Robin);
    // Index 2 is the record of level 5, saved with the integer time 12.
    EXPECT_EQ(robin[2].time, 12.0f);
    // Records are taken without validation, whatever mode, character or level; a missing id stays missing.
    const auto odd = records->RankingList(static_cast<GameMode>(57), CharacterId::Unknown);
    ASSERT_TRUE(odd.has_value());
    ASSERT_EQ(odd->size(), 1u);
    EXPECT_EQ((*odd)[0].level, -3);
    EXPECT_FALSE((*odd)[0].recordId.has_value());

    records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 4, 1);
    // With the new 4 the group is 9, 7, 5, 4, 3, 1. Cutting to three drops the new run along with
    // the old 3 and 1.
    EXPECT_EQ(Levels(*records->RankingList(GameMode::Arcade, CharacterId::Robin)),
              (std::vector<int>{9, 7, 5}));
    // File order: modes and characters as first seen in the file, then each group in its current order.
    const auto saved = nlohmann::json::parse(ReadSave("GameRecord.dat"));
    // Three of Robin's records are left, plus r6 and the one of mode 57, whose groups were not
    // touched.
    ASSERT_EQ(saved.size(), 5u);
    EXPECT_EQ(saved[0]["recordId"], "r2");
    EXPECT_EQ(saved[2]["recordId"], "r1");
    EXPECT_EQ(saved[3]["recordId"], "r6");
    EXPECT_EQ(saved[4]["gameMode"], 57);
    // A missing identifier is written as an explicit null, so the key is there after a save even
    // if the loaded file lacked it.
    EXPECT_TRUE(saved[4]["recordId"].is_null());
    // The raw text is searched because the JSON library treats 12 and 12.0 as equal, so a parsed
    // comparison would miss the difference.
    EXPECT_NE(ReadSave("GameRecord.dat").find("\"time\": 12.0,"), std::string::npos);
}

// The file is grouped by mode first and by character within the mode, both in order of first
// appearance and not by enum value.
TEST_F(ProgressTest, GroupsAppearInTheOrderTheyFirstGotARecord) {
    StartUp();
    records->AddNewRecord(GameMode::Hero, CharacterId::Bird, 1, 1);
    records->AddNewRecord(GameMode::Arcade, CharacterId::Molly, 2, 1);
    records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 3, 1);
    records->AddNewRecord(GameMode::Hero, CharacterId::Robin, 4, 1);
    const auto saved = nlohmann::json::parse(ReadSave("GameRecord.dat"));
    std::vector<int> levels;
    for (const auto& e : saved) levels.push_back(e["level"]);
    // The Hero run of level 4 was added last but is written second, because its mode was the first
    // to get a record.
    EXPECT_EQ(levels, (std::vector<int>{1, 4, 2, 3}));
}

TEST_F(ProgressTest, FileOfAnEarlierInstallationLoads) {
    // Bytes as an earlier installation wrote them: header, string record with a two-byte length, the
    // indented text with its lines and spacing, end record.
    const std::string text =
        "[\n  {\n    \"gameMode\": 0,\n    \"charId\": 2,\n    \"level\": 154,\n    \"time\": 97.3,\n"
        "    \"recordId\": \"3f2b8c0e-91d4-4a7b-b6e2-5c0d1e9f8a71\"\n  }\n]";
    // The length is fixed because the length bytes below are written by hand for exactly this
    // text; editing the text means changing both.
    ASSERT_EQ(text.size(), 138u);
    // The count of 22 is needed because the literal contains zero bytes; without it the string
    // would end at the first one and stay empty.
    std::string bytes(
        "\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00\x06\x01\x00\x00\x00", 22);
    // Each length byte carries seven bits, lowest first, and a set top bit means that another byte
    // follows: 10 + 1 * 128 = 138. A text under 128 bytes would need just one, so this length
    // exercises the longer form.
    bytes += "\x8a\x01";  // 138
    bytes += text;
    bytes += '\x0b';
    WriteRaw("GameRecord.dat", bytes);
    StartUp();
    const auto ranking = records->RankingList(GameMode::Arcade, CharacterId::Baby);
    ASSERT_TRUE(ranking && ranking->size() == 1u);
    EXPECT_EQ((*ranking)[0].level, 154);
    EXPECT_EQ((*ranking)[0].time, 97.3f);
    EXPECT_EQ((*ranking)[0].recordId, "3f2b8c0e-91d4-4a7b-b6e2-5c0d1e9f8a71");
    // Written back unchanged, byte for byte.
    records->PersistRecords();
    // This also pins the number format: the time is held as a float but has to be written as 97.3
    // again, not with the extra digits of its nearest double.
    EXPECT_EQ(ReadRaw("GameRecord.dat"), bytes);
}

// The group starts as 80, 50, 30. Every run has the same time, so the level alone decides.
TEST_F(ProgressTest, ARunBetterThanAKeptOneTakesItsPlace) {
    StartUp();
    for (int level : {30, 80, 50}) records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, level, 10);
    struct Step {
        int level;
        std::vector<int> kept;  // best first
    };
    // The steps build on each other: 60 pushes out 30, then 90 pushes out 50. Reordering them
    // changes the expected lists.
    const Step steps[] = {
        {60, {80, 60, 50}},  // better than the worst kept
        {90, {90, 80, 60}},  // better than the best kept
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.level);
        const std::string id = records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, s.level, 10);
        EXPECT_EQ(Levels(*records->RankingList(GameMode::Arcade, CharacterId::Robin)), s.kept);
        // Only one character has records, so the ranking of the mode must equal that of the group.
        EXPECT_EQ(Levels(*records->RankingList(GameMode::Arcade)), s.kept);
        EXPECT_EQ(records->BestLevel(GameMode::Arcade), s.kept[0]);
        bool shown = false;
        const auto ranking = *records->RankingList(GameMode::Arcade);
        for (const auto& r : ranking) shown = shown || r.recordId == id;
        EXPECT_TRUE(shown);
        std::vector<int> saved;
        for (const auto& e : nlohmann::json::parse(ReadSave("GameRecord.dat"))) saved.push_back(e["level"]);
        EXPECT_EQ(saved, s.kept);
        // Restarting inside the loop makes the second step add to a group loaded from the file,
        // not one still held in memory.
        Restart();
        EXPECT_EQ(Levels(*records->RankingList(GameMode::Arcade, CharacterId::Robin)), s.kept);
        EXPECT_EQ(records->BestLevel(GameMode::Arcade), s.kept[0]);
    }
}

// The file order is 1, 3, 9, 7, 5. Trimming before sorting would keep the first three, 1, 3 and 9,
// and lose the runs of 7 and 5.
TEST_F(ProgressTest, UntrimmedFileWhoseBestRecordsComeLastKeepsTheBestWhenTrimmed) {
    WriteSave("GameRecord.dat", "[" + Record(0, 0, 1, "1", "r1") + "," + Record(0, 0, 3, "1", "r2") + "," +
                                    Record(0, 0, 9, "1", "r3") + "," + Record(0, 0, 7, "1", "r4") + "," +
                                    Record(0, 0, 5, "1", "r5") + "]");
    StartUp();
    EXPECT_EQ(records->BestLevel(GameMode::Arcade), 9);
    EXPECT_EQ(Levels(*records->RankingList(GameMode::Arcade)), (std::vector<int>{9, 7, 5}));
    // A run of 4 is too low to stay, so it serves only to set off the trimming.
    records->AddNewRecord(GameMode::Arcade, CharacterId::Robin, 4, 1);
    EXPECT_EQ(Levels(*records->RankingList(GameMode::Arcade, CharacterId::Robin)),
              (std::vector<int>{9, 7, 5}));
    // The trimmed file is read back, because a wrong cut there would be permanent.
    Restart();
    EXPECT_EQ(Levels(*records->RankingList(GameMode::Arcade, CharacterId::Robin)),
              (std::vector<int>{9, 7, 5}));
}
