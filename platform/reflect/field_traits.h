/*
 * Converts between C++ members and Value, with the conversion picked at compile time from the
 * member's type. In each specialisation, set checks the kind and, where needed, the range, writes
 * out only on success, and otherwise returns false with a reason in error. Integers and floats
 * share detail::numberOf, asset pointers go through Assets::load when given a name, and vectors
 * hand each element to the specialisation of its own type.
 */
#pragma once
// How a value of each field type reads and writes (FieldTraits<F>: type(), get(), set()): the
// plain types here; references to objects and components, and lists of calls, come with the
// class builder (core/class_builder.h). A specialisation of its own gives a type a new way
// (named enums: reflect/named_enum.h).
//
// Plain types: bool, int, float, std::string, Vec2, Vec3, Quat, Color, enums (as integers),
// std::shared_ptr<AnyAsset> (by name), pointers to plain records (message arguments), and
// std::vector of any field type.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/base/object.h"
#include "platform/math/vec.h"
#include "platform/reflect/asset.h"
#include "platform/reflect/type.h"
#include "platform/reflect/value.h"

namespace mb {

// Declared but not defined, so a field of an unsupported type fails to compile. Enable is where
// the partial specialisations below put their conditions; two whose conditions both hold for one
// type would be ambiguous.
template <class F, class Enable = void>
struct FieldTraits;

namespace detail {
// Takes a bool as 1 or 0 besides the real numbers, and leaves out untouched on failure. A double
// holds whole numbers exactly only up to 2^53, so callers that need every digit of an int must
// read it from the Value.
inline bool numberOf(const Value& v, double& out, std::string& error) {
    if (v.isNumber()) {
        out = v.asNumber();
        return true;
    }
    if (v.isBool()) {
        out = v.asBool() ? 1 : 0;
        return true;
    }
    error = "expected a number, got " + v.kindName();
    return false;
}
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static TypeDesc type() { return {TypeDesc::Kind::Bool}; }
    static Value get(bool b) { return Value(b); }
    // An int also fits, with anything but 0 as true, while a float such as 1.0 is refused.
    static bool set(bool& out, const Value& v, std::string& error) {
        if (v.isBool()) return out = v.asBool(), true;
        if (v.isInt()) return out = v.asInt() != 0, true;
        error = "expected true or false, got " + v.kindName();
        return false;
    }
};

template <class I>
struct FieldTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static TypeDesc type() { return {TypeDesc::Kind::Int}; }
    static Value get(I i) { return Value(int64_t(i)); }
    // A float fits only when it is whole: 3.0 is stored as 3, while 3.5, NaN and infinity are
    // refused. A bool is stored as 1 or 0.
    static bool set(I& out, const Value& v, std::string& error) {
        double d;
        if (!detail::numberOf(v, d, error)) return false;
        // Within the range of 64 bits before any conversion: beyond it a cast is undefined.
        if (v.isFloat() && !(d >= -9223372036854775808.0 && d < 9223372036854775808.0 && d == std::trunc(d))) {
            error = "expected a whole number, got " + toString(v);
            return false;
        }
        // An int is taken straight from the Value, because the trip through double would round
        // 9007199254740993 to 9007199254740992.
        int64_t i = v.isInt() ? v.asInt() : int64_t(d);
        // The upper limit is compared as unsigned because the maximum of a 64-bit unsigned type
        // does not fit in int64_t. The test for i > 0 keeps a negative number from turning into a
        // huge unsigned one. For an 8-bit unsigned field, -1 fails the first test and 300 the
        // second.
        if (i < int64_t(std::numeric_limits<I>::min()) ||
            (i > 0 && uint64_t(i) > uint64_t(std::numeric_limits<I>::max()))) {
            error = std::to_string(i) + " is beyond the range of this whole number (" +
                    std::to_string(std::numeric_limits<I>::min()) + " to " +
                    std::to_string(std::numeric_limits<I>::max()) + ")";
            return false;
        }
        out = I(i);
        return true;
    }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static TypeDesc type() { return {TypeDesc::Kind::Int}; }
    static Value get(E e) { return Value(int64_t(e)); }
    // Stricter than the integer version: a bool or a float such as 1.0 is refused. An enum
    // declared with MB_NAMED_ENUM has a full specialisation, which is chosen over this one.
    static bool set(E& out, const Value& v, std::string& error) {
        if (!v.isInt()) {
            error = "expected a whole number, got " + v.kindName();
            return false;
        }
        out = E(v.asInt());
        return true;
    }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static TypeDesc type() { return {TypeDesc::Kind::Float}; }
    static Value get(F f) { return Value(double(f)); }
    // Ints and bools fit as well. For a float field 1e39 is refused, since the maximum is about
    // 3.4e38, but infinity and NaN given as such pass through.
    static bool set(F& out, const Value& v, std::string& error) {
        double d;
        if (!detail::numberOf(v, d, error)) return false;
        // A float beyond its range would silently turn into infinity.
        if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<F>::max())) {
            error = toString(v) + " is beyond the range of a float";
            return false;
        }
        out = F(d);
        return true;
    }
};

template <>
struct FieldTraits<std::string> {
    static TypeDesc type() { return {TypeDesc::Kind::String}; }
    static Value get(const std::string& s) { return Value(s); }
    static bool set(std::string& out, const Value& v, std::string& error) {
        if (v.isString()) return out = v.asString(), true;
        error = "expected a string, got " + v.kindName();
        return false;
    }
};

template <>
struct FieldTraits<Vec3> {
    static TypeDesc type() { return {TypeDesc::Kind::Vec3}; }
    static Value get(Vec3 x) { return Value(x); }
    static bool set(Vec3& out, const Value& v, std::string& error) {
        if (v.isVec3()) return out = v.asVec3(), true;
        error = "expected a vector (x,y,z), got " + v.kindName();
        return false;
    }
};

template <>
struct FieldTraits<Vec2> {
    static TypeDesc type() { return {TypeDesc::Kind::Vec2}; }
    static Value get(Vec2 x) { return Value(x); }
    // Values have a single vector kind, so z is dropped here: (1,2,3) gives (1,2).
    static bool set(Vec2& out, const Value& v, std::string& error) {
        if (v.isVec3()) return out = Vec2{v.asVec3().x, v.asVec3().y}, true;
        error = "expected a vector (x,y), got " + v.kindName();
        return false;
    }
};

// Rotations read and write as Euler angles in degrees.
template <>
struct FieldTraits<Quat> {
    static TypeDesc type() { return {TypeDesc::Kind::Quat}; }
    // Several sets of angles describe the same rotation, so the angles read back can differ from
    // those that were set.
    static Value get(Quat q) { return Value(q.eulerAngles()); }
    static bool set(Quat& out, const Value& v, std::string& error) {
        if (v.isVec3()) return out = Quat::euler(v.asVec3()), true;
        error = "expected Euler angles (x,y,z), got " + v.kindName();
        return false;
    }
};

template <>
struct FieldTraits<Color> {
    static TypeDesc type() { return {TypeDesc::Kind::Color}; }
    static Value get(Color c) { return Value(c); }
    // A plain vector is taken as an opaque colour: (1,0,0) becomes (1,0,0,1).
    static bool set(Color& out, const Value& v, std::string& error) {
        if (v.isColor()) return out = v.asColor(), true;
        if (v.isVec3()) return out = Color{v.asVec3().x, v.asVec3().y, v.asVec3().z, 1}, true;
        error = "expected a colour, got " + v.kindName();
        return false;
    }
};

// A must define kAssetType, which serves both as the key of its loader and as the class name in
// the description.
template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static TypeDesc type() { return {TypeDesc::Kind::Asset, A::kAssetType}; }
    static Value get(const std::shared_ptr<A>& a) { return a ? Value(std::shared_ptr<Asset>(a)) : Value(); }
    // None clears the field, an asset is taken as it is and a string is loaded by name. When
    // loading fails, the reason comes from Assets::load and the field keeps its previous asset.
    static bool set(std::shared_ptr<A>& out, const Value& v, std::string& error) {
        if (v.isNone()) return out = nullptr, true;
        std::shared_ptr<Asset> asset;
        if (v.isAsset())
            asset = v.asAsset();
        else if (v.isString())
            asset = Assets::load(A::kAssetType, v.asString(), error);
        else
            error = std::string("expected ") + A::kAssetType + " (its name), got " + v.kindName();
        if (!asset) return false;
        // Both ways in give a pointer to the base class, and an asset Value can hold another type
        // of asset, so the real type is checked before storing.
        auto typed = std::dynamic_pointer_cast<A>(asset);
        if (!typed) {
            error = "'" + asset->name() + "' is not " + A::kAssetType;
            return false;
        }
        out = std::move(typed);
        return true;
    }
};

// Plain records passed by reference in messages and calls (a damage record).
template <class R>
struct FieldTraits<R*, std::enable_if_t<!std::is_base_of_v<Object, R>>> {
    static TypeDesc type() { return {TypeDesc::Kind::Any}; }
    static Value get(R* r) { return r ? Value::record(*r) : Value(); }
    // The record travels as an untyped pointer, and the typeid comparison is what makes the
    // static_cast valid. The match is exact, so a record of a class derived from R is refused. out
    // receives the address held in the Value, not a copy, and can be used only while that record
    // lives.
    static bool set(R*& out, const Value& v, std::string& error) {
        if (v.isNone()) return out = nullptr, true;
        if (v.isRecord() && *std::get<RecordValue>(v.v).type == typeid(R))
            return out = static_cast<R*>(std::get<RecordValue>(v.v).ptr), true;
        error = "expected a record, got " + v.kindName();
        return false;
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    // Describes nested lists by recursion: a vector of vectors of int reads "array of array of
    // int".
    static TypeDesc type() {
        TypeDesc t{TypeDesc::Kind::Array};
        t.element = std::make_shared<TypeDesc>(FieldTraits<E>::type());
        return t;
    }
    static Value get(const std::vector<E>& list) {
        ValueArray out;
        out.reserve(list.size());
        for (const E& e : list) out.push_back(FieldTraits<E>::get(e));
        return Value(std::move(out));
    }
    // The new list is built aside and moved in at the end, so one bad element leaves the field
    // unchanged. For a vector of int, [1, 2, "x"] fails with "element 2: expected a number, got
    // string". An empty array empties the field.
    static bool set(std::vector<E>& out, const Value& v, std::string& error) {
        if (!v.isArray()) {
            error = "expected an array, got " + v.kindName();
            return false;
        }
        std::vector<E> result(v.asArray().size());
        for (size_t i = 0; i < result.size(); ++i) {
            // Converted into a local because the elements of std::vector<bool> are proxies, which
            // cannot bind to the E& that set takes. E must therefore be default-constructible.
            E e{};
            if (!FieldTraits<E>::set(e, v.asArray()[i], error)) {
                error = "element " + std::to_string(i) + ": " + error;
                return false;
            }
            result[i] = std::move(e);
        }
        out = std::move(result);
        return true;
    }
};

}  // namespace mb
