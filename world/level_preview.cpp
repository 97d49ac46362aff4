/*
 * Plans a climb without playing it, then respawns or prints the result. PlanLevelPreview seeds the
 * random sources, walks the character's level upward and calls the spawner's planning at the
 * levels where a batch is due; a handler installed for that time copies what each batch contains.
 * The records are then joined with the palette noted at each level. SpawnPreviewLevels replays
 * such a preview through the spawner, while PreviewToJson and PreviewToText just read it. Planning
 * and replaying both change static state of Spawner and GamePlaySceneManager, so neither leaves a
 * climb in progress undisturbed.
 */
#include "world/level_preview.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "engine/random.h"
#include "tuning/spawn_numbers.h"
#include "vocabulary/enum_names.h"
#include "vocabulary/grid.h"
#include "world/game_play_scene_manager.h"
#include "world/spawner.h"

namespace {
// Puts the previous handler back however planning ends.
class HandlerScope {
  public:
    // SetPlannedLevelsHandler returns the handler it replaces, which is kept here until the
    // destructor hands it back, also when planning throws.
    explicit HandlerScope(Spawner::PlannedLevelsHandler h)
        : previous_(Spawner::SetPlannedLevelsHandler(std::move(h))) {}
    ~HandlerScope() { Spawner::SetPlannedLevelsHandler(std::move(previous_)); }
    // A copy would put the previous handler back a second time, so the scope cannot be copied.
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

  private:
    Spawner::PlannedLevelsHandler previous_;
};

GameplaySceneColor PaletteInForce() {
    const auto* p = GamePlaySceneManager::CurrentSceneColorInfoModel;
    return p ? p->colorId : GameplaySceneColor::None;
}
}  // namespace

LevelPreview PlanLevelPreview(std::uint64_t seed, GameMode mode, std::int32_t levelCount,
                              std::int32_t highScore) {
    if (levelCount < 1) throw std::invalid_argument("the number of levels must be at least 1");
    LevelPreview preview;
    preview.seed = seed;
    preview.mode = mode;
    preview.highScore = highScore;

    // As a run begins: the shared source and the levels' own source from the seed.
    engine::Random::Seed(seed);
    // Both seeds are set before the settings are initialized and anything is planned, so that
    // equal arguments start from equal random state.
    Spawner::SeedNextClimb(seed);
    Spawner::InitializeSettings(mode, highScore);
    GamePlaySceneManager::InitializeSettings();

    std::vector<LevelDataModel> planned;
    // Runs parallel to planned: the two vectors grow together in the handler, and index i means
    // the same level in both.
    std::vector<GameplayScene> themeOf;
    std::int32_t currentLevel = 0;
    // The lambda captures locals by reference. The scope is declared after those it uses, so it is
    // destroyed before them and the handler never outlives what it refers to.
    HandlerScope scope([&](std::int32_t fromLevel, const std::vector<LevelDataModel>& levels) {
        // Planning runs ahead of the character, so a batch may start beyond the last level asked
        // for; it is left out whole.
        if (fromLevel > levelCount) return;
        PreviewBatch b;
        b.fromLevel = fromLevel;
        b.count = static_cast<std::int32_t>(levels.size());
        b.currentLevel = currentLevel;
        b.sceneId = GamePlaySceneManager::CurrentSceneInfoModel->sceneId;
        b.colorId = PaletteInForce();
        b.diamondValue = SpawnNumbers::DiamondValue();
        std::tie(b.rotateAngle, b.rotateSpeed) = SpawnNumbers::RotationAngleAndSpeed();
        // Stored so that SpawnPreviewLevels can restart the same stream later without planning
        // again.
        b.spawnSeed = Spawner::BatchSeed(fromLevel, false, Spawner::BatchDraws::Spawning);
        preview.batches.push_back(b);
        for (const auto& l : levels) {
            // Cuts the last batch at levelCount. Its count keeps the full planned size, so it can
            // reach past the last previewed level.
            if (l.LevelIndex > levelCount) break;
            planned.push_back(l);
            themeOf.push_back(b.sceneId);
        }
    });

    // One entry more than levelCount, so that both vectors are indexed by level number directly,
    // with level 0 included.
    std::vector<GameplaySceneColor> palette(static_cast<std::size_t>(levelCount) + 1);
    std::vector<bool> repainted(static_cast<std::size_t>(levelCount) + 1);
    std::int32_t spawned = 0;
    // The columns the next batch has to continue from: the centre at first, then what the previous
    // planning call returned.
    ColumnSet latest{grid::CentreColumn};
    for (; currentLevel <= levelCount; ++currentLevel) {
        // The palette is settled before planning at the same level, because the handler records
        // the palette in force for its batch.
        repainted[static_cast<std::size_t>(currentLevel)] = Spawner::SpawnColorIfNeeded(currentLevel);
        palette[static_cast<std::size_t>(currentLevel)] = PaletteInForce();
        // Level 0 plans because nothing is spawned yet. After that 5 and 15 pass, while 10 and 20
        // fail the second test, being multiples of 10.
        if (spawned == 0 || (currentLevel % 5 == 0 && currentLevel % 10 != 0)) {
            const auto r =
                Spawner::SpawnLevels(spawned + 1, latest, Spawner::SpawnLevelBatchNumber, false, currentLevel,
                                     PlatformSpawnItem::Random, LevelSpawnItem::Random);
            latest = r.nextIndices;
            spawned += r.count;
        }
    }

    for (std::size_t i = 0; i < planned.size(); ++i) {
        PreviewLevel l;
        // The record is moved out of planned, so the level number below is read from its new
        // place.
        l.record = std::move(planned[i]);
        l.sceneId = themeOf[i];
        // At most levelCount, since the handler dropped higher levels, and so a valid index into
        // palette and repainted.
        const auto n = static_cast<std::size_t>(l.record.LevelIndex);
        l.colorId = palette[n];
        l.repainted = repainted[n];
        preview.levels.push_back(std::move(l));
    }
    return preview;
}

void SpawnPreviewLevels(const LevelPreview& preview,
                        const std::function<void(const PreviewLevel&)>& beforeLevel) {
    // These statics, like the theme and palette pointers set in the loop, keep their last values
    // after the call.
    Spawner::_gameMode = preview.mode;
    Spawner::_highScore = preview.highScore;
    // Lives across the loop: the levels of one batch share a stream, each going on where the level
    // before it stopped.
    std::optional<engine::RandomStream> batchDraws;
    auto batch = preview.batches.begin();
    for (const PreviewLevel& level : preview.levels) {
        const std::int32_t n = level.record.LevelIndex;
        while (batch != preview.batches.end() && batch->fromLevel + batch->count <= n) ++batch;
        // Seeded only at the first level of a batch. With a batch from 1 of 10 levels, the loop
        // above moves on at level 11, since 1 + 10 <= 11.
        if (batch != preview.batches.end() && batch->fromLevel == n) batchDraws.emplace(batch->spawnSeed);
        auto theme = GamePlaySceneManager::SceneInfoDict.find(level.sceneId);
        auto palette = GamePlaySceneManager::SceneColorInfoDict.find(level.colorId);
        // An id without a loaded model falls back to Color, and a palette to Red. With the
        // dictionaries empty the pointers become null.
        if (theme == GamePlaySceneManager::SceneInfoDict.end())
            theme = GamePlaySceneManager::SceneInfoDict.find(GameplayScene::Color);
        if (palette == GamePlaySceneManager::SceneColorInfoDict.end())
            palette = GamePlaySceneManager::SceneColorInfoDict.find(GameplaySceneColor::Red);
        GamePlaySceneManager::CurrentSceneInfoModel =
            theme == GamePlaySceneManager::SceneInfoDict.end() ? nullptr : &theme->second;
        GamePlaySceneManager::CurrentSceneColorInfoModel =
            palette == GamePlaySceneManager::SceneColorInfoDict.end() ? nullptr : &palette->second;
        if (beforeLevel) beforeLevel(level);
        if (batchDraws) {
            // Covers just this DoSpawn call. Whatever beforeLevel draws comes before it and does
            // not shift the batch's stream.
            engine::ScopedRandomSource draws(*batchDraws);
            // Levels go in one at a time because the palette may differ between neighbours of the
            // same batch.
            Spawner::DoSpawn(n, {level.record});
        } else {
            Spawner::DoSpawn(n, {level.record});
        }
    }
}

// The ordered type keeps keys in the order written here. The batches' spawnSeed and the levels'
// repainted flag are not part of the document.
nlohmann::ordered_json PreviewToJson(const LevelPreview& p) {
    using json = nlohmann::ordered_json;
    // Made an array explicitly, so that an empty list is written as [] and not as null; the same
    // holds for levels and platforms.
    json batches = json::array();
    for (const auto& b : p.batches)
        batches.push_back({{"fromLevel", b.fromLevel},
                           {"count", b.count},
                           {"currentLevel", b.currentLevel},
                           {"sceneId", ToInt(b.sceneId)},
                           {"colorId", ToInt(b.colorId)},
                           {"diamondValue", b.diamondValue},
                           {"rotateAngle", b.rotateAngle},
                           {"rotateSpeed", b.rotateSpeed}});
    json levels = json::array();
    for (const auto& pl : p.levels) {
        const auto& l = pl.record;
        json platforms = json::array();
        for (const auto& x : l.PlatformList)
            platforms.push_back({{"Index", x.Index},
                                 {"PlatformSpawnItem", ToInt(x.PlatformSpawnItem)},
                                 {"value", x.value},
                                 {"level", x.level},
                                 {"trapDismissable", x.trapDismissable}});
        levels.push_back({{"LevelIndex", l.LevelIndex},
                          {"PlatformList", platforms},
                          {"LeftWallIndex", l.LeftWallIndex},
                          {"RightWallIndex", l.RightWallIndex},
                          {"PreLeftWallIndex", l.PreLeftWallIndex},
                          {"PreRightWallIndex", l.PreRightWallIndex},
                          {"LevelItemType", ToInt(l.LevelItemType)},
                          {"LeftWallType", ToInt(l.LeftWallType)},
                          {"RightWallType", ToInt(l.RightWallType)},
                          {"CollectionOrder", l.CollectionOrder},
                          {"BatLevelNumber", l.BatLevelNumber},
                          {"BatPlatformtNumber", l.BatPlatformtNumber},
                          {"sceneId", ToInt(pl.sceneId)},
                          {"colorId", ToInt(pl.colorId)}});
    }
    return {{"seed", p.seed},
            {"mode", ToInt(p.mode)},
            {"highScore", p.highScore},
            {"batches", batches},
            {"levels", levels}};
}

namespace {
char ItemGlyph(PlatformSpawnItem item) {
    switch (item) {
        case PlatformSpawnItem::Gold:
            return 'g';
        case PlatformSpawnItem::Diamond:
            return 'd';
        case PlatformSpawnItem::RandomBox:
            return 'b';
        case PlatformSpawnItem::Rocket:
            return 'r';
        case PlatformSpawnItem::Magnet:
            return 'm';
        case PlatformSpawnItem::Life:
            return 'l';
        case PlatformSpawnItem::Bomb:
            return 'o';
        case PlatformSpawnItem::PlatformTrap:
            return 'T';
        case PlatformSpawnItem::PlatformTrapNoDismiss:
            return 't';
        case PlatformSpawnItem::Mist:
            return '~';
        case PlatformSpawnItem::ToxicGas:
            return 'x';
        case PlatformSpawnItem::Enermy:
            return 's';
        // Other values leave the platform drawn empty, as [ ].
        default:
            return ' ';
    }
}

// Each result is three characters wide, the width of one column in the picture.
const char* WallGlyph(WallType t) {
    switch (t) {
        case WallType::EdgeContent:
            return " % ";
        case WallType::Edge:
            return " = ";
        default:
            return " # ";
    }
}

std::string HazardText(const LevelDataModel& l) {
    std::string s;
    if (l.LevelItemType != LevelSpawnItem::None) s = NameOf(l.LevelItemType);
    // A negative order means there is none to show, so just the name is printed.
    if (l.LevelItemType == LevelSpawnItem::MovingBarrier && l.CollectionOrder >= 0)
        s += " #" + std::to_string(l.CollectionOrder);
    // Counts below 1 are shown as 1: levels 2 and platforms 0 give "2x1".
    if (l.LevelItemType == LevelSpawnItem::Enermy)
        s += " " + std::to_string(std::max(l.BatLevelNumber, 1)) + "x" +
             std::to_string(std::max(l.BatPlatformtNumber, 1));
    // Index 0 stands for no column here and prints nothing; 1 gives "<1".
    if (l.PreLeftWallIndex) s += " <" + std::to_string(l.PreLeftWallIndex);
    if (l.PreRightWallIndex) s += " >" + std::to_string(l.PreRightWallIndex);
    return s;
}
}  // namespace

std::string PreviewToText(const LevelPreview& p) {
    std::string out;
    // Reused for each formatted line; snprintf cuts what does not fit. The longer legend is
    // appended to the output directly.
    char line[256];
    std::snprintf(line, sizeof line, "seed %llu, mode %s, high score %d, levels 1 to %d\n",
                  static_cast<unsigned long long>(p.seed), NameOf(p.mode), p.highScore,
                  p.levels.empty() ? 0 : p.levels.back().record.LevelIndex);
    out += line;
    out +=
        "walls: # normal, % first stepped out, = stepped out; platforms [ ] with d diamond, g gold, b box,\n"
        "r rocket, m magnet, l life, o bomb, T trap, t trap that sinks away, ~ mist, x toxic gas, s spider;\n"
        "hazards: #n barrier collection order, AxB bats over A platforms B each, <n >n wall column of the "
        "level\n"
        "below a stepped-out wall; * repaint\n\n";
    // The spacing matches the row format below: the level takes 5 characters and a space, so 0
    // stands over the middle of the first three-character cell.
    out += "level  0  1  2  3  4  5  6  7  8    palette     hazard\n";
    // Top first, as the climb looks on screen.
    auto batch = p.batches.rbegin();
    for (auto it = p.levels.rbegin(); it != p.levels.rend(); ++it) {
        const auto& l = it->record;
        while (batch != p.batches.rend() && batch->fromLevel > l.LevelIndex) ++batch;
        std::string cells;
        for (int c = 0; c <= 8; ++c) {
            const char* cell = "   ";
            // cell may point into this buffer, so it has to live until the cell is appended at the
            // end of the same pass.
            char platform[4] = "[ ]";
            for (const auto& x : l.PlatformList)
                if (x.Index == c) {
                    platform[1] = ItemGlyph(x.PlatformSpawnItem);
                    // A trap that sinks away when the player comes near is drawn small.
                    if (x.PlatformSpawnItem == PlatformSpawnItem::PlatformTrap && x.trapDismissable)
                        platform[1] = 't';
                    cell = platform;
                }
            // Walls are applied after platforms and replace one in the same column.
            if (c == l.LeftWallIndex) cell = WallGlyph(l.LeftWallType);
            if (c == l.RightWallIndex) cell = WallGlyph(l.RightWallType);
            cells += cell;
        }
        std::snprintf(line, sizeof line, "%5d %s %c %-11s %s", l.LevelIndex, cells.c_str(),
                      it->repainted ? '*' : ' ', NameOf(it->colorId), HazardText(l).c_str());
        std::string row = line;
        if (p.highScore > 0 && l.LevelIndex == p.highScore) row += "  (best so far)";
        // Without a hazard the row ends in the padding of the palette name, which is trimmed here.
        row.erase(row.find_last_not_of(' ') + 1);
        out += row + "\n";
        // Rows run from the top down, so a batch's summary comes after its first level and stands
        // beneath its rows.
        if (batch != p.batches.rend() && batch->fromLevel == l.LevelIndex) {
            std::snprintf(
                line, sizeof line,
                "----- levels %d to %d: theme %s, palette %s, diamonds worth %d, planned at level %d\n",
                batch->fromLevel, batch->fromLevel + batch->count - 1, NameOf(batch->sceneId),
                NameOf(batch->colorId), batch->diamondValue, batch->currentLevel);
            out += line;
        }
    }
    return out;
}
