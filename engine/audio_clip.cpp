// Clips by asset path, synthesised from their recipes once and then shared.
#include "engine/audio_clip.h"

#include <map>

#include "engine/assets.h"
#include "engine/audio_synth.h"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<const AudioClip>>& ClipCache() {
    static std::map<std::string, std::shared_ptr<const AudioClip>> cache;
    return cache;
}
}  // namespace

std::shared_ptr<const AudioClip> AudioClips::Load(const std::string& path) {
    auto& cache = ClipCache();
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    const DataAsset recipe = Assets::LoadData(path);
    std::shared_ptr<const AudioClip> clip = Synthesize(recipe.root(), path);
    cache.emplace(path, clip);
    return clip;
}

void AudioClips::ClearCache() {
    ClipCache().clear();
}

}  // namespace engine
