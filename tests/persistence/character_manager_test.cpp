// Characters: building the list from data assets, merging Character.dat, unlocking and upgrading.
#include "progress_fixture.h"

namespace {
// Two characters of a small content folder: Robin unlocked from the start with two stats, Molly locked.
class CharacterTest : public ProgressTest {
  protected:
    // Runs before the test body, so the assets exist when StartUp() builds the character list.
    // StatEntry takes the stat id, the highest grade and the diamonds for one grade first: Robin's
    // Life (3) stops at 3 for 100 each, his Magnet (9) at 5 for 40 each, Molly's Magnet at 2 for
    // 50 each. The amounts checked below rest on these numbers.
    CharacterTest() {
        content.Stat("Life", 3);
        content.Stat("Magnet", 9);
        content.Character("Robin", 0, true, 0,
                          "[" + StatEntry(3, 3, 100, 1) + ", " + StatEntry(9, 5, 40, 1.5f) + "]");
        content.Character("Molly", 1, false, 800, "[" + StatEntry(9, 2, 50, 1) + "]");
        content.Item("Diamond", 0);
        content.Item("CardRobin", 8);
        content.Item("CardMolly", 9);
        content.Folder("Prefabs/Stats");
    }
    // Looked up through `characters` on each call, so a test that replaces the manager must call
    // this again instead of keeping an old reference.
    CharacterModel& Robin() { return *characters->CharacterDict.at(CharacterId::Robin); }
    CharacterModel& Molly() { return *characters->CharacterDict.at(CharacterId::Molly); }
    int Diamonds() { return items->itemModelForId(GameItem::Diamond)->amount; }

    ContentFolder content;
};
}  // namespace

TEST_F(CharacterTest, FreshInstallationFollowsTheAssets) {
    StartUp();
    ASSERT_EQ(characters->CharacterList.size(), 2u);
    EXPECT_TRUE(Robin().characterUnlock);
    EXPECT_FALSE(Robin().abilityUnlock);
    EXPECT_FALSE(Molly().characterUnlock);
    ASSERT_EQ(Robin().statsList.size(), 2u);
    EXPECT_EQ(Robin().statsList[0].id, CharacterStats::Life);
    EXPECT_EQ(Robin().statsList[0].charStatsGrade, 0);
    // A stat carries two descriptions: statsInfoModel is the one from StatsInfoDict that the
    // characters share, charStatsInfoModel is the character's own entry with its price, 40 for
    // Robin's Magnet.
    EXPECT_EQ(Robin().statsList[0].statsInfoModel, characters->StatsInfoDict.at(CharacterStats::Life));
    EXPECT_EQ(Robin().statsList[1].charStatsInfoModel->levelupDiamond, 40);
    // Start-up selects nobody, which is why the unlock tests call SetCurrentCharacterIndex first.
    EXPECT_EQ(characters->CurrentCharacter, nullptr);
    EXPECT_EQ(CharacterManager::Instance(), characters);
}

// Pins the saved text exactly: member order, two-space indentation, no line break at the end, and
// locked characters and grades of 0 written out too. The one upgrade, 40 of the 100 diamonds, is
// what causes the save and the single grade of 1.
TEST_F(CharacterTest, CharacterDatGoldenText) {
    StartUp();
    items->ChangeItemAmountBy(GameItem::Diamond, 100);
    characters->UpgradeStats(Robin().statsList[1]);
    EXPECT_EQ(ReadSave("Character.dat"),
              "[\n"
              "  {\n"
              "    \"id\": 0,\n"
              "    \"abilityUnlock\": false,\n"
              "    \"characterUnlock\": true,\n"
              "    \"statsList\": [\n"
              "      {\n"
              "        \"id\": 3,\n"
              "        \"charStatsGrade\": 0\n"
              "      },\n"
              "      {\n"
              "        \"id\": 9,\n"
              "        \"charStatsGrade\": 1\n"
              "      }\n"
              "    ]\n"
              "  },\n"
              "  {\n"
              "    \"id\": 1,\n"
              "    \"abilityUnlock\": false,\n"
              "    \"characterUnlock\": false,\n"
              "    \"statsList\": [\n"
              "      {\n"
              "        \"id\": 9,\n"
              "        \"charStatsGrade\": 0\n"
              "      }\n"
              "    ]\n"
              "  }\n"
              "]");
}

TEST_F(CharacterTest, SavedStateIsReadLenientlyWhateverTheLayout) {
    // Other member order, unknown members, no indentation, a character that does not exist, a known one
    // without "statsList", a stat the character lacks, a stat given twice (the later wins), numbers as 2.0.
    WriteSave(
        "Character.dat",
        R"([{"statsList":[{"charStatsGrade":1,"id":9},{"id":3,"charStatsGrade":2.0,"extra":true},{"id":9,"charStatsGrade":4},{"id":13,"charStatsGrade":5}],
                   "futureMember":{"a":[1,2]},"characterUnlock":false,"id":0,"abilityUnlock":true},
                  {"id":7,"characterUnlock":true,"statsList":[]},
                  {"id":1,"characterUnlock":true}])");
    StartUp();
    EXPECT_TRUE(Robin().characterUnlock);  // unlocked by its asset: the file cannot lock it
    EXPECT_TRUE(Robin().abilityUnlock);
    // Stats are matched by id, not by place: Life is second in the file but first in the list.
    // Magnet is read as 1 and then as 4, so it ends at 4.
    EXPECT_EQ(Robin().statsList[0].charStatsGrade, 2);
    EXPECT_EQ(Robin().statsList[1].charStatsGrade, 4);
    EXPECT_TRUE(Molly().characterUnlock);
    // An entry without "statsList" leaves the grades as the assets set them up.
    EXPECT_EQ(Molly().statsList[0].charStatsGrade, 0);
    EXPECT_EQ(characters->CharacterList.size(), 2u);
    // Oddities inside well-formed JSON are passed over one by one; they must not make the whole
    // file count as unreadable.
    EXPECT_FALSE(log.Contains("unreadable"));
}

TEST_F(CharacterTest, TwoEntriesForOneCharacterAreBothAppliedInOrder) {
    WriteSave("Character.dat", R"([{"id": 1, "characterUnlock": true, "abilityUnlock": true,
                                     "statsList": [{"id": 9, "charStatsGrade": 2}]},
                                    {"id": 1, "characterUnlock": false, "abilityUnlock": false}])");
    StartUp();
    EXPECT_TRUE(Molly().characterUnlock);  // once unlocked, a later "false" does not lock it again
    EXPECT_FALSE(Molly().abilityUnlock);   // the ability flag is simply taken
    // The second entry has no "statsList", so the grade from the first one stands.
    EXPECT_EQ(Molly().statsList[0].charStatsGrade, 2);
}

// A missing id is read as 0, which is Robin's id, so the entry is applied to him and not dropped.
TEST_F(CharacterTest, EntryWithoutIdIsTheFirstCharacter) {
    WriteSave("Character.dat", R"([{"abilityUnlock": true}])");
    StartUp();
    EXPECT_TRUE(Robin().abilityUnlock);
}

TEST_F(CharacterTest, ListIsSortedByIdWhateverTheLoadOrder) {
    // The newer folder is the one the manager reads: the list below has Bird and no Molly. The
    // asset names sort Bird first and the ids (3 and 0) sort Robin first, so the expected order
    // can only come from the ids.
    ContentFolder other;
    other.Stat("Life", 3);
    other.Character("A_Bird", 3, false, 10, "[]");
    other.Character("B_Robin", 0, true, 0, "[]");
    characters = managers->AddComponent<CharacterManager>();
    characters->InitializeCharacters();
    ASSERT_EQ(characters->CharacterList.size(), 2u);
    EXPECT_EQ(characters->CharacterList[0]->id, CharacterId::Robin);
    EXPECT_EQ(characters->CharacterList[1]->id, CharacterId::Bird);
    // The argument is a place in the sorted list, not an id: 1 selects Bird, whose id is 3.
    characters->SetCurrentCharacterIndex(1);
    EXPECT_EQ(characters->CurrentCharacter->id, CharacterId::Bird);
    characters->SetCurrentCharacterIndex(2);  // past the end: kept as it was
    EXPECT_EQ(characters->CurrentCharacter->id, CharacterId::Bird);
}

TEST_F(CharacterTest, StatWithoutSharedDescriptionIsNotOffered) {
    // Has to happen between the constructor, which wrote the file, and StartUp(), which reads it.
    // Both characters still list Magnet in their own assets, yet it is left out for both, so Robin
    // keeps Life alone and Molly has no stats.
    std::filesystem::remove(content.dir.path() + "/Prefabs/Stats/Magnet.json");
    StartUp();
    ASSERT_EQ(Robin().statsList.size(), 1u);
    EXPECT_EQ(Robin().statsList[0].id, CharacterStats::Life);
    EXPECT_TRUE(Molly().statsList.empty());
}

TEST_F(CharacterTest, UnlockNeedsFourCardsAndTheDiamondPrice) {
    StartUp();
    // CanUnlockCurrentCharacter and UnlockCurrentCharacter take no argument and work on this
    // selection.
    characters->SetCurrentCharacterIndex(1);
    struct Case {
        int cards, diamonds;
        bool canUnlock, unlocks;
        int cardsLeft, diamondsLeft;
    };
    // CanUnlockCurrentCharacter looks at the cards but not at the diamonds, so with 4 cards and
    // 799 diamonds it says yes and the unlock itself then refuses. A successful unlock takes 4
    // cards and 800 diamonds: 6 and 1000 become 2 and 200. The refused cases must come first,
    // because they check that Character.dat does not exist yet and the first success writes it.
    const Case cases[] = {
        {3, 5000, false, false, 3, 5000},
        {4, 799, true, false, 4, 799},
        {4, 800, true, true, 0, 0},
        {6, 1000, true, true, 2, 200},
    };
    for (const auto& c : cases) {
        // Undoes the unlock of the case before; without this the last case would find Molly
        // already owned and be refused.
        Molly().characterUnlock = false;
        items->itemModelForId(GameItem::CharCardMolly)->amount = c.cards;
        items->itemModelForId(GameItem::Diamond)->amount = c.diamonds;
        EXPECT_EQ(characters->CanUnlockCurrentCharacter(), c.canUnlock) << c.cards << " cards";
        characters->UnlockCurrentCharacter();
        EXPECT_EQ(Molly().characterUnlock, c.unlocks) << c.cards << " cards, " << c.diamonds << " diamonds";
        EXPECT_EQ(items->NumberOfCardsDidCollect(CharacterId::Molly), c.cardsLeft);
        EXPECT_EQ(Diamonds(), c.diamondsLeft);
        // After a refusal nothing was taken, so the answer is the same as before; after an unlock
        // it is no, because the character is owned.
        EXPECT_EQ(characters->CanUnlockCurrentCharacter(), c.canUnlock && !c.unlocks);
        if (!c.unlocks) {
            EXPECT_FALSE(std::filesystem::exists(SavePath("Character.dat")));
        }
    }
    // The last unlock is on disk, with the payment.
    Restart();
    EXPECT_TRUE(Molly().characterUnlock);
    EXPECT_EQ(items->NumberOfCardsDidCollect(CharacterId::Molly), 2);
    EXPECT_EQ(Diamonds(), 200);
}

TEST_F(CharacterTest, AnUnlockedCharacterIsNotBoughtAgain) {
    StartUp();
    characters->SetCurrentCharacterIndex(0);
    // Robin's price is 0 and four cards are enough, so only his being unlocked already can be the
    // reason for the refusal.
    items->ChangeItems({{nullptr, GameItem::CharCardRobin, 4}, {nullptr, GameItem::Diamond, 100}});
    EXPECT_FALSE(characters->CanUnlockCurrentCharacter());
    characters->UnlockCurrentCharacter();
    EXPECT_EQ(items->NumberOfCardsDidCollect(CharacterId::Robin), 4);
    EXPECT_EQ(Diamonds(), 100);
}

TEST_F(CharacterTest, UpgradeChargesOncePerGradeAndStopsAtTheMaximum) {
    StartUp();
    // This reference is used only up to Restart(); after it the stat is looked up again.
    StatsModel& magnet = Molly().statsList[0];  // max 2, 50 a grade
    items->ChangeItemAmountBy(GameItem::Diamond, 120);
    characters->UpgradeStats(magnet);
    characters->UpgradeStats(magnet);
    EXPECT_EQ(magnet.charStatsGrade, 2);
    EXPECT_EQ(Diamonds(), 20);
    // Brings the 20 left over from 120 - 2 * 50 up to 100, enough for another grade, so that only
    // the maximum can stop the third upgrade.
    items->ChangeItemAmountBy(GameItem::Diamond, 80);
    characters->UpgradeStats(magnet);
    EXPECT_EQ(magnet.charStatsGrade, 2);
    EXPECT_EQ(Diamonds(), 100);
    Restart();
    EXPECT_EQ(Molly().statsList[0].charStatsGrade, 2);
}

TEST_F(CharacterTest, UpgradeWithoutEnoughDiamondsDoesNothing) {
    StartUp();
    // One diamond short of the 40 that a Magnet grade costs Robin. A refused upgrade must neither
    // take a part payment nor write Character.dat.
    items->ChangeItemAmountBy(GameItem::Diamond, 39);
    characters->UpgradeStats(Robin().statsList[1]);
    EXPECT_EQ(Robin().statsList[1].charStatsGrade, 0);
    EXPECT_EQ(Diamonds(), 39);
    EXPECT_FALSE(std::filesystem::exists(SavePath("Character.dat")));
}

TEST_F(CharacterTest, AGradeCostingExactlyTheDiamondsHeldIsBought) {
    StartUp();
    StatsModel& magnet = Molly().statsList[0];  // 50 a grade
    // Exactly the price: the comparison has to let equal amounts through and leave 0.
    items->ChangeItemAmountBy(GameItem::Diamond, 50);
    characters->UpgradeStats(magnet);
    EXPECT_EQ(magnet.charStatsGrade, 1);
    EXPECT_EQ(Diamonds(), 0);
}

TEST_F(CharacterTest, GradeAboveALoweredMaximumIsBroughtDownWithoutCharge) {
    WriteSave("Character.dat", R"([{"id": 1, "statsList": [{"id": 9, "charStatsGrade": 7}]}])");
    StartUp();
    EXPECT_EQ(Molly().statsList[0].charStatsGrade, 2);  // the highest grade the content offers now
    EXPECT_EQ(log.Count("is above the highest"), 1);
    // Plenty for a grade, so an unchanged 500 shows that nothing was charged, not that the money
    // was lacking.
    items->ChangeItemAmountBy(GameItem::Diamond, 500);
    // Taken after the load, so the comparison below covers UpgradeStats alone.
    const std::string before = ReadRaw("Character.dat");
    characters->UpgradeStats(Molly().statsList[0]);
    EXPECT_EQ(Molly().statsList[0].charStatsGrade, 2);
    EXPECT_EQ(Diamonds(), 500);
    EXPECT_EQ(ReadRaw("Character.dat"), before);  // nothing saved
    // A grade raised past the maximum in memory (the character panel may) is brought down the same way.
    Molly().statsList[0].charStatsGrade = 9;
    // UpgradeStats checks the maximum itself and does not rely on the check made at loading: 9
    // becomes 2 for free.
    characters->UpgradeStats(Molly().statsList[0]);
    EXPECT_EQ(Molly().statsList[0].charStatsGrade, 2);
    EXPECT_EQ(Diamonds(), 500);
}

TEST_F(CharacterTest, SavedGradesOutsideTheirRangeNeverOverflowOrCostAnything) {
    // Robin's life stat has a maximum of 3 (100 a grade), magnet 5 (40 a grade).
    WriteSave("Character.dat", R"([{"id": 0, "statsList": [{"id": 3, "charStatsGrade": 2147483647},
                                                           {"id": 9, "charStatsGrade": -5}]}])");
    StartUp();
    // The saved value is the largest 32-bit int, so adding 1 to it before comparing with the
    // maximum would overflow. It is brought down to 3 instead.
    EXPECT_EQ(Robin().statsList[0].charStatsGrade, 3);
    // The two ends are treated differently: a grade that is too high is lowered to the maximum,
    // while a negative one is ignored and leaves the 0 from the assets.
    EXPECT_EQ(Robin().statsList[1].charStatsGrade, 0);  // that entry skipped, with one line
    EXPECT_EQ(log.Count("skipped stat entry"), 1);
    items->ChangeItemAmountBy(GameItem::Diamond, 1000);
    characters->UpgradeStats(Robin().statsList[0]);  // at the maximum: no charge, no overflow
    EXPECT_EQ(Robin().statsList[0].charStatsGrade, 3);
    EXPECT_EQ(Diamonds(), 1000);
    characters->UpgradeStats(Robin().statsList[1]);  // bought from 0, once
    EXPECT_EQ(Robin().statsList[1].charStatsGrade, 1);
    // 1000 - 40: one grade is paid for, not the six steps from -5 to 1.
    EXPECT_EQ(Diamonds(), 960);
    Restart();
    EXPECT_EQ(Robin().statsList[0].charStatsGrade, 3);
    EXPECT_EQ(Robin().statsList[1].charStatsGrade, 1);
}

TEST_F(CharacterTest, CharacterUpdatedSavesTheWholeList) {
    StartUp();
    Molly().abilityUnlock = true;
    // It is not told which character changed, so code that edits a model directly calls this
    // afterwards to have the change saved.
    characters->CharacterUpdated();
    Restart();
    EXPECT_TRUE(Molly().abilityUnlock);
}

TEST(CharacterContentTest, BrokenCharacterAssetsNameTheFileAndTheField) {
    // This test does not use the fixture, so it creates the engine itself before any game object.
    engine::Engine eng;
    struct Case {
        const char* what;
        std::string asset;
        // Whether the picture "Pic", which the shared fields name, is put in the folder.
        bool pictures;
        std::string expected;  // the start of the error line
    };
    // Valid values for the other fields, so that each case breaks one thing; "id" and
    // "charStatsInfoList" are left to the cases. The order matters: two cases replace the first
    // match of a text, which must be hatSprite for "Pic" and charColor for [1, 1, 1].
    const std::string pics =
        R"("hatSprite": "Pic", "bodySprite": "Pic", "lifeSprite": "Pic", "abilitySprite": "Pic",
        "portraitImage": "Pic", "partialPortraitImage0": "Pic", "partialPortraitImage1": "Pic",
        "partialPortraitImage2": "Pic", "partialPortraitImage3": "Pic", "charColor": [1, 1, 1],
        "charSecondaryColor": [1, 1, 1], "initUnlock": true, "hatSlot": 1, "hatLives": 1, "energyLevel": 1,
        "unlockDiamond": 0, "unlockLevel": 0, "abilityUnlockDiamond": 0, "abilityUnlockLevel": 0)";
    const std::string file = "content/Prefabs/Characters/C.json: field ";
    // The lengths given to replace() are those of the quoted "Pic" (5) and of [1, 1, 1] (9). The
    // id 4294967299 is 2^32 + 3, hence the 3 after wrapping. In the line-break case the JSON
    // escape becomes a real line break when parsed, and the message must show it as a backslash
    // and an n again.
    const Case cases[] = {
        {"no stat list", "{\"id\": 0, " + pics + "}", true, file + "'charStatsInfoList' is missing"},
        {"missing picture", "{\"id\": 0, " + pics + ", \"charStatsInfoList\": []}", false,
         file + "'hatSprite' names a missing picture 'Pic'"},
        {"picture path with a line break",
         "{\"id\": 0, " + std::string(pics).replace(pics.find("\"Pic\""), 5, "\"P\\nic\"") +
             ", \"charStatsInfoList\": []}",
         true, file + "'hatSprite' names a missing picture 'P\\nic'"},
        {"id past 32 bits (once wrapped to 3, Bird)",
         "{\"id\": 4294967299, " + pics + ", \"charStatsInfoList\": []}", true,
         file + "'id' must be a whole number from"},
        {"talent asset missing",
         "{\"id\": 0, " + pics + ", \"charStatsInfoList\": [], \"talentInfoModel\": \"Prefabs/Nope\"}", true,
         file + "'talentInfoModel' names a missing data asset"},
        {"stat without price",
         "{\"id\": 0, " + pics +
             ", \"charStatsInfoList\": [{\"id\": 3, \"maxLevel\": 1, \"levelContributeAmount\": 1}]}",
         true, file + "'charStatsInfoList[0].levelupDiamond' is missing"},
        {"unknown character", "{\"id\": 4, " + pics + ", \"charStatsInfoList\": []}", true, file + "'id'"},
        {"colour out of range",
         "{\"id\": 0, " + std::string(pics).replace(pics.find("[1, 1, 1]"), 9, "[2, 1, 1]") +
             ", \"charStatsInfoList\": []}",
         true, file + "'charColor'"},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so the only character asset in it is that case's C.json.
        ContentFolder content;
        content.Folder("Prefabs/Stats");
        content.Write("Prefabs/Characters/C", c.asset);
        if (c.pictures) content.Picture("Pic");
        auto* m = engine::GameObject::Create("M")->AddComponent<CharacterManager>();
        try {
            m->InitializeCharacters();
            // Reached only if nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const engine::ContentError& e) {
            const std::string msg = e.what();
            // Searching backwards from position 0 can match only at the very start, so this tests
            // a prefix and leaves the rest of the message free.
            EXPECT_EQ(msg.rfind(c.expected, 0), 0u) << c.what << ": " << msg;
            EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
        }
        // Loading is all or nothing: after an error the list holds no half-built character.
        EXPECT_TRUE(m->CharacterList.empty()) << c.what;
    }
}
