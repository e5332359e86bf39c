#pragma once
// Enums that scene files and the console write by name ("LocalTranslate", "MiddleCenter")
// rather than by number. Use at the global scope, after the enum, before any registration:
//
//   MB_NAMED_ENUM(mb::ui::Ease, "Linear", "Spring")
//
// The names are the enum's values in declaration order, starting at 0. A number is accepted
// too when it is one of those values.
#include <cstddef>
#include <string>

#include "platform/reflect/field_traits.h"

namespace mb::detail {

inline Value enumName(const char* const* names, size_t count, int index) {
    if (index >= 0 && size_t(index) < count) return Value(names[index]);
    return Value(int64_t(index));
}

inline bool enumIndex(const char* const* names, size_t count, const Value& v, const char* enumName, int& out,
                      std::string& error) {
    if (v.isInt() && v.asInt() >= 0 && size_t(v.asInt()) < count) {
        out = int(v.asInt());
        return true;
    }
    if (v.isString()) {
        for (size_t i = 0; i < count; ++i)
            if (v.asString() == names[i]) {
                out = int(i);
                return true;
            }
    }
    std::string list;
    for (size_t i = 0; i < count; ++i) list += std::string(i ? ", " : "") + names[i];
    error = std::string("expected one of ") + list + " (" + enumName + "), got " + toString(v);
    return false;
}

}  // namespace mb::detail

#define MB_NAMED_ENUM(E, ...)                                                                \
    template <>                                                                              \
    struct mb::FieldTraits<E> {                                                              \
        static constexpr const char* names[] = {__VA_ARGS__};                                \
        static constexpr size_t count = sizeof(names) / sizeof(names[0]);                    \
        static ::mb::TypeDesc type() { return {::mb::TypeDesc::Kind::String}; }              \
        static ::mb::Value get(E e) { return ::mb::detail::enumName(names, count, int(e)); } \
        static bool set(E& out, const ::mb::Value& v, std::string& error) {                  \
            int index = 0;                                                                   \
            if (!::mb::detail::enumIndex(names, count, v, #E, index, error)) return false;   \
            out = E(index);                                                                  \
            return true;                                                                     \
        }                                                                                    \
    };
