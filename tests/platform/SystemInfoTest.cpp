/*
 * Checks the readers of processor, memory, system and language details. The two file readers take
 * a path, so they get small texts in the layout of Linux's /proc files with known answers. The
 * calls without a path ask the running machine, where only general properties can be checked.
 */
#include "platform/SystemInfo.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace KW50
{
namespace SystemInfoTestFile
{
namespace
{

TEST(SystemInfoTest, ProcessorNameIsTheFirstModelName)
{
    // Two processors with different names show that the first wins, and the blanks after it must
    // be trimmed.
    TempFolder folder;
    const std::string path = folder.Write("cpuinfo", "processor\t: 0\n"
                                                     "vendor_id\t: SomeVendor\n"
                                                     "model name\t: Example CPU @ 3.00GHz  \n"
                                                     "\n"
                                                     "processor\t: 1\n"
                                                     "model name\t: Other CPU\n");
    EXPECT_EQ(ReadProcessorName(path), "Example CPU @ 3.00GHz");
    EXPECT_EQ(ReadProcessorName(folder.Write("armcpuinfo", "processor\t: 0\nBogoMIPS\t: 50.00\n")), "");
    EXPECT_EQ(ReadProcessorName(folder / "missing"), "");
}

TEST(SystemInfoTest, MemoryIsReadInBytesAndOnlyWhenComplete)
{
    TempFolder folder;
    // SwapCached comes before SwapTotal and must not be mistaken for it. The figures are in units
    // of 1024 bytes, so 16318712 becomes 16710361088.
    const std::string path = folder.Write("meminfo", "MemTotal:       16318712 kB\n"
                                                     "MemFree:         1000000 kB\n"
                                                     "SwapCached:            0 kB\n"
                                                     "SwapTotal:       2097148 kB\n"
                                                     "SwapFree:        2097000 kB\n");
    uint64_t memory = 1, swap = 2, freeSwap = 3;
    ASSERT_TRUE(ReadMemory(path, &memory, &swap, &freeSwap));
    EXPECT_EQ(memory, 16318712ull * 1024);
    EXPECT_EQ(swap, 2097148ull * 1024);
    EXPECT_EQ(freeSwap, 2097000ull * 1024);

    memory = 1;
    // MemTotal is readable here but the swap total is not a number, so memory may be stored only
    // after all three values have been read.
    const std::string noSwap = folder.Write("noswap", "MemTotal: 1024 kB\nSwapTotal: x kB\n");
    EXPECT_FALSE(ReadMemory(noSwap, &memory, &swap, &freeSwap));
    EXPECT_FALSE(ReadMemory(folder / "missing", &memory, &swap, &freeSwap));
    EXPECT_EQ(memory, 1u) << "a failed read leaves the results alone";
}

TEST(SystemInfoTest, ThisMachineDescribesItself)
{
    EXPECT_FALSE(PlatformMachineName().empty());
    // rfind limited to position 0 tests whether the text starts with "Linux ".
    EXPECT_EQ(PlatformOperatingSystem().rfind("Linux ", 0), 0u);
    uint64_t memory = 0, swap = 0, freeSwap = 0;
    ASSERT_TRUE(PlatformGetMemory(&memory, &swap, &freeSwap));
    EXPECT_GT(memory, 0u);
    // Also holds on a machine without swap, where both are 0.
    EXPECT_LE(freeSwap, swap);
}

TEST(SystemInfoTest, LanguageComesFromLang)
{
    ScopedEnvironment lang("LANG", std::string("nb_NO.UTF-8"));
    EXPECT_EQ(PlatformLanguage(), "nb_NO.UTF-8");
    // Changes the variable again while the first change is in force; the different answer shows
    // that the language is not remembered from the earlier call.
    ScopedEnvironment noLang("LANG", std::nullopt);
    EXPECT_EQ(PlatformLanguage(), "");
}

} // namespace
} // namespace SystemInfoTestFile
} // namespace KW50
