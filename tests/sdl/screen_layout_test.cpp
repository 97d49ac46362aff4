// What the player reads during a run, measured as the desktop backend lays its text out: the heads-up
// display with every character's most life slots and the longest level numbers, and the level markers
// of every wall layout, in English and in Chinese. Nothing may leave the screen, overlap the lives, or
// reach behind a wall.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/camera.h"
#include "engine/platform.h"
#include "engine/world_text.h"
#include "run/player_stats_controller.h"
#include "run/run_fixture.h"
#include "scene/camera_controller.h"
#include "scene/camera_keep_in_view.h"
#include "sdl_fixture.h"
#include "vocabulary/grid.h"
#include "world/level_text_object_controller.h"

namespace {
using engine::Rect;

std::string Show(const Rect& r) {
    std::ostringstream s;
    s << "[" << r.x << ", " << r.x + r.width << "] x [" << r.y << ", " << r.y + r.height << "]";
    return s.str();
}
bool Overlap(const Rect& a, const Rect& b) {
    const float e = 0.5f;  // touching is fine
    return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height &&
           b.y + e < a.y + a.height;
}
bool Inside(const Rect& inner, const Rect& outer, float e = 1e-3f) {
    return inner.x >= outer.x - e && inner.y >= outer.y - e &&
           inner.x + inner.width <= outer.x + outer.width + e &&
           inner.y + inner.height <= outer.y + outer.height + e;
}
Rect Union(const Rect& a, const Rect& b) {
    if (a.width <= 0 && a.height <= 0) return b;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Where the text of a command is drawn, in the command's own space (world units or layout points): the
// pieces the backend lays out, each as wide as its advance and as high as its font's line. `pixels` is
// how many pixels one unit of that space takes on the screen.
Rect Ink(const engine::DrawCommand& c, const engine::TextBlock& block, engine::sdl::TextRenderer& text,
         float pixels) {
    EXPECT_NEAR(c.transform.b, 0, 1e-5f);
    EXPECT_NEAR(c.transform.c, 0, 1e-5f);
    const float scale = c.transform.a;  // space units per local unit
    const float ppu = scale * pixels;
    const auto pieces = text.Layout(block, c.size.x * ppu, c.size.y * ppu, ppu);
    const engine::Vector2 lowerLeft = c.transform.Apply({-c.pivot.x * c.size.x, -c.pivot.y * c.size.y});
    const float top = lowerLeft.y + c.size.y * scale;
    Rect ink{0, 0, 0, 0};
    bool any = false;
    for (const auto& p : pieces) {
        const Rect r{lowerLeft.x + p.x / pixels, top - (p.y + p.height) / pixels, p.width / pixels,
                     p.height / pixels};
        ink = any ? Union(ink, r) : r;
        any = true;
    }
    return ink;
}

struct Reader {
    CharacterId character;
    const char* language;
};
std::ostream& operator<<(std::ostream& os, const Reader& r) {
    return os << "character " << ToInt(r.character) << " in " << r.language;
}
}  // namespace

class ScreenLayoutTest : public RunTest {
  protected:
    // These tests read every frame as drawn: its ink and the layout drawing it leaves.
    ScreenLayoutTest() { backend.KeepFrames(); }
    static void SetUpTestSuite() {
        sdltest::UseDummyDrivers();
        if (!fonts_) fonts_ = new engine::sdl::FontLibrary(engine::sdl::LocateFonts());
    }
    ~ScreenLayoutTest() override { engine::SetLanguageOverride(""); }
    void StartRunAtMaxGrades(CharacterId who, GameMode mode = GameMode::Arcade) {
        StartUp();
        for (auto& c : CharacterManager::Instance()->CharacterList)
            for (StatsModel& s : c->statsList)
                s.charStatsGrade = s.charStatsInfoModel ? s.charStatsInfoModel->maxLevel : 0;
        StartRun(mode, who);
    }
    // Each text command of the frame whose object is `o` or lies under it, with its ink, at `pixels`
    // screen pixels per unit of its space.
    std::vector<Rect> TextInk(const engine::DrawList& list, bool world, const engine::GameObject* o,
                              float pixels) {
        std::vector<Rect> out;
        for (const engine::DrawCommand& c : world ? list.world : list.ui) {
            if (c.kind != engine::DrawKind::Text || c.text < 0) continue;
            auto* source = reinterpret_cast<engine::GameObject*>(c.source);
            bool under = false;
            for (engine::Transform* t = source ? source->transform() : nullptr; t && !under; t = t->parent())
                under = t->gameObject() == o;
            if (under) out.push_back(Ink(c, list.texts[static_cast<std::size_t>(c.text)], text(), pixels));
        }
        return out;
    }
    engine::sdl::TextRenderer& text() { return canvas_.drawer().text(); }

    static inline engine::sdl::FontLibrary* fonts_ = nullptr;
    sdltest::Canvas canvas_{8, 8, *fonts_};
};

class HudLayoutTest : public ScreenLayoutTest, public ::testing::WithParamInterface<Reader> {};

TEST_P(HudLayoutTest, EveryLifeSlotShowsAndTheLongestNumbersKeepClearOfThem) {
    engine::SetLanguageOverride(GetParam().language);
    StartRunAtMaxGrades(GetParam().character);
    const int slots =
        static_cast<int>(PlayerStatsController::Instance().ValueForStats(CharacterStats::LifeSlot));
    ASSERT_EQ(static_cast<int>(screen()->display.lifeImages.size()), slots);
    const Rect screenRect{0, 0, engine::kReferenceWidth, engine::kReferenceHeight};
    auto rectOf = [](const engine::GameObject* o) {
        return o->GetComponent<engine::RectTransform>()->CanvasRect();
    };
    engine::GameObject* pause = engine::GameObject::Find("PauseButton");
    ASSERT_NE(pause, nullptr);

    // Each slot a picture of its own, wholly on the screen, of a size that reads.
    std::vector<Rect> lives;
    for (const auto& img : screen()->display.lifeImages) {
        ASSERT_TRUE(img->gameObject()->activeInHierarchy());
        const Rect r = rectOf(img->gameObject());
        EXPECT_TRUE(Inside(r, screenRect)) << Show(r);
        EXPECT_GE(std::min(r.width, r.height), 40) << Show(r);
        for (const Rect& other : lives) EXPECT_FALSE(Overlap(r, other)) << Show(r) << " and " << Show(other);
        EXPECT_FALSE(Overlap(r, rectOf(pause))) << Show(r);
        lives.push_back(r);
    }

    // The counters at their longest: the level at 99,999, diamonds and boxes at many digits, on screens of
    // two sizes (glyph sizes round differently).
    for (const int level : {7, 99, 999, 9999, 10000, 99999}) {
        screen()->UpdateLevel(level);
        screen()->UpdateDiamond(99999);
        screen()->UpdateBonusBox(999);
        Frame();
        for (const float pixels : {1.0f, 1.5f}) {
            const auto levelInk =
                TextInk(backend.drawList(), false,
                        screen()->display.levelText->transform()->parent()->gameObject(), pixels);
            ASSERT_EQ(levelInk.size(), 2u) << "the level and its shadow";
            std::vector<Rect> counters;
            for (const engine::Text* t :
                 {screen()->display.diamondText.get(), screen()->display.bonusBoxText.get()})
                for (const Rect& r :
                     TextInk(backend.drawList(), false, t->transform()->parent()->gameObject(), pixels))
                    counters.push_back(r);
            ASSERT_EQ(counters.size(), 4u);
            for (const Rect& ink : levelInk) {
                EXPECT_TRUE(Inside(ink, screenRect)) << "level " << level << ": " << Show(ink);
                for (const Rect& life : lives)
                    EXPECT_FALSE(Overlap(ink, life))
                        << "level " << level << ": " << Show(ink) << " and the life at " << Show(life);
                EXPECT_FALSE(Overlap(ink, rectOf(pause))) << "level " << level << ": " << Show(ink);
                for (const Rect& c : counters)
                    EXPECT_FALSE(Overlap(ink, c)) << "level " << level << ": " << Show(ink);
            }
            for (const Rect& c : counters) {
                EXPECT_TRUE(Inside(c, screenRect)) << Show(c);
                for (const Rect& life : lives) EXPECT_FALSE(Overlap(c, life)) << Show(c);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, HudLayoutTest,
                         ::testing::Values(Reader{CharacterId::Robin, "en"}, Reader{CharacterId::Molly, "en"},
                                           Reader{CharacterId::Baby, "en"}, Reader{CharacterId::Bird, "en"},
                                           Reader{CharacterId::Robin, "zh-CN"},
                                           Reader{CharacterId::Molly, "zh-CN"},
                                           Reader{CharacterId::Baby, "zh-CN"},
                                           Reader{CharacterId::Bird, "zh-CN"}),
                         [](const auto& info) {
                             return std::to_string(ToInt(info.param.character)) +
                                    (std::string(info.param.language) == "en" ? "_en" : "_zh");
                         });

// More slots than any character has today still keep to the life panel, in two rows of smaller icons.
TEST_F(ScreenLayoutTest, MoreLifeSlotsThanTheGridHoldsShrinkTheIconsInsideThePanel) {
    StartRun();
    screen()->InitializeUI(12, 7, "Sprites/Characters/Robin/Life", "Sprites/Abilities/Life",
                           engine::Color::White(), engine::Color::White());
    Frame();
    const Rect panel = screen()->display.lifePanel->GetComponent<engine::RectTransform>()->CanvasRect();
    ASSERT_EQ(screen()->display.lifeImages.size(), 12u);
    std::vector<Rect> seen;
    for (const auto& img : screen()->display.lifeImages) {
        const Rect r = img->gameObject()->GetComponent<engine::RectTransform>()->CanvasRect();
        EXPECT_TRUE(Inside(r, panel)) << Show(r) << " outside " << Show(panel);
        for (const Rect& o : seen) EXPECT_FALSE(Overlap(r, o));
        seen.push_back(r);
    }
}

class MarkerLayoutTest : public ScreenLayoutTest, public ::testing::WithParamInterface<const char*> {};

// Every pair of walls a level can have (at least one platform column between them), level numbers up to
// five digits and the high-score caption: the text lies between the walls' inner faces, inside the view
// of the camera at rest, and within its own level's band of wall pieces.
TEST_P(MarkerLayoutTest, MarkerTextsStayBetweenTheWallsAndOnTheScreenAtEveryColumn) {
    engine::SetLanguageOverride(GetParam());
    StartRun();
    const float half = CameraController::NormalSize * engine::Camera::aspect();
    const float pixels = engine::kReferenceWidth / (2 * half);  // a 720 point wide window
    for (int left = 0; left <= 6; ++left)
        for (int right = left + 2; right <= 8; ++right)
            for (const int level : {10, 990, 9990, 99990}) {
                LevelDataModel r;
                r.LevelIndex = level;
                r.LeftWallIndex = left;
                r.RightWallIndex = right;
                engine::GameObject* number = Spawner::DoSpawnLevelLine(r);
                engine::GameObject* best = Spawner::DoSpawnHighScoreLine(r);
                ASSERT_TRUE(number && best);
                engine::DrawList list;
                eng.BuildDrawList(list);
                // The view of the camera at rest while the player stands on a column: the player's middle
                // kept its margin inside the view's side. What the views from two columns share, between
                // the walls:
                auto cameraAt = [&](int column) {
                    const float x = grid::ColumnX(column), keep = half - CameraKeepInView::kComfortMargin;
                    return std::clamp(0.0f, x - keep, x + keep);
                };
                auto shared = [&](int from, int to) {
                    const float l = std::max(grid::ColumnX(left) + 1, cameraAt(to) - half);
                    const float r = std::min(grid::ColumnX(right) - 1, cameraAt(from) + half);
                    return Rect{l, grid::LevelY(level) - 2, r - l, 4};
                };
                // Always seen whole from the level's own platforms; seen whole from every column whenever
                // the walls leave it room in the middle.
                const Rect own = shared(left + 1, right - 1), everywhere = shared(1, 7);
                const Rect allowed = everywhere.width >= 2.5f ? everywhere : own;
                ASSERT_GT(own.width, 2) << "walls " << left << " and " << right;
                for (engine::GameObject* marker : {number, best})
                    for (const float scale : {1.0f, 2.0f}) {
                        const auto ink = TextInk(list, true, marker, pixels * scale);
                        ASSERT_EQ(ink.size(), 1u);
                        EXPECT_TRUE(Inside(ink[0], allowed))
                            << (marker == best ? "the high-score caption" : "the number") << " of level "
                            << level << " between walls " << left << " and " << right << ": " << Show(ink[0])
                            << " outside " << Show(allowed);
                        // Still big enough to read: at least a third of a level number's usual line.
                        EXPECT_GE(ink[0].height, 0.4f);
                    }
                engine::Destroy(number);
                engine::Destroy(best);
                Frame();
            }
}

INSTANTIATE_TEST_SUITE_P(Languages, MarkerLayoutTest, ::testing::Values("en", "zh-CN"),
                         [](const auto& info) { return std::string(info.param) == "en" ? "en" : "zh"; });
