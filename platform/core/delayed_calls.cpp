#include "platform/core/delayed_calls.h"

#include <string>
#include <unordered_set>

#include "platform/base/log.h"
#include "platform/core/component.h"
#include "platform/core/exception_place.h"
#include "platform/reflect/type.h"
#include "platform/time/clock.h"
#include "platform/time/time_queue.h"

namespace mb {
namespace {

struct Call {
    std::shared_ptr<Liveness> owner;
    const std::string* op;  // interned: the same few names are scheduled over and over
    const OpInfo* info;     // looked up when scheduled (a class's operations never change); none: logged when due
};

struct Pending {
    detail::TimeQueue<Call> queue;
    std::unordered_set<std::string> names;
    uint64_t nextOrder = 0;
};

Pending& pending() {
    static Pending p;
    return p;
}

}  // namespace

void DelayedCalls::schedule(Component& owner, const std::string& op, float delay) {
    auto& p = pending();
    const std::string* name = &*p.names.insert(op).first;
    p.queue.push(Time::timeAsDouble() + double(delay < 0 ? 0 : delay), p.nextOrder++,
                 Call{owner.liveness(), name, owner.classInfo().op(op, 0)});
}

void DelayedCalls::runDue() {
    // Calls scheduled while these run (with no delay) wait for the next frame, as they would in a game loop.
    pending().queue.takeDue(
        Time::timeAsDouble() + 1e-6,
        [](auto& entry) {
            Call call = std::move(entry.item);
            auto* c = static_cast<Component*>(call.owner->object);
            if (!c) return;  // destroyed: dropped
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
            if (stage == 0)
                __builtin_prefetch(entry.item.owner.get());
            else if (Object* o = entry.item.owner->object)
                __builtin_prefetch(o);
        });
}

size_t DelayedCalls::pendingCount() { return pending().queue.size(); }

void DelayedCalls::clear() { pending().queue.clear(); }

}  // namespace mb
