/*
 * Checks the per-frame texture memory accounting of TTextureTracker: which touches add to the
 * frame's bytes, which textures stay as entries, and which one leaves when the capacity runs out.
 * The fixture puts the capacity into the global settings as text and begins a frame; the tests
 * then touch textures and read the three counters. Each new frame starts its byte count at zero,
 * while entries and tracked bytes carry over as long as the capacity stays the same. Sizes are
 * expected as width x height x 4 bytes.
 */
#include "engine/render/TTextureTracker.h"

#include "engine/foundation/TSettings.h"
#include "tests/support/TestTextures.h"

#include <gtest/gtest.h>

using namespace KW50;

namespace TTextureTrackerTestFile
{
namespace
{

class TextureTrackerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Settings are static and outlive a test, so they are emptied on both sides of it.
        TSettings::Clear();
        // 52 MiB, far more than the tests that keep this capacity ever touch, so nothing is
        // evicted in them.
        SetCapacity("54525952");
    }
    void TearDown() override { TSettings::Clear(); }

    // Setting the value alone is not enough: the tracker is expected to act on it in BeginFrame,
    // which also restarts the frame's byte count.
    void SetCapacity(const char* bytes)
    {
        TSettings::Set("virtualvram", bytes);
        m_tracker.BeginFrame();
    }

    TTextureTracker m_tracker;
};

TEST_F(TextureTrackerTest, CountsATextureOncePerFrameAndNotAgainWhileItStays)
{
    auto texture = std::make_shared<TestSurfaceTexture>(64, 32);
    m_tracker.Touch(texture);
    m_tracker.Touch(texture);
    EXPECT_EQ(m_tracker.GetFrameBytes(), 64u * 32u * 4u);

    m_tracker.BeginFrame();
    // The entry survived from the last frame, so this touch costs nothing, yet its 8192 bytes
    // remain in the tracked total.
    m_tracker.Touch(texture);
    EXPECT_EQ(m_tracker.GetFrameBytes(), 0u);
    EXPECT_EQ(m_tracker.GetTrackedBytes(), 64u * 32u * 4u);
}

TEST_F(TextureTrackerTest, CountsTheDeviceTextureSizeNotTheImageSize)
{
    m_tracker.Touch(std::make_shared<TestSurfaceTexture>(100, 60, 128, 64));
    EXPECT_EQ(m_tracker.GetFrameBytes(), 128u * 64u * 4u);
}

TEST_F(TextureTrackerTest, ATextureLargerThanTheCapacityCountsEveryTimeAndIsNotKept)
{
    // 512 x 512 x 4 is 1048576 bytes, just over this limit, so both touches are charged in full.
    SetCapacity("1000000");
    auto texture = std::make_shared<TestSurfaceTexture>(512, 512);
    m_tracker.Touch(texture);
    m_tracker.Touch(texture);
    EXPECT_EQ(m_tracker.GetFrameBytes(), 2u * 1048576u);
    EXPECT_EQ(m_tracker.GetEntryCount(), 0u);
    EXPECT_EQ(m_tracker.GetTrackedBytes(), 0u);
}

TEST_F(TextureTrackerTest, EvictsTheLeastRecentlyUsedTexture)
{
    const uint32_t kSize = 16 * 16 * 4;
    SetCapacity("2048"); // two textures
    auto first = std::make_shared<TestSurfaceTexture>(16, 16);
    auto second = std::make_shared<TestSurfaceTexture>(16, 16);
    auto third = std::make_shared<TestSurfaceTexture>(16, 16);
    m_tracker.Touch(first);
    m_tracker.Touch(second);
    m_tracker.Touch(first); // second is now the oldest
    // The capacity is exactly full at 2048 bytes, so this touch pushes out second.
    m_tracker.Touch(third);

    m_tracker.BeginFrame();
    // The order matters: touching second before first would evict first, by then the oldest entry,
    // and first would be charged too.
    m_tracker.Touch(first);
    EXPECT_EQ(m_tracker.GetFrameBytes(), 0u);
    m_tracker.Touch(second);
    EXPECT_EQ(m_tracker.GetFrameBytes(), kSize);
}

TEST_F(TextureTrackerTest, AChangedCapacityEmptiesTheTrackerAtTheNextFrame)
{
    auto texture = std::make_shared<TestSurfaceTexture>(8, 8);
    m_tracker.Touch(texture);
    // One byte more is enough: growth also empties the tracker, so the same texture is charged
    // again below.
    SetCapacity("54525953");
    EXPECT_EQ(m_tracker.GetEntryCount(), 0u);
    m_tracker.Touch(texture);
    EXPECT_EQ(m_tracker.GetFrameBytes(), 8u * 8u * 4u);
}

TEST_F(TextureTrackerTest, WithoutCapacityEveryFirstUseInAFrameIsThrash)
{
    TSettings::Set("virtualvram", "none");
    m_tracker.BeginFrame();
    auto texture = std::make_shared<TestSurfaceTexture>(8, 8);
    m_tracker.Touch(texture);
    m_tracker.BeginFrame();
    m_tracker.Touch(texture);
    EXPECT_EQ(m_tracker.GetFrameBytes(), 8u * 8u * 4u);
    EXPECT_EQ(m_tracker.GetEntryCount(), 0u);
}

TEST_F(TextureTrackerTest, ProxiesAndAnimatedFramesCountAsTheTextureTheyStandFor)
{
    auto sheet = std::make_shared<TestSurfaceTexture>(32, 32);
    auto proxyA = std::make_shared<TestProxyTexture>(sheet, 0.0f, 0.0f, 0.5f, 0.5f);
    auto proxyB = std::make_shared<TestProxyTexture>(sheet, 0.5f, 0.0f, 0.5f, 0.5f);
    auto animated = std::make_shared<TestAnimatedTexture>();
    // Resolving takes two steps here, from the animation to its proxy and on to the sheet, which
    // counts whole and once.
    animated->frame = proxyB;
    m_tracker.Touch(proxyA);
    m_tracker.Touch(proxyB);
    m_tracker.Touch(animated);
    EXPECT_EQ(m_tracker.GetFrameBytes(), 32u * 32u * 4u);
    EXPECT_EQ(m_tracker.GetEntryCount(), 1u);
}

TEST_F(TextureTrackerTest, NothingToResolveIsNotTracked)
{
    m_tracker.Touch(nullptr);
    m_tracker.Touch(std::make_shared<TestAnimatedTexture>()); // no current frame
    EXPECT_EQ(m_tracker.GetEntryCount(), 0u);
    EXPECT_EQ(m_tracker.GetFrameBytes(), 0u);
}

// A texture drawn before its device texture existed enters with size 0; when it grows, the total follows
// it, so evicting it later cannot take out more than was added.
TEST_F(TextureTrackerTest, ATextureThatGrewLeavesTheTotalConsistent)
{
    SetCapacity("3100");
    auto growing = std::make_shared<TestSurfaceTexture>(0, 0, 0, 0);
    growing->SetTextureSize(0, 0);
    auto other = std::make_shared<TestSurfaceTexture>(16, 16);
    m_tracker.Touch(growing);
    m_tracker.Touch(other);
    growing->SetTextureSize(16, 16);
    // The recorded size goes from 0 to 1024, and the touch also makes other the oldest entry.
    m_tracker.Touch(growing);
    EXPECT_EQ(m_tracker.GetTrackedBytes(), 2u * 16u * 16u * 4u);

    auto big = std::make_shared<TestSurfaceTexture>(32, 16);
    m_tracker.Touch(big); // 1024 + 1024 + 2048 > 3100: "other", the oldest, goes
    EXPECT_EQ(m_tracker.GetEntryCount(), 2u);
    EXPECT_EQ(m_tracker.GetTrackedBytes(), 16u * 16u * 4u + 32u * 16u * 4u);
}

TEST_F(TextureTrackerTest, ADestroyedTextureKeepsItsEntryUntilEvicted)
{
    {
        // The test's only owner ends with this block; next must get an entry of its own and not be
        // taken for the dead texture.
        auto texture = std::make_shared<TestSurfaceTexture>(8, 8);
        m_tracker.Touch(texture);
    }
    EXPECT_EQ(m_tracker.GetEntryCount(), 1u);
    auto next = std::make_shared<TestSurfaceTexture>(8, 8);
    m_tracker.Touch(next);
    EXPECT_EQ(m_tracker.GetEntryCount(), 2u);
    EXPECT_EQ(m_tracker.GetFrameBytes(), 2u * 8u * 8u * 4u);
}

} // namespace
} // namespace TTextureTrackerTestFile
