#pragma once
// What the world (core/world.h) and the lifecycle (core/lifecycle.h) share: the scene's root
// objects, the per-frame lists of started components, pending starts and destructions, and the
// frame's hooks. For their two .cpp files only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "platform/base/object.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace mb::detail {

struct PendingDestroy {
    double due;
    uint64_t order;
    std::shared_ptr<Liveness> target;
    bool operator>(const PendingDestroy& o) const { return due != o.due ? due > o.due : order > o.order; }
};

// A per-frame list: removal leaves a hole that is closed after the frame, so that the order
// of calls stays the order in which components became active.
struct CallList {
    std::vector<Component*> items;
    size_t holes = 0;
    bool movesObjects = false;  // the last pass wrote transforms for at least a quarter of it

    void add(Component* c, int& slot) {
        if (slot >= 0) return;
        slot = int(items.size());
        items.push_back(c);
    }
    void remove(int& slot) {
        if (slot < 0) return;
        items[size_t(slot)] = nullptr;
        slot = -1;
        ++holes;
    }
};

struct WorldState {
    std::vector<std::unique_ptr<GameObject>> roots;
    CallList updates, lateUpdates, fixedUpdates;
    std::vector<Component*> pendingStarts;
    std::vector<std::shared_ptr<Liveness>> destroyNow;
    std::priority_queue<PendingDestroy, std::vector<PendingDestroy>, std::greater<PendingDestroy>> destroyLater;
    uint64_t destroyOrder = 0;
    std::vector<std::function<void(float)>> physicsSteps;
    std::vector<std::function<void()>> endOfFrame, sceneTeardown;
};

// Never destroyed: a program that exits with a scene loaded must not free the lists before
// the components that point into them (nor run components' destructors after the services
// they use are gone). The orderly way out is Engine::shutdown, which unloads the scene first.
inline WorldState& worldState() {
    static WorldState* s = new WorldState;
    return *s;
}

}  // namespace mb::detail
