/*
 * Follows a sound from its name to its samples: resolving the name to a file, choosing a builder
 * by extension, and reading the decoded 16-bit data. A source is either decoded on demand by
 * TOggDataSource or held decoded by TMemDataSource, and both must give the same samples for the
 * same byte offset. The tones are generated with known length, rate and level, so sizes and
 * loudness can be worked out beforehand.
 */
#include "engine/sound/SoundDataSources.h"
#include "engine/sound/TMemDataSource.h"
#include "engine/sound/TOggDataSource.h"
#include "tests/engine/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

namespace KW50
{
namespace SoundDataSourcesTestFile
{
namespace
{

using SoundDataSourcesTest = SoundTest;

std::vector<int16_t> ReadAll(TSoundDataSource& source)
{
    // Sizes and offsets of a source are in bytes while the buffer holds 16-bit samples, hence the
    // division by two.
    std::vector<int16_t> pcm(source.GetTotalBytes() / 2);
    EXPECT_EQ(source.Read(pcm.data(), 0, static_cast<uint32_t>(source.GetTotalBytes())),
              source.GetTotalBytes());
    return pcm;
}

TEST_F(SoundDataSourcesTest, NamesResolveToExistingFilesWithRegisteredExtensions)
{
    AddFile("sounds/only.ogg", ToneOgg(0.1, 1, 22050));
    AddFile("sounds/plain", ToneOgg(0.1, 1, 22050));
    struct Case
    {
        const char* name;
        const char* resolved;
    };
    // A missing extension is filled in from the registered ones, but a file that exists under the
    // exact name is taken as it is, even without an extension.
    const Case cases[] = {
        {"sounds/only", "sounds/only.ogg"},
        {"sounds/only.ogg", "sounds/only.ogg"},
        {"sounds/plain", "sounds/plain"},
        {"sounds/missing", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveSoundFile(c.name), str(c.resolved)) << c.name;
}

TEST_F(SoundDataSourcesTest, ExtensionsPickTheirBuilderCaseSensitively)
{
    AddFile("sounds/tone.ogg", ToneOgg(0.1, 1, 22050));
    EXPECT_NE(CreateSoundDataSource("sounds/tone.ogg", true), nullptr);
    EXPECT_NE(CreateSoundDataSource("sounds/tone", true), nullptr) << "the registered extension is tried";
    // The file layer finds "TONE.OGG", but "OGG" is no registered extension and "TONE.OGG.ogg" is no file.
    EXPECT_EQ(CreateSoundDataSource("sounds/TONE.OGG", true), nullptr);
    EXPECT_EQ(CreateSoundDataSource("sounds/missing", true), nullptr);
}

TEST_F(SoundDataSourcesTest, OggSourcesDescribeTheirStream)
{
    AddFile("sounds/mono.ogg", ToneOgg(1.0, 1, 22050));
    AddFile("sounds/stereo.ogg", ToneOgg(0.5, 2, 44100));
    struct Case
    {
        const char* name;
        bool stream;
        int32_t rate;
        int32_t channels;
        float duration;
    };
    const Case cases[] = {
        {"sounds/mono.ogg", true, 22050, 1, 1.0f},
        {"sounds/mono.ogg", false, 22050, 1, 1.0f},
        {"sounds/stereo", true, 44100, 2, 0.5f},
        {"sounds/stereo", false, 44100, 2, 0.5f},
    };
    for (const Case& c : cases)
    {
        TOggDataSource source;
        ASSERT_TRUE(source.Open(c.name, c.stream)) << c.name;
        EXPECT_EQ(source.GetSampleRate(), c.rate) << c.name;
        EXPECT_EQ(source.GetChannels(), c.channels) << c.name;
        EXPECT_FLOAT_EQ(source.GetDuration(), c.duration) << c.name;
        // For the stereo tone this is 0.5 * 44100 = 22050 frames, and with two channels of two
        // bytes each 88200 bytes.
        const uint64_t frames = static_cast<uint64_t>(std::lround(c.duration * c.rate));
        EXPECT_EQ(source.GetTotalBytes(), frames * c.channels * 2) << c.name;
        // Lossy, but the tone is there at its level: amplitude 0.5 of full scale.
        std::vector<int16_t> pcm = ReadAll(source);
        // The RMS of a sine is its peak divided by the square root of two, here about 11585; the
        // margin of 300 is under three percent.
        EXPECT_NEAR(Rms(pcm, 0, pcm.size()), 0.5 * 32767 / std::sqrt(2.0), 300.0) << c.name;
    }
}

TEST_F(SoundDataSourcesTest, InMemorySoundsAreDecodedOnceWhenShortOrAskedTo)
{
    // The two lengths lie on either side of the limit: 1.9 seconds counts as short, while 2.0
    // seconds is already long.
    AddFile("sounds/short.ogg", ToneOgg(1.9, 1, 8000));
    AddFile("sounds/long.ogg", ToneOgg(2.0, 1, 8000));
    struct Case
    {
        const char* name;
        bool stream;
        bool keepUncompressed;
        bool decoded;
    };
    // The setting matters only for sounds held in memory. It turns the long one into a decoded
    // source, but a streamed sound stays an Ogg source even when it is on.
    const Case cases[] = {
        {"sounds/short.ogg", false, false, true}, {"sounds/long.ogg", false, false, false},
        {"sounds/long.ogg", false, true, true},   {"sounds/short.ogg", true, false, false},
        {"sounds/short.ogg", true, true, false},
    };
    for (const Case& c : cases)
    {
        // Set before the source is made, because the choice between the two kinds is made at
        // creation.
        TSettings::Set("keepogguncompressed", c.keepUncompressed ? "1" : "0");
        std::shared_ptr<TSoundDataSource> source = CreateSoundDataSource(c.name, c.stream);
        ASSERT_NE(source, nullptr) << c.name;
        EXPECT_EQ(std::dynamic_pointer_cast<TMemDataSource>(source) != nullptr, c.decoded)
            << c.name << " stream " << c.stream << " keep " << c.keepUncompressed;
        EXPECT_EQ(std::dynamic_pointer_cast<TOggDataSource>(source) != nullptr, !c.decoded) << c.name;
    }
}

TEST_F(SoundDataSourcesTest, ReadsStopAtTheEndAndReadersKeepTheirOwnPositions)
{
    AddFile("sounds/stereo.ogg", ToneOgg(0.5, 2, 44100, 1000.0));
    for (bool decoded : {false, true})
    {
        // Short sounds held in memory are decoded; streamed ones are not.
        std::shared_ptr<TSoundDataSource> source = CreateSoundDataSource("sounds/stereo.ogg", !decoded);
        ASSERT_NE(source, nullptr);
        const auto total = static_cast<uint32_t>(source->GetTotalBytes());
        const std::vector<int16_t> whole = ReadAll(*source);

        // Two readers of one source take turns, each from where it stopped.
        constexpr uint32_t kChunk = 4000;
        std::vector<int16_t> first(whole.size());
        std::vector<int16_t> second(whole.size());
        uint32_t a = 0;
        // The second reader starts 12000 bytes in. The 6000 samples before that point are copied
        // from the whole, so that the complete vectors can be compared at the end.
        uint32_t b = kChunk * 3;
        std::copy(whole.begin(), whole.begin() + b / 2, second.begin());
        while (a < total || b < total)
        {
            // Each reader passes its own offset, so the source has to move back and forth between
            // them. The offsets advance by what Read returned, not by the chunk size: 88200 bytes
            // are 22 chunks of 4000 and a last read of 200.
            if (a < total)
                a += source->Read(reinterpret_cast<uint8_t*>(first.data()) + a, a, kChunk);
            if (b < total)
                b += source->Read(reinterpret_cast<uint8_t*>(second.data()) + b, b, kChunk);
        }
        EXPECT_EQ(first, whole) << "decoded " << decoded;
        EXPECT_EQ(second, whole) << "decoded " << decoded;

        uint8_t tail[kChunk];
        // With 100 bytes left a request for 4000 is cut to 100, and at the very end it yields 0
        // rather than an error.
        EXPECT_EQ(source->Read(tail, total - 100, kChunk), 100u) << "decoded " << decoded;
        EXPECT_EQ(source->Read(tail, total, kChunk), 0u) << "decoded " << decoded;
    }
}

TEST_F(SoundDataSourcesTest, FilesTheDecoderRejectsAreLoggedMissingOnesAreNot)
{
    static const std::string kNotOgg = "This is not an Ogg Vorbis stream, only text.";
    AddFile("sounds/broken.ogg", kNotOgg);
    for (bool stream : {true, false})
    {
        TOggDataSource source;
        EXPECT_FALSE(source.Open("sounds/broken.ogg", stream));
        EXPECT_FALSE(source.Open("sounds/missing", stream));
        // A source that failed to open can still be asked to read and gives nothing.
        EXPECT_EQ(source.Read(nullptr, 0, 0), 0u);
    }
    // The loop opens the broken file twice, once per mode, and each attempt logs one line. The two
    // attempts on the missing file add none.
    EXPECT_EQ(CountLogLines("OGG file could not be opened"), 2);
}

TEST_F(SoundDataSourcesTest, TheBundledSoundsDecode)
{
    struct Case
    {
        const char* name;
        int32_t channels;
    };
    const Case cases[] = {
        {"::assets/sounds/click.ogg", 1}, {"::assets/sounds/ping.ogg", 1}, {"::assets/sounds/alert.ogg", 2}};
    for (const Case& c : cases)
    {
        TOggDataSource source;
        ASSERT_TRUE(source.Open(c.name, true)) << c.name;
        EXPECT_EQ(source.GetChannels(), c.channels) << c.name;
        EXPECT_EQ(source.GetSampleRate(), 44100) << c.name;
        std::vector<int16_t> pcm = ReadAll(source);
        // The floor is about three percent of full scale, enough to show that the file decodes to
        // sound and not to silence.
        EXPECT_GT(Rms(pcm, 0, pcm.size()), 1000.0) << c.name;
    }
}

} // namespace
} // namespace SoundDataSourcesTestFile
} // namespace KW50
