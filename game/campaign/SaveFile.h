#pragma once

#include "engine/foundation/str.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace KW50
{
class PlatformReplaceFile;
}

namespace Skarvelans
{

// The first four bytes of every save: the characters "ksav" read as a little-endian int32.
inline constexpr int32_t SAVE_FILE_MAGIC = 0x7661736B;
// The format version written into every new save.
inline constexpr int32_t SAVE_FILE_VERSION = 75;
// The oldest format this game still reads.
inline constexpr int32_t kOldestReadableSaveVersion = 73;
// The bytes an optional-section tag occupies besides its characters: the int32 count and the zero byte.
inline constexpr int32_t kSectionTagFrameBytes = 5;
// The longest string a save may hold; a longer count means a damaged or crafted file.
inline constexpr uint32_t kMaxSaveStringBytes = 1u << 20;

// One open save: the header values and the little-endian field reader or writer that every section of the
// campaign goes through. A save being written goes to a temporary file beside the target, which Close puts
// in the target's place only when every byte was written, so a failed save never harms the previous one.
// Reading checks every length against the bytes left; once a read or write fails the file stays bad, reads
// leave their destinations as they were, and the caller refuses the load. It can also run over a memory
// buffer. One thread at a time.
class SaveFile
{
public:
    SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;
    // An unclosed save being written is abandoned: the previous file stays as it was.
    ~SaveFile();

    // Starts a save at the full path and writes the header: magic, version, the save name, the in-game
    // date and time, the real time of saving, the funds and the difficulty. False (and nothing open) when
    // the temporary file cannot be made; a later write failure shows in IsGood and Close.
    bool OpenForWriting(const KW50::str& path, const KW50::str& saveName, const KW50::str& gameDate,
                        const KW50::str& realTime, int32_t funds, int32_t difficulty);
    // Opens a save and reads its header. False, and nothing open, when the file is missing, is no save,
    // has a version outside 73..75 (`version` keeps the value read) or ends inside the header.
    bool OpenForReading(const KW50::str& path);
    // Collects written fields in memory (GetMemoryBytes); no header.
    void OpenMemoryForWriting();
    // Reads fields from the bytes as from a file of that version; no header.
    void OpenMemoryForReading(std::vector<uint8_t> bytes, int32_t fileVersion);
    // Ends the save or load and releases the header strings. A save being written is flushed, synced and
    // renamed over its target only when everything was written; otherwise the temporary file is deleted,
    // the old file is left alone and the answer is false. A read answers whether every read succeeded.
    // False when nothing was open.
    bool Close();

    // Whether a file or buffer is open (the design's valid handle).
    bool IsOpen() const { return m_mode != Mode::Closed; }
    // Whether every read and write since opening succeeded.
    bool IsGood() const { return IsOpen() && !m_failed; }

    void WriteInt32(int32_t value);
    void WriteUInt32(uint32_t value);
    void WriteFloat(float value);
    void WriteBool(bool value);
    void WriteByte(uint8_t value);
    void WriteBytes(const void* data, size_t count);
    // A uint32 byte count and the text's bytes, without a terminator.
    void WriteString(const KW50::str& text);

    // Each answers false and leaves the destination unchanged when the file is bad or too short.
    bool ReadInt32(int32_t& value);
    bool ReadUInt32(uint32_t& value);
    bool ReadFloat(float& value);
    // Any byte but 0 reads as true.
    bool ReadBool(bool& value);
    bool ReadByte(uint8_t& value);
    bool ReadBytes(void* data, size_t count);
    // Empties the text, then reads a string. A zero byte inside the stored text ends the text, but all of
    // its bytes are consumed. A count beyond the bytes left or above kMaxSaveStringBytes marks the file bad.
    bool ReadString(KW50::str& text);
    // Reads an int32 element count for a list whose elements each take at least minElementBytes: a
    // negative count, one above the maximum or one whose elements cannot fit in the bytes left marks the
    // file bad and answers false (the count is then 0), so that no reader allocates or loops on a damaged
    // count.
    bool ReadCount(int32_t& count, int32_t maximum, size_t minElementBytes);
    // Moves the read position forward; false (and bad) past the end.
    bool Skip(size_t count);
    // The bytes between the read position and the end.
    uint64_t BytesLeft() const;

    // Writes an optional-section tag (int32 count, the characters, a zero byte) and answers true, or
    // writes nothing and answers false while the configuration's saveCompatibility switch is on.
    bool WriteSectionTag(const KW50::str& tag);
    // Whether the next bytes are exactly that tag; the read position is the same afterwards either way.
    // The caller skips the tag with Skip(tag byte length + kSectionTagFrameBytes).
    bool HasSectionTag(const KW50::str& tag);
    // When the tag stands next, skips it and answers true; otherwise reads nothing and answers false.
    bool ReadSectionTag(const KW50::str& tag);

    // What a memory save has collected.
    const std::vector<uint8_t>& GetMemoryBytes() const { return m_buffer; }

    // The header values, filled by OpenForReading (and the version by OpenMemoryForReading); -1 until a
    // header has been read.
    bool isReading = false;
    int32_t version = -1;
    KW50::str saveName;
    KW50::str gameDate;
    KW50::str realTime;
    int32_t funds = 0;
    int32_t difficulty = 0;

private:
    enum class Mode
    {
        Closed,
        WritingFile,
        WritingMemory,
        ReadingFile,
        ReadingMemory,
    };

    bool IsWriting() const { return m_mode == Mode::WritingFile || m_mode == Mode::WritingMemory; }
    bool IsReadingMode() const { return m_mode == Mode::ReadingFile || m_mode == Mode::ReadingMemory; }
    void Reset();
    void Fail(const char* what);
    bool FlushWriteBuffer();
    // Makes count bytes available at the read position without consuming them; false when the file has
    // fewer left (nothing is marked bad).
    bool Fill(size_t count);
    // Consumes count bytes into data (null: skip them), marking the file bad when they are not there.
    bool Take(void* data, size_t count);
    bool ReadHeader();
    void CloseReadFile();

    Mode m_mode = Mode::Closed;
    bool m_failed = false;
    KW50::str m_path;
    std::unique_ptr<KW50::PlatformReplaceFile> m_writeFile;
    std::FILE* m_readFile = nullptr;
    // Write buffer, memory content, or the read-ahead window over the file.
    std::vector<uint8_t> m_buffer;
    size_t m_readPos = 0;
    // Bytes of the file not yet in the buffer.
    uint64_t m_fileBytesLeft = 0;
};

} // namespace Skarvelans
