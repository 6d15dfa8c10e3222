/*
 * Wraps open_memstream, which writes the buffer's address and size into the members; the buffer
 * belongs to this object.
 */
#include "platform/PlatformMemoryStream.h"

#include <cstdlib>

namespace KW50
{

PlatformMemoryStream::~PlatformMemoryStream()
{
    Finish();
}

std::FILE* PlatformMemoryStream::Open()
{
    Finish();
    m_file = open_memstream(&m_buffer, &m_size);
    return m_file;
}

std::string PlatformMemoryStream::Finish()
{
    std::string bytes;
    if (m_file)
    {
        // Closing flushes the stream and brings the buffer and size up to date, so they are read
        // only afterwards.
        std::fclose(m_file);
        m_file = nullptr;
        if (m_buffer)
            bytes.assign(m_buffer, m_size);
    }
    std::free(m_buffer);
    m_buffer = nullptr;
    m_size = 0;
    return bytes;
}

} // namespace KW50
