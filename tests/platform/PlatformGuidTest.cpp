/*
 * Checks that two identifiers created in a row differ and that the first is not all zeros.
 */
#include "platform/PlatformGuid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace KW50
{
namespace PlatformGuidTestFile
{
namespace
{

TEST(PlatformGuidTest, EveryCallGivesANewNonZeroIdentifier)
{
    // CreatePlatformGuid is given no length, so each buffer must hold kGuidByteCount bytes.
    uint8_t first[kGuidByteCount];
    uint8_t second[kGuidByteCount];
    CreatePlatformGuid(first);
    CreatePlatformGuid(second);
    EXPECT_FALSE(std::all_of(std::begin(first), std::end(first), [](uint8_t b) { return b == 0; }));
    EXPECT_FALSE(std::equal(std::begin(first), std::end(first), std::begin(second)));
}

} // namespace
} // namespace PlatformGuidTestFile
} // namespace KW50
