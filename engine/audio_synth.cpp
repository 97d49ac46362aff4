// Sound synthesis: a recipe's tones rendered into a float mix a slice at a time, folded into a loop and
// written out as 16-bit PCM; clips by asset path, some made over several frames; clip levels.
#include "engine/audio_synth.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <vector>

#include "engine/audio_synth_recipe.h"

namespace engine {

namespace {
struct FreeFloats {
    // The mix comes from calloc, so it has to go back through free; unique_ptr's default deleter
    // would use delete.
    void operator()(float* p) const { std::free(p); }
};
}  // namespace

// Work passes through two stages: tones are rendered into mix, then mix is folded, scaled and
// appended to out. `rendered` marks progress in the first stage and out.size() in the second,
// which lets Step stop and resume in either.
struct ClipSynthesis::State {
    synth::Recipe recipe;
    std::shared_ptr<AudioClip> clip;
    std::size_t length = 0;   // samples of the clip
    std::size_t mixSize = 0;  // samples rendered: a loop's tails run past its length
    // calloc: a long mix costs nothing until its pages are first touched, a slice at a time.
    std::unique_ptr<float, FreeFloats> mix;
    synth::RenderCursor cursor;
    std::vector<std::int16_t> out;
    std::size_t renderWork = 0, rendered = 0;
    bool done = false;

    // The clip's sample i: the mix there, with what a loop carries past its end folded back.
    float Folded(std::size_t i) const {
        const float* m = mix.get();
        float v = m[i];
        if (!recipe.loop) return v;
        // With length 100 and mixSize 250, sample 20 is m[20] + m[120] + m[220]. Step asks only
        // for i below length, so a length of 0 does not get here.
        for (std::size_t k = i + length; k < mixSize; k += length) v += m[k];
        return v;
    }
};

ClipSynthesis::ClipSynthesis(const DataNode& recipe, const std::string& name)
    : ClipSynthesis(recipe, std::make_shared<AudioClip>(AudioClip{name, {}, 0})) {}

ClipSynthesis::ClipSynthesis(const DataNode& recipe, std::shared_ptr<AudioClip> into)
    : s_(std::make_unique<State>()) {
    s_->recipe = synth::ParseRecipe(recipe);
    s_->clip = std::move(into);
    s_->length = static_cast<std::size_t>(std::llround(s_->recipe.length * kAudioSampleRate));
    s_->clip->frames = s_->length;
    s_->mixSize = s_->length;
    if (s_->recipe.loop && s_->length > 0)
        for (const synth::Tone& t : s_->recipe.tones)
            s_->mixSize =
                std::max(s_->mixSize, static_cast<std::size_t>(std::llround(t.end() * kAudioSampleRate)) + 1);
    for (const synth::Tone& t : s_->recipe.tones)
        s_->renderWork += static_cast<std::size_t>(synth::SamplesInMix(t, s_->mixSize));
}

ClipSynthesis::~ClipSynthesis() = default;

bool ClipSynthesis::Step(std::size_t samples) {
    State& s = *s_;
    if (s.done) return true;
    // The mix is made with the first slice, not when the clip is put in line: where calloc has to clear
    // the memory (the browser's), a start-up with every clip in line would clear them all at once.
    if (!s.mix) {
        s.mix.reset(static_cast<float*>(std::calloc(std::max<std::size_t>(s.mixSize, 1), sizeof(float))));
        if (!s.mix) throw std::bad_alloc();
    }
    if (s.rendered < s.renderWork) {
        const std::size_t n = synth::RenderSlice(s.recipe.tones, s.cursor, s.mix.get(), s.mixSize, samples);
        s.rendered += n;
        if (n < samples) s.rendered = s.renderWork;  // every tone is done
        samples -= std::min(samples, n);
        if (s.rendered < s.renderWork) return false;
    }
    if (s.out.capacity() < s.length) s.out.reserve(s.length);
    const std::size_t stop = s.out.size() + std::min(samples, s.length - s.out.size());
    const float master = s.recipe.volume;
    for (std::size_t i = s.out.size(); i < stop; ++i) {
        const float v = std::clamp(s.Folded(i) * master, -1.0f, 1.0f);
        s.out.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0f)));
    }
    if (s.out.size() < s.length) return false;
    s.clip->samples = std::move(s.out);
    s.mix.reset();
    s.done = true;
    return true;
}

bool ClipSynthesis::RunFor(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // About 20 microseconds of work between looks at the clock.
    constexpr std::size_t kSlice = 2048;
    // Step runs before the clock is read, so a call makes progress even with no time to spend.
    while (!Step(kSlice))
        if (Clock::now() >= until) return false;
    return true;
}

bool ClipSynthesis::done() const {
    return s_->done;
}
std::size_t ClipSynthesis::workDone() const {
    // Once done, out has been moved into the clip and its size no longer counts the work, so
    // length stands in.
    return s_->rendered + (s_->done ? s_->length : s_->out.size());
}
std::size_t ClipSynthesis::workTotal() const {
    return s_->renderWork + s_->length;
}
const std::shared_ptr<AudioClip>& ClipSynthesis::clip() const {
    return s_->clip;
}

std::shared_ptr<AudioClip> Synthesize(const DataNode& recipe, const std::string& name) {
    ClipSynthesis job(recipe, name);
    // The largest budget carries one call through both stages, so the clip is complete on return.
    job.Step(std::numeric_limits<std::size_t>::max());
    return job.clip();
}

float NoteFrequency(const std::string& name) {
    // Semitones above C, not A, because octave numbers change at C.
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) return 0;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semis = kSemitone[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#')
        ++semis, ++i;
    else if (name[i] == 'b')
        --semis, ++i;
    if (i >= name.size()) return 0;
    char* end = nullptr;
    const long octave = std::strtol(name.c_str() + i, &end, 10);
    // Refuses a missing octave and trailing text, so "C" and "C4x" both give 0.
    if (end == name.c_str() + i || *end != '\0' || octave < -1 || octave > 9) return 0;
    // A4 is (4 + 1) * 12 + 9 = 69, hence 440 Hz; C4 is 60, about 261.63 Hz. A flat may cross the
    // octave: Cb4 is 59, the same as B3.
    const int midi = static_cast<int>(octave + 1) * 12 + semis;
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

ClipLevels MeasureLevels(const AudioClip& clip) {
    ClipLevels l;
    l.seconds = clip.length();
    int peak = 0;
    double sum = 0;
    for (std::int16_t s : clip.samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        sum += static_cast<double>(s) * s;
    }
    auto db = [](double x) {
        return x > 0 ? static_cast<float>(20 * std::log10(x)) : -std::numeric_limits<float>::infinity();
    };
    // A peak of 16384 is half of full scale, about -6 dB; a sample of -32768 gives exactly 0 dB.
    l.peakDb = db(peak / 32768.0);
    l.rmsDb = clip.samples.empty() ? db(0) : db(std::sqrt(sum / clip.samples.size()) / 32768.0);
    return l;
}

// ---- clips by path ----

namespace {
struct Library {
    std::map<std::string, std::shared_ptr<const AudioClip>> cache;
    std::deque<std::unique_ptr<ClipSynthesis>> pending;  // in line for Pump, first in line first
    // Read but not made, and not in line: made when first needed (Finish, or Hurry and Pump).
    std::vector<std::unique_ptr<ClipSynthesis>> waiting;
    // Not even read (deferred reading), in the order they were asked for: read when first needed or by
    // ReadNext.
    std::deque<std::shared_ptr<AudioClip>> unread;
    bool deferred = true;
    bool deferredReading = false;
    bool pumpedWhenIdle = false;
};
Library& Clips() {
    static Library library;
    return library;
}
template <typename Jobs>
auto FindJob(Jobs& jobs, const AudioClip& clip) {
    return std::find_if(jobs.begin(), jobs.end(),
                        [&](const auto& job) { return job->clip().get() == &clip; });
}
// The job of a clip handed out unread, its recipe read now (ContentError when broken).
std::unique_ptr<ClipSynthesis> ReadJob(std::shared_ptr<AudioClip> clip) {
    const DataAsset recipe = Assets::LoadData(clip->name);
    return std::make_unique<ClipSynthesis>(recipe.root(), std::move(clip));
}
// The clip's job, taken out of the line, the waiting ones or the unread (read now); nullptr when the clip
// is made.
std::unique_ptr<ClipSynthesis> TakeJob(const AudioClip& clip) {
    auto& lib = Clips();
    if (auto u = std::find_if(lib.unread.begin(), lib.unread.end(),
                              [&](const auto& c) { return c.get() == &clip; });
        u != lib.unread.end()) {
        std::shared_ptr<AudioClip> unread = std::move(*u);
        lib.unread.erase(u);
        return ReadJob(std::move(unread));
    }
    std::unique_ptr<ClipSynthesis> job;
    if (auto it = FindJob(lib.pending, clip); it != lib.pending.end()) {
        job = std::move(*it);
        lib.pending.erase(it);
    } else if (auto w = FindJob(lib.waiting, clip); w != lib.waiting.end()) {
        job = std::move(*w);
        lib.waiting.erase(w);
    }
    return job;
}
}  // namespace

std::shared_ptr<const AudioClip> AudioClips::Load(const std::string& path) {
    auto& lib = Clips();
    auto it = lib.cache.find(path);
    if (it != lib.cache.end()) {
        if (!lib.deferred) Finish(*it->second);
        return it->second;
    }
    if (lib.deferred && lib.deferredReading) {
        auto unread = std::make_shared<AudioClip>(AudioClip{path, {}, 0});
        lib.unread.push_back(unread);
        lib.cache.emplace(path, unread);
        return unread;
    }
    const DataAsset recipe = Assets::LoadData(path);
    auto job = std::make_unique<ClipSynthesis>(recipe.root(), path);
    std::shared_ptr<const AudioClip> clip = job->clip();
    if (lib.deferred)
        lib.waiting.push_back(std::move(job));
    else
        job->Step(std::numeric_limits<std::size_t>::max());
    lib.cache.emplace(path, clip);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClips::LoadInSlices(const std::string& path) {
    auto& lib = Clips();
    auto it = lib.cache.find(path);
    if (it != lib.cache.end()) return it->second;
    const DataAsset recipe = Assets::LoadData(path);
    auto job = std::make_unique<ClipSynthesis>(recipe.root(), path);
    // Taken before the job is moved into the line, which leaves `job` null.
    std::shared_ptr<const AudioClip> clip = job->clip();
    lib.pending.push_back(std::move(job));
    lib.cache.emplace(path, clip);
    return clip;
}

bool AudioClips::Ready(const AudioClip& clip) {
    auto& lib = Clips();
    return FindJob(lib.pending, clip) == lib.pending.end() &&
           FindJob(lib.waiting, clip) == lib.waiting.end() &&
           std::none_of(lib.unread.begin(), lib.unread.end(),
                        [&](const auto& c) { return c.get() == &clip; });
}

void AudioClips::Hurry(const AudioClip& clip) {
    std::unique_ptr<ClipSynthesis> job = TakeJob(clip);
    if (job) Clips().pending.push_front(std::move(job));
}

bool AudioClips::Pump(double seconds) {
    return Clips().pumpedWhenIdle ? !Clips().pending.empty() : PumpIdle(seconds);
}

void AudioClips::SetPumpedWhenIdle(bool on) {
    Clips().pumpedWhenIdle = on;
}

bool AudioClips::PumpIdle(double seconds) {
    using Clock = std::chrono::steady_clock;
    auto& p = Clips().pending;
    const auto until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!p.empty()) {
        const double left = std::chrono::duration<double>(until - Clock::now()).count();
        if (left <= 0) break;
        if (!p.front()->RunFor(left)) break;
        p.pop_front();
    }
    return !p.empty();
}

std::size_t AudioClips::Pending() {
    return Clips().pending.size();
}

void AudioClips::FinishAll() {
    auto& lib = Clips();
    while (ReadNext()) {
    }
    for (auto& job : lib.pending) job->Step(std::numeric_limits<std::size_t>::max());
    for (auto& job : lib.waiting) job->Step(std::numeric_limits<std::size_t>::max());
    lib.pending.clear();
    lib.waiting.clear();
}

void AudioClips::SetDeferredLoading(bool on) {
    Clips().deferred = on;
}

bool AudioClips::DeferredLoading() {
    return Clips().deferred;
}

void AudioClips::SetDeferredReading(bool on) {
    Clips().deferredReading = on;
}

bool AudioClips::ReadNext() {
    auto& lib = Clips();
    if (lib.unread.empty()) return false;
    std::shared_ptr<AudioClip> clip = std::move(lib.unread.front());
    lib.unread.pop_front();
    lib.waiting.push_back(ReadJob(std::move(clip)));
    return true;
}

void AudioClips::Finish(const AudioClip& clip) {
    if (std::unique_ptr<ClipSynthesis> job = TakeJob(clip))
        job->Step(std::numeric_limits<std::size_t>::max());
}

void AudioClips::ClearCache() {
    Clips().cache.clear();
    Clips().pending.clear();
    Clips().waiting.clear();
    Clips().unread.clear();
}

}  // namespace engine
