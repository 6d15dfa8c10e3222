/*
 * Checks the size, read and close helpers for file descriptors on a temporary file of ten bytes,
 * which SetUp opens anew for each test.
 */
#include "platform/CrtFiles.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace KW50
{
namespace CrtFilesTestFile
{
namespace
{

class CrtFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        m_descriptor = open(m_folder.Write("data.bin", "0123456789").c_str(), O_RDONLY);
        ASSERT_GE(m_descriptor, 0);
    }
    // A test that has closed the file leaves -1 here, for which the call merely returns -1.
    void TearDown() override { CloseCrtFile(m_descriptor); }

    TempFolder m_folder;
    int m_descriptor = -1;
};

TEST_F(CrtFiles, TheSizeLeavesThePositionWhereItWas)
{
    ASSERT_EQ(lseek(m_descriptor, 3, SEEK_SET), 3);
    EXPECT_EQ(GetCrtFileSize(m_descriptor), 10);
    EXPECT_EQ(lseek(m_descriptor, 0, SEEK_CUR), 3);
    EXPECT_EQ(GetCrtFileSize(-1), -1);
}

TEST_F(CrtFiles, ACheckedReadTakesTheStartOfTheFileOnlyWhenItHoldsEnough)
{
    // Starting at 4 shows both outcomes: 11 bytes are refused with buffer and position untouched,
    // while 10 are read from offset 0.
    ASSERT_EQ(lseek(m_descriptor, 4, SEEK_SET), 4);
    std::string buffer(11, '-');
    EXPECT_EQ(ReadCrtFileChecked(m_descriptor, buffer.data(), 11), 0);
    EXPECT_EQ(buffer, std::string(11, '-'));
    EXPECT_EQ(lseek(m_descriptor, 0, SEEK_CUR), 4);

    EXPECT_EQ(ReadCrtFileChecked(m_descriptor, buffer.data(), 10), 10);
    EXPECT_EQ(buffer, "0123456789-");
}

TEST_F(CrtFiles, ClosingTwiceClosesOnce)
{
    // The caller's variable becomes -1, so a second close cannot hit a reused descriptor number.
    EXPECT_EQ(CloseCrtFile(m_descriptor), 0);
    EXPECT_EQ(m_descriptor, -1);
    EXPECT_EQ(CloseCrtFile(m_descriptor), -1);
    EXPECT_EQ(m_descriptor, -1);
}

} // namespace
} // namespace CrtFilesTestFile
} // namespace KW50
