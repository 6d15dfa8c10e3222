/*
 * Turns a whole buffer of samples into a complete Ogg Vorbis stream in memory. Samples pass
 * through libvorbis analysis as blocks, the blocks become packets, and libogg gathers the packets
 * into pages whose bytes are appended to the caller's string. The header packets go in first, then
 * the audio in chunks, then an end marker that releases what the encoder still holds.
 */
#pragma once

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace KW50
{

// Encodes 16-bit interleaved PCM as an Ogg Vorbis file at a variable bit rate of the quality (-0.1 to 1).
// The stream's serial number is fixed, so the same samples always give the same bytes. False when the
// encoder does not accept the format.
inline bool EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality,
                            std::string* out)
{
    constexpr int kSerialNumber = 0x536B7276;
    constexpr size_t kChunkFrames = 1024;
    // Maps -32768 to exactly -1.0 and 32767 to just under 1.0.
    constexpr float kSampleScale = 32768.0f;

    out->clear();
    if (channels < 1)
        return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0)
    {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerialNumber);

    ogg_page page;
    // A page only points into the stream's own buffers, so its bytes are copied out before the
    // next call on the stream.
    auto appendPage = [out, &page]
    {
        out->append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out->append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };
    ogg_packet identification;
    ogg_packet comments;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    // The audio starts on a page of its own, as decoders expect.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage();

    // Run after each vorbis_analysis_wrote, until no block is ready. ogg_stream_pageout yields a
    // page only once enough data has gathered, so a part-filled one waits for later packets or the
    // final flush.
    auto drain = [&]
    {
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    appendPage();
            }
        }
    };
    // An incomplete last frame is dropped: 2049 stereo samples give 1024 frames, exactly one
    // chunk.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    for (size_t done = 0; done < frames;)
    {
        const size_t count = std::min(kChunkFrames, frames - done);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] /
                               kSampleScale;
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
        done += count;
    }
    // A count of zero marks the end of the input, so the encoder releases its remaining blocks and
    // flags the last packet as the end of the stream.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage();

    // Cleared in reverse order of set-up, because the analysis state still refers to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

} // namespace KW50
