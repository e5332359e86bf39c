#pragma once
// A dynamically typed value: what scene files, the console, buttons and messages exchange
// with the fields and operations of components.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/base/object.h"
#include "platform/math/vec.h"
#include "platform/reflect/asset.h"

namespace mb {

struct Value;
using ValueArray = std::vector<Value>;

// A reference to a scene object or a component (none once it is destroyed).
struct ObjectValue {
    std::shared_ptr<Liveness> slot;
    Object* get() const { return slot ? slot->object : nullptr; }
};

// A plain record passed by reference for the length of one call (a damage record in a message).
struct RecordValue {
    void* ptr = nullptr;
    const std::type_info* type = nullptr;
};

struct Value {
    using Variant = std::variant<std::monostate, bool, int64_t, double, std::string, Vec3, Color, ObjectValue,
                                 std::shared_ptr<Asset>, ValueArray, RecordValue>;
    Variant v;

    Value() = default;
    Value(std::monostate) {}
    Value(bool b) : v(b) {}
    Value(int i) : v(int64_t(i)) {}
    Value(int64_t i) : v(i) {}
    Value(float f) : v(double(f)) {}
    Value(double d) : v(d) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(Vec3 x) : v(x) {}
    Value(Vec2 x) : v(Vec3{x.x, x.y, 0}) {}
    Value(Color c) : v(c) {}
    Value(ObjectValue o) : v(std::move(o)) {}
    Value(const Object* o) : v(ObjectValue{o ? o->liveness() : nullptr}) {}
    Value(std::shared_ptr<Asset> a) : v(std::move(a)) {}
    Value(ValueArray a) : v(std::move(a)) {}
    Value(RecordValue r) : v(r) {}
    template <class R>
    static Value record(R& r) {
        return Value(RecordValue{&r, &typeid(R)});
    }

    // A destroyed object or a missing asset is none too.
    bool isNone() const;
    bool isBool() const { return std::holds_alternative<bool>(v); }
    bool isInt() const { return std::holds_alternative<int64_t>(v); }
    bool isFloat() const { return std::holds_alternative<double>(v); }
    bool isNumber() const { return isInt() || isFloat(); }
    bool isString() const { return std::holds_alternative<std::string>(v); }
    bool isVec3() const { return std::holds_alternative<Vec3>(v); }
    bool isColor() const { return std::holds_alternative<Color>(v); }
    bool isObject() const { return std::holds_alternative<ObjectValue>(v); }
    bool isAsset() const { return std::holds_alternative<std::shared_ptr<Asset>>(v); }
    bool isArray() const { return std::holds_alternative<ValueArray>(v); }
    bool isRecord() const { return std::holds_alternative<RecordValue>(v); }

    bool asBool() const { return std::get<bool>(v); }
    double asNumber() const { return isInt() ? double(std::get<int64_t>(v)) : std::get<double>(v); }
    int64_t asInt() const { return isInt() ? std::get<int64_t>(v) : int64_t(std::get<double>(v)); }
    const std::string& asString() const { return std::get<std::string>(v); }
    Vec3 asVec3() const { return std::get<Vec3>(v); }
    Color asColor() const { return std::get<Color>(v); }
    Object* asObject() const { return isObject() ? std::get<ObjectValue>(v).get() : nullptr; }
    const std::shared_ptr<Asset>& asAsset() const { return std::get<std::shared_ptr<Asset>>(v); }
    const ValueArray& asArray() const { return std::get<ValueArray>(v); }
    ValueArray& asArray() { return std::get<ValueArray>(v); }

    // The kind of value, for messages: "none", "bool", "int", "float", "string", ...
    std::string kindName() const;
};

// Exact equality as the console compares: numbers by value (an int equals the same float),
// vectors within a squared distance of 1e-10, objects by identity, an asset equals its name.
bool operator==(const Value& a, const Value& b);

// How a value prints: 3, 0.5, true, none, "text" as text, (1.5,2,0), an object by its name.
// Numbers take the shortest text that reads back as the same float (fields are kept as floats).
std::string toString(const Value& v);

}  // namespace mb
