// The broad phase of the trigger physics: which areas touch at this step and which of those pairs are
// new. Areas that stand still keep their pairs from the last step; only what moved is looked at again.
#include <algorithm>
#include <cmath>

#include "engine/physics.h"
#include "engine/physics_geometry.h"
#include "engine/physics_grid.h"

namespace engine {

using namespace physics_geometry;

namespace {

// Cell sizes, in mean area sizes, that measured fastest. The grid of moving areas is made at every step,
// so fewer entries outweigh a few more candidates; the standing grid is made rarely and asked often, so
// there smaller cells, with fewer entries to pass over in each, win.
constexpr float kLooseCell = 3;
constexpr float kStandingCell = 1;
// Up to this many loose areas, sorting them along one axis and sweeping beats making a grid (measured on
// a square field of moving areas: the sweep is quicker at 64, the grid at 128; a tall world like the
// game's favours the sweep further).
constexpr std::size_t kSweepMost = 80;

inline std::size_t Home(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

void Physics2D::FindPairs() {
    last_.swap(current_);
    current_.clear();
    found_.clear();
    began_.clear();
    const Census census = GatherAreas();
    const std::size_t takingPart = proxies_.size() + census.inGrid;

    if (keepStill_) {
        // The standing grid is made again once enough still areas are outside it, or once many of those
        // in it have moved or gone.
        const std::size_t stillLoose = census.still - census.inGrid;
        const std::size_t gone = standing_.size() - census.inGrid;
        if (stillLoose > 4 + census.inGrid / 4 || gone > 16 + standing_.size() / 2) BuildStandingGrid();
        // Two still areas touch now exactly when they touched at the last step: same shapes, same kinds.
        for (const Pair& p : last_) {
            const Slot& a = slots_[p.first];
            const Slot& b = slots_[p.second];
            if (!a.still || !b.still || a.serial != static_cast<std::uint32_t>(p.key >> 32) ||
                b.serial != static_cast<std::uint32_t>(p.key))
                continue;
            current_.push_back(p);
            if (a.switchedBackOn || b.switchedBackOn) began_.push_back(p);
        }
    } else if (!standing_.empty()) {
        DropStandingGrid();
    }
    PairsAmongLoose();
    if (!standing_.empty())
        for (const Proxy& p : proxies_)
            if (!p.still) PairsWithStandingGrid(p);
    SortOutNewPairs();
    // Keeping the still pairs pays when most areas stand still; when most move, looking at every pair
    // afresh is as quick and keeps less. Either way the next step finds every pair of this one.
    keepStill_ = census.still * 2 >= takingPart;
}

void Physics2D::TakeChanges() {
    // An area's part and shape change only with a change on or above it: a move, a re-parenting, its
    // object, area or body switched, destruction. Each of those puts the transform on the list. A taking
    // of the list by another world leaves this one without some: then the step looks at every area and
    // the casts' index is made again.
    if (Transform::takes() != seenTakes_) {
        stepMissed_ = castMissed_ = true;
        Transform::TakeMoved([](Transform*) {});
    } else {
        Transform::TakeMoved([this](Transform* t) { MarkAreasBelow(t); });
    }
    seenTakes_ = Transform::takes();
}

bool Physics2D::NeedsFullLook() {
    TakeChanges();
    const bool full = !looked_ || stepMissed_;
    looked_ = true;
    stepMissed_ = false;
    return full;
}

void Physics2D::MarkAreasBelow(Transform* moved) {
    // Most changed transforms carry no area at all (the interface, pictures, particles): counted areas
    // let the walk pass over them.
    if (!moved->areasBelow()) return;
    below_.assign(1, moved);
    while (!below_.empty()) {
        Transform* t = below_.back();
        below_.pop_back();
        if (t->areasHere() && !homes_.empty()) {
            const AreaHome& h = homes_[HomeOf(t->gameObject())];
            if (h.object)
                for (std::uint32_t slot = h.slot; slot != kNoSlot; slot = slots_[slot].nextOnObject)
                    MarkDirty(slot);
        }
        for (Transform* child : t->children())
            if (child->areasBelow()) below_.push_back(child);
    }
}

Physics2D::Census Physics2D::GatherAreas() {
    // Who takes part this step, with world shapes brought up to date, and who of them stands still;
    // those the standing grid holds as they are need nothing more.
    proxies_.clear();
    ++gathers_;
    touchedNext_.clear();
    notStill_ = 0;
    const bool full = NeedsFullLook();
    if (full) ++fullLooks_;
    const Census census = full || !keepStill_ ? GatherEvery(full) : GatherChanged();
    touched_.swap(touchedNext_);
    return census;
}

void Physics2D::LookAgain(std::uint32_t slot) {
    Slot& s = slots_[slot];
    stepSlots_[slot].lookedAt = gathers_;
    touchedNext_.push_back(slot);
    s.dirty = false;
    const Collider2D* c = s.collider;
    std::uint32_t switchOns;
    const Collider2D::WorldShape* shape = c ? Sample(*c, &switchOns) : nullptr;
    // A shape made again may have left the numbers; one that stands was checked when it was made.
    const bool same = shape && s.tookPart && s.seenBuilds == shape->builds;
    if (!shape || (!same && (!std::isfinite(shape->minX) || !std::isfinite(shape->minY) ||
                             !std::isfinite(shape->maxX) || !std::isfinite(shape->maxY)))) {
        s.tookPart = s.still = s.inGrid = false;
        s.gridEpoch = 0;
        return;
    }
    const Collider2D::WorldShape& w = *shape;
    s.switchedBackOn = switchOns != s.seenSwitchOns;
    s.seenSwitchOns = switchOns;
    const bool trigger = c->isTrigger();
    s.still = same && trigger == s.wasTrigger;
    // Once changed, it leaves the standing grid until the grid is made again: the grid holds what it
    // was.
    if (!s.still) s.gridEpoch = 0;
    s.inGrid = keepStill_ && s.still && s.gridEpoch == gridEpoch_;
    s.tookPart = true;
    s.seenBuilds = w.builds;
    s.wasTrigger = trigger;
    notStill_ += !s.still;
    if (!s.inGrid) {
        proxies_.push_back(Proxy{w.minX, w.minY, w.maxX, w.maxY, c->gameObject(), slot, c->serial_, trigger,
                                 w.axisAligned, keepStill_ && s.still, false});
        ListOut(slot);
    }
}

Physics2D::Census Physics2D::GatherEvery(bool full) {
    for (std::uint32_t slot : stepQueue_) stepSlots_[slot].queued = false;
    stepQueue_.clear();
    for (std::uint32_t slot : outOfGrid_) stepSlots_[slot].listedOut = false;
    outOfGrid_.clear();
    tookPartCount_ = inGridCount_ = 0;
    Census census;
    for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) {
        Slot& s = slots_[slot];
        if (full || s.dirty) {
            LookAgain(slot);
        } else if (s.tookPart) {
            // Nothing of it changed since the last step: it takes part as it did, and stands still.
            s.switchedBackOn = false;
            s.still = true;
            s.inGrid = keepStill_ && s.gridEpoch == gridEpoch_;
            if (!s.inGrid) {
                const Collider2D* c = s.collider;
                const Collider2D::WorldShape& w = c->world_;
                proxies_.push_back(Proxy{w.minX, w.minY, w.maxX, w.maxY, c->gameObject(), slot, c->serial_,
                                         s.wasTrigger, w.axisAligned, keepStill_, false});
                ListOut(slot);
            }
        }
        if (!s.tookPart) continue;
        ++tookPartCount_;
        inGridCount_ += s.gridEpoch == gridEpoch_;
        census.still += s.still;
        census.inGrid += s.inGrid;
    }
    return census;
}

Physics2D::Census Physics2D::GatherChanged() {
    // Only while the standing grid is kept: every area it holds that did not change stands as it did.
    for (std::uint32_t slot : stepQueue_) {
        stepSlots_[slot].queued = false;
        Slot& s = slots_[slot];
        if (!s.dirty) continue;  // listed twice: a slot taken again
        if (s.tookPart) --tookPartCount_;
        if (s.tookPart && s.gridEpoch == gridEpoch_) --inGridCount_;
        LookAgain(slot);
        if (s.tookPart) ++tookPartCount_;
        if (s.tookPart && s.gridEpoch == gridEpoch_) ++inGridCount_;
    }
    stepQueue_.clear();
    // Changed at the last step and not since: still now.
    for (std::uint32_t slot : touched_) {
        Slot& s = slots_[slot];
        if (stepSlots_[slot].lookedAt == gathers_ || !s.tookPart) continue;
        s.switchedBackOn = false;
        s.still = true;
        s.inGrid = s.gridEpoch == gridEpoch_;
    }
    // Taking part outside the grid and unchanged: a still proxy each. Those that left are let go.
    std::size_t kept = 0;
    for (std::uint32_t slot : outOfGrid_) {
        Slot& s = slots_[slot];
        if (!s.tookPart || s.gridEpoch == gridEpoch_) {
            stepSlots_[slot].listedOut = false;
            continue;
        }
        outOfGrid_[kept++] = slot;
        if (stepSlots_[slot].lookedAt == gathers_) continue;  // its proxy is made
        s.switchedBackOn = false;
        s.still = true;
        s.inGrid = false;
        const Collider2D* c = s.collider;
        const Collider2D::WorldShape& w = c->world_;
        proxies_.push_back(Proxy{w.minX, w.minY, w.maxX, w.maxY, c->gameObject(), slot, c->serial_,
                                 s.wasTrigger, w.axisAligned, true, false});
    }
    outOfGrid_.resize(kept);
    Census census;
    census.still = tookPartCount_ - notStill_;
    census.inGrid = inGridCount_;
    return census;
}

void Physics2D::BuildStandingGrid() {
    // Every still area as it stands now: those the old grid holds and the still ones among the loose,
    // which leave the loose. A new epoch forgets who was in the grid before.
    remade_.clear();
    for (const Proxy& p : standing_)
        if (slots_[p.slot].inGrid) remade_.push_back(p);
    std::size_t kept = 0;
    for (const Proxy& p : proxies_)
        if (p.still)
            remade_.push_back(p);
        else
            proxies_[kept++] = p;
    proxies_.resize(kept);
    standing_.swap(remade_);
    ++gridEpoch_;
    for (const Proxy& p : standing_) {
        Slot& s = slots_[p.slot];
        s.gridEpoch = gridEpoch_;
        s.inGrid = true;
    }
    inGridCount_ = standing_.size();
    standingGrid_.Fill(
        standing_.size(), [this](std::size_t i) -> const Proxy& { return standing_[i]; }, kStandingCell);
}

void Physics2D::DropStandingGrid() {
    // Its areas are all among the loose at this step: none is kept.
    ++gridEpoch_;
    inGridCount_ = 0;
    standing_.clear();
    standingGrid_.Clear();
}

inline void Physics2D::Consider(const Proxy& a, const Proxy& b) {
    if (Apart(a, b)) return;
    if (a.owner == b.owner || (!a.trigger && !b.trigger) || (a.still && b.still)) return;
    if (!(a.exact && b.exact)) {
        const Collider2D& ca = *slots_[a.slot].collider;
        const Collider2D& cb = *slots_[b.slot].collider;
        if (!ShapesOverlap(ca.world_, ca.kind() == Collider2D::Kind::Circle, cb.world_,
                           cb.kind() == Collider2D::Kind::Circle))
            return;
    }
    const bool aFirst = a.serial < b.serial;
    const Proxy& lo = aFirst ? a : b;
    const Proxy& hi = aFirst ? b : a;
    found_.push_back({(std::uint64_t{lo.serial} << 32) | hi.serial, lo.slot, hi.slot});
}

void Physics2D::PairsAmongLoose() {
    // Pairs of two still ones among the loose areas are known already. A few loose areas are swept
    // along one axis; many are put in a grid of their own.
    if (proxies_.size() <= kSweepMost) {
        SweepLoose();
        return;
    }
    CellGrid& g = looseGrid_;
    g.Fill(
        proxies_.size(), [this](std::size_t i) -> const Proxy& { return proxies_[i]; }, kLooseCell);
    for (std::uint32_t k : g.big()) {
        proxies_[k].big = true;
        for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
            if (proxies_[i].big && i <= k) continue;  // each pair of big ones once
            Consider(proxies_[k], proxies_[i]);
        }
    }
    g.ForEachSharingACell([this](std::uint32_t i, std::uint32_t j) { Consider(proxies_[i], proxies_[j]); });
}

void Physics2D::SweepLoose() {
    // Sorted by where they begin along the axis they spread further on, each area meets those that
    // begin before it ends.
    float x0 = kInf, x1 = -kInf, y0 = kInf, y1 = -kInf;
    for (const Proxy& p : proxies_) {
        x0 = std::min(x0, p.minX);
        x1 = std::max(x1, p.maxX);
        y0 = std::min(y0, p.minY);
        y1 = std::max(y1, p.maxY);
    }
    const bool alongY = y1 - y0 >= x1 - x0;
    sweep_.resize(proxies_.size());
    for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
        const Proxy& p = proxies_[i];
        sweep_[i] = alongY ? Extent{p.minY, p.maxY, i} : Extent{p.minX, p.maxX, i};
    }
    std::sort(sweep_.begin(), sweep_.end(), [](const Extent& a, const Extent& b) { return a.from < b.from; });
    for (std::size_t i = 0; i < sweep_.size(); ++i) {
        const Proxy& a = proxies_[sweep_[i].id];
        for (std::size_t j = i + 1; j < sweep_.size() && sweep_[j].from <= sweep_[i].to; ++j)
            Consider(a, proxies_[sweep_[j].id]);
    }
}

void Physics2D::PairsWithStandingGrid(const Proxy& m) {
    // An area that moved meets the areas the standing grid holds as they still are; the others are
    // loose and were met among the loose ones. One covering more cells than there are areas meets every
    // one.
    auto meet = [this, &m](std::uint32_t i) {
        const Proxy& a = standing_[i];
        if (slots_[a.slot].inGrid) Consider(m, a);
    };
    if (!standingGrid_.ForEachNear(m.minX, m.minY, m.maxX, m.maxY, meet)) {
        for (std::uint32_t i = 0; i < standing_.size(); ++i)
            if (!Apart(standing_[i], m)) meet(i);
        return;
    }
    for (std::uint32_t k : standingGrid_.big())
        if (!Apart(standing_[k], m)) meet(k);
}

void Physics2D::SortOutNewPairs() {
    // A pair with an area that is not still is new unless it touched at the last step; the touching
    // pairs are kept in a hash set for that. Only the new ones are put in order.
    std::size_t size = 64;
    while (size < (current_.size() + found_.size()) * 2) size *= 2;
    nextTouching_.assign(size, 0);
    const std::size_t mask = size - 1, lastMask = touching_.size() - 1;
    auto remember = [&](std::uint64_t key) {
        std::size_t h = Home(key, mask);
        while (nextTouching_[h] != 0) h = (h + 1) & mask;  // keys are never 0: serials start at 1
        nextTouching_[h] = key;
    };
    for (const Pair& p : current_) remember(p.key);
    for (const Pair& p : found_) {
        bool known = false;
        if (!touching_.empty())
            for (std::size_t h = Home(p.key, lastMask);; h = (h + 1) & lastMask) {
                if (touching_[h] == p.key) known = true;
                if (touching_[h] == p.key || touching_[h] == 0) break;
            }
        if (!known || slots_[p.first].switchedBackOn || slots_[p.second].switchedBackOn) began_.push_back(p);
        current_.push_back(p);
        remember(p.key);
    }
    touching_.swap(nextTouching_);
    touchingCount_ = current_.size();
    std::sort(began_.begin(), began_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
}

}  // namespace engine
