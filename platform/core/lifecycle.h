#pragma once
// The engine's side of the world (core/world.h): trees going into and out of the scene, the
// lifecycle calls as components go live, and the frame that calls them. The scene loader, the
// engine's frame and the services' hooks call it; game code uses world.h.
//
// One frame: pending starts; physics steps (fixedUpdate, then the physics world) as the
// accumulator allows; update; delayed calls; sequences; lateUpdate; end-of-frame hooks;
// destruction of what was destroyed during the frame.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace mb {

struct Lifecycle {
    // --- trees into and out of the scene ---
    // Puts a built tree (inactive, outside any scene) into the scene and starts its lifecycle.
    static GameObject* adopt(std::unique_ptr<GameObject> root, GameObject* parent = nullptr);
    // Puts built trees (inactive, outside any scene) under `parent` as its last children, into
    // the scene if it is there, without enabling them: for an activation on its way to them.
    static void attachChildren(GameObject& parent, std::vector<std::unique_ptr<GameObject>> children);
    // A copy of a tree without placing it anywhere (inactive, outside the scene), with every
    // reference inside the copy pointing into the copy.
    static std::unique_ptr<GameObject> copyTree(const GameObject* original);
    // Tears every object of the scene down now (scene change).
    static void destroyAll();

    // --- the frame ---
    static void runFrame(double unscaledDt);
    // Called once per physics step after every fixedUpdate (the physics world steps here).
    static void addPhysicsStep(std::function<void(float dt)> step);
    // Called at the end of every frame, after lateUpdate and before destruction.
    static void addEndOfFrame(std::function<void()> hook);
    // Called before the scene's objects are torn down on a scene change.
    static void addSceneTeardown(std::function<void()> hook);
    // Resets the engine to no scene: no objects, sequences, delayed calls, and time at 0 (tests).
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

}  // namespace mb
