#include "platform/PlatformAudioBuffer.h"
#include "platform/PlatformAudioDevice.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace KW50
{
namespace PlatformAudioTestFile
{
namespace
{

constexpr int kOutRate = PlatformAudioDevice::kRate;

// A device whose mixer runs only when the test advances it.
class PlatformAudioTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PlatformAudioDevice::SetFakeMode(true);
        m_device = PlatformAudioDevice::Open();
        ASSERT_NE(m_device, nullptr);
        ASSERT_TRUE(m_device->IsFake());
    }
    void TearDown() override { PlatformAudioDevice::SetFakeMode(false); }

    // A playing ring of the format holding the samples (repeated to fill it).
    std::unique_ptr<PlatformAudioBuffer> Playing(int channels, int rate, const std::vector<int16_t>& samples,
                                                 uint32_t bytes = 4096)
    {
        auto buffer = PlatformAudioBuffer::Create(m_device, channels, rate, bytes);
        EXPECT_NE(buffer, nullptr);
        std::vector<int16_t> ring(buffer->GetSize() / sizeof(int16_t));
        for (size_t i = 0; i < ring.size(); ++i)
            ring[i] = samples[i % samples.size()];
        EXPECT_TRUE(buffer->Write(0, ring.data(), buffer->GetSize()));
        buffer->Play();
        return buffer;
    }

    // The next frames of the output, interleaved stereo.
    std::vector<int16_t> Mix(uint32_t frames)
    {
        std::vector<int16_t> out(frames * 2);
        m_device->Advance(frames, out.data());
        return out;
    }

    static uint32_t PlayCursor(const PlatformAudioBuffer& buffer)
    {
        uint32_t play = 0;
        uint32_t write = 0;
        buffer.GetCurrentPosition(&play, &write);
        EXPECT_EQ(play, write);
        return play;
    }

    std::shared_ptr<PlatformAudioDevice> m_device;
};

TEST_F(PlatformAudioTest, ARingInTheOutputFormatPlaysUnchangedAndWrapsAround)
{
    // Four stereo frames: (100, -100), (200, -200), ...
    auto buffer = Playing(2, kOutRate, {100, -100, 200, -200, 300, -300, 400, -400}, 16);
    auto out = Mix(6);
    EXPECT_EQ(out, (std::vector<int16_t>{100, -100, 200, -200, 300, -300, 400, -400, 100, -100, 200, -200}));
    EXPECT_EQ(PlayCursor(*buffer), 8u) << "two frames into the second round";
}

TEST_F(PlatformAudioTest, AStoppedRingIsSilentAndKeepsItsCursor)
{
    auto buffer = Playing(2, kOutRate, {1000, 1000});
    Mix(10);
    buffer->Stop();
    EXPECT_FALSE(buffer->IsPlaying());
    auto out = Mix(10);
    EXPECT_EQ(out, std::vector<int16_t>(20, 0));
    EXPECT_EQ(PlayCursor(*buffer), 40u);
    buffer->Play();
    Mix(1);
    EXPECT_EQ(PlayCursor(*buffer), 44u);
    buffer->SetCurrentPosition(7);
    EXPECT_EQ(PlayCursor(*buffer), 4u) << "moved to the start of the frame";
}

TEST_F(PlatformAudioTest, VolumeInHundredthsOfADecibelIsAnAmplitudeGain)
{
    struct Case
    {
        int32_t volume;
        int32_t stored;
        double gain;
    };
    const Case cases[] = {
        {0, 0, 1.0},           {-600, -600, 0.501187}, {-2000, -2000, 0.1}, {-9999, -9999, 0.0000101},
        {-10000, -10000, 0.0}, {-20000, -10000, 0.0},  {500, 0, 1.0},
    };
    auto buffer = Playing(1, kOutRate, {20000});
    for (const Case& c : cases)
    {
        buffer->SetVolume(c.volume);
        EXPECT_EQ(buffer->GetVolume(), c.stored) << c.volume;
        auto out = Mix(1);
        EXPECT_NEAR(out[0], 20000 * c.gain, 0.6) << c.volume;
    }
}

TEST_F(PlatformAudioTest, ChannelsAreMixedToStereo)
{
    struct Case
    {
        int channels;
        std::vector<int16_t> frame;
        int16_t left;
        int16_t right;
    };
    const Case cases[] = {
        {1, {1000}, 1000, 1000},
        {2, {1000, -500}, 1000, -500},
        // Left, centre, right: the centre goes to both sides, each side's shares adding up to 1.
        {3, {1000, 1000, 1000}, 1000, 1000},
        {3, {1000, 0, 0}, 586, 0},
        // The low-frequency channel of 5.1 is left out.
        {6, {0, 0, 0, 0, 0, 30000}, 0, 0},
    };
    for (const Case& c : cases)
    {
        auto buffer = Playing(c.channels, kOutRate, c.frame, 1200);
        auto out = Mix(1);
        EXPECT_EQ(out[0], c.left) << c.channels;
        EXPECT_EQ(out[1], c.right) << c.channels;
    }
}

TEST_F(PlatformAudioTest, OtherRatesAreResampled)
{
    // At half the output rate every source frame lasts two output frames, the second halfway to the next.
    auto slow = Playing(1, kOutRate / 2, {0, 1000, 2000, 3000}, 8);
    auto out = Mix(4);
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 500, 500, 1000, 1000, 1500, 1500}));
    EXPECT_EQ(PlayCursor(*slow), 4u) << "two mono frames";
    slow.reset();

    // A tone keeps its pitch: 441 Hz at 22050 Hz still crosses zero 882 times a second at the output.
    std::vector<int16_t> tone(22050);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] =
            static_cast<int16_t>(std::lround(10000.0 * std::sin(2.0 * M_PI * 441.0 * (i + 0.5) / 22050.0)));
    auto buffer = Playing(1, 22050, tone, static_cast<uint32_t>(tone.size() * 2));
    out = Mix(kOutRate);
    int crossings = 0;
    for (size_t f = 1; f < out.size() / 2; ++f)
        crossings += (out[2 * f - 2] < 0) != (out[2 * f] < 0);
    EXPECT_NEAR(crossings, 882, 2);
}

// At the highest rate one output frame steps over more than eight source frames: rings shorter than
// that keep every read inside their samples.
TEST_F(PlatformAudioTest, ARingShorterThanOneStepStaysInsideItsSamples)
{
    constexpr int kHighestRate = 384000;
    struct Case
    {
        int channels;
        uint32_t bytes;
    };
    const Case cases[] = {{1, 2}, {1, 6}, {2, 4}, {2, 12}};
    for (const Case& c : cases)
    {
        auto buffer = Playing(c.channels, kHighestRate, {1234}, c.bytes);
        const auto out = Mix(64);
        EXPECT_EQ(out, std::vector<int16_t>(128, 1234)) << c.channels << " channels, " << c.bytes << " bytes";
        EXPECT_LT(PlayCursor(*buffer), buffer->GetSize());
    }
}

TEST_F(PlatformAudioTest, RingsAddUpAndTheSumIsClipped)
{
    auto a = Playing(1, kOutRate, {20000});
    auto b = Playing(1, kOutRate, {20000});
    auto out = Mix(1);
    EXPECT_EQ(out[0], 32767);
    b->Stop();
    out = Mix(1);
    EXPECT_EQ(out[0], 20000);
    b.reset();
    out = Mix(1);
    EXPECT_EQ(out[0], 20000) << "a destroyed ring leaves the mix";
}

TEST_F(PlatformAudioTest, RingsOfFormatsTheMixerCannotPlayAreRefused)
{
    struct Case
    {
        int channels;
        int rate;
        uint32_t bytes;
    };
    const Case cases[] = {{0, kOutRate, 4096}, {9, kOutRate, 4096}, {2, 0, 4096}, {2, kOutRate, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(PlatformAudioBuffer::Create(m_device, c.channels, c.rate, c.bytes), nullptr) << c.channels;
    EXPECT_EQ(PlatformAudioBuffer::Create(nullptr, 2, kOutRate, 4096), nullptr);

    auto ring = PlatformAudioBuffer::Create(m_device, 3, kOutRate, 16);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetSize(), 12u) << "whole frames only";
    const int16_t bytes[8] = {};
    EXPECT_FALSE(ring->Write(8, bytes, 8)) << "past the end";
    EXPECT_TRUE(ring->Write(8, bytes, 4));
}

TEST(PlatformAudioDeviceTest, WithoutASoundOutputThereIsNoDevice)
{
    ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_EQ(PlatformAudioDevice::Open(), nullptr);
}

// The play cursor of a playing buffer on a real device, once it has left 0 or a generous time has passed.
uint32_t WaitForTheCursorToMove(PlatformAudioBuffer& buffer)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    uint32_t play = 0;
    while (play == 0 && std::chrono::steady_clock::now() < deadline)
    {
        buffer.GetCurrentPosition(&play, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return play;
}

TEST(PlatformAudioDeviceTest, TheRealDeviceMixesOnItsOwn)
{
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    auto device = PlatformAudioDevice::Open();
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->IsFake());
    // Long enough (about 6 s) that the cursor cannot come round to 0 again while the test looks.
    auto buffer = PlatformAudioBuffer::Create(device, 2, kOutRate, 1u << 20);
    ASSERT_NE(buffer, nullptr);
    buffer->Play();
    const uint32_t play = WaitForTheCursorToMove(*buffer);
    EXPECT_NE(play, 0u) << "the cursor moves with the device's own clock";
}

// A quitting game closes its output first: the rings attached stay usable and play nothing more, and the
// next device opens.
TEST(PlatformAudioDeviceTest, AClosedDeviceStopsPlayingAndTheNextOneOpens)
{
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    auto device = PlatformAudioDevice::Open();
    ASSERT_NE(device, nullptr);
    auto buffer = PlatformAudioBuffer::Create(device, 2, kOutRate, 1u << 20);
    ASSERT_NE(buffer, nullptr);
    buffer->Play();
    const uint32_t play = WaitForTheCursorToMove(*buffer);
    ASSERT_NE(play, 0u);

    device->Close();
    uint32_t closedAt = 0;
    buffer->GetCurrentPosition(&closedAt, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    uint32_t later = 0;
    buffer->GetCurrentPosition(&later, nullptr);
    EXPECT_EQ(later, closedAt) << "nothing mixes after the close";
    const int16_t silence[4] = {};
    EXPECT_TRUE(buffer->Write(0, silence, sizeof silence));

    auto next = PlatformAudioDevice::Open();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->IsFake());
}

} // namespace
} // namespace PlatformAudioTestFile
} // namespace KW50
