// The character data assets: the character itself (CharacterInfoModel, "Prefabs/Characters"), its upgradable
// stats (CharStatsInfoModel, inside the character asset), the shared stat descriptions (StatsInfoModel,
// "Prefabs/Stats"), and the talent and ability assets a character names by asset path.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/math.h"
#include "vocabulary/vocabulary.h"

// One stat as a character upgrades it.
struct CharStatsInfoModel {
    CharacterStats id = CharacterStats::LifeSlot;
    int maxLevel = 0;                 // highest grade
    int levelupDiamond = 0;           // diamonds charged for each grade, the same at every grade
    float levelContributeAmount = 0;  // value one grade adds

    static CharStatsInfoModel FromNode(const engine::DataNode& node);
};

// A stat as every character shows it.
struct StatsInfoModel {
    CharacterStats id = CharacterStats::LifeSlot;
    std::string statsName;
    std::string desc;
    std::string icon;  // picture asset path

    static StatsInfoModel FromAsset(const engine::DataAsset& asset);
};

struct CharTalentInfoModel {
    CharacterTalent id = CharacterTalent::None;
    std::string statsName;
    std::string desc;
    std::string icon;

    static CharTalentInfoModel FromAsset(const engine::DataAsset& asset);
};

struct CharAbilityInfoModel {
    CharacterAbility id = CharacterAbility::None;
    std::string Name;
    std::string desc;
    std::string icon;

    static CharAbilityInfoModel FromAsset(const engine::DataAsset& asset);
};

struct CharacterInfoModel {
    CharacterId id = CharacterId::Unknown;
    std::string hatSprite, bodySprite;
    std::string jumpSprite;  // the body in the air; optional (the body picture stays when it is empty)
    std::string lifeSprite, abilitySprite;
    engine::Color charColor, charSecondaryColor;
    std::string portraitImage;
    std::string partialPortraitImage0, partialPortraitImage1, partialPortraitImage2, partialPortraitImage3;
    bool initUnlock = false;
    int hatSlot = 0;
    int hatLives = 0;
    float energyLevel = 0;
    int unlockDiamond = 0;
    int unlockLevel = 0;
    int abilityUnlockDiamond = 0;
    int abilityUnlockLevel = 0;
    std::shared_ptr<const CharTalentInfoModel> talentInfoModel;                // none: no talent
    std::shared_ptr<const CharAbilityInfoModel> abilityInfoModel;              // none: no ability
    std::vector<std::shared_ptr<const CharStatsInfoModel>> charStatsInfoList;  // display order

    // The portrait a locked character shows with this many cards (0 to 3).
    const std::string& PartialPortrait(int cards) const;

    // Reads the asset and the talent and ability assets it names; ContentError naming file and field.
    static CharacterInfoModel FromAsset(const engine::DataAsset& asset);
};

// Shared readers for the fields of these assets.
namespace content_fields {
// A picture field: the asset path of an existing picture (".svg" under the content folder).
std::string Picture(const engine::DataNode& node, const std::string& field);
// A colour field: [r, g, b] or [r, g, b, a], each from 0 to 1.
engine::Color ColorField(const engine::DataNode& node, const std::string& field);
}  // namespace content_fields
