// The stat values of a run.
#include "run/player_stats_controller.h"

// The local static is built on the first call and its constructor fills the general values, so
// ValueForStats works even before a run has a character.
PlayerStatsController& PlayerStatsController::Instance() {
    static PlayerStatsController instance;
    return instance;
}

void PlayerStatsController::InitializeGeneralStats() {
    // Base values shared by all characters. A stat missing from this table, such as Life, reads as
    // 0 in GeneralValue.
    const std::pair<CharacterStats, float> general[] = {
        {CharacterStats::LifeSlot, 0},
        {CharacterStats::LifeRemain, 0},
        {CharacterStats::RocketStart, 0},
        {CharacterStats::RocketSmall, 50},
        {CharacterStats::RocketAbility, 20},
        {CharacterStats::DiamondValue, 0},
        {CharacterStats::DiamondSpawnDuration, 6},
        {CharacterStats::MagnetDuration, 8},
        {CharacterStats::PoisonDuration, 12},
        {CharacterStats::InvincibleDuration, 5},
        {CharacterStats::HurtInvincibleDuration, 0.5f},
        {CharacterStats::EnergyLevel, 1},
    };
    for (const auto& [id, value] : general) {
        StatsModel m;
        m.id = id;
        m.value = value;
        GeneralStatsDict[id] = m;
    }
}

// Without a character the run falls back on the general values: CharValue finds nothing and gives
// 0, and Talent gives None.
void PlayerStatsController::StartGameWithCharacter(std::shared_ptr<const CharacterModel> character) {
    Character = std::move(character);
    // Cleared before the null check, so no entry of the previous character survives into the new
    // run.
    CharacterStatsDict.clear();
    if (!Character) return;
    for (const auto& s : Character->statsList) CharacterStatsDict[s.id] = s;
}

float PlayerStatsController::CharValue(CharacterStats s) const {
    auto it = CharacterStatsDict.find(s);
    return it == CharacterStatsDict.end() ? 0.0f : it->second.GetCharValue();
}

float PlayerStatsController::GeneralValue(CharacterStats s) const {
    auto it = GeneralStatsDict.find(s);
    return it == GeneralStatsDict.end() ? 0.0f : it->second.value;
}

CharacterTalent PlayerStatsController::Talent() const {
    if (!Character || !Character->characterInfoModel || !Character->characterInfoModel->talentInfoModel)
        return CharacterTalent::None;
    return Character->characterInfoModel->talentInfoModel->id;
}

float PlayerStatsController::ValueForStats(CharacterStats s) const {
    const CharacterInfoModel* info = Character ? Character->characterInfoModel.get() : nullptr;
    const float hatSlot = info ? static_cast<float>(info->hatSlot) : 0.0f;
    const float hatLives = info ? static_cast<float>(info->hatLives) : 0.0f;
    const float energyLevel = info ? info->energyLevel : 0.0f;
    const CharacterTalent talent = Talent();
    const float strong = talent == CharacterTalent::Strong ? 1.0f : 0.0f;
    switch (s) {
        case CharacterStats::LifeSlot:
            // Strong and the Life entry raise slots and remaining lives alike. With hatSlot 1, the
            // Strong talent, a Life value of 1 and no LifeSlot entry, the sum is 0 + 0 + 1 + 1 + 1
            // = 3.
            return CharValue(s) + GeneralValue(s) + hatSlot + strong + CharValue(CharacterStats::Life);
        case CharacterStats::LifeRemain:
            return CharValue(s) + GeneralValue(s) + hatLives + strong + CharValue(CharacterStats::Life);
        case CharacterStats::RocketStart:
            return CharValue(s) + GeneralValue(s) + (talent == CharacterTalent::RocketStart ? 50.0f : 0.0f);
        case CharacterStats::RocketAbility:
            // Only the character's own RocketSmall value is added, not its general 50: with a
            // RocketSmall value of 10 and no RocketAbility entry this gives 0 + 20 + 10 = 30.
            return CharValue(s) + GeneralValue(s) + CharValue(CharacterStats::RocketSmall);
        case CharacterStats::EnergyLevel:
            // The bought grades count twice: the energy upgrade is meant to be the strong one.
            return CharValue(s) + GeneralValue(s) + energyLevel + CharValue(s);
        default:
            return CharValue(s) + GeneralValue(s);
    }
}
