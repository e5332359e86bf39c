/*
 * Turns a textual path into steps, walks them from a root through live objects, components,
 * classes and assets, and reads, writes or calls what the end reaches. parseValuePath checks
 * syntax only; names are resolved by a Walker that readPath, writePath and callPath each build for
 * one call. The Walker keeps a chain of Links, each with the value found and the type known from
 * the registry, so a wrong name can be reported even where the object is absent. assign goes back
 * along that chain to store changed vectors and arrays.
 */
#include "platform/console/value_path.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/console/tokens.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/reflect/type.h"
#include "platform/store/settings_store.h"

namespace mb {

// --- parsing ---

namespace {

// The cast matters: isalpha and isalnum are undefined for negative values, which a plain char can
// have for bytes above 0x7F.
bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

// A cheap test on the first characters, not a full parse. A leading sign is enough, so "$" alone
// counts and parseValuePath then reports the missing name. A word needs a '.' with something after
// it: "a.b" stops at i = 1 and 2 < 3 holds, while "Done." stops at i = 4 and 5 < 5 fails, so it
// stays text, as does "3.5", which starts with a digit.
bool looksLikePath(std::string_view text) {
    if (text.empty()) return false;
    char c = text[0];
    if (c == '@' || c == '#' || c == '/' || c == ':' || c == '$') return true;
    if (!isIdentStart(c)) return false;
    size_t i = 1;
    while (i < text.size() && isIdentChar(text[i])) ++i;
    return i + 1 < text.size() && text[i] == '.';
}

// Reads the root first and then one step per '.', ':' or '['. "@player:Health.current" gives root
// Tag with the name "player", then a Component step "Health" and a Member step "current". On
// failure out holds whatever was read up to that point, so it is valid only when the result is
// true.
bool parseValuePath(std::string_view text, ValuePath& out, std::string& error) {
    out = ValuePath{};
    out.text = std::string(text);
    size_t i = 0, n = text.size();
    // Names of objects, tags and classes run to the next '.', ':' or '['.
    auto readName = [&](bool stopAtParen) {
        // Only member names stop at '(', because only they can be followed by a call. An object
        // named "Door (1)" therefore keeps its parenthesis in a root.
        size_t s = i;
        while (i < n && text[i] != '.' && text[i] != ':' && text[i] != '[' && !(stopAtParen && text[i] == '('))
            ++i;
        return std::string(text.substr(s, i - s));
    };
    if (n == 0) {
        error = "empty path";
        return false;
    }
    char c = text[0];
    if (c == '@' || c == '#' || c == ':' || c == '$') {
        ++i;
        out.root = c == '@'   ? ValuePath::Root::Tag
                   : c == '#' ? ValuePath::Root::Name
                   : c == ':' ? ValuePath::Root::Component
                              : ValuePath::Root::Variable;
        out.rootName = readName(false);
        if (out.rootName.empty()) {
            const char* what = c == '@' ? "a tag" : c == '#' ? "an object name" : c == ':' ? "a component class" : "a variable name";
            error = "'" + std::string(1, c) + "' must be followed by " + what + " in '" + out.text + "'";
            return false;
        }
    } else if (c == '/') {
        ++i;
        out.root = ValuePath::Root::Hierarchy;
        // '/' does not end a name, so "/Canvas/Play.active" yields the single root name
        // "Canvas/Play" and one Member step.
        out.rootName = readName(false);
        if (out.rootName.empty()) {
            error = "'/' must be followed by a hierarchy path such as /Canvas/Play in '" + out.text + "'";
            return false;
        }
    } else if (isIdentStart(c)) {
        while (i < n && isIdentChar(text[i])) ++i;
        std::string cls(text.substr(0, i));
        if (i >= n || text[i] != '.' || i + 1 >= n) {
            error = "'" + out.text + "' is not a path (a class-wide member is written Class.member)";
            return false;
        }
        // All that follows "prefs." is one key, dots and brackets included: "prefs.audio.level"
        // has the key "audio.level" and no steps.
        if (cls == "prefs") {
            out.root = ValuePath::Root::Prefs;
            out.rootName = std::string(text.substr(i + 1));
            return true;
        }
        out.root = ValuePath::Root::Class;
        out.rootName = cls;
    } else {
        error = "'" + out.text + "' is not a path (paths start with @, #, /, :, $ or a class name)";
        return false;
    }

    while (i < n) {
        PathStep step;
        // The sign that opens the step is consumed here, so in each branch i stands on the first
        // character after it.
        char k = text[i++];
        if (k == '.') {
            step.kind = PathStep::Kind::Member;
            step.name = readName(true);
            if (step.name.empty()) {
                error = "a member name is missing after '.' in '" + out.text + "'";
                return false;
            }
            if (i < n && text[i] == '(') {
                if (i + 1 >= n || text[i + 1] != ')') {
                    error = "an operation in a path takes no argument, write " + step.name + "() in '" + out.text +
                            "' (use call for arguments)";
                    return false;
                }
                i += 2;
                step.kind = PathStep::Kind::Call;
                // A call's result cannot be walked further, which is why a Call step, where there
                // is one, is the last. callPath relies on this when it cuts "()" off the end of
                // the text.
                if (i < n) {
                    error = "the call " + step.name + "() must end the path '" + out.text + "'";
                    return false;
                }
            }
        } else if (k == ':') {
            step.kind = PathStep::Kind::Component;
            step.name = readName(false);
            if (step.name.empty()) {
                error = "a component class is missing after ':' in '" + out.text + "'";
                return false;
            }
        } else if (k == '[') {
            step.kind = PathStep::Kind::Index;
            size_t close = text.find(']', i);
            std::string digits(text.substr(i, close == std::string_view::npos ? n - i : close - i));
            // A missing ']' makes ok false, so close + 1 below is never computed from npos. A
            // minus sign is no digit, and strtoll gives its largest value when the digits
            // overflow; the index is therefore never negative, and later bounds checks need to
            // test the upper end only.
            bool ok = close != std::string_view::npos && !digits.empty();
            for (char d : digits) ok = ok && std::isdigit(static_cast<unsigned char>(d));
            if (!ok) {
                error = "an index is written [0], [1], ... in '" + out.text + "'";
                return false;
            }
            step.index = std::strtoll(digits.c_str(), nullptr, 10);
            i = close + 1;
        } else {
            // Names stop only at signs handled above, so this is reached only after a ']', as in
            // "list[0]x".
            error = "unexpected '" + std::string(1, k) + "' in '" + out.text + "'";
            return false;
        }
        out.steps.push_back(std::move(step));
    }
    return true;
}

// --- formatting ---

std::string formatValue(const Value& v, bool quoteStrings) {
    // Bare text is for a string shown by itself; inside an array the recursion below asks for
    // quotes, so that a comma within an element cannot be taken for a separator.
    if (v.isString()) return quoteStrings ? scriptString(v.asString()) : v.asString();
    if (v.isArray()) {
        std::string s = "[";
        for (size_t i = 0; i < v.asArray().size(); ++i) s += (i ? ", " : "") + formatValue(v.asArray()[i], true);
        return s + "]";
    }
    if (v.isObject()) {
        // Objects and components are written in path form: an object as "/Canvas/Play", a
        // component on it as "/Canvas/Play:Button", and a component without an object as
        // ":Button". Any other object falls through to toString.
        if (auto* go = dynamic_cast<GameObject*>(v.asObject())) return "/" + go->path();
        if (auto* c = dynamic_cast<Component*>(v.asObject()))
            return (c->gameObject() ? "/" + c->gameObject()->path() : std::string()) + ":" + c->classInfo().name;
    }
    return toString(v);
}

// Prefers a completion over a similar spelling. A word of two or more characters returns the first
// longer candidate that starts with it, ignoring case, so "pos" finds "position" and the order of
// the candidates decides between several. Otherwise candidates shorter than half the word are
// dropped and the registry picks among the rest: for the eight letters of "position", a candidate
// needs at least four. An empty result means that nothing is near.
std::string nearestName(std::string_view word, const std::vector<std::string>& candidates) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    if (word.size() >= 2) {
        std::string w = lower(word);
        for (auto& c : candidates)
            if (c.size() > word.size() && lower(c).compare(0, w.size(), w) == 0) return c;
    }
    std::vector<std::string> likely;
    for (auto& c : candidates)
        if (c.size() * 2 >= word.size()) likely.push_back(c);
    return Registry::nearest(word, likely);
}

// --- resolution ---

namespace {

using Kind = TypeDesc::Kind;

// The members every object has (name, tag, position, ...) are GameObject's registered ones.
const ClassInfo& objectClass() { return classInfoOf<GameObject>(); }

// What the path reaches at a point, known from the registry even where the value is none: a
// registered type, with the class of an object, a component or a registered asset, or a class
// itself (Class.member). Kind::Any where nothing says.
struct Reach {
    TypeDesc type{Kind::Any};
    const ClassInfo* cls = nullptr;
    // Set when the path stands on a class itself. There is then no value by design, which the code
    // must tell apart from a value that is absent.
    bool classRoot = false;

    // A class root leaves its kind at Any, so it has to be excluded here or it would pass for a
    // type nobody knows.
    bool unknown() const { return !classRoot && (type.kind == Kind::Any || type.kind == Kind::Event); }
    // Objects and components share Kind::Object and differ only in the class pointer. Both tests
    // compare addresses, so cls must point at the registry's own ClassInfo.
    bool object() const { return type.kind == Kind::Object && cls == &objectClass(); }
    bool component() const { return type.kind == Kind::Object && cls != &objectClass(); }
    bool vector() const { return type.kind == Kind::Vec2 || type.kind == Kind::Vec3 || type.kind == Kind::Quat; }
    bool colour() const { return type.kind == Kind::Color; }
    bool array() const { return type.kind == Kind::Array; }
    bool asset() const { return type.kind == Kind::Asset; }
    bool scalar() const {
        return type.kind == Kind::Bool || type.kind == Kind::Int || type.kind == Kind::Float ||
               type.kind == Kind::String || type.kind == Kind::Void;
    }
};

// The type as declared. For Kind::Object the class is never null: an unregistered name falls back
// to Component, and code that dereferences cls after object() or component() depends on that. For
// an asset it can stay null, and the users of it test for that.
Reach reachOf(const TypeDesc& d) {
    Reach r;
    r.type = d;
    if (d.kind == Kind::Object) {
        r.cls = Registry::find(d.className);
        if (!r.cls) r.cls = &classInfoOf<Component>();
    } else if (d.kind == Kind::Asset) {
        r.cls = Registry::find(d.className);
    }
    return r;
}

// The type as found in a live value, used where the declaration says nothing. A component reports
// its actual class, not the base it may be referred to by. An array gets no element type, so its
// elements are typed from their own values. A none value leaves the kind at Any.
Reach reachOf(const Value& v) {
    Reach r;
    if (v.isNone()) return r;
    if (v.isObject()) {
        auto* c = dynamic_cast<Component*>(v.asObject());
        r.cls = c ? &c->classInfo() : &objectClass();
        r.type = TypeDesc(Kind::Object, r.cls->name);
    } else if (v.isVec3()) {
        r.type.kind = Kind::Vec3;
    } else if (v.isColor()) {
        r.type.kind = Kind::Color;
    } else if (v.isArray()) {
        r.type.kind = Kind::Array;
    } else if (v.isAsset()) {
        r.type.kind = Kind::Asset;
    } else {
        r.type.kind = v.isBool() ? Kind::Bool : v.isInt() ? Kind::Int : v.isFloat() ? Kind::Float : Kind::String;
    }
    return r;
}

Reach classReach(const ClassInfo& cls) {
    Reach r;
    r.cls = &cls;
    r.classRoot = true;
    return r;
}

std::string withArticle(const std::string& noun) {
    bool vowel = !noun.empty() && std::string_view("AEIOUaeiou").find(noun[0]) != std::string_view::npos;
    return (vowel ? "an " : "a ") + noun;
}

// v is consulted only for scalars, where its kind names the value; for the others the type alone
// is enough, so the text also works when the value is absent.
std::string describe(const Reach& r, const Value& v) {
    if (r.classRoot) return "the class " + r.cls->name;
    if (r.object()) return "an object";
    if (r.component()) return withArticle(r.cls->name);
    if (r.vector()) return "a vector";
    if (r.colour()) return "a colour";
    if (r.array()) return "an array";
    if (r.asset()) return withArticle(r.type.className.empty() ? std::string("asset") : r.type.className);
    if (r.scalar()) return v.isNone() ? "nothing" : withArticle(v.kindName());
    return "a value";
}

// Brings its own leading space and is empty when nothing is near, so callers can append it to a
// message without a test.
std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates) {
    std::string best = nearestName(name, candidates);
    return best.empty() ? std::string() : " (did you mean '" + best + "'?)";
}

// anchoredPosition is no member of the object itself: the component that places it on a
// canvas answers for it.
constexpr std::string_view kAnchored = "anchoredPosition";

bool isObjectMember(std::string_view name) { return objectClass().field(name) || name == kAnchored; }

std::vector<std::string> objectMemberNames() {
    std::vector<std::string> out;
    for (auto& f : objectClass().fields) out.push_back(f.name);
    out.emplace_back(kAnchored);
    return out;
}

// The component of an object that places it on a canvas.
Component* anchored(const GameObject& o, const FieldInfo*& field) {
    // The assignment inside the condition hands the field back together with the component. The
    // first component whose class has the field wins; if there is none, both results are null.
    for (auto& c : o.components())
        if ((field = c->classInfo().field(kAnchored))) return c.get();
    field = nullptr;
    return nullptr;
}

// Lists the class's own members before those of its bases, and nearestName returns the first
// completion it meets, so the order of the walk affects suggestions. With instance off, operations
// are limited to static ones, since a class root can call no others.
std::vector<std::string> memberNames(const ClassInfo& cls, bool instance, bool statics, bool ops) {
    std::vector<std::string> out;
    for (const ClassInfo* c = &cls; c; c = c->base) {
        if (instance)
            for (auto& f : c->fields) out.push_back(f.name);
        if (statics)
            for (auto& f : c->statics) out.push_back(f.name);
        if (ops)
            for (auto& o : c->ops)
                if (instance || o.isStatic) out.push_back(o.name);
    }
    return out;
}

std::vector<std::string> opNames(const ClassInfo& cls, bool staticOnly) {
    std::vector<std::string> out;
    for (const ClassInfo* c = &cls; c; c = c->base)
        for (auto& o : c->ops)
            if (!staticOnly || o.isStatic) out.push_back(o.name);
    return out;
}

std::vector<std::string> componentClassNames() {
    std::vector<std::string> out;
    for (auto* c : Registry::all())
        if (c->isComponent) out.push_back(c->name);
    return out;
}

std::vector<std::string> classNames() {
    std::vector<std::string> out;
    for (auto* c : Registry::all()) out.push_back(c->name);
    return out;
}

// Whether some registered subclass of `cls` has the member: a reference typed to a base class
// may hold a subclass, and a missing one must not make a correct path an error.
bool subclassHas(const ClassInfo& cls, std::string_view name) {
    // cls itself is skipped because the callers have already looked there, its bases included in
    // what field and op report as theirs or not.
    for (auto* c : Registry::all())
        if (c != &cls && c->isA(cls) && (c->field(name) || c->staticField(name) || c->op(name))) return true;
    return false;
}

// Accepts either end of the pair: an object gives itself, a component the object it sits on. The
// result is null for any other object, so callers test it.
GameObject* objectOf(const Value& v) {
    Object* o = v.asObject();
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    return nullptr;
}

// What a registered member or operation is called on: the object, the component or the asset
// a value holds (none for a class-wide one).
void* selfOf(const Value& v) {
    // A void* keeps no type, so the accessor must cast it back to the very pointer type it came
    // from. The casts below fix that type as Component* or GameObject*; passing the Object* itself
    // could give another address.
    if (v.isAsset()) return v.asAsset().get();
    if (auto* c = dynamic_cast<Component*>(v.asObject())) return c;
    return dynamic_cast<GameObject*>(v.asObject());
}

// One point along a path, and how it was reached from the one before (for writing back).
struct Link {
    // How the value was reached decides how assign stores into it. Field and StaticField go
    // through a setter, Anchored through the component that has the position, Axis and Index by
    // rewriting the link before, and Root and ReadOnly refuse.
    enum class How { Root, Anchored, Field, StaticField, Axis, Index, ReadOnly };
    Value value;
    Reach type;
    How how = How::Root;
    // Set for Field and StaticField only, the two cases in which assign dereferences it. An
    // Anchored link leaves it null, and the field is looked up again on writing.
    const FieldInfo* field = nullptr;
    int axis = -1;
    int64_t index = -1;
    std::string label;  // the path up to here, for messages
};

// The state of one walk. It refers to the caller's path, variables and error text, so it must not
// outlive the call that made it. Wrong paths and absent targets are kept apart: the first end the
// walk through fail, the second only note a reason through missing and let it go on with a none
// value.
struct Walker {
    const ValuePath& path;
    const Variables& variables;
    std::string& error;
    // chain[0] is the root, and each later link was reached from the one before it. A keyed member
    // takes two steps but adds one link, so positions in the chain do not always match positions
    // in path.steps.
    std::vector<Link> chain;
    std::string whyNone;

    // Returns false so that a caller can set the error and leave in one statement.
    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }
    // The first reason is kept, because a none further along the path usually follows from it:
    // with no object found, that is what the user needs to hear, not that its component is absent.
    void missing(std::string why) {
        if (whyNone.empty()) whyNone = std::move(why);
    }

    bool root() {
        Link l;
        auto objectAt = [&](GameObject* o, std::string label, std::string whyMissing) {
            l.value = Value(static_cast<const Object*>(o));
            // The type is set even when no object was found. The steps that follow can then still
            // check their names, so a misspelt member after a missing object is an error and not
            // just a none value.
            l.type = reachOf(TypeDesc(Kind::Object, "GameObject"));
            if (!o) missing(std::move(whyMissing));
            l.label = std::move(label);
        };
        switch (path.root) {
            case ValuePath::Root::Tag:
                objectAt(World::findWithTag(path.rootName), "@" + path.rootName,
                         "no active object has the tag '" + path.rootName + "'");
                break;
            case ValuePath::Root::Name:
                objectAt(World::find(path.rootName), "#" + path.rootName,
                         "no active object is named '" + path.rootName + "'");
                break;
            case ValuePath::Root::Hierarchy:
                objectAt(World::findByPath(path.rootName), "/" + path.rootName, "no object at /" + path.rootName);
                break;
            case ValuePath::Root::Component: {
                const ClassInfo* cls = Registry::find(path.rootName);
                // A registered class that is no component is refused here as well, with
                // suggestions taken from components only.
                if (!cls || !cls->isComponent)
                    return fail("unknown component '" + path.rootName + "'" +
                                didYouMean(path.rootName, componentClassNames()));
                Component* c = World::findComponent(*cls, true);
                l.value = Value(static_cast<const Object*>(c));
                l.type = reachOf(TypeDesc(Kind::Object, cls->name));
                if (!c) missing("no " + path.rootName + " in the loaded scene");
                l.label = ":" + path.rootName;
                break;
            }
            case ValuePath::Root::Class: {
                const ClassInfo* cls = Registry::find(path.rootName);
                if (!cls) return fail("unknown class '" + path.rootName + "'" + didYouMean(path.rootName, classNames()));
                l.type = classReach(*cls);
                l.label = path.rootName;
                break;
            }
            case ValuePath::Root::Variable: {
                auto it = variables.find(path.rootName);
                if (it == variables.end()) {
                    std::vector<std::string> names;
                    for (auto& [name, value] : variables) names.push_back(name);
                    std::string near = nearestName(path.rootName, names);
                    return fail("unknown variable '$" + path.rootName + "'" +
                                (near.empty() ? std::string(" (set it first with let)") : " (did you mean '$" + near + "'?)"));
                }
                l.value = it->second;
                // A variable has no declared type, so whatever it holds at the moment decides
                // which steps may follow.
                l.type = reachOf(l.value);
                l.label = "$" + path.rootName;
                break;
            }
            case ValuePath::Root::Prefs: {
                // A key that is not stored leaves the value none while the type is still an int,
                // so an unset key differs from a stored 0.
                if (Prefs::hasKey(path.rootName)) l.value = Value(int64_t(Prefs::getInt(path.rootName)));
                l.type.type.kind = Kind::Int;
                l.label = "prefs." + path.rootName;
                break;
            }
        }
        chain.push_back(std::move(l));
        return true;
    }

    // Members of a component, a class's statics, or a registered asset: fields, keyed
    // operations (params.NAME) and, when `self` is null and the class is a root, statics.
    bool member(const Link& at, const ClassInfo& staticCls, void* self, const ClassInfo* liveCls, size_t& s, Link& l) {
        // Looks in a fixed order: instance fields, static fields, keyed operations, and only then
        // the errors. The order decides when names clash, so a field hides an operation of the
        // same name. s is a reference because a keyed member also uses up the step after it.
        const PathStep& step = path.steps[s];
        // The live class wins over the declared one, since a reference typed to a base may hold a
        // subclass with more members.
        const ClassInfo& cls = liveCls ? *liveCls : staticCls;
        bool classRoot = at.type.classRoot;
        if (!classRoot) {
            if (const FieldInfo* f = cls.field(step.name)) {
                l.how = Link::How::Field;
                l.field = f;
                l.type = reachOf(f->type);
                // Without a target the type is still recorded and the value stays none, so the
                // rest of the path can be checked.
                if (self) l.value = f->get(self);
                return true;
            }
        }
        // Statics are also found through an instance, and they can be read even when that instance
        // is absent.
        if (const FieldInfo* f = cls.staticField(step.name)) {
            l.how = Link::How::StaticField;
            l.field = f;
            l.type = reachOf(f->type);
            l.value = f->get(nullptr);
            return true;
        }
        if (classRoot && cls.field(step.name))
            return fail("'" + step.name + "' belongs to each " + cls.name + ", not to the class: reach it through an object, e.g. :" +
                        cls.name + "." + step.name);
        // A keyed member: the operation of that name taking the key that follows.
        if (s + 1 < path.steps.size() && path.steps[s + 1].kind == PathStep::Kind::Member) {
            if (const OpInfo* op = cls.op(step.name, 1); op && (!classRoot || op->isStatic)) {
                const std::string& key = path.steps[s + 1].name;
                // Uses up the key's step. For params.speed as steps 0 and 1, s goes from 0 to 1
                // here and the loop in walk moves it on to 2.
                ++s;
                l.how = Link::How::ReadOnly;
                l.type = reachOf(op->result);
                l.label += "." + key;
                // The operation runs only with something to run on. Without it the link keeps the
                // result type and a none value.
                if (self || op->isStatic) {
                    Value arg(key);
                    std::string why;
                    if (!op->invoke(op->isStatic ? nullptr : self, std::span<const Value>(&arg, 1), l.value, why))
                        return fail(l.label + ": " + why);
                }
                return true;
            }
        }
        // The name is an operation, but it was written as a plain member. The message depends on
        // its form: one that takes a single key and ends the path is shown with .NAME, the others
        // with () or call.
        if (const OpInfo* op = cls.op(step.name)) {
            if (!cls.op(step.name, 0) && op->args.size() == 1 && s + 1 == path.steps.size())
                return fail("'" + step.name + "' of " + cls.name + " is read by key: write " + l.label + ".NAME");
            return fail("'" + step.name + "' is an operation of " + cls.name + ": write " + step.name +
                        "() to read its result, or use call");
        }
        // With no live component the declared class is all there is to check, and a subclass may
        // have the name. The link stays untyped and none, so later steps are let through instead
        // of being called errors.
        if (!self && !classRoot && subclassHas(staticCls, step.name)) {
            l.how = Link::How::ReadOnly;
            return true;
        }
        if (classRoot)
            return fail(cls.name + " has no class-wide member '" + step.name + "'" +
                        didYouMean(step.name, memberNames(cls, false, true, true)));
        if (isObjectMember(step.name))
            return fail(cls.name + " has no field '" + step.name + "'; its object has: write " + at.label + ".gameObject." +
                        step.name);
        return fail(cls.name + " has no field '" + step.name + "'" + didYouMean(step.name, memberNames(cls, true, true, true)));
    }

    bool objectMember(const Link& at, const PathStep& step, Link& l) {
        GameObject* o = objectOf(at.value);
        // Registered members of GameObject come before the anchored position. Without an object
        // the type is still set, and the name has been checked.
        if (const FieldInfo* f = objectClass().field(step.name)) {
            l.how = Link::How::Field;
            l.field = f;
            l.type = reachOf(f->type);
            if (o) l.value = f->get(o);
            return true;
        }
        // Typed as a vector even when no object or canvas component is there, so that .x after it
        // is accepted and the reason for the none is kept.
        if (step.name == kAnchored) {
            l.how = Link::How::Anchored;
            l.type.type.kind = Kind::Vec3;
            if (o) {
                const FieldInfo* f = nullptr;
                if (Component* c = anchored(*o, f))
                    l.value = f->get(c);
                else
                    missing("object '" + o->name + "' is not on a canvas (nothing gives it an anchoredPosition)");
            }
            return true;
        }
        // A component's field written on its object: point at the right path.
        if (o)
            for (auto& c : o->components())
                if (c->classInfo().field(step.name))
                    return fail("an object has no member '" + step.name + "'; its " + c->classInfo().name +
                                " has: write " + at.label + ":" + c->classInfo().name + "." + step.name);
        std::string near = didYouMean(step.name, objectMemberNames());
        return fail("an object has no member '" + step.name + "'" +
                    (near.empty() ? std::string(" (a component is reached with :Class)") : near));
    }

    // Makes one Link from the last one and appends it. Each branch first checks the step against
    // the type and touches the value only if there is one, so a wrong path fails in the same way
    // whether or not its objects are present at the time.
    bool step(size_t& s) {
        // A reference into chain, which the push_back at the end may invalidate; nothing may use
        // it after that.
        const Link& at = chain.back();
        const PathStep& step = path.steps[s];
        Link l;
        l.label = at.label;
        bool none = at.value.isNone() && !at.type.classRoot;
        Reach type = at.type;
        // The registry's type is preferred, and the value is asked only where it says nothing.
        // After this line an unknown type means that the value is none.
        if (type.unknown() && !none) type = reachOf(at.value);

        switch (step.kind) {
            case PathStep::Kind::Member: {
                l.label += "." + step.name;
                if (type.unknown()) {
                    // Nothing is known to check the name against, so it is let through as a none
                    // value that cannot be set.
                    l.how = Link::How::ReadOnly;
                } else if (type.object()) {
                    if (!objectMember(at, step, l)) return false;
                } else if (type.component()) {
                    auto* c = dynamic_cast<Component*>(at.value.asObject());
                    if (!member(at, *type.cls, c, c ? &c->classInfo() : nullptr, s, l)) return false;
                } else if (type.classRoot) {
                    if (!member(at, *type.cls, nullptr, nullptr, s, l)) return false;
                } else if (type.vector() || type.colour()) {
                    static const char* axes = "xyzw";
                    static const char* channels = "rgba";
                    const char* names = type.vector() ? axes : channels;
                    // Only the first three letters of "xyzw" count for a vector. For ".z" the loop
                    // finds axis 2 and v.z is read; ".w" is rejected.
                    int count = type.vector() ? 3 : 4;
                    int axis = -1;
                    for (int a = 0; a < count; ++a)
                        if (step.name.size() == 1 && step.name[0] == names[a]) axis = a;
                    if (axis < 0)
                        return fail(describe(type, at.value) + " has no member '" + step.name + "' (it has " +
                                    (count == 3 ? "x, y and z)" : "r, g, b and a)"));
                    l.how = Link::How::Axis;
                    l.axis = axis;
                    l.type.type.kind = Kind::Float;
                    if (!none) {
                        if (at.value.isVec3()) {
                            Vec3 v = at.value.asVec3();
                            l.value = Value(double(axis == 0 ? v.x : axis == 1 ? v.y : v.z));
                        } else if (at.value.isColor()) {
                            Color c = at.value.asColor();
                            l.value = Value(double(axis == 0 ? c.r : axis == 1 ? c.g : axis == 2 ? c.b : c.a));
                        }
                    }
                } else if (type.array()) {
                    if (step.name != "length")
                        return fail("an array has no member '" + step.name + "' (it has length and [i])");
                    l.how = Link::How::ReadOnly;
                    l.type.type.kind = Kind::Int;
                    if (!none && at.value.isArray()) l.value = Value(int64_t(at.value.asArray().size()));
                } else if (type.asset()) {
                    if (step.name == "name") {
                        l.how = Link::How::ReadOnly;
                        l.type.type.kind = Kind::String;
                        if (!none) l.value = Value(at.value.asAsset()->name());
                    } else {
                        // Only "name" works for an asset of any class; other members need its
                        // class in the registry.
                        const ClassInfo* cls = type.cls ? type.cls : Registry::find(type.type.className);
                        if (!cls)
                            return fail(
                                withArticle(type.type.className.empty() ? std::string("asset") : type.type.className) +
                                " has no member '" + step.name + "' (it has name)");
                        // Assets registered as classes are read with the asset as `self`.
                        void* self = none ? nullptr : static_cast<void*>(at.value.asAsset().get());
                        if (!member(at, *cls, self, nullptr, s, l)) return false;
                    }
                } else {
                    return fail(at.label + " is " + describe(type, at.value) + ", which has no member '" + step.name +
                                "'");
                }
                break;
            }
            case PathStep::Kind::Component: {
                l.label += ":" + step.name;
                // A component is accepted too: the step goes to the object it sits on and from
                // there to the sibling, so ":Button:Image" reads the Image beside the Button.
                if (!type.object() && !type.component() && !type.unknown())
                    return fail("':" + step.name + "' needs an object, but " + at.label + " is " + describe(type, at.value));
                const ClassInfo* cls = Registry::find(step.name);
                if (!cls || !cls->isComponent)
                    return fail("unknown component '" + step.name + "'" + didYouMean(step.name, componentClassNames()));
                // Read-only refers to the reference itself, as a path cannot swap a component for
                // another. Fields reached through it can still be set.
                l.how = Link::How::ReadOnly;
                l.type = reachOf(TypeDesc(Kind::Object, cls->name));
                if (!none) {
                    GameObject* o = objectOf(at.value);
                    if (!o) return fail("':" + step.name + "' needs an object, but " + at.label + " is " + describe(type, at.value));
                    Component* c = o->getComponent(*cls);
                    // Lacking the component is no error on reading; the reason is noted and the
                    // type stays that of the requested class.
                    if (!c) missing("object '" + o->name + "' has no " + step.name);
                    l.value = Value(static_cast<const Object*>(c));
                }
                break;
            }
            case PathStep::Kind::Index: {
                l.label += "[" + std::to_string(step.index) + "]";
                if (!type.array() && !type.unknown())
                    return fail("[" + std::to_string(step.index) + "] needs an array, but " + at.label + " is " +
                                describe(type, at.value));
                l.how = Link::How::Index;
                l.index = step.index;
                // The declared element type lets later steps be checked even when the array is
                // missing or too short.
                if (type.type.element) l.type = reachOf(*type.type.element);
                if (!none) {
                    if (!at.value.isArray())
                        return fail("[" + std::to_string(step.index) + "] needs an array, but " + at.label + " is " +
                                    describe(type, at.value));
                    auto& list = at.value.asArray();
                    // Only the upper end is tested, as the parser lets no negative index through.
                    // Reading past the end gives none with the element count as the reason, while
                    // assign treats it as an error.
                    if (step.index < int64_t(list.size())) {
                        l.value = list[size_t(step.index)];
                        if (l.type.unknown()) l.type = reachOf(l.value);
                    } else {
                        missing(at.label + " has " + std::to_string(list.size()) + " element" + (list.size() == 1 ? "" : "s"));
                    }
                }
                break;
            }
            case PathStep::Kind::Call: {
                l.label += "." + step.name + "()";
                l.how = Link::How::ReadOnly;
                if (type.unknown()) break;
                if (!type.object() && !type.component() && !type.classRoot && !(type.asset() && type.cls))
                    return fail(step.name + "() needs a component or a class, but " + at.label + " is " + describe(type, at.value));
                const ClassInfo* cls = type.cls;
                void* self = none ? nullptr : selfOf(at.value);
                // As with members, a live component's own class is searched, so that operations of
                // a subclass are found.
                if (auto* c = dynamic_cast<Component*>(at.value.asObject())) cls = &c->classInfo();
                const OpInfo* op = cls->op(step.name, 0);
                // An operation of that name with arguments gets its own message, since the () form
                // passes none.
                if (!op || (type.classRoot && !op->isStatic)) {
                    if (const OpInfo* other = cls->op(step.name))
                        return fail(cls->name + "." + step.name + " takes " + std::to_string(other->args.size()) +
                                    " argument" + (other->args.size() == 1 ? "" : "s") + ": use call PATH ARG...");
                    // With no target, a subclass may still provide the operation; the link then
                    // stays none and untyped.
                    if (!self && subclassHas(*cls, step.name)) break;
                    return fail(cls->name + " has no operation '" + step.name + "'" +
                                didYouMean(step.name, opNames(*cls, type.classRoot)));
                }
                l.type = reachOf(op->result);
                // The operation runs as part of the walk, so reading such a path has whatever
                // effects the operation has. A static one needs no target.
                if (self || op->isStatic) {
                    std::string why;
                    if (!op->invoke(op->isStatic ? nullptr : self, {}, l.value, why)) return fail(l.label + ": " + why);
                }
                break;
            }
        }
        chain.push_back(std::move(l));
        return true;
    }

    // stepCount lets callPath stop before the last step, which names the operation to call. step
    // takes s by reference and may advance it by one more for a keyed member.
    bool walk(size_t stepCount) {
        if (!root()) return false;
        if (path.root == ValuePath::Root::Class && path.steps.empty())
            return fail("'" + path.text + "' names a class, not one of its members");
        for (size_t s = 0; s < stepCount; ++s)
            if (!step(s)) return false;
        return true;
    }

    // Writes `v` at chain[i], then carries vectors and arrays back to where they are kept.
    bool assign(size_t i, Value v) {
        // To set "@player.position.x" to 5, the chain holds the object, the position field and
        // axis 0. assign(2) takes the position, puts 5 in x and calls assign(1) with the whole
        // vector, which runs the field's setter on the object. Each call thus works on one link
        // and the one before it.
        Link& l = chain[i];
        // The recursion can end here as well: setting $v[0] rewrites the array and then arrives at
        // the variable, which set may not change.
        if (i == 0) {
            if (path.root == ValuePath::Root::Variable)
                return fail("a variable is changed with let, not set");
            return fail("cannot set " + l.label + ": name one of its members");
        }
        Link& at = chain[i - 1];
        // Gives the reason noted during the walk if there is one, which names the first thing that
        // was absent, and otherwise just says that the link before is none.
        auto needsTarget = [&]() {
            return fail("cannot set " + l.label + ": " + (whyNone.empty() ? at.label + " is none" : whyNone));
        };
        switch (l.how) {
            case Link::How::Root:
            case Link::How::ReadOnly: return fail(l.label + " cannot be set (it is read-only)");
            case Link::How::Anchored: {
                GameObject* o = objectOf(at.value);
                if (!o) return needsTarget();
                const FieldInfo* f = nullptr;
                Component* c = anchored(*o, f);
                if (!c) return fail("cannot set " + l.label + ": object '" + o->name + "' is not on a canvas");
                std::string why;
                // A field without a setter counts as read-only, so the call below never goes
                // through an empty one.
                if (f->readOnly || !f->set) return fail(l.label + " cannot be set (it is read-only)");
                if (!f->set(c, v, why)) return fail("cannot set " + l.label + ": " + why);
                return true;
            }
            case Link::How::Field:
            case Link::How::StaticField: {
                if (l.field->readOnly || !l.field->set) return fail(l.label + " cannot be set (it is read-only)");
                // Stays null for a static field, which belongs to no instance.
                void* self = nullptr;
                if (l.how == Link::How::Field) {
                    if (at.value.isNone()) return needsTarget();
                    self = selfOf(at.value);
                }
                std::string why;
                if (!l.field->set(self, v, why)) return fail("cannot set " + l.label + ": " + why);
                return true;
            }
            case Link::How::Axis: {
                if (at.value.isNone()) return needsTarget();
                if (!v.isNumber()) return fail("cannot set " + l.label + ": expected a number, got " + v.kindName());
                float x = float(v.asNumber());
                // The setter takes a whole vector or colour, so one axis is changed in it and the
                // other components go back as they were read during the walk.
                Value whole = at.value;
                if (whole.isVec3()) {
                    Vec3 p = whole.asVec3();
                    (l.axis == 0 ? p.x : l.axis == 1 ? p.y : p.z) = x;
                    whole = Value(p);
                } else {
                    Color c = whole.asColor();
                    (l.axis == 0 ? c.r : l.axis == 1 ? c.g : l.axis == 2 ? c.b : c.a) = x;
                    whole = Value(c);
                }
                // Whether the write is allowed is settled further back: if the vector came from a
                // read-only link, the message names that link.
                return assign(i - 1, std::move(whole));
            }
            case Link::How::Index: {
                if (at.value.isNone()) return needsTarget();
                Value whole = at.value;
                auto& list = whole.asArray();
                // Writing never lengthens an array: with 3 elements, index 2 is the last that can
                // be set.
                if (l.index >= int64_t(list.size()))
                    return fail("cannot set " + l.label + ": " + at.label + " has " + std::to_string(list.size()) +
                                " element" + (list.size() == 1 ? "" : "s"));
                list[size_t(l.index)] = std::move(v);
                return assign(i - 1, std::move(whole));
            }
        }
        return false;
    }
};

}  // namespace

// A missing target is not a failure: the result is true with a none value and the reason in
// whyNone. False means that the path itself is wrong or that an operation in it failed.
bool readPath(const ValuePath& path, const Variables& variables, PathValue& out, std::string& error) {
    Walker w{path, variables, error, {}, {}};
    if (!w.walk(path.steps.size())) return false;
    out.value = std::move(w.chain.back().value);
    // A reason may have been noted although the walk ended in a value, for instance a static field
    // reached through an absent component, so it is passed on only for none.
    out.whyNone = out.value.isNone() ? std::move(w.whyNone) : std::string();
    return true;
}

bool writePath(const ValuePath& path, const Variables& variables, const Value& value, std::string& error) {
    // Refused before the walk, so that the message names the right command.
    if (path.root == ValuePath::Root::Prefs) {
        error = "settings are changed with prefs set, not set";
        return false;
    }
    Walker w{path, variables, error, {}, {}};
    if (!w.walk(path.steps.size())) return false;
    // The last link, not the last step, because keyed members make the chain shorter than the list
    // of steps.
    return w.assign(w.chain.size() - 1, value);
}

// Walks all steps but the last and treats that one as the operation's name. Checks go from the
// path to the name, the argument count and finally the target, so a misspelt operation is reported
// as such even when the component is absent. result is meaningful only when the call returns true.
bool callPath(const ValuePath& path, const Variables& variables, std::span<const Value> args, Value& result,
              std::string& error) {
    if (path.steps.empty() || (path.steps.back().kind != PathStep::Kind::Member && path.steps.back().kind != PathStep::Kind::Call)) {
        error = "'" + path.text + "' does not end in an operation";
        return false;
    }
    if (path.steps.back().kind == PathStep::Kind::Call && !args.empty()) {
        // Two characters are cut because a Call step ends the text with "()": ":Door.open()"
        // becomes ":Door.open ARG...".
        error = "write the operation without () when it takes arguments: " +
                path.text.substr(0, path.text.size() - 2) + " ARG...";
        return false;
    }
    Walker w{path, variables, error, {}, {}};
    if (!w.walk(path.steps.size() - 1)) return false;
    const Link& at = w.chain.back();
    const std::string& name = path.steps.back().name;
    std::string label = at.label + "." + name;
    int argc = int(args.size());
    auto countText = [](size_t n) { return std::to_string(n) + " argument" + (n == 1 ? "" : "s"); };
    Reach type = at.type;
    bool none = at.value.isNone() && !type.classRoot;
    if (type.unknown() && !none) type = reachOf(at.value);
    auto noTarget = [&]() {
        error = "cannot call " + label + ": " + (w.whyNone.empty() ? at.label + " is none" : w.whyNone);
        return false;
    };
    // With neither a value nor a type there is no class to search. If the type is known, the name
    // is checked first and the missing target is reported further down.
    if (none && type.unknown()) return noTarget();
    if (!type.object() && !type.component() && !type.classRoot && !(type.asset() && type.cls)) {
        error = "cannot call " + label + ": " + at.label + " is " + describe(type, at.value);
        return false;
    }
    const ClassInfo* cls = type.cls;
    if (auto* c = dynamic_cast<Component*>(at.value.asObject())) cls = &c->classInfo();
    bool staticOnly = type.classRoot;
    const OpInfo* op = cls->op(name, argc);
    // On a class root an instance operation is dropped here, so that the code below can explain
    // why instead of calling it without a target.
    if (op && staticOnly && !op->isStatic) op = nullptr;
    if (!op) {
        const OpInfo* other = nullptr;
        // Looks for the same name with another argument count, from the class through its bases;
        // the nearest one gives the number shown in the message.
        for (const ClassInfo* k = cls; k && !other; k = k->base)
            for (auto& o : k->ops)
                if (o.name == name && (!staticOnly || o.isStatic)) {
                    other = &o;
                    break;
                }
        if (other) {
            error = label + " takes " + countText(other->args.size()) + ", got " + std::to_string(argc);
            return false;
        }
        if (staticOnly && cls->op(name)) {
            error = "'" + name + "' belongs to each " + cls->name + ", not to the class: call it through an object, e.g. :" +
                    cls->name + "." + name;
            return false;
        }
        if (type.object()) {
            // An operation of a component called on its object: point at the right path.
            if (GameObject* o = objectOf(at.value))
                for (auto& c : o->components())
                    if (c->classInfo().op(name)) {
                        error = "an object has no operation '" + name + "'; its " + c->classInfo().name +
                                " has: call " + at.label + ":" + c->classInfo().name + "." + name;
                        return false;
                    }
            std::string has;
            for (auto& n : opNames(*cls, false)) has += (has.empty() ? "" : ", ") + n;
            error =
                "an object has no operation '" + name + "' (it has " + has + "; a component is reached with :Class)";
            return false;
        }
        error = cls->name + " has no operation '" + name + "'" + didYouMean(name, opNames(*cls, staticOnly));
        return false;
    }
    // Stays null for a static operation, which therefore runs even when the path's target is
    // absent.
    void* self = nullptr;
    if (!op->isStatic) {
        self = none ? nullptr : selfOf(at.value);
        if (!self) return noTarget();
    }
    std::string why;
    if (!op->invoke(self, args, result, why)) {
        error = label + ": " + why;
        return false;
    }
    return true;
}

}  // namespace mb
