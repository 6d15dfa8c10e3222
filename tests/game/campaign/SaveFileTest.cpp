/*
 * Tests how a save is written and read back: its header, its fields, the refusal of damaged data,
 * the optional tagged sections, and the rule that a failed write leaves the previous file alone. A
 * save is opened, its fields are written or read in one fixed order, and Close gives the final
 * verdict; an error met earlier stays with the file until then. The same field calls run on disk
 * files and on memory buffers, where a test can compose exact bytes. SaveFailureTest keeps a copy
 * of an earlier save to compare with after a failed attempt.
 */
#include "game/campaign/SaveFile.h"

#include "tests/game/campaign/SaveTestSupport.h"
#include "tests/support/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace SaveFileTestFile
{
namespace
{

using KW50::str;

class SaveFileTest : public SaveWorldTest
{
protected:
    // Writes a save with the usual header and the body the function writes; answers Close's verdict.
    template <typename Body>
    bool WriteSave(const std::string& path, Body body, const std::string& name = "Quicksave")
    {
        // The results of the single writes in the body go unchecked here: an error met while
        // writing stays with the file, and Close reports it.
        SaveFile file;
        if (!file.OpenForWriting(path.c_str(), name.c_str(), "09:05 01 Sep 1979", "18:30 13 Dec 2024",
                                 1250000, 1))
            return false;
        body(file);
        return file.Close();
    }
};

// --- Header ---

TEST_F(SaveFileTest, NewSaveBeginsWithMagicAndVersionAndLaysOutTheHeader)
{
    const std::string path = m_world / "a.sav";
    ASSERT_TRUE(WriteSave(
        path, [](SaveFile&) {}, ""));
    const std::string bytes = ReadWholeFile(path).value();
    // The length 8 has to be given because the literal holds zero bytes. The first four bytes are
    // the magic and the next four the version, lowest byte first: 0x4B is 75.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x6B\x73\x61\x76\x4B\x00\x00\x00", 8));
    // An empty save name is the four zero bytes of its count and nothing else.
    EXPECT_EQ(bytes.substr(8, 4), std::string(4, '\0'));
    EXPECT_EQ(bytes, HeaderBytes(SAVE_FILE_VERSION, ""));
}

TEST_F(SaveFileTest, ReadingFillsTheHeaderAndStopsAtTheBody)
{
    const std::string path = m_world / "a.sav";
    ASSERT_TRUE(WriteSave(path, [](SaveFile& file) { file.WriteInt32(-7); }));
    SaveFile file;
    ASSERT_TRUE(file.OpenForReading(path.c_str()));
    EXPECT_TRUE(file.isReading);
    EXPECT_EQ(file.version, SAVE_FILE_VERSION);
    EXPECT_EQ(file.saveName, str("Quicksave"));
    EXPECT_EQ(file.gameDate, str("09:05 01 Sep 1979"));
    EXPECT_EQ(file.realTime, str("18:30 13 Dec 2024"));
    EXPECT_EQ(file.funds, 1250000);
    EXPECT_EQ(file.difficulty, 1);
    int32_t value = 0;
    // The first field read after opening is the first one the body wrote, so opening has consumed
    // exactly the header.
    EXPECT_TRUE(file.ReadInt32(value));
    EXPECT_EQ(value, -7);
    EXPECT_EQ(file.BytesLeft(), 0u);
    EXPECT_TRUE(file.Close());
    // Closing releases the header texts.
    EXPECT_EQ(file.saveName, str());
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(SaveFileTest, OnlyVersions73To75AreRead)
{
    const struct
    {
        int32_t version;
        bool read;
    } cases[] = {{72, false}, {73, true}, {74, true}, {75, true}, {76, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        const std::string path = m_world.Write("v.sav", HeaderBytes(c.version));
        SaveFile file;
        EXPECT_EQ(file.OpenForReading(path.c_str()), c.read);
        EXPECT_EQ(file.IsOpen(), c.read);
        // The version is filled in even when the file is refused, so a caller can still tell which
        // version it met.
        EXPECT_EQ(file.version, c.version);
    }
}

TEST_F(SaveFileTest, FilesThatAreNoSavesAreRefused)
{
    std::string header = HeaderBytes(SAVE_FILE_VERSION);
    // Stored lowest byte first, the wrong magic differs from the right one in its first byte
    // alone, 0x6C for 0x6B. The cut header lacks one byte, and the last case promises 1000 bytes
    // of name where 3 follow.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"wrong magic", Int32Bytes(0x7661736C) + header.substr(4)},
        {"a header cut short", header.substr(0, header.size() - 1)},
        {"a name longer than the file",
         Int32Bytes(SAVE_FILE_MAGIC) + Int32Bytes(75) + Int32Bytes(1000) + "abc"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = m_world.Write("bad.sav", c.bytes);
        SaveFile file;
        EXPECT_FALSE(file.OpenForReading(path.c_str()));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.saveName, str());
    }
    SaveFile file;
    EXPECT_FALSE(file.OpenForReading((m_world / "missing.sav").c_str()));
    // On Linux a folder can be opened read-only, so opening alone does not prove that there is a
    // file to read.
    EXPECT_FALSE(file.OpenForReading(m_world.Path().c_str()));
}

// --- Fields ---

TEST_F(SaveFileTest, FieldsComeBackInOrderFromFileAndMemory)
{
    // This body and the check below mirror each other field by field. The fields carry no type or
    // name of their own, so reading them in another order would take the wrong bytes.
    auto writeBody = [](SaveFile& file)
    {
        file.WriteInt32(-2);
        file.WriteUInt32(0xFFFFFFFEu);
        file.WriteFloat(1.5f);
        file.WriteBool(true);
        file.WriteByte(0xAB);
        file.WriteString("Ingrid Bjørnstad");
        file.WriteString("");
        file.WriteBytes("xyz", 3);
    };
    auto checkBody = [](SaveFile& file)
    {
        int32_t i = 0;
        uint32_t u = 0;
        float f = 0;
        bool b = false;
        uint8_t byte = 0;
        str text = "old";
        str empty = "old";
        char raw[3] = {};
        EXPECT_TRUE(file.ReadInt32(i));
        EXPECT_TRUE(file.ReadUInt32(u));
        EXPECT_TRUE(file.ReadFloat(f));
        EXPECT_TRUE(file.ReadBool(b));
        EXPECT_TRUE(file.ReadByte(byte));
        EXPECT_TRUE(file.ReadString(text));
        EXPECT_TRUE(file.ReadString(empty));
        EXPECT_TRUE(file.ReadBytes(raw, 3));
        EXPECT_EQ(i, -2);
        EXPECT_EQ(u, 0xFFFFFFFEu);
        EXPECT_EQ(f, 1.5f);
        EXPECT_TRUE(b);
        EXPECT_EQ(byte, 0xAB);
        EXPECT_EQ(text, str("Ingrid Bjørnstad"));
        EXPECT_EQ(empty, str());
        EXPECT_EQ(std::string(raw, 3), "xyz");
        EXPECT_EQ(file.BytesLeft(), 0u);
        EXPECT_TRUE(file.Close());
    };

    const std::string path = m_world / "fields.sav";
    ASSERT_TRUE(WriteSave(path, writeBody));
    SaveFile fromFile;
    ASSERT_TRUE(fromFile.OpenForReading(path.c_str()));
    checkBody(fromFile);

    SaveFile memory;
    memory.OpenMemoryForWriting();
    writeBody(memory);
    EXPECT_TRUE(memory.Close());
    // The multi-byte text is stored with its byte count.
    EXPECT_EQ(ToString(memory.GetMemoryBytes()).substr(14, 4), Int32Bytes(17));
    SaveFile fromMemory;
    // Memory bytes carry no header, so the caller has to pass the version along with them.
    fromMemory.OpenMemoryForReading(memory.GetMemoryBytes(), 74);
    EXPECT_EQ(fromMemory.version, 74);
    checkBody(fromMemory);
}

TEST_F(SaveFileTest, ABodyLargerThanTheBuffersReadsBack)
{
    const std::string path = m_world / "large.sav";
    constexpr int32_t kCount = 100000;
    constexpr int32_t kTextEvery = 7;
    const std::string block(300000, 'q');
    ASSERT_TRUE(WriteSave(path,
                          [&](SaveFile& file)
                          {
                              for (int32_t i = 0; i < kCount; ++i)
                              {
                                  file.WriteInt32(i);
                                  // Texts of odd lengths land across the read-ahead's edges.
                                  if (i % kTextEvery == 0)
                                      file.WriteString(std::to_string(i).c_str());
                              }
                              file.WriteBytes(block.data(), block.size());
                              file.WriteInt32(-1);
                          }));
    SaveFile file;
    ASSERT_TRUE(file.OpenForReading(path.c_str()));
    int32_t value = 0;
    str text;
    for (int32_t i = 0; i < kCount; ++i)
    {
        ASSERT_TRUE(file.ReadInt32(value));
        ASSERT_EQ(value, i);
        if (i % kTextEvery == 0)
        {
            ASSERT_TRUE(file.ReadString(text));
            ASSERT_EQ(text, str(std::to_string(i).c_str()));
        }
    }
    std::string readBlock(block.size(), '\0');
    ASSERT_TRUE(file.ReadBytes(readBlock.data(), readBlock.size()));
    EXPECT_EQ(readBlock, block);
    EXPECT_TRUE(file.ReadInt32(value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(file.Close());

    // Skipping the block lands on the field after it as well.
    ASSERT_TRUE(file.OpenForReading(path.c_str()));
    // The first skip ends two bytes before the block, inside the last number, and the second
    // crosses the block and lands on the closing -1. Skipping counts bytes and knows nothing of
    // fields.
    ASSERT_TRUE(file.Skip(file.BytesLeft() - block.size() - sizeof(int32_t) - 2));
    ASSERT_TRUE(file.Skip(2 + block.size()));
    EXPECT_TRUE(file.ReadInt32(value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(file.Close());
}

TEST_F(SaveFileTest, AZeroByteEndsAStoredTextButItsBytesAreConsumed)
{
    SaveFile file;
    // The count is 5, so all five bytes are passed over although the text ends after ab. Stopping
    // at the zero would leave cd at the front of the next number.
    file.OpenMemoryForReading(ToVector(StringBytes(std::string("ab\0cd", 5)) + Int32Bytes(9)), 75);
    str text;
    EXPECT_TRUE(file.ReadString(text));
    EXPECT_EQ(text, str("ab"));
    int32_t next = 0;
    EXPECT_TRUE(file.ReadInt32(next));
    EXPECT_EQ(next, 9);
}

// --- Damaged files ---

TEST_F(SaveFileTest, ASaveCutInItsBodyFailsTheLoad)
{
    const std::string path = m_world / "cut.sav";
    ASSERT_TRUE(WriteSave(path,
                          [](SaveFile& file)
                          {
                              for (int32_t i = 0; i < 100000; ++i)
                                  file.WriteInt32(i);
                          }));
    // Two bytes off the end leave the 99999 numbers from 0 to 99998 whole and half of the last
    // one. The header is intact, so opening still succeeds and it is the loop that meets the
    // damage.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 2);
    SaveFile file;
    ASSERT_TRUE(file.OpenForReading(path.c_str()));
    int32_t value = 0;
    int32_t read = 0;
    while (file.ReadInt32(value))
        ++read;
    EXPECT_EQ(read, 99999);
    EXPECT_EQ(value, 99998);
    EXPECT_FALSE(file.IsGood());
    EXPECT_FALSE(file.Close());
}

TEST_F(SaveFileTest, AShortReadMarksTheFileBadAndLeavesValuesAlone)
{
    SaveFile file;
    file.OpenMemoryForReading(ToVector(Int32Bytes(5) + "ab"), 75);
    int32_t value = 1;
    EXPECT_TRUE(file.ReadInt32(value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(file.ReadInt32(value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(file.IsGood());
    // The error stays: not even the two bytes still there can be read now.
    uint8_t byte = 7;
    EXPECT_FALSE(file.ReadByte(byte));
    EXPECT_EQ(byte, 7);
    EXPECT_FALSE(file.Close());
}

TEST_F(SaveFileTest, StringCountsThatCannotBeTrueAreRefused)
{
    // Read as unsigned, -1 is the largest 32-bit count. The last case really has its bytes, so it
    // is the length limit and not the end of the data that refuses it.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"past the end of the file", Int32Bytes(10) + "short"},
        {"the largest count", Int32Bytes(-1) + "short"},
        {"above the longest text", Int32Bytes(static_cast<int32_t>(kMaxSaveStringBytes + 1)) +
                                       std::string(kMaxSaveStringBytes + 1, 'x')},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SaveFile file;
        file.OpenMemoryForReading(ToVector(c.bytes), 75);
        str text = "old";
        EXPECT_FALSE(file.ReadString(text));
        // Unlike a failed number read, a refused text is emptied and does not keep its old
        // content.
        EXPECT_EQ(text, str());
        EXPECT_FALSE(file.IsGood());
    }
}

TEST_F(SaveFileTest, ListCountsAreCheckedAgainstTheBytesLeftAndAMaximum)
{
    const struct
    {
        int32_t count;
        bool accepted;
    } cases[] = {{0, true}, {2, true}, {3, false}, {-1, false}, {1001, false}};
    // Eight bytes follow the count, enough for 2 * 4 but not for 3 * 4 = 12. A refused count
    // becomes 0, so a loop over it does nothing.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        SaveFile file;
        // Two elements of four bytes follow the count.
        file.OpenMemoryForReading(ToVector(Int32Bytes(c.count) + std::string(8, '\0')), 75);
        int32_t count = -5;
        EXPECT_EQ(file.ReadCount(count, 1000, 4), c.accepted);
        EXPECT_EQ(count, c.accepted ? c.count : 0);
        EXPECT_EQ(file.IsGood(), c.accepted);
    }
    // With an element size of 0 the bytes left set no bound, so here it is the maximum of 1000
    // that refuses 1001.
    SaveFile huge;
    huge.OpenMemoryForReading(ToVector(Int32Bytes(1001)), 75);
    int32_t count = 0;
    EXPECT_FALSE(huge.ReadCount(count, 1000, 0));
}

// --- Optional sections ---

TEST_F(SaveFileTest, ATagIsItsCountItsCharactersAndAZeroByte)
{
    SaveFile file;
    file.OpenMemoryForWriting();
    EXPECT_TRUE(file.WriteSectionTag("Game.Tag"));
    // The count covers the characters and not the zero after them. The frame is thus 4 + 1 = 5
    // bytes, and this tag takes 13.
    EXPECT_EQ(ToString(file.GetMemoryBytes()), Int32Bytes(8) + "Game.Tag" + std::string(1, '\0'));
    EXPECT_EQ(file.GetMemoryBytes().size(), 8u + kSectionTagFrameBytes);
}

TEST_F(SaveFileTest, TheCompatibilitySwitchWritesNoTag)
{
    GetGameConfig().saveCompatibility = true;
    SaveFile file;
    file.OpenMemoryForWriting();
    // False tells the caller that no tag went out. The section's own data then has to stay out
    // too, since a reader could not tell it from the next field.
    EXPECT_FALSE(file.WriteSectionTag("Game.Tag"));
    EXPECT_TRUE(file.GetMemoryBytes().empty());
}

TEST_F(SaveFileTest, TheTagProbeLeavesThePositionAsItWas)
{
    const str tag = "Game.Tag";
    const struct
    {
        const char* what;
        std::string bytes;
        bool found;
    } cases[] = {
        {"the tag", Int32Bytes(8) + "Game.Tag" + std::string(1, '\0') + Int32Bytes(42), true},
        {"an ordinary count equal to the tag's length", Int32Bytes(8) + Int32Bytes(1) + Int32Bytes(2), false},
        {"an ordinary count of another value", Int32Bytes(3) + Int32Bytes(1) + Int32Bytes(2), false},
        {"a count equal to the length where the file ends", Int32Bytes(8) + "Game", false},
        {"a zero count", Int32Bytes(0) + Int32Bytes(0) + Int32Bytes(0), false},
        {"fewer than four bytes", "ab", false},
    };
    // Where a section is absent, the next field stands in its place. A failed probe must therefore
    // neither move the position nor set the lasting error, even when too few bytes are left for a
    // tag.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SaveFile file;
        file.OpenMemoryForReading(ToVector(c.bytes), 75);
        EXPECT_EQ(file.HasSectionTag(tag), c.found);
        EXPECT_EQ(file.BytesLeft(), c.bytes.size());
        EXPECT_TRUE(file.IsGood());
        if (c.found)
        {
            // The probe does not consume the tag it finds; the reader skips 8 + 5 = 13 bytes to
            // reach the data.
            EXPECT_TRUE(file.Skip(static_cast<size_t>(tag.ByteLength() + kSectionTagFrameBytes)));
            int32_t data = 0;
            EXPECT_TRUE(file.ReadInt32(data));
            EXPECT_EQ(data, 42);
        }
        else if (c.bytes.size() >= 4)
        {
            int32_t count = -1;
            EXPECT_TRUE(file.ReadInt32(count));
            EXPECT_EQ(Int32Bytes(count), c.bytes.substr(0, 4));
        }
    }
}

TEST_F(SaveFileTest, TheTagProbeWorksAcrossTheReadAheadOfAFile)
{
    // The tag straddles the end of the first read-ahead window.
    const std::string path = m_world / "tag.sav";
    const std::string filler(64 * 1024 - 60, 'f');
    ASSERT_TRUE(WriteSave(path,
                          [&](SaveFile& file)
                          {
                              file.WriteBytes(filler.data(), filler.size());
                              file.WriteSectionTag("AlienCorporations.IndependentBaseGrowth");
                              file.WriteInt32(5);
                          }));
    SaveFile file;
    ASSERT_TRUE(file.OpenForReading(path.c_str()));
    ASSERT_TRUE(file.Skip(filler.size()));
    const uint64_t before = file.BytesLeft();
    // The wrong tag is probed first; if that moved the position, the right one would no longer be
    // found.
    EXPECT_FALSE(file.HasSectionTag("AlienCorporations.Other"));
    EXPECT_EQ(file.BytesLeft(), before);
    const str tag = "AlienCorporations.IndependentBaseGrowth";
    ASSERT_TRUE(file.HasSectionTag(tag));
    EXPECT_EQ(file.BytesLeft(), before);
    // The tag has 39 characters, so 39 + 5 = 44 bytes are skipped.
    ASSERT_TRUE(file.Skip(static_cast<size_t>(tag.ByteLength() + kSectionTagFrameBytes)));
    int32_t value = 0;
    EXPECT_TRUE(file.ReadInt32(value));
    EXPECT_EQ(value, 5);
}

// --- A save never harms the previous file ---

class SaveFailureTest : public SaveFileTest
{
protected:
    // Each test starts with a good save under the name it will write to, and the bytes of that
    // save are kept to compare with.
    void SetUp() override
    {
        SaveFileTest::SetUp();
        m_folder = m_world.MakeFolder("saves");
        m_path = m_folder + "/Quicksave.sav";
        ASSERT_TRUE(WriteSave(m_path, [](SaveFile& file) { file.WriteString("the previous campaign"); }));
        m_previous = ReadWholeFile(m_path).value();
    }

    // The previous file is byte for byte what it was, and no temporary file is left beside it.
    void ExpectPreviousFileUntouched()
    {
        EXPECT_EQ(ReadWholeFile(m_path), m_previous);
        EXPECT_EQ(FolderNames(m_folder), std::vector<std::string>{"Quicksave.sav"});
    }

    std::string m_folder;
    std::string m_path;
    std::string m_previous;
};

TEST_F(SaveFailureTest, ACompleteSaveReplacesThePreviousFile)
{
    ASSERT_TRUE(WriteSave(m_path, [](SaveFile& file) { file.WriteString("the next campaign"); }));
    SaveFile file;
    ASSERT_TRUE(file.OpenForReading(m_path.c_str()));
    str text;
    EXPECT_TRUE(file.ReadString(text));
    EXPECT_EQ(text, str("the next campaign"));
    EXPECT_EQ(FolderNames(m_folder), std::vector<std::string>{"Quicksave.sav"});
}

TEST_F(SaveFailureTest, ASaveThatIsNeverClosedLeavesThePreviousFile)
{
    {
        // The inner scope ends the file without Close, so its destructor has to discard the new
        // save and must not finish it.
        SaveFile file;
        ASSERT_TRUE(file.OpenForWriting(m_path.c_str(), "Quicksave", "", "", 0, 0));
        file.WriteString("half a campaign");
    }
    ExpectPreviousFileUntouched();
}

TEST_F(SaveFailureTest, AFullDiskLeavesThePreviousFileAndReportsFailure)
{
    const std::string body(256 * 1024, 'b');
    bool closed = true;
    {
        // A body of 256 KiB cannot fit under a limit of 100 KiB. The limit ends with the scope,
        // before the checks look at the folder and the log.
        ScopedFileSizeLimit limit(100 * 1024);
        closed = WriteSave(m_path, [&](SaveFile& file) { file.WriteBytes(body.data(), body.size()); });
    }
    EXPECT_FALSE(closed);
    ExpectPreviousFileUntouched();
    EXPECT_NE(LogText().find("could not be written; the previous file is unchanged"), std::string::npos);
}

TEST_F(SaveFailureTest, AFailureInTheLastBufferIsFoundByClose)
{
    // Everything fits the write buffer, so nothing reaches the disk before Close.
    bool closed = true;
    {
        // The limit of 16 bytes is less than the header, whose two dates alone hold 34 characters,
        // so the write that Close makes has to fail.
        ScopedFileSizeLimit limit(16);
        closed = WriteSave(m_path, [](SaveFile& file) { file.WriteString("the next campaign"); });
    }
    EXPECT_FALSE(closed);
    ExpectPreviousFileUntouched();
}

// Makes a folder refuse new entries for a scope: by its permissions, or, for a process whose privileges
// ignore those, by the immutable attribute. Tells whether it managed either.
class ScopedReadOnlyFolder
{
public:
    explicit ScopedReadOnlyFolder(const std::string& folder) : m_folder(folder)
    {
        // Reading and entering stay allowed, so a test can still look at the save, while the
        // missing write permission refuses new entries.
        std::filesystem::permissions(folder,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        // A real attempt decides, since a privileged process can create files in spite of the
        // permissions.
        if (!CanCreateIn(folder))
            return;
        m_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // The current flags are read first, so that setting them back adds one and keeps the rest.
        // m_immutable becomes true just when the change succeeded, and the destructor clears the
        // attribute in that case alone.
        if (m_fd >= 0 && ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags |= FS_IMMUTABLE_FL;
            m_immutable = ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~ScopedReadOnlyFolder()
    {
        // The attribute has to go before the permissions are restored, because an immutable folder
        // refuses to have them changed. The descriptor from the constructor is kept open for this.
        if (m_immutable)
        {
            int flags = 0;
            ioctl(m_fd, FS_IOC_GETFLAGS, &flags);
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
        }
        if (m_fd >= 0)
            close(m_fd);
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all);
    }
    bool IsReadOnly() const { return !CanCreateIn(m_folder); }

private:
    static bool CanCreateIn(const std::string& folder)
    {
        const std::string probe = folder + "/probe";
        // O_EXCL demands a new entry: opening an existing file would prove nothing about the
        // folder. The probe is removed at once, so the folder's content stays as it was.
        int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return false;
        close(fd);
        unlink(probe.c_str());
        return true;
    }

    std::string m_folder;
    int m_fd = -1;
    bool m_immutable = false;
};

TEST_F(SaveFailureTest, AReadOnlyFolderLeavesThePreviousFileAndReportsFailure)
{
    ScopedReadOnlyFolder readOnly(m_folder);
    if (!readOnly.IsReadOnly())
        GTEST_SKIP() << "this process can write into any folder";
    SaveFile file;
    EXPECT_FALSE(file.OpenForWriting(m_path.c_str(), "Quicksave", "", "", 0, 0));
    EXPECT_FALSE(file.IsOpen());
    // Writing to a file that failed to open must have no effect, and Close has to answer false
    // rather than report a finished save.
    file.WriteString("nowhere");
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(ReadWholeFile(m_path), m_previous);
    EXPECT_NE(LogText().find("could not be created"), std::string::npos);
}

} // namespace
} // namespace SaveFileTestFile
} // namespace Skarvelans
