#include "platform/scene/scene_file.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/base/log.h"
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

// The places of a file's objects, components and "set" blocks, each as a step below another:
// "/objects/3", then "/children/0" below it, "/components/2" below that. Kept as small records
// and spelled out as a JSON pointer only when an error names one.
struct Place {
    static constexpr uint32_t kNone = ~uint32_t(0);
    uint32_t up = kNone;     // the place this one is below, or none for a top object
    uint32_t index = kNone;  // the element of `key`'s array, or none ("set")
    const char* key = "";
};

std::string spell(const std::vector<Place>& places, uint32_t at) {
    if (at == Place::kNone) return "";
    const Place& p = places[at];
    std::string s = spell(places, p.up);
    s.append(1, '/').append(p.key);
    if (p.index != Place::kNone) s.append(1, '/').append(std::to_string(p.index));
    return s;
}

// The JSON pointer of a value, spelled out only when an error names it: most values of a file
// are fine, and building every pointer string showed in the load time.
struct Where {
    const Where* up = nullptr;
    const std::string* base = nullptr;
    const std::vector<Place>* places = nullptr;
    uint32_t place = Place::kNone;
    std::string_view key;
    size_t index = 0;
    enum { None, Key, Index } step = None;

    Where(const std::string& place) : base(&place) {}  // a place already spelled out
    Where(const std::vector<Place>& places, uint32_t place) : places(&places), place(place) {}
    Where(const Where& up, std::string_view key) : up(&up), key(key), step(Key) {}
    Where(const Where& up, size_t index) : up(&up), index(index), step(Index) {}

    std::string str() const {
        std::string s = up ? up->str() : base ? *base : spell(*places, place);
        if (step == Key) s.append(1, '/').append(key);
        else if (step == Index) s.append(1, '/').append(std::to_string(index));
        return s;
    }
};

namespace {
std::string displayName(const std::filesystem::path& file);
}  // namespace

// FNV-1a, which can go on from where a shorter text left it: an object's path is hashed as its
// parent's path, a slash and its name.
constexpr uint64_t kFnvStart = 14695981039346656037ull;
uint64_t fnv(uint64_t h, std::string_view text) {
    for (char c : text) h = (h ^ uint64_t(uint8_t(c))) * 1099511628211ull;
    return h;
}

// Builds objects from a parsed file. Two passes: first every object and component is created
// (so that references may point forwards), then every field is set.
struct SceneBuilder {
    std::string file;
    bool forTemplate = false;
    std::string error;
    // A chunk's objects go below an object of the scene: their paths begin with that object's
    // ("Mode1/Level3/"), their references may name any object of the scene, and they nest as
    // deep as the objects above them allow.
    bool forChunk = false;
    std::string pathAbove;  // with its last slash, or empty for a file's own top objects
    int depthAbove = 0;

    // Every object of the file by its path from a top object ("HUD/Counter"), for references:
    // each with its name, the object above and the hash of its whole path. Looked up by that
    // hash, then checked name by name, so that no path is spelled out unless an error names it.
    struct Path {
        uint64_t hash;
        uint32_t up;      // the object above, or Place::kNone for a top object
        uint32_t length;  // of the whole path
        std::string name;
        GameObject* object;
    };
    std::vector<Path> objectPaths;
    std::vector<std::pair<uint64_t, uint32_t>> byHash;  // sorted, made at the first look-up

    struct Pending {
        Component* component;
        const FieldInfo* field;
        const Json* value;
        uint32_t place;  // of the component (or of "set") in `places`
        std::string_view key;
    };
    std::vector<Pending> pending;
    std::vector<Place> places;
    // The component classes the file names, by the names as written (they point into its tree).
    std::unordered_map<std::string_view, const ClassInfo*> classes;

    uint32_t newPlace(uint32_t up, const char* key, uint32_t index = Place::kNone) {
        places.push_back(Place{up, index, key});
        return uint32_t(places.size() - 1);
    }
    std::string at(uint32_t place) const { return spell(places, place); }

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

    uint32_t remember(uint32_t up, GameObject* o) {
        Path p{kFnvStart, up, uint32_t(o->name.size()), o->name, o};
        if (up == Place::kNone) {
            p.hash = fnv(kFnvStart, pathAbove);
            p.length += uint32_t(pathAbove.size());
        } else {
            const Path& above = objectPaths[up];
            p.hash = fnv(above.hash, "/");
            p.length += above.length + 1;
        }
        p.hash = fnv(p.hash, o->name);
        objectPaths.push_back(std::move(p));
        byHash.clear();
        return uint32_t(objectPaths.size() - 1);
    }
    uint32_t rememberTree(uint32_t up, GameObject* o) {
        uint32_t at = remember(up, o);
        for (auto& c : o->children()) rememberTree(at, c.get());
        return at;
    }
    // Whether object `at` has exactly the path `path` (names may hold a slash themselves).
    bool hasPath(uint32_t at, std::string_view path) const {
        if (objectPaths[at].length != path.size()) return false;
        while (true) {
            const Path& p = objectPaths[at];
            if (path.size() < p.name.size() || path.substr(path.size() - p.name.size()) != p.name) return false;
            path.remove_suffix(p.name.size());
            if (p.up == Place::kNone) return path == pathAbove;
            if (path.empty() || path.back() != '/') return false;
            path.remove_suffix(1);
            at = p.up;
        }
    }
    // The objects at `path`: how many there are (0, 1 or more), and the first.
    int objectsAt(std::string_view path, GameObject*& first) {
        if (byHash.empty() && !objectPaths.empty()) {
            byHash.reserve(objectPaths.size());
            for (uint32_t i = 0; i < objectPaths.size(); ++i) byHash.emplace_back(objectPaths[i].hash, i);
            std::sort(byHash.begin(), byHash.end());
        }
        const uint64_t h = fnv(kFnvStart, path);
        auto it = std::lower_bound(byHash.begin(), byHash.end(), std::pair<uint64_t, uint32_t>{h, 0});
        int n = 0;
        first = nullptr;
        for (; it != byHash.end() && it->first == h; ++it)
            if (hasPath(it->second, path) && n++ == 0) first = objectPaths[it->second].object;
        if (forChunk) {
            // The chunk's own objects are not in the scene yet; the scene's are not in the table.
            GameObject* inScene = nullptr;
            for (auto& root : World::roots()) sceneObjectsAt(*root, path, n, inScene);
            if (!first) first = inScene;
        }
        return n;
    }
    // The objects of the scene at `path` from `o`'s parent, counted into n (names may hold a
    // slash themselves, as in hasPath).
    static void sceneObjectsAt(GameObject& o, std::string_view path, int& n, GameObject*& first) {
        if (path.substr(0, o.name.size()) != o.name) return;
        std::string_view rest = path.substr(o.name.size());
        if (rest.empty()) {
            if (n++ == 0) first = &o;
        } else if (rest[0] == '/') {
            for (auto& c : o.children()) sceneObjectsAt(*c, rest.substr(1), n, first);
        }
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
        uint32_t parentPath;  // in `objectPaths`, Place::kNone for a top object
        uint32_t place;
        GameObject* parent;  // null for a top object
        int depth;
    };
    std::vector<Job> jobs;
    size_t built = 0;  // objects of the file built so far

    bool queueChildren(const Json* list, uint32_t path, uint32_t place, GameObject& o, int depth) {
        if (!list) return true;
        if (!list->is_array()) return fail(key(at(place), "children"), "expected an array of objects");
        for (size_t i = list->size(); i-- > 0;)
            jobs.push_back(Job{&(*list)[i], path, newPlace(place, "children", uint32_t(i)), &o, depth + 1});
        return true;
    }

    // Builds the next waiting object into its parent, or as the next top object.
    bool buildNext(LoadedScene& out) {
        Job job = jobs.back();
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

    // An object's own keys, in the order they are read: the registered members of GameObject
    // they set (a file writes the local pose as position, rotation and scale), and what a value
    // of the wrong kind is told where the member's type would say less.
    struct ObjectKey {
        const char* key;
        const char* member;
        const char* expected;
    };
    enum { kName, kTag, kLayer, kActive, kPosition, kRotation, kScale, kObjectKeyCount };
    static constexpr ObjectKey kObjectKeys[kObjectKeyCount] = {
        {"name", "name", nullptr},
        {"tag", "tag", nullptr},
        {"layer", "layer", "expected a layer number 0 to 31"},
        {"active", "active", nullptr},
        {"position", "localPosition", nullptr},
        {"rotation", "localEulerAngles", "expected Euler angles [x, y, z] in degrees"},
        {"scale", "localScale", nullptr},
    };

    // The members of an object (or of a template instance) in the file, sorted by key in one
    // pass over them, with the first key that an object and that an instance does not have.
    struct ObjectJson {
        const Json* keys[kObjectKeyCount] = {};
        const Json* components = nullptr;
        const Json* children = nullptr;
        const Json* set = nullptr;
        const Json* templateName = nullptr;
        const Json* chunk = nullptr;
        const std::string_view* notOfObject = nullptr;
        const std::string_view* notOfInstance = nullptr;

        explicit ObjectJson(const Json& j) {
            for (auto& [k, v] : j.items()) {
                const Json** slot = nullptr;
                bool object = true, instance = true;
                for (int i = 0; i < kObjectKeyCount && !slot; ++i)
                    if (k == kObjectKeys[i].key) slot = &keys[i];
                if (slot) {
                } else if (k == "children") {
                    slot = &children;
                } else if (k == "components") {
                    slot = &components, instance = false;
                } else if (k == "set") {
                    slot = &set, object = false;
                } else if (k == "template") {
                    slot = &templateName, object = false;
                } else if (k == "chunk") {
                    slot = &chunk, instance = false;
                } else {
                    object = instance = false;
                }
                if (slot) *slot = &v;
                if (!object && !notOfObject) notOfObject = &k;
                if (!instance && !notOfInstance) notOfInstance = &k;
            }
        }
    };

    // `depth` counts the objects above this one; the children are queued, not built.
    bool buildObject(const Json& j, uint32_t parentPath, uint32_t place, std::unique_ptr<GameObject>& out,
                     int depth = 0) {
        if (!j.is_object()) return fail(at(place), "an object must be a JSON object");
        if (depth >= kMaxObjectDepth)
            return fail(at(place), "objects nested deeper than " + std::to_string(kMaxObjectDepth));
        const ObjectJson keys(j);
        if (keys.templateName) return buildInstance(keys, parentPath, place, out, depth);
        if (const std::string_view* k = keys.notOfObject)
            return fail(key(at(place), *k), "unknown key '" + std::string(*k) + "' of an object");

        auto o = std::make_unique<GameObject>();
        if (!applyObjectKeys(keys, place, *o)) return false;
        uint32_t path = remember(parentPath, o.get());

        if (const Json* list = keys.components) {
            if (!list->is_array()) return fail(key(at(place), "components"), "expected an array of components");
            o->components_.reserve(list->size());
            for (size_t i = 0; i < list->size(); ++i)
                if (!buildComponent((*list)[i], newPlace(place, "components", uint32_t(i)), *o)) return false;
        }
        if (keys.chunk && !setChunk(*keys.chunk, keys.children != nullptr, place, *o)) return false;
        if (!queueChildren(keys.children, path, place, *o, depth)) return false;
        out = std::move(o);
        return true;
    }

    bool setChunk(const Json& j, bool hasChildren, uint32_t place, GameObject& o) {
        const std::string here = key(at(place), "chunk");
        if (!j.is_string()) return fail(here, "expected the name of a chunk");
        const std::string name = j.str();
        if (!isAssetName(name))
            return fail(here, "'" + name + "' is not a chunk name (a plain name: no '/', '\\' or '..')");
        if (hasChildren)
            return fail(here, "an object has its children from \"children\" or from a \"chunk\", not both");
        if (!std::filesystem::exists(chunkFile(name)))
            return fail(here, "no chunk '" + name + "' (" + displayName(chunkFile(name)) + " does not exist)");
        o.setChunk(name);
        return true;
    }
    static std::filesystem::path chunkFile(const std::string& name) {
        return Paths::content() / "chunks" / (name + ".json");
    }

    // Name, tag, activity and pose are set straight, with what the members' setters do to an
    // object outside a scene; the layer goes through its member, which checks its range.
    bool applyObjectKeys(const ObjectJson& keys, uint32_t place, GameObject& o) {
        if (!keys.keys[kName] && !keys.templateName) return fail(at(place), "an object needs a \"name\"");
        Where object(places, place);
        float v[3];
        for (int i = 0; i < kObjectKeyCount; ++i) {
            const Json* j = keys.keys[i];
            if (!j) continue;
            const ObjectKey& k = kObjectKeys[i];
            Where here(object, k.key);
            switch (i) {
                case kName:
                case kTag:
                    if (!j->is_string()) return fail(here, "expected a string");
                    if (i == kName)
                        o.setName(j->str());
                    else
                        o.setTag(j->str());
                    continue;
                case kActive:
                    if (!j->is_boolean()) return fail(here, "expected true or false");
                    o.setActive(j->boolean());
                    continue;
                case kPosition:
                case kRotation:
                case kScale:
                    if (!readVector(*j, 3, v, here, k.expected ? k.expected : "expected a vector [x, y, z]"))
                        return false;
                    if (i == kPosition)
                        o.setLocalPosition({v[0], v[1], v[2]});
                    else if (i == kRotation)
                        o.setLocalEulerAngles({v[0], v[1], v[2]});
                    else
                        o.setLocalScale({v[0], v[1], v[2]});
                    continue;
                default: {
                    const FieldInfo* f = classInfoOf<GameObject>().field(k.member);
                    Value value;
                    if (!toValue(*j, f->type, here, value, k.expected)) return false;
                    std::string why;
                    if (!f->set(&o, value, why)) return fail(here, why);
                }
            }
        }
        return true;
    }

    bool buildComponent(const Json& j, uint32_t place, GameObject& o) {
        const Json* typeName = j.is_object() ? j.find("type") : nullptr;
        if (!typeName || !typeName->is_string()) return fail(at(place), "a component needs a \"type\"");
        std::string_view type = typeName->view();
        const ClassInfo*& cls = classes[type];
        if (!cls) cls = Registry::find(type);
        if (!cls || !cls->isComponent || !cls->create)
            return fail(key(at(place), "type"),
                        "unknown component '" + std::string(type) + "'" + didYouMean(nearestClass(std::string(type))));
        Component* c = cls->create();
        c->gameObject_ = &o;
        o.components_.emplace_back(c);
        for (auto& [k, v] : j.items()) {
            if (k == "type") continue;
            if (k == "enabled") {
                if (!v.is_boolean()) return fail(key(at(place), k), "expected true or false");
                c->enabled_ = v.boolean();
                continue;
            }
            const FieldInfo* f = cls->field(k);
            if (!f)
                return fail(key(at(place), k), std::string(type) + " has no field '" + std::string(k) + "'" +
                                                   didYouMean(nearestField(*cls, k)));
            if (f->readOnly || !f->set)
                return fail(key(at(place), k), std::string(type) + "." + std::string(k) + " cannot be set");
            pending.push_back(Pending{c, f, &v, place, k});
        }
        return true;
    }

    // {"template": "name", "name": ..., "position": ..., "set": {"Child:Component.field": value}}
    bool buildInstance(const ObjectJson& keys, uint32_t parentPath, uint32_t place, std::unique_ptr<GameObject>& out,
                       int depth) {
        if (const std::string_view* k = keys.notOfInstance)
            return fail(key(at(place), *k), "unknown key '" + std::string(*k) + "' of a template instance");
        if (!keys.templateName->is_string()) return fail(key(at(place), "template"), "expected a template name");
        std::string why;
        const GameObject* tpl = Templates::get(keys.templateName->str(), why);
        if (!tpl) return fail(key(at(place), "template"), why);
        if (depth + height(*tpl) > kMaxObjectDepth)
            return fail(key(at(place), "template"),
                        "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " with the template's own");
        auto o = Lifecycle::copyTree(tpl);
        unmarkTemplate(*o);
        if (!applyObjectKeys(keys, place, *o)) return false;
        uint32_t path = rememberTree(parentPath, o.get());

        if (const Json* set = keys.set) {
            if (!set->is_object())
                return fail(key(at(place), "set"), "expected {\"Child/Path:Component.field\": value}");
            uint32_t setPlace = newPlace(place, "set");
            for (auto& [name, v] : set->items()) {
                const std::string k(name);
                auto here = [&] { return key(at(setPlace), k); };
                size_t colon = k.find(':'), dot = k.rfind('.');
                if (colon == std::string::npos || dot == std::string::npos || dot < colon)
                    return fail(here(), "expected \"Child/Path:Component.field\"");
                std::string childPath = k.substr(0, colon), type = k.substr(colon + 1, dot - colon - 1),
                            fieldName = k.substr(dot + 1);
                GameObject* target = childPath.empty() ? o.get() : o->find(childPath);
                if (!target) return fail(here(), "the template has no object '" + childPath + "'");
                Component* c = target->getComponent(type);
                if (!c) return fail(here(), "object '" + target->name + "' has no " + type);
                const FieldInfo* f = c->classInfo().field(fieldName);
                if (!f)
                    return fail(here(), type + " has no field '" + fieldName + "'" +
                                            didYouMean(nearestField(c->classInfo(), fieldName)));
                pending.push_back(Pending{c, f, &v, setPlace, name});
            }
        }
        if (!queueChildren(keys.children, path, place, *o, depth)) return false;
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
        std::string_view path = j["ref"].view();
        GameObject* o = nullptr;
        int found = objectsAt(path, o);
        if (found > 1)
            return fail(place, "reference '" + std::string(path) + "' is ambiguous: several objects have that path");
        if (found == 0)
            return fail(place, "dangling reference '" + std::string(path) + "': no object at that path in this file");
        if (j.contains("component")) {
            if (!j["component"].is_string()) return fail(key(place, "component"), "expected a component class");
            std::string type = j["component"].str();
            Component* c = o->getComponent(type);
            if (!c) return fail(place, "object '" + std::string(path) + "' has no " + type);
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
        Where base(places, p.place), place(base, p.key);
        if (!toValue(*p.value, p.field->type, place, v)) return false;
        std::string why;
        if (!p.field->set(p.component, v, why)) return fail(place, why);
        return true;
    }

    // The file's top keys; its objects are queued for buildNext.
    bool begin(const Json& doc, LoadedScene& out) {
        if (!doc.is_object()) return fail("", "a scene file is a JSON object with \"objects\"");
        for (auto& [k, v] : doc.items())
            if (k != "objects" && (k != "skybox" || forChunk))
                return fail(key("", k),
                            "unknown key '" + std::string(k) + "' of a " + (forChunk ? "chunk" : "scene file"));
        if (!doc.contains("objects") || !doc["objects"].is_array()) return fail("/objects", "expected an array of objects");
        if (doc.contains("skybox")) {
            if (!doc["skybox"].is_string()) return fail("/skybox", "expected the name of a material");
            out.skybox = doc["skybox"].str();
        }
        const Json& objects = doc["objects"];
        for (size_t i = objects.size(); i-- > 0;)
            jobs.push_back(
                Job{&objects[i], Place::kNone, newPlace(Place::kNone, "objects", uint32_t(i)), nullptr, depthAbove});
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

// A content file read and parsed (the document points into `text` and `spare`), with the name
// its messages give it, worked out once.
bool readDocument(const std::filesystem::path& file, std::string& text, JsonDocument& doc, std::string& spare,
                  std::string& name, std::string& error) {
    if (!readFile(file, text, error)) return false;
    name = displayName(file);
    return parse(name, text, doc, spare, error);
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
    std::string text, spare;
    JsonDocument doc;
    SceneBuilder b;
    if (!readDocument(file, text, doc, spare, b.file, error)) return nullptr;
    store.loading.insert(name);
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

// --- chunks ---

bool SceneFiles::buildChunk(GameObject& holder, const std::string& name, std::string& error) {
    const std::filesystem::path file = SceneBuilder::chunkFile(name);
    if (!isAssetName(name)) {
        error = "'" + name + "' is not a chunk name (a plain name: no '/', '\\' or '..')";
        return false;
    }
    std::string text, spare;
    JsonDocument doc;
    SceneBuilder b;
    if (!readDocument(file, text, doc, spare, b.file, error)) return false;
    b.forChunk = true;
    b.pathAbove = holder.path() + "/";
    for (const GameObject* o = &holder; o; o = o->parent()) ++b.depthAbove;
    LoadedScene built;
    if (!b.build(doc.root(), built)) {
        error = b.error;
        return false;
    }
    Lifecycle::attachChildren(holder, std::move(built.roots));
    return true;
}

namespace {
// A chunk that cannot be built leaves its object without children, and says why.
void buildChunkOf(GameObject& holder, const std::string& name) {
    std::string error;
    if (!SceneFiles::buildChunk(holder, name, error)) mb::log(LogLevel::Error, error);
}
const bool chunksHooked = [] {
    GameObject::setChunkHook(&buildChunkOf);
    return true;
}();
}  // namespace

}  // namespace mb
