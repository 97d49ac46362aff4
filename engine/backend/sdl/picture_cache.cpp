/*
 * Turns picture ids into textures or surfaces of a fitting size and keeps them between frames. A
 * request goes through Find, which has SourceOf read the file once, picks a size step, and looks
 * up the image by id and step; only a miss reaches Rasterise, which works from the bytes in
 * memory. Images expire through EndFrame's frame count, while the sources stay for the cache's
 * lifetime.
 */
#include "engine/backend/sdl/picture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/assets.h"
#include "engine/log.h"

namespace engine::sdl {

namespace {
// Rasterisation steps are quarter octaves: at most 19 % more pixels than drawn, never fewer.
constexpr int kStepsPerOctave = 4;
constexpr int kMaxPixels = 4096;
// Vector steps stay at or below 48, since a scale of 4096 is 12 octaves of 4 steps, so this key
// cannot collide with one.
constexpr int kNaturalStep = 1 << 20;  // the key of a picture at its own size (PNG)

bool ReadFile(const std::string& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Takes over the surface it is given: it is either returned as it is or freed after converting, so
// the caller owns only the result.
SDL_Surface* ToArgb(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}
}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

// The renderer must still exist here, because destroying an SDL renderer frees its textures with
// it.
PictureCache::~PictureCache() {
    for (auto& [key, img] : images_) {
        if (img.texture) SDL_DestroyTexture(img.texture);
        if (img.surface) SDL_FreeSurface(img.surface);
    }
}

PictureCache::Source& PictureCache::SourceOf(PictureId id) {
    Source& s = sources_[id];
    if (s.loaded) return s;
    // Set before the attempt, so a missing or broken picture is not looked for on disk at each
    // request.
    s.loaded = true;
    const std::string& path = Pictures::PathOf(id);
    for (const char* ext : {".svg", ".png", ""}) {
        const std::string file = Assets::FileOf(path, ext);
        if (ReadFile(file, s.bytes)) {
            s.file = file;
            break;
        }
    }
    if (s.file.empty()) {
        if (reported_.insert(id).second)
            LogError("picture not found: " + path + " (no " + Assets::FileOf(path, ".svg") + " or .png)");
        return s;
    }
    const auto dot = s.file.rfind('.');
    s.vector = dot != std::string::npos && s.file.substr(dot) == ".svg";
    // The stream reads from s.bytes without copying them; the 1 passed to IMG_Load_RW closes it,
    // even on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(s.bytes.data(), static_cast<int>(s.bytes.size()));
    SDL_Surface* natural = IMG_Load_RW(rw, 1);
    if (!natural) {
        if (reported_.insert(id).second)
            LogError("picture unreadable: " + s.file + " (" + IMG_GetError() + ")");
        return s;
    }
    s.naturalWidth = natural->w;
    s.naturalHeight = natural->h;
    SDL_FreeSurface(natural);
    s.ok = s.naturalWidth > 0 && s.naturalHeight > 0;
    return s;
}

float PictureCache::Aspect(PictureId id) {
    const Source& s = SourceOf(id);
    return s.ok ? static_cast<float>(s.naturalWidth) / s.naturalHeight : 1.0f;
}

SDL_Surface* PictureCache::Rasterise(const Source& s, int step) {
    ++rasterisations_;
    SDL_RWops* rw = SDL_RWFromConstMem(s.bytes.data(), static_cast<int>(s.bytes.size()));
    if (step == kNaturalStep) return ToArgb(IMG_Load_RW(rw, 1));
    // Step 3 is a scale of 2 to the power 0.75, about 1.68, so a picture 100 wide becomes 169
    // pixels wide.
    const double scale = std::pow(2.0, static_cast<double>(step) / kStepsPerOctave);
    const int w = std::clamp(static_cast<int>(std::ceil(s.naturalWidth * scale)), 1, kMaxPixels);
    // Height 0 leaves the height to the SVG's own proportions. This call does not close the
    // stream, hence the close below.
    SDL_Surface* out = IMG_LoadSizedSVG_RW(rw, w, 0);
    SDL_RWclose(rw);
    return ToArgb(out);
}

PictureCache::Image* PictureCache::Find(PictureId id, float pixelWidth, float pixelHeight, bool needSurface) {
    if (id == kNoPicture) return nullptr;
    Source& s = SourceOf(id);
    if (!s.ok) return nullptr;
    int step = kNaturalStep;
    if (s.vector) {
        // The largest ratio wins, so both sides are covered; sizes may be negative. The last term
        // asks for at least one pixel on the short side and keeps the logarithm away from zero. A
        // 100 x 50 picture drawn at 150 x 60 needs 1.5, which is 2.34 steps, rounded up to 3.
        const float need =
            std::max({std::fabs(pixelWidth) / s.naturalWidth, std::fabs(pixelHeight) / s.naturalHeight,
                      1.0f / std::min(s.naturalWidth, s.naturalHeight)});
        const float maxScale = static_cast<float>(kMaxPixels) / std::max(s.naturalWidth, s.naturalHeight);
        // The small subtraction keeps rounding noise from costing a step: a need of exactly 2
        // stays at step 4 even if it computes as 4.0001.
        step = static_cast<int>(std::ceil(std::log2(std::min(need, maxScale)) * kStepsPerOctave - 1e-3));
    }
    // Creates the entry when it is new. Map nodes do not move, so the pointer returned holds until
    // the entry is erased.
    Image& img = images_[{id, step}];
    img.lastUsed = frame_;
    // The software path draws from surfaces and never asks for a texture: making one too would hold every
    // picture twice. The renderer's path gets the texture alone, made from the surface when one is here.
    if (needSurface ? img.surface != nullptr : img.texture != nullptr) return &img;
    SDL_Surface* surface = img.surface;
    // A fresh surface belongs to this call until it is stored or freed. Get keeps none, so a later
    // GetWithSurface rasterises again; the other way round, the stored surface is reused.
    const bool fresh = surface == nullptr;
    if (fresh) {
        surface = Rasterise(s, step);
        if (!surface) {
            if (reported_.insert(id).second)
                LogError("picture unreadable: " + s.file + " (" + IMG_GetError() + ")");
            // No empty entry stays behind, and a later request tries again, though the log hears
            // of it once.
            images_.erase({id, step});
            return nullptr;
        }
        img.width = surface->w;
        img.height = surface->h;
    }
    if (needSurface) {
        img.surface = surface;
        img.spans = TexelSpans::Of(surface);
        return &img;
    }
    img.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (fresh) SDL_FreeSurface(surface);
    if (!img.texture) {
        if (!img.surface) images_.erase({id, step});
        return nullptr;
    }
    SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_BLEND);
    return &img;
}

PictureCache::Image* PictureCache::Get(PictureId id, float pixelWidth, float pixelHeight) {
    return Find(id, pixelWidth, pixelHeight, false);
}

PictureCache::Image* PictureCache::GetWithSurface(PictureId id, float pixelWidth, float pixelHeight) {
    return Find(id, pixelWidth, pixelHeight, true);
}

std::size_t PictureCache::surfaceBytes() const {
    std::size_t n = 0;
    for (const auto& [key, img] : images_)
        if (img.surface)
            n += static_cast<std::size_t>(img.surface->pitch) * static_cast<std::size_t>(img.surface->h);
    return n;
}

void PictureCache::EndFrame(long keepFrames) {
    ++frame_;
    for (auto it = images_.begin(); it != images_.end();) {
        // With 180 frames to keep, an image last used in frame 10 goes when the count reaches 191.
        if (frame_ - it->second.lastUsed > keepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            if (it->second.surface) SDL_FreeSurface(it->second.surface);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl
