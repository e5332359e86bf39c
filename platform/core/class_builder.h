/*
 * Turns member pointers and plain functions into type-erased entries of a ClassInfo, so that code
 * knowing only names and Values can read, write and call a class. MB_REGISTER makes a static
 * Registrar, which fills the ClassInfo through a ClassBuilder and then hands it to the Registry.
 * Fields convert through FieldTraits, which is extended here for references and event lists.
 * Operations go through invokeWith, which converts every argument before it makes the call.
 * Failures come back as false with a message in error.
 */
#pragma once
// How a class registers its fields and operations, once, next to its declaration:
//
//   MB_REGISTER(TimeController) {
//       c.field("timeLeft", &TimeController::timeLeft);
//       c.staticField("isGamePaused", &TimeController::isGamePaused);
//       c.op("Pasue", &TimeController::Pasue);
//       c.op("countdown", &TimeController::countdown);   // returns mb::Sequence: a timed sequence
//   }
//
// Field types: the plain ones of reflect/field_traits.h (numbers, strings, vectors, colours,
// enums, assets, records, lists), Ref<GameObject>, Ref<AnyComponent> and EventList.
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/game_object.h"
#include "platform/reflect/field_traits.h"
#include "platform/reflect/type.h"

namespace mb {

// The value a registered field has in a fresh instance of its class (none for class-wide
// fields, and for classes that cannot be made).
Value defaultOf(const ClassInfo& cls, const FieldInfo& field);

// The registered name of a class, for messages and type descriptions.
template <class T>
std::string classNameOf() {
    // These two classes are named literally; other classes answer with the name that Registrar
    // stores in their ClassInfo.
    if constexpr (std::is_same_v<T, GameObject>)
        return "GameObject";
    else if constexpr (std::is_same_v<T, Component>)
        return "Component";
    else
        return classInfoOf<T>().name;
}

// Converts between a Ref and an object Value. Writing is lenient: an object and its component can
// stand in for each other, so a path to either one fits both kinds of field.
template <class T>
struct FieldTraits<Ref<T>> {
    static TypeDesc type() { return {TypeDesc::Kind::Object, classNameOf<T>()}; }
    static Value get(const Ref<T>& r) { return Value(ObjectValue{r.slot()}); }
    static bool set(Ref<T>& out, const Value& v, std::string& error) {
        // None clears the reference and counts as success.
        if (v.isNone()) return out = nullptr, true;
        // A null o fails each dynamic_cast below and so ends in the last error, leaving out
        // unchanged.
        Object* o = v.asObject();
        if (!v.isObject()) {
            error = "expected a reference to " + classNameOf<T>() + ", got " + v.kindName();
            return false;
        }
        // The direct match comes first and also accepts classes derived from T.
        if (auto* t = dynamic_cast<T*>(o)) return out = Ref<T>(t), true;
        // An object stands for its component of the wanted class, a component for its object.
        if constexpr (!std::is_same_v<T, GameObject>) {
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                if (auto* t = go->getComponent<T>()) return out = Ref<T>(t), true;
                error = "object '" + go->name + "' has no " + classNameOf<T>();
                return false;
            }
        } else {
            if (auto* c = dynamic_cast<Component*>(o)) return out = Ref<T>(c->gameObject()), true;
        }
        error = "expected a reference to " + classNameOf<T>();
        return false;
    }
};

// The list does its own conversion, so its format and its error messages are decided in EventList.
template <>
struct FieldTraits<EventList> {
    static TypeDesc type() { return {TypeDesc::Kind::Event}; }
    static Value get(const EventList& e) { return e.toValue(); }
    static bool set(EventList& out, const Value& v, std::string& error) { return out.fromValue(v, error); }
};

// --- operations ---

namespace detail {
// The reference has to go before the const: const std::string& becomes std::string, a type that a
// slot can hold and FieldTraits can be looked up for.
template <class A>
using ArgType = std::remove_cv_t<std::remove_reference_t<A>>;

// A plain record (a damage record) taken by reference; anything with its own field traits
// (strings, vectors, references...) is an ordinary argument, however it is taken.
template <class A>
constexpr bool isRecordRef =
    std::is_reference_v<A>&& std::is_class_v<ArgType<A>> && !std::is_base_of_v<Object, ArgType<A>> && !requires {
    FieldTraits<ArgType<A>>::type();
};

// A record argument taken by reference arrives as a pointer.
template <class A>
struct ArgSlot {
    using Stored = ArgType<A>;
    // Holds the converted argument for the whole call, so a parameter such as const std::string&
    // binds to this member and not to a temporary.
    Stored value{};
    bool load(const Value& v, std::string& error) { return FieldTraits<Stored>::set(value, v, error); }
    A pass() { return value; }
};
template <class R>
requires isRecordRef<R&>
struct ArgSlot<R&> {
    R* value = nullptr;
    // A null record is refused here because pass() dereferences the pointer without a check.
    bool load(const Value& v, std::string& error) {
        if (!FieldTraits<R*>::set(value, v, error)) return false;
        if (!value) error = "missing record argument";
        return value != nullptr;
    }
    R& pass() { return *value; }
};

// Record references are by definition types without FieldTraits type(), so they have to be
// described as Any.
template <class A>
TypeDesc argType() {
    if constexpr (isRecordRef<A>)
        return TypeDesc{TypeDesc::Kind::Any};
    else
        return FieldTraits<ArgType<A>>::type();
}

// A sequence is described as Void like a plain call, although invokeWith gives back the id of its
// handle as an integer.
template <class R>
TypeDesc resultType() {
    if constexpr (std::is_void_v<R> || std::is_same_v<R, Sequence>)
        return TypeDesc{TypeDesc::Kind::Void};
    else
        return FieldTraits<ArgType<R>>::type();
}

SequenceHandle startNamedSequence(Component& owner, Sequence s, const std::string& name);

// Checks the argument count, loads all slots, then calls. The function is not entered unless every
// argument converted, so a bad argument leaves no half-done effects.
template <class R, class ArgsTuple, class Call, size_t... I>
bool invokeWith(Component* owner, const std::string& name, Call&& call, std::span<const Value> args, Value& result,
                std::string& error, std::index_sequence<I...>) {
    constexpr size_t count = sizeof...(I);
    if (args.size() != count) {
        error = "takes " + std::to_string(count) + " argument" + (count == 1 ? "" : "s") + ", got " +
                std::to_string(args.size());
        return false;
    }
    std::tuple<ArgSlot<std::tuple_element_t<I, ArgsTuple>>...> slots;
    bool ok = true;
    // The fold below stops loading at the first failure, since ok guards each later load. With
    // three arguments of which the second is bad, failed becomes 1, the third is never loaded, and
    // the message starts with "argument 2: ".
    size_t failed = 0;
    ((ok = ok && (std::get<I>(slots).load(args[I], error) || ((failed = I), false))), ...);
    (void)failed;
    if (!ok) {
        error = "argument " + std::to_string(failed + 1) + ": " + error;
        return false;
    }
    // The result type picks the branch at compile time, because a void call has no value to pass
    // to FieldTraits.
    if constexpr (std::is_void_v<R>) {
        call(std::get<I>(slots).pass()...);
        result = Value();
    } else if constexpr (std::is_same_v<R, Sequence>) {
        Sequence s = call(std::get<I>(slots).pass()...);
        // Only a component can own a running sequence. Without an owner the sequence is not
        // started and the result is the id of a default handle.
        SequenceHandle h = owner ? startNamedSequence(*owner, std::move(s), name) : SequenceHandle{};
        result = Value(int64_t(h.id));
    } else {
        result = FieldTraits<ArgType<R>>::get(call(std::get<I>(slots).pass()...));
    }
    // True means that the call was made; it says nothing about what the operation itself achieved.
    return true;
}
}  // namespace detail

// Each method appends one entry to the ClassInfo and returns the builder, so calls can be chained.
// Names are not checked for duplicates, which lets overloads of an operation stand side by side.
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // A designer-set or run-time field.
    template <class F>
    ClassBuilder& field(const char* name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.type = FieldTraits<F>::type();
        // The cast from void* adjusts nothing, so self must be the address of the T object itself.
        f.get = [member](const void* self) { return FieldTraits<F>::get(static_cast<const T*>(self)->*member); };
        f.set = [member](void* self, const Value& v, std::string& error) {
            return FieldTraits<F>::set(static_cast<T*>(self)->*member, v, error);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A value read and written through operations (setter optional: read-only without one). A
    // setter that can refuse a value takes (T&, value, std::string& error) and returns false.
    template <class G, class S = std::nullptr_t>
    ClassBuilder& property(const char* name, G getter, S setter = nullptr) {
        using F = detail::ArgType<std::invoke_result_t<G, const T&>>;
        FieldInfo f;
        f.name = name;
        f.type = FieldTraits<F>::type();
        f.get = [getter](const void* self) {
            return FieldTraits<F>::get(std::invoke(getter, *static_cast<const T*>(self)));
        };
        if constexpr (std::is_null_pointer_v<S>) {
            // f.set stays unassigned here, so this flag is what tells a caller not to use it.
            f.readOnly = true;
        } else {
            f.set = [setter](void* self, const Value& v, std::string& error) {
                // Converting into a local first means the setter never sees a value that failed to
                // convert.
                F value{};
                if (!FieldTraits<F>::set(value, v, error)) return false;
                // The refusing form is recognised only if its result converts to bool; a void
                // setter taking an error string matches neither call.
                if constexpr (std::is_invocable_r_v<bool, S, T&, F, std::string&>)
                    return std::invoke(setter, *static_cast<T*>(self), value, error);
                else
                    std::invoke(setter, *static_cast<T*>(self), value);
                return true;
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A class-wide field; keeps its value across scene loads.
    template <class F>
    ClassBuilder& staticField(const char* name, F* variable) {
        FieldInfo f;
        f.name = name;
        f.isStatic = true;
        f.type = FieldTraits<F>::type();
        // Captures the variable's address and ignores the object pointer, so the variable must
        // live as long as the registered entry.
        f.get = [variable](const void*) { return FieldTraits<F>::get(*variable); };
        f.set = [variable](void*, const Value& v, std::string& error) {
            return FieldTraits<F>::set(*variable, v, error);
        };
        info_.statics.push_back(std::move(f));
        return *this;
    }

    // Like property, but without an object. The setter has no way to refuse a value, so a write
    // fails only when the conversion does.
    template <class G, class S = std::nullptr_t>
    ClassBuilder& staticProperty(const char* name, G getter, S setter = nullptr) {
        using F = detail::ArgType<std::invoke_result_t<G>>;
        FieldInfo f;
        f.name = name;
        f.isStatic = true;
        f.type = FieldTraits<F>::type();
        f.get = [getter](const void*) { return FieldTraits<F>::get(getter()); };
        if constexpr (std::is_null_pointer_v<S>) {
            f.readOnly = true;
        } else {
            f.set = [setter](void*, const Value& v, std::string& error) {
                F value{};
                if (!FieldTraits<F>::set(value, v, error)) return false;
                setter(value);
                return true;
            };
        }
        info_.statics.push_back(std::move(f));
        return *this;
    }

    // An operation; one returning mb::Sequence is a timed sequence, started on the component.
    template <class R, class... Args>
    ClassBuilder& op(const char* name, R (T::*method)(Args...)) {
        // Binding happens in two steps: the outer lambda is stored once, and each invocation gives
        // it the object to call on. decltype(auto) keeps a returned reference a reference instead
        // of copying it.
        return addOp<R, Args...>(name, [method](void* self) {
            return [self, method](auto&&... a) -> decltype(auto) {
                return (static_cast<T*>(self)->*method)(std::forward<decltype(a)>(a)...);
            };
        });
    }
    // A const method has a different pointer type, which the overload above cannot match.
    template <class R, class... Args>
    ClassBuilder& op(const char* name, R (T::*method)(Args...) const) {
        return addOp<R, Args...>(name, [method](void* self) {
            return [self, method](auto&&... a) -> decltype(auto) {
                return (static_cast<const T*>(self)->*method)(std::forward<decltype(a)>(a)...);
            };
        });
    }
    template <class R, class... Args>
    ClassBuilder& staticOp(const char* name, R (*fn)(Args...)) {
        OpInfo o;
        o.name = name;
        o.isStatic = true;
        o.args = {detail::argType<Args>()...};
        o.result = detail::resultType<R>();
        std::string opName = name;
        o.invoke = [fn, opName](void*, std::span<const Value> args, Value& result, std::string& error) {
            // There is no object, so the owner passed is null.
            return detail::invokeWith<R, std::tuple<Args...>>(nullptr, opName, fn, args, result, error,
                                                              std::index_sequence_for<Args...>{});
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

private:
    template <class R, class... Args, class MakeCall>
    ClassBuilder& addOp(const char* name, MakeCall makeCall) {
        OpInfo o;
        o.name = name;
        o.args = {detail::argType<Args>()...};
        o.result = detail::resultType<R>();
        o.isSequence = std::is_same_v<R, Sequence>;
        std::string opName = name;
        o.invoke = [makeCall, opName](void* self, std::span<const Value> args, Value& result, std::string& error) {
            Component* owner = nullptr;
            // Going through T* lets the compiler find the Component base inside T, which a direct
            // cast from void* could not do. For other classes owner stays null.
            if constexpr (std::is_base_of_v<Component, T>) owner = static_cast<T*>(self);
            return detail::invokeWith<R, std::tuple<Args...>>(owner, opName, makeCall(self), args, result, error,
                                                              std::index_sequence_for<Args...>{});
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

    ClassInfo& info_;
};

namespace detail {
// Fills in what can be learned from the type alone. Classes not derived from Component are left
// untouched.
template <class T>
void describeLifecycle(ClassInfo& info) {
    if constexpr (std::is_base_of_v<Component, T>) {
        info.isComponent = true;
        // A class that declares its own per-frame entry point (itself or a base below Component).
        info.hasUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
        // The type of &T::lateUpdate names the class that declares the function. If T inherits it
        // from a base B, the type is void (B::*)() and the flag is set; if only Component declares
        // it, the types are equal and the flag is false.
        info.hasLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
        info.hasFixedUpdate = !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
        // Abstract classes and those without a default constructor get no create function. The new
        // object is handed over as a raw pointer.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = [] { return static_cast<Component*>(new T()); };
    }
}

// The base comes from a nested Base alias, not from the C++ inheritance itself. An inherited alias
// is found too, so a subclass without its own would report its parent's Base and skip the parent.
template <class T>
const ClassInfo* baseInfo() {
    if constexpr (requires { typename T::Base; }) {
        if constexpr (std::is_same_v<typename T::Base, Component>)
            return &classInfoOf<Component>();
        else
            return &classInfoOf<typename T::Base>();
    } else {
        return nullptr;
    }
}
}  // namespace detail

// Its constructor does the registration during static initialisation. MB_REGISTER pastes T into
// identifiers, so T must be a single unqualified name.
template <class T>
struct Registrar {
    Registrar(const char* name, void (*describe)(ClassBuilder<T>&)) {
        ClassInfo& info = classInfoOf<T>();
        // Set before describe runs, so a class with a Ref to its own type already finds its name
        // through classNameOf.
        info.name = name;
        info.base = detail::baseInfo<T>();
        detail::describeLifecycle<T>(info);
        ClassBuilder<T> builder(info);
        describe(builder);
        // Comes last, so the registry receives a completely described class.
        Registry::add(info);
    }
};

// Registers class T (a component, or any class with class-wide members such as Time).
#define MB_REGISTER(T)                                                    \
    static void mbDescribe_##T(::mb::ClassBuilder<T>& c);                 \
    static const ::mb::Registrar<T> mbRegistrar_##T(#T, &mbDescribe_##T); \
    static void mbDescribe_##T([[maybe_unused]] ::mb::ClassBuilder<T>& c)

}  // namespace mb
