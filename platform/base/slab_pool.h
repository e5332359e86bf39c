#pragma once
// Memory for things the engine makes and ends all the time and then walks in the order they
// were made: scene objects, components, the frames of timed sequences.
//
// Blocks are cut from slabs by size class (multiples of 64 bytes up to 1 KiB), one after
// another, so that objects made together lie together and a frame's walk over them reads
// memory in order. A class whose blocks have all come back starts again at its first slab:
// the next scene is laid out in order again. Larger blocks come from the heap. Every block is
// aligned to a cache line at least. Main thread only.
//
// Under AddressSanitizer every block comes from the heap, so that a use after free is caught.
#include <array>
#include <cstddef>
#include <new>
#include <vector>

namespace mb::detail {

class SlabPool {
public:
    static constexpr std::size_t blockBytes = 64, classes = 16, slabBytes = 64 * 1024;

    SlabPool() = default;
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;

    // A block of `size` bytes aligned to `align`; alignments beyond a cache line come from the
    // heap. Give it back with the same size and alignment.
    void* take(std::size_t size, std::align_val_t align = std::align_val_t{blockBytes});
    void give(void* block, std::size_t size, std::align_val_t align = std::align_val_t{blockBytes}) noexcept;

private:
    struct SizeClass {
        std::vector<void*> free;
        std::vector<char*> slabs;
        std::size_t slab = 0, used = 0, outstanding = 0;
    };
    std::array<SizeClass, classes> byClass_;
};

// The engine's pools. Never destroyed: blocks may come back during static teardown.
SlabPool& objectPool();
SlabPool& componentPool();
SlabPool& sequenceFramePool();

}  // namespace mb::detail
