// Inside the tween system: the pool that holds every tween of one engine in one contiguous block, and the
// timeline that moves tweens and sequences through their cycles. Only the tween code itself uses it; game
// code goes through the handles in tween.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ease.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween_options.h"

namespace engine::detail {

constexpr std::uint32_t kNone = 0xffffffffu;

// The axes a property tween writes, one bit each: a one-axis tween leaves the other two as they are.
constexpr std::uint8_t kAxisX = 1, kAxisY = 2, kAxisZ = 4;
constexpr std::uint8_t kEveryAxis = kAxisX | kAxisY | kAxisZ;

enum class Kind : std::uint8_t { Property, Generic, Sequence };
enum class Prop : std::uint8_t { Position, LocalPosition, Scale, Rotation, LocalRotation };
enum class Mode : std::uint8_t { To, Blend, Punch, Shake, Path };
enum class State : std::uint8_t { Free, Alive, Dead };

struct V4 {
    float v[4] = {0, 0, 0, 0};
};

inline V4 Pack(float f) {
    return {{f, 0, 0, 0}};
}
inline V4 Pack(Vector2 p) {
    return {{p.x, p.y, 0, 0}};
}
inline V4 Pack(Vector3 p) {
    return {{p.x, p.y, p.z, 0}};
}
inline V4 Pack(Color c) {
    return {{c.r, c.g, c.b, c.a}};
}
template <typename T>
T Unpack(const V4& v);
template <>
inline float Unpack<float>(const V4& v) {
    return v.v[0];
}
template <>
inline Vector2 Unpack<Vector2>(const V4& v) {
    return {v.v[0], v.v[1]};
}
template <>
inline Vector3 Unpack<Vector3>(const V4& v) {
    return {v.v[0], v.v[1], v.v[2]};
}
template <>
inline Color Unpack<Color>(const V4& v) {
    return {v.v[0], v.v[1], v.v[2], v.v[3]};
}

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
    std::uint8_t axes = kEveryAxis;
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

// How many slots are linked to each object, by its address: Kill and Complete by target ask it first and
// pass over the whole list only when some tween is linked to the target. Open addressing in one block, so
// making and freeing a tween allocates nothing once the table has grown to the pool's size.
class LinkCounts {
  public:
    void Add(const Object* p);
    void Remove(const Object* p);
    bool Has(const Object* p) const {
        if (!p || cells_.empty()) return false;
        for (std::size_t i = Home(p);; i = (i + 1) & (cells_.size() - 1)) {
            if (cells_[i].key == p) return true;
            if (!cells_[i].key) return false;
        }
    }

  private:
    struct Cell {
        const Object* key = nullptr;
        std::uint32_t count = 0;
    };
    std::size_t Home(const Object* p) const {
        auto x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
        x ^= x >> 29;
        x *= 0xbf58476d1ce4e5b9ull;
        x ^= x >> 32;
        return static_cast<std::size_t>(x) & (cells_.size() - 1);
    }
    void Grow();
    std::vector<Cell> cells_;  // a power of two long, at most half full
    std::size_t used_ = 0;
};

// Every tween of one engine. A tween is a slot index; its generation tells a handle whether the slot
// still holds the tween it was made for. Tweens in a sequence are slots too, driven by their sequence.
struct TweenPool {
    std::uint32_t id;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> active;  // tweens that run on their own, in the order they were made
    std::vector<std::uint32_t> freeList;
    std::vector<std::uint32_t> freeScratch;
    std::vector<Event> eventScratch;
    LinkCounts links;  // of the slots in use (live or dead, not yet freed)
    bool updating = false;
    // Counts callbacks run; targets checked at `checkedAt` need no new check until a callback runs.
    std::uint64_t callbacks = 0;
    std::uint64_t checkedAt = ~std::uint64_t{0};

    TweenPool();

    // ---- making and finding ----

    // A new live tween in a free slot (or a new one), running on its own until it is nested.
    std::uint32_t Make(Kind kind, const Object* link, float duration);
    // The outermost sequence holding the tween (the tween itself when it runs on its own).
    std::uint32_t Root(std::uint32_t i) {
        while (slots[i].parent != kNone) i = slots[i].parent;
        return i;
    }
    // Checked for every tween every frame, so it is inline.
    bool TargetAlive(const Slot& s) const {
        return s.life.alive() && !(s.owner && s.owner->pendingDestroyInHierarchy());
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
    bool LinksTo(std::uint32_t i, const Object* target);
    bool RootAlive(std::uint32_t root);
    void MarkDead(std::uint32_t i) { slots[i].state = State::Dead; }
    void FreeTree(std::uint32_t i);
    // Drops dead tweens from the running list and gives their slots back.
    void Compact();

    // ---- callbacks ----

    // Runs one of the tween's callbacks; false when the tween's root is gone afterwards. The function is
    // moved out while it runs, so a callback may replace itself.
    bool Fire(std::uint32_t i, std::uint32_t root, std::function<void()> Extras::*which);

    // ---- values ----

    // Takes the start values (when the tween starts, after its delay).
    void Capture(Slot& s);
    // Writes the tween's values for time t of the given cycle.
    void Apply(Slot& s, int cycle, float t);

    // ---- the timeline ----

    // Takes the start values and announces the start.
    bool Start(std::uint32_t i, std::uint32_t root, bool silent);
    // Moves within one cycle from time a to time b and writes the values there.
    bool Render(std::uint32_t i, std::uint32_t root, int cycle, float a, float b, bool silent);
    // A sequence's items between its inner times a and b, in time order.
    bool Span(std::uint32_t i, std::uint32_t root, float a, float b, bool includeA, bool silent);
    // Puts a nested tween at a time of its whole (finite) timeline.
    bool Goto(std::uint32_t i, std::uint32_t root, float local, bool silent);
    // Moves a tween from where it is to (cycle, t), through every cycle end in between.
    bool Walk(std::uint32_t i, std::uint32_t root, int toCycle, float toT, bool silent);
    // Puts every tween of a sequence back at its start, the earliest last so its start values stand.
    bool Rewind(std::uint32_t i, std::uint32_t root);
    // A tween that runs on its own moves by dt.
    void Advance(std::uint32_t i, float dt);
    // The end of a tween that runs on its own: its last step callback, its completion, then it is gone.
    void Finish(std::uint32_t i);
    // Jumps to the end and finishes (Tween::Complete).
    void CompleteNow(std::uint32_t i);
    // Once a frame: every tween that runs on its own, by game or real time; then the dead are freed.
    void UpdateAll(float dt, float unscaledDt);

    // ---- sequences ----

    // Whether the tween may go into the sequence; logs why not.
    bool CanNest(std::uint32_t seq, std::uint32_t manager, std::uint32_t index, std::uint32_t gen,
                 const char* what);
    // Puts a tween (or, with kNone, a callback) on the sequence's timeline at `at`.
    void AddItem(std::uint32_t seq, float at, std::uint32_t child, std::function<void()> fn);
};

}  // namespace engine::detail
