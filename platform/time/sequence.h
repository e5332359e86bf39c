#pragma once
// Timed sequences: routines that read top to bottom and wait with co_await.
//
//   mb::Sequence MissionStatement() {
//       missionStatement->setActive(true);
//       co_await mb::wait(5);
//       missionStatement->setActive(false);
//   }
//
// A sequence is started on a component (Component::startSequence, or by name through the
// registry), resumes in the frame where its wait is over, and ends early when its component is
// disabled, deactivated or destroyed, or stopped through its handle. The scheduler that runs
// them is the engine's (time/sequences.h).
#if __has_include(<coroutine>)
#include <coroutine>
#else
// The browser build's library (libc++ 14) has the coroutine types only under their draft names.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mb {

namespace detail {
struct Task;
}

class Sequence {
public:
    struct promise_type {
        detail::Task* task = nullptr;  // the scheduler's record of the sequence this frame runs in
        std::coroutine_handle<> continuation;  // the sequence that awaits this one

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from the engine's own pool: sequences are started and ended all the time.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() { reset(); }

    // Awaiting a sequence inside another runs it to its end, then the outer one goes on.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const& noexcept { return {handle_}; }

    Handle handle() const { return handle_; }
    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return bool(handle_); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// A started sequence; stopping a finished one does nothing.
struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

// --- what a sequence can wait for ---

// Seconds of scaled game time; a wait of 0 resumes in the next frame.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};
// Seconds of unscaled time (goes on while the game is paused).
struct WaitUnscaledSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};
// Checked once per frame; resumes in the first frame where it holds (at once when it holds now).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(double seconds) { return {seconds}; }
inline WaitUnscaledSeconds waitUnscaled(double seconds) { return {seconds}; }
inline WaitNextFrame nextFrame() { return {}; }
inline WaitUntil until(std::function<bool()> condition) { return {std::move(condition)}; }

namespace detail {
// A component's sequences: the ids of those started on it, in the order they were started.
// Ending one only counts it off; its id stays (the scheduler tells it is over by the id's
// generation) until the list is compacted, so that ending a sequence touches nothing but its
// component. The first id has its place inline: a component seldom runs more than one.
struct SequenceList {
    uint64_t first = 0;          // 0: none
    std::vector<uint64_t> rest;  // started after `first`
    uint32_t live = 0;           // of the listed ids, the sequences not yet over
    bool empty() const { return live == 0; }
};
}  // namespace detail

}  // namespace mb
