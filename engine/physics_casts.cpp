// Ray casts of the trigger physics. A cast looks only at the areas an index finds near its ray: a grid
// of every area as it stood when the index was made, and a short list of the areas changed since, kept up
// to date from the list of changed transforms. Whatever the index finds is tested exactly as a look at
// every area of the layers would test it, and the nearest hit is chosen by distance and then by creation,
// so the answer does not depend on which areas were looked at or in what order.
#include <algorithm>
#include <cmath>

#include "engine/physics.h"
#include "engine/physics_geometry.h"
#include "engine/physics_grid.h"

namespace engine {

using namespace physics_geometry;

namespace {

// The index is made again once more areas than this have changed since it was made (plus a quarter of
// the areas it holds): a few areas move at every frame, the rest stand until a batch of levels comes.
constexpr std::size_t kLooseMost = 16;

}  // namespace

// ---- the index ----

void Physics2D::BringCastIndexUpToDate() {
    TakeChanges();
    if (!cast_.epoch || castMissed_) {
        BuildCastIndex();
        return;
    }
    // Each area changed since the last cast leaves the grid (if it was there) and is seen afresh in the
    // loose list.
    for (std::uint32_t slot : castQueue_) {
        CastSlot& cs = castSlots_[slot];
        cs.queued = false;
        cs.epoch = 0;
        if (!cs.loose) {
            cs.loose = true;
            cs.looseAt = static_cast<std::uint32_t>(cast_.loose.size());
            cast_.loose.emplace_back();
        }
        CastArea& a = cast_.loose[cs.looseAt];
        a.slot = slot;
        const Collider2D* c = slots_[slot].collider;
        const Collider2D::WorldShape* w = c ? Sample(*c, nullptr) : nullptr;
        a.present = w != nullptr;
        if (w) {
            a.minX = w->minX;
            a.minY = w->minY;
            a.maxX = w->maxX;
            a.maxY = w->maxY;
        }
    }
    castQueue_.clear();
    if (cast_.loose.size() > kLooseMost + cast_.areas.size() / 4) BuildCastIndex();
}

void Physics2D::BuildCastIndex() {
    ++castIndexBuilds_;
    castMissed_ = false;
    for (const CastArea& a : cast_.loose) castSlots_[a.slot].loose = false;
    cast_.loose.clear();
    for (std::uint32_t slot : castQueue_) castSlots_[slot].queued = false;
    castQueue_.clear();
    if (++castEpochs_ == 0) ++castEpochs_;  // 0 means "in no index"
    const std::uint32_t epoch = castEpochs_;
    cast_.epoch = epoch;
    cast_.areas.clear();
    for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) {
        const Collider2D* c = slots_[slot].collider;
        const Collider2D::WorldShape* w = c ? Sample(*c, nullptr) : nullptr;
        castSlots_[slot].epoch = w ? epoch : 0;
        if (w) cast_.areas.push_back(CastArea{w->minX, w->minY, w->maxX, w->maxY, slot, true});
    }
    cast_.grid.Fill(
        cast_.areas.size(), [this](std::size_t i) -> const CastArea& { return cast_.areas[i]; }, 1);
}

bool Physics2D::CastCandidates(float minX, float minY, float maxX, float maxY) {
    castFound_.clear();
    if (std::isnan(minX) || std::isnan(minY) || std::isnan(maxX) || std::isnan(maxY)) return false;
    struct {
        float minX, minY, maxX, maxY;
    } const ray{minX, minY, maxX, maxY};
    const std::uint32_t epoch = cast_.epoch;
    auto take = [&](std::uint32_t i) {
        const CastArea& a = cast_.areas[i];
        if (castSlots_[a.slot].epoch == epoch && !Apart(a, ray)) castFound_.push_back(a.slot);
    };
    for (const CastArea& a : cast_.loose)
        if (a.present && !Apart(a, ray)) castFound_.push_back(a.slot);
    for (std::uint32_t i : cast_.grid.big()) take(i);
    if (!cast_.grid.ForEachNear(minX, minY, maxX, maxY, take)) {
        // A long ray: every area in cells, each once.
        castFound_.clear();
        for (const CastArea& a : cast_.loose)
            if (a.present && !Apart(a, ray)) castFound_.push_back(a.slot);
        for (std::uint32_t i = 0; i < cast_.areas.size(); ++i) take(i);
    }
    return true;
}

// ---- casts ----

const std::vector<std::uint32_t>& Physics2D::SlotsOnLayers(std::uint32_t layerMask) {
    const std::uint32_t layerChanges = GameObject::layerChanges();
    LayerSlots* entry = nullptr;
    for (LayerSlots& e : layerSlots_)
        if (e.mask == layerMask) entry = &e;
    if (entry && entry->layerChanges == layerChanges && entry->areaChanges == areaChanges_)
        return entry->slots;
    if (!entry) {
        // A few masks are cast against; should a caller use many, the oldest one is sorted again.
        if (layerSlots_.size() >= 8) layerSlots_.erase(layerSlots_.begin());
        layerSlots_.emplace_back();
        entry = &layerSlots_.back();
        entry->mask = layerMask;
    }
    entry->layerChanges = layerChanges;
    entry->areaChanges = areaChanges_;
    entry->slots.clear();
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        const Collider2D* c = slots_[i].collider;
        if (!c || !c->gameObject()) continue;
        const int layer = c->gameObject()->layer();
        if (layer >= 0 && layer <= 31 && (layerMask & (1u << layer))) entry->slots.push_back(i);
    }
    return entry->slots;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask) {
    RaycastHit2D nearest;
    CastInto(origin, direction, distance, layerMask, false, nullptr, &nearest);
    return nearest;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                std::uint32_t layerMask) {
    std::vector<RaycastHit2D> hits;
    CastInto(origin, direction, distance, layerMask, true, &hits, nullptr);
    return hits;
}

void Physics2D::CastInto(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask, bool all,
                         std::vector<RaycastHit2D>* out, RaycastHit2D* nearest) {
    const float len = direction.Length();
    if (!(len > 0) || !std::isfinite(len) || std::isnan(distance)) return;
    const Vector2 d = direction / len;
    const float maxT = std::max(distance, 0.0f);
    struct Found {
        float t;
        std::uint32_t serial;
        Collider2D* c;
        Vector2 normal;
    };
    const RaySpan span = RaySpan::Of(origin, d, maxT);
    Found best{kInf, 0, nullptr, {}};
    std::vector<Found> found;
    auto look = [&](std::uint32_t slot) {
        const Slot& s = slots_[slot];
        Collider2D* c = s.collider;
        const Collider2D::WorldShape* shape = c ? Sample(*c, nullptr) : nullptr;
        if (!shape) return;
        const Collider2D::WorldShape& w = *shape;
        // A shape that left the numbers (a position that is not one, an endless size) takes no part, as
        // in the step: its edges would say that every ray starts inside it.
        if (!std::isfinite(w.minX) || !std::isfinite(w.minY) || !std::isfinite(w.maxX) ||
            !std::isfinite(w.maxY))
            return;
        if (span.Misses(w) || !RayHitsBounds(w, origin, d, maxT)) return;
        float t;
        Vector2 normal;
        const bool hit = c->kind() == Collider2D::Kind::Circle
                             ? RayIntoCircle(w.center, w.radius, origin, d, maxT, t, normal)
                             : RayIntoPolygon(w.corners, origin, d, maxT, t, normal);
        if (!hit || t > maxT) return;
        const Found f{t, s.serial, c, normal};
        if (all)
            found.push_back(f);
        else if (t < best.t || (t == best.t && s.serial < best.serial))
            best = f;
    };
    bool indexed = false;
    if (!plainCasts) {
        BringCastIndexUpToDate();
        indexed = CastCandidates(span.minX, span.minY, span.maxX, span.maxY);
    }
    if (indexed) {
        // In the order of the slots, as the look at every area of the layers takes them: the list of
        // every hit is sorted afterwards, where only the order of equal ones could tell.
        if (all) std::sort(castFound_.begin(), castFound_.end());
        for (std::uint32_t slot : castFound_) {
            const Collider2D* c = slots_[slot].collider;
            const GameObject* go = c ? c->gameObject() : nullptr;
            const int layer = go ? go->layer() : -1;
            if (layer >= 0 && layer <= 31 && (layerMask & (1u << layer))) look(slot);
        }
    } else {
        for (std::uint32_t slot : SlotsOnLayers(layerMask)) look(slot);
    }
    auto toHit = [&](const Found& f) {
        RaycastHit2D h;
        h.collider = f.c;
        h.point = origin + d * f.t;
        h.normal = f.normal;
        h.distance = f.t;
        h.fraction = std::isfinite(maxT) && maxT > 0 ? f.t / maxT : 0;
        return h;
    };
    if (!all) {
        if (best.c) *nearest = toHit(best);
        return;
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.t < b.t || (a.t == b.t && a.serial < b.serial);
    });
    out->reserve(found.size());
    for (const Found& f : found) out->push_back(toHit(f));
}

}  // namespace engine
