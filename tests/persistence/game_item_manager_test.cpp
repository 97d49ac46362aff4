// The inventory: GameItem.dat, count changes with clamping, the items offered before a run, and rewards.
#include <limits>
#include <set>

#include "engine/random.h"
#include "progress_fixture.h"
#include "tuning/spawn_numbers.h"

namespace {
// Use it only for items that have a data asset: itemModelForId gives a null pointer for others,
// such as Shield, and the result is dereferenced here without a check.
int Amount(GameItemManager* items, GameItem id) {
    return items->itemModelForId(id)->amount;
}
}  // namespace

TEST_F(ProgressTest, GameItemDatListsEveryKnownItemInLoadOrder) {
    StartUp();
    EXPECT_EQ(items->ChangeItemAmountBy(GameItem::Bomb, 2), 2);
    // Changing one item writes all ten known items, zeros included, so the file is always a full
    // picture of the inventory. The text is compared exactly, which also fixes the indentation,
    // the order of the keys and the order of the entries. Ids 3 and 5 have no entry.
    EXPECT_EQ(ReadSave("GameItem.dat"),
              "[\n"
              "  {\n    \"id\": 0,\n    \"amount\": 0\n  },\n"
              "  {\n    \"id\": 1,\n    \"amount\": 0\n  },\n"
              "  {\n    \"id\": 2,\n    \"amount\": 0\n  },\n"
              "  {\n    \"id\": 4,\n    \"amount\": 0\n  },\n"
              "  {\n    \"id\": 6,\n    \"amount\": 2\n  },\n"
              "  {\n    \"id\": 7,\n    \"amount\": 0\n  },\n"
              "  {\n    \"id\": 8,\n    \"amount\": 0\n  },\n"
              "  {\n    \"id\": 9,\n    \"amount\": 0\n  },\n"
              "  {\n    \"id\": 10,\n    \"amount\": 0\n  },\n"
              "  {\n    \"id\": 11,\n    \"amount\": 0\n  }\n"
              "]");
}

TEST_F(ProgressTest, SavedCountsAreTakenAsTheyAreForKnownItems) {
    // Each entry tries one oddity: keys in the other order, an id given twice, ids without a data
    // asset, a negative amount, a missing amount and an extra key. None of them may stop the rest
    // from loading.
    WriteSave("GameItem.dat", R"([ {"amount": 1200, "id": 0}, {"id": 6, "amount": 3}, {"id": 6, "amount": 5},
                                   {"id": 5, "amount": 9}, {"id": 99, "amount": 1}, {"id": 4, "amount": -2},
                                   {"id": 7}, {"id": 1, "amount": 2, "note": "ignored"} ])");
    StartUp();
    EXPECT_EQ(Amount(items, GameItem::Diamond), 1200);
    EXPECT_EQ(Amount(items, GameItem::Bomb), 5);     // the later entry wins
    EXPECT_EQ(Amount(items, GameItem::Magnet), -2);  // not clamped while loading
    EXPECT_EQ(Amount(items, GameItem::Gold), 0);     // no amount given
    EXPECT_EQ(Amount(items, GameItem::Life), 2);
    EXPECT_EQ(items->itemModelForId(GameItem::Shield), nullptr);  // no data asset: ignored
    // Ids 5 and 99 add no entry, so the count stays at the ten known items.
    EXPECT_EQ(items->ItemDict.size(), 10u);
}

TEST_F(ProgressTest, CountChangesAreClampedAndSavedEveryTime) {
    StartUp();
    items->ChangeItemAmountBy(GameItem::Diamond, 30);
    // 30 - 50 would be -20; the count stops at 0, and the returned value is the count after
    // clamping.
    EXPECT_EQ(items->ChangeItemAmountBy(GameItem::Diamond, -50), 0);
    // The restart reads the file again, which shows that the clamped count was saved and not just
    // kept in memory.
    Restart();
    EXPECT_EQ(Amount(items, GameItem::Diamond), 0);

    items->ChangeItemAmountBy(GameItem::Life, 10);
    // The order matters: 10 - 15 is clamped to 0 and then 5 is added, giving 5. Adding up the
    // changes first would give 0. The null first member shows that a change needs only the id and
    // the amount.
    items->ChangeItems(
        {{nullptr, GameItem::Life, -15}, {nullptr, GameItem::Life, 5}, {nullptr, GameItem::Gold, 1}});
    EXPECT_EQ(Amount(items, GameItem::Life), 5);  // each change clamped on its own: 0, then 5
    EXPECT_EQ(Amount(items, GameItem::Gold), 1);

    items->ChangeItemAmountBy(GameItem::Bomb, std::numeric_limits<int>::max());
    // The count is already at the largest int, and a plain addition would overflow, which is
    // undefined for signed numbers in C++. It has to stay at the maximum.
    EXPECT_EQ(items->ChangeItemAmountBy(GameItem::Bomb, 1), std::numeric_limits<int>::max());
    Restart();
    EXPECT_EQ(Amount(items, GameItem::Life), 5);
    EXPECT_EQ(Amount(items, GameItem::Bomb), std::numeric_limits<int>::max());
}

TEST_F(ProgressTest, ChangeOfAnItemWithoutDataAssetIsIgnoredButTheFileIsWritten) {
    StartUp();
    items->ChangeItemAmountBy(GameItem::Magnet, 4);
    // With the file gone, its return after the next call proves that even an ignored change writes
    // the inventory.
    std::filesystem::remove(SavePath("GameItem.dat"));
    EXPECT_EQ(items->ChangeItemAmountBy(GameItem::Shield, 3), 0);
    const auto saved = nlohmann::json::parse(ReadSave("GameItem.dat"));
    ASSERT_EQ(saved.size(), 10u);
    for (const auto& e : saved) EXPECT_NE(e["id"], ToInt(GameItem::Shield));
    // Magnet is at index 3 because the file follows the load order, where the ids begin 0, 1, 2,
    // 4.
    EXPECT_EQ(saved[3]["id"], ToInt(GameItem::Magnet));
    EXPECT_EQ(saved[3]["amount"], 4);
}

TEST_F(ProgressTest, OnlyUsableItemsThatAreHeldAreOfferedBeforeARun) {
    StartUp();
    // Diamonds and character cards are held but cannot be used in a run; Magnet and RocketSmall
    // could be used but are not held. Both groups must be missing from the offer.
    items->ChangeItems({{nullptr, GameItem::Diamond, 100},
                        {nullptr, GameItem::Gold, 1},
                        {nullptr, GameItem::Life, 2},
                        {nullptr, GameItem::CharCardMolly, 3},
                        {nullptr, GameItem::Bomb, 1}});
    std::vector<GameItem> offered;
    for (const auto& i : items->AvailableGameItemsToUse()) {
        offered.push_back(i.id);
        ASSERT_NE(i.infoModel, nullptr);
        EXPECT_EQ(i.infoModel->id, i.id);
    }
    // The offer follows the load order, ids 1, 6 and 7, and not the order of the grants above,
    // where Gold came before Life.
    EXPECT_EQ(offered, (std::vector<GameItem>{GameItem::Life, GameItem::Bomb, GameItem::Gold}));
    // Runs past the ids in the save file, so that numbers without an entry, such as 3, 5 and 12,
    // are checked as well.
    for (int n = 0; n <= 12; ++n) {
        const auto id = static_cast<GameItem>(n);
        const bool usable = id == GameItem::Life || id == GameItem::RocketSmall || id == GameItem::Magnet ||
                            id == GameItem::Bomb || id == GameItem::Gold;
        EXPECT_EQ(GameItemManager::IsUsableItem(id), usable) << n;
    }
}

TEST_F(ProgressTest, CardsPerCharacter) {
    StartUp();
    // The place holders are a trap: Unknown maps to PlaceHolder, as the last line of this test
    // shows, yet its card count must still be 0.
    items->ChangeItems({{nullptr, GameItem::CharCardMonush, 2}, {nullptr, GameItem::PlaceHolder, 5}});
    // Baby's cards go by the item name CharCardMonush, so the two enums cannot be matched by name.
    EXPECT_EQ(items->NumberOfCardsDidCollect(CharacterId::Baby), 2);
    EXPECT_EQ(items->NumberOfCardsDidCollect(CharacterId::Unknown), 0);
    EXPECT_EQ(items->NumberOfCardsDidCollect(static_cast<CharacterId>(4)), 0);
    EXPECT_EQ(GameItemManager::ItemIdForCharacterId(CharacterId::Robin), GameItem::CharCardRobin);
    EXPECT_EQ(GameItemManager::ItemIdForCharacterId(CharacterId::Molly), GameItem::CharCardMolly);
    EXPECT_EQ(GameItemManager::ItemIdForCharacterId(CharacterId::Baby), GameItem::CharCardMonush);
    EXPECT_EQ(GameItemManager::ItemIdForCharacterId(CharacterId::Bird), GameItem::CharCardBird);
    EXPECT_EQ(GameItemManager::ItemIdForCharacterId(CharacterId::Unknown), GameItem::PlaceHolder);
}

TEST_F(ProgressTest, BoxesNeverGiveCardsOfPlayableOrCompleteCharacters) {
    ResetStaticServices();
    // A fixed seed makes the draws the same on each run, so a failure can be repeated.
    engine::Random::Seed(2026);
    StartUp();
    // Four cards complete a character, and three are one short. Molly is not unlocked here, so her
    // four cards alone must keep more from coming.
    items->ChangeItems({{nullptr, GameItem::CharCardMolly, 4}, {nullptr, GameItem::CharCardBird, 3}});
    std::set<GameItem> seen;
    // So many draws are needed because the test also claims that some items do not come up; a few
    // draws would prove little.
    for (int i = 0; i < 3000; ++i) {
        const ItemModel r = items->RandomGenerateItemForBox(40);
        // Checked on every draw, with the id in the message: a reward without its data model would
        // be of no use to code that reads infoModel.
        ASSERT_NE(r.infoModel, nullptr) << ToInt(r.id);
        EXPECT_GT(r.amount, 0);
        seen.insert(r.id);
    }
    EXPECT_FALSE(seen.count(GameItem::CharCardRobin));  // Robin is playable from the start
    EXPECT_FALSE(seen.count(GameItem::CharCardMolly));  // four cards already
    EXPECT_TRUE(seen.count(GameItem::CharCardBird));    // three cards: one more may come
    EXPECT_TRUE(seen.count(GameItem::CharCardMonush));
    EXPECT_TRUE(seen.count(GameItem::Diamond));
    // Rewards are new records: the inventory is unchanged until the caller grants them.
    EXPECT_EQ(Amount(items, GameItem::CharCardBird), 3);
}

TEST_F(ProgressTest, StartAdvertNeverGivesCards) {
    ResetStaticServices();
    engine::Random::Seed(7);
    StartUp();
    std::set<GameItem> seen;
    for (int i = 0; i < 1000; ++i) {
        const ItemModel r = items->RandomGenerateItemForStartAds();
        ASSERT_NE(r.infoModel, nullptr) << ToInt(r.id);
        seen.insert(r.id);
    }
    for (GameItem card :
         {GameItem::CharCardRobin, GameItem::CharCardMolly, GameItem::CharCardMonush, GameItem::CharCardBird})
        EXPECT_FALSE(seen.count(card));
    // Comparing whole sets says two things: nothing else is given, and each of these six does come
    // up within the 1000 draws. They are the diamonds and the five items that IsUsableItem
    // accepts.
    EXPECT_EQ(seen, (std::set<GameItem>{GameItem::Diamond, GameItem::Life, GameItem::RocketSmall,
                                        GameItem::Magnet, GameItem::Bomb, GameItem::Gold}));
}
