// Sorting layers by name, and renderers registering with the drawing model.
#include "engine/render.h"

#include <unordered_map>

#include "engine/engine.h"
#include "engine/render_world.h"

namespace engine {

// ---- SortingLayers ----

namespace {
// An id is an index into `names` and `ranks` and never changes once given; only the rank moves
// when the order does.
struct SortingTable {
    std::vector<std::string> names{"Default"};
    std::unordered_map<std::string, int> ids{{"Default", 0}};
    std::vector<std::string> order{"Default"};
    std::vector<int> ranks{0};  // by id

    // Ranks follow `order`, then layers it leaves out come after, by id. With ids Default 0, A 1,
    // B 2 and the order B, Default, the ranks are B 0, Default 1, A 2. A name listed twice keeps
    // its first place.
    void Rerank() {
        ranks.assign(names.size(), -1);
        int next = 0;
        for (const auto& n : order) {
            auto it = ids.find(n);
            if (it != ids.end() && ranks[static_cast<std::size_t>(it->second)] < 0)
                ranks[static_cast<std::size_t>(it->second)] = next++;
        }
        for (auto& r : ranks)
            if (r < 0) r = next++;
    }
};
SortingTable& Sorting() {
    static SortingTable t;
    return t;
}

}  // namespace

void SortingLayers::SetOrder(const std::vector<std::string>& backToFront) {
    auto& t = Sorting();
    // Gives new names their ids first, since Rerank skips names without one.
    for (const auto& n : backToFront) NameToId(n);
    t.order = backToFront;
    t.Rerank();
}

int SortingLayers::NameToId(const std::string& name) {
    auto& t = Sorting();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return it->second;
    const int id = static_cast<int>(t.names.size());
    t.names.push_back(name);
    t.ids.emplace(name, id);
    t.Rerank();
    return id;
}

// The reference may dangle once a new name is added, because `names` can then move its strings.
const std::string& SortingLayers::IdToName(int id) {
    static const std::string none;
    auto& t = Sorting();
    return id >= 0 && static_cast<std::size_t>(id) < t.names.size() ? t.names[static_cast<std::size_t>(id)]
                                                                    : none;
}

int SortingLayers::Rank(int id) {
    auto& t = Sorting();
    return id >= 0 && static_cast<std::size_t>(id) < t.ranks.size() ? t.ranks[static_cast<std::size_t>(id)]
                                                                    : 0;
}

// ---- Renderer ----

Renderer::Renderer() {
    // Without a current engine the renderer joins no world.
    if (Engine* e = Engine::Current()) {
        world_ = &e->render();
        world_->Add(this);
    }
}

Renderer::~Renderer() {
    // Leaves the world it joined, whichever engine is current by now; that world must still exist.
    if (world_) world_->Remove(this);
}

}  // namespace engine
