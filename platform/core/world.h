#pragma once
// The loaded scene's objects and the engine's frame: lookups, creation, copies of templates,
// destruction, and the order in which components are called.
//
// One frame: pending starts; physics steps (fixedUpdate, then the physics world) as the
// accumulator allows; update; delayed calls; sequences; lateUpdate; end-of-frame hooks;
// destruction of what was destroyed during the frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace mb {

class World {
public:
    // --- the scene's objects ---
    static const std::vector<std::unique_ptr<GameObject>>& roots();
    // A new, active root object of the loaded scene.
    static GameObject* create(std::string name = "GameObject");
    // Puts a built tree (inactive, outside any scene) into the scene and starts its lifecycle.
    static GameObject* adopt(std::unique_ptr<GameObject> root, GameObject* parent = nullptr);
    // A copy of `original` (a template or a scene object) with every reference inside the copy
    // pointing into the copy. Placed under `parent` (or at the top), at the given world pose.
    static GameObject* instantiate(const GameObject* original, GameObject* parent = nullptr);
    static GameObject* instantiate(const GameObject* original, Vec3 position, Quat rotation,
                                   GameObject* parent = nullptr);
    // A copy of a tree without placing it anywhere (inactive, outside the scene).
    static std::unique_ptr<GameObject> copyTree(const GameObject* original);

    // Takes effect at the end of the frame (or after `delay` scaled seconds).
    static void destroy(Object* target, float delay = 0);
    // Tears every object of the scene down now (scene change).
    static void destroyAll();

    // --- lookups (over the loaded scene; templates are never found) ---
    static GameObject* findWithTag(std::string_view tag);  // first active
    static std::vector<GameObject*> findAllWithTag(std::string_view tag);
    static GameObject* find(std::string_view name);  // first active by name
    // "/A/B/C" or "A/B/C" from a root object, active or not.
    static GameObject* findByPath(std::string_view path);
    // First component of that class (or a subclass) in the scene, on an active or inactive object.
    static Component* findComponent(const ClassInfo& cls, bool includeInactive = true);
    template <class T> static T* findObjectOfType(bool includeInactive = false);
    template <class T> static std::vector<T*> findObjectsOfType(bool includeInactive = false);
    // Every object of the scene, depth first.
    static void forEachObject(const std::function<void(GameObject&)>& visit);

    // --- the frame ---
    static void runFrame(double unscaledDt);
    // Called once per physics step after every fixedUpdate (the physics world steps here).
    static void addPhysicsStep(std::function<void(float dt)> step);
    // Called at the end of every frame, after lateUpdate and before destruction.
    static void addEndOfFrame(std::function<void()> hook);
    // Called before the scene's objects are torn down on a scene change.
    static void addSceneTeardown(std::function<void()> hook);
    static int64_t objectCount();

    // Resets the engine to no scene (tests).
    static void reset();

    // --- the lifecycle, as GameObject and Component drive it ---
    static void componentBecameLive(Component& c);
    static void componentLeftLive(Component& c);
    static void runStarts();
    static std::unique_ptr<GameObject> detachRoot(GameObject* root);
    static void attachRoot(std::unique_ptr<GameObject> root);

private:
    static void listForCalls(Component& c);
    static void markInScene(GameObject& o, bool inScene);
    static void destroyObjectNow(GameObject& o);
    static void destroyComponentNow(Component& c);
    static void tearDown(GameObject& o);
    static void processDestroys();
    static void compactLists();
    struct CloneMap;
    static std::unique_ptr<GameObject> cloneTree(const GameObject& o, CloneMap& map);
};

void destroy(Object* target, float delay = 0);

template <class T>
T* World::findObjectOfType(bool includeInactive) {
    T* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (found || (!includeInactive && !o.activeInHierarchy())) return;
        found = o.getComponent<T>();
    });
    return found;
}

template <class T>
std::vector<T*> World::findObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    forEachObject([&](GameObject& o) {
        if (!includeInactive && !o.activeInHierarchy()) return;
        for (T* t : o.getComponents<T>()) out.push_back(t);
    });
    return out;
}

}  // namespace mb
