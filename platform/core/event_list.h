#pragma once
// A list of calls that a designer binds to an event (a button's click, an animation event):
// each names an object, a component class on it, an operation, and at most one argument.
// In scene files:  "onClick": [{"target": {"ref": "Main Camera"}, "component": "TimeController",
//                               "op": "Pasue"}, {"target": ..., "op": "levels", "arg": 3}]
// The component "GameObject" reaches the object itself (its operations: "SetActive" with true
// or false).
#include <functional>
#include <string>
#include <vector>

#include "platform/reflect/value.h"

namespace mb {

struct Binding {
    ObjectValue target;
    std::string component;
    std::string op;
    Value argument;
    bool hasArgument = false;
};

class EventList {
public:
    std::vector<Binding> bindings;

    // Runs every binding in order, then the listeners added in code. A binding whose operation
    // takes an argument but has none of its own receives `eventArgument`.
    void invoke(const Value& eventArgument = {}) const;
    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    bool empty() const { return bindings.empty() && listeners_.empty(); }

    // As values: an array of [target, component, op] or [target, component, op, argument].
    Value toValue() const;
    bool fromValue(const Value& v, std::string& error);

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace mb
