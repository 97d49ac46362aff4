// Tween handles and their controls, sequences as they are put together, and the factories that make
// tweens in the current engine's pool (tween_pool.h holds the pool and its timeline).
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/tween_pool.h"

namespace engine {

using detail::Extras;
using detail::kAxisX;
using detail::kAxisY;
using detail::kAxisZ;
using detail::kEveryAxis;
using detail::Kind;
using detail::kNone;
using detail::Mode;
using detail::Pack;
using detail::PathData;
using detail::Prop;
using detail::SeqItem;
using detail::Slot;
using detail::State;
using detail::TweenPool;
using detail::Unpack;
using detail::V4;

// ---- TweenManager ----

TweenManager::TweenManager() : pool_(std::make_unique<TweenPool>()) {}
// Defined here, where tween_pool.h is included, because the unique_ptr needs the complete
// TweenPool type to delete it.
TweenManager::~TweenManager() = default;

void TweenManager::Update(float dt, float unscaledDt) {
    pool_->UpdateAll(dt, unscaledDt);
}

// Marks the target's own tweens dead and returns how many there were. Nested tweens are passed
// over and not counted, since their sequence drives them. The range-for relies on MarkDead leaving
// `active` as it is.
int TweenManager::Kill(const Object* target) {
    if (!target || !pool_->links.Has(target)) return 0;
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
    if (!target || !pool_->links.Has(target)) return 0;
    int n = 0;
    // Indexing up to a count taken beforehand keeps the loop valid if `active` grows while a tween
    // completes, and leaves the tweens added meanwhile alone.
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

// Counts a sequence as one, whatever it holds. A slot that is Alive by its own state must also
// pass AliveDeep to be counted.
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
    // The generation tells a handle's own tween from a later one in the same slot. A stale handle
    // yields null here, which is why the setters and controls below quietly do nothing on it.
    if (!p || index >= p->slots.size()) return nullptr;
    Slot& s = p->slots[index];
    return s.generation == generation && s.state == State::Alive ? &s : nullptr;
}

// Logs and returns true when the caller must stop. It guards the settings and controls that belong
// to the outermost tween.
bool RefuseNested(const Slot& s, const char* what) {
    if (!s.nested) return false;
    LogError(std::string("tween: ") + what + " on a tween inside a sequence; the sequence drives it");
    return true;
}

}  // namespace

// Returns null without an engine, for a handle with manager_ 0, and when the pool id differs. The
// last check stops a handle kept from an earlier engine from reaching whatever tween has the same
// index and generation in the present one.
TweenPool* Tween::Pool() const {
    Engine* e = Engine::Current();
    if (!e || manager_ == 0) return nullptr;
    TweenPool* p = e->tweens().pool_.get();
    return p->id == manager_ ? p : nullptr;
}

// A nested tween is judged by its outermost sequence as well: its own slot must be live, and so
// must the root. Pool() cannot be null after Live has found a slot.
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
    // The pause flag is read at the root, because Pause and Play refuse nested tweens and so set
    // it just there.
    return !p->slots[p->Root(index_)].paused;
}

bool Tween::IsNested() const {
    Slot* s = Live(Pool(), index_, generation_);
    return s && s->nested;
}

Tween& Tween::SetEase(Ease ease) {
    // Unlike SetLoops or SetDelay, this is open to nested and already started tweens.
    if (Slot* s = Live(Pool(), index_, generation_)) s->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    Slot* s = Live(Pool(), index_, generation_);
    if (!s || RefuseNested(*s, "SetLoops")) return *this;
    // Any negative count is stored as -1 and 0 becomes 1: -5 gives -1, 0 gives 1, 3 stays 3.
    // Nested tweens are refused above; Prepend, for one, works out a tween's length from its loops
    // when it is added, and a later change would leave that length wrong.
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
    // Negative, infinite and NaN delays all become 0, so bad input starts the tween at once rather
    // than holding it back for good.
    s->delayLeft = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return *this;
}

// Allowed inside a sequence, but just until the tween has started.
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
    // Zero, negative, infinite and NaN scales are all stored as 0. Unlike the delay, the scale may
    // be changed after the tween has started.
    s->timeScale = std::isfinite(scale) && scale > 0 ? scale : 0;
    return *this;
}

// Here and in the three setters below, a second call replaces the earlier callback; the two are
// not chained. Nested tweens may have callbacks too.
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

// This getter and those below answer for a dead or empty handle with a neutral value: scale 1,
// duration and elapsed 0, no completed loops, the default ease, not real time. Use IsActive to
// tell such an answer from a real one.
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
    // `cycle` counts from 0 and names the cycle being played, so the last one is added once the
    // tween has finished: in its third loop a tween reports 2, and 3 when finished there.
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
    // The sequence's duration so far is the start of the new item: after 2 seconds of content it
    // begins at 2.
    p->AddItem(index_, p->slots[index_].duration, t.index_, nullptr);
    return *this;
}

Sequence& Sequence::Join(Tween t) {
    TweenPool* p = Pool();
    if (!Live(p, index_, generation_) || !p->CanNest(index_, t.manager_, t.index_, t.generation_, "Join"))
        return *this;
    const Slot& s = p->slots[index_];
    // lastStart is where the latest addition began, so the joined tween runs side by side with it.
    // A sequence without extras has nothing to join, and the tween starts at 0.
    p->AddItem(index_, s.extras ? s.extras->lastStart : 0, t.index_, nullptr);
    return *this;
}

Sequence& Sequence::Insert(float at, Tween t) {
    TweenPool* p = Pool();
    if (!Live(p, index_, generation_) || !p->CanNest(index_, t.manager_, t.index_, t.generation_, "Insert"))
        return *this;
    // A negative, infinite or NaN position becomes 0, the start of the sequence.
    p->AddItem(index_, std::isfinite(at) && at > 0 ? at : 0, t.index_, nullptr);
    return *this;
}

Sequence& Sequence::Prepend(Tween t) {
    TweenPool* p = Pool();
    if (!Live(p, index_, generation_) || !p->CanNest(index_, t.manager_, t.index_, t.generation_, "Prepend"))
        return *this;
    const Slot& c = p->slots[t.index_];
    // The length counts the delay and all loops, with an endless tween taken as one pass. With a
    // delay of 0.5, a duration of 1 and 2 loops it is 2.5, so a sequence of 2 seconds grows to 4.5
    // and its old items move back by 2.5.
    const float len = c.delayLeft + c.duration * static_cast<float>(c.loops < 0 ? 1 : std::max(1, c.loops));
    Extras& x = p->slots[index_].X();
    for (SeqItem& it : x.items) {
        it.start += len;
        it.end += len;
    }
    // The old items and the duration are moved before the new item is added; the other way round,
    // the new item would be pushed back as well.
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
    // An interval adds no item, just length. The start is noted before the duration grows: an
    // interval of 0.5 after 1 second makes a following Join start at 1 and a following Append at
    // 1.5.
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
    // A callback is an item with kNone in place of a tween index. It sits at the present end of
    // the sequence and leaves room for nothing: without an interval, the next Append starts at the
    // same moment.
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
    // Placed where the latest addition began, by the same rule as Join.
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
    // Bad positions fall back to 0, as in Insert.
    p->AddItem(index_, std::isfinite(at) && at > 0 ? at : 0, kNone, std::move(fn));
    return *this;
}

// ---- making tweens ----

TweenManager& Tweens::Manager() {
    // Get() returns a reference, so making tweens takes a running engine. Tween::Pool() asks
    // Current() instead and copes with there being none, so old handles can outlive the engine.
    return Engine::Get().tweens();
}

// Copies the slot's present generation and the pool's id into the handle; Live and Pool compare
// them on each later use.
Tween Tweens::MakeHandle(TweenPool& p, std::uint32_t index) {
    return Tween(index, p.slots[index].generation, p.id);
}

namespace {

// Common start of the transform tweens. The tween is linked to the transform's game object, which
// is what Kill and Complete for a Transform look up. A null transform is logged under the name in
// `what` and gives kNone, so callers must test the result before they index a slot.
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
    // What `to` means depends on the mode: a target for To, an amount for Blend, a strength for
    // Punch and Shake. For a path it stays zero, as the points say where to go.
    s.to = Pack(to);
    s.axes = axes;
    return i;
}

}  // namespace

// Body of the factories below. `expr` may use `p`, because it is evaluated after `p` is declared.
// When making the tween failed, the caller gets an empty handle, on which chained calls such as
// SetEase do nothing.
#define HS_TWEEN_HANDLE(expr)                           \
    do {                                                \
        TweenPool& p = *Manager().pool_;                \
        const std::uint32_t i = (expr);                 \
        return i == kNone ? Tween() : MakeHandle(p, i); \
    } while (0)

Tween Tweens::Move(Transform* t, Vector3 to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "Move", t, Prop::Position, Mode::To, to, d, kEveryAxis));
}
// The zeros for the other two components are placeholders: the axis mask limits the tween to x.
// The other single-axis factories work the same way.
Tween Tweens::MoveX(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "MoveX", t, Prop::Position, Mode::To, {to, 0, 0}, d, kAxisX));
}
Tween Tweens::MoveY(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "MoveY", t, Prop::Position, Mode::To, {0, to, 0}, d, kAxisY));
}
Tween Tweens::MoveZ(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "MoveZ", t, Prop::Position, Mode::To, {0, 0, to}, d, kAxisZ));
}
Tween Tweens::LocalMove(Transform* t, Vector3 to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "LocalMove", t, Prop::LocalPosition, Mode::To, to, d, kEveryAxis));
}
Tween Tweens::LocalMoveX(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "LocalMoveX", t, Prop::LocalPosition, Mode::To, {to, 0, 0}, d, kAxisX));
}
Tween Tweens::LocalMoveY(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "LocalMoveY", t, Prop::LocalPosition, Mode::To, {0, to, 0}, d, kAxisY));
}
Tween Tweens::LocalMoveZ(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "LocalMoveZ", t, Prop::LocalPosition, Mode::To, {0, 0, to}, d, kAxisZ));
}
Tween Tweens::Scale(Transform* t, Vector3 to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "Scale", t, Prop::Scale, Mode::To, to, d, kEveryAxis));
}
// Uniform scaling: the one number is used for all three axes.
Tween Tweens::Scale(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "Scale", t, Prop::Scale, Mode::To, {to, to, to}, d, kEveryAxis));
}
Tween Tweens::ScaleX(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "ScaleX", t, Prop::Scale, Mode::To, {to, 0, 0}, d, kAxisX));
}
Tween Tweens::ScaleY(Transform* t, float to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "ScaleY", t, Prop::Scale, Mode::To, {0, to, 0}, d, kAxisY));
}
Tween Tweens::Rotate(Transform* t, Vector3 to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "Rotate", t, Prop::Rotation, Mode::To, to, d, kEveryAxis));
}
Tween Tweens::LocalRotate(Transform* t, Vector3 to, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "LocalRotate", t, Prop::LocalRotation, Mode::To, to, d, kEveryAxis));
}

// Here and in the other Blendable factories the vector is an amount to add, not a place to reach;
// Mode::Blend marks the difference.
Tween Tweens::BlendableMoveBy(Transform* t, Vector3 by, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "BlendableMoveBy", t, Prop::Position, Mode::Blend, by, d, kEveryAxis));
}
Tween Tweens::BlendableLocalMoveBy(Transform* t, Vector3 by, float d) {
    HS_TWEEN_HANDLE(
        MakeProperty(p, "BlendableLocalMoveBy", t, Prop::LocalPosition, Mode::Blend, by, d, kEveryAxis));
}
Tween Tweens::BlendableScaleBy(Transform* t, Vector3 by, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "BlendableScaleBy", t, Prop::Scale, Mode::Blend, by, d, kEveryAxis));
}
Tween Tweens::BlendableRotateBy(Transform* t, Vector3 by, float d) {
    HS_TWEEN_HANDLE(MakeProperty(p, "BlendableRotateBy", t, Prop::Rotation, Mode::Blend, by, d, kEveryAxis));
}
Tween Tweens::BlendableLocalRotateBy(Transform* t, Vector3 by, float d) {
    HS_TWEEN_HANDLE(
        MakeProperty(p, "BlendableLocalRotateBy", t, Prop::LocalRotation, Mode::Blend, by, d, kEveryAxis));
}

namespace {

std::uint32_t MakePunch(TweenPool& p, const char* what, Transform* t, Prop prop, Vector3 punch, float d,
                        int vibrato, float elasticity) {
    const std::uint32_t i = MakeProperty(p, what, t, prop, Mode::Punch, punch, d, kEveryAxis);
    // Without a transform there is no slot, and kNone must not be used as an index.
    if (i == kNone) return i;
    Slot& s = p.slots[i];
    s.vibrato = std::max(0, vibrato);
    // Elasticity is held between 0 and 1, and an infinite or NaN value counts as 1.
    s.elasticity = std::isfinite(elasticity) ? Clamp(elasticity, 0, 1) : 1;
    return i;
}

// The jolts of a shake, drawn now: each turns half way round, give or take `randomness` degrees.
std::uint32_t MakeShake(TweenPool& p, const char* what, Transform* t, Prop prop, float d, Vector3 strength,
                        int vibrato, float randomness, bool snapping, bool fadeOut) {
    const std::uint32_t i = MakeProperty(p, what, t, prop, Mode::Shake, strength, d, kEveryAxis);
    if (i == kNone) return i;
    Slot& s = p.slots[i];
    const float dur = s.duration;
    // One jolt per vibration over the whole length, at least two: vibrato 10 over 0.5 seconds
    // gives 5, over 0.1 seconds it is raised from 1 to 2. The duration is read back from the slot,
    // so the count fits the length the tween really has.
    const int n = std::max(2, static_cast<int>(static_cast<float>(std::max(1, vibrato)) * dur));
    const float spread = std::isfinite(randomness) ? Clamp(randomness, 0, 180) : 90;
    std::vector<Vector3>& jolts = s.X().jolts;
    jolts.reserve(static_cast<std::size_t>(n) + 1);
    // The list has n + 1 entries and both ends are zero, so the shake leaves from rest and comes
    // back to it.
    jolts.push_back({});
    // Two independent angles with random starts: `plane` steers x and y, `depth` steers z.
    float plane = Random::Range(0.0f, 360.0f);
    float depth = Random::Range(0.0f, 360.0f);
    for (int k = 1; k < n; ++k) {
        // Fading shrinks the jolts in equal steps: with n = 5 their sizes are 0.8, 0.6, 0.4 and
        // 0.2. Without it they all keep full strength.
        const float size = fadeOut ? 1 - static_cast<float>(k) / static_cast<float>(n) : 1;
        const float a = plane * kDeg2Rad, b = depth * kDeg2Rad;
        jolts.push_back({strength.x * std::cos(a) * size, strength.y * std::sin(a) * size,
                         strength.z * std::cos(b) * size});
        // A spread of 0 swings straight back and forth, while 180 allows any direction. The angles
        // may grow past 360, which sine and cosine take in their stride.
        plane += 180 + Random::Range(-spread, spread);
        depth += 180 + Random::Range(-spread, spread);
    }
    jolts.push_back({});
    s.snapping = snapping;
    return i;
}

std::uint32_t MakePath(TweenPool& p, const char* what, Transform* t, Prop prop, std::vector<Vector3> points,
                       float d, PathType type, bool closed, int resolution) {
    // Checked before MakeProperty, so that a refused path takes no slot in the pool.
    if (points.empty()) {
        LogError(std::string("tween: ") + what + " needs at least one point");
        return kNone;
    }
    const std::uint32_t i = MakeProperty(p, what, t, prop, Mode::Path, {}, d, kEveryAxis);
    if (i == kNone) return i;
    PathData& path = p.slots[i].X().path;
    path.points = std::move(points);
    path.type = type;
    path.closed = closed;
    // At least 1, whatever the caller passes, zero and negative values included.
    path.resolution = std::max(1, resolution);
    return i;
}

}  // namespace

// The position and rotation forms of punch and shake work on the local values, so the effect is
// relative to the parent.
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
    // A single strength shakes x and y and leaves z alone, which suits a flat scene.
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

// type_identity_t keeps the getter and setter out of type deduction: T comes from `to` alone, so
// lambdas can be passed without naming T.
template <typename T>
Tween Tweens::To(Object* target, TweenGetter<std::type_identity_t<T>> get,
                 TweenSetter<std::type_identity_t<T>> set, T to, float duration) {
    TweenPool& p = *Manager().pool_;
    // Refused before a slot is made. The target is needed for the link by which Kill and Complete
    // find the tween.
    if (!target || !get || !set) {
        LogError("tween: To needs a target, a getter and a setter");
        return Tween();
    }
    const std::uint32_t i = p.Make(Kind::Generic, target, duration);
    Slot& s = p.slots[i];
    s.to = Pack(to);
    Extras& x = s.X();
    // The wrappers convert to and from V4, so the pool can drive a float, a vector or a colour
    // through one pair of functions.
    x.get = [get = std::move(get)] { return Pack(get()); };
    x.set = [set = std::move(set)](const V4& v) { set(Unpack<T>(v)); };
    return MakeHandle(p, i);
}

// The template's body is in this source file, so other files can link just the types listed here.
// A new type needs its own line, and Pack and Unpack must handle it.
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
    // A sequence begins with length 0 and grows as items and intervals are added.
    return Sequence(MakeHandle(p, p.Make(Kind::Sequence, link, 0)));
}

#undef HS_TWEEN_HANDLE

int Tweens::Kill(Object* target) {
    return Manager().Kill(target);
}
// Tweens on a transform are linked to its game object, so that is what gets looked up. This ends
// every tween linked to the object, not just those that move this transform; null gives 0.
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
