#include "engine/foundation/ThreadIndex.h"

#include <gtest/gtest.h>

#include <thread>

namespace KW50
{
namespace ThreadIndexTestFile
{
namespace
{

// Whichever thread asks first, only the main thread holds index 0, and the main thread keeps it through
// a second engine start in the same process.
TEST(ThreadIndexTest, OnlyTheMainThreadHoldsIndexZeroWhateverTheOrder)
{
    uint32_t first = kMainThreadIndex;
    std::thread([&] {
        AssignThreadIndex();
        first = GetCurrentThreadIndex();
    }).join();
    EXPECT_NE(first, kMainThreadIndex);

    AssignMainThreadIndex();
    AssignMainThreadIndex();
    EXPECT_EQ(GetCurrentThreadIndex(), kMainThreadIndex);

    uint32_t second = kMainThreadIndex;
    std::thread([&] {
        AssignThreadIndex();
        second = GetCurrentThreadIndex();
    }).join();
    EXPECT_NE(second, kMainThreadIndex);
    EXPECT_NE(second, first);
}

} // namespace
} // namespace ThreadIndexTestFile
} // namespace KW50
