// Pictures for drawing: SVG files rasterised at about the size they are drawn (in steps, so a growing
// sprite does not re-rasterise every frame), PNG files as they are; textures or surfaces cached and dropped
// when unused for a while.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/backend/sdl/soft_raster.h"
#include "engine/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine::sdl {

class PictureCache {
  public:
    explicit PictureCache(SDL_Renderer* renderer);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    struct Image {
        SDL_Texture* texture = nullptr;  // made only when asked for (the renderer's path)
        SDL_Surface* surface = nullptr;  // ARGB8888 pixels, made only when asked for (software path, masks)
        TexelSpans spans;                // of the surface
        int width = 0, height = 0;
        long lastUsed = 0;
    };

    // The picture rasterised to cover about pixelWidth x pixelHeight, as a texture; nullptr when it cannot
    // be loaded (logged once per picture).
    Image* Get(PictureId id, float pixelWidth, float pixelHeight);
    // The same image with its pixels readable on the CPU (its texture only if Get asked for one).
    Image* GetWithSurface(PictureId id, float pixelWidth, float pixelHeight);
    // Width over height of the picture as drawn at its natural size; 1 when unknown.
    float Aspect(PictureId id);

    // Frees what was not used for `keepFrames` frames; call once a frame.
    void EndFrame(long keepFrames = 180);
    std::size_t size() const { return images_.size(); }
    // Bytes of pixels the cached surfaces hold.
    std::size_t surfaceBytes() const;
    // How many times pictures were rasterised or decoded (for tests of the caching).
    long rasterisations() const { return rasterisations_; }

  private:
    struct Source {
        bool loaded = false, ok = false, vector = false;
        std::string file;
        std::string bytes;  // the file, kept so re-rasterising needs no disk access
        int naturalWidth = 0, naturalHeight = 0;
    };
    Source& SourceOf(PictureId id);
    SDL_Surface* Rasterise(const Source& s, int step);
    Image* Find(PictureId id, float pixelWidth, float pixelHeight, bool needSurface);

    SDL_Renderer* renderer_;
    std::map<PictureId, Source> sources_;
    std::map<std::pair<PictureId, int>, Image> images_;
    std::set<PictureId> reported_;
    long frame_ = 0;
    long rasterisations_ = 0;
};

}  // namespace engine::sdl
