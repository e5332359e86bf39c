#pragma once
// Paths: how the console names a value of the running game, through the registry.
//
//   @TAG  #NAME  /A/B/C  :Component  Class.member  $NAME  prefs.KEY      (roots)
//   :Component  .member  [i]  .NAME()                                    (after a root)
//
// Every object has the members GameObject registers (name, tag, active, activeInHierarchy,
// position, localPosition, eulerAngles, localEulerAngles, localScale, parent, childCount,
// children, layer, and the operation SetActive), and on a canvas anchoredPosition (read from
// its component that registers a field of that name). Vectors have x, y, z; colours r, g, b, a;
// arrays length; assets name.
//
// A keyed member such as an animator's params.NAME or a material's props.NAME is an operation
// registered under that member's name taking one string: `c.op("params", &Animator::param)`
// makes `:Animator.params.Speed` call param("Speed").
//
// Names are checked against the registry even where an object is missing, so a misspelt field
// is an error at once while a missing object only reads as none.
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/value.h"

namespace mb {

struct PathStep {
    enum class Kind { Member, Component, Index, Call };
    Kind kind = Kind::Member;
    std::string name;  // member, component class or operation
    int64_t index = 0;
};

struct ValuePath {
    enum class Root { Tag, Name, Hierarchy, Component, Class, Variable, Prefs };
    Root root = Root::Name;
    std::string rootName;  // the tag, name, hierarchy path, class, variable or settings key
    std::vector<PathStep> steps;
    std::string text;  // as written
};

// Whether a token reads as a path rather than a literal value.
bool looksLikePath(std::string_view text);
// False with the reason when the text is no path.
bool parseValuePath(std::string_view text, ValuePath& out, std::string& error);

using Variables = std::map<std::string, Value, std::less<>>;

struct PathValue {
    Value value;
    std::string whyNone;  // when the value is none because something on the way was missing
};

// Reading, writing and calling. Each gives false with a message when the path names a class,
// component, field or operation that does not exist (or cannot be used that way).
bool readPath(const ValuePath& path, const Variables& variables, PathValue& out, std::string& error);
bool writePath(const ValuePath& path, const Variables& variables, const Value& value, std::string& error);
// Calls the operation the path ends in with these arguments (the overload taking that many).
bool callPath(const ValuePath& path, const Variables& variables, std::span<const Value> args, Value& result,
              std::string& error);

// The candidate a misspelt `word` most likely meant (one it begins, else the closest), or "".
std::string nearestName(std::string_view word, const std::vector<std::string>& candidates);

// Values as the console shows them: as toString (reflect/value.h) prints them, but objects and
// components by hierarchy path (/Canvas/Play, /robot:Probe), and strings in quotes when
// `quoteStrings`.
std::string formatValue(const Value& value, bool quoteStrings);

}  // namespace mb
