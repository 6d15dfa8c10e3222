#pragma once

#include <cstdint>

namespace KW50
{

class str;

// Open modes of the file layer.
inline constexpr int kFileModeRead = 0;
inline constexpr int kFileModeWrite = 1; // create or truncate
inline constexpr int kFileModeAppend = 2;
inline constexpr int kFileModeReadWrite = 3; // an existing file

// Seek origins of the file layer.
inline constexpr int kSeekCurrent = 0;
inline constexpr int kSeekStart = 1;
inline constexpr int kSeekEnd = 2;

// The bytes behind a TFile: a disk file, a package entry, a memory block or an in-memory buffer.
class TFileData
{
public:
    TFileData() = default;
    TFileData(const TFileData&) = delete;
    TFileData& operator=(const TFileData&) = delete;
    virtual ~TFileData() = default;

    virtual bool Open(const str& name, int mode) = 0;
    virtual void Close() = 0;
    // Steps back over the last byte read.
    virtual void UngetLastChar() = 0;
    virtual void Seek(int32_t offset, int origin) = 0;
    virtual int32_t GetSize() = 0;
    virtual int32_t Tell() = 0;
    virtual int32_t Read(void* destination, int32_t count) = 0;
    virtual int32_t Write(const void* source, int32_t count) = 0;
    virtual bool Eof() = 0;
    // The whole content, for the kinds that hold it in one block; null otherwise.
    virtual const char* GetBuffer() { return nullptr; }

protected:
    // Reading and seeking within a block of bytes, shared by the in-memory kinds.
    // Copies up to count bytes from the position and advances it; sets passedEnd when the request
    // reached past the size. A count below 1 reads nothing.
    static int32_t ReadFromBlock(const uint8_t* data, uint32_t size, uint32_t& position, void* destination,
                                 int32_t count, bool& passedEnd);
    // Moves the position; a result before the start or past the size puts it at the size. True when the
    // position was clamped so.
    static bool SeekInBlock(uint32_t size, uint32_t& position, int32_t offset, int origin);
};

} // namespace KW50
