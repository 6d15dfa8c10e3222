/*
 * Decodes Ogg Vorbis to 16-bit PCM through vorbisfile, which fetches its compressed bytes by
 * callbacks over either an open file or a memory block. Open chooses the set of callbacks, reads
 * the stream's properties and stores the decoder together with what it reads from. Read then
 * addresses the sound by byte position in the decoded data and seeks only when that position
 * differs from where the last read ended. The decoder keeps a bare pointer to its file or block,
 * so that object must live until Close has cleared the decoder.
 */
#include "engine/sound/TOggDataSource.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TFile.h"
#include "engine/foundation/str.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace KW50
{

// The compressed file in memory, with the decoder's read position in it.
struct TOggMemoryBlock
{
    std::vector<uint8_t> bytes;
    uint32_t position = 0;
};

namespace
{

constexpr char kOggSuffix[] = ".ogg";
constexpr int kWholeStream = -1;
constexpr int kLittleEndian = 0;
constexpr int kWordBytes = 2;
constexpr int kSignedWords = 1;
constexpr uint64_t kBytesPerSample = 2;
// The file layer counts bytes in int32_t, so a single read may not ask for more than this.
constexpr size_t kMaxFileRead = static_cast<size_t>(std::numeric_limits<int32_t>::max());

// The file layer's origin for a C seek origin, or -1.
int FileOrigin(int whence)
{
    switch (whence)
    {
    case SEEK_SET:
        return kSeekStart;
    case SEEK_CUR:
        return kSeekCurrent;
    case SEEK_END:
        return kSeekEnd;
    default:
        return -1;
    }
}

// Decoder callbacks over an open TFile. Only whole items are reported: the bytes of a partial item are
// given back to the file, so the decoder's next read starts with them.
size_t ReadFromFile(void* destination, size_t size, size_t count, void* source)
{
    if (size == 0 || count == 0)
        return 0;
    auto* file = static_cast<TFile*>(source);
    // Dividing before multiplying avoids overflow and keeps the request to whole items: with a
    // size of 4 at most 536870911 items, or 2147483644 bytes, are requested.
    const size_t wanted = std::min(count, kMaxFileRead / size) * size;
    const int32_t got = FileRead(file, destination, static_cast<int32_t>(wanted));
    if (got <= 0)
        return 0;
    // With a size of 4 and 10 bytes read, 2 bytes are partial: the file steps back by 2 and 2
    // items are reported.
    const size_t partial = static_cast<size_t>(got) % size;
    if (partial != 0)
        FileSeek(file, -static_cast<int32_t>(partial), kSeekCurrent);
    return static_cast<size_t>(got) / size;
}

int SeekInFile(void* source, ogg_int64_t offset, int whence)
{
    const int origin = FileOrigin(whence);
    // Offsets beyond the file layer's 32-bit range are refused instead of being cut down to a
    // wrong position; -1 tells the decoder that the seek failed.
    if (origin < 0 || offset < std::numeric_limits<int32_t>::min() ||
        offset > std::numeric_limits<int32_t>::max())
        return -1;
    FileSeek(static_cast<TFile*>(source), static_cast<int32_t>(offset), origin);
    return 0;
}

long TellInFile(void* source)
{
    return FileTell(static_cast<TFile*>(source));
}

// The source owns the file or block and frees it itself.
int CloseNothing(void*)
{
    return 0;
}

size_t ReadFromBlock(void* destination, size_t size, size_t count, void* source)
{
    if (size == 0 || count == 0)
        return 0;
    auto* block = static_cast<TOggMemoryBlock*>(source);
    // Cannot wrap below zero: SeekInBlock clamps the position to the block's size, and reads
    // advance it by no more than what remains.
    const size_t remaining = block->bytes.size() - block->position;
    const size_t items = std::min(count, remaining / size);
    // An empty file has no bytes to point at.
    if (items == 0)
        return 0;
    std::memcpy(destination, block->bytes.data() + block->position, items * size);
    block->position += static_cast<uint32_t>(items * size);
    return items;
}

int SeekInBlock(void* source, ogg_int64_t offset, int whence)
{
    auto* block = static_cast<TOggMemoryBlock*>(source);
    const auto size = static_cast<ogg_int64_t>(block->bytes.size());
    ogg_int64_t base = 0;
    switch (whence)
    {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = block->position;
        break;
    case SEEK_END:
        base = size;
        break;
    default:
        return -1;
    }
    // Targets outside the block land on its nearest end: in a block of 100 bytes, 10 past the end
    // becomes 100 and -5 becomes 0.
    block->position = static_cast<uint32_t>(std::clamp<ogg_int64_t>(base + offset, 0, size));
    return 0;
}

long TellInBlock(void* source)
{
    return static_cast<long>(static_cast<TOggMemoryBlock*>(source)->position);
}

} // namespace

TOggDataSource::TOggDataSource() = default;

TOggDataSource::~TOggDataSource()
{
    Close();
}

void TOggDataSource::Close()
{
    // ov_clear frees what the decoder allocated inside the structure, which deleting the structure
    // alone would not do. It runs while the file or block still exists, because the decoder refers
    // to it.
    if (m_decoder)
        ov_clear(m_decoder.get());
    m_decoder.reset();
    m_file.reset();
    m_block.reset();
}

bool TOggDataSource::Open(const str& path, bool stream)
{
    // Releases an earlier stream first. The new objects stay in locals until everything has
    // succeeded, so after a failed open there is no decoder and Read returns 0.
    Close();
    auto file = std::make_unique<TFile>();
    if (!file->Open(path, kFileModeRead) && !file->Open(path + kOggSuffix, kFileModeRead))
        return false;

    auto decoder = std::make_unique<OggVorbis_File>();
    std::memset(decoder.get(), 0, sizeof(OggVorbis_File));
    std::unique_ptr<TOggMemoryBlock> block;
    int result;
    if (stream)
    {
        const ov_callbacks callbacks = {&ReadFromFile, &SeekInFile, &CloseNothing, &TellInFile};
        result = ov_open_callbacks(file.get(), decoder.get(), nullptr, 0, callbacks);
    }
    else
    {
        block = std::make_unique<TOggMemoryBlock>();
        block->bytes.resize(static_cast<size_t>(std::max(file->GetSize(), 0)));
        const int32_t got = file->Read(block->bytes.data(), static_cast<int32_t>(block->bytes.size()));
        // Shrinks the block to what was really read, so the decoder meets the end of the data
        // there and not a tail of zeros; a failed read leaves an empty block.
        block->bytes.resize(static_cast<size_t>(std::max(got, 0)));
        // The decoder works from the block alone in this mode, so the file is let go and m_file
        // stays empty.
        file.reset();
        const ov_callbacks callbacks = {&ReadFromBlock, &SeekInBlock, &CloseNothing, &TellInBlock};
        result = ov_open_callbacks(block.get(), decoder.get(), nullptr, 0, callbacks);
    }
    // A failed open has already released what the decoder allocated.
    const vorbis_info* info = result < 0 ? nullptr : ov_info(decoder.get(), kWholeStream);
    if (!info)
    {
        // Reached with a successful open but no stream info; only then is there still something to
        // release.
        if (result >= 0)
            ov_clear(decoder.get());
        LogWrite("OGG file could not be opened");
        return false;
    }

    m_sampleRate = static_cast<int32_t>(info->rate);
    m_channels = info->channels;
    m_duration = static_cast<float>(ov_time_total(decoder.get(), kWholeStream));
    // ov_pcm_total answers a negative code when the length is unknown, which counts as 0 frames
    // here. One second of stereo at 44100 Hz gives 44100 * 2 * 2 = 176400 bytes.
    const ogg_int64_t frames = std::max<ogg_int64_t>(ov_pcm_total(decoder.get(), kWholeStream), 0);
    m_totalBytes = static_cast<uint64_t>(frames) * static_cast<uint64_t>(m_channels) * kBytesPerSample;
    ov_pcm_seek(decoder.get(), 0);
    m_position = 0;
    // Moving the pointers leaves the objects at their addresses, so the decoder's reference to its
    // file or block stays valid.
    m_decoder = std::move(decoder);
    m_file = std::move(file);
    m_block = std::move(block);
    return true;
}

uint32_t TOggDataSource::Read(void* destination, uint32_t bytePosition, uint32_t byteCount)
{
    if (!m_decoder || m_channels <= 0)
        return 0;
    // Consecutive reads skip this seek and simply continue decoding.
    if (bytePosition != m_position)
    {
        m_position = bytePosition;
        const uint32_t frameBytes = static_cast<uint32_t>(m_channels) * kBytesPerSample;
        // The decoder seeks by frame, one sample for each channel: in stereo a frame is 4 bytes,
        // so byte 4000 is frame 1000.
        ov_pcm_seek(m_decoder.get(), static_cast<ogg_int64_t>(bytePosition / frameBytes));
    }
    uint32_t written = 0;
    int bitstream = 0;
    // ov_read usually hands out less than asked for, so it is repeated until the request is filled
    // or the stream ends.
    while (written < byteCount)
    {
        const int wanted =
            static_cast<int>(std::min<uint32_t>(byteCount - written, std::numeric_limits<int>::max()));
        const long got = ov_read(m_decoder.get(), static_cast<char*>(destination) + written, wanted,
                                 kLittleEndian, kWordBytes, kSignedWords, &bitstream);
        // 0 is the end of the stream; a negative result is a damaged part, which ends this read so that a
        // broken stream can neither loop nor move the position back.
        if (got <= 0)
            break;
        written += static_cast<uint32_t>(got);
    }
    // Counts only the bytes delivered, so the next read in sequence matches the decoder's position
    // even after a short one.
    m_position += written;
    return written;
}

} // namespace KW50
