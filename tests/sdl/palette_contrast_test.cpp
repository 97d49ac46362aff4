// Colours every eye can read: in each of the game's palettes, to a typical eye and under full
// deuteranopia, protanopia and tritanopia, what hurts, what is worth taking, what to stand on and the
// sky behind stay apart. The colours are the ones the game draws: each picture rasterised as the desktop
// draws it, its mean colour over its opaque pixels, multiplied by the tint the game paints it with in that
// palette (found by building and painting what the game builds, content/picture_tints.h).
//
// The measure is CIEDE2000 rather than the WCAG luminance ratio: the simulations keep a colour's
// lightness almost unchanged, so a luminance ratio would barely move under them, while what a dichromat
// loses is the hue and chroma that CIEDE2000 weighs; and the objects are told apart by colour and shape
// at a glance, not read as text. The minimum, kLeastDifference, is about four times the difference seen
// side by side under good light (about 2.3): clear at a glance on a small moving object.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "base/static_services.h"
#include "content/content.h"
#include "content/picture_tints.h"
#include "engine/assets.h"
#include "engine/backend/sdl/picture_cache.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "scene/scene_info_model.h"
#include "support/colour_vision.h"
#include "support/temp_dir.h"
#include "vocabulary/enum_names.h"
#include "world/game_play_scene_manager.h"

namespace {

using colour_vision::Difference;
using colour_vision::Rgb;
using colour_vision::Vision;

constexpr double kLeastDifference = 10;
constexpr Vision kVisions[] = {Vision::Typical, Vision::Deuteranopia, Vision::Protanopia, Vision::Tritanopia};

// ---- the measure itself ----

TEST(ColourVisionTest, Ciede2000MatchesThePublishedPairs) {
    // Pairs and differences from Sharma, Wu and Dalal's table of test data (2005).
    struct Case {
        colour_vision::Lab p, q;
        double expected;
    };
    const Case cases[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0009}, 7.1792},  // hues either side of the wrap
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(colour_vision::DeltaE2000(c.p, c.q), c.expected, 5e-5);
        EXPECT_NEAR(colour_vision::DeltaE2000(c.q, c.p), c.expected, 5e-5) << "symmetric";
    }
}

TEST(ColourVisionTest, TheSimulationsFoldTheAxisEachDeficiencyLosesAndKeepTheGreys) {
    const Rgb red{0.8, 0.2, 0.2}, green{0.35, 0.55, 0.2}, blue{0.2, 0.3, 0.8}, yellowGreen{0.55, 0.8, 0.3};
    // Red against a green of about its lightness: plain to a typical eye, nearly one colour to a
    // deuteranope, much closer to a protanope (who also sees the red darker), still plain to a tritanope.
    const double redGreen = Difference(red, green, Vision::Typical);
    EXPECT_GT(redGreen, 50);
    EXPECT_LT(Difference(red, green, Vision::Deuteranopia), 5);
    EXPECT_LT(Difference(red, green, Vision::Protanopia), 0.35 * redGreen);
    EXPECT_GT(Difference(red, green, Vision::Tritanopia), 0.8 * redGreen);
    // Blue against yellow-green is the tritanope's loss, and no one else's.
    const double blueYellow = Difference(blue, yellowGreen, Vision::Typical);
    EXPECT_LT(Difference(blue, yellowGreen, Vision::Tritanopia), 0.6 * blueYellow);
    EXPECT_GT(Difference(blue, yellowGreen, Vision::Deuteranopia), 0.9 * blueYellow);
    EXPECT_GT(Difference(blue, yellowGreen, Vision::Protanopia), 0.9 * blueYellow);
    for (Vision v : kVisions)
        for (double g : {0.0, 0.25, 0.5, 1.0}) {
            const Rgb s = colour_vision::Simulate({g, g, g}, v);
            EXPECT_NEAR(s.r, g, 2e-3) << colour_vision::NameOf(v);
            EXPECT_NEAR(s.g, g, 2e-3) << colour_vision::NameOf(v);
            EXPECT_NEAR(s.b, g, 2e-3) << colour_vision::NameOf(v);
        }
}

// ---- the palettes ----

// What a player must tell apart, and the pictures that show each. Every picture of a kind is held
// against every picture of the kinds it must stand out from, in every palette: the themes' pictures
// differ a little and a palette may be drawn with any theme's.
enum class Kind { Hazard, Reward, Platform, Wall, Backdrop };
// Each kind's name, and how a picture of it is named in a report line.
struct KindWords {
    const char* name;
    const char* prefix;
};
KindWords WordsOf(Kind k) {
    constexpr KindWords words[] = {{"hazard", "Sprites/Traps/"},  // in the order of Kind
                                   {"reward", "Sprites/Collectables/"},
                                   {"platform", "Sprites/Platforms/"},
                                   {"wall", "Sprites/Walls/"},
                                   {"backdrop", "bgColor"}};
    return words[static_cast<int>(k)];
}

// The pairs that must stay apart. A platform grows out of its wall and may share its colour on purpose;
// every other pair is held.
constexpr std::pair<Kind, Kind> kHeldPairs[] = {
    {Kind::Hazard, Kind::Platform}, {Kind::Hazard, Kind::Wall},       {Kind::Hazard, Kind::Backdrop},
    {Kind::Hazard, Kind::Reward},   {Kind::Reward, Kind::Platform},   {Kind::Reward, Kind::Wall},
    {Kind::Reward, Kind::Backdrop}, {Kind::Platform, Kind::Backdrop}, {Kind::Wall, Kind::Backdrop},
};

// What is worth taking: the three diamonds and the bonus box, which keep their own colours in every
// palette (collectables are never painted from it).
const char* const kRewards[] = {"Sprites/Collectables/Diamond1", "Sprites/Collectables/Diamond2",
                                "Sprites/Collectables/Diamond3", "Sprites/Collectables/Box"};

// The pictures of the other kinds, by asset path: the bodies of the hazards that stand on platforms and
// fly across the levels (the spikes of a trap, the rolling guard, the bat and the spider), which the
// palette paints; the platforms' and walls' bodies of every theme. The backdrop is a plain fill in the
// palette's bgColor. Not held: the barrier's bars and the cannon, painted as the wall they come out of on
// purpose, and the small parts that keep their own colours whatever the palette (spike tips, eyes, the
// cannon's stripes and ball).
struct KindOfPictures {
    Kind kind;
    std::vector<const char*> prefixes;
};
const KindOfPictures kPictures[] = {
    {Kind::Hazard,
     {"Sprites/Traps/Spike", "Sprites/Traps/Guard", "Sprites/Traps/BatWings", "Sprites/Traps/BatBody",
      "Sprites/Traps/SpiderLegs", "Sprites/Traps/SpiderBody"}},
    {Kind::Platform, {"Sprites/Platforms/"}},
    {Kind::Wall, {"Sprites/Walls/"}},
};

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// A platform's and a wall's body, not their textures, decorations and view pieces (drawn over them).
bool IsBody(Kind kind, const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    if (kind == Kind::Platform) return StartsWith(name, "Platform");
    if (kind == Kind::Wall) return StartsWith(name, "Wall") && !StartsWith(name, "WallView");
    return name != "SpikeTips" && name != "GuardHub";
}

struct Shown {
    Kind kind;
    std::string picture;
    Rgb colour;
};

struct Worst {
    double difference = std::numeric_limits<double>::infinity();
    Vision vision = Vision::Typical;
    std::string a, b;
};

Rgb ToRgb(engine::Color c) {
    return {c.r, c.g, c.b};
}

class PaletteContrastTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    PaletteContrastTest() {
        engine::SetDataFolder(data.path());
        ResetStaticServices();
        engine::Assets::SetRoot(HOPSPIRE_CONTENT_DIR);
        engine::Random::Seed(3);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        pictures_ = std::make_unique<engine::sdl::PictureCache>(renderer_);
    }
    ~PaletteContrastTest() override {
        pictures_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        ResetStaticServices();
        engine::SetDataFolder("");
    }

    // The picture's mean colour over its pixels, each counted by its opacity, as the desktop rasterises it.
    Rgb MeanColour(const std::string& path) {
        auto found = means_.find(path);
        if (found != means_.end()) return found->second;
        const engine::sdl::PictureCache::Image* image =
            pictures_->GetWithSurface(engine::Pictures::Intern(path), 96, 96);
        Rgb mean{1, 1, 1};
        if (image && image->surface) {
            const SDL_Surface* s = image->surface;
            double r = 0, g = 0, b = 0, weight = 0;
            for (int y = 0; y < s->h; ++y) {
                const auto* row =
                    reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
                for (int x = 0; x < s->w; ++x) {
                    const Uint32 v = row[x];
                    const double a = (v >> 24) / 255.0;
                    r += a * ((v >> 16) & 0xFF) / 255.0;
                    g += a * ((v >> 8) & 0xFF) / 255.0;
                    b += a * (v & 0xFF) / 255.0;
                    weight += a;
                }
            }
            if (weight > 0) mean = {r / weight, g / weight, b / weight};
        }
        if (!image || !image->surface) ADD_FAILURE() << "cannot rasterise " << path;
        return means_[path] = mean;
    }

    // Everything of the kinds held, as the game draws it in this palette.
    std::vector<Shown> ShownIn(const SceneColorInfoModel& palette) {
        engine::Engine eng;
        RegisterGameContent(eng);
        const std::map<std::string, PictureTint> tints = PictureTints(eng, palette);
        std::vector<Shown> shown{{Kind::Backdrop, "bgColor", ToRgb(palette.bgColor)}};
        for (const char* reward : kRewards) {
            auto tint = tints.find(reward);
            EXPECT_TRUE(tint == tints.end() || tint->second.ui ||
                        tint->second.color == engine::Color::White())
                << reward << " is painted from the palette: hold it by its tint";
            shown.push_back({Kind::Reward, reward, MeanColour(reward)});
        }
        for (const KindOfPictures& k : kPictures) {
            std::size_t before = shown.size();
            for (const auto& [path, tint] : tints) {
                bool named = false;
                for (const char* prefix : k.prefixes) named = named || StartsWith(path, prefix);
                if (!named || !IsBody(k.kind, path)) continue;
                if (tint.ui) continue;  // the interface keeps its own colours
                const engine::Color& t = tint.color;
                const Rgb mean = MeanColour(path);
                shown.push_back({k.kind, path, {mean.r * t.r, mean.g * t.g, mean.b * t.b}});
            }
            EXPECT_GT(shown.size(), before) << "no picture of kind " << WordsOf(k.kind).name << " is drawn";
        }
        return shown;
    }

    TempDir data;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::sdl::PictureCache> pictures_;
    std::map<std::string, Rgb> means_;
};

std::string Hex(Rgb c) {
    char out[8];
    std::snprintf(out, sizeof out, "#%02x%02x%02x", static_cast<int>(c.r * 255 + 0.5),
                  static_cast<int>(c.g * 255 + 0.5), static_cast<int>(c.b * 255 + 0.5));
    return out;
}

// The closest pair of all that must stay apart, under any of the four visions.
Worst WorstPair(const std::vector<Shown>& shown) {
    Worst worst;
    for (const auto& [first, second] : kHeldPairs)
        for (const Shown& a : shown)
            for (const Shown& b : shown) {
                if (a.kind != first || b.kind != second) continue;
                for (Vision v : kVisions)
                    if (const double d = Difference(a.colour, b.colour, v); d < worst.difference)
                        worst = {d, v, a.picture + " " + Hex(a.colour), b.picture + " " + Hex(b.colour)};
            }
    return worst;
}

TEST_F(PaletteContrastTest, APaletteThatHidesWhatMattersFailsTheMinimum) {
    GamePlaySceneManager::InitializeSettings();
    const SceneColorInfoModel& shipped =
        GamePlaySceneManager::SceneColorInfoDict.at(GameplaySceneColor::Blue);
    ASSERT_GE(WorstPair(ShownIn(shipped)).difference, kLeastDifference);
    struct Case {
        const char* what;
        void (*spoil)(SceneColorInfoModel&);
        Kind first, second;
    };
    const Case cases[] = {
        {"platforms in the sky's colour", [](SceneColorInfoModel& p) { p.platformColor = p.bgColor; },
         Kind::Platform, Kind::Backdrop},
        // Red and green of one lightness: apart to a typical eye, one colour to a deuteranope.
        {"red hazards on green walls",
         [](SceneColorInfoModel& p) {
             p.trapBodyColor = p.trapTextureColor = engine::Color(0.8f, 0.2f, 0.2f);
             p.mainColor = engine::Color(0.35f, 0.55f, 0.2f);
         },
         Kind::Hazard, Kind::Wall},
    };
    for (const Case& c : cases) {
        SceneColorInfoModel spoilt = shipped;
        c.spoil(spoilt);
        const std::vector<Shown> shown = ShownIn(spoilt);
        const Worst worst = WorstPair(shown);
        EXPECT_LT(worst.difference, kLeastDifference) << c.what;
        // The closest pair is the spoilt one, not some other.
        const bool named = (worst.a.find(WordsOf(c.first).prefix) != std::string::npos &&
                            worst.b.find(WordsOf(c.second).prefix) != std::string::npos);
        EXPECT_TRUE(named) << c.what << ": " << worst.a << " / " << worst.b;
    }
}

TEST_F(PaletteContrastTest, EveryPaletteKeepsHazardsRewardsPlatformsWallsAndSkyApartForEveryEye) {
    GamePlaySceneManager::InitializeSettings();
    const std::map<GameplaySceneColor, SceneColorInfoModel> palettes(
        GamePlaySceneManager::SceneColorInfoDict.begin(), GamePlaySceneManager::SceneColorInfoDict.end());
    ASSERT_EQ(palettes.size(), 28u);
    std::printf("%-10s %7s  %-13s %s\n", "palette", "worst", "vision", "pair");
    for (const auto& [id, palette] : palettes) {
        const Worst worst = WorstPair(ShownIn(palette));
        const std::string name(::NameOf(id));
        std::printf("%-10s %7.1f  %-13s %s / %s\n", name.c_str(), worst.difference, NameOf(worst.vision),
                    worst.a.c_str(), worst.b.c_str());
        EXPECT_GE(worst.difference, kLeastDifference)
            << name << " under " << NameOf(worst.vision) << ": " << worst.a << " against " << worst.b;
    }
}

}  // namespace
