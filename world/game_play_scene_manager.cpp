/*
 * Loads the themes and palettes with their level schedules, then picks the theme and palette for a
 * climb. InitializeSettings fills the shared tables and clears the current picks; after it,
 * ResetScene and ResetColorIfNeeded take a level and move on only when the current entry has run
 * out. A schedule entry's level is the first level it no longer covers. Below maxLevel the
 * designed schedules apply; from there on ResetSceneSetting picks stretches at random and builds
 * their colour schedule too, so there the scene must be reset before the colour.
 */
#include "world/game_play_scene_manager.h"

#include <algorithm>
#include <string>

#include "engine/random.h"
#include "base/static_services.h"

namespace {
std::string FolderName(const char* folder) {
    return std::string("content/") + folder;
}

// Reads a schedule folder into a key map and its sorted keys; a later asset with an earlier key
// replaces it.
template <typename Entry>
void LoadSchedule(const char* folder, std::map<std::int32_t, Entry>& map, std::vector<std::int32_t>& keys) {
    // Filled aside and moved in at the end, so an asset that throws while being read leaves the
    // caller's containers as they were.
    std::map<std::int32_t, Entry> newMap;
    for (const auto& asset : engine::Assets::LoadAllData(folder)) {
        Entry e = Entry::FromData(asset.root());
        newMap[e.level] = e;
    }
    std::vector<std::int32_t> newKeys;
    for (const auto& [key, entry] : newMap) newKeys.push_back(key);  // ascending
    map = std::move(newMap);
    keys = std::move(newKeys);
}

template <typename Key, typename Model>
void LoadKeyedById(const char* folder, std::map<Key, Model>& map, Key Model::*id) {
    std::map<Key, Model> newMap;
    for (const auto& asset : engine::Assets::LoadAllData(folder)) {
        Model m = Model::FromData(asset.root());
        // The key is read before the assignment moves the model, as std::move is only a cast. Of
        // two assets with the same id, the later one stays.
        newMap[m.*id] = std::move(m);
    }
    map = std::move(newMap);
}

// The first key above `level`, or nothing.
const std::int32_t* FirstKeyAbove(const std::vector<std::int32_t>& keys, std::int32_t level) {
    // Needs ascending keys and skips an equal one: with keys 50 and 120, level 49 gives 50, level
    // 50 gives 120 and level 120 gives null.
    auto it = std::upper_bound(keys.begin(), keys.end(), level);
    return it == keys.end() ? nullptr : &*it;
}
}  // namespace

void GamePlaySceneManager::InitializeSettings() {
    // Each table is loaded only while empty, so a second call keeps the content and just starts
    // the picks afresh. A table is checked before it is stored; after an error it stays empty and
    // the next call tries again.
    if (SceneInfoDict.empty()) {
        std::map<GameplayScene, SceneInfoModel> loaded;
        LoadKeyedById(kSceneInfoFolder, loaded, &SceneInfoModel::sceneId);
        if (!loaded.count(GameplayScene::Color))
            throw engine::ContentError(
                FolderName(kSceneInfoFolder) +
                ": needs the Color theme (sceneId \"Color\"), the fallback of every theme");
        SceneInfoDict = std::move(loaded);
    }
    // The dictionary and its key list must match, since keys from the list are looked up with
    // at(); if either is empty, both are loaded anew.
    if (SceneSettingsDict.empty() || SceneSettingLevels.empty()) {
        SceneSettingsDict.clear();
        SceneSettingLevels.clear();
        std::map<std::int32_t, GamePlaySceneSetting> map;
        std::vector<std::int32_t> keys;
        LoadSchedule(kSceneLevelSettingFolder, map, keys);
        if (keys.empty())
            throw engine::ContentError(FolderName(kSceneLevelSettingFolder) +
                                       ": needs at least one theme schedule entry, found none");
        SceneSettingsDict = std::move(map);
        SceneSettingLevels = std::move(keys);
    }
    if (SceneColorInfoDict.empty()) {
        std::map<GameplaySceneColor, SceneColorInfoModel> loaded;
        LoadKeyedById(kColorInfoFolder, loaded, &SceneColorInfoModel::colorId);
        if (!loaded.count(GameplaySceneColor::Red))
            throw engine::ContentError(
                FolderName(kColorInfoFolder) +
                ": needs the Red palette (colorId \"Red\"), the fallback of every palette");
        SceneColorInfoDict = std::move(loaded);
    }
    if (SceneColorSettingsDict.empty() || SceneColorSettingLevels.empty()) {
        SceneColorSettingsDict.clear();
        SceneColorSettingLevels.clear();
        std::map<std::int32_t, GamePlaySceneColorSetting> map;
        std::vector<std::int32_t> keys;
        LoadSchedule(kSceneColorSettingFolder, map, keys);
        // The last key is the largest. Were it 0 or less, no designed key would lie above level 0
        // and the run would start without a palette.
        if (keys.empty() || keys.back() <= 0)
            throw engine::ContentError(
                FolderName(kSceneColorSettingFolder) +
                ": needs a colour schedule entry whose level is above 0 (a run's start)");
        SceneColorSettingsDict = std::move(map);
        SceneColorSettingLevels = std::move(keys);
    }
    // Without this a new run would keep the old entry: its level lies above the new start, so both
    // pickers would return early.
    ResetSceneAndColor();
    maxLevel = maxSceneSettingLevel();
}

namespace {
// A new static field has to be added in three places: this list of names, ClearLoadedSettings, and
// the check below that everything is empty again.
const GameWideRegistration kSceneThemesState{
    "GamePlaySceneManager",
    {"SceneInfoDict", "SceneColorInfoDict", "SceneSettingsDict", "SceneSettingLevels",
     "SceneColorSettingsDict", "SceneColorSettingLevels", "RandomizedSceneColorSettingsDict",
     "RandomizedSceneColorSettingLevels", "maxLevel", "CurrentSceneLevelSetting", "CurrentSceneInfoModel",
     "CurrentSceneColorLevelSetting", "CurrentSceneColorInfoModel"},
    &GamePlaySceneManager::ClearLoadedSettings,
    [] {
        using M = GamePlaySceneManager;
        return M::SceneInfoDict.empty() && M::SceneColorInfoDict.empty() && M::SceneSettingsDict.empty() &&
               M::SceneSettingLevels.empty() && M::SceneColorSettingsDict.empty() &&
               M::SceneColorSettingLevels.empty() && M::RandomizedSceneColorSettingsDict.empty() &&
               M::RandomizedSceneColorSettingLevels.empty() && M::maxLevel == 0 &&
               !M::CurrentSceneLevelSetting && !M::CurrentSceneInfoModel &&
               !M::CurrentSceneColorLevelSetting && !M::CurrentSceneColorInfoModel;
    }};
}  // namespace

void GamePlaySceneManager::ClearLoadedSettings() {
    SceneInfoDict.clear();
    SceneColorInfoDict.clear();
    SceneSettingsDict.clear();
    SceneSettingLevels.clear();
    SceneColorSettingsDict.clear();
    SceneColorSettingLevels.clear();
    RandomizedSceneColorSettingsDict.clear();
    RandomizedSceneColorSettingLevels.clear();
    maxLevel = 0;
    // The current models point into the dictionaries just cleared, so they have to be dropped with
    // them.
    ResetSceneAndColor();
}

void GamePlaySceneManager::ResetSceneAndColor() {
    CurrentSceneLevelSetting.reset();
    CurrentSceneInfoModel = nullptr;
    CurrentSceneColorLevelSetting.reset();
    CurrentSceneColorInfoModel = nullptr;
}

std::int32_t GamePlaySceneManager::maxSceneSettingLevel() {
    return SceneSettingLevels.empty() ? 0 : SceneSettingLevels.back();
}

void GamePlaySceneManager::ResetScene(std::int32_t level) {
    ResetSceneSetting(level);
}

bool GamePlaySceneManager::ResetColorIfNeeded(std::int32_t level) {
    return ResetSceneColorSettingAndChangeColorIfNeeded(level);
}

const SceneInfoModel* GamePlaySceneManager::ThemeOrFallback(GameplayScene id) {
    auto it = SceneInfoDict.find(id);
    if (it == SceneInfoDict.end()) it = SceneInfoDict.find(GameplayScene::Color);
    // Points at the map's own element, so it holds until the dictionary is cleared or replaced.
    return it == SceneInfoDict.end() ? nullptr : &it->second;
}

const SceneColorInfoModel* GamePlaySceneManager::PaletteOrFallback(GameplaySceneColor id) {
    auto it = SceneColorInfoDict.find(id);
    if (it == SceneColorInfoDict.end()) it = SceneColorInfoDict.find(GameplaySceneColor::Red);
    return it == SceneColorInfoDict.end() ? nullptr : &it->second;
}

void GamePlaySceneManager::ResetSceneSetting(std::int32_t level) {
    // With no entry yet k is 0, so a run's first call at level 0 goes on to pick.
    const std::int32_t k = CurrentSceneLevelSetting ? CurrentSceneLevelSetting->level : 0;
    if (level < k) return;

    if (level < maxLevel) {
        // Designed phase: a key above `level` exists, since maxLevel is the largest one.
        const std::int32_t key = *FirstKeyAbove(SceneSettingLevels, level);
        CurrentSceneLevelSetting = SceneSettingsDict.at(key);
        CurrentSceneInfoModel = ThemeOrFallback(CurrentSceneLevelSetting->id);
        return;
    }

    // Random phase: replay a designed stretch (P, K] for the next 100 levels.
    if (SceneSettingLevels.empty())
        throw engine::ContentError(FolderName(kSceneLevelSettingFolder) +
                                   ": no theme schedule entry to pick a stretch from");
    // Each entry is equally likely, and its stretch begins at the key before it, or at 0 for the
    // first. With keys 50 and 120 and a = 1, K is 120 and P is 50.
    const int a = engine::Random::Range(0, static_cast<int>(SceneSettingLevels.size()));
    const std::int32_t K = SceneSettingLevels[static_cast<std::size_t>(a)];
    const std::int32_t P = a == 0 ? 0 : SceneSettingLevels[static_cast<std::size_t>(a - 1)];
    const std::int32_t base = (level / 10) * 10;

    GamePlaySceneSetting picked = SceneSettingsDict.at(K).Clone();
    // base is the level rounded down to a ten, so a pick made at level 127 runs to 120 + 100 =
    // 220.
    picked.level = base + 100;
    CurrentSceneLevelSetting = picked;
    CurrentSceneInfoModel = ThemeOrFallback(picked.id);

    RandomizedSceneColorSettingsDict.clear();
    RandomizedSceneColorSettingLevels.clear();
    // Colour keys inside the stretch are shifted so that P falls on base. With P 50, K 120 and
    // base 120, keys 60 and 90 become 130 and 160.
    for (std::int32_t c : SceneColorSettingLevels) {
        if (c <= P || c > K) continue;
        GamePlaySceneColorSetting e = SceneColorSettingsDict.at(c).Clone();
        e.level = base + (c - P);
        RandomizedSceneColorSettingsDict[e.level] = e;
        RandomizedSceneColorSettingLevels.push_back(e.level);  // ascending, since c is
    }
}

bool GamePlaySceneManager::ResetSceneColorSettingAndChangeColorIfNeeded(std::int32_t level) {
    const std::int32_t k = CurrentSceneColorLevelSetting ? CurrentSceneColorLevelSetting->level : 0;
    if (level < k) return false;

    // The theme bound decides the phase, not a colour key.
    const bool designed = level < maxLevel;
    const auto& keys = designed ? SceneColorSettingLevels : RandomizedSceneColorSettingLevels;
    const auto& dict = designed ? SceneColorSettingsDict : RandomizedSceneColorSettingsDict;
    const std::int32_t* key = FirstKeyAbove(keys, level);
    // Happens in the random phase when the stretch's last colour key is passed before its 100
    // levels are over; the current palette then stays until a new stretch is picked.
    if (!key) return false;

    CurrentSceneColorLevelSetting = dict.at(*key);
    CurrentSceneColorInfoModel = PaletteOrFallback(CurrentSceneColorLevelSetting->colorId);
    // False on the first pick although the palette has been set, so a caller must read that one
    // itself. True means a new entry began, not that the colour differs, as two entries may name
    // the same palette.
    return k > 0;
}
