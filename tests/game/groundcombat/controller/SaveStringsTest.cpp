/*
 * Checks the bytes that WriteFileString produces and how ReadFileString takes them back, with save
 * files held in memory. A text is a four-byte count, low byte first, then that many bytes without
 * a terminator.
 */
#include "game/groundcombat/controller/SaveStrings.h"

#include "game/campaign/SaveFile.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace SaveStringsTestFile
{
namespace
{

using KW50::str;

std::string BytesOf(const SaveFile& file)
{
    return std::string(file.GetMemoryBytes().begin(), file.GetMemoryBytes().end());
}

// Returns the file it was given, so that opening and reading fit in one expression.
SaveFile& OpenOver(SaveFile& file, const std::string& bytes)
{
    file.OpenMemoryForReading(std::vector<uint8_t>(bytes.begin(), bytes.end()), SAVE_FILE_VERSION);
    return file;
}

TEST(SaveStrings, AnEmptyTextIsFourZeroBytes)
{
    SaveFile out;
    out.OpenMemoryForWriting();
    WriteFileString("", out);
    EXPECT_EQ(BytesOf(out), std::string(4, '\0'));

    SaveFile in;
    str text = "old";
    ReadFileString(OpenOver(in, BytesOf(out)), text);
    EXPECT_EQ(text, str());
    EXPECT_TRUE(in.IsGood());
}

TEST(SaveStrings, TextsKeepTheirByteCountAndOrder)
{
    // "Sæter" has five characters and six bytes.
    SaveFile out;
    out.OpenMemoryForWriting();
    WriteFileString("Sæter", out);
    WriteFileString("arctic", out);
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end: 4 + 6 + 4 + 6 = 20. The literal is split before "arctic" since its "a" would otherwise
    // be read as part of the hex escape.
    EXPECT_EQ(BytesOf(out), std::string("\x06\x00\x00\x00Sæter\x06\x00\x00\x00"
                                        "arctic",
                                        20));

    SaveFile in;
    OpenOver(in, BytesOf(out));
    str first;
    str second;
    ReadFileString(in, first);
    ReadFileString(in, second);
    EXPECT_EQ(first, str("Sæter"));
    EXPECT_EQ(second, str("arctic"));
    EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(SaveStrings, ATruncatedTextReadsAsEmptyAndMarksTheFileBad)
{
    // The first case has two of the four count bytes; the second announces 5 bytes and holds 3.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"count cut short", std::string("\x05\x00", 2)},
        {"text cut short", std::string("\x05\x00\x00\x00"
                                       "abc",
                                       7)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SaveFile in;
        // Starts filled, so a failed read must clear it.
        str text = "old";
        ReadFileString(OpenOver(in, c.bytes), text);
        EXPECT_EQ(text, str());
        EXPECT_FALSE(in.IsGood());
    }
}

} // namespace
} // namespace SaveStringsTestFile
} // namespace Skarvelans
