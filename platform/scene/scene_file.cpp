#include "platform/scene/scene_file.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/base/whole_file.h"
#include "platform/core/component.h"
#include "platform/core/lifecycle.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/reflect/asset.h"
#include "platform/reflect/type.h"
#include "platform/scene/json_reader.h"

namespace mb {

using Json = JsonValue;

// The JSON pointer of a value, spelled out only when an error names it: most values of a file
// are fine, and building every pointer string showed in the load time.
struct Where {
    const Where* up = nullptr;
    const std::string* base = nullptr;
    std::string_view key;
    size_t index = 0;
    enum { None, Key, Index } step = None;

    Where(const std::string& place) : base(&place) {}  // a place already spelled out
    Where(const Where& up, std::string_view key) : up(&up), key(key), step(Key) {}
    Where(const Where& up, size_t index) : up(&up), index(index), step(Index) {}

    std::string str() const {
        std::string s = up ? up->str() : *base;
        if (step == Key) s.append(1, '/').append(key);
        else if (step == Index) s.append(1, '/').append(std::to_string(index));
        return s;
    }
};

// Builds objects from a parsed file. Two passes: first every object and component is created
// (so that references may point forwards), then every field is set.
struct SceneBuilder {
    std::string file;
    bool forTemplate = false;
    std::string error;

    std::unordered_map<std::string, GameObject*> paths;
    std::set<std::string> ambiguous;

    struct Pending {
        Component* component;
        const FieldInfo* field;
        const Json* value;
        size_t place;  // the place of the component (or of "set") in `places`
        std::string_view key;
    };
    std::vector<Pending> pending;
    std::vector<std::string> places;

    bool fail(const std::string& place, const std::string& what) {
        error = file + ": " + (place.empty() ? "/" : place) + ": " + what;
        return false;
    }

    bool fail(const Where& place, const std::string& what) { return fail(place.str(), what); }
    static std::string key(const Where& place, std::string_view k) { return key(place.str(), k); }
    static std::string key(const std::string& place, std::string_view k) {
        std::string s;
        s.reserve(place.size() + 1 + k.size());
        return s.append(place).append(1, '/').append(k);
    }

    void remember(const std::string& path, GameObject* o) {
        auto [it, added] = paths.emplace(path, o);
        if (!added) ambiguous.insert(path);
    }
    void rememberTree(const std::string& path, GameObject* o) {
        remember(path, o);
        for (auto& c : o->children()) rememberTree(path + "/" + c->name, c.get());
    }

    static std::string spelt(const std::string& place) { return place; }
    static std::string spelt(const Where& place) { return place.str(); }

    // A vector of n numbers, each within a float's range; else the error, at `place` (or at the
    // number beyond range).
    template <class Place>
    bool readVector(const Json& j, int n, float* out, const Place& place, const std::string& expected) {
        if (!j.is_array() || int(j.size()) != n) return fail(place, expected);
        for (int i = 0; i < n; ++i) {
            const Json& e = j[size_t(i)];
            if (!e.is_number()) return fail(place, expected);
            if (!fitsFloat(e.number())) return fail(key(spelt(place), std::to_string(i)), beyondFloat(e.number()));
            out[i] = float(e.number());
        }
        return true;
    }
    static bool fitsFloat(double d) { return std::fabs(d) <= double(std::numeric_limits<float>::max()); }
    static std::string beyondFloat(double d) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", d);
        return std::string(text) + " is beyond the range of a float";
    }

    static std::string nearestField(const ClassInfo& cls, std::string_view name) {
        std::vector<std::string> names;
        for (auto* f : cls.allFields()) names.push_back(f->name);
        return Registry::nearest(name, names);
    }
    static std::string nearestClass(const std::string& name) {
        std::vector<std::string> names;
        for (auto* c : Registry::all())
            if (c->isComponent) names.push_back(c->name);
        return Registry::nearest(name, names);
    }
    static std::string didYouMean(const std::string& near) { return near.empty() ? "" : " (did you mean '" + near + "'?)"; }

    // --- pass 1: objects and components ---

    // How deep objects may nest, templates' own trees included: every walk over an object tree
    // recurses, so the depth is bounded where trees are made.
    static constexpr int kMaxObjectDepth = int(kJsonMaxDepth);
    static int height(const GameObject& o) {
        int h = 0;
        for (auto& c : o.children()) h = std::max(h, height(*c));
        return h + 1;
    }

    // Objects wait here to be built, the next one last: built one at a time, parents before
    // their children and in the file's order, so that a build can stop between any two objects
    // (a background load spreads a level over frames) and no walk recurses as deep as a file nests.
    struct Job {
        const Json* json;
        std::string parentPath, place;
        GameObject* parent;  // null for a top object
        int depth;
    };
    std::vector<Job> jobs;
    size_t built = 0;  // objects of the file built so far

    bool queueChildren(const Json& j, const std::string& path, const std::string& place, GameObject& o, int depth) {
        if (!j.contains("children")) return true;
        const Json& list = j["children"];
        if (!list.is_array()) return fail(key(place, "children"), "expected an array of objects");
        for (size_t i = list.size(); i-- > 0;)
            jobs.push_back(Job{&list[i], path, key(key(place, "children"), std::to_string(i)), &o, depth + 1});
        return true;
    }

    // Builds the next waiting object into its parent, or as the next top object.
    bool buildNext(LoadedScene& out) {
        Job job = std::move(jobs.back());
        jobs.pop_back();
        std::unique_ptr<GameObject> o;
        if (!buildObject(*job.json, job.parentPath, job.place, o, job.depth)) return false;
        ++built;
        if (!job.parent) {
            out.roots.push_back(std::move(o));
            return true;
        }
        o->parent_ = job.parent;
        job.parent->children_.push_back(std::move(o));
        return true;
    }

    // `depth` counts the objects above this one; the children are queued, not built.
    bool buildObject(const Json& j, const std::string& parentPath, const std::string& place,
                     std::unique_ptr<GameObject>& out, int depth = 0) {
        if (!j.is_object()) return fail(place, "an object must be a JSON object");
        if (depth >= kMaxObjectDepth)
            return fail(place, "objects nested deeper than " + std::to_string(kMaxObjectDepth));
        if (j.contains("template")) return buildInstance(j, parentPath, place, out, depth);

        static const std::set<std::string, std::less<>> known{"name", "tag", "layer", "active", "position",
                                                              "rotation", "scale", "components", "children"};
        for (auto& [k, v] : j.items())
            if (!known.count(k)) return fail(key(place, k), "unknown key '" + std::string(k) + "' of an object");

        auto o = std::make_unique<GameObject>();
        if (!applyObjectKeys(j, place, *o)) return false;
        std::string path = parentPath.empty() ? o->name : parentPath + "/" + o->name;
        remember(path, o.get());

        if (j.contains("components")) {
            const Json& list = j["components"];
            if (!list.is_array()) return fail(key(place, "components"), "expected an array of components");
            for (size_t i = 0; i < list.size(); ++i)
                if (!buildComponent(list[i], key(key(place, "components"), std::to_string(i)), *o)) return false;
        }
        if (!queueChildren(j, path, place, *o, depth)) return false;
        out = std::move(o);
        return true;
    }

    // An object's own keys, in the order they are read: the registered members of GameObject
    // they set (a file writes the local pose as position, rotation and scale), and what a value
    // of the wrong kind is told where the member's type would say less.
    struct ObjectKey {
        const char* key;
        const char* member;
        const char* expected;
    };
    static constexpr ObjectKey kObjectKeys[] = {
        {"name", "name", nullptr},
        {"tag", "tag", nullptr},
        {"layer", "layer", "expected a layer number 0 to 31"},
        {"active", "active", nullptr},
        {"position", "localPosition", nullptr},
        {"rotation", "localEulerAngles", "expected Euler angles [x, y, z] in degrees"},
        {"scale", "localScale", nullptr},
    };

    bool applyObjectKeys(const Json& j, const std::string& place, GameObject& o) {
        if (!j.contains("name") && !j.contains("template")) return fail(place, "an object needs a \"name\"");
        const ClassInfo& members = classInfoOf<GameObject>();
        Where object(place);
        for (const ObjectKey& k : kObjectKeys) {
            if (!j.contains(k.key)) continue;
            const FieldInfo* f = members.field(k.member);
            Where here(object, k.key);
            Value v;
            if (!toValue(j[k.key], f->type, here, v, k.expected)) return false;
            std::string why;
            if (!f->set(&o, v, why)) return fail(here, why);
        }
        return true;
    }

    bool buildComponent(const Json& j, const std::string& place, GameObject& o) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            return fail(place, "a component needs a \"type\"");
        std::string type = j["type"].str();
        const ClassInfo* cls = Registry::find(type);
        if (!cls || !cls->isComponent || !cls->create)
            return fail(key(place, "type"), "unknown component '" + type + "'" + didYouMean(nearestClass(type)));
        Component* c = cls->create();
        c->gameObject_ = &o;
        o.components_.emplace_back(c);
        size_t at = places.size();
        places.push_back(place);
        for (auto& [k, v] : j.items()) {
            if (k == "type") continue;
            if (k == "enabled") {
                if (!v.is_boolean()) return fail(key(place, k), "expected true or false");
                c->enabled_ = v.boolean();
                continue;
            }
            const FieldInfo* f = cls->field(k);
            if (!f)
                return fail(key(place, k), type + " has no field '" + std::string(k) + "'" + didYouMean(nearestField(*cls, k)));
            if (f->readOnly || !f->set) return fail(key(place, k), type + "." + std::string(k) + " cannot be set");
            pending.push_back(Pending{c, f, &v, at, k});
        }
        return true;
    }

    // {"template": "name", "name": ..., "position": ..., "set": {"Child:Component.field": value}}
    bool buildInstance(const Json& j, const std::string& parentPath, const std::string& place,
                       std::unique_ptr<GameObject>& out, int depth) {
        static const std::set<std::string, std::less<>> known{"template", "name", "tag", "layer", "active",
                                                              "position", "rotation", "scale", "set", "children"};
        for (auto& [k, v] : j.items())
            if (!known.count(k)) return fail(key(place, k), "unknown key '" + std::string(k) + "' of a template instance");
        if (!j["template"].is_string()) return fail(key(place, "template"), "expected a template name");
        std::string why;
        const GameObject* tpl = Templates::get(j["template"].str(), why);
        if (!tpl) return fail(key(place, "template"), why);
        if (depth + height(*tpl) > kMaxObjectDepth)
            return fail(key(place, "template"), "objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                                                    " with the template's own");
        auto o = Lifecycle::copyTree(tpl);
        unmarkTemplate(*o);
        if (!applyObjectKeys(j, place, *o)) return false;
        std::string path = parentPath.empty() ? o->name : parentPath + "/" + o->name;
        rememberTree(path, o.get());

        if (j.contains("set")) {
            const Json& set = j["set"];
            if (!set.is_object()) return fail(key(place, "set"), "expected {\"Child/Path:Component.field\": value}");
            size_t at = places.size();
            places.push_back(key(place, "set"));
            for (auto& [name, v] : set.items()) {
                const std::string k(name);
                std::string here = key(key(place, "set"), k);
                size_t colon = k.find(':'), dot = k.rfind('.');
                if (colon == std::string::npos || dot == std::string::npos || dot < colon)
                    return fail(here, "expected \"Child/Path:Component.field\"");
                std::string childPath = k.substr(0, colon), type = k.substr(colon + 1, dot - colon - 1),
                            fieldName = k.substr(dot + 1);
                GameObject* target = childPath.empty() ? o.get() : o->find(childPath);
                if (!target) return fail(here, "the template has no object '" + childPath + "'");
                Component* c = target->getComponent(type);
                if (!c) return fail(here, "object '" + target->name + "' has no " + type);
                const FieldInfo* f = c->classInfo().field(fieldName);
                if (!f)
                    return fail(here, type + " has no field '" + fieldName + "'" +
                                          didYouMean(nearestField(c->classInfo(), fieldName)));
                pending.push_back(Pending{c, f, &v, at, name});
            }
        }
        if (!queueChildren(j, path, place, *o, depth)) return false;
        out = std::move(o);
        return true;
    }

    static void unmarkTemplate(GameObject& o) {
        o.isTemplate_ = false;
        for (auto& c : o.children_) unmarkTemplate(*c);
    }
    static void markTemplate(GameObject& o) {
        o.isTemplate_ = true;
        for (auto& c : o.children_) markTemplate(*c);
    }

    // --- pass 2: values ---

    bool resolveRef(const Json& j, const Where& place, Value& out) {
        if (j.contains("template")) {
            if (!j["template"].is_string()) return fail(key(place, "template"), "expected a template name");
            std::string why;
            const GameObject* tpl = Templates::get(j["template"].str(), why);
            if (!tpl) return fail(key(place, "template"), why);
            out = Value(static_cast<const Object*>(tpl));
            return true;
        }
        if (!j.contains("ref") || !j["ref"].is_string())
            return fail(place, "expected a reference {\"ref\": \"Path/To/Object\"} or {\"template\": \"name\"}");
        for (auto& [k, v] : j.items())
            if (k != "ref" && k != "component") return fail(key(place, k), "unknown key '" + std::string(k) + "' of a reference");
        std::string path = j["ref"].str();
        if (ambiguous.count(path)) return fail(place, "reference '" + path + "' is ambiguous: several objects have that path");
        auto it = paths.find(path);
        if (it == paths.end()) return fail(place, "dangling reference '" + path + "': no object at that path in this file");
        GameObject* o = it->second;
        if (j.contains("component")) {
            if (!j["component"].is_string()) return fail(key(place, "component"), "expected a component class");
            std::string type = j["component"].str();
            Component* c = o->getComponent(type);
            if (!c) return fail(place, "object '" + path + "' has no " + type);
            out = Value(static_cast<const Object*>(c));
            return true;
        }
        out = Value(static_cast<const Object*>(o));
        return true;
    }

    // `expected`, when given, is what a value of the wrong kind is told (else what its type says).
    bool toValue(const Json& j, const TypeDesc& t, const Where& place, Value& out, const char* expected = nullptr) {
        using K = TypeDesc::Kind;
        float v[4];
        auto told = [&](const char* otherwise) { return std::string(expected ? expected : otherwise); };
        switch (t.kind) {
            case K::Bool:
                if (!j.is_boolean()) return fail(place, told("expected true or false"));
                out = Value(j.boolean());
                return true;
            case K::Int:
                if (!j.is_number_integer()) return fail(place, told("expected a whole number"));
                if (j.type() == JsonValue::Type::Uint && j.int64() < 0)
                    return fail(place, told("a whole number beyond the range of 64 bits"));
                out = Value(j.int64());
                return true;
            case K::Float:
                if (!j.is_number()) return fail(place, "expected a number");
                out = Value(j.number());
                return true;
            case K::String:
                if (!j.is_string()) return fail(place, "expected a string");
                out = Value(j.str());
                return true;
            case K::Vec2:
                if (!readVector(j, 2, v, place, told("expected a vector [x, y]"))) return false;
                out = Value(Vec3{v[0], v[1], 0});
                return true;
            case K::Vec3:
            case K::Quat:
                if (!readVector(j, 3, v, place, told("expected a vector [x, y, z]"))) return false;
                out = Value(Vec3{v[0], v[1], v[2]});
                return true;
            case K::Color: {
                if (j.is_string()) {
                    Color c;
                    std::string why;
                    if (!parseHexColor(j.str(), c, why)) return fail(place, why);
                    out = Value(c);
                    return true;
                }
                const std::string expected = "expected a colour [r, g, b, a] or \"#rrggbb\"";
                int n = j.is_array() && (j.size() == 3 || j.size() == 4) ? int(j.size()) : 4;
                if (!readVector(j, n, v, place, expected)) return false;
                out = Value(Color{v[0], v[1], v[2], n == 4 ? v[3] : 1});
                return true;
            }
            case K::Object:
                if (j.is_null()) {
                    out = Value();
                    return true;
                }
                if (!j.is_object()) return fail(place, "expected a reference {\"ref\": \"Path/To/Object\"}");
                return resolveRef(j, place, out);
            case K::Asset: {
                if (j.is_null()) {
                    out = Value();
                    return true;
                }
                if (!j.is_string()) return fail(place, "expected the name of a " + t.className);
                std::string why;
                auto asset = Assets::load(t.className, j.str(), why);
                if (!asset) return fail(place, why);
                out = Value(asset);
                return true;
            }
            case K::Array: {
                if (!j.is_array()) return fail(place, "expected an array of " + t.element->describe());
                ValueArray list;
                for (size_t i = 0; i < j.size(); ++i) {
                    Value e;
                    if (!toValue(j[i], *t.element, Where(place, i), e)) return false;
                    list.push_back(std::move(e));
                }
                out = Value(std::move(list));
                return true;
            }
            case K::Event:
                return toEvent(j, place, out);
            case K::Void:
            case K::Any:
                break;
        }
        return fail(place, "a " + t.describe() + " cannot be written in a file");
    }

    // [{"target": {"ref": ...}, "component": "X", "op": "y", "arg": value}]
    bool toEvent(const Json& j, const Where& place, Value& out) {
        if (!j.is_array()) return fail(place, "expected a list of calls [{\"target\", \"component\", \"op\", \"arg\"}]");
        ValueArray calls;
        for (size_t i = 0; i < j.size(); ++i) {
            const Json& call = j[i];
            std::string here = key(place, std::to_string(i));
            if (!call.is_object()) return fail(here, "expected a call {\"target\", \"component\", \"op\", \"arg\"}");
            for (auto& [k, v] : call.items())
                if (k != "target" && k != "component" && k != "op" && k != "arg")
                    return fail(key(here, k), "unknown key '" + std::string(k) + "' of a call");
            if (!call.contains("target") || !call.contains("op") || !call["op"].is_string() ||
                !call.contains("component") || !call["component"].is_string())
                return fail(here, "a call needs \"target\", \"component\" and \"op\"");
            Value target;
            if (!resolveRef(call["target"], key(here, "target"), target)) return false;
            std::string component = call["component"].str(), op = call["op"].str();
            ValueArray binding{target, Value(component), Value(op)};
            int argc = call.contains("arg") ? 1 : 0;
            // The component "GameObject" is the object itself, with the operations it registers.
            const ClassInfo* cls = Registry::find(component);
            if (!cls)
                return fail(key(here, "component"),
                            "unknown component '" + component + "'" + didYouMean(nearestClass(component)));
            auto* go = dynamic_cast<GameObject*>(target.asObject());
            if (go && cls != &classInfoOf<GameObject>() && !go->getComponent(*cls))
                return fail(key(here, "target"), "object '" + go->name + "' has no " + component);
            const OpInfo* info = cls->op(op, argc);
            if (!info) {
                std::vector<std::string> names;
                for (const ClassInfo* c = cls; c; c = c->base)
                    for (auto& o : c->ops) names.push_back(o.name);
                return fail(key(here, "op"), component + " has no operation '" + op + "' taking " +
                                                 std::to_string(argc) + " argument" + (argc == 1 ? "" : "s") +
                                                 didYouMean(Registry::nearest(op, names)));
            }
            if (argc) {
                Value arg;
                if (!toValue(call["arg"], info->args[0], key(here, "arg"), arg)) return false;
                binding.push_back(arg);
            }
            calls.push_back(Value(std::move(binding)));
        }
        out = Value(std::move(calls));
        return true;
    }

    size_t fieldsSet = 0;  // of `pending`

    bool setNextField() {
        const Pending& p = pending[fieldsSet++];
        Value v;
        Where base(places[p.place]), place(base, p.key);
        if (!toValue(*p.value, p.field->type, place, v)) return false;
        std::string why;
        if (!p.field->set(p.component, v, why)) return fail(place, why);
        return true;
    }

    // The file's top keys; its objects are queued for buildNext.
    bool begin(const Json& doc, LoadedScene& out) {
        if (!doc.is_object()) return fail("", "a scene file is a JSON object with \"objects\"");
        for (auto& [k, v] : doc.items())
            if (k != "objects" && k != "skybox") return fail(key("", k), "unknown key '" + std::string(k) + "' of a scene file");
        if (!doc.contains("objects") || !doc["objects"].is_array()) return fail("/objects", "expected an array of objects");
        if (doc.contains("skybox")) {
            if (!doc["skybox"].is_string()) return fail("/skybox", "expected the name of a material");
            out.skybox = doc["skybox"].str();
        }
        const Json& objects = doc["objects"];
        for (size_t i = objects.size(); i-- > 0;)
            jobs.push_back(Job{&objects[i], "", "/objects/" + std::to_string(i), nullptr, 0});
        return true;
    }

    // Objects, then values, until done or `stop` says so (asked every few objects and values);
    // false on an error. `finished` is then whether everything is built.
    template <class Stop>
    bool work(LoadedScene& out, bool& finished, Stop stop) {
        finished = false;
        for (int n = 1; !jobs.empty(); ++n) {
            if (!buildNext(out)) return false;
            if (n % 16 == 0 && stop()) return true;
        }
        for (int n = 1; fieldsSet < pending.size(); ++n) {
            if (!setNextField()) return false;
            if (n % 64 == 0 && stop()) return true;
        }
        if (forTemplate)
            for (auto& o : out.roots) markTemplate(*o);
        finished = true;
        return true;
    }

    bool build(const Json& doc, LoadedScene& out) {
        bool finished = false;
        return begin(doc, out) && work(out, finished, [] { return false; });
    }
};

// How many objects a file writes out (a template instance counts as one): the measure of how
// far a build has come.
size_t objectsWritten(const JsonValue& list) {
    if (!list.is_array()) return 0;
    size_t n = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const JsonValue& o = list[i];
        ++n;
        if (o.is_object() && o.contains("children")) n += objectsWritten(o["children"]);
    }
    return n;
}

namespace {

// A scene's text is read on a thread of its own while the frames go on; the browser has no
// threads, so there it is read within one step of the load.
#ifdef __EMSCRIPTEN__
constexpr std::launch kParseLaunch = std::launch::deferred;
#else
constexpr std::launch kParseLaunch = std::launch::async;
#endif

// Our own reader builds the tree; when it refuses the text, what nlohmann would let through or
// not place is said first, then nlohmann words the error, so the messages stay the ones it
// gives elsewhere (materials, settings).
bool parse(const std::string& fileName, const std::string& text, JsonDocument& doc, std::string& spare,
           std::string& error) {
    if (doc.parse(text)) return true;
    if (std::string problem = jsonTextProblem(text); !problem.empty()) {
        error = fileName + ": " + problem;
        return false;
    }
    try {
        auto checked = nlohmann::ordered_json::parse(text);
        // Both readers take the same JSON, so this is not reached; were it ever, nlohmann's strict
        // rewrite of the text reads the same.
        spare = checked.dump();
        if (doc.parse(spare)) return true;
        error = fileName + ": /: the file could not be read as JSON";
        return false;
    } catch (const nlohmann::json::exception& e) {
        error = fileName + ": " + describeJsonError(text, e);
        return false;
    }
}

bool readFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    if (readWholeFile(file, text)) return true;
    error = file.string() + ": cannot be read";
    return false;
}

std::string displayName(const std::filesystem::path& file) {
    std::error_code ec;
    auto rel = std::filesystem::relative(file, Paths::content().parent_path(), ec);
    return !ec && !rel.empty() && rel.native()[0] != '.' ? rel.string() : file.string();
}

}  // namespace

bool SceneFiles::loadText(const std::string& fileName, const std::string& text, LoadedScene& out, std::string& error) {
    JsonDocument doc;
    std::string spare;
    if (!parse(fileName, text, doc, spare, error)) return false;
    SceneBuilder b;
    b.file = fileName;
    if (!b.build(doc.root(), out)) {
        error = b.error;
        out.roots.clear();
        return false;
    }
    return true;
}

struct SceneBuild::Impl {
    std::string text, spare;
    JsonDocument doc;
    SceneBuilder builder;
    LoadedScene scene;
    enum class Stage { Parse, Build, Done, Failed } stage = Stage::Parse;
    std::string error;
    size_t objects = 0;  // written in the file
    // Reading the text into a tree touches nothing but the text and the tree: it runs on a
    // thread of its own, and the frames go on meanwhile. Its error, if any, once it is ready.
    std::future<std::string> parsing;

    void fail(std::string why) {
        error = std::move(why);
        scene.roots.clear();
        stage = Stage::Failed;
    }
};

SceneBuild::SceneBuild(std::string fileName, std::string text) : impl_(std::make_unique<Impl>()) {
    impl_->builder.file = std::move(fileName);
    impl_->text = std::move(text);
}

// Waits for a reading still under way: it writes into the build's own tree.
SceneBuild::~SceneBuild() {
    if (impl_->parsing.valid()) impl_->parsing.wait();
}

bool SceneBuild::step(double seconds) {
    Impl& b = *impl_;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    if (b.stage == Impl::Stage::Parse) {
        if (!b.parsing.valid()) {
            b.parsing = std::async(kParseLaunch, [&b] {
                std::string error;
                if (parse(b.builder.file, b.text, b.doc, b.spare, error))
                    b.objects = objectsWritten(b.doc.root()["objects"]);
                return error;
            });
        }
        // Deferred (the browser), the reading runs in get() below, within this step.
        if (b.parsing.wait_until(until) == std::future_status::timeout) return false;
        std::string error = b.parsing.get();
        if (!error.empty()) {
            b.fail(std::move(error));
            return true;
        }
        if (!b.builder.begin(b.doc.root(), b.scene)) {
            b.fail(b.builder.error);
            return true;
        }
        b.stage = Impl::Stage::Build;
        return false;  // the objects from the next step on
    }
    if (b.stage != Impl::Stage::Build) return true;
    bool finished = false;
    if (!b.builder.work(b.scene, finished, [&] { return Clock::now() >= until; })) {
        b.fail(b.builder.error);
        return true;
    }
    if (finished) b.stage = Impl::Stage::Done;
    return finished;
}

bool SceneBuild::finished() const { return impl_->stage == Impl::Stage::Done || impl_->stage == Impl::Stage::Failed; }
bool SceneBuild::failed() const { return impl_->stage == Impl::Stage::Failed; }
const std::string& SceneBuild::error() const { return impl_->error; }
LoadedScene& SceneBuild::scene() { return impl_->scene; }

float SceneBuild::done() const {
    const Impl& b = *impl_;
    switch (b.stage) {
        case Impl::Stage::Parse: return 0;
        case Impl::Stage::Done:
        case Impl::Stage::Failed: return 1;
        case Impl::Stage::Build: break;
    }
    // Reading the text a tenth, the objects most of the rest, their values the last part.
    const SceneBuilder& s = b.builder;
    float objects = b.objects ? float(std::min(s.built, b.objects)) / float(b.objects) : 1.0f;
    float values = s.pending.empty() || !s.jobs.empty() ? 0.0f : float(s.fieldsSet) / float(s.pending.size());
    return std::min(0.1f + 0.6f * objects + 0.3f * values, 0.99f);
}

bool SceneFiles::load(const std::filesystem::path& file, LoadedScene& out, std::string& error) {
    std::string text;
    if (!readFile(file, text, error)) return false;
    return loadText(displayName(file), text, out, error);
}

// --- templates ---

namespace {
struct TemplateStore {
    std::map<std::string, std::unique_ptr<GameObject>> loaded;
    std::set<std::string> loading;
};
// Never destroyed, like the world's state: templates' components must not meet services that
// static destruction has already taken down.
TemplateStore& templates() {
    static TemplateStore* s = new TemplateStore;
    return *s;
}
}  // namespace

const GameObject* Templates::get(const std::string& name, std::string& error) {
    auto& store = templates();
    if (auto it = store.loaded.find(name); it != store.loaded.end()) return it->second.get();
    if (store.loading.count(name)) {
        error = "template '" + name + "' contains itself";
        return nullptr;
    }
    if (!isAssetName(name)) {
        error = "'" + name + "' is not a template name (a plain name: no '/', '\\' or '..')";
        return nullptr;
    }
    auto file = Paths::content() / "templates" / (name + ".json");
    if (!std::filesystem::exists(file)) {
        error = "no template '" + name + "' (" + displayName(file) + " does not exist)";
        return nullptr;
    }
    std::string text;
    if (!readFile(file, text, error)) return nullptr;
    JsonDocument doc;
    std::string spare;
    if (!parse(displayName(file), text, doc, spare, error)) return nullptr;
    store.loading.insert(name);
    SceneBuilder b;
    b.file = displayName(file);
    b.forTemplate = true;
    LoadedScene scene;
    bool ok = b.build(doc.root(), scene);
    store.loading.erase(name);
    if (!ok) {
        error = b.error;
        return nullptr;
    }
    if (scene.roots.size() != 1) {
        error = b.file + ": /objects: a template holds exactly one top object";
        return nullptr;
    }
    GameObject* root = scene.roots[0].get();
    store.loaded[name] = std::move(scene.roots[0]);
    return root;
}

const GameObject* Templates::get(const std::string& name) {
    std::string error;
    return get(name, error);
}

void Templates::clear() { templates().loaded.clear(); }

}  // namespace mb
