#include <TarvoZezuzoz/Platform/LargeBlocks.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <malloc.h>

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitizerAllocates = true;
#else
constexpr bool sanitizerAllocates = false;
#endif
#else
constexpr bool sanitizerAllocates = false;
#endif

// Blocks glibc keeps on pages of their own.
std::size_t blocksOnOwnPages()
{
    return mallinfo2().hblks;
}

} // namespace

TEST(LargeBlocks, ALargeBlockFreedLeavesTheNextOnPagesOfItsOwn)
{
    if (sanitizerAllocates)
        GTEST_SKIP() << "the address sanitizer's allocator stands in for glibc's";
    LargeBlocks::keepOnPagesOfTheirOwn();
    constexpr std::size_t picture = 4 * 1024 * 1024;
    // Freeing this one is what raised glibc's threshold past the size of a picture.
    void* volatile first = std::malloc(picture);
    ASSERT_NE(first, nullptr);
    std::free(first);
    const std::size_t before = blocksOnOwnPages();
    void* volatile second = std::malloc(picture);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(blocksOnOwnPages(), before + 1) << "the next picture came from a shared heap";
    void* volatile small = std::malloc(LargeBlocks::ownPagesFrom / 4);
    EXPECT_EQ(blocksOnOwnPages(), before + 1) << "a small block stays in the heap";
    std::free(small);
    std::free(second);
    EXPECT_EQ(blocksOnOwnPages(), before);
}
