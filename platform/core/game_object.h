#pragma once
// Scene objects: a name, a tag, a layer, an active flag, a place in the hierarchy, a transform
// and the components attached to it.
//
// Transform: local position, rotation and scale relative to the parent. The world pose is
// kept beside them and worked out again on the first read after a change: a read costs a few
// loads when nothing above the object moved, and a write marks the object and what hangs below
// it (stopping at what is marked already, so writing a moving object again costs one store).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/base/object.h"
#include "platform/math/vec.h"
#include "platform/reflect/value.h"

namespace mb {

class Component;
struct ClassInfo;
namespace detail {
struct LookupBucket;
class LookupIndex;
}  // namespace detail

enum class Space { World, Self };

// Aligned to a cache line, with the transform first: a frame moving many objects then
// touches one line of each.
class alignas(64) GameObject : public Object {
    GameObject* parent_ = nullptr;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};

public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // Objects made one after another lie side by side (see slab_pool.h).
    static void* operator new(std::size_t size, std::align_val_t);
    static void operator delete(void* object, std::size_t size, std::align_val_t) noexcept;

    // An object of the loaded scene is renamed with setName, so that World::find follows;
    // writing `name` is for objects not yet in a scene (builders, copies).
    std::string name;
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    // Physics layer (0 to 31): which colliders meet and which rays see it.
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool compareTag(std::string_view t) const { return tag_ == t; }
    std::string displayName() const override { return name; }
    const char* kindName() const override { return "object"; }

    // --- activation ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Deactivating disables the components of this object and of its children; activating
    // enables them again (their onEnable runs each time).
    void setActive(bool active);
    bool isTemplate() const { return isTemplate_; }

    // --- chunks ---
    // An object may leave its children to a chunk (content/chunks/NAME.json, written like a
    // scene file): they are built the first time the object becomes active in a scene, just
    // before the activation reaches them, so a scene need not build what it may never show (a
    // level scene holds every level's set, and plays one). The chunk's name until then, else "".
    // A copy takes the children built so far, not the chunk: the chunk's references name
    // objects by their paths from the scene's top, which a copy elsewhere does not share.
    const std::string& chunk() const;
    void setChunk(std::string name);
    // Builds the chunk's objects and puts them under the object (the scene loader sets it).
    static void setChunkHook(void (*hook)(GameObject&, const std::string&)) { chunkHook_ = hook; }

    // --- hierarchy ---
    GameObject* parent() const { return parent_; }
    GameObject* root();
    int childCount() const { return int(children_.size()); }
    GameObject* child(int index) const;
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    int siblingIndex() const;
    // With worldPositionStays the object keeps its world pose; otherwise its local values.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    // A descendant by a relative path "A/B/C", active or not.
    GameObject* find(std::string_view path) const;
    // "Root/A/B" from the top of the hierarchy.
    std::string path() const;
    bool isChildOf(const GameObject* ancestor) const;

    // --- transform ---
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        moved();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) {
        localRotation_ = q.normalized();
        moved();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        moved();
    }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) {
        localRotation_ = Quat::euler(e);
        moved();
    }

    Vec3 position() const { return world().position; }
    void setPosition(Vec3 p) {
        localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
        moved();
    }
    Quat rotation() const { return world().rotation; }
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    // The product of the local scales up the hierarchy.
    Vec3 lossyScale() const { return world().scale; }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void setForward(Vec3 f) { setRotation(Quat::lookRotation(f)); }

    // Through every local position, rotation and scale up to the top.
    Vec3 transformPoint(Vec3 local) const {
        const WorldPose& w = world();
        return w.x * local.x + w.y * local.y + w.z * local.z + w.position;
    }
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }
    void translate(Vec3 delta, Space relativeTo = Space::Self);
    void rotate(Vec3 eulerDegrees, Space relativeTo = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 worldPoint, Vec3 worldUp = Vec3::up());
    // Column-major 4x4 local-to-world matrix of the world rotation, lossy scale and position.
    void worldMatrix(float out[16]) const;
    // How many transform writes there have been, on any object: the frame looks at it to learn
    // whether the updates it calls move their objects.
    static uint64_t transformWrites() { return transformWrites_; }

    // --- followers ---
    // The physics follows the objects its bodies and colliders sit on: it gives each a non-zero
    // mark, and its hook hears of a marked object whenever its world pose changes (its own
    // values or those of an object above it), its parent or its layer. It may hear of an object
    // again before it looked at it, and keeps its own list. Marking reads the world pose.
    uint32_t followMark() const { return followMark_; }
    void setFollowMark(uint32_t mark);
    static void setFollowHook(void (*hook)(GameObject&)) { followHook_ = hook; }

    // --- components ---
    template <class T> T* addComponent();
    Component* addComponent(const ClassInfo& cls);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    // By registered class (or a subclass of it).
    Component* getComponent(const ClassInfo& cls) const;
    Component* getComponent(std::string_view className) const;

    // --- messages by name ---
    // Calls operation `op` on every component of this object that has it; silently nothing
    // where none has it. The argument is passed when the operation takes one.
    void sendMessage(std::string_view op, const Value& argument = {});
    // The same on this object, then on each of its parents.
    void sendMessageUpwards(std::string_view op, const Value& argument = {});
    // The same on this object and all of its descendants.
    void broadcastMessage(std::string_view op, const Value& argument = {});

private:
    // The world pose, worked out from the parent's and the local values.
    struct WorldPose {
        Vec3 x, y, z;  // the local-to-world matrix's columns: rotations and scales up to the top
        Vec3 position;
        Quat rotation;  // the rotations alone
        Vec3 scale{1, 1, 1};
    };

    static inline uint64_t transformWrites_ = 0;
    static inline void (*followHook_)(GameObject&) = nullptr;
    static inline void (*chunkHook_)(GameObject&, const std::string&) = nullptr;

    const WorldPose& world() const {
        if (worldStale_) updateWorld();
        return world_;
    }
    void updateWorld() const;
    // A local value changed: this object and everything below it read their pose anew.
    void moved() {
        ++transformWrites_;
        if (!worldStale_) markStale();
    }
    void markStale();

    friend class World;
    friend struct Lifecycle;
    friend struct SceneBuilder;
    friend class detail::LookupIndex;
    void attachComponent(Component* c);
    void refreshActiveInHierarchy(bool parentActive, bool deliver);
    template <class T, class F> void visitChildren(bool includeInactive, F&& f) const;

    std::string tag_ = "Untagged";
    // Where World's index of tags and names keeps it (see lookup_index.h).
    detail::LookupBucket* lookupBucket_[2] = {nullptr, nullptr};
    uint32_t lookupSlot_[2] = {0, 0};
    uint32_t lookupEpoch_ = 0;
    int layer_ = 0;
    // Flags in one byte, beside `layer_`.
    bool activeSelf_ : 1 = true;
    bool activeInHierarchy_ : 1 = false;  // true once placed in a loaded scene and active up its parents
    bool isTemplate_ : 1 = false;         // part of a template: never active, never called
    bool inScene_ : 1 = false;
    bool destroying_ : 1 = false;
    bool hasChunk_ : 1 = false;  // its name is in the chunk table (game_object.cpp)
    // The world pose must be worked out again. When an object's is, so is that of everything
    // below it: marking stops at an object already marked.
    mutable bool worldStale_ : 1 = true;
    uint32_t followMark_ = 0;
    mutable WorldPose world_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// --- templates (in the header: game code calls them with its own classes) ---

namespace detail {
// A component as T, or null: what dynamic_cast answers, remembered per most-derived class.
// dynamic_cast walks the class tree comparing type names (strcmp, as the type names of our
// classes are not merged), and game code asks for components every frame. A class fixes
// whether T is among its bases and where, so the answer is kept in a small table per T, keyed
// by the component's class (a thread's own table: no locking, and a miss just asks again).
template <class T, class C>
T* componentAs(C* c) {
    if constexpr (std::is_base_of_v<T, C>) {
        return c;
    } else {
        struct Entry {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = 0;
            bool is = false;
        };
        static thread_local Entry table[64];
        const std::type_info* type = &typeid(*c);
        const auto key = reinterpret_cast<std::uintptr_t>(type);
        Entry& e = table[((key >> 4) ^ (key >> 10)) & 63];
        if (e.type != type) {
            T* t = dynamic_cast<T*>(c);
            e.type = type;
            e.is = t != nullptr;
            e.offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0;
            return t;
        }
        return e.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
    }
}
}  // namespace detail

template <class T>
T* GameObject::addComponent() {
    T* c = new T();
    attachComponent(c);
    return c;
}

template <class T>
T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = detail::componentAs<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = detail::componentAs<T>(c.get())) out.push_back(t);
    return out;
}

template <class T, class F>
void GameObject::visitChildren(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
    for (auto& c : components_)
        if (auto* t = detail::componentAs<T>(c.get())) f(t);
    for (auto& child : children_) child->visitChildren<T>(includeInactive, f);
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    visitChildren<T>(includeInactive, [&](T* t) {
        if (!found) found = t;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    visitChildren<T>(includeInactive, [&](T* t) { out.push_back(t); });
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

}  // namespace mb
