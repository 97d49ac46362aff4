// The game's own character, stat and item assets: they load, and they meet the design's rules.
#include <set>

#include "persistence/progress_report.h"
#include "progress_fixture.h"
#include "run/player_stats_controller.h"
#include "vocabulary/enum_names.h"

TEST_F(ProgressTest, RobinPlaysFromTheFirstStartAndTheOthersCostFourCardsAndARisingPrice) {
    StartUp();
    // An assertion that stops the test, since the loop below indexes the list at 0 to 3 and would
    // run past a shorter one.
    ASSERT_EQ(characters->CharacterList.size(), 4u);
    const CharacterId order[] = {CharacterId::Robin, CharacterId::Molly, CharacterId::Baby,
                                 CharacterId::Bird};
    // Starting at 0 and comparing with "greater than" makes the first price positive and rules out
    // equal prices, so 800 followed by 800 would fail.
    int lastPrice = 0;
    for (int i = 0; i < 4; ++i) {
        // A reference to the manager's own character, not a copy, so the unlock made through the
        // manager further down shows in c.characterUnlock.
        const auto& c = *characters->CharacterList[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.id, order[i]);
        ASSERT_NE(c.characterInfoModel, nullptr);
        if (i == 0) {
            EXPECT_TRUE(c.characterUnlock);
            continue;
        }
        EXPECT_FALSE(c.characterUnlock) << i;
        EXPECT_GT(c.characterInfoModel->unlockDiamond, lastPrice) << i;
        // Set before the purchase because the grant below uses it as the amount of diamonds to
        // hand out.
        lastPrice = c.characterInfoModel->unlockDiamond;
        // Each one can be bought with 4 of its own cards and its price, and then plays.
        characters->SetCurrentCharacterIndex(i);
        // Grants exactly the cost. Unlocking spends both the cards and the diamonds, so nothing is
        // left over that could help pay for the next character.
        items->ChangeItems({{nullptr, GameItemManager::ItemIdForCharacterId(c.id), 4},
                            {nullptr, GameItem::Diamond, lastPrice}});
        EXPECT_TRUE(characters->CanUnlockCurrentCharacter());
        characters->UnlockCurrentCharacter();
        EXPECT_TRUE(c.characterUnlock) << i;
    }
}

TEST_F(ProgressTest, EveryTalentAndAbilityThatChangesPlayBelongsToSomeCharacter) {
    StartUp();
    // The loop collects what the characters carry, and the two loops at the end look up the
    // expected ids. An extra talent or ability would therefore pass; a missing one fails.
    std::set<CharacterTalent> talents;
    std::set<CharacterAbility> abilities;
    for (const auto& c : characters->CharacterList) {
        const auto& info = *c->characterInfoModel;
        // These two pointers are dereferenced a few lines down, so a missing model has to end the
        // test here rather than crash it.
        ASSERT_NE(info.talentInfoModel, nullptr);
        ASSERT_NE(info.abilityInfoModel, nullptr);
        talents.insert(info.talentInfoModel->id);
        abilities.insert(info.abilityInfoModel->id);
        EXPECT_EQ(info.abilitySprite, info.abilityInfoModel->icon);
        // Every run starts with at least one life, and the bar fills within a sensible climb.
        PlayerStatsController::Instance().StartGameWithCharacter(c);
        // The controller is one shared instance, so these values belong to the character started
        // just above and have to be read before the next pass starts another. Remaining lives must
        // lie between 1 and the number of life slots, both ends included.
        EXPECT_GE(PlayerStatsController::Instance().ValueForStats(CharacterStats::LifeRemain), 1);
        EXPECT_LE(PlayerStatsController::Instance().ValueForStats(CharacterStats::LifeRemain),
                  PlayerStatsController::Instance().ValueForStats(CharacterStats::LifeSlot));
        // Both bounds are inclusive: 2 and 10 pass, 1.5 and 10.5 fail.
        const float energy = PlayerStatsController::Instance().ValueForStats(CharacterStats::EnergyLevel);
        EXPECT_GE(energy, 2);
        EXPECT_LE(energy, 10);
    }
    for (auto t : {CharacterTalent::Strong, CharacterTalent::RocketStart, CharacterTalent::Rich,
                   CharacterTalent::Energy})
        EXPECT_TRUE(talents.count(t)) << ToInt(t);
    for (auto a :
         {CharacterAbility::Life, CharacterAbility::Rocket, CharacterAbility::Bomb, CharacterAbility::Magnet})
        EXPECT_TRUE(abilities.count(a)) << ToInt(a);
}

TEST_F(ProgressTest, EveryStatOnOfferHasADescriptionAnUpgradePathAndAPrice) {
    StartUp();
    for (const auto& c : characters->CharacterList) {
        // The run-time list must have as many entries as the asset's list, so an entry dropped
        // while loading shows up here even though the loop below would never visit it.
        EXPECT_EQ(c->statsList.size(), c->characterInfoModel->charStatsInfoList.size()) << NameOf(c->id);
        std::set<CharacterStats> seen;
        for (const auto& s : c->statsList) {
            // insert gives false in second when the id is already in the set. The set is made anew
            // for each character, so two characters may share a stat but one may not list it
            // twice.
            EXPECT_TRUE(seen.insert(s.id).second) << "stat offered twice";
            ASSERT_NE(s.statsInfoModel, nullptr);
            // A zero in any of these three would give a stat that cannot be raised, costs nothing
            // to raise, or does nothing when raised.
            EXPECT_GT(s.charStatsInfoModel->maxLevel, 0);
            EXPECT_GT(s.charStatsInfoModel->levelupDiamond, 0);
            EXPECT_GT(s.charStatsInfoModel->levelContributeAmount, 0);
            // The menu has a description for exactly these stats.
            EXPECT_TRUE(s.id == CharacterStats::Life || s.id == CharacterStats::RocketStart ||
                        s.id == CharacterStats::RocketSmall || s.id == CharacterStats::MagnetDuration ||
                        s.id == CharacterStats::EnergyLevel)
                << ToInt(s.id);
            // The start rocket only flies with the talent that starts it.
            if (s.id == CharacterStats::RocketStart) {
                EXPECT_EQ(c->characterInfoModel->talentInfoModel->id, CharacterTalent::RocketStart);
            }
        }
    }
}

TEST_F(ProgressTest, EveryItemThatCanBeUsedOrWonExists) {
    StartUp();
    for (GameItem id : {GameItem::Diamond, GameItem::Life, GameItem::RocketSmall, GameItem::Magnet,
                        GameItem::Bomb, GameItem::Gold, GameItem::CharCardRobin, GameItem::CharCardMolly,
                        GameItem::CharCardMonush, GameItem::CharCardBird}) {
        const auto info = items->itemInfoModelForId(id);
        ASSERT_NE(info, nullptr) << NameOf(id);
        // The sprite is stored without its extension, which is why ".svg" is passed separately.
        // The picture is looked up here because a loaded item model does not prove that its file
        // is there.
        EXPECT_TRUE(engine::Assets::Exists(info->sprite, ".svg")) << info->sprite;
    }
    // The position matters here, not just the presence: diamonds must be the first entry of the
    // list.
    EXPECT_EQ(items->AvailableGameItems.front(), GameItem::Diamond);
}
