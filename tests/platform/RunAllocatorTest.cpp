// The header comes first: it must find out by itself which C library it is built with.
#include "platform/RunAllocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

// A run without windows merges small blocks with their free neighbours as they are freed:
// none waits on a list of its size for a later pass.
TEST(RunAllocator, SmallBlocksFreedAreMergedAtOnce)
{
#ifdef __GLIBC__
    ps::UseShortRunAllocator();
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i)
        blocks.push_back(std::malloc(24));
    for (void* block : blocks)
        std::free(block);
    EXPECT_EQ(mallinfo2().fsmblks, 0u);
#else
    GTEST_SKIP() << "the allocator settings are those of the GNU C library";
#endif
}
