/*
 * Follows an in-memory file buffer on two levels: directly, where size, position and capacity are
 * compared after each write, and through TFile, where the name "buffer:" opens a stream held in
 * memory. The second test keeps one stream open through writing, seeking, overwriting and reading,
 * so each step relies on the position left by the one before it.
 */
#include "engine/foundation/TStringFileData.h"

#include "engine/foundation/TFile.h"
#include "engine/foundation/str.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <string>

namespace KW50
{
namespace TStringFileDataTestFile
{
namespace
{

TEST(TStringFileDataTest, GrowsByDoublingOrByTwiceTheWrite)
{
    TStringFileData buffer;
    ASSERT_TRUE(buffer.Open(str(), kFileModeWrite));
    EXPECT_EQ(buffer.GetBuffer(), nullptr) << "nothing is allocated before the first write";

    struct TStep
    {
        int32_t bytes;
        uint32_t capacity;
    };
    // 3 bytes reserve twice 3; 10 more need 13, above twice 6, so 12 + 2 x 10; 5 more fit; 20 more double.
    const TStep steps[] = {{3, 6}, {10, 32}, {5, 32}, {20, 64}};
    int32_t size = 0;
    for (const TStep& step : steps)
    {
        std::string bytes(static_cast<size_t>(step.bytes), static_cast<char>('a' + size % 26));
        EXPECT_EQ(buffer.Write(bytes.data(), step.bytes), step.bytes);
        size += step.bytes;
        EXPECT_EQ(buffer.GetCapacity(), step.capacity) << "after " << size << " bytes";
        EXPECT_EQ(buffer.GetSize(), size);
        EXPECT_EQ(buffer.Tell(), size);
    }
}

TEST(TStringFileDataTest, BufferStreamGivesBackWhatWasWritten)
{
    TFile file;
    ASSERT_TRUE(file.Open("buffer:", kFileModeWrite));
    EXPECT_EQ(file.GetBufferText(), str());
    FilePutStr(&file, "abc");
    FilePuts(&file, "defghijklm");
    EXPECT_EQ(file.GetBufferText(), str("abcdefghijklm"));

    // Writing after a seek overwrites and extends.
    file.Seek(-2, kSeekEnd);
    // The text is 13 bytes long, so the seek leaves the position at 11: L and M replace bytes 11
    // and 12, and N becomes the 14th byte.
    FilePuts(&file, "LMN");
    EXPECT_EQ(file.GetBufferText(), str("abcdefghijkLMN"));

    file.Seek(0, kSeekStart);
    char bytes[32] = {};
    EXPECT_EQ(file.Read(bytes, 32), 14);
    EXPECT_TRUE(file.Eof());
    // Asking for 32 bytes when 14 remain sets the end state. Stepping back one byte clears it and
    // makes N readable once more.
    file.Unget();
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ(FileGetc(&file), 'N');
    EXPECT_EQ(FileGetc(&file), -1);

    // Opening again starts empty.
    ASSERT_TRUE(file.Open("buffer:", kFileModeWrite));
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.GetBuffer(), nullptr);
}

} // namespace
} // namespace TStringFileDataTestFile
} // namespace KW50
