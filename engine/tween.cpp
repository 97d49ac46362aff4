// The tween pool and its timeline: plain tweens, punches, shakes, paths, generic values and sequences.
// Plain moves, scales and rotations are evaluated from the pool's own data with no call through a
// std::function and no allocation; callbacks, paths and sequence items live in a side record.
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"

namespace engine {

namespace {

constexpr std::uint32_t kNone = 0xffffffffu;
// An update never walks more loop cycles than this; the rest of a huge step is dropped.
constexpr int kMaxCyclesPerUpdate = 1000;

enum class Kind : std::uint8_t { Property, Generic, Sequence };
enum class Prop : std::uint8_t { Position, LocalPosition, Scale, Rotation, LocalRotation };
enum class Mode : std::uint8_t { To, Blend, Punch, Shake, Path };
enum class State : std::uint8_t { Free, Alive, Dead };

struct V4 {
    float v[4] = {0, 0, 0, 0};
};

V4 Pack(float f) {
    return {{f, 0, 0, 0}};
}
V4 Pack(Vector2 p) {
    return {{p.x, p.y, 0, 0}};
}
V4 Pack(Vector3 p) {
    return {{p.x, p.y, p.z, 0}};
}
V4 Pack(Color c) {
    return {{c.r, c.g, c.b, c.a}};
}
template <typename T>
T Unpack(const V4& v);
template <>
float Unpack<float>(const V4& v) {
    return v.v[0];
}
template <>
Vector2 Unpack<Vector2>(const V4& v) {
    return {v.v[0], v.v[1]};
}
template <>
Vector3 Unpack<Vector3>(const V4& v) {
    return {v.v[0], v.v[1], v.v[2]};
}
template <>
Color Unpack<Color>(const V4& v) {
    return {v.v[0], v.v[1], v.v[2], v.v[3]};
}

// a at w = 0 and b at w = 1 exactly.
inline float Mix(float a, float b, float w) {
    return a * (1 - w) + b * w;
}
inline Vector3 Mix(Vector3 a, Vector3 b, float w) {
    return {Mix(a.x, b.x, w), Mix(a.y, b.y, w), Mix(a.z, b.z, w)};
}

Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
    const float u2 = u * u, u3 = u2 * u;
    return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * u3) *
           0.5f;
}

// The punch pattern: 2 × vibrato half swings of falling size, the backward ones scaled by elasticity.
float PunchShape(float e, int vibrato, float elasticity) {
    if (!(e > 0) || e >= 1) return 0;
    const int halves = std::max(1, 2 * vibrato);
    const float x = e * static_cast<float>(halves);
    const int k = std::min(halves - 1, static_cast<int>(x));
    const float size = 1 - static_cast<float>(k) / static_cast<float>(halves);
    const float sign = (k % 2 == 0) ? 1.0f : -elasticity;
    return sign * size * std::sin(kPi * (x - static_cast<float>(k)));
}

// ---- the pool ----

struct SeqItem {
    float start = 0;
    float end = 0;
    std::uint32_t child = kNone;  // a tween, or kNone for a callback
    std::function<void()> fn;     // the callback
};

struct PathData {
    std::vector<Vector3> points;  // as given
    std::vector<Vector3> nodes;   // the start, then the points, (closed: back to the start)
    std::vector<float> lengths;   // cumulative length at each sample
    std::vector<std::uint32_t> sampleSeg;
    std::vector<float> sampleU;
    PathType type = PathType::Linear;
    bool closed = false;
    int resolution = 10;
    float total = 0;
};

struct Extras {
    std::function<void()> onStart, onUpdate, onStep, onComplete;
    std::function<V4()> get;
    std::function<void(const V4&)> set;
    std::vector<Vector3> jolts;  // shake offsets, first and last zero
    PathData path;
    std::vector<SeqItem> items;
    float lastStart = 0;  // where Join puts the next item
};

struct Slot {
    std::uint32_t generation = 1;
    State state = State::Free;
    Kind kind = Kind::Property;
    Prop prop = Prop::Position;
    Mode mode = Mode::To;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    std::uint8_t axes = 7;
    std::uint8_t dims = 3;  // generic values: 1 float, 2, 3 or 4 (colour)
    bool realTime = false;
    bool paused = false;
    bool started = false;
    bool relative = false;
    bool nested = false;
    bool cycleStart = false;  // a sequence's items at its start time are still due
    bool finished = false;    // a nested tween has run its completion
    bool snapping = false;    // shakes: whole units only
    std::int32_t loops = 1;   // < 0: without end
    std::int32_t cycle = 0;
    std::int32_t vibrato = 10;
    float elasticity = 1;
    float duration = 0;
    float t = 0;  // time into the current cycle
    float delayLeft = 0;
    float timeScale = 1;
    V4 from, to, last;
    Transform* transform = nullptr;
    GameObject* owner = nullptr;  // whose pending destruction ends the tween
    const Object* link = nullptr;
    LifeRef life;
    std::uint32_t parent = kNone;
    std::unique_ptr<Extras> extras;

    Extras& X() {
        if (!extras) extras = std::make_unique<Extras>();
        return *extras;
    }
    // The whole timeline of a nested tween; loops were made finite when it was nested.
    float full() const { return duration * static_cast<float>(std::max(1, loops)); }
};

struct Event {
    float time;
    std::uint32_t item;
    std::uint8_t phase;  // 0 a tween enters, 1 a tween ends, 2 a callback
};

}  // namespace

namespace detail {

struct TweenPool {
    std::uint32_t id;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> active;  // tweens that run on their own, in the order they were made
    std::vector<std::uint32_t> freeList;
    std::vector<std::uint32_t> freeScratch;
    std::vector<Event> eventScratch;
    bool updating = false;
    // Counts callbacks run; targets checked at `checkedAt` need no new check until a callback runs.
    std::uint64_t callbacks = 0;
    std::uint64_t checkedAt = ~std::uint64_t{0};

    TweenPool() {
        static std::uint32_t next = 0;
        id = ++next;
    }

    Slot& S(std::uint32_t i) { return slots[i]; }

    // ---- making and finding ----

    std::uint32_t Make(Kind kind, const Object* link, float duration) {
        std::uint32_t i;
        if (!freeList.empty()) {
            i = freeList.back();
            freeList.pop_back();
        } else {
            i = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        Slot& s = slots[i];
        const std::uint32_t gen = s.generation;
        s = Slot{};
        s.generation = gen;
        s.state = State::Alive;
        s.kind = kind;
        s.duration = std::isfinite(duration) && duration > 0 ? duration : 0;
        s.link = link;
        if (link) {
            s.life = link->life();
            if (auto* go = dynamic_cast<const GameObject*>(link))
                s.owner = const_cast<GameObject*>(go);
            else if (auto* c = dynamic_cast<const Component*>(link))
                s.owner = c->gameObject();
        }
        if (kind == Kind::Sequence) s.ease = Ease::Linear;
        active.push_back(i);
        return i;
    }

    std::uint32_t Root(std::uint32_t i) {
        while (slots[i].parent != kNone) i = slots[i].parent;
        return i;
    }

    bool TargetAlive(const Slot& s) const {
        if (!s.life.alive()) return false;
        for (const GameObject* o = s.owner; o;) {
            if (o->pendingDestroy()) return false;
            const Transform* p = o->transform()->parent();
            o = p ? p->gameObject() : nullptr;
        }
        return true;
    }

    // The tween and everything in it still has its target.
    bool AliveDeep(std::uint32_t i) {
        Slot& s = slots[i];
        if (s.state != State::Alive || !TargetAlive(s)) return false;
        if (s.kind == Kind::Sequence && s.extras)
            for (const SeqItem& it : s.extras->items)
                if (it.child != kNone && !AliveDeep(it.child)) return false;
        return true;
    }

    bool LinksTo(std::uint32_t i, const Object* target) {
        Slot& s = slots[i];
        if (s.link == target) return true;
        if (s.kind == Kind::Sequence && s.extras)
            for (const SeqItem& it : s.extras->items)
                if (it.child != kNone && LinksTo(it.child, target)) return true;
        return false;
    }

    bool RootAlive(std::uint32_t root) {
        Slot& r = slots[root];
        return r.state == State::Alive && TargetAlive(r);
    }

    void MarkDead(std::uint32_t i) { slots[i].state = State::Dead; }

    void FreeTree(std::uint32_t i) {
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
        again.link = nullptr;
        again.owner = nullptr;
        again.transform = nullptr;
        freeList.push_back(i);
    }

    // Drops dead tweens from the running list and gives their slots back.
    void Compact() {
        std::size_t w = 0;
        for (std::size_t r = 0; r < active.size(); ++r) {
            const std::uint32_t i = active[r];
            Slot& s = slots[i];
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

    // Runs one of the tween's callbacks; false when the tween's root is gone afterwards. The function is
    // moved out while it runs, so a callback may replace itself.
    bool Fire(std::uint32_t i, std::uint32_t root, std::function<void()> Extras::*which) {
        Slot& s = slots[i];
        if (!s.extras || !(s.extras.get()->*which)) return true;  // nothing ran, nothing changed
        if (!RootAlive(root)) return false;
        Extras* ex = s.extras.get();  // stays put: extras are only freed in Compact
        std::function<void()> fn = std::move(ex->*which);
        ++callbacks;
        fn();
        if (!(ex->*which)) ex->*which = std::move(fn);
        return RootAlive(root);
    }

    // ---- values ----

    static Vector3 Read(Transform* t, Prop p) {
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
    static void Write(Transform* t, Prop p, Vector3 v) {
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
    static Vector3 V3(const V4& v) { return {v.v[0], v.v[1], v.v[2]}; }

    void Capture(Slot& s) {
        if (s.kind == Kind::Sequence) return;
        if (s.kind == Kind::Generic) {
            s.from = s.extras->get();
            if (s.relative)
                for (int k = 0; k < 4; ++k) s.to.v[k] += s.from.v[k];
            return;
        }
        const Vector3 cur = Read(s.transform, s.prop);
        s.from = Pack(cur);
        s.last = V4{};
        if (s.mode == Mode::To && s.relative)
            for (int k = 0; k < 3; ++k) s.to.v[k] += s.from.v[k];
        if (s.mode == Mode::Path) BuildPath(s, cur);
    }

    static void BuildPath(Slot& s, Vector3 start) {
        PathData& p = s.extras->path;
        p.nodes.clear();
        p.nodes.push_back(start);
        for (std::size_t k = 0; k < p.points.size(); ++k) {
            Vector3 q = p.points[k] + (s.relative ? start : Vector3{});
            if (k == 0 && Distance(q, start) < 1e-5f) continue;  // a leading copy of the start adds nothing
            p.nodes.push_back(q);
        }
        if (p.closed && (p.nodes.size() < 2 || Distance(p.nodes.back(), start) >= 1e-5f))
            p.nodes.push_back(start);
        p.lengths.clear();
        p.sampleSeg.clear();
        p.sampleU.clear();
        const std::size_t segs = p.nodes.size() - 1;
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

    static Vector3 Node(const PathData& p, long k) {
        const long n = static_cast<long>(p.nodes.size());
        if (p.closed) {
            // The last node repeats the first; the loop has n - 1 distinct nodes.
            const long m = n - 1;
            return p.nodes[static_cast<std::size_t>(((k % m) + m) % m)];
        }
        if (k < 0) return p.nodes[0] * 2 - p.nodes[1];
        if (k >= n)
            return p.nodes[static_cast<std::size_t>(n - 1)] * 2 - p.nodes[static_cast<std::size_t>(n - 2)];
        return p.nodes[static_cast<std::size_t>(k)];
    }

    static Vector3 PathPoint(const PathData& p, std::uint32_t seg, float u) {
        const Vector3 a = p.nodes[seg], b = p.nodes[seg + 1];
        if (p.type == PathType::Linear) return Mix(a, b, u);
        if (u >= 1) return b;
        const long k = static_cast<long>(seg);
        return CatmullRom(Node(p, k - 1), a, b, Node(p, k + 2), u);
    }

    static Vector3 PathAt(const PathData& p, float e) {
        if (p.nodes.size() < 2 || !(p.total > 0)) return p.nodes.back();
        if (e >= 1) return p.nodes.back();
        if (!(e > 0)) return p.nodes.front();
        const float d = e * p.total;
        const auto it = std::upper_bound(p.lengths.begin(), p.lengths.end(), d);
        const std::size_t hi =
            std::min<std::size_t>(static_cast<std::size_t>(it - p.lengths.begin()), p.lengths.size() - 1);
        const std::size_t lo = hi - 1;
        const float span = p.lengths[hi] - p.lengths[lo];
        const float w = span > 0 ? (d - p.lengths[lo]) / span : 0;
        const std::uint32_t seg = p.sampleSeg[hi];
        const float u0 = p.sampleSeg[lo] == seg ? p.sampleU[lo] : 0;
        return PathPoint(p, seg, Mix(u0, p.sampleU[hi], w));
    }

    static Vector3 ShakeAt(const std::vector<Vector3>& jolts, float e) {
        if (!(e > 0) || e >= 1 || jolts.size() < 2) return {};
        const float x = e * static_cast<float>(jolts.size() - 1);
        const std::size_t k = std::min(jolts.size() - 2, static_cast<std::size_t>(x));
        return Mix(jolts[k], jolts[k + 1], x - static_cast<float>(k));
    }

    // Writes the tween's values for time t of the given cycle.
    void Apply(Slot& s, int cycle, float t) {
        float share = s.duration > 0 ? t / s.duration : 1;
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
                if (!(e > 0) || e >= 1) v = from;
                break;
            }
            case Mode::Path:
                v = PathAt(s.extras->path, e);
                break;
        }
        if (s.axes != 7) {
            Vector3 cur = Read(tr, s.prop);
            if (s.axes & 1) cur.x = v.x;
            if (s.axes & 2) cur.y = v.y;
            if (s.axes & 4) cur.z = v.z;
            v = cur;
        }
        Write(tr, s.prop, v);
    }

    // ---- the timeline ----

    // Takes the start values and announces the start.
    bool Start(std::uint32_t i, std::uint32_t root, bool silent) {
        Slot& s = slots[i];
        if (s.started) return true;
        s.started = true;
        s.cycleStart = true;
        Capture(s);
        if (silent) return RootAlive(root);
        return Fire(i, root, &Extras::onStart);
    }

    // Moves within one cycle from time a to time b and writes the values there.
    bool Render(std::uint32_t i, std::uint32_t root, int cycle, float a, float b, bool silent) {
        Slot& s = slots[i];
        if (s.kind != Kind::Sequence) {
            if (callbacks != checkedAt && !TargetAlive(s)) {
                MarkDead(root);
                return false;
            }
            Apply(s, cycle, b);
            return true;
        }
        const float d = s.duration;
        auto inner = [&](float x) {
            float y = (s.loopType == LoopType::Yoyo && (cycle & 1)) ? d - x : x;
            if (s.ease != Ease::Linear && d > 0) y = d * Clamp01(EaseValue(s.ease, y / d));
            return y;
        };
        const bool fromStart = s.cycleStart;
        s.cycleStart = false;
        return Span(i, root, inner(a), inner(b), fromStart, silent);
    }

    // A sequence's items between its inner times a and b, in time order.
    bool Span(std::uint32_t i, std::uint32_t root, float a, float b, bool includeA, bool silent) {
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
                auto within = [&](float x) { return (x > a || (includeA && x >= a)) && x <= b; };
                if (it.child == kNone) {
                    if (within(it.start)) eventScratch.push_back({it.start, jj, 2});
                } else {
                    if (within(it.start)) eventScratch.push_back({it.start, jj, 0});
                    if (within(it.end)) eventScratch.push_back({it.end, jj, 1});
                }
            } else {
                auto within = [&](float x) { return x >= b && x < a; };
                if (it.child == kNone) {
                    if (within(it.start)) eventScratch.push_back({it.start, jj, 2});
                } else if (it.start < a && it.end >= b) {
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
                if (x.time != y.time) return x.time < y.time;
                if (x.item != y.item) return x.item < y.item;
                return x.phase < y.phase;
            });
        else
            std::sort(first, last, [&](const Event& x, const Event& y) {
                if (x.time != y.time) return x.time > y.time;
                return x.item > y.item;
            });
        const bool childSilent = silent || !forward;
        for (std::size_t k = base; k < end; ++k) {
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
            if (!forward && !slots[child].started) continue;
            if (!Goto(child, root, local, childSilent)) return false;
        }
        if (forward) {
            for (std::size_t j = 0; j < nItems; ++j) {
                const SeqItem& it = slots[i].extras->items[j];
                if (it.child == kNone) continue;
                if (it.start < b && it.end > b && it.end > a) {
                    if (!Goto(it.child, root, b - it.start, childSilent)) return false;
                }
            }
        }
        return true;
    }

    // Puts a nested tween at a time of its whole (finite) timeline.
    bool Goto(std::uint32_t i, std::uint32_t root, float local, bool silent) {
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
            cycle = std::min(loops - 1, static_cast<int>(local / d));
            t = local - static_cast<float>(cycle) * d;
        }
        if (!Walk(i, root, cycle, t, silent)) return false;
        Slot& after = slots[i];
        const bool atEnd = after.cycle == loops - 1 && after.t >= d;
        if (silent) {
            if (!atEnd) after.finished = false;
            return true;
        }
        if (!Fire(i, root, &Extras::onUpdate)) return false;
        if (atEnd && !slots[i].finished) {
            slots[i].finished = true;
            if (!Fire(i, root, &Extras::onStep)) return false;
            if (!Fire(i, root, &Extras::onComplete)) return false;
        }
        return true;
    }

    // Moves a tween from where it is to (cycle, t), through every cycle end in between.
    bool Walk(std::uint32_t i, std::uint32_t root, int toCycle, float toT, bool silent) {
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
                if (!Span(i, root, 0, d, true, true)) return false;
            }
        }
        Slot& c = slots[i];
        const float from = c.t;
        c.t = toT;
        return Render(i, root, c.cycle, from, toT, silent);
    }

    // Puts every tween of a sequence back at its start, the earliest last so its start values stand.
    bool Rewind(std::uint32_t i, std::uint32_t root) {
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
            c.finished = false;
            if (c.kind == Kind::Sequence) c.cycleStart = true;
        }
        return true;
    }

    // A tween that runs on its own moves by dt.
    void Advance(std::uint32_t i, float dt) {
        Slot& s = slots[i];
        if (s.delayLeft > 0) {
            s.delayLeft -= dt;
            if (s.delayLeft > 0) return;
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
            if (!Fire(i, i, &Extras::onStep)) return;
            ++slots[i].cycle;
            if (slots[i].kind == Kind::Sequence && slots[i].loopType == LoopType::Restart && !Rewind(i, i))
                return;
            slots[i].cycleStart = true;
            return;
        }
        if (!Fire(i, i, &Extras::onUpdate)) return;
        if (end) Finish(i);
    }

    void Finish(std::uint32_t i) {
        if (!Fire(i, i, &Extras::onStep)) return;
        if (!RootAlive(i)) return;
        slots[i].finished = true;
        if (!Fire(i, i, &Extras::onComplete)) return;
        MarkDead(i);
    }

    void CompleteNow(std::uint32_t i) {
        Slot& s = slots[i];
        if (s.state != State::Alive || s.nested) return;
        if (!AliveDeep(i)) {
            MarkDead(i);
            return;
        }
        checkedAt = callbacks;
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
        if (slots[i].state == State::Alive) MarkDead(i);
    }

    void UpdateAll(float dt, float unscaledDt) {
        updating = true;
        const std::size_t n = active.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint32_t i = active[k];
            Slot& s = slots[i];
            if (s.state != State::Alive || s.nested) continue;
            if (!AliveDeep(i)) {
                MarkDead(i);
                continue;
            }
            checkedAt = callbacks;
            if (s.paused) continue;
            const float step = (s.realTime ? unscaledDt : dt) * s.timeScale;
            if (!(step > 0)) continue;
            Advance(i, step);
        }
        Compact();
        updating = false;
    }

    // ---- sequences ----

    bool CanNest(std::uint32_t seq, std::uint32_t manager, std::uint32_t index, std::uint32_t gen,
                 const char* what) {
        Slot* c = manager == id && index < slots.size() ? &slots[index] : nullptr;
        if (c && (c->generation != gen || c->state != State::Alive)) c = nullptr;
        if (!c) {
            LogError(std::string("tween: ") + what + ": the tween is gone or was never made");
            return false;
        }
        if (c->nested || c->started) {
            LogError(std::string("tween: ") + what + ": the tween already runs or is in a sequence");
            return false;
        }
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

    void AddItem(std::uint32_t seq, float at, std::uint32_t child, std::function<void()> fn) {
        float len = 0;
        if (child != kNone) {
            Slot& c = slots[child];
            if (c.loops < 0) {
                LogError("tween: an endless tween in a sequence runs once");
                c.loops = 1;
            }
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
        s.duration = std::max(s.duration, at + len);
    }
};

}  // namespace detail

using detail::TweenPool;

// ---- TweenManager ----

TweenManager::TweenManager() : pool_(std::make_unique<TweenPool>()) {}
TweenManager::~TweenManager() = default;

void TweenManager::Update(float dt, float unscaledDt) {
    pool_->UpdateAll(dt, unscaledDt);
}

int TweenManager::Kill(const Object* target) {
    if (!target) return 0;
    int n = 0;
    for (std::uint32_t i : pool_->active) {
        Slot& s = pool_->slots[i];
        if (s.state == State::Alive && !s.nested && pool_->LinksTo(i, target)) {
            pool_->MarkDead(i);
            ++n;
        }
    }
    return n;
}

int TweenManager::Complete(const Object* target) {
    if (!target) return 0;
    int n = 0;
    const std::size_t count = pool_->active.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t i = pool_->active[k];
        Slot& s = pool_->slots[i];
        if (s.state == State::Alive && !s.nested && pool_->LinksTo(i, target)) {
            pool_->CompleteNow(i);
            ++n;
        }
    }
    return n;
}

void TweenManager::KillAll() {
    for (std::uint32_t i : pool_->active)
        if (pool_->slots[i].state == State::Alive && !pool_->slots[i].nested) pool_->MarkDead(i);
}

int TweenManager::activeCount() const {
    int n = 0;
    for (std::uint32_t i : pool_->active) {
        const Slot& s = pool_->slots[i];
        if (s.state == State::Alive && !s.nested && pool_->AliveDeep(i)) ++n;
    }
    return n;
}

// ---- handles ----

namespace {

// The live slot behind a handle, in the current engine.
Slot* Live(TweenPool* p, std::uint32_t index, std::uint32_t generation) {
    if (!p || index >= p->slots.size()) return nullptr;
    Slot& s = p->slots[index];
    return s.generation == generation && s.state == State::Alive ? &s : nullptr;
}

bool RefuseNested(const Slot& s, const char* what) {
    if (!s.nested) return false;
    LogError(std::string("tween: ") + what + " on a tween inside a sequence; the sequence drives it");
    return true;
}

}  // namespace

TweenPool* Tween::Pool() const {
    Engine* e = Engine::Current();
    if (!e || manager_ == 0) return nullptr;
    TweenPool* p = e->tweens().pool_.get();
    return p->id == manager_ ? p : nullptr;
}

bool Tween::IsActive() const {
    TweenPool* p = Pool();
    Slot* s = Live(p, index_, generation_);
    if (!s) return false;
    const std::uint32_t root = p->Root(index_);
    return p->slots[root].state == State::Alive && p->AliveDeep(root);
}

bool Tween::IsPlaying() const {
    if (!IsActive()) return false;
    TweenPool* p = Pool();
    return !p->slots[p->Root(index_)].paused;
}

bool Tween::IsNested() const {
    Slot* s = Live(Pool(), index_, generation_);
    return s && s->nested;
}

Tween& Tween::SetEase(Ease ease) {
    if (Slot* s = Live(Pool(), index_, generation_)) s->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    Slot* s = Live(Pool(), index_, generation_);
    if (!s || RefuseNested(*s, "SetLoops")) return *this;
    s->loops = loops < 0 ? -1 : std::max(1, loops);
    s->loopType = type;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    Slot* s = Live(Pool(), index_, generation_);
    if (!s || RefuseNested(*s, "SetDelay")) return *this;
    if (s->started) {
        LogError("tween: SetDelay on a tween that has already started");
        return *this;
    }
    s->delayLeft = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    Slot* s = Live(Pool(), index_, generation_);
    if (!s) return *this;
    if (s->started) {
        LogError("tween: SetRelative on a tween that has already started");
        return *this;
    }
    s->relative = relative;
    return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
    Slot* s = Live(Pool(), index_, generation_);
    if (!s || RefuseNested(*s, "SetRealTime")) return *this;
    s->realTime = realTime;
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    Slot* s = Live(Pool(), index_, generation_);
    if (!s || RefuseNested(*s, "SetTimeScale")) return *this;
    s->timeScale = std::isfinite(scale) && scale > 0 ? scale : 0;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
    if (Slot* s = Live(Pool(), index_, generation_)) s->X().onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (Slot* s = Live(Pool(), index_, generation_)) s->X().onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (Slot* s = Live(Pool(), index_, generation_)) s->X().onStep = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (Slot* s = Live(Pool(), index_, generation_)) s->X().onComplete = std::move(fn);
    return *this;
}

void Tween::Kill() {
    TweenPool* p = Pool();
    Slot* s = Live(p, index_, generation_);
    if (!s || RefuseNested(*s, "Kill")) return;
    p->MarkDead(index_);
}

void Tween::Complete() {
    TweenPool* p = Pool();
    Slot* s = Live(p, index_, generation_);
    if (!s || RefuseNested(*s, "Complete")) return;
    p->CompleteNow(index_);
}

void Tween::Pause() {
    Slot* s = Live(Pool(), index_, generation_);
    if (!s || RefuseNested(*s, "Pause")) return;
    s->paused = true;
}

void Tween::Play() {
    Slot* s = Live(Pool(), index_, generation_);
    if (!s || RefuseNested(*s, "Play")) return;
    s->paused = false;
}

float Tween::timeScale() const {
    Slot* s = Live(Pool(), index_, generation_);
    return s ? s->timeScale : 1;
}
float Tween::duration() const {
    Slot* s = Live(Pool(), index_, generation_);
    return s ? s->duration : 0;
}
float Tween::elapsed() const {
    Slot* s = Live(Pool(), index_, generation_);
    return s ? s->t : 0;
}
int Tween::completedLoops() const {
    Slot* s = Live(Pool(), index_, generation_);
    if (!s) return 0;
    return s->cycle + (s->finished ? 1 : 0);
}
Ease Tween::ease() const {
    Slot* s = Live(Pool(), index_, generation_);
    return s ? s->ease : kDefaultEase;
}
bool Tween::isRealTime() const {
    Slot* s = Live(Pool(), index_, generation_);
    return s && s->realTime;
}

// ---- sequences ----

Sequence& Sequence::Append(Tween t) {
    TweenPool* p = Pool();
    if (!Live(p, index_, generation_) || !p->CanNest(index_, t.manager_, t.index_, t.generation_, "Append"))
        return *this;
    p->AddItem(index_, p->slots[index_].duration, t.index_, nullptr);
    return *this;
}

Sequence& Sequence::Join(Tween t) {
    TweenPool* p = Pool();
    if (!Live(p, index_, generation_) || !p->CanNest(index_, t.manager_, t.index_, t.generation_, "Join"))
        return *this;
    const Slot& s = p->slots[index_];
    p->AddItem(index_, s.extras ? s.extras->lastStart : 0, t.index_, nullptr);
    return *this;
}

Sequence& Sequence::Insert(float at, Tween t) {
    TweenPool* p = Pool();
    if (!Live(p, index_, generation_) || !p->CanNest(index_, t.manager_, t.index_, t.generation_, "Insert"))
        return *this;
    p->AddItem(index_, std::isfinite(at) && at > 0 ? at : 0, t.index_, nullptr);
    return *this;
}

Sequence& Sequence::Prepend(Tween t) {
    TweenPool* p = Pool();
    if (!Live(p, index_, generation_) || !p->CanNest(index_, t.manager_, t.index_, t.generation_, "Prepend"))
        return *this;
    const Slot& c = p->slots[t.index_];
    const float len = c.delayLeft + c.duration * static_cast<float>(c.loops < 0 ? 1 : std::max(1, c.loops));
    Extras& x = p->slots[index_].X();
    for (SeqItem& it : x.items) {
        it.start += len;
        it.end += len;
    }
    p->slots[index_].duration += len;
    p->AddItem(index_, 0, t.index_, nullptr);  // a Join after this meets the prepended item
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenPool* p = Pool();
    Slot* s = Live(p, index_, generation_);
    if (!s) return *this;
    if (s->started) {
        LogError("tween: AppendInterval: the sequence has already started");
        return *this;
    }
    s->X().lastStart = s->duration;
    s->duration += std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    TweenPool* p = Pool();
    Slot* s = Live(p, index_, generation_);
    if (!s) return *this;
    if (s->started) {
        LogError("tween: AppendCallback: the sequence has already started");
        return *this;
    }
    p->AddItem(index_, s->duration, kNone, std::move(fn));
    return *this;
}

Sequence& Sequence::JoinCallback(std::function<void()> fn) {
    TweenPool* p = Pool();
    Slot* s = Live(p, index_, generation_);
    if (!s) return *this;
    if (s->started) {
        LogError("tween: JoinCallback: the sequence has already started");
        return *this;
    }
    p->AddItem(index_, s->extras ? s->extras->lastStart : 0, kNone, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    TweenPool* p = Pool();
    Slot* s = Live(p, index_, generation_);
    if (!s) return *this;
    if (s->started) {
        LogError("tween: InsertCallback: the sequence has already started");
        return *this;
    }
    p->AddItem(index_, std::isfinite(at) && at > 0 ? at : 0, kNone, std::move(fn));
    return *this;
}

// ---- making tweens ----

TweenManager& Tweens::Manager() {
    return Engine::Get().tweens();
}

Tween Tweens::MakeHandle(TweenPool& p, std::uint32_t index) {
    return Tween(index, p.slots[index].generation, p.id);
}

namespace {

std::uint32_t MakeProperty(TweenPool& p, const char* what, Transform* t, Prop prop, Mode mode, Vector3 to,
                           float duration, std::uint8_t axes) {
    if (!t) {
        LogError(std::string("tween: ") + what + " needs a transform");
        return kNone;
    }
    const std::uint32_t i = p.Make(Kind::Property, t->gameObject(), duration);
    Slot& s = p.slots[i];
    s.transform = t;
    s.prop = prop;
    s.mode = mode;
    s.to = Pack(to);
    s.axes = axes;
    return i;
}

}  // namespace

#define HS_TWEEN_HANDLE(expr)                           \
    do {                                                \
        TweenPool& p = *Manager().pool_;                \
        const std::uint32_t i = (expr);                 \
        return i == kNone ? Tween() : MakeHandle(p, i); \
    } while (0)

Tween Tweens::Move(Transform* t, Vector3 to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "Move", t, Prop::Position, Mode::To, to, d, 7));
}
Tween Tweens::MoveX(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "MoveX", t, Prop::Position, Mode::To, {to, 0, 0}, d, 1));
}
Tween Tweens::MoveY(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "MoveY", t, Prop::Position, Mode::To, {0, to, 0}, d, 2));
}
Tween Tweens::MoveZ(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "MoveZ", t, Prop::Position, Mode::To, {0, 0, to}, d, 4));
}
Tween Tweens::LocalMove(Transform* t, Vector3 to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "LocalMove", t, Prop::LocalPosition, Mode::To, to, d, 7));
}
Tween Tweens::LocalMoveX(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "LocalMoveX", t, Prop::LocalPosition, Mode::To, {to, 0, 0}, d, 1));
}
Tween Tweens::LocalMoveY(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "LocalMoveY", t, Prop::LocalPosition, Mode::To, {0, to, 0}, d, 2));
}
Tween Tweens::LocalMoveZ(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "LocalMoveZ", t, Prop::LocalPosition, Mode::To, {0, 0, to}, d, 4));
}
Tween Tweens::Scale(Transform* t, Vector3 to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "Scale", t, Prop::Scale, Mode::To, to, d, 7));
}
Tween Tweens::Scale(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "Scale", t, Prop::Scale, Mode::To, {to, to, to}, d, 7));
}
Tween Tweens::ScaleX(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "ScaleX", t, Prop::Scale, Mode::To, {to, 0, 0}, d, 1));
}
Tween Tweens::ScaleY(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "ScaleY", t, Prop::Scale, Mode::To, {0, to, 0}, d, 2));
}
Tween Tweens::Rotate(Transform* t, Vector3 to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "Rotate", t, Prop::Rotation, Mode::To, to, d, 7));
}
Tween Tweens::LocalRotate(Transform* t, Vector3 to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "LocalRotate", t, Prop::LocalRotation, Mode::To, to, d, 7));
}

Tween Tweens::BlendableMoveBy(Transform* t, Vector3 by, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "BlendableMoveBy", t, Prop::Position, Mode::Blend, by, d, 7));
}
Tween Tweens::BlendableLocalMoveBy(Transform* t, Vector3 by, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "BlendableLocalMoveBy", t, Prop::LocalPosition, Mode::Blend, by, d, 7));
}
Tween Tweens::BlendableScaleBy(Transform* t, Vector3 by, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "BlendableScaleBy", t, Prop::Scale, Mode::Blend, by, d, 7));
}
Tween Tweens::BlendableRotateBy(Transform* t, Vector3 by, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "BlendableRotateBy", t, Prop::Rotation, Mode::Blend, by, d, 7));
}
Tween Tweens::BlendableLocalRotateBy(Transform* t, Vector3 by, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "BlendableLocalRotateBy", t, Prop::LocalRotation, Mode::Blend, by, d, 7));
}

namespace {

std::uint32_t MakePunch(TweenPool& p, const char* what, Transform* t, Prop prop, Vector3 punch, float d,
                        int vibrato, float elasticity) {
    const std::uint32_t i = MakeProperty(p, what, t, prop, Mode::Punch, punch, d, 7);
    if (i == kNone) return i;
    Slot& s = p.slots[i];
    s.vibrato = std::max(0, vibrato);
    s.elasticity = std::isfinite(elasticity) ? Clamp(elasticity, 0, 1) : 1;
    return i;
}

// The jolts of a shake, drawn now: each turns half way round, give or take `randomness` degrees.
std::uint32_t MakeShake(TweenPool& p, const char* what, Transform* t, Prop prop, float d, Vector3 strength,
                        int vibrato, float randomness, bool snapping, bool fadeOut) {
    const std::uint32_t i = MakeProperty(p, what, t, prop, Mode::Shake, strength, d, 7);
    if (i == kNone) return i;
    Slot& s = p.slots[i];
    const float dur = s.duration;
    const int n = std::max(2, static_cast<int>(static_cast<float>(std::max(1, vibrato)) * dur));
    const float spread = std::isfinite(randomness) ? Clamp(randomness, 0, 180) : 90;
    std::vector<Vector3>& jolts = s.X().jolts;
    jolts.reserve(static_cast<std::size_t>(n) + 1);
    jolts.push_back({});
    float plane = Random::Range(0.0f, 360.0f);
    float depth = Random::Range(0.0f, 360.0f);
    for (int k = 1; k < n; ++k) {
        const float size = fadeOut ? 1 - static_cast<float>(k) / static_cast<float>(n) : 1;
        const float a = plane * kDeg2Rad, b = depth * kDeg2Rad;
        jolts.push_back({strength.x * std::cos(a) * size, strength.y * std::sin(a) * size,
                         strength.z * std::cos(b) * size});
        plane += 180 + Random::Range(-spread, spread);
        depth += 180 + Random::Range(-spread, spread);
    }
    jolts.push_back({});
    s.snapping = snapping;
    return i;
}

std::uint32_t MakePath(TweenPool& p, const char* what, Transform* t, Prop prop, std::vector<Vector3> points,
                       float d, PathType type, bool closed, int resolution) {
    if (points.empty()) {
        LogError(std::string("tween: ") + what + " needs at least one point");
        return kNone;
    }
    const std::uint32_t i = MakeProperty(p, what, t, prop, Mode::Path, {}, d, 7);
    if (i == kNone) return i;
    PathData& path = p.slots[i].X().path;
    path.points = std::move(points);
    path.type = type;
    path.closed = closed;
    path.resolution = std::max(1, resolution);
    return i;
}

}  // namespace

Tween Tweens::PunchPosition(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    HS_TWEEN_HANDLE(MakePunch(p, "PunchPosition", t, Prop::LocalPosition, punch, d, vibrato, elasticity));
}
Tween Tweens::PunchScale(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    HS_TWEEN_HANDLE(MakePunch(p, "PunchScale", t, Prop::Scale, punch, d, vibrato, elasticity));
}
Tween Tweens::PunchRotation(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    HS_TWEEN_HANDLE(MakePunch(p, "PunchRotation", t, Prop::LocalRotation, punch, d, vibrato, elasticity));
}
Tween Tweens::ShakePosition(Transform* t, float d, Vector3 strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    HS_TWEEN_HANDLE(MakeShake(p, "ShakePosition", t, Prop::LocalPosition, d, strength, vibrato, randomness,
                              snapping, fadeOut));
}
Tween Tweens::ShakePosition(Transform* t, float d, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    return ShakePosition(t, d, Vector3{strength, strength, 0}, vibrato, randomness, snapping, fadeOut);
}
Tween Tweens::ShakeScale(Transform* t, float d, Vector3 strength, int vibrato, float randomness,
                         bool fadeOut) {
    HS_TWEEN_HANDLE(
        MakeShake(p, "ShakeScale", t, Prop::Scale, d, strength, vibrato, randomness, false, fadeOut));
}
Tween Tweens::ShakeRotation(Transform* t, float d, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    HS_TWEEN_HANDLE(MakeShake(p, "ShakeRotation", t, Prop::LocalRotation, d, strength, vibrato, randomness,
                              false, fadeOut));
}

Tween Tweens::Path(Transform* t, std::vector<Vector3> points, float d, PathType type, bool closed,
                   int resolution) {
    HS_TWEEN_HANDLE(MakePath(p, "Path", t, Prop::Position, std::move(points), d, type, closed, resolution));
}
Tween Tweens::LocalPath(Transform* t, std::vector<Vector3> points, float d, PathType type, bool closed,
                        int resolution) {
    HS_TWEEN_HANDLE(
        MakePath(p, "LocalPath", t, Prop::LocalPosition, std::move(points), d, type, closed, resolution));
}

template <typename T>
Tween Tweens::To(Object* target, TweenGetter<std::type_identity_t<T>> get,
                 TweenSetter<std::type_identity_t<T>> set, T to, float duration) {
    TweenPool& p = *Manager().pool_;
    if (!target || !get || !set) {
        LogError("tween: To needs a target, a getter and a setter");
        return Tween();
    }
    const std::uint32_t i = p.Make(Kind::Generic, target, duration);
    Slot& s = p.slots[i];
    s.to = Pack(to);
    Extras& x = s.X();
    x.get = [get = std::move(get)] { return Pack(get()); };
    x.set = [set = std::move(set)](const V4& v) { set(Unpack<T>(v)); };
    return MakeHandle(p, i);
}

template Tween Tweens::To<float>(Object*, TweenGetter<float>, TweenSetter<float>, float, float);
template Tween Tweens::To<Vector2>(Object*, TweenGetter<Vector2>, TweenSetter<Vector2>, Vector2, float);
template Tween Tweens::To<Vector3>(Object*, TweenGetter<Vector3>, TweenSetter<Vector3>, Vector3, float);
template Tween Tweens::To<Color>(Object*, TweenGetter<Color>, TweenSetter<Color>, Color, float);

Sequence Tweens::NewSequence(Object* link) {
    TweenPool& p = *Manager().pool_;
    if (!link) {
        LogError("tween: a sequence needs an object to be linked to");
        return Sequence();
    }
    return Sequence(MakeHandle(p, p.Make(Kind::Sequence, link, 0)));
}

#undef HS_TWEEN_HANDLE

int Tweens::Kill(Object* target) {
    return Manager().Kill(target);
}
int Tweens::Kill(Transform* t) {
    return t ? Manager().Kill(t->gameObject()) : 0;
}
int Tweens::Complete(Object* target) {
    return Manager().Complete(target);
}
int Tweens::Complete(Transform* t) {
    return t ? Manager().Complete(t->gameObject()) : 0;
}

}  // namespace engine
