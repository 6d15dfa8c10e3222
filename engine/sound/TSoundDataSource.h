#pragma once

#include <cstdint>

namespace KW50
{

// Turns a sound file into 16-bit signed little-endian interleaved PCM that the playback side pulls by
// byte position. One source serves every instance of its sound: each reader passes its own position.
// Held through shared references.
class TSoundDataSource
{
public:
    TSoundDataSource() = default;
    TSoundDataSource(const TSoundDataSource&) = delete;
    TSoundDataSource& operator=(const TSoundDataSource&) = delete;
    virtual ~TSoundDataSource();

    // Copies up to byteCount bytes of PCM from bytePosition on; fewer at the end of the data.
    virtual uint32_t Read(void* destination, uint32_t bytePosition, uint32_t byteCount) = 0;
    // Frames × channels × 2.
    virtual uint64_t GetTotalBytes() const = 0;
    // Samples per second per channel.
    virtual int32_t GetSampleRate() const = 0;
    virtual int32_t GetChannels() const = 0;
    // Seconds.
    virtual float GetDuration() const = 0;
};

} // namespace KW50
