// Value animations (tweens) and sequences of them. Every tween is linked to a target object and dies
// with it, silently: no value is written and no callback runs once the target is gone or is being
// destroyed. Tweens live in the engine's TweenManager and are reached through small handles.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/ease.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween_options.h"

namespace engine {

class TweenManager;
namespace detail {
struct TweenPool;
}

// A handle to one tween (or sequence). Cheap to copy; a default one refers to nothing. Every call on a
// handle whose tween has finished, was killed or lost its target does nothing, so keeping a handle in a
// field and calling Kill() on it later is always safe.
//
// The setters chain: Tweens::Move(t, to, 1).SetEase(Ease::Linear).OnComplete(done). A new tween starts
// playing on the next tween update of the engine (one made in a callback takes that whole next frame, so
// a chain of tweens loses no time); its start values are taken when it starts (after its delay), not
// when it is made. A target counts as gone from the moment Destroy is called on it or on a parent.
// Once a tween is put into a sequence, the sequence drives it (its own time scale and clock are not
// used): its timing setters and controls then log an error and do nothing.
class Tween {
  public:
    Tween() = default;

    // Still there: not finished, not killed, and its target alive.
    bool IsActive() const;
    // Active, not paused, and past its delay or waiting for it.
    bool IsPlaying() const;
    // Part of a sequence.
    bool IsNested() const;
    explicit operator bool() const { return IsActive(); }

    Tween& SetEase(Ease ease);
    // loops < 0 repeats without end; 0 and 1 both mean one run.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Advances on real time, so it plays while the time scale is 0.
    Tween& SetRealTime(bool realTime = true);
    // Its own speed factor on top of the game's time scale; may be changed while it runs.
    Tween& SetTimeScale(float scale);

    // When it starts (after its delay), after every update that moved it, at the end of each loop
    // cycle, and when it completes. Completion runs once, after the final values are written.
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);

    // Stops where it is; no completion.
    void Kill();
    // Jumps to the end (of the last loop; an endless tween to the end of a forward cycle), writes the
    // end values, runs the callbacks it passes and its completion, and is gone.
    void Complete();
    void Pause();
    void Play();

    float timeScale() const;  // 1 for none
    float duration() const;   // one cycle, without the delay; 0 for none
    float elapsed() const;    // time into the current cycle
    int completedLoops() const;
    Ease ease() const;
    bool isRealTime() const;

    bool operator==(const Tween& o) const = default;

  protected:
    friend class TweenManager;
    friend class Tweens;
    friend class Sequence;
    // The pool of the current engine when it made this handle; nullptr otherwise.
    detail::TweenPool* Pool() const;
    Tween(std::uint32_t index, std::uint32_t generation, std::uint32_t manager)
        : index_(index), generation_(generation), manager_(manager) {}

    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
    std::uint32_t manager_ = 0;  // which manager made it; 0 for none
};

// A timeline of tweens, waits and callbacks. Append puts an item at the current end; Join at the start
// of the item added last; Insert at a given time. Callbacks at the same time run in the order they were
// added; everything the sequence passes in one update happens in time order. Items are added before the
// sequence starts; a yoyo sequence runs its callbacks both ways. A sequence's own easing is linear unless
// set; it dies with its link object and with the target of any tween in it.
class Sequence : public Tween {
  public:
    Sequence() = default;

    Sequence& Append(Tween t);
    Sequence& Join(Tween t);
    Sequence& Insert(float at, Tween t);
    Sequence& Prepend(Tween t);  // at the start; everything already in moves later by its length
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& JoinCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);

    // The chaining setters of Tween, returning the sequence.
    Sequence& SetEase(Ease ease) {
        Tween::SetEase(ease);
        return *this;
    }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& SetRealTime(bool realTime = true) {
        Tween::SetRealTime(realTime);
        return *this;
    }
    Sequence& SetTimeScale(float scale) {
        Tween::SetTimeScale(scale);
        return *this;
    }
    Sequence& OnStart(std::function<void()> fn) {
        Tween::OnStart(std::move(fn));
        return *this;
    }
    Sequence& OnUpdate(std::function<void()> fn) {
        Tween::OnUpdate(std::move(fn));
        return *this;
    }
    Sequence& OnStepComplete(std::function<void()> fn) {
        Tween::OnStepComplete(std::move(fn));
        return *this;
    }
    Sequence& OnComplete(std::function<void()> fn) {
        Tween::OnComplete(std::move(fn));
        return *this;
    }

  private:
    friend class Tweens;
    friend class TweenManager;
    explicit Sequence(Tween t) : Tween(t) {}
};

template <typename T>
using TweenGetter = std::function<T()>;
template <typename T>
using TweenSetter = std::function<void(T)>;

// Making tweens in the current engine. Transform tweens are linked to the transform's object. Moves,
// rotations and scales of world values read and write the world values; Local ones the local values.
// The one-axis variants change only that axis. Rotations turn Euler angles in degrees straight from
// the start angles to the end angles (no wrapping to the short way round).
class Tweens {
  public:
    static Tween Move(Transform* t, Vector3 to, float duration);
    static Tween MoveX(Transform* t, float to, float duration);
    static Tween MoveY(Transform* t, float to, float duration);
    static Tween MoveZ(Transform* t, float to, float duration);
    static Tween LocalMove(Transform* t, Vector3 to, float duration);
    static Tween LocalMoveX(Transform* t, float to, float duration);
    static Tween LocalMoveY(Transform* t, float to, float duration);
    static Tween LocalMoveZ(Transform* t, float to, float duration);
    static Tween Scale(Transform* t, Vector3 to, float duration);
    static Tween Scale(Transform* t, float to, float duration);  // every axis
    static Tween ScaleX(Transform* t, float to, float duration);
    static Tween ScaleY(Transform* t, float to, float duration);
    static Tween Rotate(Transform* t, Vector3 eulerTo, float duration);
    static Tween LocalRotate(Transform* t, Vector3 eulerTo, float duration);

    // Additive: each update adds only its own change, so several of them (and any other change of the
    // value) add up instead of overwriting each other.
    static Tween BlendableMoveBy(Transform* t, Vector3 by, float duration);
    static Tween BlendableLocalMoveBy(Transform* t, Vector3 by, float duration);
    static Tween BlendableScaleBy(Transform* t, Vector3 by, float duration);
    static Tween BlendableRotateBy(Transform* t, Vector3 by, float duration);
    static Tween BlendableLocalRotateBy(Transform* t, Vector3 by, float duration);

    // Punch: a push by `punch` that springs back with `vibrato` oscillations; elasticity 0 never
    // swings past the start, 1 swings as far back as out. Ends exactly where it started.
    static Tween PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    static Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                            float elasticity = 1);
    static Tween PunchRotation(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    // Shake: vibrato × duration random jolts of up to `strength` per axis (local values); each turns by
    // 180 degrees give or take up to `randomness` degrees from the last. Fading out shrinks the jolts
    // towards the end; snapping rounds to whole units. Ends exactly where it started. Draws from the
    // shared random source when made.
    static Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90, bool snapping = false, bool fadeOut = true);
    static Tween ShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10,
                               float randomness = 90, bool snapping = false, bool fadeOut = true);
    static Tween ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);
    static Tween ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);

    // A path from where the transform is when the tween starts, through the points, at even speed along
    // its length (the easing spreads the length over the time); the end is exactly the last point, or
    // the start for a closed path. A first point equal to the start is dropped. Catmull-Rom curves are
    // measured with `resolution` steps per segment.
    static Tween Path(Transform* t, std::vector<Vector3> points, float duration,
                      PathType type = PathType::Linear, bool closed = false, int resolution = 10);
    static Tween LocalPath(Transform* t, std::vector<Vector3> points, float duration,
                           PathType type = PathType::Linear, bool closed = false, int resolution = 10);

    // Any float, Vector2, Vector3 or Color reached through a getter and a setter, linked to `target`
    // (a component or object that owns the value): the base of sprite colours, image fills, camera
    // sizes and the like.
    template <typename T>
    static Tween To(Object* target, TweenGetter<std::type_identity_t<T>> get,
                    TweenSetter<std::type_identity_t<T>> set, T to, float duration);

    // An empty sequence linked to `link`; it plays from the next tween update.
    static Sequence NewSequence(Object* link);

    // Kills or completes every tween linked to the object (for a transform: to its object), and every
    // sequence linked to it or holding a tween linked to it, as a whole; returns how many.
    static int Kill(Object* target);
    static int Kill(Transform* t);
    static int Complete(Object* target);
    static int Complete(Transform* t);

  private:
    static TweenManager& Manager();
    static Tween MakeHandle(detail::TweenPool& pool, std::uint32_t index);
};

// Owns every tween of one engine, in one contiguous pool. Engine::Step calls Update once a frame.
class TweenManager {
  public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances every running tween: game-time ones by dt, real-time ones by unscaledDt.
    void Update(float dt, float unscaledDt);

    int Kill(const Object* target);
    int Complete(const Object* target);
    void KillAll();
    // Tweens and sequences that run on their own (not counting those inside sequences).
    int activeCount() const;

  private:
    friend class Tween;
    friend class Sequence;
    friend class Tweens;
    std::unique_ptr<detail::TweenPool> pool_;
};

extern template Tween Tweens::To<float>(Object*, TweenGetter<float>, TweenSetter<float>, float, float);
extern template Tween Tweens::To<Vector2>(Object*, TweenGetter<Vector2>, TweenSetter<Vector2>, Vector2,
                                          float);
extern template Tween Tweens::To<Vector3>(Object*, TweenGetter<Vector3>, TweenSetter<Vector3>, Vector3,
                                          float);
extern template Tween Tweens::To<Color>(Object*, TweenGetter<Color>, TweenSetter<Color>, Color, float);

}  // namespace engine
