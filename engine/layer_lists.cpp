/*
 * Keeps one list per layer, sorted by serial, plus a spare list at the end for layer numbers out
 * of range. Adding appends, moving re-inserts by serial, and dropping works layer by layer; all
 * three rely on that order and must preserve it.
 */
#include "engine/layer_lists.h"

#include <algorithm>

#include "engine/sorted_drop.h"

namespace engine {

void LayerLists::Add(GameObject* object, int layer, std::uint64_t serial) {
    List(layer).push_back({serial, object});
}

void LayerLists::Moved(GameObject* object, int from, int to) {
    // Objects mostly take their layer as they are made: looked for from the newest end.
    std::vector<Entry>& old = List(from);
    auto it = std::find_if(old.rbegin(), old.rend(), [object](const Entry& e) { return e.object == object; });
    if (it == old.rend()) return;  // not one of this engine's objects
    const Entry moved = *it;
    // A reverse iterator's base() is one element further on, so the step to next makes it point at
    // the found entry itself.
    old.erase(std::next(it).base());
    std::vector<Entry>& list = List(to);
    const auto at = std::upper_bound(list.begin(), list.end(), moved.serial,
                                     [](std::uint64_t s, const Entry& e) { return s < e.serial; });
    list.insert(at, moved);
}

void LayerLists::Drop(const std::vector<Gone>& gone) {
    for (std::size_t layer = 0; layer < lists_.size(); ++layer) {
        std::vector<Entry>& list = lists_[layer];
        if (list.empty()) continue;
        scratch_.clear();
        // Compares the lists, not the numbers, so that any out-of-range layer matches the spare
        // list.
        for (const Gone& g : gone)
            if (&List(g.layer) == &list) scratch_.push_back(g.serial);
        if (scratch_.empty()) continue;
        DropSorted(list, scratch_, [](const Entry& e) { return e.serial; });
    }
}

}  // namespace engine
