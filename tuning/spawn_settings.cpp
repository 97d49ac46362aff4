// Reading the spawn-setting data assets. Every field is required except the category label, which the
// game never reads.
#include "tuning/spawn_settings.h"

#include "vocabulary/enum_names.h"

namespace {
// The fallback covers only an absent label; one that is present but names no known value still
// fails the load through ReadEnum.
SpawnSettingCategory CategoryOr(const engine::DataNode& n, SpawnSettingCategory fallback) {
    return n.Has("category") ? ReadEnum<SpawnSettingCategory>(n, "category") : fallback;
}
}  // namespace

SpawnSettingPlatform SpawnSettingPlatform::FromData(const engine::DataNode& n) {
    SpawnSettingPlatform s;
    s.category = CategoryOr(n, SpawnSettingCategory::Platform);
    // Outside the Hero rule, a batch takes the first key strictly above its starting level: with
    // keys 10 and 20, one starting at 10 gets 20.
    s.level = n.Int("level");
    // Weights are not checked against 1000 here; BuildPlatformChances gives the remainder to None,
    // so a sum of 300 leaves 700 for nothing.
    s.trap = n.Int("trap");
    s.diamond = n.Int("diamond");
    s.bomb = n.Int("bomb");
    s.box = n.Int("box");
    s.gold = n.Int("gold");
    s.rocket = n.Int("rocket");
    s.magnet = n.Int("magnet");
    s.life = n.Int("life");
    s.gas = n.Int("gas");
    s.mist = n.Int("mist");
    s.enermy = n.Int("enermy");
    // A fraction compared with a draw from 0 to 1, not a weight per 1000.
    s.chanceTrapDismiss = n.Float("chanceTrapDismiss");
    // Kept as read; GetDiamondValue raises anything below 1 to 1.
    s._diamondValue = n.Int("_diamondValue");
    return s;
}

SpawnSettingLevel SpawnSettingLevel::FromData(const engine::DataNode& n) {
    SpawnSettingLevel s;
    s.category = CategoryOr(n, SpawnSettingCategory::Level);
    s.level = n.Int("level");
    s.cannon = n.Int("cannon");
    s.horizontalGuard = n.Int("horizontalGuard");
    s.movingBarrier = n.Int("movingBarrier");
    s.enermy = n.Int("enermy");
    s.enermyMultipleLevelChance = n.Float("enermyMultipleLevelChance");
    s.enermyMultipleLevelNumber = n.Int("enermyMultipleLevelNumber");
    s.enermyMutiplePlatformChance = n.Float("enermyMutiplePlatformChance");
    s.enermyMutiplePlatformNumber = n.Int("enermyMutiplePlatformNumber");
    s.barrierCollectionChance = n.Float("barrierCollectionChance");
    s.barrierCollectionNumber = n.Int("barrierCollectionNumber");
    s.cannonFireInterval = n.Float("cannonFireInterval");
    s.rotateAngle = n.Float("rotateAngle");
    s.rotateSpeed = n.Float("rotateSpeed");
    return s;
}

SpawnSettingItemBox SpawnSettingItemBox::FromData(const engine::DataNode& n) {
    SpawnSettingItemBox s;
    // Unlike the other two kinds, this key is inclusive: 20 still covers level 20.
    s.level = n.Int("level");
    // Box weights are relative, since the draw runs to the sum of the unblocked ones: 30 against
    // 10 wins three times in four.
    s.diamond = n.Int("diamond");
    s.diamondMin = n.Int("diamondMin");
    s.diamondMax = n.Int("diamondMax");
    s.life = n.Int("life");
    s.rocketSmall = n.Int("rocketSmall");
    s.magnet = n.Int("magnet");
    s.bomb = n.Int("bomb");
    s.gold = n.Int("gold");
    s.robin = n.Int("robin");
    s.molly = n.Int("molly");
    s.monush = n.Int("monush");
    s.bird = n.Int("bird");
    return s;
}
