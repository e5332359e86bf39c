#pragma once
// Delayed calls of a component's own operation by name, after seconds of scaled game time.
// None is ever cancelled; the calls of a destroyed component are dropped. They run whether or
// not the component is enabled at that moment.
#include <cstddef>
#include <cstdint>
#include <string>

namespace mb {

class Component;

struct DelayedCalls {
    static void schedule(Component& owner, const std::string& op, float delay);
    // Runs every call that is due, in the order of their times (and of scheduling for equal times).
    static void runDue();
    static size_t pendingCount();
    static void clear();
    // A component that is being destroyed: its calls still pending are dropped when due.
    static void ownerGone(Component& owner);
};

}  // namespace mb
