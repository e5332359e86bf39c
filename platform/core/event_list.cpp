/*
 * Runs an event's bound calls by looking up their targets and operations by name at the moment of
 * the event, and converts the bindings to and from plain values. A binding that cannot be resolved
 * is skipped, and the rest still get their turn. Listeners added in code run after the bindings
 * and take no part in the conversion.
 */
#include "platform/core/event_list.h"

#include "platform/base/log.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type.h"

namespace mb {

void EventList::invoke(const Value& eventArgument) const {
    // Copies: a call may rebind the very list it runs from.
    auto calls = bindings;
    auto extra = listeners_;
    for (const Binding& b : calls) {
        Object* target = b.target.get();
        if (!target) continue;  // a destroyed target is skipped, as a missing one
        // The target may be an object or one of its components; either way the owning object is
        // found, since the lookup below may need it.
        GameObject* go = dynamic_cast<GameObject*>(target);
        if (!go)
            if (auto* c = dynamic_cast<Component*>(target)) go = c->gameObject();
        if (!go) continue;
        const Value& arg = b.hasArgument ? b.argument : eventArgument;
        // The component "GameObject" is the object itself.
        const ClassInfo* cls = &classInfoOf<GameObject>();
        void* self = go;
        if (b.component != cls->name) {
            Component* c = dynamic_cast<Component*>(target);
            // A target component of the named class is used itself, which matters when the object
            // has several of that class. Otherwise the object is asked for one by name.
            if (!c || c->classInfo().name != b.component) c = go->getComponent(b.component);
            if (!c) {
                mb::log("event: object '" + go->name + "' has no " + b.component + " for " + b.op);
                continue;
            }
            cls = &c->classInfo();
            self = c;
        }
        const OpInfo* op = cls->op(b.op, arg.isNone() ? 0 : 1);
        if (!op) op = cls->op(b.op);
        if (!op) {
            mb::log("event: " + b.component + " has no operation " + b.op);
            continue;
        }
        Value result;
        std::string error;
        std::span<const Value> args;
        // An event carrying 3 still reaches an operation without parameters: the lookup by name
        // alone finds it, and the 3 is dropped here.
        if (op->args.size() == 1) args = std::span<const Value>(&arg, 1);
        if (!op->invoke(op->isStatic ? nullptr : self, args, result, error))
            mb::log("event: " + b.component + "." + b.op + ": " + error);
    }
    for (auto& l : extra) l();
}

Value EventList::toValue() const {
    ValueArray out;
    for (const Binding& b : bindings) {
        ValueArray one{Value(b.target), Value(b.component), Value(b.op)};
        // The fourth element appears only for a binding with its own argument, so its absence
        // tells fromValue to leave hasArgument false.
        if (b.hasArgument) one.push_back(b.argument);
        out.push_back(Value(std::move(one)));
    }
    return Value(std::move(out));
}

bool EventList::fromValue(const Value& v, std::string& error) {
    if (!v.isArray()) {
        error = "expected a list of calls, got " + v.kindName();
        return false;
    }
    // Built aside, so a malformed entry leaves the current bindings untouched.
    std::vector<Binding> result;
    for (const Value& e : v.asArray()) {
        if (!e.isArray() || e.asArray().size() < 3 || !e.asArray()[1].isString() || !e.asArray()[2].isString()) {
            error = "a call is [target, component, operation, argument?]";
            return false;
        }
        const auto& a = e.asArray();
        Binding b;
        // A target that isn't an object value is accepted and left unset.
        if (a[0].isObject()) b.target = std::get<ObjectValue>(a[0].v);
        b.component = a[1].asString();
        b.op = a[2].asString();
        if (a.size() > 3) {
            b.argument = a[3];
            b.hasArgument = true;
        }
        result.push_back(std::move(b));
    }
    bindings = std::move(result);
    return true;
}

}  // namespace mb
