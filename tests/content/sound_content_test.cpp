// The shipped sounds: every clip the audio manager is given loads, starts at once and has the character
// its name promises (rewards rise, hurts fall, buttons are soft clicks, the rocket roars and loops
// without a seam, three bombs, three cheerful music loops that join without a click); every sound named
// has a recipe and every recipe is played; levels keep the rules; the positional carrier is fully 3D.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "base/static_services.h"
#include "content/audio_content.h"
#include "content/sound_report.h"
#include "content/templates.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/audio_synth.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "scene/audio_manager.h"
#include "support/game_folders.h"

using namespace engine;

namespace {
using Clip = AudioManager::Clip;

float Peak(const AudioClip& c, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    int peak = 0;
    for (std::size_t i = from; i < std::min(to, c.samples.size()); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(c.samples[i])));
    return peak / 32768.0f;
}

// Seconds until the clip first reaches a tenth of its peak.
float Onset(const AudioClip& c) {
    const float threshold = Peak(c) * 0.1f * 32768.0f;
    for (std::size_t i = 0; i < c.samples.size(); ++i)
        if (std::abs(static_cast<float>(c.samples[i])) >= threshold)
            return static_cast<float>(i) / kAudioSampleRate;
    return c.length();
}

// Crossings of zero per second over the loud part of a stretch: a pitch estimate for tonal sounds.
float Pitch(const AudioClip& c, float fromFraction, float toFraction) {
    const std::size_t n = c.samples.size();
    const auto from = static_cast<std::size_t>(n * fromFraction),
               to = static_cast<std::size_t>(n * toFraction);
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((c.samples[i - 1] < 0) != (c.samples[i] < 0)) ++crossings;
    return crossings / 2.0f / (static_cast<float>(to - from) / kAudioSampleRate);
}

float Rms(const AudioClip& c, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(c.samples[i]) * c.samples[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)) / 32768.0);
}

// The share of the clip's energy that a one-pole low-pass at `hz` lets through.
float LowShare(const AudioClip& c, float hz) {
    const double a = 1 - std::exp(-2 * M_PI * hz / kAudioSampleRate);
    double low = 0, all = 0, y = 0;
    for (std::int16_t s : c.samples) {
        y += a * (s - y);
        low += y * y;
        all += static_cast<double>(s) * s;
    }
    return static_cast<float>(low / all);
}

// The step across a loop's join against the largest step within 10 ms either side of it: above 1, the
// join jumps further than the waveform ever moves there, which is heard as a click.
double JoinStepRatio(const AudioClip& c) {
    const std::size_t n = c.samples.size(), w = kAudioSampleRate / 100;
    int inside = 1;
    for (std::size_t i = 1; i < w; ++i) {
        inside = std::max(inside, std::abs(c.samples[i] - c.samples[i - 1]));
        inside = std::max(inside, std::abs(c.samples[n - i] - c.samples[n - i - 1]));
    }
    return std::abs(c.samples[0] - c.samples[n - 1]) / static_cast<double>(inside);
}

// Whether every note of the song's patterns ("C#5:0.5", chords "C4+E4"; grids, hits and rests aside)
// belongs to one major scale.
bool InOneMajorScale(const nlohmann::json& patterns) {
    std::set<int> classes;
    for (const auto& [name, pattern] : patterns.items())
        for (const auto& [part, notes] : pattern.items()) {
            if (!notes.is_array()) continue;
            for (const auto& n : notes) {
                std::string text = n.is_string() ? n.get<std::string>() : n.value("note", "");
                text = text.substr(0, text.find_first_of(":@"));
                std::stringstream chord(text);
                for (std::string pitch; std::getline(chord, pitch, '+');) {
                    const float f = NoteFrequency(pitch);
                    if (f <= 0) continue;
                    classes.insert(((static_cast<int>(std::lround(12 * std::log2(f / 440.0))) % 12) + 12) %
                                   12);
                }
            }
        }
    for (int tonic = 0; tonic < 12; ++tonic) {
        bool fits = true;
        for (int c : classes) {
            const int degree = (c - tonic + 12) % 12;
            fits = fits && (degree == 0 || degree == 2 || degree == 4 || degree == 5 || degree == 7 ||
                            degree == 9 || degree == 11);
        }
        if (fits) return true;
    }
    return false;
}

// Sound names in the game's code and data: "Sounds/Name" anywhere, and Sound("Name") or Music("Name") in
// the audio content's table.
std::set<std::string> SoundsNamedInTheSources() {
    const std::filesystem::path root = std::filesystem::path(HOPSPIRE_TEST_DIR).parent_path();
    const std::regex literal(R"re("Sounds/([A-Za-z0-9_]+)")re");
    const std::regex call(R"re(\b(?:Sound|Music)\("([A-Za-z0-9_]+)"\))re");
    std::set<std::string> named;
    std::vector<std::string> folders = GameFolders();
    for (const char* f : {"app", "content", "vocabulary"}) folders.emplace_back(f);
    for (const std::string& folder : folders) {
        if (!std::filesystem::exists(root / folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".json")) continue;
            if (entry.path().parent_path().filename() == "Sounds") continue;  // the recipes themselves
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (const std::regex* re : {&literal, &call})
                for (std::sregex_iterator m(text.begin(), text.end(), *re), end; m != end; ++m)
                    named.insert("Sounds/" + (*m)[1].str());
        }
    }
    return named;
}

class SoundContentTest : public ::testing::Test {
  protected:
    SoundContentTest() {
        ResetStaticServices();
        RegisterTemplates(engine);
        audio = AddAudioManager(GameObject::Create("Managers"));
        // Clips are made when first played; these tests listen to every one of them.
        AudioClips::FinishAll();
    }
    ~SoundContentTest() override {
        ResetStaticServices();
        AudioClips::FinishAll();
    }

    Engine engine;
    HeadlessBackend backend{engine, 1.0f / 60.0f};
    AudioManager* audio = nullptr;
};
}  // namespace

TEST_F(SoundContentTest, EveryEffectStartsAtOnceWithoutClipping) {
    for (int t = 0; t <= ToInt(AudioType::UnlockChar); ++t) {
        const auto type = static_cast<AudioType>(t);
        const Clip clip = audio->ClipFor(type);
        if (type == AudioType::Collison) {
            EXPECT_EQ(clip, nullptr);
            continue;
        }
        ASSERT_NE(clip, nullptr) << t;
        EXPECT_GT(Peak(*clip), 0.1f) << clip->name;
        EXPECT_LT(Peak(*clip), 0.95f) << clip->name;
        EXPECT_LT(Onset(*clip), 0.005f) << clip->name;
        EXPECT_LT(clip->length(), 2.0f) << clip->name;
    }
    for (const Clip& clip :
         {audio->rocket2, audio->barrierCollison, audio->cannonFire, audio->cannonBallExplosion}) {
        EXPECT_GT(Peak(*clip), 0.2f) << clip->name;
        EXPECT_LT(Peak(*clip), 0.95f) << clip->name;
        EXPECT_LT(Onset(*clip), 0.005f) << clip->name;
    }
    ASSERT_EQ(audio->bombClips.size(), 3u);
    for (const Clip& clip : audio->bombClips) {
        EXPECT_GT(Peak(*clip), 0.2f) << clip->name;
        EXPECT_LT(Onset(*clip), 0.005f) << clip->name;
    }
}

TEST_F(SoundContentTest, RewardsRiseAndHurtsFall) {
    for (AudioType type :
         {AudioType::Jump, AudioType::Diamond, AudioType::Life, AudioType::Box, AudioType::Magnet,
          AudioType::Gold, AudioType::HighScore, AudioType::OpenBox, AudioType::PowerUp,
          AudioType::HighScoreBar, AudioType::UnlockChar, AudioType::UpgradeStats}) {
        const Clip clip = audio->ClipFor(type);
        EXPECT_GT(Pitch(*clip, 0.55f, 0.85f), Pitch(*clip, 0, 0.3f) * 1.05f) << clip->name;
    }
    for (AudioType type :
         {AudioType::Fall, AudioType::Poison, AudioType::Enermy, AudioType::Trap, AudioType::end}) {
        const Clip clip = audio->ClipFor(type);
        EXPECT_LT(Pitch(*clip, 0.55f, 0.85f), Pitch(*clip, 0, 0.3f) * 0.95f) << clip->name;
    }
}

TEST_F(SoundContentTest, ButtonsAreSoftShortClicks) {
    ASSERT_EQ(audio->buttons.size(), 4u);
    // Softer than every effect of play, by loudness and by peak.
    float quietestReward = INFINITY, lowestRewardPeak = INFINITY;
    for (const Clip& clip : {audio->jump, audio->diamond, audio->gold, audio->life, audio->box, audio->magnet,
                             audio->powerUp, audio->highScoreBar}) {
        quietestReward = std::min(quietestReward, MeasureLevels(*clip).rmsDb);
        lowestRewardPeak = std::min(lowestRewardPeak, Peak(*clip));
    }
    for (const Clip& clip : audio->buttons) {
        EXPECT_LT(clip->length(), 0.25f) << clip->name;
        EXPECT_LT(MeasureLevels(*clip).rmsDb, quietestReward - 6) << clip->name;
        EXPECT_LT(Peak(*clip), lowestRewardPeak) << clip->name;
        EXPECT_LT(Onset(*clip), 0.002f) << clip->name;
    }
}

TEST_F(SoundContentTest, TheRocketRoarsAndLoopsWithoutASeam) {
    const AudioClip& loop = *audio->rocket2;
    ASSERT_GT(loop.length(), 1.0f);
    EXPECT_LE(JoinStepRatio(loop), 1.0);
    // Level all the way through, the join included: no dip or swell in any tenth of a second.
    const std::size_t n = loop.samples.size(), tenth = kAudioSampleRate / 10;
    const float level = Rms(loop, 0, n);
    for (std::size_t at = 0; at + tenth <= n; at += tenth / 2)
        EXPECT_NEAR(Rms(loop, at, at + tenth), level, level * 0.2f) << at;
    // A roar: most of its energy lies under about 700 Hz.
    EXPECT_GT(LowShare(loop, 700), 0.6f);
    // The start clip is a rising ignition.
    EXPECT_GT(Pitch(*audio->rocket1, 0.55f, 0.85f), Pitch(*audio->rocket1, 0, 0.3f));
}

TEST_F(SoundContentTest, ThreeBombVariantsThatDiffer) {
    ASSERT_GE(audio->bombClips.size(), 3u);
    for (std::size_t i = 0; i < audio->bombClips.size(); ++i)
        for (std::size_t j = i + 1; j < audio->bombClips.size(); ++j)
            EXPECT_NE(audio->bombClips[i]->samples, audio->bombClips[j]->samples) << i << " and " << j;
}

TEST_F(SoundContentTest, ThreeCheerfulMusicLoopsOfHalfAMinuteOrMore) {
    ASSERT_EQ(audio->bgm.size(), 3u);
    EXPECT_EQ(audio->bgm.back()->name, "Sounds/MusicMenu");
    AudioClips::FinishAll();
    for (const Clip& clip : audio->bgm) {
        EXPECT_GE(clip->length(), 30.0f) << clip->name;
        EXPECT_LE(clip->length(), kMaxClipSeconds) << clip->name;
        EXPECT_GT(Peak(*clip), 0.2f) << clip->name;
        EXPECT_LE(JoinStepRatio(*clip), 1.0) << clip->name << ": the end steps onto the start";
        // Written as a song, 100 to 140 beats a minute, every note of one major scale.
        const DataAsset recipe = Assets::LoadData(clip->name);
        ASSERT_TRUE(recipe.json.contains("song")) << clip->name;
        const float bpm = recipe.json["song"]["bpm"].get<float>();
        EXPECT_GE(bpm, 100) << clip->name;
        EXPECT_LE(bpm, 140) << clip->name;
        EXPECT_TRUE(InOneMajorScale(recipe.json["song"]["patterns"])) << clip->name;
    }
}

TEST_F(SoundContentTest, TheLoopCheckCatchesAClick) {
    // A sine cut a quarter of the way into a cycle steps from its peak back to zero at the join.
    AudioClip cut;
    for (int i = 0; i < 4410; ++i)
        cut.samples.push_back(
            static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 100.25 * i / kAudioSampleRate)));
    EXPECT_GT(JoinStepRatio(cut), 3.0);
}

TEST_F(SoundContentTest, EverySoundNamedHasARecipeAndEveryRecipeIsUsed) {
    // Held by the audio manager and its carrier template: every file under Sounds/ must be among them.
    std::set<std::string> held;
    for (int t = 0; t <= ToInt(AudioType::UnlockChar); ++t)
        if (const Clip c = audio->ClipFor(static_cast<AudioType>(t))) held.insert(c->name);
    for (const Clip& c :
         {audio->rocket2, audio->barrierCollison, audio->cannonFire, audio->cannonBallExplosion})
        held.insert(c->name);
    for (const auto* list : {&audio->bombClips, &audio->bgm, &audio->buttons})
        for (const Clip& c : *list) held.insert(c->name);
    GameObject* carrier = engine.Instantiate(audio->_audio3DPrefab, {0, 0, 0});
    ASSERT_NE(carrier, nullptr);
    held.insert(carrier->GetComponentInChildren<AudioSource>(true)->clip()->name);

    std::set<std::string> files;
    for (const std::string& path : Assets::ListFolder("Sounds", ".json")) files.insert(path);
    EXPECT_EQ(held, files) << "a recipe nothing plays, or a clip with no recipe of its own";

    // Named anywhere in the game's code or data: each has its recipe.
    const std::set<std::string> named = SoundsNamedInTheSources();
    EXPECT_GE(named.size(), files.size()) << "the scan finds the audio content's own table";
    for (const std::string& name : named) EXPECT_TRUE(files.count(name)) << name << " has no recipe";
}

TEST_F(SoundContentTest, LevelsKeepTheRulesInEveryKind) {
    const std::vector<SoundLevels> sounds = MeasureSounds();
    ASSERT_EQ(sounds.size(), Assets::ListFolder("Sounds", ".json").size());
    const std::set<std::string> kinds = {"button", "reward", "hurt", "fanfare", "impact", "rocket", "music"};
    for (const SoundLevels& s : sounds) EXPECT_TRUE(kinds.count(s.kind)) << s.path << ": kind " << s.kind;
    for (const std::string& p : LevelProblems(sounds)) ADD_FAILURE() << p;
}

TEST(SoundLevelRulesTest, PeaksKindsAndSpreadsAreChecked) {
    auto s = [](const char* path, const char* kind, float peak, float rms) {
        SoundLevels l;
        l.path = path;
        l.kind = kind;
        l.levels.peakDb = peak;
        l.levels.rmsDb = rms;
        return l;
    };
    EXPECT_TRUE(
        LevelProblems({s("A", "hurt", -1.5f, -14), s("B", "hurt", -3, -11.1f), s("C", "button", -1, -30)})
            .empty());
    const std::vector<std::string> problems = LevelProblems(
        {s("Loud", "hurt", -2, -10), s("Soft", "hurt", -2, -13.5f), s("Hot", "button", -0.5f, -20),
         s("Stray", "", -6, -20), s("Mute", "button", -INFINITY, -INFINITY)});
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_NE(problems[0].find("Hot peaks at -0.5 dBFS"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("Stray names no kind"), std::string::npos) << problems[1];
    EXPECT_NE(problems[2].find("Mute is silent"), std::string::npos) << problems[2];
    EXPECT_NE(problems[3].find("kind hurt: Loud is 3.5 dB RMS louder than Soft"), std::string::npos)
        << problems[3];
}

TEST_F(SoundContentTest, ThePositionalCarrierIsRegisteredAndFullyPositional) {
    for (const std::string& path : RegisteredTemplatePaths()) EXPECT_TRUE(engine.HasTemplate(path)) << path;
    EXPECT_EQ(audio->_audio3DPrefab, TemplatePaths::Audio3D);
    audio->Play3DAudio(AudioType3D::Bomb, {0, 4, 0});
    ASSERT_EQ(audio->_playingSounds.size(), 1u);
    const AudioSource& s = *audio->_playingSounds[0];
    EXPECT_EQ(s.spatialBlend(), 1);
    EXPECT_EQ(s.minDistance(), kAudio3DMinDistance);
    EXPECT_EQ(s.maxDistance(), kAudio3DMaxDistance);
    EXPECT_EQ(s.clip()->name, "Sounds/Bomb1");
    EXPECT_EQ(backend.audio().calls().back().clip, "Sounds/Bomb1");
}
