/*
 * Fills a fixed ring of inactive copies up front and hands them out in turn. An active copy counts
 * as in use, so switching a copy off is what returns it to the pool.
 */
#include "combat/droids/small_object_pool.h"

#include "platform/game.h"

using namespace mb;

GameObject* SmallObjectPool::container() {
    // Made once and kept; a new scene tears the old one down, so it is made again there.
    static Ref<GameObject> shared;
    if (!shared) shared = World::create(kContainerName);
    return shared;
}

SmallObjectPool::SmallObjectPool(const GameObject* original, int poolSize) {
    if (!original) return;
    name_ = original->name;
    GameObject* holder = container();
    for (int i = 0; i < poolSize; ++i) {
        cache_.emplace_back(World::instantiateInactive(original, name_ + std::to_string(i), holder));
    }
}

// The search wraps round: with 4 copies and cacheIndex_ 3 it tries 3, 0, 1, 2. An empty pool gives
// null.
GameObject* SmallObjectPool::Get() {
    const int n = size();
    if (n == 0) return nullptr;
    for (int k = 0; k < n; ++k) {
        const int i = (cacheIndex_ + k) % n;
        GameObject* o = cache_[size_t(i)];
        if (o && !o->activeSelf()) {
            cacheIndex_ = (i + 1) % n;
            return o;
        }
    }
    mb::log("Spawn of " + name_ + " exceeds cache size of " + std::to_string(n) + "! Reusing already active object.");
    GameObject* o = cache_[size_t(cacheIndex_)];
    // Moving on here makes repeated overflows take a different copy each time.
    cacheIndex_ = (cacheIndex_ + 1) % n;
    return o;
}
