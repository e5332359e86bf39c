#include "platform/time/sequences.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/object.h"
#include "platform/base/slab_pool.h"
#include "platform/time/clock.h"
#include "platform/time/time_queue.h"

namespace mb {
namespace detail {

enum class WaitKind : uint8_t { None, Scaled, Unscaled, Frame, Condition };

// One cache line: what scheduling and resuming read. The rarely used name and condition are
// kept apart, by the record's index.
struct alignas(64) Task {
    uint64_t token = 0;  // tells a stale queue entry from the current wait
    std::coroutine_handle<> leaf;
    Sequence::Handle root;  // owned: released with the record
    SequenceList* owner = nullptr;  // the owning component's list, on the component's first cache line
    uint32_t index = 0;
    uint32_t generation = 1;
    uint16_t running = 0;  // inside resume(): releasing has to wait until it suspends
    bool inUse = false;
    bool finished = false;
    bool stopRequested = false;
    bool named = false;
    WaitKind wait = WaitKind::None;
    const Object* component = nullptr;  // whose sequence it is, named when it throws

    uint64_t id() const { return (uint64_t(generation) << 32) | (uint64_t(index) + 1); }
};
static_assert(sizeof(Task) == 64);

}  // namespace detail

namespace {
using detail::SequenceList;
using detail::Task;
using detail::WaitKind;

struct Timed {
    uint32_t index;
    int64_t frame;  // the frame the wait began in: it ends in a later one
    void* leaf;     // what resumes: fetched ahead without reading the record first
};
using TimedQueue = detail::TimeQueue<Timed>;

struct Waiting {
    uint64_t token;
    uint32_t index;
    int64_t frame;
};

// Records live in chunks, so that their addresses stay put as the scheduler grows.
class TaskStore {
public:
    static constexpr uint32_t chunkBits = 12, chunkSize = 1u << chunkBits;
    Task& operator[](uint32_t i) { return chunks_[i >> chunkBits][i & (chunkSize - 1)]; }
    uint32_t size() const { return size_; }
    uint32_t grow() {
        if (size_ == chunks_.size() * chunkSize) chunks_.push_back(std::make_unique<Task[]>(chunkSize));
        Task& t = (*this)[size_];
        t.index = size_;
        return size_++;
    }

private:
    std::vector<std::unique_ptr<Task[]>> chunks_;
    uint32_t size_ = 0;
};

struct Scheduler {
    TaskStore tasks;
    std::vector<uint32_t> freeSlots;
    uint32_t fresh = 0;  // records from here on are free and not listed in freeSlots
    std::unordered_map<uint32_t, std::string> names;
    std::unordered_map<uint32_t, std::function<bool()>> conditions;
    TimedQueue scaled, unscaled;
    std::vector<Waiting> nextFrame, conditionWaits;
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
    Task& t = sched().tasks[index];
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
    sched().scaled.push(Time::timeAsDouble() + seconds, token, Timed{t->index, Time::frameCount(), h.address()});
}

void WaitUnscaledSeconds::await_suspend(Sequence::Handle h) {
    Task* t = h.promise().task;
    t->leaf = h;
    uint64_t token = enqueue(*t, WaitKind::Unscaled);
    sched().unscaled.push(Time::unscaledTimeAsDouble() + seconds, token,
                          Timed{t->index, Time::frameCount(), h.address()});
}

void WaitNextFrame::await_suspend(Sequence::Handle h) {
    Task* t = h.promise().task;
    t->leaf = h;
    sched().nextFrame.push_back(Waiting{enqueue(*t, WaitKind::Frame), t->index, Time::frameCount()});
}

void WaitUntil::await_suspend(Sequence::Handle h) {
    Task* t = h.promise().task;
    t->leaf = h;
    auto& s = sched();
    s.conditions[t->index] = std::move(condition);
    s.conditionWaits.push_back(Waiting{enqueue(*t, WaitKind::Condition), t->index, Time::frameCount()});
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

// Frames come from the engine's slab pool: a wave of sequences started together gets its frames
// side by side rather than scattered.
void* Sequence::promise_type::operator new(std::size_t size) { return detail::sequenceFramePool().take(size); }

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    detail::sequenceFramePool().give(frame, size);
}

// A sequence that throws ends there, alone; the game goes on. The log names it: "the sequence
// Regenerate of Health on 'Level/Droid' stopped by an exception: ...", or "a sequence of
// Health on ..." for one started without a name.
void Sequence::promise_type::unhandled_exception() {
    std::string which = "a sequence";
    if (task) {
        auto& s = sched();
        auto named = task->named ? s.names.find(task->index) : s.names.end();
        if (named != s.names.end()) which = "the sequence " + named->second;
        if (task->component) which += " of " + task->component->placeInScene();
    }
    try {
        throw;
    } catch (const std::exception& e) {
        mb::log(which + " stopped by an exception: " + e.what());
    } catch (...) {
        mb::log(which + " stopped by an exception that says nothing of itself");
    }
    if (task) task->finished = true;
}

// --- the scheduler ---

namespace {

// Drops the ids of sequences that are over, keeping the order.
void compact(SequenceList& list) {
    auto& rest = list.rest;
    size_t kept = 0;
    for (uint64_t id : rest)
        if (taskOf(id)) rest[kept++] = id;
    rest.resize(kept);
    if (list.first && taskOf(list.first)) return;
    list.first = rest.empty() ? 0 : rest.front();
    if (!rest.empty()) rest.erase(rest.begin());
}

void link(Task& t, SequenceList& list) {
    t.owner = &list;
    const uint64_t id = t.id();
    if (list.live == 0) {
        // Whatever is listed is over.
        list.first = id;
        list.rest.clear();
    } else {
        // Ended ones are dropped before the list would grow for them.
        if (list.rest.size() == list.rest.capacity() && list.rest.size() + 1 >= 2 * size_t(list.live)) compact(list);
        list.rest.push_back(id);
    }
    ++list.live;
}

void unlink(Task& t) {
    auto& list = *t.owner;
    if (--list.live == 0) {
        list.first = 0;
        list.rest.clear();
    }
}

void release(Task& t) {
    auto& s = sched();
    if (t.owner) unlink(t);
    t.inUse = false;
    t.finished = t.stopRequested = false;
    // Destroys the coroutine frames, awaited ones included.
    if (Sequence::Handle root = std::exchange(t.root, {})) root.destroy();
    t.leaf = {};
    if (t.wait == WaitKind::Condition) s.conditions.erase(t.index);
    t.owner = nullptr;
    t.component = nullptr;
    if (t.named) {
        s.names.erase(t.index);
        t.named = false;
    }
    t.wait = WaitKind::None;
    ++t.generation;
    // With nothing left running, records are handed out from the first one again, in order.
    if (--s.live == 0) {
        s.freeSlots.clear();
        s.fresh = 0;
    } else {
        s.freeSlots.push_back(t.index);
    }
}

void resume(Task& t) {
    if (t.wait == WaitKind::Condition) sched().conditions.erase(t.index);
    t.wait = WaitKind::None;
    ++t.running;
    t.leaf.resume();
    --t.running;
    if (!t.running && (t.finished || t.stopRequested)) release(t);
}

}  // namespace

namespace {
// The ids of the sequences on one list, in the order they were started (some may be over).
std::vector<uint64_t> idsOf(const SequenceList& list) {
    std::vector<uint64_t> ids;
    if (list.empty()) return ids;
    ids.reserve(list.rest.size() + 1);
    if (list.first) ids.push_back(list.first);
    ids.insert(ids.end(), list.rest.begin(), list.rest.end());
    return ids;
}
}  // namespace

SequenceHandle Sequences::start(SequenceList& owner, Sequence sequence, std::string name, const Object* component) {
    if (!sequence) return {};
    auto& s = sched();
    uint32_t index;
    if (!s.freeSlots.empty()) {
        index = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else if (s.fresh < s.tasks.size()) {
        index = s.fresh++;
    } else {
        index = s.tasks.grow();
        s.fresh = s.tasks.size();
    }
    Task& t = s.tasks[index];
    t.inUse = true;
    t.component = component;
    if (!name.empty()) {
        s.names[index] = std::move(name);
        t.named = true;
    }
    t.root = sequence.release();
    t.root.promise().task = &t;
    t.leaf = t.root;
    ++s.live;
    uint64_t id = t.id();
    link(t, owner);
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

void Sequences::stopAll(SequenceList& owner) {
    for (uint64_t id : idsOf(owner)) stop(SequenceHandle{id});  // a copy: stopping edits the list
}

void Sequences::stopByName(SequenceList& owner, const std::string& name) {
    auto& s = sched();
    for (uint64_t id : idsOf(owner))
        if (Task* t = taskOf(id); t && t->named && s.names[t->index] == name) stop(SequenceHandle{id});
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
                else if (Task* t = current(e.item.index, e.order))
                    resume(*t);
            },
            [&](TimedQueue::Entry& e, int stage) {
                Task& t = s.tasks[e.item.index];
                if (stage == 0) {
                    __builtin_prefetch(&t);
                    __builtin_prefetch(e.item.leaf);
                } else if (t.inUse && t.token == e.order) {
                    __builtin_prefetch(t.owner);
                }
            });
    };
    runTimed(s.scaled, Time::timeAsDouble());
    runTimed(s.unscaled, Time::unscaledTimeAsDouble());

    std::vector<Waiting> waits;
    waits.swap(s.conditionWaits);
    for (const Waiting& w : waits) {
        Task* t = current(w.index, w.token);
        if (!t) continue;
        bool holds = false;
        if (w.frame < frame)
            if (auto it = s.conditions.find(w.index); it != s.conditions.end() && it->second) holds = it->second();
        // The condition itself may have stopped it.
        if (Task* still = current(w.index, w.token)) {
            if (holds)
                resume(*still);
            else
                s.conditionWaits.push_back(w);
        }
    }
}

size_t Sequences::pendingCount() { return sched().live; }

void Sequences::clear() {
    auto& s = sched();
    for (uint32_t i = 0; i < s.tasks.size(); ++i)
        if (Task& t = s.tasks[i]; t.inUse && !t.running) release(t);
    s.scaled.clear();
    s.unscaled.clear();
    s.nextFrame.clear();
    s.conditionWaits.clear();
}

}  // namespace mb
