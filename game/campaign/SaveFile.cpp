/*
 * Reads and writes campaign saves as a stream of little-endian fields, either in a file or in
 * memory. An Open call chooses the mode, the Write or Read methods move the data in a fixed order,
 * and Close ends the work and reports whether it went well. Written fields gather in a buffer and
 * reach the old file's place only when Close commits them; reads draw on the same buffer, refilled
 * by Fill. The first failure sets a flag that makes later reads and writes do nothing, so a caller
 * may check once at the end.
 */
#include "game/campaign/SaveFile.h"

#include "engine/foundation/LittleEndian.h"
#include "engine/foundation/Log.h"
#include "game/campaign/GameConfig.h"
#include "platform/PlatformReplaceFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Skarvelans
{

using KW50::str;

namespace
{

// Bytes gathered before they go to the file, and read ahead from it: an autosave stalls the game while it
// runs, and one system call per field would make it crawl.
constexpr size_t kBufferBytes = 64 * 1024;

constexpr size_t kInt32Bytes = 4;

} // namespace

SaveFile::SaveFile() = default;

// Destroying the object does not finish a save: without a Close that commits, the written data is
// abandoned.
SaveFile::~SaveFile()
{
    if (m_mode == Mode::WritingFile)
        KW50::LogWrite(
            str::Format("The save %s was not finished; the previous file is unchanged.", m_path.CStr()));
    if (m_writeFile)
        m_writeFile->Abandon();
    CloseReadFile();
}

// Drops whatever was open and returns to the closed state. It leaves isReading and version alone,
// so the Open methods set these themselves.
void SaveFile::Reset()
{
    if (m_writeFile)
        m_writeFile->Abandon();
    m_writeFile.reset();
    CloseReadFile();
    m_mode = Mode::Closed;
    m_failed = false;
    m_path = str();
    m_buffer.clear();
    m_readPos = 0;
    m_fileBytesLeft = 0;
    saveName = str();
    gameDate = str();
    realTime = str();
    funds = 0;
    difficulty = 0;
}

void SaveFile::CloseReadFile()
{
    if (m_readFile)
    {
        std::fclose(m_readFile);
        m_readFile = nullptr;
    }
}

void SaveFile::Fail(const char* what)
{
    // Only the first failure is logged; those that follow are usually its consequences. The flag
    // stays set until Reset or Close clears it.
    if (m_failed)
        return;
    m_failed = true;
    KW50::LogWrite(str::Format("Save file %s: %s.", m_path.IsEmpty() ? "(memory)" : m_path.CStr(), what));
}

bool SaveFile::OpenForWriting(const str& path, const str& header, const str& date, const str& time,
                              int32_t headerFunds, int32_t headerDifficulty)
{
    Reset();
    isReading = false;
    version = -1;
    m_path = path;
    m_writeFile = std::make_unique<KW50::PlatformReplaceFile>();
    if (!m_writeFile->Open(path.CStr()))
    {
        KW50::LogWrite(str::Format("The save %s could not be created (%s).", path.CStr(),
                                   m_writeFile->GetError().c_str()));
        m_writeFile.reset();
        m_path = str();
        return false;
    }
    m_mode = Mode::WritingFile;
    m_buffer.reserve(kBufferBytes);
    // ReadHeader expects exactly this order: magic, version, three strings, two integers. A change
    // here needs the same change there.
    WriteInt32(SAVE_FILE_MAGIC);
    WriteInt32(SAVE_FILE_VERSION);
    WriteString(header);
    WriteString(date);
    WriteString(time);
    WriteInt32(headerFunds);
    WriteInt32(headerDifficulty);
    return true;
}

bool SaveFile::OpenForReading(const str& path)
{
    Reset();
    isReading = true;
    version = -1;
    m_path = path;
    std::error_code error;
    const std::filesystem::path filePath(path.CStr());
    if (!std::filesystem::is_regular_file(filePath, error))
    {
        KW50::LogWrite(str::Format("The save %s is not there.", path.CStr()));
        m_path = str();
        return false;
    }
    // The size is needed as well as the handle, because the length checks in BytesLeft and Fill
    // count down from it.
    uintmax_t size = std::filesystem::file_size(filePath, error);
    m_readFile = error ? nullptr : std::fopen(path.CStr(), "rb");
    if (!m_readFile)
    {
        KW50::LogWrite(str::Format("The save %s could not be opened.", path.CStr()));
        m_path = str();
        return false;
    }
    m_mode = Mode::ReadingFile;
    m_fileBytesLeft = size;
    if (ReadHeader())
        return true;

    // A rejected file keeps the version it showed, so that the caller can tell why.
    int32_t shownVersion = version;
    Reset();
    isReading = true;
    version = shownVersion;
    return false;
}

bool SaveFile::ReadHeader()
{
    int32_t magic = 0;
    // The magic is tested before the version, so a foreign file is reported as no save instead of
    // as a save of a strange version.
    if (!ReadInt32(magic) || magic != SAVE_FILE_MAGIC)
    {
        KW50::LogWrite(str::Format("%s is no save file.", m_path.CStr()));
        return false;
    }
    // The version goes straight into the member, so it is known even when the range test below
    // rejects the file.
    if (!ReadInt32(version))
    {
        KW50::LogWrite(str::Format("The save %s ends inside its header.", m_path.CStr()));
        return false;
    }
    if (version < kOldestReadableSaveVersion || version > SAVE_FILE_VERSION)
    {
        KW50::LogWrite(str::Format("The save %s has format version %d, which this game cannot read.",
                                   m_path.CStr(), version));
        return false;
    }
    if (!ReadString(saveName) || !ReadString(gameDate) || !ReadString(realTime) || !ReadInt32(funds) ||
        !ReadInt32(difficulty))
    {
        KW50::LogWrite(str::Format("The save %s has a damaged header.", m_path.CStr()));
        return false;
    }
    return true;
}

void SaveFile::OpenMemoryForWriting()
{
    Reset();
    isReading = false;
    version = -1;
    m_mode = Mode::WritingMemory;
}

// Bytes written in memory carry no header, so the caller must supply the version that their layout
// follows.
void SaveFile::OpenMemoryForReading(std::vector<uint8_t> bytes, int32_t fileVersion)
{
    Reset();
    isReading = true;
    version = fileVersion;
    m_buffer = std::move(bytes);
    m_mode = Mode::ReadingMemory;
}

bool SaveFile::Close()
{
    bool good = false;
    switch (m_mode)
    {
    case Mode::Closed:
        return false;
    case Mode::WritingFile:
        // The rest of the buffer has to reach the file before Commit, or the save would lack its
        // last fields.
        FlushWriteBuffer();
        if (!m_failed && m_writeFile->Commit())
        {
            good = true;
        }
        else
        {
            // The file's error text is reported before Abandon is called. If an earlier step
            // failed, that cause is already in the log.
            if (!m_failed)
                Fail(m_writeFile->GetError().c_str());
            m_writeFile->Abandon();
            KW50::LogWrite(str::Format("The save %s could not be written; the previous file is unchanged.",
                                       m_path.CStr()));
        }
        break;
    case Mode::WritingMemory:
        // The collected bytes stay readable after closing.
        m_mode = Mode::Closed;
        // The result is taken before the flag is cleared. Unlike the other modes, this one skips
        // Reset, which would empty the buffer.
        good = !m_failed;
        m_failed = false;
        m_path = str();
        saveName = gameDate = realTime = str();
        return good;
    case Mode::ReadingFile:
    case Mode::ReadingMemory:
        // For reading, success means that no read failed; bytes left over at the end are not an
        // error.
        good = !m_failed;
        break;
    }
    bool keepReading = isReading;
    int32_t keepVersion = version;
    Reset();
    isReading = keepReading;
    version = keepVersion;
    return good;
}

bool SaveFile::FlushWriteBuffer()
{
    if (m_mode != Mode::WritingFile || m_buffer.empty())
        return !m_failed;
    if (!m_failed && !m_writeFile->Write(m_buffer.data(), m_buffer.size()))
        Fail(m_writeFile->GetError().c_str());
    // The buffer is emptied after a failed write too, since the flag already rules out a commit.
    m_buffer.clear();
    return !m_failed;
}

void SaveFile::WriteBytes(const void* data, size_t count)
{
    // Writes after a failure are dropped silently, so the caller learns of it from Close.
    if (!IsWriting() || m_failed || count == 0)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_buffer.insert(m_buffer.end(), bytes, bytes + count);
    // The block that crosses the limit goes out whole: 65530 bytes plus 10 make 65540, which is at
    // least 65536, so all are written. In memory mode the buffer just grows.
    if (m_mode == Mode::WritingFile && m_buffer.size() >= kBufferBytes)
        FlushWriteBuffer();
}

void SaveFile::WriteUInt32(uint32_t value)
{
    uint8_t bytes[kInt32Bytes];
    KW50::WriteUInt32LE(bytes, value);
    WriteBytes(bytes, sizeof bytes);
}

void SaveFile::WriteInt32(int32_t value)
{
    // The cast keeps the bit pattern: -1 is stored as four bytes of 0xFF, and ReadInt32 turns them
    // back into -1.
    WriteUInt32(static_cast<uint32_t>(value));
}

void SaveFile::WriteFloat(float value)
{
    static_assert(sizeof(float) == kInt32Bytes, "saves store IEEE 754 singles");
    uint32_t bits = 0;
    // The float's bits are copied, not converted, so the value comes back exactly.
    std::memcpy(&bits, &value, sizeof bits);
    WriteUInt32(bits);
}

void SaveFile::WriteBool(bool value)
{
    WriteByte(value ? 1 : 0);
}

void SaveFile::WriteByte(uint8_t value)
{
    WriteBytes(&value, 1);
}

void SaveFile::WriteString(const str& text)
{
    uint32_t count = static_cast<uint32_t>(text.ByteLength());
    // The length comes first and no terminating zero follows: "abc" takes 4 + 3 = 7 bytes.
    WriteUInt32(count);
    WriteBytes(text.CStr(), count);
}

uint64_t SaveFile::BytesLeft() const
{
    if (!IsReadingMode())
        return 0;
    // Unread bytes in the buffer plus those still in the file; in memory mode the second part is
    // 0.
    return (m_buffer.size() - m_readPos) + m_fileBytesLeft;
}

// Makes sure that count unread bytes lie in one piece at m_readPos, without consuming them. It
// does not call Fail, so HasSectionTag can probe for bytes that may not be there.
bool SaveFile::Fill(size_t count)
{
    size_t available = m_buffer.size() - m_readPos;
    if (available >= count)
        return true;
    if (m_mode != Mode::ReadingFile || available + m_fileBytesLeft < count)
        return false;
    // The unread bytes move to the front, so pointers into the buffer do not survive a call that
    // refills it.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_readPos));
    m_readPos = 0;
    // Reads at least what is missing, and a full buffer's worth if the file has it. With 10 bytes
    // available, 14 wanted and 100 left in the file, max(4, 65536) is cut to 100 and the buffer
    // ends up with 110.
    size_t wanted =
        static_cast<size_t>(std::min<uint64_t>(m_fileBytesLeft, std::max(count - available, kBufferBytes)));
    m_buffer.resize(available + wanted);
    size_t got = std::fread(m_buffer.data() + available, 1, wanted, m_readFile);
    m_buffer.resize(available + got);
    // A file that shrank while it was read has nothing more to give.
    m_fileBytesLeft = got < wanted ? 0 : m_fileBytesLeft - got;
    return m_buffer.size() >= count;
}

// The one place where bytes are consumed for the Read methods and Skip, apart from short strings.
// A null data pointer skips the bytes instead of copying them.
bool SaveFile::Take(void* data, size_t count)
{
    if (!IsReadingMode() || m_failed)
        return false;
    if (count == 0)
        return true;
    // Checked before anything moves, so a request beyond the end is refused without a partial
    // read.
    if (count > BytesLeft())
    {
        Fail("the file ends early");
        return false;
    }
    size_t available = m_buffer.size() - m_readPos;
    // Only file mode gets in here: in memory, a count above the available bytes has already failed
    // the check above, so m_readFile is open.
    if (count > available && count > kBufferBytes)
    {
        // A large block goes straight from the file to its destination instead of through the buffer.
        uint8_t* bytes = static_cast<uint8_t*>(data);
        if (bytes && available > 0)
            std::memcpy(bytes, m_buffer.data() + m_readPos, available);
        // The buffer may be dropped only now that its unread tail has been copied out, because the
        // rest is read from the file position right behind it.
        m_buffer.clear();
        m_readPos = 0;
        size_t rest = count - available;
        bool ok = bytes ? std::fread(bytes + available, 1, rest, m_readFile) == rest
                        : std::fseek(m_readFile, static_cast<long>(rest), SEEK_CUR) == 0;
        m_fileBytesLeft = ok ? m_fileBytesLeft - rest : 0;
        if (!ok)
            Fail("the file ends early");
        return ok;
    }
    if (!Fill(count))
    {
        Fail("the file ends early");
        return false;
    }
    if (data)
        std::memcpy(data, m_buffer.data() + m_readPos, count);
    m_readPos += count;
    return true;
}

bool SaveFile::ReadBytes(void* data, size_t count)
{
    return Take(data, count);
}

bool SaveFile::Skip(size_t count)
{
    return Take(nullptr, count);
}

bool SaveFile::ReadUInt32(uint32_t& value)
{
    uint8_t bytes[kInt32Bytes];
    // On failure the caller's value stays as it was; the other number readers, ReadByte and
    // ReadBool do the same.
    if (!Take(bytes, sizeof bytes))
        return false;
    value = KW50::ReadUInt32LE(bytes);
    return true;
}

bool SaveFile::ReadInt32(int32_t& value)
{
    uint32_t bits = 0;
    if (!ReadUInt32(bits))
        return false;
    value = static_cast<int32_t>(bits);
    return true;
}

bool SaveFile::ReadFloat(float& value)
{
    uint32_t bits = 0;
    if (!ReadUInt32(bits))
        return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool SaveFile::ReadByte(uint8_t& value)
{
    uint8_t byte = 0;
    if (!Take(&byte, 1))
        return false;
    value = byte;
    return true;
}

bool SaveFile::ReadBool(bool& value)
{
    uint8_t byte = 0;
    if (!ReadByte(byte))
        return false;
    value = byte != 0;
    return true;
}

bool SaveFile::ReadString(str& text)
{
    text = str();
    uint32_t count = 0;
    if (!ReadUInt32(count))
        return false;
    // The length is checked before it is used for an allocation, so a damaged field cannot demand
    // up to 4 GB.
    if (count > kMaxSaveStringBytes || count > BytesLeft())
    {
        Fail(str::Format("a string of %u bytes does not fit the file", count).CStr());
        return false;
    }
    if (count == 0)
        return true;
    // Texts that fit the read-ahead are taken from it without a copy of their own.
    std::vector<char> copy;
    const char* bytes = nullptr;
    // bytes points into the read buffer and holds only until the next refill, so the text is
    // assigned before anything else is read. Longer strings use a copy of their own.
    if (count <= kBufferBytes && Fill(count))
    {
        bytes = reinterpret_cast<const char*>(m_buffer.data() + m_readPos);
        m_readPos += count;
    }
    else
    {
        copy.resize(count);
        if (!Take(copy.data(), count))
            return false;
        bytes = copy.data();
    }
    // The text is taken as a C string: a zero byte inside it ends it.
    const void* zero = std::memchr(bytes, 0, count);
    // The five bytes "ab", zero, "cd" give a length of 2, yet all five are consumed and the next
    // field starts at the right place.
    size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - bytes) : count;
    text.Assign(bytes, static_cast<int>(length));
    return true;
}

bool SaveFile::ReadCount(int32_t& count, int32_t maximum, size_t minElementBytes)
{
    int32_t value = 0;
    if (!ReadInt32(value))
    {
        count = 0;
        return false;
    }
    // With 4000 bytes left and at least 8 per element, a count of 1000 needs 8000 and is refused.
    // The product is formed in 64 bits so that it does not wrap at 32, and a failure sets count to
    // 0, so a loop over it does nothing.
    if (value < 0 || value > maximum || static_cast<uint64_t>(value) * minElementBytes > BytesLeft())
    {
        Fail(str::Format("the count %d is out of range", value).CStr());
        count = 0;
        return false;
    }
    count = value;
    return true;
}

bool SaveFile::WriteSectionTag(const str& tag)
{
    // With the compatibility setting on, nothing is written, and false tells the caller that the
    // tag was left out. The result says nothing about write errors.
    if (GetGameConfig().saveCompatibility)
        return false;
    // The tag "ABC" takes 8 bytes: a length of 3 in four bytes, the three letters and a closing
    // zero.
    WriteInt32(tag.ByteLength());
    WriteBytes(tag.CStr(), static_cast<size_t>(tag.ByteLength()));
    WriteByte(0);
    return true;
}

// Looks ahead without moving the read position or recording a failure, so a caller can test for a
// section that may be absent.
bool SaveFile::HasSectionTag(const str& tag)
{
    if (!IsReadingMode() || m_failed)
        return false;
    const size_t length = static_cast<size_t>(tag.ByteLength());
    if (length == 0 || !Fill(kInt32Bytes))
        return false;
    if (KW50::ReadUInt32LE(m_buffer.data() + m_readPos) != length)
        return false;
    if (!Fill(kInt32Bytes + length))
        return false;
    // The address is worked out again from m_readPos, because the second Fill may have moved the
    // buffer.
    return std::memcmp(m_buffer.data() + m_readPos + kInt32Bytes, tag.CStr(), length) == 0;
}

bool SaveFile::ReadSectionTag(const str& tag)
{
    // The tag and its frame are skipped only on a match; otherwise the position stays put and the
    // same bytes can be read as something else.
    return HasSectionTag(tag) && Skip(static_cast<size_t>(tag.ByteLength() + kSectionTagFrameBytes));
}

} // namespace Skarvelans
