#pragma once
// Entries named at run time, which paths reach by key: an animator's parameters
// (`:Animator.params.flymode`) and a material's properties (`props._BurnLevel`). Each is an
// operation registered under the member's name that takes the key and returns a KeyedValue:
//
//   c.op("params", &Animator::param);     // KeyedValue Animator::param(const std::string& name) const
//
// A KeyedValue carries whatever type the entry has (a bool parameter reads as true or false, a
// colour property as a colour), or none when there is no entry of that name.
#include <string>

#include "platform/core/class_builder.h"

namespace mb {

struct KeyedValue {
    Value value;
};

template <>
struct FieldTraits<KeyedValue> {
    static TypeDesc type() { return {TypeDesc::Kind::Any}; }
    static Value get(const KeyedValue& k) { return k.value; }
    static bool set(KeyedValue& out, const Value& v, std::string&) {
        out.value = v;
        return true;
    }
};

}  // namespace mb
