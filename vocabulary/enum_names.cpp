// The name tables behind enum_names.h, written out in the vocabulary's order.
#include "vocabulary/enum_names.h"

// The text is the enumerator's own spelling, made by #v, so renaming an enumerator also changes
// the name that ParseEnum accepts and NameOf returns. Data assets that use the old spelling then
// stop loading.
#define HS_NAME(E, v) \
    EnumName<E> {     \
        E::v, #v      \
    }

template <>
std::span<const EnumName<PlatformSpawnItem>> EnumNames() {
    using E = PlatformSpawnItem;
    // Static storage is required: the function returns a span that only points at this array, and
    // an automatic array would be gone by the time a caller loops over it.
    static constexpr EnumName<E> names[] = {
        HS_NAME(E, None),
        HS_NAME(E, Random),
        HS_NAME(E, Gold),
        HS_NAME(E, Diamond),
        HS_NAME(E, RandomBox),
        HS_NAME(E, Rocket),
        HS_NAME(E, Magnet),
        HS_NAME(E, Life),
        HS_NAME(E, Bomb),
        HS_NAME(E, PlatformTrap),
        HS_NAME(E, PlatformTrapNoDismiss),
        HS_NAME(E, Mist),
        HS_NAME(E, ToxicGas),
        HS_NAME(E, Enermy),
    };
    // The span takes its length from the array type, so a new row needs no count changed
    // elsewhere.
    return names;
}

template <>
std::span<const EnumName<LevelSpawnItem>> EnumNames() {
    using E = LevelSpawnItem;
    // Names are looked up per type: "Enermy" is 6 in this table but 13 in the one for
    // PlatformSpawnItem, so the template argument decides which number a shared name gives.
    static constexpr EnumName<E> names[] = {
        HS_NAME(E, None),          HS_NAME(E, Random),        HS_NAME(E, Cannon), HS_NAME(E, HorizontalGuard),
        HS_NAME(E, CircularGuard), HS_NAME(E, MovingBarrier), HS_NAME(E, Enermy),
    };
    return names;
}

template <>
std::span<const EnumName<WallType>> EnumNames() {
    using E = WallType;
    static constexpr EnumName<E> names[] = {HS_NAME(E, Normal), HS_NAME(E, EdgeContent), HS_NAME(E, Edge)};
    return names;
}

template <>
std::span<const EnumName<SceneType>> EnumNames() {
    using E = SceneType;
    // ParseEnum compares whole strings, case included, so "EdgeWithContent" is accepted here while
    // the WallType spelling "EdgeContent" is not.
    static constexpr EnumName<E> names[] = {HS_NAME(E, Normal), HS_NAME(E, EdgeWithContent)};
    return names;
}

template <>
std::span<const EnumName<GameplayScene>> EnumNames() {
    using E = GameplayScene;
    // For a field holding "Forest", ReadEnum matches the second row's text; for 1 it matches the
    // same row's number. Both give GameplayScene::Forest.
    static constexpr EnumName<E> names[] = {
        HS_NAME(E, Color), HS_NAME(E, Forest), HS_NAME(E, Sea),   HS_NAME(E, Desert),
        HS_NAME(E, Lava),  HS_NAME(E, Cloud),  HS_NAME(E, Space),
    };
    return names;
}

template <>
std::span<const EnumName<GameplaySceneColor>> EnumNames() {
    using E = GameplaySceneColor;
    // These 41 rows cover 0 to 40 without a gap. An enumerator added without a row would still
    // compile, but NameOf would give "?" for it and ReadEnum would reject both its name and its
    // number.
    static constexpr EnumName<E> names[] = {
        HS_NAME(E, None),        HS_NAME(E, Red),       HS_NAME(E, DarkPink),  HS_NAME(E, Purple),
        HS_NAME(E, Blue),        HS_NAME(E, DarkGreen), HS_NAME(E, Dirt1),     HS_NAME(E, Dirt2),
        HS_NAME(E, Dirt3),       HS_NAME(E, Dirt4),     HS_NAME(E, Sea1),      HS_NAME(E, Sea2),
        HS_NAME(E, Sea3),        HS_NAME(E, Sea4),      HS_NAME(E, Desert1),   HS_NAME(E, Desert2),
        HS_NAME(E, Desert3),     HS_NAME(E, Desert4),   HS_NAME(E, Lava1),     HS_NAME(E, Lava2),
        HS_NAME(E, Lava3),       HS_NAME(E, Lava4),     HS_NAME(E, Cloud1),    HS_NAME(E, Cloud2),
        HS_NAME(E, Cloud3),      HS_NAME(E, Cloud4),    HS_NAME(E, Space1),    HS_NAME(E, Space2),
        HS_NAME(E, Space3),      HS_NAME(E, Space4),    HS_NAME(E, DarkBlue),  HS_NAME(E, Green),
        HS_NAME(E, StrongGreen), HS_NAME(E, Brown),     HS_NAME(E, DarkBrown), HS_NAME(E, Stone),
        HS_NAME(E, DarkStone),   HS_NAME(E, Orange),    HS_NAME(E, Gold),      HS_NAME(E, Black),
        HS_NAME(E, White),
    };
    return names;
}

template <>
std::span<const EnumName<SpawnSettingCategory>> EnumNames() {
    using E = SpawnSettingCategory;
    static constexpr EnumName<E> names[] = {HS_NAME(E, Platform), HS_NAME(E, Level)};
    return names;
}

template <>
std::span<const EnumName<GameMode>> EnumNames() {
    using E = GameMode;
    // A row's position is not its number: None sits at index 4 but is 99. Lookups therefore
    // compare values instead of indexing, and 4 to 98 are refused.
    static constexpr EnumName<E> names[] = {
        HS_NAME(E, Arcade), HS_NAME(E, Hero), HS_NAME(E, Race), HS_NAME(E, Story), HS_NAME(E, None),
    };
    return names;
}

template <>
std::span<const EnumName<CharacterId>> EnumNames() {
    using E = CharacterId;
    // Unknown is 99, so the number 4 is rejected rather than read as the fifth row.
    static constexpr EnumName<E> names[] = {
        HS_NAME(E, Robin), HS_NAME(E, Molly), HS_NAME(E, Baby), HS_NAME(E, Bird), HS_NAME(E, Unknown),
    };
    return names;
}

template <>
std::span<const EnumName<CharacterStats>> EnumNames() {
    using E = CharacterStats;
    // Numbering starts at 1, so 0 is no valid stat. PlayerGeneralStats shares some names under
    // other numbers, such as RocketStart, which is 4 here and 3 there, so numbers must not be
    // carried between the two.
    static constexpr EnumName<E> names[] = {
        HS_NAME(E, LifeSlot),       HS_NAME(E, LifeRemain),           HS_NAME(E, Life),
        HS_NAME(E, RocketStart),    HS_NAME(E, RocketSmall),          HS_NAME(E, RocketAbility),
        HS_NAME(E, DiamondValue),   HS_NAME(E, DiamondSpawnDuration), HS_NAME(E, MagnetDuration),
        HS_NAME(E, PoisonDuration), HS_NAME(E, InvincibleDuration),   HS_NAME(E, HurtInvincibleDuration),
        HS_NAME(E, EnergyLevel),
    };
    return names;
}

template <>
std::span<const EnumName<GameItem>> EnumNames() {
    using E = GameItem;
    // The four card rows must keep the numbers 8 to 11, because CardItemFor computes them as 8 +
    // id. Baby, id 2, gives 10, which prints as CharCardMonush.
    static constexpr EnumName<E> names[] = {
        HS_NAME(E, Diamond),       HS_NAME(E, Life),           HS_NAME(E, RocketSmall),
        HS_NAME(E, RocketStart),   HS_NAME(E, Magnet),         HS_NAME(E, Shield),
        HS_NAME(E, Bomb),          HS_NAME(E, Gold),           HS_NAME(E, CharCardRobin),
        HS_NAME(E, CharCardMolly), HS_NAME(E, CharCardMonush), HS_NAME(E, CharCardBird),
        HS_NAME(E, PlaceHolder),
    };
    return names;
}

#undef HS_NAME
