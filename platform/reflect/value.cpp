/*
 * Gives a Value its kind name, its equality and its text form, which the field conversions use in
 * their error messages. All three test isNone first, and that order matters: a null object, asset
 * or record counts as none, so the branches after it can follow the pointer. Equality and text
 * both recurse into arrays.
 */
#include "platform/reflect/value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mb {

bool Value::isNone() const {
    if (std::holds_alternative<std::monostate>(v)) return true;
    if (isObject()) return asObject() == nullptr;
    if (isAsset()) return asAsset() == nullptr;
    if (isRecord()) return std::get<RecordValue>(v).ptr == nullptr;
    return false;
}

std::string Value::kindName() const {
    if (isNone()) return "none";
    // The cases are positions in the variant's list of alternatives, so reordering that list means
    // renumbering them. Position 0, the empty state, has already returned above.
    switch (v.index()) {
        case 1: return "bool";
        case 2: return "int";
        case 3: return "float";
        case 4: return "string";
        case 5: return "vector";
        case 6: return "colour";
        case 7: return asObject()->kindName();
        case 8: return "asset";
        case 9: return "array";
        case 10: return "record";
    }
    return "none";
}

bool operator==(const Value& a, const Value& b) {
    if (a.isNone() || b.isNone()) return a.isNone() && b.isNone();
    if (a.isNumber() && b.isNumber()) {
        // Two ints are compared as ints, since as doubles large neighbours beyond 2^53 could look
        // equal. An int and a float compare by value, so 1 equals 1.0.
        if (a.isInt() && b.isInt()) return a.asInt() == b.asInt();
        return a.asNumber() == b.asNumber();
    }
    // An asset equals a string that holds its name, the same form in which scene files write it.
    if (a.isAsset() && b.isString()) return a.asAsset()->name() == b.asString();
    if (a.isString() && b.isAsset()) return b.asAsset()->name() == a.asString();
    if (a.isVec3() && b.isVec3()) return a.asVec3() == b.asVec3();
    if (a.isColor() && b.isColor()) return a.asColor() == b.asColor();
    if (a.isObject() && b.isObject()) return a.asObject() == b.asObject();
    if (a.isArray() && b.isArray()) {
        auto& x = a.asArray();
        auto& y = b.asArray();
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!(x[i] == y[i])) return false;
        return true;
    }
    // Records are equal only when they are the same object; their contents are not compared.
    if (a.isRecord() && b.isRecord()) return std::get<RecordValue>(a.v).ptr == std::get<RecordValue>(b.v).ptr;
    if (a.v.index() != b.v.index()) return false;
    return a.v == b.v;
}

namespace {
std::string number(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    // Whole numbers print without a decimal point, 3.0 as "3". The limit of 1e15 keeps the cast
    // within int64_t and in the range where doubles hold whole numbers exactly.
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(int64_t(d));
    // The shortest text that reads back as the same float (fields are kept as floats).
    char buf[64];
    // Up to 9 digits, reading back as the same float is enough: 0.1f widened to double is
    // 0.10000000149..., yet "0.1" is accepted at once. Beyond that the double itself must match,
    // which 17 digits ensure.
    for (int precision = 6; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, d);
        double back = std::strtod(buf, nullptr);
        if (back == d || (precision <= 9 && float(back) == float(d))) break;
    }
    return buf;
}
}  // namespace

std::string toString(const Value& v) {
    if (v.isNone()) return "none";
    if (v.isBool()) return v.asBool() ? "true" : "false";
    if (v.isInt()) return std::to_string(v.asInt());
    if (v.isFloat()) return number(v.asNumber());
    if (v.isString()) return v.asString();
    if (v.isVec3()) {
        Vec3 x = v.asVec3();
        return "(" + number(x.x) + "," + number(x.y) + "," + number(x.z) + ")";
    }
    if (v.isColor()) {
        Color c = v.asColor();
        return "(" + number(c.r) + "," + number(c.g) + "," + number(c.b) + "," + number(c.a) + ")";
    }
    if (v.isObject()) return v.asObject()->displayName();
    if (v.isAsset()) return v.asAsset()->name();
    if (v.isArray()) {
        std::string s = "[";
        // Strings inside an array appear without quotes, so this text is for reading and cannot be
        // split back reliably.
        for (size_t i = 0; i < v.asArray().size(); ++i) s += (i ? ", " : "") + toString(v.asArray()[i]);
        return s + "]";
    }
    return "record";
}

}  // namespace mb
