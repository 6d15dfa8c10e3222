/*
 * Pins down the bytes a PreferenceStore leaves on disk and how CStdioFileEx writes and reads text
 * in its encodings. The store tests set values on a path in a fresh temporary folder, save, and
 * compare the raw file, so encoding, line ends and key order are checked together. The last test
 * leaves the store out and sends one text through the file class, once for each of two code pages.
 */
#include "game/telemetry/PreferenceStore.h"

#include "game/telemetry/CStdioFileEx.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace PreferenceStoreTestFile
{
namespace
{

using namespace std::string_literals;

// The UTF-16 little-endian bytes of an ASCII text.
std::string Utf16(const std::string& ascii)
{
    std::string bytes;
    for (char c : ascii)
    {
        // The low byte comes first, so 'A' becomes 41 00. A zero high byte is right for ASCII
        // only; the bytes of a longer UTF-8 character would come out as separate wrong characters.
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

const std::string kByteOrderMark = "\xFF\xFE";

TEST(PreferenceStoreTest, SavesUtf16LinesInKeyOrderAfterAByteOrderMark)
{
    TempFolder folder;
    PreferenceStore store(folder / "prefs.txt");
    // The count goes in first but is expected second in the file, as visit_count, so the order
    // comes from the keys and not from the calls.
    store.SetCount(3);
    store.Set("application_instance_id", "12");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(ReadWholeFile(folder / "prefs.txt"),
              kByteOrderMark + Utf16("application_instance_id=12\r\nvisit_count=3\r\n"));
}

TEST(PreferenceStoreTest, AnEmptyStoreSavesAnEmptyFile)
{
    TempFolder folder;
    // Earlier content shows that saving nothing still empties the file, and that not even a byte
    // order mark is left.
    folder.Write("prefs.txt", "old content");
    PreferenceStore store(folder / "prefs.txt");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(ReadWholeFile(folder / "prefs.txt"), "");
}

TEST(PreferenceStoreTest, ValuesAreWrittenUnchangedAndReadBackLineByLine)
{
    TempFolder folder;
    PreferenceStore store(folder / "prefs.txt");
    store.Set("a", "x=y");
    store.Set("b", "two\nlines");
    store.Set("c", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB2");
    store.Set("a", "x=y=z");
    EXPECT_EQ(store.Get("a", "none"), "x=y=z");
    EXPECT_EQ(store.Get("missing", "none"), "none");
    ASSERT_TRUE(store.Save());

    std::string bytes = *ReadWholeFile(folder / "prefs.txt");
    // Two bytes of mark, then nine characters of two bytes each, line end included: 20 bytes.
    EXPECT_EQ(bytes.substr(0, 2 + 2 * 9), kByteOrderMark + Utf16("a=x=y=z\r\n"));
    // The s suffix keeps the zero bytes; a plain literal would end at the first one. The last
    // character, U+1F3B2, becomes the pair D83C DFB2.
    EXPECT_NE(bytes.find("\xE9\x00t\x00\xE9\x00 \x00\x3C\xD8\xB2\xDF\r\x00\n\x00"s), std::string::npos)
        << "the non-ASCII value in UTF-16, a surrogate pair included";

    CStdioFileEx file(CStdioFileEx::kSystemCodePage, '#', false);
    ASSERT_TRUE(file.Open((folder / "prefs.txt").c_str(), CStdioFile::modeRead));
    EXPECT_TRUE(file.IsUnicodeText());
    std::string line;
    std::vector<std::string> lines;
    while (file.ReadString(line))
        lines.push_back(line);
    // A line break inside a value is not escaped, so the value of b comes back as two lines.
    EXPECT_EQ(lines, (std::vector<std::string>{"a=x=y=z", "b=two", "lines",
                                               "c=\xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB2"}));
}

TEST(PreferenceStoreTest, AFileThatCannotBeCreatedIsNotSaved)
{
    TempFolder folder;
    // A plain file stands where the path needs a folder, so creating the file must fail.
    folder.Write("blocker", "a file");
    PreferenceStore store(folder / "blocker/prefs.txt");
    store.Set("key", "value");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "File not saved! \n");
    EXPECT_EQ(store.Get("key", ""), "value");
}

TEST(PreferenceStoreTest, EightBitFilesKeepTheirBytesAndMarkUtf8)
{
    TempFolder folder;
    for (int32_t codePage : {CStdioFileEx::kSystemCodePage, CStdioFileEx::kUtf8CodePage})
    {
        SCOPED_TRACE(codePage);
        {
            // The inner scope destroys the writer before the file is read back.
            CStdioFileEx file(codePage, '#', true);
            ASSERT_TRUE(
                file.Open((folder / "text.txt").c_str(), CStdioFile::modeCreate | CStdioFile::modeWrite));
            EXPECT_FALSE(file.IsUnicodeText());
            file.WriteString("caf\xC3\xA9\r\n");
            file.WriteString("end");
        }
        const std::string mark = codePage == CStdioFileEx::kUtf8CodePage ? "\xEF\xBB\xBF" : "";
        EXPECT_EQ(ReadWholeFile(folder / "text.txt"), mark + "caf\xC3\xA9\r\nend");

        CStdioFileEx file(codePage, '#', false);
        ASSERT_TRUE(file.Open((folder / "text.txt").c_str(), CStdioFile::modeRead));
        std::string line;
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_EQ(line, "caf\xC3\xA9");
        ASSERT_TRUE(file.ReadString(line));
        // The last line has no line end and is still delivered; only the read after it fails.
        EXPECT_EQ(line, "end");
        EXPECT_FALSE(file.ReadString(line));
    }
}

} // namespace
} // namespace PreferenceStoreTestFile
} // namespace Skarvelans
