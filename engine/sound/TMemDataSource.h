#pragma once

#include "engine/sound/TSoundDataSource.h"

#include <cstdint>
#include <vector>

namespace KW50
{

// A sound decoded completely into memory, so that any number of plays cost no decoding. It keeps nothing
// of the source it was decoded from.
class TMemDataSource : public TSoundDataSource
{
public:
    // Decodes the whole of the source from its start.
    explicit TMemDataSource(TSoundDataSource& source);

    uint32_t Read(void* destination, uint32_t bytePosition, uint32_t byteCount) override;
    uint64_t GetTotalBytes() const override { return m_pcm.size(); }
    int32_t GetSampleRate() const override { return m_sampleRate; }
    int32_t GetChannels() const override { return m_channels; }
    float GetDuration() const override { return m_duration; }

private:
    std::vector<uint8_t> m_pcm;
    int32_t m_channels;
    int32_t m_sampleRate;
    float m_duration;
};

} // namespace KW50
