// The tween pool and its timeline: plain tweens, punches, shakes, paths, generic values and sequences.
// Plain moves, scales and rotations are evaluated from the pool's own data with no call through a
// std::function and no allocation; callbacks, paths and sequence items live in a side record.
#include "engine/tween_pool.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"

namespace engine::detail {

namespace {

// An update never walks more loop cycles than this; the rest of a huge step is dropped.
constexpr int kMaxCyclesPerUpdate = 1000;

// a at w = 0 and b at w = 1 exactly.
inline float Mix(float a, float b, float w) {
    // Weighting both ends keeps w = 1 exact; a + (b - a) * w could miss b by a rounding error.
    return a * (1 - w) + b * w;
}
inline Vector3 Mix(Vector3 a, Vector3 b, float w) {
    return {Mix(a.x, b.x, w), Mix(a.y, b.y, w), Mix(a.z, b.z, w)};
}

// Runs from p1 at u = 0 to p2 at u = 1; p0 and p3 only shape the tangents. The sum may miss p2 by
// rounding at u = 1, so PathPoint returns the node itself there.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
    const float u2 = u * u, u3 = u2 * u;
    return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * u3) *
           0.5f;
}

// The punch pattern: 2 × vibrato half swings of falling size, the backward ones scaled by elasticity.
float PunchShape(float e, int vibrato, float elasticity) {
    // Zero at and beyond both ends makes a punch finish exactly on its start value; the negated
    // test also catches NaN.
    if (!(e > 0) || e >= 1) return 0;
    const int halves = std::max(1, 2 * vibrato);
    const float x = e * static_cast<float>(halves);
    // With vibrato 1 there are two half swings. At e = 0.75, x is 1.5 and k is 1, so size is 0.5,
    // the sine is at its peak and the result is -0.5 × elasticity.
    const int k = std::min(halves - 1, static_cast<int>(x));
    const float size = 1 - static_cast<float>(k) / static_cast<float>(halves);
    const float sign = (k % 2 == 0) ? 1.0f : -elasticity;
    return sign * size * std::sin(kPi * (x - static_cast<float>(k)));
}

inline Vector3 V3(const V4& v) {
    return {v.v[0], v.v[1], v.v[2]};
}

// Read and Write must pair the same property, since blends and one-axis tweens write back a
// changed copy of what they read. Scale is the local scale in both.
inline Vector3 Read(Transform* t, Prop p) {
    switch (p) {
        case Prop::Position:
            return t->position();
        case Prop::LocalPosition:
            return t->localPosition();
        case Prop::Scale:
            return t->localScale();
        case Prop::Rotation:
            return t->eulerAngles();
        case Prop::LocalRotation:
            return t->localEulerAngles();
    }
    return {};
}

inline void Write(Transform* t, Prop p, Vector3 v) {
    switch (p) {
        case Prop::Position:
            t->SetPosition(v);
            break;
        case Prop::LocalPosition:
            t->SetLocalPosition(v);
            break;
        case Prop::Scale:
            t->SetLocalScale(v);
            break;
        case Prop::Rotation:
            t->SetEulerAngles(v);
            break;
        case Prop::LocalRotation:
            t->SetLocalEulerAngles(v);
            break;
    }
}

// Gives the spline its neighbours beyond the ends. Needs at least two nodes.
Vector3 Node(const PathData& p, long k) {
    const long n = static_cast<long>(p.nodes.size());
    if (p.closed) {
        // The last node repeats the first; the loop has n - 1 distinct nodes.
        const long m = n - 1;
        // The double modulo keeps negative k in range: with 5 nodes, m is 4 and k = -1 gives node
        // 3, the one before the closing point.
        return p.nodes[static_cast<std::size_t>(((k % m) + m) % m)];
    }
    if (k < 0) return p.nodes[0] * 2 - p.nodes[1];
    if (k >= n)
        return p.nodes[static_cast<std::size_t>(n - 1)] * 2 - p.nodes[static_cast<std::size_t>(n - 2)];
    return p.nodes[static_cast<std::size_t>(k)];
}

Vector3 PathPoint(const PathData& p, std::uint32_t seg, float u) {
    const Vector3 a = p.nodes[seg], b = p.nodes[seg + 1];
    if (p.type == PathType::Linear) return Mix(a, b, u);
    if (u >= 1) return b;
    const long k = static_cast<long>(seg);
    return CatmullRom(Node(p, k - 1), a, b, Node(p, k + 2), u);
}

// Turns eased progress into a distance, finds the two measured samples around it and interpolates
// the curve parameter between them. That gives even speed where equal steps of u cover unequal
// lengths. Progress outside 0 to 1 stays at the ends.
Vector3 PathAt(const PathData& p, float e) {
    if (p.nodes.size() < 2 || !(p.total > 0)) return p.nodes.back();
    if (e >= 1) return p.nodes.back();
    if (!(e > 0)) return p.nodes.front();
    const float d = e * p.total;
    // The search needs lengths in rising order. The first entry is 0 and d is not negative, so hi
    // is at least 1 and lo stays valid.
    const auto it = std::upper_bound(p.lengths.begin(), p.lengths.end(), d);
    const std::size_t hi =
        std::min<std::size_t>(static_cast<std::size_t>(it - p.lengths.begin()), p.lengths.size() - 1);
    const std::size_t lo = hi - 1;
    const float span = p.lengths[hi] - p.lengths[lo];
    const float w = span > 0 ? (d - p.lengths[lo]) / span : 0;
    const std::uint32_t seg = p.sampleSeg[hi];
    // A sample from the previous segment stands at that segment's end, which is u = 0 of this one.
    // With lengths 0, 3, 4 and d = 3.5, lo is the end of segment 0, so u runs from 0 to 1 and
    // gives 0.5.
    const float u0 = p.sampleSeg[lo] == seg ? p.sampleU[lo] : 0;
    return PathPoint(p, seg, Mix(u0, p.sampleU[hi], w));
}

// The jolts are evenly spaced knots joined by straight lines: with 11 of them, e = 0.25 gives x =
// 2.5, halfway between knots 2 and 3. Both ends give no offset, whatever the knots hold.
Vector3 ShakeAt(const std::vector<Vector3>& jolts, float e) {
    if (!(e > 0) || e >= 1 || jolts.size() < 2) return {};
    const float x = e * static_cast<float>(jolts.size() - 1);
    const std::size_t k = std::min(jolts.size() - 2, static_cast<std::size_t>(x));
    return Mix(jolts[k], jolts[k + 1], x - static_cast<float>(k));
}

// Runs when the tween starts, because the first node is the value the transform has then. The
// given points stay unchanged and the nodes and samples are made from them.
void BuildPath(Slot& s, Vector3 start) {
    PathData& p = s.extras->path;
    p.nodes.clear();
    p.nodes.push_back(start);
    for (std::size_t k = 0; k < p.points.size(); ++k) {
        // Relative points are offsets from the start, not from the point before them.
        Vector3 q = p.points[k] + (s.relative ? start : Vector3{});
        if (k == 0 && Distance(q, start) < 1e-5f) continue;  // a leading copy of the start adds nothing
        p.nodes.push_back(q);
    }
    // Closing adds the start as a last node unless the path already ends there. A closed path
    // without points gets the start twice, which makes one segment of length zero.
    if (p.closed && (p.nodes.size() < 2 || Distance(p.nodes.back(), start) >= 1e-5f))
        p.nodes.push_back(start);
    p.lengths.clear();
    p.sampleSeg.clear();
    p.sampleU.clear();
    const std::size_t segs = p.nodes.size() - 1;
    // A straight segment is measured exactly by one chord; a curve is approximated by several.
    const int steps = p.type == PathType::CatmullRom ? std::max(1, p.resolution) : 1;
    p.lengths.push_back(0);
    p.sampleSeg.push_back(0);
    p.sampleU.push_back(0);
    float total = 0;
    Vector3 prev = start;
    for (std::size_t g = 0; g < segs; ++g)
        for (int k = 1; k <= steps; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(steps);
            const Vector3 q = PathPoint(p, static_cast<std::uint32_t>(g), u);
            total += Distance(q, prev);
            prev = q;
            p.lengths.push_back(total);
            p.sampleSeg.push_back(static_cast<std::uint32_t>(g));
            p.sampleU.push_back(u);
        }
    p.total = total;
}

}  // namespace

// Sizes begin at 64 and double, so they stay powers of two, which the wrap by size - 1 depends on.
// Cells are placed anew with their counts; keys are distinct, so only empty cells need looking
// for.
void LinkCounts::Grow() {
    std::vector<Cell> old = std::move(cells_);
    cells_.assign(old.empty() ? 64 : old.size() * 2, Cell{});
    for (const Cell& c : old)
        if (c.key) {
            std::size_t i = Home(c.key);
            while (cells_[i].key) i = (i + 1) & (cells_.size() - 1);
            cells_[i] = c;
        }
}

void LinkCounts::Add(const Object* p) {
    if (!p) return;
    // At most half the cells are in use, so a probe meets an empty cell and ends. With 32 keys in
    // 64 cells the next Add grows the table to 128, even for a key already there.
    if ((used_ + 1) * 2 > cells_.size()) Grow();
    std::size_t i = Home(p);
    while (cells_[i].key && cells_[i].key != p) i = (i + 1) & (cells_.size() - 1);
    if (!cells_[i].key) {
        cells_[i].key = p;
        ++used_;
    }
    ++cells_[i].count;
}

// Takes off one count and frees the cell at zero. A null or unknown object changes nothing.
void LinkCounts::Remove(const Object* p) {
    if (!p || cells_.empty()) return;
    const std::size_t mask = cells_.size() - 1;
    std::size_t i = Home(p);
    while (cells_[i].key != p) {
        if (!cells_[i].key) return;
        i = (i + 1) & mask;
    }
    if (--cells_[i].count > 0) return;
    // Emptied: the cells after it that could have sat here move back, so no look-up stops short.
    cells_[i] = Cell{};
    --used_;
    for (std::size_t j = (i + 1) & mask; cells_[j].key; j = (j + 1) & mask) {
        // With i = 5 and j = 6, a key whose home is 5 moves back, since a look-up would stop at
        // the empty cell 5; one whose home is 6 stays. With i = 63 and j = 0 in 64 cells, a key
        // whose home is 63 moves back across the wrap.
        const std::size_t home = Home(cells_[j].key);
        // Stays if its home lies cyclically in (i, j].
        const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (stays) continue;
        cells_[i] = cells_[j];
        cells_[j] = Cell{};
        // The moved key leaves a new gap, which the rest of the run is then checked against.
        i = j;
    }
}

TweenPool::TweenPool() {
    static std::uint32_t next = 0;
    // Counts from 1, so a default handle, whose manager is 0, matches no pool.
    id = ++next;
}

// ---- making and finding ----

std::uint32_t TweenPool::Make(Kind kind, const Object* link, float duration) {
    std::uint32_t i;
    // A freed slot is used before the pool grows.
    if (!freeList.empty()) {
        i = freeList.back();
        freeList.pop_back();
    } else {
        i = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    Slot& s = slots[i];
    // The generation outlives the reset; otherwise an old handle to this index could match the new
    // tween.
    const std::uint32_t gen = s.generation;
    s = Slot{};
    s.generation = gen;
    s.state = State::Alive;
    s.kind = kind;
    // Negative, infinite and NaN durations become 0, which the timeline treats as instant.
    s.duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    s.link = link;
    links.Add(link);
    if (link) {
        s.life = link->life();
        if (auto* go = dynamic_cast<const GameObject*>(link))
            s.owner = const_cast<GameObject*>(go);
        else if (auto* c = dynamic_cast<const Component*>(link))
            s.owner = c->gameObject();
    }
    if (kind == Kind::Sequence) s.ease = Ease::Linear;
    // The list is in order of making, and that is the order of updates.
    active.push_back(i);
    return i;
}

// A sequence matches through any tween inside it, at any depth.
bool TweenPool::LinksTo(std::uint32_t i, const Object* target) {
    Slot& s = slots[i];
    if (s.link == target) return true;
    if (s.kind == Kind::Sequence && s.extras)
        for (const SeqItem& it : s.extras->items)
            if (it.child != kNone && LinksTo(it.child, target)) return true;
    return false;
}

bool TweenPool::RootAlive(std::uint32_t root) {
    Slot& r = slots[root];
    return r.state == State::Alive && TargetAlive(r);
}

// Frees children before their parent, as the parent's item list is the way to them. Raising the
// generation makes existing handles stale, and the link count is given back before the link is
// cleared. A slot already free is left alone, so it cannot enter the free list twice.
void TweenPool::FreeTree(std::uint32_t i) {
    Slot& s = slots[i];
    if (s.state == State::Free) return;
    if (s.extras)
        for (const SeqItem& it : s.extras->items)
            if (it.child != kNone) FreeTree(it.child);
    Slot& again = slots[i];
    again.state = State::Free;
    ++again.generation;
    again.extras.reset();
    again.life = LifeRef();
    links.Remove(again.link);
    again.link = nullptr;
    again.owner = nullptr;
    again.transform = nullptr;
    freeList.push_back(i);
}

// Closes the gaps in place and keeps the order of the rest.
void TweenPool::Compact() {
    std::size_t w = 0;
    for (std::size_t r = 0; r < active.size(); ++r) {
        const std::uint32_t i = active[r];
        Slot& s = slots[i];
        // A nested tween leaves the list here and is freed through its sequence. FreeTree does not
        // clear the nested flag, so a child freed earlier in this pass is skipped too.
        if (s.nested) continue;
        if (s.state == State::Alive) {
            active[w++] = i;
            continue;
        }
        if (s.state == State::Dead) FreeTree(i);
    }
    active.resize(w);
}

// ---- callbacks ----

bool TweenPool::Fire(std::uint32_t i, std::uint32_t root, std::function<void()> Extras::*which) {
    // False means the root is gone and the caller must stop at once. Callers look slots up again
    // after a call, because the callback may have made tweens and grown the pool.
    Slot& s = slots[i];
    if (!s.extras || !(s.extras.get()->*which)) return true;  // nothing ran, nothing changed
    if (!RootAlive(root)) return false;
    Extras* ex = s.extras.get();  // stays put: extras are only freed in Compact
    // Moved out while it runs, so a callback that sets a new one in its own place does not destroy
    // the function being executed.
    std::function<void()> fn = std::move(ex->*which);
    // Moves the counter away from checkedAt, so Render tests targets again from here on.
    ++callbacks;
    fn();
    // A replacement set by the callback stays; otherwise the old one goes back for later cycles.
    if (!(ex->*which)) ex->*which = std::move(fn);
    return RootAlive(root);
}

// ---- values ----

void TweenPool::Capture(Slot& s) {
    if (s.kind == Kind::Sequence) return;
    if (s.kind == Kind::Generic) {
        s.from = s.extras->get();
        if (s.relative)
            for (int k = 0; k < 4; ++k) s.to.v[k] += s.from.v[k];
        return;
    }
    const Vector3 cur = Read(s.transform, s.prop);
    s.from = Pack(cur);
    // Blends track what they have added so far, which is nothing yet.
    s.last = V4{};
    if (s.mode == Mode::To && s.relative)
        for (int k = 0; k < 3; ++k) s.to.v[k] += s.from.v[k];
    if (s.mode == Mode::Path) BuildPath(s, cur);
}

void TweenPool::Apply(Slot& s, int cycle, float t) {
    // An instant tween counts as being at its end.
    float share = s.duration > 0 ? t / s.duration : 1;
    // Cycles count from 0, so the odd ones run back. Turning the share round before easing makes
    // the way back retrace the same curve: a quarter into cycle 1 is eased as 0.75.
    if (s.loopType == LoopType::Yoyo && (cycle & 1)) share = 1 - share;
    const float e = EaseValue(s.ease, share);
    if (s.kind == Kind::Generic) {
        V4 v;
        for (int k = 0; k < 4; ++k) v.v[k] = Mix(s.from.v[k], s.to.v[k], e);
        ++callbacks;  // a setter is game code and may destroy things
        s.extras->set(v);
        return;
    }
    Transform* tr = s.transform;
    const Vector3 from = V3(s.from);
    Vector3 v;
    switch (s.mode) {
        case Mode::To:
            v = Mix(from, V3(s.to), e);
            break;
        case Mode::Blend: {
            // Adds only the change since the last update: for a total of 10, going from e = 0.3 to
            // 0.5 adds 2. When a cycle restarts the difference is negative and takes the earlier
            // offset back.
            const Vector3 now = V3(s.to) * e;
            v = Read(tr, s.prop) + (now - V3(s.last));
            s.last = Pack(now);
            Write(tr, s.prop, v);
            return;
        }
        case Mode::Punch:
            v = from + V3(s.to) * PunchShape(e, s.vibrato, s.elasticity);
            break;
        case Mode::Shake: {
            Vector3 off = ShakeAt(s.extras->jolts, e);
            v = from + off;
            if (s.snapping) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
            // Undoes the rounding at the ends, so a snapping shake still finishes on its exact
            // start value.
            if (!(e > 0) || e >= 1) v = from;
            break;
        }
        case Mode::Path:
            v = PathAt(s.extras->path, e);
            break;
    }
    if (s.axes != kEveryAxis) {
        // The other axes are read afresh at each write, so changes made to them meanwhile survive.
        Vector3 cur = Read(tr, s.prop);
        if (s.axes & kAxisX) cur.x = v.x;
        if (s.axes & kAxisY) cur.y = v.y;
        if (s.axes & kAxisZ) cur.z = v.z;
        v = cur;
    }
    Write(tr, s.prop, v);
}

// ---- the timeline ----

bool TweenPool::Start(std::uint32_t i, std::uint32_t root, bool silent) {
    Slot& s = slots[i];
    if (s.started) return true;
    // Set before onStart can run, so nothing that callback calls starts the tween a second time.
    s.started = true;
    // Lets the first span of a sequence include time 0; otherwise items placed there would be
    // missed.
    s.cycleStart = true;
    Capture(s);
    if (silent) return RootAlive(root);
    return Fire(i, root, &Extras::onStart);
}

// Moves one tween within a single cycle from time a to b. A plain tween only writes its values at
// b; a sequence passes everything in between.
bool TweenPool::Render(std::uint32_t i, std::uint32_t root, int cycle, float a, float b, bool silent) {
    Slot& s = slots[i];
    if (s.kind != Kind::Sequence) {
        // The caller checks targets and stores the callback count in checkedAt. While the count is
        // unchanged no counted game code has run and that check still holds. A lost target takes
        // the whole root with it.
        if (callbacks != checkedAt && !TargetAlive(s)) {
            MarkDead(root);
            return false;
        }
        Apply(s, cycle, b);
        return true;
    }
    const float d = s.duration;
    auto inner = [&](float x) {
        // In a yoyo sequence of length 2, going from 0.5 to 1 in cycle 1 becomes 1.5 to 1, so Span
        // runs backwards. Easing is clamped because the timeline has nothing outside its length.
        float y = (s.loopType == LoopType::Yoyo && (cycle & 1)) ? d - x : x;
        if (s.ease != Ease::Linear && d > 0) y = d * Clamp01(EaseValue(s.ease, y / d));
        return y;
    };
    const bool fromStart = s.cycleStart;
    s.cycleStart = false;
    return Span(i, root, inner(a), inner(b), fromStart, silent);
}

// Gathers what lies between a and b as events, sorts them in the direction of travel and plays
// them. Forwards, children still running at b are then moved to their place. Event phases are 0
// for a child's start, 1 for its end and 2 for a callback.
bool TweenPool::Span(std::uint32_t i, std::uint32_t root, float a, float b, bool includeA, bool silent) {
    Slot& s = slots[i];
    if (!s.extras) return true;
    const bool forward = b > a || (b == a && includeA);
    if (b == a && !includeA) return true;
    // Nested spans reuse the scratch list, so take this span's events out of it first.
    const std::size_t base = eventScratch.size();
    const std::size_t nItems = s.extras->items.size();
    for (std::size_t j = 0; j < nItems; ++j) {
        const SeqItem& it = slots[i].extras->items[j];
        const auto jj = static_cast<std::uint32_t>(j);
        if (forward) {
            // The near end is open and the far end closed, so spans 0 to 1 and 1 to 2 run a
            // callback at 1 once. A new cycle includes its start as well.
            auto within = [&](float x) { return (x > a || (includeA && x >= a)) && x <= b; };
            if (it.child == kNone) {
                if (within(it.start)) eventScratch.push_back({it.start, jj, 2});
            } else {
                if (within(it.start)) eventScratch.push_back({it.start, jj, 0});
                if (within(it.end)) eventScratch.push_back({it.end, jj, 1});
            }
        } else {
            // Mirrors the forward rule: a callback at the turning point already ran on the way
            // there and is left out on the way back.
            auto within = [&](float x) { return x >= b && x < a; };
            if (it.child == kNone) {
                if (within(it.start)) eventScratch.push_back({it.start, jj, 2});
            } else if (it.start < a && it.end >= b) {
                // Backwards, each child overlapping the span gets one event, which takes it
                // straight to its place at b.
                eventScratch.push_back({std::max(it.start, b), jj, 0});
            }
        }
    }
    // Nested spans add their events after ours and take them off again; indices stay valid even
    // when the list grows, and every way out of here leaves the list as it was.
    struct Trim {
        std::vector<Event>& list;
        std::size_t base;
        ~Trim() { list.resize(base); }
    } trim{eventScratch, base};
    const std::size_t end = eventScratch.size();
    const auto first = eventScratch.begin() + static_cast<long>(base);
    const auto last = eventScratch.begin() + static_cast<long>(end);
    if (forward)
        std::sort(first, last, [](const Event& x, const Event& y) {
            // At equal times the item order decides: an item ending at 1 is finished before a
            // later-added one starts at 1, so the second takes its start values from the first
            // one's end. Phase puts the start of a zero-length child before its end.
            if (x.time != y.time) return x.time < y.time;
            if (x.item != y.item) return x.item < y.item;
            return x.phase < y.phase;
        });
    else
        std::sort(first, last, [&](const Event& x, const Event& y) {
            // Later items are undone first, so when two of them drive the same value the earlier
            // one writes last.
            if (x.time != y.time) return x.time > y.time;
            return x.item > y.item;
        });
    // Callbacks inside children run only forwards; the sequence's own callbacks run both ways
    // unless the whole move is silent.
    const bool childSilent = silent || !forward;
    for (std::size_t k = base; k < end; ++k) {
        // Copied, because a nested span can grow the list and move its elements.
        const Event ev = eventScratch[k];
        const SeqItem& it = slots[i].extras->items[ev.item];
        if (ev.phase == 2) {
            if (silent) continue;
            if (!RootAlive(root)) return false;
            // Items are fixed once a sequence runs, and extras are only freed between updates.
            ++callbacks;
            if (it.fn) it.fn();
            if (!RootAlive(root)) return false;
            continue;
        }
        const std::uint32_t child = it.child;
        float local;
        if (!forward)
            local = Clamp(b - it.start, 0, slots[child].full());
        else
            local = ev.phase == 0 ? 0 : slots[child].full();
        // A child that never started has changed nothing, and starting it here would take its
        // start values at the wrong moment.
        if (!forward && !slots[child].started) continue;
        if (!Goto(child, root, local, childSilent)) return false;
    }
    if (forward) {
        for (std::size_t j = 0; j < nItems; ++j) {
            const SeqItem& it = slots[i].extras->items[j];
            if (it.child == kNone) continue;
            // Children that start or end exactly at b were already placed by their events.
            if (it.start < b && it.end > b && it.end > a) {
                if (!Goto(it.child, root, b - it.start, childSilent)) return false;
            }
        }
    }
    return true;
}

// Places a child at a time counted over all its loops: with a duration of 2 and 3 loops, 5 is
// cycle 2 at time 1. Starts the child first if needed.
bool TweenPool::Goto(std::uint32_t i, std::uint32_t root, float local, bool silent) {
    if (!slots[i].started && !Start(i, root, silent)) return false;
    Slot& s = slots[i];
    const int loops = std::max(1, s.loops);
    const float d = s.duration;
    int cycle;
    float t;
    if (d <= 0 || local >= s.full()) {
        cycle = loops - 1;
        t = d;
    } else {
        local = std::max(0.0f, local);
        // The limit catches a quotient rounded up to the loop count.
        cycle = std::min(loops - 1, static_cast<int>(local / d));
        t = local - static_cast<float>(cycle) * d;
    }
    if (!Walk(i, root, cycle, t, silent)) return false;
    Slot& after = slots[i];
    const bool atEnd = after.cycle == loops - 1 && after.t >= d;
    if (silent) {
        // Leaving the end silently clears the flag, so the next forward pass completes the child
        // again.
        if (!atEnd) after.finished = false;
        return true;
    }
    if (!Fire(i, root, &Extras::onUpdate)) return false;
    // The flag keeps step and completion callbacks from repeating when the child is placed at its
    // end more than once.
    if (atEnd && !slots[i].finished) {
        slots[i].finished = true;
        if (!Fire(i, root, &Extras::onStep)) return false;
        if (!Fire(i, root, &Extras::onComplete)) return false;
    }
    return true;
}

// Goes through the cycles one by one instead of jumping, so a sequence passes all its items. With
// a duration of 1, going from cycle 0 at 0.6 to cycle 2 at 0.1 renders 0.6 to 1, 0 to 1 and 0 to
// 0.1. The end of the last cycle is left to the caller's step callback.
bool TweenPool::Walk(std::uint32_t i, std::uint32_t root, int toCycle, float toT, bool silent) {
    Slot& s = slots[i];
    const float d = s.duration;
    const bool forward = toCycle > s.cycle || (toCycle == s.cycle && toT >= s.t);
    if (forward) {
        while (slots[i].cycle < toCycle) {
            Slot& c = slots[i];
            const int cyc = c.cycle;
            const float from = c.t;
            c.t = d;
            if (!Render(i, root, cyc, from, d, silent)) return false;
            if (!silent && !Fire(i, root, &Extras::onStep)) return false;
            Slot& n = slots[i];
            ++n.cycle;
            n.t = 0;
            // A restarting sequence puts its children back and includes time 0 again. A yoyo cycle
            // goes on from where the last one stopped, so it needs neither.
            if (n.loopType == LoopType::Restart) {
                if (n.kind == Kind::Sequence && !Rewind(i, root)) return false;
                slots[i].cycleStart = true;
            }
        }
        Slot& c = slots[i];
        const float from = c.t;
        c.t = toT;
        return Render(i, root, c.cycle, from, toT, silent);
    }
    while (slots[i].cycle > toCycle) {
        Slot& c = slots[i];
        const int cyc = c.cycle;
        const float from = c.t;
        c.t = 0;
        if (!Render(i, root, cyc, from, 0, true)) return false;
        --slots[i].cycle;
        slots[i].t = d;
        if (slots[i].loopType == LoopType::Restart && slots[i].kind == Kind::Sequence) {
            // Going back over a restart: the previous cycle stood at its end.
            slots[i].cycleStart = true;
            // Silently plays the whole cycle to bring the children to their ends, from where the
            // way back begins.
            if (!Span(i, root, 0, d, true, true)) return false;
        }
    }
    Slot& c = slots[i];
    const float from = c.t;
    c.t = toT;
    return Render(i, root, c.cycle, from, toT, silent);
}

// Silently returns started children to their beginnings, latest start first, so a value driven by
// several items in turn ends as the earliest one had it.
bool TweenPool::Rewind(std::uint32_t i, std::uint32_t root) {
    if (!slots[i].extras) return true;
    std::vector<std::uint32_t> order;
    const std::size_t nItems = slots[i].extras->items.size();
    for (std::size_t j = 0; j < nItems; ++j)
        if (slots[i].extras->items[j].child != kNone) order.push_back(static_cast<std::uint32_t>(j));
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
        return slots[i].extras->items[x].start > slots[i].extras->items[y].start;
    });
    for (std::uint32_t j : order) {
        const std::uint32_t child = slots[i].extras->items[j].child;
        if (!slots[child].started) continue;
        if (!Goto(child, root, 0, true)) return false;
        Slot& c = slots[child];
        // A zero-length child counts as at its end even at time 0, so Goto leaves its flag set and
        // it has to be cleared here.
        c.finished = false;
        if (c.kind == Kind::Sequence) c.cycleStart = true;
    }
    return true;
}

void TweenPool::Advance(std::uint32_t i, float dt) {
    Slot& s = slots[i];
    if (s.delayLeft > 0) {
        s.delayLeft -= dt;
        if (s.delayLeft > 0) return;
        // Time beyond the delay is played at once: with 0.1 left and a step of 0.25, the tween
        // starts and advances by 0.15.
        dt = -s.delayLeft;
        s.delayLeft = 0;
    }
    if (!s.started && !Start(i, i, false)) return;
    Slot& r = slots[i];
    const float d = r.duration;
    // The common case, a tween inside one cycle with nothing to call: straight to its values.
    if (r.kind != Kind::Sequence && r.t + dt < d && (!r.extras || !r.extras->onUpdate)) {
        r.t += dt;
        Apply(r, r.cycle, r.t);
        return;
    }
    int cycle = r.cycle;
    float t = r.t;
    bool end = false;
    if (d <= 0) {
        // An instant tween runs all its cycles at once, or one per update when it has no end.
        if (r.loops >= 0) {
            cycle = std::max(1, r.loops) - 1;
            end = true;
        }
        t = 0;
    } else {
        t += dt;
        int steps = 0;
        while (t >= d && steps < kMaxCyclesPerUpdate) {
            // The last cycle is not wrapped. With duration 1, 3 loops and t = 3.5 in cycle 0, two
            // wraps leave 1.5 in cycle 2, which is then cut to 1 and ends the tween.
            if (r.loops >= 0 && cycle >= std::max(1, r.loops) - 1) break;
            t -= d;
            ++cycle;
            ++steps;
        }
        if (steps == kMaxCyclesPerUpdate) t = std::fmod(t, d);
        if (t >= d) {
            t = d;
            end = true;
        }
    }
    if (!Walk(i, i, cycle, t, false)) return;
    if (d <= 0 && !end) {
        // An endless instant tween ends a cycle with every update.
        if (!Fire(i, i, &Extras::onUpdate)) return;
        // Walk reports only cycles it leaves behind, and here it stayed in the same one.
        if (!Fire(i, i, &Extras::onStep)) return;
        ++slots[i].cycle;
        if (slots[i].kind == Kind::Sequence && slots[i].loopType == LoopType::Restart && !Rewind(i, i))
            return;
        // Time never moves in an instant cycle, so without this the next Span would find an empty
        // range and run nothing.
        slots[i].cycleStart = true;
        return;
    }
    // Runs once per update, however many cycles were passed.
    if (!Fire(i, i, &Extras::onUpdate)) return;
    if (end) Finish(i);
}

// Reports the last cycle, then completion, and marks the tween dead after both. It can return
// early with the slot still alive when the root is lost.
void TweenPool::Finish(std::uint32_t i) {
    if (!Fire(i, i, &Extras::onStep)) return;
    // Fire checks nothing when no callback is set, yet a setter may have destroyed the target.
    if (!RootAlive(i)) return;
    slots[i].finished = true;
    if (!Fire(i, i, &Extras::onComplete)) return;
    MarkDead(i);
}

void TweenPool::CompleteNow(std::uint32_t i) {
    Slot& s = slots[i];
    if (s.state != State::Alive || s.nested) return;
    if (!AliveDeep(i)) {
        MarkDead(i);
        return;
    }
    checkedAt = callbacks;
    // Completing skips any delay still left, but the tween still starts properly and takes its
    // start values.
    s.delayLeft = 0;
    if (!s.started && !Start(i, i, false)) return;
    Slot& r = slots[i];
    int cycle;
    if (r.loops >= 0)
        cycle = std::max(1, r.loops) - 1;
    else
        cycle = (r.loopType == LoopType::Yoyo && (r.cycle & 1)) ? r.cycle + 1 : r.cycle;
    if (!Walk(i, i, cycle, r.duration, false)) return;
    if (!Fire(i, i, &Extras::onUpdate)) return;
    Finish(i);
    // Covers an early return from Finish; a slot marked dead in a callback is left as it is.
    if (slots[i].state == State::Alive) MarkDead(i);
}

void TweenPool::UpdateAll(float dt, float unscaledDt) {
    updating = true;
    // The count is fixed first, so tweens made in callbacks wait for the next update. Indexing is
    // used because such additions can move the list.
    const std::size_t n = active.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t i = active[k];
        Slot& s = slots[i];
        if (s.state != State::Alive || s.nested) continue;
        // Checked before the pause, so a paused tween whose target is gone is dropped too.
        if (!AliveDeep(i)) {
            MarkDead(i);
            continue;
        }
        checkedAt = callbacks;
        if (s.paused) continue;
        const float step = (s.realTime ? unscaledDt : dt) * s.timeScale;
        // A step of zero, a negative one or NaN changes nothing, and a waiting tween does not
        // start on it either.
        if (!(step > 0)) continue;
        Advance(i, step);
    }
    Compact();
    updating = false;
}

// ---- sequences ----

bool TweenPool::CanNest(std::uint32_t seq, std::uint32_t manager, std::uint32_t index, std::uint32_t gen,
                        const char* what) {
    // The handle must come from this pool and match the slot's current generation, otherwise it
    // could name another tween that reuses the index.
    Slot* c = manager == id && index < slots.size() ? &slots[index] : nullptr;
    if (c && (c->generation != gen || c->state != State::Alive)) c = nullptr;
    if (!c) {
        LogError(std::string("tween: ") + what + ": the tween is gone or was never made");
        return false;
    }
    // A started tween has already taken its start values, which inside a sequence must happen when
    // its turn comes.
    if (c->nested || c->started) {
        LogError(std::string("tween: ") + what + ": the tween already runs or is in a sequence");
        return false;
    }
    // Climbs from the sequence through its parents, so a loop through several levels is refused as
    // well; the recursive walks would never end on one.
    for (std::uint32_t p = seq; p != kNone; p = slots[p].parent)
        if (p == index) {
            LogError(std::string("tween: ") + what + ": a sequence cannot hold itself");
            return false;
        }
    if (slots[seq].started) {
        LogError(std::string("tween: ") + what + ": the sequence has already started");
        return false;
    }
    return true;
}

void TweenPool::AddItem(std::uint32_t seq, float at, std::uint32_t child, std::function<void()> fn) {
    float len = 0;
    if (child != kNone) {
        Slot& c = slots[child];
        if (c.loops < 0) {
            LogError("tween: an endless tween in a sequence runs once");
            c.loops = 1;
        }
        // The delay becomes part of the position: placed at 2 with a delay of 0.5 and two loops of
        // 1, the child runs from 2.5 to 4.5.
        at += c.delayLeft;
        c.delayLeft = 0;
        c.nested = true;
        c.parent = seq;
        len = c.full();
    }
    Extras& x = slots[seq].X();
    x.items.push_back({at, at + len, child, std::move(fn)});
    x.lastStart = at;
    Slot& s = slots[seq];
    // The length only grows, so an item inserted before the current end leaves it unchanged.
    s.duration = std::max(s.duration, at + len);
}

}  // namespace engine::detail
