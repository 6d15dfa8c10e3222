/*
 * Keeps a stream's bytes in one heap block that reads, writes and seeks share through a single
 * position. Open must come before reading, since it clears the end flag that Close sets; Write
 * enlarges the block on demand, and GetBuffer exposes it without a copy.
 */
#include "engine/foundation/TStringFileData.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace KW50
{

namespace
{

// Sizes and positions of the file layer are 32-bit signed.
constexpr uint64_t kMaxBufferSize = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

} // namespace

TStringFileData::~TStringFileData()
{
    delete[] m_buffer;
}

bool TStringFileData::Open(const str&, int mode)
{
    // Drops earlier content, and must come first because it also resets the mode and sets the end
    // flag.
    Close();
    m_end = false;
    m_mode = mode;
    return true;
}

void TStringFileData::Close()
{
    delete[] m_buffer;
    m_buffer = nullptr;
    m_mode = 0;
    m_position = 0;
    m_size = 0;
    m_capacity = 0;
    m_end = true;
}

void TStringFileData::UngetLastChar()
{
    Seek(-1, kSeekCurrent);
    m_end = false;
}

void TStringFileData::Seek(int32_t offset, int origin)
{
    if (!SeekInBlock(m_size, m_position, offset, origin))
        m_end = false;
}

int32_t TStringFileData::GetSize()
{
    return static_cast<int32_t>(m_size);
}

int32_t TStringFileData::Tell()
{
    return static_cast<int32_t>(m_position);
}

int32_t TStringFileData::Read(void* destination, int32_t count)
{
    return ReadFromBlock(reinterpret_cast<const uint8_t*>(m_buffer), m_size, m_position, destination, count,
                         m_end);
}

int32_t TStringFileData::Write(const void* source, int32_t count)
{
    if (count < 1 || !source)
        return 0;
    // Summed in 64 bits so it cannot wrap; a write past the limit stores nothing, not a part.
    uint64_t end = static_cast<uint64_t>(m_position) + static_cast<uint64_t>(count);
    if (end > kMaxBufferSize)
        return 0;
    if (m_capacity < end)
    {
        // Doubling, or when that is still short, doubling plus twice the request: the first write
        // into an empty buffer reserves exactly twice its size.
        uint64_t capacity = static_cast<uint64_t>(m_capacity) * 2;
        // With capacity 20 and position 20, writing 50 bytes needs 70: doubling gives 40, so it
        // becomes 140.
        if (capacity < end)
            capacity += static_cast<uint64_t>(count) * 2;
        if (capacity > kMaxBufferSize)
            capacity = kMaxBufferSize;
        char* grown = new char[capacity];
        if (m_size > 0)
            std::memcpy(grown, m_buffer, m_size);
        delete[] m_buffer;
        m_buffer = grown;
        m_capacity = static_cast<uint32_t>(capacity);
    }
    std::memcpy(m_buffer + m_position, source, static_cast<size_t>(count));
    m_position += static_cast<uint32_t>(count);
    // Overwriting earlier bytes leaves the size alone; only a write ending past it extends the
    // content.
    if (m_position > m_size)
        m_size = m_position;
    return count;
}

bool TStringFileData::Eof()
{
    return m_end;
}

const char* TStringFileData::GetBuffer()
{
    // Null until the first write; a growing write or Close invalidates the pointer. No terminator
    // is added, so pair it with GetSize.
    return m_buffer;
}

} // namespace KW50
