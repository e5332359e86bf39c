#pragma once
// The registry of classes: each component class (and each engine class with class-wide
// members, such as Time) says once what fields and operations it has. Scene loading, buttons,
// delayed calls, messages and the console all read this one description.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/reflect/value.h"

namespace mb {

class Component;

struct TypeDesc {
    enum class Kind { Void, Bool, Int, Float, String, Vec2, Vec3, Color, Quat, Object, Asset, Array, Event, Any };
    Kind kind = Kind::Void;
    // Object: "GameObject" or a component class; Asset: the asset type ("AudioClip", ...).
    std::string className;
    std::shared_ptr<const TypeDesc> element;  // Array only

    TypeDesc() = default;
    TypeDesc(Kind k, std::string cls = {}) : kind(k), className(std::move(cls)) {}

    // "int", "float", "GameObject", "Text", "AudioClip", "array of GameObject", ...
    std::string describe() const;
};

// Reads and writes a member on an instance (`self` is the component; null for class-wide members).
struct FieldInfo {
    std::string name;
    TypeDesc type;
    bool isStatic = false;
    bool readOnly = false;
    std::function<Value(const void* self)> get;
    // Converts `value` to the field's type; false with a reason when it does not fit.
    std::function<bool(void* self, const Value& value, std::string& error)> set;
};

struct OpInfo {
    std::string name;
    std::vector<TypeDesc> args;
    TypeDesc result;
    bool isStatic = false;
    bool isSequence = false;  // calling it starts a timed sequence on the component
    // Converts the arguments, calls, and gives the result; false with a reason on a bad argument.
    std::function<bool(void* self, std::span<const Value> args, Value& result, std::string& error)> invoke;
};

struct ClassInfo {
    std::string name;
    const ClassInfo* base = nullptr;
    bool isComponent = false;
    // Components only: makes a new instance with the defaults of its declaration.
    std::function<Component*()> create;
    // The per-frame entry points the class overrides; the engine only lists those components.
    bool hasUpdate = false, hasLateUpdate = false, hasFixedUpdate = false;

    std::vector<FieldInfo> fields;   // instance fields and properties, in declaration order
    std::vector<FieldInfo> statics;  // class-wide fields and properties
    std::vector<OpInfo> ops;         // instance and static operations

    // Lookups search this class, then its bases.
    const FieldInfo* field(std::string_view name) const;
    const FieldInfo* staticField(std::string_view name) const;
    // With argCount -1 the first operation of that name; otherwise the one taking that many arguments.
    const OpInfo* op(std::string_view name, int argCount = -1) const;
    bool isA(const ClassInfo& other) const;
    // Every instance field of this class and its bases, bases first.
    std::vector<const FieldInfo*> allFields() const;
};

// The one description of class T; filled by its registration.
template <class T>
ClassInfo& classInfoOf() {
    static ClassInfo info;
    return info;
}

struct Registry {
    static void add(ClassInfo& info);
    static const ClassInfo* find(std::string_view name);
    static const std::vector<ClassInfo*>& all();
    // The registered name closest to `name` (for "did you mean" messages), or "" when none is close.
    static std::string nearest(std::string_view name, const std::vector<std::string>& candidates);
};

}  // namespace mb
