// The world half of the drawing model: RenderWorld turns the active renderers, sprite masks and the main
// camera of a frame into sorted draw commands.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/draw_list.h"
#include "engine/render.h"

namespace engine {

class Camera;
class SpriteMask;

// The engine's one drawing model (Engine::render()). Renderers, masks and cameras register themselves on
// creation; Build runs after every frame.
//
// Masks: a masked renderer uses the first mask that covers its sorting position, looking first at masks
// on its own object, then at masks that are direct children of its object and of each of its ancestors
// (the usual make-up: a platform with a mask child and a texture child), nearest ancestor first. When
// none is found in the family, the first covering mask whose bounds hold the renderer's origin is used.
// A renderer visible only inside a mask is not drawn when no mask applies; one visible only outside is
// drawn unmasked. Destroying a mask turns the renderers it clipped to unmasked ones (ReleaseMasked).
class RenderWorld {
  public:
    RenderWorld();
    ~RenderWorld();
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    // Appends the world's draw commands (sorted back to front), the masks they use and the camera.
    void Build(DrawList& out);

    // The main camera: the first active, enabled camera tagged "MainCamera", else the first active,
    // enabled camera in creation order; nullptr when there is none.
    Camera* mainCamera() const;
    const std::vector<Camera*>& cameras() const { return cameras_; }
    std::size_t rendererCount() const { return renderers_.size() - removed_; }

    // ---- registration, used by the components themselves ----
    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(SpriteMask* m);
    void Remove(SpriteMask* m);
    // A mask is going: the renderers of its family that showed only inside it and have no other mask
    // of the family left show unclipped (losing the clip must not make them vanish).
    void ReleaseMasked(SpriteMask* m);
    void Add(Camera* c);
    void Remove(Camera* c);

  private:
    struct Entry {
        std::uint64_t key;  // layer rank and sorting order, packed
        std::uint64_t creation;
        Renderer* renderer;
    };
    struct MaskEntry {
        const Transform* owner;   // the mask's own object
        const Transform* parent;  // its parent (nullptr at the root)
        SpriteMask* mask;
        std::int32_t index;  // into DrawList::masks
    };
    void SortEntries();
    std::int32_t FindMask(const Renderer& r, std::uint64_t key) const;

    void Compact();

    // Last frame's drawing order, then renderers made since; removal leaves a hole until the next
    // Build, so destroying a scene's worth of objects stays linear.
    std::vector<Renderer*> renderers_;
    std::size_t removed_ = 0;
    std::vector<SpriteMask*> masks_;
    std::vector<Camera*> cameras_;
    std::vector<Entry> entries_;            // reused every frame
    std::vector<MaskEntry> frameMasks_;     // this frame's active masks, by owner
    std::vector<MaskEntry> masksByParent_;  // the same, by parent
    std::uint64_t nextCreation_ = 1;
};

}  // namespace engine
