// A preview of the levels a run plans: the run's own sequence of planning calls (a batch at the start
// and on reaching levels 5, 15, 25, ..., the palette chosen at every level), with what each level got,
// as one JSON document or as a text picture of the columns. Used by the level tool and its tests.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tuning/level_data_model.h"
#include "vocabulary/vocabulary.h"

struct PreviewBatch {
    std::int32_t fromLevel = 0;
    std::int32_t count = 0;
    std::int32_t currentLevel = 0;  // the character's level when the batch was planned
    GameplayScene sceneId = GameplayScene::Color;
    GameplaySceneColor colorId = GameplaySceneColor::None;  // palette in force when it was planned
    std::int32_t diamondValue = 0;
    float rotateAngle = 0;
    float rotateSpeed = 0;
    std::uint64_t spawnSeed = 0;  // the stream the run spawns this batch's objects from
};

struct PreviewLevel {
    LevelDataModel record;
    GameplayScene sceneId = GameplayScene::Color;           // theme of its batch
    GameplaySceneColor colorId = GameplaySceneColor::None;  // palette in force on reaching it
    bool repainted = false;                                 // reaching it repainted the world
};

struct LevelPreview {
    std::uint64_t seed = 0;
    GameMode mode = GameMode::Arcade;
    std::int32_t highScore = 0;
    std::vector<PreviewBatch> batches;  // those that hold previewed levels
    std::vector<PreviewLevel> levels;   // levels 1 to the count asked for, in order
};

// Seeds the shared random source, starts a run in `mode` with `highScore` and climbs to `levelCount`,
// planning as a run does. Throws engine::ContentError for bad content; std::invalid_argument for a
// level count below 1.
LevelPreview PlanLevelPreview(std::uint64_t seed, GameMode mode, std::int32_t levelCount,
                              std::int32_t highScore);

// Spawns the previewed levels into the scene in force, as the run spawned them: each level in the theme
// of its batch and the palette in force on reaching it, each batch's objects drawn from the stream the
// run drew them from, so every platform, item and hazard stands where the run's stood. `beforeLevel`
// (when set) runs before each level is spawned, with its theme and palette in force.
void SpawnPreviewLevels(const LevelPreview& preview,
                        const std::function<void(const PreviewLevel&)>& beforeLevel = {});

// Keys are the record field names; enumerations are their numbers.
nlohmann::ordered_json PreviewToJson(const LevelPreview& preview);

// The columns of every level, top level first, with a legend.
std::string PreviewToText(const LevelPreview& preview);
