// `hopspire --sound-report` (length, peak and RMS of every sound, checked against the levelling rules)
// and `hopspire --render-sound NAME FILE.wav` (one sound written out to listen to or look at).
#include "app/hopspire/sound_commands.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/cli_args.h"
#include "content/sound_report.h"
#include "engine/assets.h"
#include "engine/audio_synth.h"

namespace {
// The limits quoted here are only text; the verdict comes from LevelProblems, so the two must be
// changed together.
const char* const kReportUsage =
    "usage: hopspire --sound-report [--content-dir DIR] [--json]\n"
    "\n"
    "Synthesises every sound recipe under Sounds/ and prints its length, peak and RMS (dB against full\n"
    "scale) and how long it took to make, then each kind's RMS spread. Exits with status 1, naming the\n"
    "clips, when a peak is above -1 dBFS or a clip is more than 3 dB RMS louder than another of its kind.\n"
    "\n"
    "options:\n"
    "  --content-dir DIR  read the sounds from DIR/Sounds\n"
    "  --json             print one JSON object instead of text\n"
    "  --help             show this text and exit\n";

// The sample rate is spelled out here while WriteWav uses engine::kAudioSampleRate; keep them in
// step.
const char* const kRenderUsage =
    "usage: hopspire --render-sound NAME FILE.wav [--content-dir DIR]\n"
    "\n"
    "Synthesises the sound NAME (Jump, or Sounds/Jump) and writes it to FILE.wav as 16-bit mono PCM at\n"
    "44100 Hz.\n"
    "\n"
    "options:\n"
    "  --content-dir DIR  read the sounds from DIR/Sounds\n"
    "  --help             show this text and exit\n";

// One decimal, so -3.14 prints as -3.1. A value that is not finite prints as -inf, the level of
// pure silence.
std::string Db(float db) {
    if (!std::isfinite(db)) return "-inf";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", db);
    return buf;
}

// JSON has no infinity or NaN, so such a level becomes null and readers of peakDb and rmsDb must
// accept that.
nlohmann::json Finite(float x) {
    return std::isfinite(x) ? nlohmann::json(x) : nlohmann::json(nullptr);
}

// WAV numbers are little-endian; shifting the bytes out gives the same file on any host. 44100 is
// 0xAC44, so four bytes come out as 44 AC 00 00.
void PutLe(std::ofstream& f, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Replaces an existing file. False means it could not be opened or that some write failed.
bool WriteWav(const std::string& file, const engine::AudioClip& clip) {
    std::ofstream f(file, std::ios::binary);
    if (!f) return false;
    // Two bytes a sample: 44100 samples make 88200 bytes of data.
    const auto data = static_cast<std::uint32_t>(clip.samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    PutLe(f, 36 + data, 4);
    // The trailing space belongs to the four-character chunk name "fmt ".
    f.write("WAVEfmt ", 8);
    PutLe(f, 16, 4);                            // format chunk size
    PutLe(f, 1, 2);                             // PCM
    PutLe(f, 1, 2);                             // mono
    PutLe(f, engine::kAudioSampleRate, 4);      // sample rate
    PutLe(f, engine::kAudioSampleRate * 2, 4);  // bytes a second
    PutLe(f, 2, 2);                             // bytes a frame
    PutLe(f, 16, 2);                            // bits a sample
    f.write("data", 4);
    PutLe(f, data, 4);
    // Negative samples are stored as two's complement: -2 becomes 0xFFFE, written FE FF.
    for (std::int16_t s : clip.samples) PutLe(f, static_cast<std::uint16_t>(s), 2);
    // Flushed before the state is tested, otherwise a full disk might only show when the
    // destructor writes the buffer, after the result was returned.
    f.flush();
    return static_cast<bool>(f);
}
}  // namespace

// Status 0 means all levels passed, 1 that some clip broke a rule, 2 bad arguments or content.
// Help returns as soon as it is met, without reading later arguments.
int RunSoundReportCommand(const std::vector<std::string>& args) {
    bool json = false;
    ArgReader r(args);
    while (r.Next()) {
        if (r.Is("--help") || r.Is("-h")) {
            std::fputs(kReportUsage, stdout);
            return 0;
        } else if (r.Is("--json")) {
            json = true;
        } else if (r.Is("--content-dir")) {
            auto v = r.Value("a folder");
            // Leaving the loop relies on r.error having been set, as the check after it is what
            // turns this into status 2.
            if (!v) break;
            // Takes effect during parsing, so it is in place before any sound is loaded; the last
            // --content-dir given wins.
            engine::Assets::SetRoot(*v);
        } else {
            r.Unknown("hopspire --sound-report");
            break;
        }
    }
    if (!r.error.empty()) {
        std::fprintf(stderr, "hopspire --sound-report: %s\n", r.error.c_str());
        return 2;
    }
    try {
        const std::vector<SoundLevels> sounds = MeasureSounds();
        const std::vector<std::string> problems = LevelProblems(sounds);
        if (json) {
            // Starting from an explicit empty array keeps "clips" in the output even when there
            // are no sounds.
            nlohmann::json out = {{"clips", nlohmann::json::array()}, {"problems", problems}};
            for (const SoundLevels& s : sounds)
                out["clips"].push_back({{"clip", s.path},
                                        {"kind", s.kind},
                                        {"seconds", s.levels.seconds},
                                        {"peakDb", Finite(s.levels.peakDb)},
                                        {"rmsDb", Finite(s.levels.rmsDb)},
                                        {"synthesisMs", s.synthesisSeconds * 1000}});
            std::printf("%s\n", out.dump(2).c_str());
        } else {
            std::fputs(SoundReportText(sounds).c_str(), stdout);
        }
        // Problems go to stderr in both formats, so stdout stays parseable with --json, which also
        // carries them in its own list.
        for (const std::string& p : problems)
            std::fprintf(stderr, "hopspire --sound-report: %s\n", p.c_str());
        return problems.empty() ? 0 : 1;
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "hopspire: bad content: %s\n", e.what());
        return 2;
    }
}

int RunRenderSoundCommand(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    ArgReader r(args);
    while (r.Next()) {
        if (r.Is("--help") || r.Is("-h")) {
            std::fputs(kRenderUsage, stdout);
            return 0;
        } else if (r.Is("--content-dir")) {
            auto v = r.Value("a folder");
            if (!v) break;
            engine::Assets::SetRoot(*v);
        } else if (r.arg().rfind("--", 0) == 0) {
            r.Unknown("hopspire --render-sound");
            break;
        } else {
            positional.push_back(r.arg());
        }
    }
    // Counted only when parsing went well, so an earlier and more exact message is not
    // overwritten.
    if (r.error.empty() && positional.size() != 2) r.error = "needs a sound's name and a .wav file to write";
    if (!r.error.empty()) {
        std::fprintf(stderr, "hopspire --render-sound: %s\n", r.error.c_str());
        return 2;
    }
    std::string path = positional[0];
    // rfind from position 0 is a starts-with test: Jump becomes Sounds/Jump, and Sounds/Jump is
    // left alone.
    if (path.rfind("Sounds/", 0) != 0) path = "Sounds/" + path;
    // Checked ahead of loading so that a mistyped name gets a message with the file looked for,
    // instead of a content error.
    if (!engine::Assets::Exists(path, ".json")) {
        std::fprintf(stderr, "hopspire --render-sound: no sound named '%s' (no %s)\n", positional[0].c_str(),
                     engine::Assets::FileOf(path, ".json").c_str());
        return 2;
    }
    try {
        const engine::DataAsset recipe = engine::Assets::LoadData(path);
        const auto clip = engine::Synthesize(recipe.root(), path);
        // Status 1 is kept for a failed write; bad arguments, unknown names and bad content give
        // 2.
        if (!WriteWav(positional[1], *clip)) {
            std::fprintf(stderr, "hopspire --render-sound: cannot write %s\n", positional[1].c_str());
            return 1;
        }
        // Measured on the clip in memory, once the file has been written successfully.
        const engine::ClipLevels l = engine::MeasureLevels(*clip);
        std::printf("hopspire: wrote %s to %s (%.3f s, peak %s dBFS, RMS %s dBFS)\n", path.c_str(),
                    positional[1].c_str(), l.seconds, Db(l.peakDb).c_str(), Db(l.rmsDb).c_str());
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "hopspire: bad content: %s\n", e.what());
        return 2;
    }
    return 0;
}
