// The pool scene objects, components and sequence frames come from: aligned blocks, laid out
// in the order they are taken, reused, and laid out from the start again once all are back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/base/slab_pool.h"
#include "platform/core/class_builder.h"
#include "platform/core/component.h"

namespace mb::detail {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // every block from the heap, so that the sanitizer sees misuse
#else
constexpr bool kPooled = true;
#endif

bool aligned(void* p) { return reinterpret_cast<std::uintptr_t>(p) % SlabPool::blockBytes == 0; }

TEST(SlabPool, EveryBlockIsAlignedToACacheLine) {
    SlabPool pool;
    for (std::size_t size : {std::size_t(1), std::size_t(64), std::size_t(65), std::size_t(200), std::size_t(1024),
                             std::size_t(1025), std::size_t(100000)}) {
        void* p = pool.take(size);
        EXPECT_TRUE(aligned(p)) << size;
        pool.give(p, size);
    }
}

TEST(SlabPool, BlocksTakenOneAfterAnotherLieSideBySide) {
    if (!kPooled) GTEST_SKIP() << "not pooled under AddressSanitizer";
    SlabPool pool;
    std::vector<char*> blocks;
    for (int i = 0; i < 100; ++i) blocks.push_back(static_cast<char*>(pool.take(192)));
    int adjacent = 0;
    for (std::size_t i = 1; i < blocks.size(); ++i) adjacent += blocks[i] == blocks[i - 1] + 192;
    EXPECT_EQ(adjacent, 99);  // 100 blocks of 192 bytes fit one slab
    for (char* b : blocks) pool.give(b, 192);
}

TEST(SlabPool, AGivenBlockIsReusedAndAllBackStartsAgainFromTheFirst) {
    if (!kPooled) GTEST_SKIP() << "not pooled under AddressSanitizer";
    SlabPool pool;
    void* first = pool.take(64);
    void* second = pool.take(64);
    pool.give(second, 64);
    EXPECT_EQ(pool.take(64), second);  // reused while others are out

    // Many more than a slab holds, all given back: the next wave starts at the first block.
    std::vector<void*> wave;
    for (int i = 0; i < 5000; ++i) wave.push_back(pool.take(64));
    pool.give(first, 64);
    pool.give(second, 64);
    for (void* p : wave) pool.give(p, 64);
    EXPECT_EQ(pool.take(64), first);
}

TEST(SlabPool, SizesOfOneClassShareItsBlocks) {
    if (!kPooled) GTEST_SKIP() << "not pooled under AddressSanitizer";
    SlabPool pool;
    void* a = pool.take(100);
    pool.give(a, 100);
    // 100 and 128 bytes both take two lines; the first block is reused by either.
    void* b = pool.take(128);
    EXPECT_EQ(a, b);
    pool.give(b, 128);
}

// A component aligned beyond a cache line still gets memory aligned as it asks.
struct alignas(256) WideComponent : Component {
    MB_CLASS(WideComponent, Component)
public:
    float lanes[64] = {};
};
MB_REGISTER(WideComponent) {}

TEST(SlabPool, ComponentsAlignedBeyondALineAreAlignedAsTheyAsk) {
    auto object = std::make_unique<GameObject>("wide");
    for (int i = 0; i < 4; ++i) {
        auto* c = object->addComponent<WideComponent>();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c) % alignof(WideComponent), 0u);
    }
    EXPECT_EQ(object->components().size(), 4u);  // freed with the object, through the heap
}

}  // namespace
}  // namespace mb::detail
