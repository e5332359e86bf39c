#include "platform/core/delayed_calls.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/log.h"
#include "platform/core/component.h"
#include "platform/core/exception_place.h"
#include "platform/reflect/type.h"
#include "platform/time/clock.h"
#include "platform/time/time_queue.h"

namespace mb {
namespace {

// A call keeps its component itself: whether it still exists is told by the components gone
// below, so that scheduling and running touch nothing but the component and the queue.
struct Call {
    Component* owner;
    const std::string* op;  // interned: the same few names are scheduled over and over
    const OpInfo* info;     // looked up when scheduled (a class's operations never change); none: logged when due
};

// Destroyed components with calls still queued, by address: a call on that address scheduled
// before `endOrder` is one of theirs (a component made later in the same place has later calls).
struct Gone {
    uint64_t endOrder = 0;
    uint32_t calls = 0;  // still queued
};

struct Pending {
    detail::TimeQueue<Call> queue;
    std::unordered_set<std::string> names;
    uint64_t nextOrder = 0;
    uint32_t round = 1;  // clear() starts a new one: counts kept on components from before are void
    std::unordered_map<const Component*, Gone> gone;
};

// Never destroyed: components that outlive it at the program's exit still tell it they go.
Pending& pending() {
    static Pending& p = *new Pending;
    return p;
}

}  // namespace

void DelayedCalls::schedule(Component& owner, const std::string& op, float delay) {
    auto& p = pending();
    const std::string* name = &*p.names.insert(op).first;
    if (owner.callsRound_ != p.round) {
        owner.callsRound_ = p.round;
        owner.pendingCalls_ = 0;
    }
    ++owner.pendingCalls_;
    p.queue.push(Time::timeAsDouble() + double(delay < 0 ? 0 : delay), p.nextOrder++,
                 Call{&owner, name, owner.classInfo().op(op, 0)});
}

void DelayedCalls::ownerGone(Component& owner) {
    auto& p = pending();
    if (owner.callsRound_ != p.round || owner.pendingCalls_ == 0) return;
    Gone& g = p.gone[&owner];
    g.endOrder = p.nextOrder;
    g.calls += owner.pendingCalls_;
    owner.pendingCalls_ = 0;
}

void DelayedCalls::runDue() {
    auto& p = pending();
    // Calls scheduled while these run (with no delay) wait for the next frame, as they would in a game loop.
    p.queue.takeDue(
        Time::timeAsDouble() + 1e-6,
        [&p](auto& entry) {
            const Call call = entry.item;
            if (!p.gone.empty()) {
                auto gone = p.gone.find(call.owner);
                if (gone != p.gone.end() && entry.order < gone->second.endOrder) {
                    if (--gone->second.calls == 0) p.gone.erase(gone);
                    return;  // destroyed: dropped
                }
            }
            Component* c = call.owner;
            --c->pendingCalls_;
            const OpInfo* op = call.info;
            if (!op) {
                mb::log("Trying to Invoke method: " + c->classInfo().name + "." + *call.op + " couldn't be called.");
                return;
            }
            Value result;
            std::string error;
            if (op->isSequence) {
                c->startSequence(*call.op);
            } else {
                try {
                    op->invoke(c, {}, result, error);
                } catch (...) {
                    ExceptionPlace::note(*c, *call.op);
                    throw;
                }
            }
        },
        [](auto& entry, int stage) {
            // Whatever the address holds now; a component gone is never read.
            const char* c = reinterpret_cast<const char*>(entry.item.owner);
            __builtin_prefetch(stage == 0 ? c : c + 64);
        });
}

size_t DelayedCalls::pendingCount() { return pending().queue.size(); }

void DelayedCalls::clear() {
    auto& p = pending();
    p.queue.clear();
    p.gone.clear();
    ++p.round;
}

}  // namespace mb
