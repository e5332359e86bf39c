#include "platform/time/sequence.h"

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/time/clock.h"
#include "platform/time/time_queue.h"

namespace mb {
namespace detail {

enum class WaitKind { None, Scaled, Unscaled, Frame, Condition };

struct Task {
    uint32_t index = 0;
    uint32_t generation = 1;
    bool inUse = false;
    int running = 0;  // inside resume(): releasing has to wait until it suspends
    bool finished = false;
    bool stopRequested = false;
    Component* owner = nullptr;
    uint32_t ownerSlot = 0;  // where its id is in the owner's list
    std::string name;
    Sequence root;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    uint64_t token = 0;  // tells a stale queue entry from the current wait
    std::function<bool()> condition;

    uint64_t id() const { return (uint64_t(generation) << 32) | (uint64_t(index) + 1); }
};

}  // namespace detail

namespace {
using detail::Task;
using detail::WaitKind;

struct Timed {
    uint64_t token;
    uint32_t index;
    int64_t frame;  // the frame the wait began in: it ends in a later one
};
using TimedQueue = detail::TimeQueue<Timed>;

struct Waiting {
    uint64_t token;
    uint32_t index;
    int64_t frame;
};

struct Scheduler {
    std::deque<Task> tasks;  // a deque keeps addresses stable as it grows
    std::vector<uint32_t> freeSlots;
    TimedQueue scaled, unscaled;
    std::vector<Waiting> nextFrame, conditions;
    uint64_t token = 0;
    size_t live = 0;
};

Scheduler& sched() {
    static Scheduler s;
    return s;
}

Task* taskOf(uint64_t id) {
    if (!id) return nullptr;
    uint32_t index = uint32_t(id & 0xffffffffu) - 1;
    auto& s = sched();
    if (index >= s.tasks.size()) return nullptr;
    Task& t = s.tasks[index];
    return t.inUse && t.generation == uint32_t(id >> 32) ? &t : nullptr;
}

Task* current(uint32_t index, uint64_t token) {
    auto& s = sched();
    Task& t = s.tasks[index];
    return t.inUse && t.token == token && !t.finished && !t.stopRequested ? &t : nullptr;
}

uint64_t enqueue(Task& t, WaitKind kind) {
    t.wait = kind;
    t.token = ++sched().token;
    return t.token;
}

}  // namespace

// --- awaiting ---

void WaitSeconds::await_suspend(Sequence::Handle h) {
    Task* t = h.promise().task;
    t->leaf = h;
    uint64_t token = enqueue(*t, WaitKind::Scaled);
    sched().scaled.push(Time::timeAsDouble() + seconds, token, Timed{token, t->index, Time::frameCount()});
}

void WaitUnscaledSeconds::await_suspend(Sequence::Handle h) {
    Task* t = h.promise().task;
    t->leaf = h;
    uint64_t token = enqueue(*t, WaitKind::Unscaled);
    sched().unscaled.push(Time::unscaledTimeAsDouble() + seconds, token, Timed{token, t->index, Time::frameCount()});
}

void WaitNextFrame::await_suspend(Sequence::Handle h) {
    Task* t = h.promise().task;
    t->leaf = h;
    sched().nextFrame.push_back(Waiting{enqueue(*t, WaitKind::Frame), t->index, Time::frameCount()});
}

void WaitUntil::await_suspend(Sequence::Handle h) {
    Task* t = h.promise().task;
    t->leaf = h;
    t->condition = std::move(condition);
    sched().conditions.push_back(Waiting{enqueue(*t, WaitKind::Condition), t->index, Time::frameCount()});
}

std::coroutine_handle<> Sequence::Awaiter::await_suspend(Handle parent) noexcept {
    child.promise().task = parent.promise().task;
    child.promise().continuation = parent;
    return child;
}

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) return p.continuation;
    if (p.task) p.task->finished = true;
    return std::noop_coroutine();
}

namespace {
// Frames by size class of 64 bytes up to 1 KiB, reused; larger ones come from the heap.
struct FramePool {
    static constexpr size_t classBytes = 64, classes = 16;
    std::array<std::vector<void*>, classes> free;
};
FramePool& framePool() {
    static FramePool* pool = new FramePool;  // never destroyed: frames may end during static teardown
    return *pool;
}
size_t sizeClass(size_t size) { return (size + FramePool::classBytes - 1) / FramePool::classBytes; }
}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    size_t c = sizeClass(size);
    if (c == 0 || c > FramePool::classes) return ::operator new(size);
    auto& list = framePool().free[c - 1];
    if (list.empty()) return ::operator new(c * FramePool::classBytes);
    void* frame = list.back();
    list.pop_back();
    return frame;
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    size_t c = sizeClass(size);
    if (c == 0 || c > FramePool::classes)
        ::operator delete(frame, size);
    else
        framePool().free[c - 1].push_back(frame);
}

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        mb::log(std::string("sequence stopped by an exception: ") + e.what());
    } catch (...) {
        mb::log("sequence stopped by an exception");
    }
    if (task) task->finished = true;
}

// --- the scheduler ---

namespace {

void release(Task& t) {
    auto& s = sched();
    if (t.owner) {
        // Out of the owner's list in O(1): its last id takes this one's place.
        auto& ids = Sequences::idsOf(*t.owner);
        if (t.ownerSlot < ids.size() && ids[t.ownerSlot] == t.id()) {
            if (Task* last = taskOf(ids.back()); last && last != &t) last->ownerSlot = t.ownerSlot;
            ids[t.ownerSlot] = ids.back();
            ids.pop_back();
        }
    }
    t.inUse = false;
    t.finished = t.stopRequested = false;
    t.root = Sequence();  // destroys the coroutine frames, awaited ones included
    t.leaf = {};
    t.condition = nullptr;
    t.owner = nullptr;
    t.name.clear();
    t.wait = WaitKind::None;
    ++t.generation;
    s.freeSlots.push_back(t.index);
    --s.live;
}

void resume(Task& t) {
    t.wait = WaitKind::None;
    t.condition = nullptr;
    ++t.running;
    t.leaf.resume();
    --t.running;
    if (!t.running && (t.finished || t.stopRequested)) release(t);
}

}  // namespace

std::vector<uint64_t>& Sequences::idsOf(Component& c) { return c.sequences_; }

SequenceHandle Sequences::start(Component& owner, Sequence sequence, std::string name) {
    if (!sequence) return {};
    auto& s = sched();
    uint32_t index;
    if (!s.freeSlots.empty()) {
        index = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        index = uint32_t(s.tasks.size());
        s.tasks.emplace_back();
        s.tasks.back().index = index;
    }
    Task& t = s.tasks[index];
    t.inUse = true;
    t.owner = &owner;
    t.name = std::move(name);
    t.root = std::move(sequence);
    t.root.handle().promise().task = &t;
    t.leaf = t.root.handle();
    ++s.live;
    uint64_t id = t.id();
    t.ownerSlot = uint32_t(owner.sequences_.size());
    owner.sequences_.push_back(id);
    // A sequence runs at once up to its first wait.
    resume(t);
    return SequenceHandle{taskOf(id) ? id : 0};
}

void Sequences::stop(SequenceHandle handle) {
    Task* t = taskOf(handle.id);
    if (!t) return;
    if (t->running)
        t->stopRequested = true;
    else
        release(*t);
}

void Sequences::stopAll(Component& owner) {
    auto ids = owner.sequences_;  // copy: stopping edits the list
    for (uint64_t id : ids) stop(SequenceHandle{id});
}

void Sequences::stopByName(Component& owner, const std::string& name) {
    auto ids = owner.sequences_;
    for (uint64_t id : ids)
        if (Task* t = taskOf(id); t && t->name == name) stop(SequenceHandle{id});
}

bool Sequences::isRunning(SequenceHandle handle) {
    Task* t = taskOf(handle.id);
    return t && !t->finished && !t->stopRequested;
}

void Sequences::resumeDue() {
    auto& s = sched();
    // Anything that started waiting in this frame (in an update, or while this runs) waits at
    // least until the next frame.
    const int64_t frame = Time::frameCount();

    std::vector<Waiting> frameWaits;
    frameWaits.swap(s.nextFrame);
    for (const Waiting& w : frameWaits) {
        if (w.frame >= frame) {
            s.nextFrame.push_back(w);
        } else if (Task* t = current(w.index, w.token)) {
            resume(*t);
        }
    }

    auto runTimed = [&](TimedQueue& q, double now) {
        // A small tolerance: 300 frames of 1/60 s make 5 s even when rounding says 4.9999999.
        q.takeDue(
            now + 1e-6,
            [&](TimedQueue::Entry& e) {
                if (e.item.frame >= frame)
                    q.push(e.due, e.order, e.item);  // began this frame: the next one at the earliest
                else if (Task* t = current(e.item.index, e.item.token))
                    resume(*t);
            },
            [&](TimedQueue::Entry& e, int stage) {
                Task& t = s.tasks[e.item.index];
                if (stage == 0) {
                    __builtin_prefetch(&t);
                } else if (t.inUse && t.token == e.item.token) {
                    __builtin_prefetch(t.leaf.address());
                    __builtin_prefetch(t.owner);
                }
            });
    };
    runTimed(s.scaled, Time::timeAsDouble());
    runTimed(s.unscaled, Time::unscaledTimeAsDouble());

    std::vector<Waiting> conditionWaits;
    conditionWaits.swap(s.conditions);
    for (const Waiting& w : conditionWaits) {
        Task* t = current(w.index, w.token);
        if (!t) continue;
        if (w.frame < frame && t->condition && t->condition())
            resume(*t);
        else if (current(w.index, w.token))
            s.conditions.push_back(w);
    }
}

size_t Sequences::pendingCount() { return sched().live; }

void Sequences::clear() {
    auto& s = sched();
    for (Task& t : s.tasks)
        if (t.inUse && !t.running) release(t);
    s.scaled.clear();
    s.unscaled.clear();
    s.nextFrame.clear();
    s.conditions.clear();
}

}  // namespace mb
