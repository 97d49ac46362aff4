// The game's shared vocabulary: every enumeration with its fixed numbers (they are written into save
// files and sent with analytics events), the two callback types and the four contract interfaces.
#pragma once

#include <cstdint>
#include <functional>

struct ItemInfoModel;        // item data asset (persistence/)
struct SceneColorInfoModel;  // theme palette (world/)

// ---- Characters and progression ----------------------------------------------------------------

enum class CharacterId : std::int32_t { Robin = 0, Molly = 1, Baby = 2, Bird = 3, Unknown = 99 };

enum class CharacterStats : std::int32_t {
    LifeSlot = 1,
    LifeRemain = 2,
    Life = 3,
    RocketStart = 4,
    RocketSmall = 5,
    RocketAbility = 6,
    DiamondValue = 7,
    DiamondSpawnDuration = 8,
    MagnetDuration = 9,
    PoisonDuration = 10,
    InvincibleDuration = 11,
    HurtInvincibleDuration = 12,
    EnergyLevel = 13,
};

enum class PlayerGeneralStats : std::int32_t {
    LifeSlot = 1,
    LifeRemain = 2,
    RocketStart = 3,
    RocketSmall = 4,
    DiamondValue = 5,
    DiamondSpawnDuration = 6,
    MagnetDuration = 7,
    PoisonDuration = 8,
    InvincibleDuration = 9,
};

enum class CharacterTalent : std::int32_t {
    None = 0,
    Strong = 1,
    RocketStart = 2,
    Rich = 3,
    Energy = 4,
    Bomb = 5,
    Shield = 6,
    Poison = 7,
};

enum class CharacterAbility : std::int32_t {
    None = 0,
    Life = 1,
    Rocket = 2,
    Bomb = 3,
    Diamond = 4,
    Magnet = 5,
    Invincible = 6,
};

enum class GameItem : std::int32_t {
    Diamond = 0,
    Life = 1,
    RocketSmall = 2,
    RocketStart = 3,
    Magnet = 4,
    Shield = 5,
    Bomb = 6,
    Gold = 7,
    CharCardRobin = 8,
    CharCardMolly = 9,
    CharCardMonush = 10,
    CharCardBird = 11,
    PlaceHolder = 12,
};

// The card item of a character: 8 + id for the four characters, PlaceHolder for any other id.
constexpr GameItem CardItemFor(CharacterId id) {
    const auto n = static_cast<std::int32_t>(id);
    return (n >= 0 && n <= 3) ? static_cast<GameItem>(8 + n) : GameItem::PlaceHolder;
}

// ---- A run and its player ----------------------------------------------------------------------

enum class GameMode : std::int32_t { Arcade = 0, Hero = 1, Race = 2, Story = 3, None = 99 };

enum class SpecialStatus : std::int32_t { Magnet = 0, ToxicGas = 1, SpawnDiamond = 2, Shield = 3 };

// FlyType belongs to PlayerController and GameItemStatus to GamePlayUIController; both are declared
// here under those classes' names so the numbers sit with the rest of the vocabulary.
enum class FlyType : std::int32_t { None = 0, Small = 1, Large = 2, Ability = 3 };
enum class GameItemStatus : std::int32_t { None = 0, Pick = 1, Use = 2 };

enum class Direction : std::int32_t { Left = 0, Right = 1 };

// ---- World generation and themes ---------------------------------------------------------------

enum class PlatformSpawnItem : std::int32_t {
    None = 0,
    Random = 1,
    Gold = 2,
    Diamond = 3,
    RandomBox = 4,
    Rocket = 5,
    Magnet = 6,
    Life = 7,
    Bomb = 8,
    PlatformTrap = 9,
    PlatformTrapNoDismiss = 10,
    Mist = 11,
    ToxicGas = 12,
    Enermy = 13,
};

enum class LevelSpawnItem : std::int32_t {
    None = 0,
    Random = 1,
    Cannon = 2,
    HorizontalGuard = 3,
    CircularGuard = 4,
    MovingBarrier = 5,
    Enermy = 6,
};

enum class SpawnChanceItem : std::int32_t {
    BarrierCollection = 0,
    PlatformTrapDismissable = 1,
    LevelMulipleEnermyForEachPlatform = 2,
    LevelMulipleEnermyForTheLevel = 3,
};

enum class SpawnSettingCategory : std::int32_t { Platform = 0, Level = 1 };

enum class EnermyType : std::int32_t { None = 0, Bat = 1, Spider = 2 };

enum class ObstacleType : std::int32_t {
    None = 0,
    PlatformTrap = 1,
    Cannon = 2,
    HorizontalGuard = 3,
    CircularGuard = 4,
    MovingBarrier = 5,
    Mist = 6,
    ToxicGas = 7,
};

enum class CollectableType : std::int32_t {
    None = 0,
    Gold = 1,
    Diamond = 2,
    RandomBox = 3,
    Rocket = 4,
    Magnet = 5,
    Life = 6,
    Bomb = 7,
};

enum class WallType : std::int32_t { Normal = 0, EdgeContent = 1, Edge = 2 };

enum class SceneType : std::int32_t { Normal = 0, EdgeWithContent = 1 };

enum class GameplayScene : std::int32_t {
    Color = 0,
    Forest = 1,
    Sea = 2,
    Desert = 3,
    Lava = 4,
    Cloud = 5,
    Space = 6,
};

enum class GameplaySceneColor : std::int32_t {
    None = 0,
    Red = 1,
    DarkPink = 2,
    Purple = 3,
    Blue = 4,
    DarkGreen = 5,
    Dirt1 = 6,
    Dirt2 = 7,
    Dirt3 = 8,
    Dirt4 = 9,
    Sea1 = 10,
    Sea2 = 11,
    Sea3 = 12,
    Sea4 = 13,
    Desert1 = 14,
    Desert2 = 15,
    Desert3 = 16,
    Desert4 = 17,
    Lava1 = 18,
    Lava2 = 19,
    Lava3 = 20,
    Lava4 = 21,
    Cloud1 = 22,
    Cloud2 = 23,
    Cloud3 = 24,
    Cloud4 = 25,
    Space1 = 26,
    Space2 = 27,
    Space3 = 28,
    Space4 = 29,
    DarkBlue = 30,
    Green = 31,
    StrongGreen = 32,
    Brown = 33,
    DarkBrown = 34,
    Stone = 35,
    DarkStone = 36,
    Orange = 37,
    Gold = 38,
    Black = 39,
    White = 40,
};

enum class BGItemLayer : std::int32_t { BGItemLayerUpper = 0, BGItemLayerMiddle = 1, BGItemLayerLower = 2 };

// ---- Scenes, adverts, analytics and storage ----------------------------------------------------

enum class SceneId : std::int32_t { InitialLoading = 0, Menu = 1, Game = 2, GameLoading = 3 };

enum class RewardAdsPlace : std::int32_t { HeroPick = 0, GameStart = 1, GameComplete = 2, Banner = 3 };

enum class AdEvent : std::int32_t {
    Loaded = 0,
    FailToLoad = 1,
    Show = 2,
    FailToShow = 3,
    GetRewarded = 4,
    Close = 5,
    leave = 6,
};

enum class DatabasefileType : std::int32_t { None = 0, Character = 1, GameItem = 2, Record = 3, System = 4 };

// ---- Sound and interface -----------------------------------------------------------------------

enum class AudioType : std::int32_t {
    Jump = 0,
    Fall = 1,
    Diamond = 2,
    Poison = 3,
    Life = 4,
    Box = 5,
    Magnet = 6,
    Gold = 7,
    Enermy = 8,
    Trap = 9,
    HighScore = 10,
    OpenBox = 11,
    Rocket = 12,
    ButtonNormal = 13,
    ButtonShow = 14,
    ButtonDismiss = 15,
    ButtonHigh = 16,
    Collison = 17,
    end = 18,
    UpgradeStats = 19,
    PowerUp = 20,
    HighScoreBar = 21,
    UnlockChar = 22,
};

enum class AudioType3D : std::int32_t {
    BarrierCollison = 0,
    Bomb = 1,
    CannonFire = 2,
    CannonBallExplosion = 3
};

enum class UIActionType : std::int32_t { Dismiss = 0, Confirm = 1 };

// Underlying number of any of the enumerations above.
template <typename E>
constexpr std::int32_t ToInt(E e) {
    return static_cast<std::int32_t>(e);
}

// ---- Callback types ----------------------------------------------------------------------------

// The item picker calls this with the item the player chose, or none (nullptr) when the choice was cleared.
using GameItemPickAction = std::function<void(const ItemInfoModel*)>;
// A menu popup calls this with the button that closed it.
using MainUIPopupAction = std::function<void(UIActionType)>;

// ---- Contract interfaces (operations in declaration order) -------------------------------------

class IChangeColorInterface {
  public:
    virtual ~IChangeColorInterface() = default;
    virtual void SetupColor(const SceneColorInfoModel& palette, float duration) = 0;
};

class ICharacterSelectionUIInterface {
  public:
    virtual ~ICharacterSelectionUIInterface() = default;
    virtual void RefreshCharPanels() = 0;
};

class IPlayerCollisionInterface {
  public:
    virtual ~IPlayerCollisionInterface() = default;
    virtual void HandlePlayerCollision() = 0;
    virtual void HandleBombCollision() = 0;
};

// The sender of an advert event is whatever object raised it; screens only compare or ignore it.
class IRewardAdsActionInterface {
  public:
    virtual ~IRewardAdsActionInterface() = default;
    virtual void HandleRewardedAdClosed(const void* sender) = 0;
    virtual void HandleUserEarnedReward(const void* sender) = 0;
    virtual void HandleRewardedAdOpening(const void* sender) = 0;
    virtual void HandleRewardedAdFailedToShow(const void* sender) = 0;
};
