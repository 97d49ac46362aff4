// The theme and palette data assets, and the entries of their two level schedules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/math.h"
#include "vocabulary/vocabulary.h"

// One entry of the theme schedule: governs the batches whose first level lies below `level` and at or
// above the previous key.
struct GamePlaySceneSetting {
    std::int32_t level = 0;
    GameplayScene id = GameplayScene::Color;

    GamePlaySceneSetting Clone() const { return *this; }
    int CompareTo(const GamePlaySceneSetting& o) const {
        return level < o.level ? -1 : (level > o.level ? 1 : 0);
    }
    bool operator==(const GamePlaySceneSetting&) const = default;
    static GamePlaySceneSetting FromData(const engine::DataNode& node);
};

// One entry of the colour schedule: governs the character's levels below `level` and at or above the
// previous key.
struct GamePlaySceneColorSetting {
    std::int32_t level = 0;
    GameplaySceneColor colorId = GameplaySceneColor::None;

    GamePlaySceneColorSetting Clone() const { return *this; }
    bool operator==(const GamePlaySceneColorSetting&) const = default;
    static GamePlaySceneColorSetting FromData(const engine::DataNode& node);
};

// One theme. Templates and pictures are named by their asset paths.
struct SceneInfoModel {
    GameplayScene sceneId = GameplayScene::Color;
    std::vector<std::string> platformPrefabList;
    std::vector<std::string> wallPrefabList;
    std::vector<std::string> wallViewSpriteList;
    bool isUsingTextureMask = false;
    float wallTextureChance = 0;
    float wallItemChance = 0;
    SceneType sceneType = SceneType::Normal;
    std::int32_t bgUpperGap = 0;
    std::int32_t bgMiddleGap = 0;
    std::int32_t bgLowerGap = 0;
    std::vector<std::string> bgItemList;

    // Platforms, wall pieces and background decorations each pick one entry of their list, so those
    // lists must not be empty; the view pictures may be (the view piece is then left out).
    static SceneInfoModel FromData(const engine::DataNode& node);
};

// One palette.
struct SceneColorInfoModel {
    GameplaySceneColor colorId = GameplaySceneColor::None;
    engine::Color mainColor;
    engine::Color platformColor;
    engine::Color platformTextureColor;
    engine::Color wallTextureColor;
    engine::Color wallSubTextureColor;  // fully transparent black: use wallTextureColor
    engine::Color wallItemColor;
    engine::Color wallViewColor;
    engine::Color bgColor;
    engine::Color bgItemColor;
    engine::Color trapBodyColor;
    engine::Color trapTextureColor;
    float bgUpperItemAlpha = 1;
    float bgMiddleItemAlpha = 1;
    float bgLowerItemAlpha = 1;

    // Colours are "#rrggbb", "#rrggbbaa" or a list [r, g, b] / [r, g, b, a] of numbers from 0 to 1.
    static SceneColorInfoModel FromData(const engine::DataNode& node);
};

// Reads a colour field in one of the forms above; ContentError naming the file and field otherwise.
engine::Color ReadColor(const engine::DataNode& node, const std::string& field);
