#include "engine/layer_lists.h"

#include <algorithm>

namespace engine {

void LayerLists::Add(GameObject* object, int layer) {
    List(layer).push_back({nextSerial_++, object});
}

void LayerLists::Moved(GameObject* object, int from, int to) {
    // Objects mostly take their layer as they are made: looked for from the newest end.
    std::vector<Entry>& old = List(from);
    auto it = std::find_if(old.rbegin(), old.rend(), [object](const Entry& e) { return e.object == object; });
    if (it == old.rend()) return;  // not one of this engine's objects
    const Entry moved = *it;
    old.erase(std::next(it).base());
    std::vector<Entry>& list = List(to);
    const auto at = std::upper_bound(list.begin(), list.end(), moved.serial,
                                     [](std::uint64_t s, const Entry& e) { return s < e.serial; });
    list.insert(at, moved);
}

}  // namespace engine
