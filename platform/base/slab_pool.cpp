#include "platform/base/slab_pool.h"

#include <new>

namespace mb::detail {
namespace {

constexpr std::align_val_t kLine{SlabPool::blockBytes};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

std::size_t classOf(std::size_t size) { return (size + SlabPool::blockBytes - 1) / SlabPool::blockBytes; }

// Slabs are cut from regions of 2 MiB. They are not offered to the kernel as huge pages: where
// it defragments for pages asked for that way (Linux's default), the first touch of a region could
// stall for tens of milliseconds while it compacts memory for one, a whole level load's worth;
// a scene's objects and components fit the address cache in small pages all the same.
class SlabRegions {
public:
    static constexpr std::size_t regionBytes = std::size_t(2) << 20;

    char* take() {
        if (used_ + SlabPool::slabBytes > regionBytes || !region_) {
            region_ = newRegion();
            used_ = 0;
        }
        char* slab = region_ + used_;
        used_ += SlabPool::slabBytes;
        return slab;
    }

private:
    static char* newRegion() { return static_cast<char*>(::operator new(regionBytes, kLine)); }

    char* region_ = nullptr;
    std::size_t used_ = 0;
};

char* newSlab() {
    static SlabRegions* regions = new SlabRegions;  // never destroyed, as the pools
    return regions->take();
}

}  // namespace

void* SlabPool::take(std::size_t size, std::align_val_t align) {
    const std::size_t c = classOf(size);
    if (std::size_t(align) > blockBytes) return ::operator new(size, align);
    if (!kPooled || c == 0 || c > classes) return ::operator new(size, kLine);
    SizeClass& k = byClass_[c - 1];
    const std::size_t bytes = c * blockBytes;
    ++k.outstanding;
    if (!k.free.empty()) {
        void* block = k.free.back();
        k.free.pop_back();
        return block;
    }
    if (k.slab < k.slabs.size() && k.used + bytes > slabBytes) {
        ++k.slab;
        k.used = 0;
    }
    if (k.slab == k.slabs.size()) k.slabs.push_back(newSlab());
    void* block = k.slabs[k.slab] + k.used;
    k.used += bytes;
    return block;
}

void SlabPool::give(void* block, std::size_t size, std::align_val_t align) noexcept {
    if (!block) return;
    if (std::size_t(align) > blockBytes) {
        ::operator delete(block, align);  // unsized: clang leaves sized deallocation off by default
        return;
    }
    const std::size_t c = classOf(size);
    if (!kPooled || c == 0 || c > classes) {
        ::operator delete(block, kLine);
        return;
    }
    SizeClass& k = byClass_[c - 1];
    if (--k.outstanding == 0) {
        k.free.clear();
        k.slab = k.used = 0;
    } else {
        k.free.push_back(block);
    }
}

SlabPool& objectPool() {
    static SlabPool* pool = new SlabPool;
    return *pool;
}

SlabPool& componentPool() {
    static SlabPool* pool = new SlabPool;
    return *pool;
}

SlabPool& sequenceFramePool() {
    static SlabPool* pool = new SlabPool;
    return *pool;
}

}  // namespace mb::detail
