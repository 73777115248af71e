#pragma once
// Resumable routines: C++20 coroutines started on a component. They run at once up to their first
// wait and are resumed by the world at the routine point of the frame.
//
//   engine::Routine Door::openSlowly() {
//       co_await engine::waitSeconds(0.5f);
//       co_await engine::waitUntil([this] { return clear(); });
//       co_await closeBehind();   // another routine, run to its end
//   }
#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

using RoutineId = uint64_t;

struct RoutineWait {
    enum class Kind { None, GameTicks, RealTicks, NextFrame, Condition };
    Kind kind = Kind::None;
    int64_t until = 0;  // tick or frame number
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;   // the routine this one is waiting for
        std::coroutine_handle<promise_type> parent;  // the routine waiting for this one
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto parent = h.promise().parent;
                if (parent) {
                    parent.promise().child = {};
                    return parent;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    ~Routine() { reset(); }

    Handle handle() const { return handle_; }
    bool done() const { return !handle_ || handle_.done(); }

    // Awaiting a routine runs it at once and resumes the caller when it ends.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept {
        caller.promise().child = handle_;
        handle_.promise().parent = caller;
        return handle_;
    }
    void await_resume() const noexcept {}

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// The world whose clock routines read while they are being resumed.
namespace detail {
int64_t routineGameTicks();
int64_t routineRealTicks();
int64_t routineFrame();
int64_t secondsToTicks(double s);
}  // namespace detail

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// Waits `seconds` of game (scaled) time.
WaitAwaiter waitSeconds(float seconds);
// Waits `seconds` of real time.
WaitAwaiter waitRealSeconds(float seconds);
// Waits for the next frame's routine point.
WaitAwaiter nextFrame();
// Waits until `condition` holds; it is tested at the routine point of every frame.
WaitAwaiter waitUntil(std::function<bool()> condition);

}  // namespace engine
