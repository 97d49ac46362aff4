// Resumable routines: C++20 coroutines that wait game seconds, real seconds or one frame.
//
//   engine::Routine Blink(Sprite* s) {
//       for (;;) { s->SetVisible(!s->visible()); co_await engine::WaitSeconds(0.5f); }
//   }
//   component->StartRoutine(Blink(sprite));
//
// A routine belongs to the component that started it and is dropped when that component is destroyed.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/coro.h"

namespace engine {

enum class WaitKind : std::uint8_t { None, GameSeconds, RealSeconds, Frame, Until };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    float seconds = 0;
    std::function<bool()> until;
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool done() const { return !h_ || h_.done(); }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

  private:
    Handle h_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait w;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(w); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of game time (frozen while the time scale is 0); at least one frame.
inline detail::WaitAwaiter WaitSeconds(float s) {
    return {{WaitKind::GameSeconds, s, {}}};
}
// Waits this many seconds of real time; at least one frame.
inline detail::WaitAwaiter WaitRealSeconds(float s) {
    return {{WaitKind::RealSeconds, s, {}}};
}
// Waits for the next frame.
inline detail::WaitAwaiter NextFrame() {
    return {{WaitKind::Frame, 0, {}}};
}
// Waits until the condition holds, checked once a frame.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> cond) {
    return {{WaitKind::Until, 0, std::move(cond)}};
}

// Identifies a started routine so it can be stopped.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

}  // namespace engine
