/*
 * Answers questions about class descriptions by walking their base links, and holds the registry
 * that finds them by name. Lookups run from the class towards its bases and stop at the first
 * match, so a derived member hides a base member of the same name. The registry stores pointers,
 * not copies, so a registered ClassInfo must outlive its use.
 */
#include "platform/reflect/type.h"

#include <algorithm>
#include <map>

namespace mb {

std::string TypeDesc::describe() const {
    switch (kind) {
        case Kind::Void: return "nothing";
        case Kind::Bool: return "bool";
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::String: return "string";
        case Kind::Vec2: return "vector (x,y)";
        case Kind::Vec3: return "vector (x,y,z)";
        case Kind::Color: return "colour";
        case Kind::Quat: return "rotation (Euler angles)";
        case Kind::Object: return className;
        case Kind::Asset: return className;
        case Kind::Array: return "array of " + (element ? element->describe() : std::string("?"));
        case Kind::Event: return "list of calls";
        case Kind::Any: return "record";
    }
    return "?";
}

const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (auto& f : c->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const FieldInfo* ClassInfo::staticField(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (auto& f : c->statics)
            if (f.name == n) return &f;
    return nullptr;
}

// The argument count is part of the match, so a derived operation with one argument does not hide
// a base one of the same name when two are asked for.
const OpInfo* ClassInfo::op(std::string_view n, int argCount) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (auto& o : c->ops)
            if (o.name == n && (argCount < 0 || int(o.args.size()) == argCount)) return &o;
    return nullptr;
}

// Compares addresses, which relies on one ClassInfo per class, as classInfoOf provides. A class
// counts as its own kind.
bool ClassInfo::isA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

// The pointers lead into the fields vectors, so adding a field to one of these classes afterwards
// can leave them dangling.
std::vector<const FieldInfo*> ClassInfo::allFields() const {
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c; c = c->base) chain.push_back(c);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

namespace {
std::vector<ClassInfo*>& classes() {
    static std::vector<ClassInfo*> list;
    return list;
}
// std::less<> lets find take a string_view without building a string.
std::map<std::string, ClassInfo*, std::less<>>& byName() {
    static std::map<std::string, ClassInfo*, std::less<>> map;
    return map;
}

// Levenshtein distance ignoring case, kept in two rows: prev[j] is the cost of turning the
// characters of a handled so far into the first j of b. "tme" and "Time" are 1 apart.
size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t sub = prev[j - 1] + (std::tolower(a[i - 1]) == std::tolower(b[j - 1]) ? 0 : 1);
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, sub});
        }
        std::swap(prev, cur);
    }
    return prev[b.size()];
}
}  // namespace

// The first registration of a name wins and later ones are ignored, which keeps the list and the
// map in step.
void Registry::add(ClassInfo& info) {
    if (byName().count(info.name)) return;
    classes().push_back(&info);
    byName()[info.name] = &info;
}

const ClassInfo* Registry::find(std::string_view name) {
    auto it = byName().find(name);
    return it == byName().end() ? nullptr : it->second;
}

const std::vector<ClassInfo*>& Registry::all() { return classes(); }

std::string Registry::nearest(std::string_view name, const std::vector<std::string>& candidates) {
    std::string best;
    // One above the largest distance accepted, as the test below is strict: a 4-letter name allows
    // 2 edits, a 12-letter one 4. On a tie the earlier candidate stays.
    size_t bestDistance = std::max<size_t>(2, name.size() / 3) + 1;
    for (auto& c : candidates) {
        size_t d = editDistance(name, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

}  // namespace mb
