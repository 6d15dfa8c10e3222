/*
 * Calls NewGuid twice and checks that the first result is not made of zero words alone and that
 * the two differ in at least one word.
 */
#include "engine/foundation/Guid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace KW50
{
namespace GuidTestFile
{
namespace
{

TEST(GuidTest, EveryNewGuidDiffers)
{
    TGuid first;
    TGuid second;
    NewGuid(&first);
    NewGuid(&second);
    EXPECT_FALSE(
        std::all_of(std::begin(first.words), std::end(first.words), [](uint32_t w) { return w == 0; }));
    EXPECT_FALSE(std::equal(std::begin(first.words), std::end(first.words), std::begin(second.words)));
}

} // namespace
} // namespace GuidTestFile
} // namespace KW50
