#include "tuning/spawn_numbers.h"

#include <algorithm>
#include <stdexcept>

#include "engine/random.h"

namespace {

// Reads every asset of a folder into a key map and key list, without touching the live state until all
// of them have been read, so a broken asset leaves nothing half loaded.
template <typename Setting>
void LoadKeyed(const char* folder, std::map<std::int32_t, Setting>& map, std::vector<std::int32_t>& keys) {
    std::map<std::int32_t, Setting> newMap;
    std::vector<std::int32_t> newKeys;
    for (const auto& asset : engine::Assets::LoadAllData(folder)) {
        Setting s = Setting::FromData(asset.root());
        newKeys.push_back(s.level);
        newMap[s.level] = s;  // a later asset with the same key replaces the earlier one
    }
    std::sort(newKeys.begin(), newKeys.end());
    // The first batch of a run starts at level 1 and takes the first key above it.
    if (newKeys.empty() || newKeys.back() <= 1)
        throw engine::ContentError(
            std::string("content/") + folder +
            ": needs a setting whose level is above 1 (the first level of a run), " +
            (newKeys.empty() ? "found none" : "the largest is " + std::to_string(newKeys.back())));
    map = std::move(newMap);
    keys = std::move(newKeys);
}

// Chooses the setting in force for a batch starting at `level`; true when one was chosen (its table is
// then rebuilt, even when it is the same setting as before).
template <typename Setting>
bool ChooseSetting(const std::map<std::int32_t, Setting>& map, const std::vector<std::int32_t>& keys,
                   std::optional<Setting>& current, std::int32_t level, GameMode mode) {
    if (keys.empty()) return false;
    const std::int32_t k = current ? current->level : 0;
    // The Hero rule: after the first batch of a run, always the hardest setting.
    if (mode == GameMode::Hero && current) {
        current = map.at(keys.back());
        return true;
    }
    if (level < k) return false;
    auto it = std::upper_bound(keys.begin(), keys.end(), level);
    if (it != keys.end()) {
        current = map.at(*it);
        return true;
    }
    // Beyond every key the last setting chosen stays in force. A batch that starts there with nothing
    // chosen yet takes the last setting, so its readings never find the table empty.
    if (!current) {
        current = map.at(keys.back());
        return true;
    }
    return false;
}

void LayRanges(std::vector<ChanceDataModel>& table) {
    std::int32_t s = 0;
    for (auto& e : table) {
        e.ChanceStart = s + 1;
        s += e.ItemWeight;
        e.ChanceEnd = s;
    }
}

template <typename E>
void AddIfWeighted(std::vector<ChanceDataModel>& table, std::int32_t& total, E item, std::int32_t weight) {
    if (weight == 0) return;
    table.push_back({ToInt(item), weight, 0, 0});
    total += weight;
}

std::int32_t DrawFromTable(const std::vector<ChanceDataModel>& table, std::int32_t top) {
    const std::int32_t d = engine::Random::Range(1, top + 1);
    for (const auto& e : table)
        if (e.isWithinRange(d)) return e.ItemType;
    return 0;
}

}  // namespace

void SpawnNumbers::InitializeSettings() {
    CurrentLevelSetting.reset();
    CurrentPlatformSetting.reset();
    if (SpawnSettingPlatform.empty() || SpawnSettingPlatformLevels.empty()) {
        SpawnSettingPlatform.clear();
        SpawnSettingPlatformLevels.clear();
        LoadKeyed(kPlatformSettingFolder, SpawnSettingPlatform, SpawnSettingPlatformLevels);
    }
    if (SpawnSettingLevel.empty() || SpawnSettingLevelLevels.empty()) {
        SpawnSettingLevel.clear();
        SpawnSettingLevelLevels.clear();
        LoadKeyed(kLevelSettingFolder, SpawnSettingLevel, SpawnSettingLevelLevels);
    }
    // Read at the start too, so a broken box asset stops the start rather than the end of a run.
    LoadItemBoxSettingsIfNeeded();
}

void SpawnNumbers::ClearLoadedSettings() {
    SpawnSettingPlatform.clear();
    SpawnSettingPlatformLevels.clear();
    SpawnSettingLevel.clear();
    SpawnSettingLevelLevels.clear();
    ItemBoxSettings.clear();
    CurrentPlatformSetting.reset();
    CurrentLevelSetting.reset();
    PlatformChanceSet.clear();
    LevelChanceSet.clear();
}

void SpawnNumbers::ResetChances(std::int32_t level, GameMode mode) {
    ResetChancesForLevelItems(level, mode);
    ResetChancesForPlatformItems(level, mode);
}

void SpawnNumbers::ResetChancesForLevelItems(std::int32_t level, GameMode mode) {
    if (ChooseSetting(SpawnSettingLevel, SpawnSettingLevelLevels, CurrentLevelSetting, level, mode))
        BuildLevelChances(*CurrentLevelSetting);
}

void SpawnNumbers::ResetChancesForPlatformItems(std::int32_t level, GameMode mode) {
    if (ChooseSetting(SpawnSettingPlatform, SpawnSettingPlatformLevels, CurrentPlatformSetting, level, mode))
        BuildPlatformChances(*CurrentPlatformSetting);
}

void SpawnNumbers::BuildPlatformChances(const ::SpawnSettingPlatform& s) {
    using P = PlatformSpawnItem;
    auto& t = PlatformChanceSet;
    t.clear();
    std::int32_t total = 0;
    // Ascending item numbers; Random and PlatformTrapNoDismiss have no weight field.
    AddIfWeighted(t, total, P::Gold, s.gold);
    AddIfWeighted(t, total, P::Diamond, s.diamond);
    AddIfWeighted(t, total, P::RandomBox, s.box);
    AddIfWeighted(t, total, P::Rocket, s.rocket);
    AddIfWeighted(t, total, P::Magnet, s.magnet);
    AddIfWeighted(t, total, P::Life, s.life);
    AddIfWeighted(t, total, P::Bomb, s.bomb);
    AddIfWeighted(t, total, P::PlatformTrap, s.trap);
    AddIfWeighted(t, total, P::Mist, s.mist);
    AddIfWeighted(t, total, P::ToxicGas, s.gas);
    AddIfWeighted(t, total, P::Enermy, s.enermy);
    // The remainder ("nothing") is appended whatever its weight; a negative one is simply never drawn.
    t.push_back({ToInt(P::None), chaneUpperLimite - total, 0, 0});
    LayRanges(t);
}

void SpawnNumbers::BuildLevelChances(const ::SpawnSettingLevel& s) {
    using L = LevelSpawnItem;
    auto& t = LevelChanceSet;
    t.clear();
    std::int32_t total = 0;
    AddIfWeighted(t, total, L::Cannon, s.cannon);
    AddIfWeighted(t, total, L::HorizontalGuard, s.horizontalGuard);
    AddIfWeighted(t, total, L::MovingBarrier, s.movingBarrier);
    AddIfWeighted(t, total, L::Enermy, s.enermy);
    t.push_back({ToInt(L::None), chaneUpperLimite - total, 0, 0});
    LayRanges(t);
}

PlatformSpawnItem SpawnNumbers::RandomPlatformItem() {
    return static_cast<PlatformSpawnItem>(DrawFromTable(PlatformChanceSet, chaneUpperLimite));
}

LevelSpawnItem SpawnNumbers::RandomLevelItem() {
    return static_cast<LevelSpawnItem>(DrawFromTable(LevelChanceSet, chaneUpperLimite));
}

const ::SpawnSettingPlatform& SpawnNumbers::PlatformSetting() {
    if (!CurrentPlatformSetting)
        throw std::logic_error("SpawnNumbers: no platform setting is in force (ResetChances was not called)");
    return *CurrentPlatformSetting;
}

const ::SpawnSettingLevel& SpawnNumbers::LevelSetting() {
    if (!CurrentLevelSetting)
        throw std::logic_error("SpawnNumbers: no level setting is in force (ResetChances was not called)");
    return *CurrentLevelSetting;
}

std::int32_t SpawnNumbers::DiamondValue() {
    return PlatformSetting().GetDiamondValue();
}

bool SpawnNumbers::ShouldHaveSpecialChanceItem(SpawnChanceItem item) {
    float p = 0;
    switch (item) {
        case SpawnChanceItem::BarrierCollection:
            p = LevelSetting().barrierCollectionChance;
            break;
        case SpawnChanceItem::PlatformTrapDismissable:
            p = PlatformSetting().chanceTrapDismiss;
            break;
        case SpawnChanceItem::LevelMulipleEnermyForEachPlatform:
            p = LevelSetting().enermyMutiplePlatformChance;
            break;
        case SpawnChanceItem::LevelMulipleEnermyForTheLevel:
            p = LevelSetting().enermyMultipleLevelChance;
            break;
        default:
            return false;
    }
    return engine::Random::Range(0.0f, 1.0f) <= p;
}

std::int32_t SpawnNumbers::CollectionTimesForLevel(LevelSpawnItem item) {
    return item == LevelSpawnItem::MovingBarrier ? LevelSetting().barrierCollectionNumber : 0;
}

std::int32_t SpawnNumbers::LevelNumberOfPlatformsToHaveEnermy() {
    return LevelSetting().enermyMultipleLevelNumber;
}

std::int32_t SpawnNumbers::LevelNumberOfEnermiesForEachPlatform() {
    return LevelSetting().enermyMutiplePlatformNumber;
}

float SpawnNumbers::CannonFireInterval() {
    return LevelSetting().cannonFireInterval;
}

std::pair<float, float> SpawnNumbers::RotationAngleAndSpeed() {
    return {LevelSetting().rotateAngle, LevelSetting().rotateSpeed};
}

void SpawnNumbers::LoadItemBoxSettingsIfNeeded() {
    if (!ItemBoxSettings.empty()) return;
    std::vector<SpawnSettingItemBox> loaded;
    for (const auto& asset : engine::Assets::LoadAllData(kItemBoxSettingFolder))
        loaded.push_back(SpawnSettingItemBox::FromData(asset.root()));
    if (loaded.empty())
        throw engine::ContentError(std::string("content/") + kItemBoxSettingFolder +
                                   ": needs at least one item-box setting, found none");
    std::stable_sort(loaded.begin(), loaded.end(),
                     [](const auto& a, const auto& b) { return a.CompareTo(b) < 0; });
    ItemBoxSettings = std::move(loaded);
}

namespace {
std::int32_t DiamondAmount(const SpawnSettingItemBox& s) {
    // Range gives diamondMin when the bounds are equal (or reversed).
    return engine::Random::Range(s.diamondMin, s.diamondMax);
}

bool IsBlocked(const std::vector<GameItem>& blocked, GameItem item) {
    return std::find(blocked.begin(), blocked.end(), item) != blocked.end();
}
}  // namespace

std::pair<GameItem, std::int32_t> SpawnNumbers::SpawnItemForBox(std::int32_t level,
                                                                const std::vector<GameItem>& blockedItems) {
    LoadItemBoxSettingsIfNeeded();
    // Greater or equal here: a box setting keyed K covers the scores up to and including K.
    const SpawnSettingItemBox* s = &ItemBoxSettings.back();
    for (const auto& candidate : ItemBoxSettings)
        if (candidate.level >= level) {
            s = &candidate;
            break;
        }

    std::vector<ChanceDataModel> table;
    std::int32_t total = 0;
    auto add = [&](GameItem item, std::int32_t weight) {
        if (!IsBlocked(blockedItems, item)) AddIfWeighted(table, total, item, weight);
    };
    add(GameItem::Diamond, s->diamond);
    add(GameItem::Life, s->life);
    add(GameItem::RocketSmall, s->rocketSmall);
    add(GameItem::Magnet, s->magnet);
    add(GameItem::Bomb, s->bomb);
    add(GameItem::Gold, s->gold);
    add(GameItem::CharCardRobin, s->robin);
    add(GameItem::CharCardMolly, s->molly);
    add(GameItem::CharCardMonush, s->monush);
    add(GameItem::CharCardBird, s->bird);
    LayRanges(table);

    const std::int32_t d = engine::Random::Range(1, total + 1);
    for (const auto& e : table) {
        if (!e.isWithinRange(d)) continue;
        const auto item = static_cast<GameItem>(e.ItemType);
        return {item, item == GameItem::Diamond ? DiamondAmount(*s) : 1};
    }
    // Everything with a weight is blocked: diamonds instead.
    return {GameItem::Diamond, DiamondAmount(*s)};
}

std::pair<GameItem, std::int32_t> SpawnNumbers::SpawnItemForStartAds(
    const std::vector<GameItem>& blockedItems) {
    std::vector<GameItem> candidates;
    for (int n = ToInt(GameItem::Diamond); n <= ToInt(GameItem::PlaceHolder); ++n) {
        const auto item = static_cast<GameItem>(n);
        if (item == GameItem::RocketStart || item == GameItem::Shield || item == GameItem::PlaceHolder)
            continue;
        if (IsBlocked(blockedItems, item)) continue;
        candidates.push_back(item);
    }
    const GameItem item = candidates.empty() ? GameItem::Diamond
                                             : candidates[static_cast<std::size_t>(engine::Random::Range(
                                                   0, static_cast<int>(candidates.size())))];
    const std::int32_t amount =
        item == GameItem::Diamond ? engine::Random::Range(10, 51) : engine::Random::Range(1, 4);
    return {item, amount};
}
