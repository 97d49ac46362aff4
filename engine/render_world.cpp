// The frame's world draw list: renderers sorted back to front, the masks they use, the camera.
#include "engine/render_world.h"

#include <algorithm>
#include <functional>

#include "engine/camera.h"
#include "engine/sprite.h"

namespace engine {

namespace {
// Sorting position packed so that one integer compare orders layer rank first, then order.
std::uint64_t PackKey(int rank, int order) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(rank)) << 32) |
           (static_cast<std::uint32_t>(order) ^ 0x80000000u);
}
int KeyRank(std::uint64_t key) {
    return static_cast<int>(key >> 32);
}
int KeyOrder(std::uint64_t key) {
    return static_cast<int>(static_cast<std::uint32_t>(key) ^ 0x80000000u);
}
}  // namespace

RenderWorld::RenderWorld() = default;

RenderWorld::~RenderWorld() {
    for (Renderer* r : renderers_)
        if (r) r->world_ = nullptr;
    for (SpriteMask* m : masks_) m->world_ = nullptr;
    for (Camera* c : cameras_) c->world_ = nullptr;
}

void RenderWorld::Add(Renderer* r) {
    r->creation_ = nextCreation_++;
    r->slot_ = renderers_.size();
    renderers_.push_back(r);
}

void RenderWorld::Remove(Renderer* r) {
    if (r->slot_ < renderers_.size() && renderers_[r->slot_] == r) {
        renderers_[r->slot_] = nullptr;
        ++removed_;
    }
}

void RenderWorld::Compact() {
    if (removed_ == 0) return;
    renderers_.erase(std::remove(renderers_.begin(), renderers_.end(), nullptr), renderers_.end());
    for (std::size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->slot_ = i;
    removed_ = 0;
}
void RenderWorld::Add(SpriteMask* m) {
    masks_.push_back(m);
}
void RenderWorld::Remove(SpriteMask* m) {
    masks_.erase(std::remove(masks_.begin(), masks_.end(), m), masks_.end());
}
namespace {
bool Covers(const SpriteMask* m, const SpriteMask* gone, const Renderer& r) {
    return m != gone && !m->pendingDestroy() &&
           m->Covers(SortingLayers::Rank(r.sortingLayerID()), r.sortingOrder());
}

bool AnyOnCovers(const GameObject* o, const SpriteMask* gone, const Renderer& r) {
    for (SpriteMask* m : o->GetComponents<SpriteMask>())
        if (Covers(m, gone, r)) return true;
    return false;
}
}  // namespace

void RenderWorld::ReleaseMasked(SpriteMask* m) {
    // The family a mask serves: renderers on its own object and, through its parent, the parent's
    // whole subtree. When that all goes with it there is nothing to release.
    GameObject* own = m->gameObject();
    if (!own) return;
    Transform* parent = own->transform()->parent();
    GameObject* root = parent ? parent->gameObject() : own;
    if (root->pendingDestroy()) return;
    const std::vector<Renderer*> family =
        parent ? root->GetComponentsInChildren<Renderer>(true) : own->GetComponents<Renderer>();
    // Masks further out that serve the whole family too: direct children of the root's ancestors (rare;
    // found once from the list of masks rather than by walking the ancestors' children).
    std::vector<const SpriteMask*> outer;
    for (const SpriteMask* other : masks_) {
        const Transform* op = other->transform()->parent();
        if (other != m && op && op != root->transform() && root->transform()->IsChildOf(op))
            outer.push_back(other);
    }
    for (Renderer* r : family) {
        if (r->maskInteraction() != SpriteMaskInteraction::VisibleInsideMask) continue;
        // Another mask of r's family within the root's subtree, or further out, keeps it clipped.
        bool covered = AnyOnCovers(r->gameObject(), m, *r);
        for (const Transform* t = r->transform(); !covered && t; t = t->parent()) {
            for (const Transform* child : t->children())
                if (!child->gameObject()->pendingDestroy() && AnyOnCovers(child->gameObject(), m, *r)) {
                    covered = true;
                    break;
                }
            if (t == root->transform()) break;
        }
        for (const SpriteMask* o : outer) covered = covered || Covers(o, m, *r);
        if (!covered) r->SetMaskInteraction(SpriteMaskInteraction::None);
    }
}

void RenderWorld::Add(Camera* c) {
    cameras_.push_back(c);
}
void RenderWorld::Remove(Camera* c) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end());
}

Camera* RenderWorld::mainCamera() const {
    static const int mainCameraTag = Tags::Id("MainCamera");
    Camera* first = nullptr;
    for (Camera* c : cameras_) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject()->CompareTag(mainCameraTag)) return c;
        if (!first) first = c;
    }
    return first;
}

void RenderWorld::SortEntries() {
    auto less = [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.creation < b.creation;
    };
    // renderers_ keeps last frame's drawing order, so the entries are nearly sorted as a rule: an
    // insertion sort is linear then. Many misplaced entries (a new scene) go to the general sort.
    std::size_t misplaced = 0;
    for (std::size_t i = 1; i < entries_.size(); ++i)
        if (less(entries_[i], entries_[i - 1])) ++misplaced;
    if (misplaced == 0) return;
    if (misplaced > 16) {
        std::sort(entries_.begin(), entries_.end(), less);
    } else {
        for (std::size_t i = 1; i < entries_.size(); ++i) {
            Entry e = entries_[i];
            std::size_t j = i;
            while (j > 0 && less(e, entries_[j - 1])) {
                entries_[j] = entries_[j - 1];
                --j;
            }
            entries_[j] = e;
        }
    }
    // Keep the sorted order for the next frame; renderers not drawn now go after the drawn ones.
    std::vector<Renderer*>& all = renderers_;
    std::stable_partition(all.begin(), all.end(), [](Renderer* r) { return r->isActiveAndEnabled(); });
    std::size_t k = 0;
    for (const Entry& e : entries_) all[k++] = e.renderer;
    for (std::size_t i = 0; i < all.size(); ++i) all[i]->slot_ = i;
}

std::int32_t RenderWorld::FindMask(const Renderer& r, std::uint64_t key) const {
    if (frameMasks_.empty()) return -1;
    const int rank = KeyRank(key), order = KeyOrder(key);
    auto byOwner = [](const MaskEntry& m, const Transform* t) { return std::less<>()(m.owner, t); };
    auto byParent = [](const MaskEntry& m, const Transform* t) { return std::less<>()(m.parent, t); };
    for (const Transform* t = r.transform(); t; t = t->parent()) {
        for (auto it = std::lower_bound(frameMasks_.begin(), frameMasks_.end(), t, byOwner);
             it != frameMasks_.end() && it->owner == t; ++it)
            if (it->mask->Covers(rank, order)) return it->index;
        for (auto it = std::lower_bound(masksByParent_.begin(), masksByParent_.end(), t, byParent);
             it != masksByParent_.end() && it->parent == t; ++it)
            if (it->mask->Covers(rank, order)) return it->index;
    }
    // Not in the family: the earliest covering mask whose bounds hold the renderer's origin.
    const Vector2 origin = r.transform()->position().xy();
    std::int32_t best = -1;
    for (const MaskEntry& m : frameMasks_)
        if ((best < 0 || m.index < best) && m.mask->Covers(rank, order) &&
            m.mask->WorldBounds().Contains(origin))
            best = m.index;
    return best;
}

void RenderWorld::Build(DrawList& out) {
    if (Camera* cam = mainCamera())
        out.camera = cam->View();
    else
        out.camera = CameraView{};

    const WorldMatrixFrame still;  // nothing moves while the list is built
    // Masks of this frame, in creation order, indexed by owner and by parent for the family look-up.
    frameMasks_.clear();
    for (SpriteMask* m : masks_) {
        if (!m->isActiveAndEnabled() || !m->sprite()) continue;
        const auto index = static_cast<std::int32_t>(out.masks.size());
        out.masks.push_back(m->MakeShape());
        frameMasks_.push_back({m->transform(), m->transform()->parent(), m, index});
    }
    masksByParent_ = frameMasks_;
    // Ties keep creation order through the index; std::sort needs no buffer, unlike stable_sort.
    std::sort(frameMasks_.begin(), frameMasks_.end(), [](const MaskEntry& a, const MaskEntry& b) {
        return a.owner != b.owner ? std::less<>()(a.owner, b.owner) : a.index < b.index;
    });
    std::sort(masksByParent_.begin(), masksByParent_.end(), [](const MaskEntry& a, const MaskEntry& b) {
        return a.parent != b.parent ? std::less<>()(a.parent, b.parent) : a.index < b.index;
    });

    Compact();
    entries_.clear();
    for (Renderer* r : renderers_) {
        if (!r->isActiveAndEnabled()) continue;
        entries_.push_back({PackKey(SortingLayers::Rank(r->layerId_), r->order_), r->creation_, r});
    }
    SortEntries();

    for (const Entry& e : entries_) {
        Renderer* r = e.renderer;
        const std::size_t first = out.world.size();
        r->AppendCommands(out);
        if (out.world.size() == first) continue;
        std::int32_t mask = -1;
        MaskMode mode = MaskMode::None;
        if (r->maskInteraction_ != SpriteMaskInteraction::None) {
            mask = FindMask(*r, e.key);
            if (mask >= 0)
                mode = r->maskInteraction_ == SpriteMaskInteraction::VisibleInsideMask
                           ? MaskMode::VisibleInside
                           : MaskMode::VisibleOutside;
            else if (r->maskInteraction_ == SpriteMaskInteraction::VisibleInsideMask) {
                out.world.resize(first);  // nothing to show through
                continue;
            }
        }
        const int rank = KeyRank(e.key);
        const auto source = reinterpret_cast<std::uint64_t>(r->gameObject());
        for (std::size_t i = first; i < out.world.size(); ++i) {
            DrawCommand& c = out.world[i];
            c.sortingLayer = rank;
            c.sortingOrder = r->order_;
            c.mask = mask;
            c.maskMode = mode;
            c.source = source;
        }
    }
}

}  // namespace engine
