/*
 * Decodes a source once, in the constructor, into a zero-filled buffer and afterwards answers
 * reads by copying from it.
 */
#include "engine/sound/TMemDataSource.h"

#include <cstring>

namespace KW50
{

TMemDataSource::TMemDataSource(TSoundDataSource& source)
    : m_pcm(static_cast<uint32_t>(source.GetTotalBytes()), 0), m_channels(source.GetChannels()),
      m_sampleRate(source.GetSampleRate()), m_duration(source.GetDuration())
{
    // A stream that breaks off early leaves silence after the part it gave.
    source.Read(m_pcm.data(), 0, static_cast<uint32_t>(m_pcm.size()));
}

uint32_t TMemDataSource::Read(void* destination, uint32_t bytePosition, uint32_t byteCount)
{
    const auto size = static_cast<uint32_t>(m_pcm.size());
    if (bytePosition >= size)
        return 0;
    // Subtracting avoids the overflow that bytePosition + byteCount could cause: with 100 bytes, a
    // read of 20 at 90 gives 10.
    const uint32_t count = byteCount > size - bytePosition ? size - bytePosition : byteCount;
    std::memcpy(destination, m_pcm.data() + bytePosition, count);
    return count;
}

} // namespace KW50
