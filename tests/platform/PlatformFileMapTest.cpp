/*
 * Checks file mapping and path access against real files in a temporary folder, and a stdio stream
 * that collects its output in memory. The mapping tests compare size and content, then the state
 * after closing and after failed opens.
 */
#include "platform/PlatformFileMap.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformMemoryStream.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace KW50
{
namespace PlatformFileMapTestFile
{
namespace
{

TEST(PlatformFileMapTest, MapsTheWholeFile)
{
    TempFolder folder;
    // The length is given because the bytes contain a zero; without it the string would end after
    // the first four characters.
    const std::string bytes("MWPK\0\x01\x02 tail", 12);
    std::string path = folder.Write("data.mwp", bytes);

    PlatformFileMap map;
    ASSERT_TRUE(map.Open(path.c_str()));
    ASSERT_EQ(map.GetSize(), bytes.size());
    EXPECT_EQ(std::memcmp(map.GetData(), bytes.data(), bytes.size()), 0);

    map.Close();
    EXPECT_EQ(map.GetData(), nullptr);
    EXPECT_EQ(map.GetSize(), 0u);
}

TEST(PlatformFileMapTest, EmptyFileOpensWithoutDataAndOthersFail)
{
    TempFolder folder;
    std::string empty = folder.Write("empty.mwp", "");

    PlatformFileMap map;
    EXPECT_TRUE(map.Open(empty.c_str()));
    // An empty file opens successfully yet has no data pointer, so success must be judged by the
    // result of Open and not by GetData.
    EXPECT_EQ(map.GetData(), nullptr);
    EXPECT_EQ(map.GetSize(), 0u);

    EXPECT_FALSE(map.Open((folder / "missing.mwp").c_str()));
    EXPECT_FALSE(map.Open(folder.Path().c_str())) << "a folder is not mapped";
    EXPECT_FALSE(map.Open(""));
    EXPECT_FALSE(map.Open(nullptr));
}

TEST(PlatformFilesTest, AccessTestsNeedAnExistingPath)
{
    TempFolder folder;
    std::string file = folder.Write("a.txt", "a");
    EXPECT_TRUE(IsPathReadable(file.c_str()));
    EXPECT_TRUE(IsPathReadWritable(file.c_str()));
    EXPECT_TRUE(IsPathReadWritable(folder.Path().c_str()));
    EXPECT_FALSE(IsPathReadable((folder / "b.txt").c_str()));
    EXPECT_FALSE(IsPathReadWritable((folder / "b.txt").c_str()));
    EXPECT_FALSE(IsPathReadable(""));
}

TEST(PlatformMemoryStreamTest, CollectsEveryByteWritten)
{
    PlatformMemoryStream stream;
    std::FILE* file = stream.Open();
    ASSERT_NE(file, nullptr);
    std::fputs("<a>", file);
    // A zero byte in the middle shows that the result is measured by what was written and not by a
    // terminator.
    std::fputc('\0', file);
    std::fprintf(file, "%d%%", 42);
    // The literal is split because "\042" would be read as a single octal escape. The length is 3
    // + 1 + 3 = 7.
    EXPECT_EQ(stream.Finish(), std::string("<a>\0"
                                           "42%",
                                           7));
    EXPECT_EQ(stream.Finish(), "") << "a finished stream is empty";
}

} // namespace
} // namespace PlatformFileMapTestFile
} // namespace KW50
