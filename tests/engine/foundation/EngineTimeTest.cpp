/*
 * Swaps the engine's millisecond source and checks that readings follow it, that each swap returns
 * the previous source, and that null brings back the default clock.
 */
#include "engine/foundation/EngineTime.h"

#include <gtest/gtest.h>

using namespace KW50;

namespace EngineTimeTestFile
{
namespace
{
// Two fixed, different values show which source answered.
int32_t EngineTimeTestSourceA()
{
    return 111;
}

int32_t EngineTimeTestSourceB()
{
    return 222;
}
} // namespace

TEST(EngineTime, InstalledSourceAnswersAndTheDefaultComesBack)
{
    const TMillisecondSource original = SetMillisecondSource(EngineTimeTestSourceA);
    EXPECT_EQ(GetEngineMilliseconds(), 111);
    EXPECT_EQ(SetMillisecondSource(EngineTimeTestSourceB), &EngineTimeTestSourceA);
    EXPECT_EQ(GetEngineMilliseconds(), 222);
    EXPECT_EQ(SetMillisecondSource(nullptr), &EngineTimeTestSourceB);

    // The default counts from its first reading and never runs backwards.
    const int32_t first = GetEngineMilliseconds();
    EXPECT_GE(first, 0);
    EXPECT_GE(GetEngineMilliseconds(), first);
    // The source is global, so it is put back for later tests.
    SetMillisecondSource(original);
}
} // namespace EngineTimeTestFile
