/*
 * Checks that the program's folder is an absolute path with a closing slash.
 */
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace KW50
{
namespace ProgramFolderTestFile
{
namespace
{

TEST(ProgramFolderTest, IsTheAbsoluteFolderOfTheRunningProgram)
{
    std::string folder = GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_EQ(folder.back(), '/');
    // The name is appended directly, which works only with that slash.
    EXPECT_TRUE(std::filesystem::exists(folder + "test_platform"));
}

} // namespace
} // namespace ProgramFolderTestFile
} // namespace KW50
