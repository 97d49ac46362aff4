// The world half of the drawing model: sorting layers by name, Renderer (the base of everything drawn in
// the world) and RenderWorld, which turns the active renderers of a frame into sorted draw commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/object.h"

namespace engine {

class Camera;
class SpriteMask;

// Sorting layers by name. Each name gets a stable id on first use; its rank (what sorting uses) is its
// place in the back-to-front table. Names missing from the table sort in front of every listed one, in
// the order they were first used. "Default" always exists and is the whole table until content sets one.
class SortingLayers {
  public:
    static void SetOrder(const std::vector<std::string>& backToFront);
    static int NameToId(const std::string& name);
    static const std::string& IdToName(int id);  // "" for an unknown id
    static int Rank(int id);                     // 0 is furthest back
    static int RankOf(const std::string& name) { return Rank(NameToId(name)); }
};

enum class SpriteMaskInteraction : std::uint8_t { None, VisibleInsideMask, VisibleOutsideMask };

// A component that draws into the world. Renderers are drawn back to front by sorting layer rank, then
// sorting order, then creation order. Only renderers that are enabled on active objects are drawn.
class Renderer : public Component {
  public:
    Renderer();
    ~Renderer() override;

    int sortingLayerID() const { return layerId_; }
    void SetSortingLayerID(int id) { layerId_ = id; }
    const std::string& sortingLayerName() const { return SortingLayers::IdToName(layerId_); }
    void SetSortingLayerName(const std::string& name) { layerId_ = SortingLayers::NameToId(name); }
    int sortingOrder() const { return order_; }
    void SetSortingOrder(int order) { order_ = order; }

    // How sprite masks affect this renderer: visible only inside a mask, only outside, or not at all.
    SpriteMaskInteraction maskInteraction() const { return maskInteraction_; }
    void SetMaskInteraction(SpriteMaskInteraction m) { maskInteraction_ = m; }

    // The tie-break of equal sorting: smaller for renderers made earlier.
    std::uint64_t creationIndex() const { return creation_; }

  protected:
    friend class RenderWorld;
    // Appends this renderer's commands to out.world. The world fills in sorting and masking afterwards.
    virtual void AppendCommands(DrawList& out) = 0;

  private:
    class RenderWorld* world_ = nullptr;
    std::uint64_t creation_ = 0;
    std::size_t slot_ = 0;  // place in the world's list
    int layerId_ = 0;
    int order_ = 0;
    SpriteMaskInteraction maskInteraction_ = SpriteMaskInteraction::None;
};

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
