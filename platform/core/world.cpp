/*
 * Creates, copies, destroys and finds the scene's objects. New trees are handed to
 * Lifecycle::adopt, which puts them under a parent or among the roots and starts their lifecycle;
 * destroy() only queues a liveness handle, which Lifecycle works off at the end of a frame.
 * Look-ups by tag or plain name go to LookupIndex, while paths, component searches and counts go
 * through the roots in the shared world state.
 */
#include "platform/core/world.h"

#include "platform/core/lifecycle.h"
#include "platform/core/lookup_index.h"
#include "platform/core/world_state.h"
#include "platform/time/clock.h"

namespace mb {
namespace {

using detail::worldState;

template <class F>
void visitTree(GameObject& o, F&& f) {
    f(o);
    // The size is read anew each round, so children that f appends during the walk are visited as
    // well.
    for (size_t i = 0; i < o.children().size(); ++i) visitTree(*o.children()[i], f);
}

}  // namespace

// --- the scene's objects ---

const std::vector<std::unique_ptr<GameObject>>& World::roots() { return worldState().roots; }

GameObject* World::create(std::string name) { return Lifecycle::adopt(std::make_unique<GameObject>(std::move(name))); }

GameObject* World::instantiate(const GameObject* original, GameObject* parent) {
    if (!original) return nullptr;
    auto copy = Lifecycle::copyTree(original);
    if (!copy) return nullptr;
    // Renamed before adoption, because adopting files the copy in the look-up index under the name
    // it has then.
    copy->name += "(Clone)";
    Vec3 pos = original->position();
    Quat rot = original->rotation();
    GameObject* o = copy.get();
    // Place before adopting, so that awake and onEnable see the final pose.
    o->parent_ = parent;
    if (parent) {
        // Keeps the original's world pose under the new parent: with the parent at (10, 0, 0),
        // unrotated and unscaled, and the original at (12, 0, 0), the local position becomes (2,
        // 0, 0). The local scale stays as copied.
        o->localPosition_ = parent->inverseTransformPoint(pos);
        o->localRotation_ = (parent->rotation().inverse() * rot).normalized();
    } else {
        o->localPosition_ = pos;
        o->localRotation_ = rot;
    }
    return Lifecycle::adopt(std::move(copy), parent);
}

GameObject* World::instantiate(const GameObject* original, Vec3 position, Quat rotation, GameObject* parent) {
    if (!original) return nullptr;
    auto copy = Lifecycle::copyTree(original);
    if (!copy) return nullptr;
    copy->name += "(Clone)";
    GameObject* o = copy.get();
    o->parent_ = parent;
    if (parent) {
        // The given pose is in world space even when there is a parent, so it is converted to the
        // parent's space here.
        o->localPosition_ = parent->inverseTransformPoint(position);
        o->localRotation_ = (parent->rotation().inverse() * rotation).normalized();
    } else {
        o->localPosition_ = position;
        o->localRotation_ = rotation;
    }
    return Lifecycle::adopt(std::move(copy), parent);
}

GameObject* World::instantiateInactive(const GameObject* original, std::string name, GameObject* parent) {
    if (!original) return nullptr;
    auto copy = Lifecycle::copyTree(original);
    if (!copy) return nullptr;
    // Switched off before adoption, so that adopting does not set its components going. The copy
    // keeps the original's local pose, now relative to the new parent.
    copy->setActive(false);
    copy->name = std::move(name);
    return Lifecycle::adopt(std::move(copy), parent);
}

// --- destruction ---

void destroy(Object* target, float delay) { World::destroy(target, delay); }

void World::destroy(Object* target, float delay) {
    if (!target) return;
    auto& s = worldState();
    // A positive delay counts in game time: asked for at 10.0 with 0.5, the target goes at the end
    // of the first frame whose time reaches 10.5. Handles whose object is gone by then are
    // skipped.
    if (delay <= 0)
        s.destroyNow.push_back(target->liveness());
    else
        s.destroyLater.push(detail::PendingDestroy{Time::timeAsDouble() + delay, s.destroyOrder++, target->liveness()});
}

// --- lookups ---

void World::forEachObject(const std::function<void(GameObject&)>& visit) {
    auto& roots = worldState().roots;
    for (size_t i = 0; i < roots.size(); ++i) visitTree(*roots[i], visit);
}

GameObject* World::findWithTag(std::string_view tag) {
    return detail::LookupIndex::main().first(detail::LookupIndex::Tag, tag);
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) {
    return detail::LookupIndex::main().all(detail::LookupIndex::Tag, tag);
}

GameObject* World::find(std::string_view name) {
    if (name.find('/') != std::string_view::npos) {
        GameObject* o = findByPath(name);
        // findByPath also returns inactive objects; they are dropped here to match the index,
        // which answers with active ones only.
        return o && o->activeInHierarchy_ ? o : nullptr;
    }
    return detail::LookupIndex::main().first(detail::LookupIndex::Name, name);
}

GameObject* World::findByPath(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // "/Level/Door/Handle" gives the root name "Level" and the rest "Door/Handle". Roots may share
    // a name, so the search goes on until one of them holds the rest.
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (auto& r : worldState().roots) {
        if (r->name != rootName) continue;
        if (GameObject* o = r->find(rest)) return o;
    }
    return nullptr;
}

Component* World::findComponent(const ClassInfo& cls, bool includeInactive) {
    Component* found = nullptr;
    forEachObject([&](GameObject& o) {
        // The walk cannot be stopped early; after the first hit in depth-first order the remaining
        // visits return at once.
        if (found || (!includeInactive && !o.activeInHierarchy_)) return;
        found = o.getComponent(cls);
    });
    return found;
}

int64_t World::objectCount() {
    int64_t n = 0;
    forEachObject([&](GameObject&) { ++n; });
    return n;
}

}  // namespace mb
