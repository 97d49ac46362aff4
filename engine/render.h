// The base of the world half of the drawing model: sorting layers by name and Renderer, the base of
// everything drawn in the world. RenderWorld (render_world.h) turns them into sorted draw commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/object.h"

namespace engine {

class RenderWorld;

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
    RenderWorld* world_ = nullptr;
    std::uint64_t creation_ = 0;
    std::size_t slot_ = 0;  // place in the world's list
    int layerId_ = 0;
    int order_ = 0;
    SpriteMaskInteraction maskInteraction_ = SpriteMaskInteraction::None;
};

}  // namespace engine
