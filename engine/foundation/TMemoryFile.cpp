/*
 * Reads a block of memory through the file interface. Open turns a location string into a pointer
 * and a size; Seek, Read, Tell and Eof then share one position within that block. The bytes are
 * neither copied nor freed here, so the block must stay valid for as long as it is read.
 */
#include "engine/foundation/TMemoryFile.h"

#include "engine/foundation/FileLocation.h"
#include "engine/foundation/str.h"

namespace KW50
{

bool TMemoryFile::Open(const str& location, int mode)
{
    Close();
    m_mode = mode;
    if (mode != kFileModeRead)
        return false;
    uint64_t address = 0;
    uint32_t size = 0;
    if (!ParseMemoryLocation(location, address, size) || address == 0)
    {
        Close();
        return false;
    }
    m_data = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(address));
    m_size = size;
    m_position = 0;
    return true;
}

void TMemoryFile::Close()
{
    m_data = nullptr;
    m_size = 0;
    m_position = 0;
}

void TMemoryFile::UngetLastChar()
{
    Seek(-1, kSeekCurrent);
}

void TMemoryFile::Seek(int32_t offset, int origin)
{
    SeekInBlock(m_size, m_position, offset, origin);
}

int32_t TMemoryFile::GetSize()
{
    return static_cast<int32_t>(m_size);
}

int32_t TMemoryFile::Tell()
{
    return static_cast<int32_t>(m_position);
}

int32_t TMemoryFile::Read(void* destination, int32_t count)
{
    bool passedEnd = false;
    return ReadFromBlock(m_data, m_size, m_position, destination, count, passedEnd);
}

int32_t TMemoryFile::Write(const void*, int32_t)
{
    return 0;
}

bool TMemoryFile::Eof()
{
    // Also true before Open and after Close, when both values are 0.
    return m_position == m_size;
}

} // namespace KW50
