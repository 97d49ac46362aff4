// Reading the character, stat, talent and ability data assets.
#include "persistence/character_info_model.h"

namespace content_fields {

// The .svg extension is used only for the existence test; the path is returned as the asset wrote
// it. An empty path is refused first, so it gets its own message.
std::string Picture(const engine::DataNode& node, const std::string& field) {
    const std::string path = node.String(field);
    if (path.empty()) node.Fail(field, "must name a picture");
    if (!engine::Assets::Exists(path, ".svg")) node.Fail(field, "names a missing picture '" + path + "'");
    return path;
}

engine::Color ColorField(const engine::DataNode& node, const std::string& field) {
    const auto parts = node.Array(field);
    // This check also bounds the loop below, which writes one slot of c for each part.
    if (parts.size() != 3 && parts.size() != 4) node.Fail(field, "must be [r, g, b] or [r, g, b, a]");
    // Alpha starts at 1, so a three-part colour is opaque: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        c[i] = parts[i].AsFloat();
        if (c[i] < 0 || c[i] > 1) node.Fail(field, "has a part outside 0 to 1");
    }
    return engine::Color(c[0], c[1], c[2], c[3]);
}

}  // namespace content_fields

namespace {
using content_fields::Picture;

// Both bounds are inclusive and tested before the cast. Only the range is checked, so the
// enumerators from lo to hi must have no gaps for every accepted number to be a named value.
template <typename E>
E EnumField(const engine::DataNode& node, const std::string& field, int lo, int hi) {
    const int v = node.Int(field);
    if (v < lo || v > hi)
        node.Fail(field, "must be a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<E>(v);
}

// Shared by the per-character stat and the stat description, so both accept the same ids. A stat
// added outside LifeSlot to EnergyLevel needs these bounds moved.
CharacterStats StatId(const engine::DataNode& node) {
    return EnumField<CharacterStats>(node, "id", ToInt(CharacterStats::LifeSlot),
                                     ToInt(CharacterStats::EnergyLevel));
}

// A link to another data asset, by asset path; none when absent or null.
template <typename T>
std::shared_ptr<const T> Linked(const engine::DataNode& node, const std::string& field) {
    // Has comes first, so the json lookup runs only for a key that is present.
    if (!node.Has(field) || node.json()[field].is_null()) return nullptr;
    const std::string path = node.String(field);
    if (!engine::Assets::Exists(path, ".json")) node.Fail(field, "names a missing data asset '" + path + "'");
    // Each call builds its own object: two characters naming the same talent path hold equal but
    // separate models, so compare them by id rather than by pointer.
    return std::make_shared<const T>(T::FromAsset(engine::Assets::LoadData(path)));
}
}  // namespace

CharStatsInfoModel CharStatsInfoModel::FromNode(const engine::DataNode& node) {
    CharStatsInfoModel m;
    m.id = StatId(node);
    m.maxLevel = node.Int("maxLevel");
    m.levelupDiamond = node.Int("levelupDiamond");
    m.levelContributeAmount = node.Float("levelContributeAmount");
    // Zero passes both checks, giving a stat with no grades to buy or one whose grades are free.
    if (m.maxLevel < 0) node.Fail("maxLevel", "must not be negative");
    if (m.levelupDiamond < 0) node.Fail("levelupDiamond", "must not be negative");
    return m;
}

StatsInfoModel StatsInfoModel::FromAsset(const engine::DataAsset& asset) {
    const auto node = asset.root();
    StatsInfoModel m;
    m.id = StatId(node);
    m.statsName = node.String("statsName");
    m.desc = node.String("desc");
    m.icon = Picture(node, "icon");
    return m;
}

CharTalentInfoModel CharTalentInfoModel::FromAsset(const engine::DataAsset& asset) {
    const auto node = asset.root();
    CharTalentInfoModel m;
    // None is the lower bound, so an asset may carry that id and still load.
    m.id =
        EnumField<CharacterTalent>(node, "id", ToInt(CharacterTalent::None), ToInt(CharacterTalent::Poison));
    m.statsName = node.String("statsName");
    m.desc = node.String("desc");
    m.icon = Picture(node, "icon");
    return m;
}

CharAbilityInfoModel CharAbilityInfoModel::FromAsset(const engine::DataAsset& asset) {
    const auto node = asset.root();
    CharAbilityInfoModel m;
    m.id = EnumField<CharacterAbility>(node, "id", ToInt(CharacterAbility::None),
                                       ToInt(CharacterAbility::Invincible));
    // The key is "Name" with a capital N, unlike "statsName" in the stat and talent assets.
    m.Name = node.String("Name");
    m.desc = node.String("desc");
    m.icon = Picture(node, "icon");
    return m;
}

// Any count outside 0 to 3, negative ones included, gives the full portrait. The result refers to
// a member, so it is valid only while this model lives.
const std::string& CharacterInfoModel::PartialPortrait(int cards) const {
    switch (cards) {
        case 0:
            return partialPortraitImage0;
        case 1:
            return partialPortraitImage1;
        case 2:
            return partialPortraitImage2;
        case 3:
            return partialPortraitImage3;
        default:
            return portraitImage;
    }
}

CharacterInfoModel CharacterInfoModel::FromAsset(const engine::DataAsset& asset) {
    const auto node = asset.root();
    CharacterInfoModel m;
    const int id = node.Int("id");
    // The bounds come from the enumerators but the message spells them as digits, so a change to
    // the range of characters touches both.
    if (id < ToInt(CharacterId::Robin) || id > ToInt(CharacterId::Bird))
        node.Fail("id", "must be a number from 0 to 3");
    m.id = static_cast<CharacterId>(id);
    m.hatSprite = Picture(node, "hatSprite");
    m.bodySprite = Picture(node, "bodySprite");
    // Leaving the key out is the way to have no jump picture; an empty string under the key is
    // refused by Picture.
    if (node.Has("jumpSprite")) m.jumpSprite = Picture(node, "jumpSprite");
    m.lifeSprite = Picture(node, "lifeSprite");
    m.abilitySprite = Picture(node, "abilitySprite");
    m.charColor = content_fields::ColorField(node, "charColor");
    m.charSecondaryColor = content_fields::ColorField(node, "charSecondaryColor");
    m.portraitImage = Picture(node, "portraitImage");
    m.partialPortraitImage0 = Picture(node, "partialPortraitImage0");
    m.partialPortraitImage1 = Picture(node, "partialPortraitImage1");
    m.partialPortraitImage2 = Picture(node, "partialPortraitImage2");
    m.partialPortraitImage3 = Picture(node, "partialPortraitImage3");
    m.initUnlock = node.Bool("initUnlock");
    m.hatSlot = node.Int("hatSlot");
    m.hatLives = node.Int("hatLives");
    m.energyLevel = node.Float("energyLevel");
    m.unlockDiamond = node.Int("unlockDiamond");
    m.unlockLevel = node.Int("unlockLevel");
    m.abilityUnlockDiamond = node.Int("abilityUnlockDiamond");
    m.abilityUnlockLevel = node.Int("abilityUnlockLevel");
    if (m.unlockDiamond < 0) node.Fail("unlockDiamond", "must not be negative");
    // The linked assets are read here, as part of the character, so a bad field in a talent or
    // ability asset stops the character from loading too.
    m.talentInfoModel = Linked<CharTalentInfoModel>(node, "talentInfoModel");
    m.abilityInfoModel = Linked<CharAbilityInfoModel>(node, "abilityInfoModel");
    // Asset order is kept, since the list is in display order, and an empty array gives a
    // character without stats.
    for (const auto& s : node.Array("charStatsInfoList"))
        m.charStatsInfoList.push_back(
            std::make_shared<const CharStatsInfoModel>(CharStatsInfoModel::FromNode(s)));
    return m;
}
