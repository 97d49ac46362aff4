// The stat values of a run: general base values, the character's asset values, its talent and its grades.
#include <gtest/gtest.h>

#include "run/player_stats_controller.h"

namespace {
// Builds a character with one stats entry per tuple of id, grade and amount per grade. With
// CharacterTalent::None the talent pointer is left unset, so that case also covers a character
// without talent data.
std::shared_ptr<CharacterModel> MakeCharacter(int hatSlot, int hatLives, float energyLevel,
                                              CharacterTalent talent,
                                              std::vector<std::tuple<CharacterStats, int, float>> grades) {
    auto info = std::make_shared<CharacterInfoModel>();
    info->hatSlot = hatSlot;
    info->hatLives = hatLives;
    info->energyLevel = energyLevel;
    if (talent != CharacterTalent::None) {
        auto t = std::make_shared<CharTalentInfoModel>();
        t->id = talent;
        info->talentInfoModel = t;
    }
    auto c = std::make_shared<CharacterModel>();
    c->characterInfoModel = info;
    for (const auto& [id, grade, amount] : grades) {
        StatsModel s;
        s.id = id;
        s.charStatsGrade = grade;
        auto d = std::make_shared<CharStatsInfoModel>();
        d->id = id;
        // The grades passed in by these tests are at most 4, so none of them reaches this maximum.
        d->maxLevel = 10;
        d->levelContributeAmount = amount;
        s.charStatsInfoModel = d;
        c->statsList.push_back(s);
    }
    return c;
}

// Reads the shared instance, so the answer belongs to the character of the latest
// StartGameWithCharacter call, which has to come first.
float Value(CharacterStats s) {
    return PlayerStatsController::Instance().ValueForStats(s);
}
}  // namespace

// The same instance is started three times without a reset between. The exact totals therefore
// also show that a new start replaces the previous character's values instead of adding to them.
TEST(PlayerStatsTest, LivesFromTheHatAndTheStrongTalent) {
    auto& p = PlayerStatsController::Instance();
    p.StartGameWithCharacter(MakeCharacter(3, 2, 1, CharacterTalent::None, {}));
    EXPECT_EQ(Value(CharacterStats::LifeSlot), 3);
    EXPECT_EQ(Value(CharacterStats::LifeRemain), 2);
    p.StartGameWithCharacter(MakeCharacter(3, 2, 1, CharacterTalent::Strong, {}));
    EXPECT_EQ(Value(CharacterStats::LifeSlot), 4);
    EXPECT_EQ(Value(CharacterStats::LifeRemain), 3);
    // A Life grade adds a slot and a life.
    p.StartGameWithCharacter(MakeCharacter(3, 2, 1, CharacterTalent::Strong, {{CharacterStats::Life, 2, 1}}));
    // Three slots from the hat, one from the talent and grade 2 times 1 make 6; the lives go the
    // same way, 2 + 1 + 2 = 5.
    EXPECT_EQ(Value(CharacterStats::LifeSlot), 6);
    EXPECT_EQ(Value(CharacterStats::LifeRemain), 5);
}

// With zeros in the character's own data and no grades, what is read is the general base alone.
// EnergyLevel is 1 even though the character brings 0.
TEST(PlayerStatsTest, GeneralValuesWithoutGrades) {
    auto& p = PlayerStatsController::Instance();
    p.StartGameWithCharacter(MakeCharacter(0, 0, 0, CharacterTalent::None, {}));
    const std::pair<CharacterStats, float> cases[] = {
        {CharacterStats::RocketSmall, 50},
        {CharacterStats::RocketAbility, 20},
        {CharacterStats::RocketStart, 0},
        {CharacterStats::MagnetDuration, 8},
        {CharacterStats::PoisonDuration, 12},
        {CharacterStats::DiamondSpawnDuration, 6},
        {CharacterStats::HurtInvincibleDuration, 0.5f},
        {CharacterStats::InvincibleDuration, 5},
        {CharacterStats::DiamondValue, 0},
        {CharacterStats::EnergyLevel, 1},
        {CharacterStats::Life, 0},
    };
    for (const auto& [stat, value] : cases) EXPECT_FLOAT_EQ(Value(stat), value) << ToInt(stat);
    // The talent alone lifts RocketStart from 0 to 50, as no grade is given here.
    p.StartGameWithCharacter(MakeCharacter(0, 0, 0, CharacterTalent::RocketStart, {}));
    EXPECT_EQ(Value(CharacterStats::RocketStart), 50);
}

// A grade contributes its level times the amount per level, on top of the base values checked in
// the test before.
TEST(PlayerStatsTest, GradesAddTheirContribution) {
    auto& p = PlayerStatsController::Instance();
    p.StartGameWithCharacter(MakeCharacter(2, 1, 4, CharacterTalent::None,
                                           {{CharacterStats::EnergyLevel, 2, 0.5f},
                                            {CharacterStats::RocketSmall, 3, 5},
                                            {CharacterStats::MagnetDuration, 4, 1.5f},
                                            {CharacterStats::RocketStart, 1, 10}}));
    // The character brings 4, the general base is 1, and grade 2 times 0.5 gives 1, which counted
    // twice makes 2: 7 in all.
    EXPECT_FLOAT_EQ(Value(CharacterStats::EnergyLevel), 4 + 1 + 2);  // the energy grades count twice
    // Base 50 plus 3 times 5. The same 15 raises the ability rocket below from 20 to 35, though it
    // has no grade entry of its own.
    EXPECT_FLOAT_EQ(Value(CharacterStats::RocketSmall), 65);
    EXPECT_FLOAT_EQ(Value(CharacterStats::RocketAbility),
                    35);  // the rocket grades lengthen the ability rocket
    // Base 8 plus 4 times 1.5.
    EXPECT_FLOAT_EQ(Value(CharacterStats::MagnetDuration), 14);
    EXPECT_FLOAT_EQ(Value(CharacterStats::RocketStart), 10);
}

TEST(PlayerStatsTest, StatWithoutItsCharacterDataAddsNothingAndLaterEntriesWin) {
    auto c = MakeCharacter(1, 1, 0, CharacterTalent::None, {{CharacterStats::MagnetDuration, 3, 1}});
    // This entry has a grade but no charStatsInfoModel, so there is no amount to multiply the 5 by
    // and it has to count as 0.
    StatsModel bare;
    bare.id = CharacterStats::PoisonDuration;
    bare.charStatsGrade = 5;
    c->statsList.push_back(bare);
    // A copy by value: lowering its grade leaves the first entry at 3, so the list holds two
    // MagnetDuration entries that disagree.
    StatsModel again = c->statsList[0];
    again.charStatsGrade = 1;
    c->statsList.push_back(again);
    EXPECT_EQ(bare.GetCharValue(), 0);
    auto& p = PlayerStatsController::Instance();
    p.StartGameWithCharacter(c);
    EXPECT_FLOAT_EQ(Value(CharacterStats::PoisonDuration), 12);
    // Base 8 plus the later entry's 1 times 1. Had the first entry won it would be 11, and a sum
    // of both would give 12.
    EXPECT_FLOAT_EQ(Value(CharacterStats::MagnetDuration), 9);
    EXPECT_EQ(p.Character, c);
    // Three list entries but two distinct ids, as the repeated MagnetDuration shares one key.
    EXPECT_EQ(p.CharacterStatsDict.size(), 2u);
    // The general values never change.
    EXPECT_EQ(p.GeneralStatsDict.size(), 12u);
    // Life has no general entry, yet reads as 0 without grades in the earlier test, so a missing
    // key counts as zero.
    EXPECT_EQ(p.GeneralStatsDict.count(CharacterStats::Life), 0u);
}
