/*
 * Checks a name hash that multiplies by 31, adds each byte and ignores ASCII case.
 */
#include "game/shell/HashNameNoCase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Skarvelans
{
namespace HashNameNoCaseTestFile
{
namespace
{

TEST(HashNameNoCaseTest, CaseOfAsciiLettersIsIgnoredAndLongNamesWrap)
{
    EXPECT_EQ(HashNameNoCase(""), 0);
    EXPECT_EQ(HashNameNoCase("ab"), 3105); // 97 * 31 + 98
    EXPECT_EQ(HashNameNoCase("Farm"), HashNameNoCase("farm"));
    EXPECT_EQ(HashNameNoCase("FARM_2"), HashNameNoCase("farm_2"));
    // Bytes above 127 count as unsigned and are not folded.
    EXPECT_EQ(HashNameNoCase("\xC3\x84"), 0xC3 * 31 + 0x84);

    // At 200 characters the hash overflows many times. The expected value is therefore masked to
    // 32 bits at each step, and the final casts reinterpret it as a signed int.
    const std::string longName(200, 'x');
    uint64_t expected = 0;
    for (char c : longName)
        expected = (expected * 31 + static_cast<unsigned char>(c)) & 0xFFFFFFFFu;
    EXPECT_EQ(HashNameNoCase(longName.c_str()), static_cast<int>(static_cast<uint32_t>(expected)));
}

} // namespace
} // namespace HashNameNoCaseTestFile
} // namespace Skarvelans
