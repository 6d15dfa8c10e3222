/*
 * Presents one entry of a package as a read-only stream, without copying the entry first. Open
 * takes the package index, offset and size from the location, and keeps its own share of the
 * mapping so that the data pointer stays valid until Close. Reads and seeks then use the block
 * helpers of the base class on the position and end flag held here.
 */
#include "engine/foundation/TFlatFileMap.h"

#include "engine/foundation/FileLocation.h"
#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Packages.h"

namespace KW50
{

bool TFlatFileMap::Open(const str& location, int mode)
{
    Close();
    int32_t index = 0;
    int32_t offset = 0;
    int32_t size = 0;
    if (!ParsePackageLocation(location, index, offset, size) || !GetPackage(index, m_package))
        return false;
    const uint8_t* view = m_package.GetData();
    if (!view)
    {
        LogWrite(FormatStr("error reading %s from flat file", location));
        // GetPackage has already filled m_package, so a failure from here on must let its share
        // go.
        Close();
        return false;
    }
    // The directory was checked when the package was read; this guards entries of a package that was
    // mapped again since.
    if (static_cast<uint64_t>(offset) + static_cast<uint64_t>(size) > m_package.GetSize())
    {
        LogWrite(FormatStr("error reading %s from flat file: the entry lies outside the package", location));
        Close();
        return false;
    }
    m_data = view + offset;
    m_size = static_cast<uint32_t>(size);
    m_mode = mode;
    m_position = 0;
    m_end = false;
    return true;
}

void TFlatFileMap::Close()
{
    // Once this share is gone the bytes may be unmapped, so the pointer is cleared with it.
    m_package.Close();
    m_data = nullptr;
    m_size = 0;
    m_position = 0;
    m_end = true;
}

void TFlatFileMap::UngetLastChar()
{
    Seek(-1, kSeekCurrent);
    m_end = false;
}

void TFlatFileMap::Seek(int32_t offset, int origin)
{
    // A clamped seek leaves the end flag as it was.
    if (!SeekInBlock(m_size, m_position, offset, origin))
        m_end = false;
}

int32_t TFlatFileMap::GetSize()
{
    return static_cast<int32_t>(m_size);
}

int32_t TFlatFileMap::Tell()
{
    return static_cast<int32_t>(m_position);
}

int32_t TFlatFileMap::Read(void* destination, int32_t count)
{
    // The flag rises only when more is asked for than remains, so Eof is still false after a read
    // that takes exactly the last byte.
    return ReadFromBlock(m_data, m_size, m_position, destination, count, m_end);
}

int32_t TFlatFileMap::Write(const void*, int32_t)
{
    return 0;
}

bool TFlatFileMap::Eof()
{
    return m_end;
}

} // namespace KW50
