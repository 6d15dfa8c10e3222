#include "tests/engine/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace KW50
{
namespace SoundOutputTestFile
{
namespace
{

// The real output through SDL's disk driver, which writes the mixed stream to a file as it plays.
class SoundOutputTest : public SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        PlatformAudioDevice::SetFakeMode(false);
    }

    TempFolder m_output;
    ScopedEnvironment m_driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnvironment m_file{"SDL_DISKAUDIOFILE", m_output / "mix.raw"};
};

TEST_F(SoundOutputTest, AToneReachesTheMixedOutputAtItsLevel)
{
    constexpr double kFrequency = 441.0;
    constexpr double kAmplitude = 0.25;
    constexpr int kRate = 44100;
    AddFile("sounds/tone.ogg", ToneOgg(0.5, 2, kRate, kFrequency, kAmplitude));
    StartManager();
    ASSERT_NE(TSoundManagerData::GetDevice(), nullptr);
    std::shared_ptr<TSoundInstance> instance = Play("sounds/tone.ogg");
    ASSERT_NE(instance, nullptr);

    // The sound thread plays it in real time; it is done about a ring half (1.5 s) later.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!instance->IsDonePlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(instance->IsDonePlaying());
    // The device closes, writing out the rest of the file, once nothing holds it.
    instance.reset();
    m_sounds.clear();
    m_manager.reset();

    std::string bytes = ReadWholeFile(m_output / "mix.raw").value_or("");
    std::vector<int16_t> mixed(bytes.size() / 2);
    std::memcpy(mixed.data(), bytes.data(), mixed.size() * 2);
    size_t start = 0;
    while (start < mixed.size() && std::abs(mixed[start]) < 500)
        ++start;
    ASSERT_LT(start, mixed.size()) << "the tone is in the output";
    start -= start % 2;

    // A steady stretch in the middle of the tone: its level, its pitch, and both sides alike.
    const size_t first = start + 2 * kRate / 10;
    const size_t frames = 3 * kRate / 10;
    ASSERT_LE(first + 2 * frames, mixed.size());
    const double expected = kAmplitude * 32767 / std::sqrt(2.0);
    EXPECT_NEAR(Rms(mixed, first, frames, 2), expected, expected * 0.05);
    EXPECT_NEAR(Rms(mixed, first + 1, frames, 2), expected, expected * 0.05);
    int crossings = 0;
    for (size_t f = 1; f < frames; ++f)
        crossings += (mixed[first + 2 * f - 2] < 0) != (mixed[first + 2 * f] < 0);
    EXPECT_NEAR(crossings, 2 * kFrequency * 0.3, 3);
    // And silence once it has ended.
    const size_t after = start + 2 * (kRate / 2 + kRate / 20);
    EXPECT_EQ(Rms(mixed, after, std::min<size_t>(kRate / 2, (mixed.size() - after) / 2)), 0.0);
}

} // namespace
} // namespace SoundOutputTestFile
} // namespace KW50
