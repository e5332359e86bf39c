/*
 * Keeps calls to named component operations in a queue ordered by due time and runs those that
 * have come due. schedule stamps each call with the scaled game time plus its delay and a rising
 * number; runDue takes them out earliest first and looks the operation up by name only then.
 */
#include "platform/time/delayed_calls.h"

#include <queue>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/reflect/type.h"
#include "platform/time/clock.h"

namespace mb {
namespace {

struct Call {
    double due;
    uint64_t order;
    std::shared_ptr<Liveness> owner;
    std::string op;
    // Paired with std::greater this puts the earliest call on top; calls due at the same time run
    // in the order they were scheduled.
    bool operator>(const Call& o) const { return due != o.due ? due > o.due : order > o.order; }
};

std::priority_queue<Call, std::vector<Call>, std::greater<Call>>& queue() {
    static std::priority_queue<Call, std::vector<Call>, std::greater<Call>> q;
    return q;
}
uint64_t nextOrder = 0;

}  // namespace

void DelayedCalls::schedule(Component& owner, const std::string& op, float delay) {
    queue().push(Call{Time::timeAsDouble() + double(delay < 0 ? 0 : delay), nextOrder++, owner.liveness(), op});
}

void DelayedCalls::runDue() {
    auto& q = queue();
    const double now = Time::timeAsDouble() + 1e-6;
    // Calls scheduled while running (with no delay) wait for the next frame, as they would in a game loop.
    const uint64_t limit = nextOrder;
    std::vector<Call> later;
    while (!q.empty() && q.top().due <= now) {
        Call call = q.top();
        q.pop();
        if (call.order >= limit) {
            // Set aside until the loop is over: pushed back at once it would still be due, and the
            // loop would pop it again without end.
            later.push_back(std::move(call));
            continue;
        }
        auto* c = static_cast<Component*>(call.owner->object);
        if (!c) continue;  // destroyed: dropped
        const OpInfo* op = c->classInfo().op(call.op, 0);
        if (!op) {
            mb::log("Trying to Invoke method: " + c->classInfo().name + "." + call.op + " couldn't be called.");
            continue;
        }
        Value result;
        std::string error;
        if (op->isSequence)
            c->startSequence(call.op);
        else
            op->invoke(c, {}, result, error);
    }
    for (auto& call : later) q.push(std::move(call));
}

size_t DelayedCalls::pendingCount() { return queue().size(); }

void DelayedCalls::clear() {
    queue() = {};
}

}  // namespace mb
