#pragma once
#include <string>
#include <vector>

#include "platform/game.h"

// Copies of a template made once and reused: projectiles, impact effects. Taking one gives the
// next inactive copy (the caller activates it); a copy switches itself off when it is done.
// All pools keep their copies under one object of the scene, "_SmallObjectPoolContainer_".
class SmallObjectPool {
public:
    SmallObjectPool() = default;
    SmallObjectPool(const mb::GameObject* original, int poolSize);

    // The next inactive copy, searching on from the last one taken; when every copy is in use,
    // a warning and an active one.
    mb::GameObject* Get();
    int size() const { return int(cache_.size()); }
    mb::GameObject* copy(int i) const { return cache_[size_t(i)]; }

    static constexpr const char* kContainerName = "_SmallObjectPoolContainer_";
    static mb::GameObject* container();

private:
    std::vector<mb::Ref<mb::GameObject>> cache_;
    int cacheIndex_ = 0;
    std::string name_;
};
