/*
 * Checks the replacement of a file in one step: Open starts a temporary file, Write adds to it,
 * and Commit renames it over the target, which keeps its old content until then. Abandon,
 * destruction without a commit and a failed rename must each leave the target as it was and no
 * extra name in the folder.
 */
#include "platform/PlatformReplaceFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace KW50
{
namespace PlatformReplaceFileTestFile
{
namespace
{

// Gives each test a fresh folder holding only target.sav with "old content", so the list of names
// can be compared exactly.
class ReplaceFile : public testing::Test
{
protected:
    void SetUp() override { m_target = m_folder.Write("target.sav", "old content"); }

    // Every name in the folder; a leftover temporary file would show here.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    TempFolder m_folder;
    std::string m_target;
};

TEST_F(ReplaceFile, TheTargetChangesOnlyAtTheCommit)
{
    PlatformReplaceFile file;
    ASSERT_TRUE(file.Open(m_target.c_str()));
    // The temporary file must share the target's folder, because a rename cannot cross from one
    // file system to another.
    EXPECT_EQ(std::filesystem::path(file.GetTemporaryPath()).parent_path(), m_folder.Path());
    EXPECT_TRUE(file.Write("new ", 4));
    EXPECT_TRUE(file.Write("content", 7));
    EXPECT_EQ(ReadWholeFile(m_target), "old content");
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(ReadWholeFile(m_target), "new content");
    EXPECT_EQ(Names(), std::vector<std::string>{"target.sav"});
}

TEST_F(ReplaceFile, AnAbandonedFileLeavesTheTargetAndNoTrace)
{
    {
        PlatformReplaceFile file;
        ASSERT_TRUE(file.Open(m_target.c_str()));
        EXPECT_TRUE(file.Write("partial", 7));
        file.Abandon();
        // Once abandoned, there is nothing left to commit, and the call must say so.
        EXPECT_FALSE(file.Commit());
    }
    {
        // Leaving the scope without Commit or Abandon makes the destructor do the clean-up.
        PlatformReplaceFile dropped;
        ASSERT_TRUE(dropped.Open(m_target.c_str()));
        EXPECT_TRUE(dropped.Write("partial", 7));
    }
    EXPECT_EQ(ReadWholeFile(m_target), "old content");
    EXPECT_EQ(Names(), std::vector<std::string>{"target.sav"});
}

TEST_F(ReplaceFile, ANewFileIsMadeAndAReplacedOneKeepsItsPermissions)
{
    // With the common umask 022 a new file would get 0644, so finding 0640 afterwards shows that
    // the mode was taken over from the old file.
    chmod(m_target.c_str(), 0640);
    PlatformReplaceFile file;
    ASSERT_TRUE(file.Open(m_target.c_str()));
    // No write came before this commit, so the target ends up empty.
    ASSERT_TRUE(file.Commit());
    struct stat info;
    ASSERT_EQ(stat(m_target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadWholeFile(m_target), "");

    const std::string fresh = m_folder / "fresh.sav";
    // The same object can be opened again after a commit.
    ASSERT_TRUE(file.Open(fresh.c_str()));
    EXPECT_TRUE(file.Write("x", 1));
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(ReadWholeFile(fresh), "x");
}

TEST_F(ReplaceFile, AMissingFolderOrNameIsRefusedWithItsReason)
{
    PlatformReplaceFile file;
    EXPECT_FALSE(file.Open((m_folder / "missing/target.sav").c_str()));
    EXPECT_NE(file.GetError().find("create"), std::string::npos);
    // A path ending in a slash names a folder but no file in it.
    EXPECT_FALSE(file.Open((m_folder.Path() + "/").c_str()));
    EXPECT_FALSE(file.Open(""));
    EXPECT_FALSE(file.Open(nullptr));
    // After a refused Open the object holds no file, so Write and Commit fail too.
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.Commit());
}

TEST_F(ReplaceFile, AFailedRenameLeavesTheTargetAndRemovesTheTemporaryFile)
{
    const std::string folderTarget = m_folder.MakeFolder("folder.sav");
    // A regular file cannot be renamed over a folder, so Open and Write succeed and only Commit
    // fails.
    m_folder.Write("folder.sav/inside", "x");
    PlatformReplaceFile file;
    ASSERT_TRUE(file.Open(folderTarget.c_str()));
    EXPECT_TRUE(file.Write("x", 1));
    EXPECT_FALSE(file.Commit());
    EXPECT_NE(file.GetError().find("rename"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(folderTarget));
    // The two names are target.sav and folder.sav; a leftover temporary file would be a third.
    EXPECT_EQ(Names().size(), 2u);
}

} // namespace
} // namespace PlatformReplaceFileTestFile
} // namespace KW50
