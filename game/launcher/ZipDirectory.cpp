/*
 * Lists what a zip archive holds by reading only its central directory, without unpacking
 * anything. ReadZipDirectory finds the end record near the end of the file, takes the directory's
 * place and size from it, loads the directory in one piece and walks its headers. Sizes and
 * offsets come from the file, so they are checked against the real lengths before bytes are read
 * through them.
 */
#include "game/launcher/ZipDirectory.h"

#include <algorithm>
#include <fstream>

namespace Skarvelans
{

namespace
{

constexpr uint32_t kEndRecordSignature = 0x06054b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralHeaderSize = 46;
// The end record may be followed by a comment of at most this many bytes.
constexpr size_t kMaxCommentSize = 0xFFFF;
// A central directory beyond this size is no mod's.
constexpr uint64_t kMaxDirectorySize = 64u * 1024u * 1024u;
// The 64-bit format marks its counts and offsets with these values.
constexpr uint16_t kZip64Count = 0xFFFF;
constexpr uint32_t kZip64Value = 0xFFFFFFFF;
constexpr uint8_t kUnixHost = 3;

// Zip numbers are stored low byte first: the bytes 50 4b give 0x4b50. The casts to uint8_t keep
// bytes from 0x80 up from turning negative. The caller must make sure that at + 1 lies inside the
// string.
uint16_t Read16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

uint32_t Read32(const std::string& bytes, size_t at)
{
    return static_cast<uint32_t>(Read16(bytes, at)) | static_cast<uint32_t>(Read16(bytes, at + 2)) << 16;
}

bool ReadAt(std::ifstream& file, uint64_t offset, size_t count, std::string& bytes)
{
    bytes.assign(count, '\0');
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    // A short read is a failure, so later code can rely on the string holding count bytes from the
    // file.
    return file.good() || (file.eof() && static_cast<size_t>(file.gcount()) == count);
}

} // namespace

bool ReadZipDirectory(const std::string& path, std::vector<ZipDirectoryEntry>& entries)
{
    entries.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    file.seekg(0, std::ios::end);
    const uint64_t fileSize = static_cast<uint64_t>(file.tellg());
    if (fileSize < kEndRecordSize)
        return false;
    const size_t tailSize = static_cast<size_t>(std::min<uint64_t>(fileSize, kEndRecordSize + kMaxCommentSize));
    std::string tail;
    if (!ReadAt(file, fileSize - tailSize, tailSize, tail))
        return false;
    size_t end = std::string::npos;
    // Searches backwards, so the signature nearest the end of the file wins. The start value is
    // one past the last place where a whole record fits, since the condition lowers it before the
    // body runs: a tail of 22 bytes starts at 1 and tests only 0.
    for (size_t at = tailSize - kEndRecordSize + 1; at-- > 0;)
    {
        if (Read32(tail, at) == kEndRecordSignature)
        {
            end = at;
            break;
        }
    }
    if (end == std::string::npos)
        return false;
    const uint16_t count = Read16(tail, end + 10);
    const uint32_t directorySize = Read32(tail, end + 12);
    const uint32_t directoryOffset = Read32(tail, end + 16);
    // The sum is made in 64 bits, as two 32-bit values could wrap round and pass the test.
    if (count == kZip64Count || directorySize == kZip64Value || directoryOffset == kZip64Value ||
        directorySize > kMaxDirectorySize || uint64_t(directoryOffset) + directorySize > fileSize)
        return false;
    std::string directory;
    if (!ReadAt(file, directoryOffset, directorySize, directory))
        return false;
    size_t at = 0;
    for (uint16_t i = 0; i < count; ++i)
    {
        // A false answer from inside this loop leaves the entries read so far in the vector.
        if (at + kCentralHeaderSize > directory.size() || Read32(directory, at) != kCentralHeaderSignature)
            return false;
        const size_t nameLength = Read16(directory, at + 28);
        const size_t extraLength = Read16(directory, at + 30);
        const size_t commentLength = Read16(directory, at + 32);
        if (at + kCentralHeaderSize + nameLength > directory.size())
            return false;
        ZipDirectoryEntry entry;
        entry.madeByUnix = static_cast<uint8_t>(directory[at + 5]) == kUnixHost;
        entry.unixMode = entry.madeByUnix ? Read32(directory, at + 38) >> 16 : 0;
        entry.unpackedSize = Read32(directory, at + 24);
        entry.name = directory.substr(at + kCentralHeaderSize, nameLength);
        entries.push_back(entry);
        // The extra field and the comment are skipped unread; if they run past the end, the next
        // round's size test stops the walk.
        at += kCentralHeaderSize + nameLength + extraLength + commentLength;
    }
    return true;
}

} // namespace Skarvelans
