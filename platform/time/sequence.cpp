#include "platform/time/sequence.h"

#include <algorithm>
#include <deque>
#include <queue>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/time/clock.h"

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
    double due;
    uint64_t token;
    uint32_t index;
    bool operator>(const Timed& o) const { return due != o.due ? due > o.due : token > o.token; }
};
using TimedQueue = std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>>;

struct Waiting {
    uint64_t token;
    uint32_t index;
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
    sched().scaled.push(Timed{Time::timeAsDouble() + seconds, token, t->index});
}

void WaitUnscaledSeconds::await_suspend(Sequence::Handle h) {
    Task* t = h.promise().task;
    t->leaf = h;
    uint64_t token = enqueue(*t, WaitKind::Unscaled);
    sched().unscaled.push(Timed{Time::unscaledTimeAsDouble() + seconds, token, t->index});
}

void WaitNextFrame::await_suspend(Sequence::Handle h) {
    Task* t = h.promise().task;
    t->leaf = h;
    sched().nextFrame.push_back(Waiting{enqueue(*t, WaitKind::Frame), t->index});
}

void WaitUntil::await_suspend(Sequence::Handle h) {
    Task* t = h.promise().task;
    t->leaf = h;
    t->condition = std::move(condition);
    sched().conditions.push_back(Waiting{enqueue(*t, WaitKind::Condition), t->index});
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
        auto& ids = Sequences::idsOf(*t.owner);
        ids.erase(std::remove(ids.begin(), ids.end(), t.id()), ids.end());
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
    // Anything that starts waiting while this runs waits at least until the next frame.
    const uint64_t limit = s.token;

    std::vector<Waiting> frameWaits;
    frameWaits.swap(s.nextFrame);
    for (const Waiting& w : frameWaits) {
        if (w.token > limit) {
            s.nextFrame.push_back(w);
        } else if (Task* t = current(w.index, w.token)) {
            resume(*t);
        }
    }

    auto runTimed = [&](TimedQueue& q, double now) {
        std::vector<Timed> later;
        // A small tolerance: 300 frames of 1/60 s make 5 s even when rounding says 4.9999999.
        while (!q.empty() && q.top().due <= now + 1e-6) {
            Timed e = q.top();
            q.pop();
            if (e.token > limit) {
                later.push_back(e);
            } else if (Task* t = current(e.index, e.token)) {
                resume(*t);
            }
        }
        for (const Timed& e : later) q.push(e);
    };
    runTimed(s.scaled, Time::timeAsDouble());
    runTimed(s.unscaled, Time::unscaledTimeAsDouble());

    std::vector<Waiting> conditionWaits;
    conditionWaits.swap(s.conditions);
    for (const Waiting& w : conditionWaits) {
        Task* t = current(w.index, w.token);
        if (!t) continue;
        if (w.token <= limit && t->condition && t->condition())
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
    s.scaled = {};
    s.unscaled = {};
    s.nextFrame.clear();
    s.conditions.clear();
}

}  // namespace mb
