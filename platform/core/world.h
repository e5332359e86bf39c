#pragma once
// The loaded scene's objects as the game sees them: lookups, creation, copies of templates and
// destruction. The frame and the lifecycle that call the components are the engine's side
// (core/lifecycle.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
    // A copy of `original` (a template or a scene object) with every reference inside the copy
    // pointing into the copy. Placed under `parent` (or at the top), at the given world pose.
    static GameObject* instantiate(const GameObject* original, GameObject* parent = nullptr);
    static GameObject* instantiate(const GameObject* original, Vec3 position, Quat rotation,
                                   GameObject* parent = nullptr);
    // A copy named `name` at `original`'s local pose under `parent`, made inactive before it
    // joins the scene: nothing of it wakes until it is first activated (pools fill this way).
    static GameObject* instantiateInactive(const GameObject* original, std::string name, GameObject* parent);

    // Takes effect at the end of the frame (or after `delay` scaled seconds).
    static void destroy(Object* target, float delay = 0);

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
    static int64_t objectCount();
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
