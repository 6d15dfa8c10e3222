#pragma once

#include "engine/sound/TSoundDataSource.h"

#include <cstdint>
#include <memory>

struct OggVorbis_File;

namespace KW50
{

class str;
class TFile;
struct TOggMemoryBlock;

// An Ogg Vorbis file decoded as it is read: either streamed from its file (through the engine's file
// layer, so packages work too) or from a copy of the whole compressed file kept in memory.
class TOggDataSource : public TSoundDataSource
{
public:
    TOggDataSource();
    ~TOggDataSource() override;

    // Opens the path (or, failing that, the path with ".ogg" appended) for the decoder. A missing file
    // answers false silently; a file the decoder rejects is logged.
    bool Open(const str& path, bool stream);

    uint32_t Read(void* destination, uint32_t bytePosition, uint32_t byteCount) override;
    uint64_t GetTotalBytes() const override { return m_totalBytes; }
    int32_t GetSampleRate() const override { return m_sampleRate; }
    int32_t GetChannels() const override { return m_channels; }
    float GetDuration() const override { return m_duration; }

private:
    void Close();

    int32_t m_sampleRate = 0;
    int32_t m_channels = 0;
    float m_duration = 0.0f;
    uint64_t m_totalBytes = 0;
    std::unique_ptr<OggVorbis_File> m_decoder;
    uint32_t m_position = 0;
    // What the decoder reads: the open file (streamed) or the block (in memory).
    std::unique_ptr<TFile> m_file;
    std::unique_ptr<TOggMemoryBlock> m_block;
};

} // namespace KW50
