// Planned records become objects at their grid positions: platforms and their items, wall pieces,
// markers; rocket batches carry no items; the diamond request of the gold's status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/audio_content.h"
#include "hazards/collectable_controller.h"
#include "support/world_scene_fixture.h"
#include "tuning/spawn_numbers.h"
#include "vocabulary/grid.h"
#include "world/game_play_scene_manager.h"
#include "world/level_text_object_controller.h"
#include "world/platform_controller.h"
#include "world/wall_controller.h"

namespace {

// Feeds hand-written level records to Spawner::DoSpawn, or has Spawner::SpawnLevels plan them,
// then looks up the live controllers and checks their positions, parents, item links, colours and
// sounds. Ready comes before any spawning here, since it is given the mode and the high score that
// decide which markers appear. Expected places follow the grid: columns are 2.5 apart with column
// 4 at x 0, and levels are 4 apart, so column 2 on level 3 is (-5, 12). Objects are read by index,
// so the checks also rely on the order in which they are found.
class SpawningTest : public WorldSceneTest {
  protected:
    // The null check is fatal only to this helper: it returns before the pointer is used, and the
    // calling test goes on. x and y allow for float rounding, while z has to be exactly 0.
    static void ExpectAt(const engine::GameObject* o, float x, float y) {
        ASSERT_NE(o, nullptr);
        const engine::Vector3 p = o->transform()->position();
        EXPECT_NEAR(p.x, x, 1e-4f) << o->name();
        EXPECT_NEAR(p.y, y, 1e-4f) << o->name();
        EXPECT_EQ(p.z, 0) << o->name();
    }
};

// One level with two platforms, two different items and both walls is enough to follow the links
// from platform to item and back. Platform 0 is the one in column 2, platform 1 the one in column
// 6.
TEST_F(SpawningTest, EveryKindStandsOnItsGridPositionUnderItsParent) {
    Ready(GameMode::Arcade, 0);
    Spawner::DoSpawn(3,
                     {Level(3, {{2, PlatformSpawnItem::Diamond}, {6, PlatformSpawnItem::ToxicGas}}, 0, 8)});
    auto platforms = All<PlatformController>();
    ASSERT_EQ(platforms.size(), 2u);
    ExpectAt(platforms[0]->gameObject(), -5.0f, 12.0f);
    ExpectAt(platforms[1]->gameObject(), 5.0f, 12.0f);
    for (auto* p : platforms) {
        EXPECT_EQ(p->transform()->parent()->gameObject()->name(), "PlatformWrapper");
        // Fatal, because the following lines go through this reference.
        ASSERT_TRUE(p->AssociatedObject);
        ExpectAt(p->AssociatedObject.get(), p->transform()->position().x, 12.0f);
        EXPECT_EQ(p->AssociatedObject->transform()->parent()->gameObject()->name(), "Wrapper");
        // The link runs both ways: the platform holds its item, and the item names the platform it
        // stands on. Setting only one side would pass the check above and fail here.
        EXPECT_EQ(p->AssociatedObject->GetComponent<CollectableController>()->Platform.get(),
                  p->gameObject());
        EXPECT_EQ(p->dataModel.level, 3);
    }
    auto* diamond = platforms[0]->AssociatedObject->GetComponent<CollectableController>();
    EXPECT_EQ(diamond->Type, PlatformSpawnItem::Diamond);
    EXPECT_EQ(diamond->value, 2);
    EXPECT_EQ(platforms[1]->AssociatedObject->name(), "Gas");

    auto walls = All<WallController>();
    // A level gets one piece for its left wall and one for its right, in that order. Each stands 1
    // beyond the centre of its wall column, away from the shaft.
    ASSERT_EQ(walls.size(), 2u);
    ExpectAt(walls[0]->gameObject(), -11.0f, 12.0f);  // X(0) - 1
    ExpectAt(walls[1]->gameObject(), 11.0f, 12.0f);   // X(8) + 1
    for (auto* w : walls) EXPECT_EQ(w->transform()->parent()->gameObject()->name(), "WallWrapper");
}

TEST_F(SpawningTest, ItemsWithoutAnObjectLeaveThePlatformEmpty) {
    Ready(GameMode::Arcade, 0);
    // The trap and the spider are hazards, made once the hazards exist; the others make nothing at all.
    Spawner::DoSpawn(1, {Level(1,
                               {{1, PlatformSpawnItem::None},
                                {3, PlatformSpawnItem::Random},
                                {5, PlatformSpawnItem::PlatformTrapNoDismiss},
                                {7, PlatformSpawnItem::Gold}},
                               0, 8)});
    // Adds up booleans. Of the four platforms only the one with gold is occupied, which leaves 3.
    // The collectable count after it also catches an item that was made but never linked to its
    // platform.
    int empty = 0;
    for (auto* p : All<PlatformController>()) empty += p->IsEmpty();
    EXPECT_EQ(empty, 3);
    EXPECT_EQ(All<CollectableController>().size(), 1u);
}

struct MarkerCase {
    GameMode mode;
    int highScore;
    int level;
    int left, right;
    // Listed in the order the markers are found, with the level number before the high score bar.
    // An empty list means that no marker may be made.
    std::vector<std::pair<float, float>> markers;  // (x, y) of each marker made
    bool highScoreBar;
};

class MarkerTest : public SpawningTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerTest, MarkersOnlyOutsideModeNoneOnEveryTenthLevelAndAtTheHighScore) {
    const MarkerCase& c = GetParam();
    Ready(c.mode, c.highScore);
    Spawner::DoSpawn(c.level, {Level(c.level, {{4, PlatformSpawnItem::None}}, c.left, c.right)});
    auto markers = All<LevelTextObjectController>();
    // Fatal, so that the loop cannot index past the end of the case's list.
    ASSERT_EQ(markers.size(), c.markers.size());
    int bars = 0;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        ExpectAt(markers[i]->gameObject(), c.markers[i].first, c.markers[i].second);
        EXPECT_TRUE(markers[i]->gameObject()->CompareTag("InGameUI"));
        bars += markers[i]->isHighScore;
    }
    EXPECT_EQ(bars, c.highScoreBar ? 1 : 0);
}

// The edge cases are level 40, which is both a tenth level and the high score and so gets two
// markers; level 0 with a high score of 0, which gets its number but no bar; and mode None, which
// gets nothing although level 30 would qualify for both.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerTest,
    ::testing::Values(MarkerCase{GameMode::Arcade, 0, 20, 1, 8, {{0.0f, 81.6f}}, false},
                      MarkerCase{GameMode::Arcade, 0, 20, 0, 7, {{-2.5f, 81.6f}}, false},
                      MarkerCase{GameMode::Hero, 37, 37, 2, 7, {{-5.0f, 148.3f}}, true},
                      MarkerCase{GameMode::Arcade, 40, 40, 1, 8, {{0.0f, 161.6f}, {-7.5f, 160.3f}}, true},
                      MarkerCase{GameMode::Arcade, 0, 37, 1, 8, {}, false},
                      MarkerCase{GameMode::Arcade, 0, 0, 1, 8, {{0.0f, 1.6f}}, false},
                      MarkerCase{GameMode::None, 30, 30, 1, 8, {}, false}));

TEST_F(SpawningTest, MarkersShowTheirLevelFaintlyOrTheHighScoreCaptionWithItsUnderline) {
    Ready(GameMode::Arcade, 30);
    Spawner::DoSpawn(30, {Level(30, {{4, PlatformSpawnItem::None}}, 1, 8)});
    auto markers = All<LevelTextObjectController>();
    ASSERT_EQ(markers.size(), 2u);
    const engine::Color main = GamePlaySceneManager::CurrentSceneColorInfoModel->mainColor;
    EXPECT_EQ(markers[0]->levelText()->text(), "30");
    EXPECT_EQ(markers[0]->levelText()->color(), (engine::Color{main.r, main.g, main.b, 0.4f}));
    EXPECT_FALSE(markers[0]->underLine()->activeSelf());
    EXPECT_TRUE(markers[1]->isHighScore);
    // Only checks that there is a caption, so its wording can change without breaking the test.
    EXPECT_FALSE(markers[1]->levelText()->text().empty());
    // The caption's 80 unless the room the player sees between the walls takes a smaller size.
    const engine::Vector2 room = Spawner::MarkerRoom(Level(30, {{4, PlatformSpawnItem::None}}, 1, 8));
    // The room is a pair of x positions, left end in x and right end in y. The side air is taken
    // off at both ends.
    const float roomWidth = room.y - room.x - 2 * LevelTextObjectController::kSideAir;
    // An upper bound for the caption's width at size 80. If it came to twice the room, the
    // expected size below would be 80 * 0.5 = 40; a caption that fits keeps 80, because the factor
    // is capped at 1.
    const float full = LevelTextObjectController::WidthBound(markers[1]->levelText()->text(),
                                                             80 * markers[1]->levelText()->characterSize());
    EXPECT_FLOAT_EQ(markers[1]->levelText()->fontSize(), 80 * std::min(1.0f, roomWidth / full));
    EXPECT_EQ(markers[1]->levelText()->alignment(), engine::TextAlign::MiddleRight);
    EXPECT_TRUE(markers[1]->underLine()->activeSelf());
    EXPECT_EQ(markers[1]->underLine()->GetComponent<engine::SpriteRenderer>()->color().a, 0.4f);

    // Passing brightens the text, every time; the underline keeps its opacity until a repaint.
    player->transform()->SetPosition({0, grid::LevelY(30) + 0.3f, 0});  // the bar
    Frames(2);
    // Marker 0 is the number at 1.6 above the level and marker 1 the bar at 0.3, so the player has
    // to be put at both heights for both texts to brighten from 0.4 to 0.8.
    player->transform()->SetPosition({0, grid::LevelY(30) + 1.6f, 0});  // then the number, mid-hop
    Frames(2);
    EXPECT_EQ(markers[0]->levelText()->color().a, 0.8f);
    EXPECT_EQ(markers[1]->levelText()->color().a, 0.8f);
    EXPECT_EQ(markers[1]->underLine()->GetComponent<engine::SpriteRenderer>()->color().a, 0.4f);
}

// The fourth argument marks the batch as a rocket batch. Random is asked for as the platform item,
// so the empty platforms come from that flag and not from a request for no items.
TEST_F(SpawningTest, RocketBatchesCarryNoItems) {
    Ready(GameMode::Arcade, 0);
    const SpawnLevelsResult r =
        Spawner::SpawnLevels(1, ColumnSet{4}, 12, true, 0, PlatformSpawnItem::Random, LevelSpawnItem::Random);
    // Without this and the next check the loop could pass on a batch that made no platform at all.
    ASSERT_GT(r.count, 0);
    EXPECT_FALSE(All<PlatformController>().empty());
    for (auto* p : All<PlatformController>()) EXPECT_TRUE(p->IsEmpty());
    EXPECT_TRUE(All<CollectableController>().empty());
}

// Despite the name, a platform that never had an item accepts the diamond too. Only the one whose
// life still stands refuses.
TEST_F(SpawningTest, TheGoldsDiamondGoesOnlyOnPlatformsWhoseItemWasTaken) {
    Ready(GameMode::Arcade, 0);
    Spawner::DoSpawn(2, {Level(2,
                               {{1, PlatformSpawnItem::Gold},
                                {3, PlatformSpawnItem::Life},
                                {5, PlatformSpawnItem::None},
                                {7, PlatformSpawnItem::Magnet}},
                               0, 8)});
    auto platforms = All<PlatformController>();
    ASSERT_EQ(platforms.size(), 4u);
    // The gold is taken (dissolving), the life still stands, the third never had anything, the magnet
    // is gone altogether.
    platforms[0]->AssociatedObject->GetComponent<CollectableController>()->HandlePlayerCollision();
    engine::Destroy(platforms[3]->AssociatedObject.get());
    // Lets the destruction asked for above take effect before the platforms are queried.
    Frames(1);
    // Cleared before the requests, so that a pause cannot be the reason for a null result.
    diamondSpawner->ShouldSpawnPause = false;
    std::vector<bool> got;
    for (auto* p : platforms)
        got.push_back(Spawner::SpawnItemForPlatformIfEmpty(p->gameObject(), PlatformSpawnItem::Diamond) !=
                      nullptr);
    EXPECT_EQ(got, (std::vector<bool>{true, false, true, true}));
    // Only diamonds are put, and a platform with its new diamond keeps it.
    EXPECT_EQ(Spawner::SpawnItemForPlatformIfEmpty(platforms[2]->gameObject(), PlatformSpawnItem::Diamond),
              nullptr);
    EXPECT_EQ(Spawner::SpawnItemForPlatformIfEmpty(platforms[2]->gameObject(), PlatformSpawnItem::Gold),
              nullptr);
    // Platform 2 began with nothing, so whatever it holds now was put there by the request above.
    auto* made = platforms[2]->AssociatedObject->GetComponent<CollectableController>();
    EXPECT_EQ(made->Type, PlatformSpawnItem::Diamond);
    EXPECT_EQ(made->Platform.get(), platforms[2]->gameObject());
    EXPECT_EQ(made->value, static_cast<float>(SpawnNumbers::DiamondValue()));
}

// Platforms are found in spawn order: level 1 columns 3 and 5, then level 2 column 4. Only the
// middle one starts with an item.
TEST_F(SpawningTest, TheDiamondAreaFillsEmptyPlatformsItTouchesUnlessPaused) {
    Ready(GameMode::Arcade, 0);
    Spawner::DoSpawn(1, {Level(1, {{3, PlatformSpawnItem::None}, {5, PlatformSpawnItem::Life}}, 1, 7)});
    Spawner::DoSpawn(2, {Level(2, {{4, PlatformSpawnItem::None}}, 1, 7)});
    Place(1, 4);
    diamondSpawner->SetShouldSpawnPause(true);  // a flight
    diamondArea->SetActive(true);
    Frames(2);
    // The one collectable is the life that was spawned with level 1; the two empty platforms were
    // left alone during the pause.
    EXPECT_EQ(All<CollectableController>().size(), 1u);
    // The area is switched off and frames are run before the pause is lifted, so that the second
    // activation meets the platforms afresh instead of continuing the earlier contact.
    diamondArea->SetActive(false);
    Frames(2);
    diamondSpawner->SetShouldSpawnPause(false);
    diamondArea->SetActive(true);
    Frames(2);
    auto platforms = All<PlatformController>();
    std::vector<PlatformSpawnItem> items;
    for (auto* p : platforms)
        items.push_back(p->IsEmpty() ? PlatformSpawnItem::None
                                     : p->AssociatedObject->GetComponent<CollectableController>()->Type);
    // The life in the middle shows that an occupied platform keeps what it has.
    EXPECT_EQ(items, (std::vector<PlatformSpawnItem>{PlatformSpawnItem::Diamond, PlatformSpawnItem::Life,
                                                     PlatformSpawnItem::Diamond}));
}

TEST_F(SpawningTest, TheSpawnerControllerTakesItsHandlersAwayWhenItsSceneGoes) {
    Ready(GameMode::Arcade, 0);
    Spawner::SpawnLevels(1, ColumnSet{4}, 10, false, 0, PlatformSpawnItem::Random, LevelSpawnItem::Random);
    const std::size_t before = All<PlatformController>().size();
    // Shows that planning did create objects while the controller was alive; otherwise the equal
    // count at the end would prove nothing.
    EXPECT_GT(before, 0u);
    engine::Destroy(rig.spawner->gameObject());
    Frames(1);
    // The setters are called for their results: a false one means no handler was left behind by
    // the destroyed controller.
    EXPECT_FALSE(Spawner::SetPlannedLevelsHandler({}));
    EXPECT_FALSE(Spawner::SetRepaintHandler({}));
    EXPECT_FALSE(Spawner::Wrapper);
    // Planning may still be called without the controller. It continues at level 11, after the ten
    // levels above, and must add no platform.
    Spawner::SpawnLevels(11, ColumnSet{4}, 10, false, 5, PlatformSpawnItem::Random, LevelSpawnItem::Random);
    EXPECT_EQ(All<PlatformController>().size(), before);
}

}  // namespace

namespace {
// Adds nothing to its base; it gives the sound test a suite name of its own while sharing the
// fixture.
class MarkerSoundTest : public SpawningTest {};

TEST_F(MarkerSoundTest, PassingTheHighScoreBarSoundsEveryTimeAndANumberNever) {
    AddAudioManager(engine::GameObject::Create("Audio"));
    Ready(GameMode::Arcade, 20);
    Spawner::DoSpawn(20, {Level(20, {{4, PlatformSpawnItem::None}}, 1, 8)});
    // Counts from the start of the test, not since the last call, by looking for the clip's name
    // among the recorded Play calls.
    auto plays = [&] {
        int n = 0;
        for (const auto& c : backend.audio().calls())
            n += c.kind == engine::HeadlessAudioDevice::Call::Kind::Play &&
                 c.clip.find("HighScoreBar") != std::string::npos;
        return n;
    };
    // With levels 4 apart these are 80.3 and 81.6.
    const float bar = grid::LevelY(20) + 0.3f, number = grid::LevelY(20) + 1.6f;
    // Going back to 0 after each stop ends the contact, so the second visit to the bar counts as a
    // new pass. The bar is visited twice and the number once, hence 2 plays. The player is set
    // down at each height rather than moved through the heights between, so the jump from 81.6 to
    // 0 does not count as passing the bar.
    for (float y : {number, 0.0f, bar, 0.0f, bar, 0.0f}) {
        player->transform()->SetPosition({0, y, 0});
        Frames(3);
    }
    EXPECT_EQ(plays(), 2);
}
}  // namespace
