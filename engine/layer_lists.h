// The scene's objects by layer, each layer's in creation order, kept up to date as objects are made, change
// layer and go. What looks at the objects of a few layers every frame (the simulator's autoplayer) reads
// those few lists instead of walking every object and asking each for its layer.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class GameObject;

class LayerLists {
  public:
    struct Entry {
        std::uint64_t serial;  // creation order: a later object has a larger one
        GameObject* object;
    };

    // Layers are 0 to 31, as the masks have bits for; an object on any other number is kept apart and
    // listed under none.
    static constexpr int kLayers = 32;

    // The objects on the layer now, oldest first (those pending destruction included, like
    // Engine::objects()). Empty for a layer nothing stands on.
    const std::vector<Entry>& On(int layer) const {
        return layer >= 0 && layer < kLayers ? lists_[static_cast<std::size_t>(layer)] : none_;
    }

    // A new object, on its layer: it is the newest, `serial` larger than any before.
    void Add(GameObject* object, int layer, std::uint64_t serial);
    // An object moved from one layer to another.
    void Moved(GameObject* object, int from, int to);
    // Forgets the objects that are gone (as the engine frees them), given oldest first by their serial
    // and layer; each list is closed up once, from its first gone entry on, whatever number went.
    struct Gone {
        std::uint64_t serial;
        int layer;
    };
    void Drop(const std::vector<Gone>& gone);

  private:
    std::vector<Entry>& List(int layer) {
        return lists_[static_cast<std::size_t>(layer >= 0 && layer < kLayers ? layer : kLayers)];
    }
    std::vector<std::vector<Entry>> lists_ = std::vector<std::vector<Entry>>(kLayers + 1);
    std::vector<Entry> none_;
    std::vector<std::uint64_t> scratch_;  // Drop's serials of one layer
};

}  // namespace engine
