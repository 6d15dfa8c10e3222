/*
 * Loads sounds by name through the asset manager, from a temporary data folder that holds one real
 * Ogg file and one file no decoder can read. The fixture builds the platform facade and a sound
 * manager on a fake device, and the tests check which file a name finds, when two names share one
 * sound, and what a sound without a decoder looks like.
 */
#include "engine/foundation/EngineMain.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TPlatform.h"
#include "engine/render/TRenderer.h"
#include "platform/DeviceFramework.h"
#include "tests/engine/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

namespace KW50
{
namespace SoundAssetFactoryTestFile
{
namespace
{

// The platform facade over a data folder holding two sounds on disk, with a sound manager on a fake
// device: sounds come from the asset manager by name.
class SoundAssetFactoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_world.Write("assets/sounds/beep.ogg", ToneOgg(0.25, 1, 22050));
        m_world.Write("assets/sounds/voice.spx", "no decoder reads this");
        PlatformAudioDevice::SetFakeMode(true);
        FrameworkSetFakeDevice(&m_device);
        TPlatformData* data = CreatePlatformData("test", 0, true);
        ASSERT_NE(data, nullptr);
        m_facade = new TPlatform(data);
        // As in the engine, a renderer with a device: waits for the loader really wait.
        TRenderer::GetInstance()->SetOption("gfxnull", "0");
        m_manager = std::make_unique<TSoundManager>();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the manager goes while the facade and the fake
        // device still exist, and the framework forgets m_device before that member is destroyed.
        m_manager.reset();
        delete m_facade;
        FrameworkSetFakeDevice(nullptr);
        PlatformAudioDevice::SetFakeMode(false);
    }

    // Must stay the first member: the next two are built from its path. Being destroyed last, it
    // also outlives the change of the current folder.
    TempFolder m_world;
    ScopedCurrentFolder m_current{m_world.Path()};
    ScopedEnvironment m_home{"XDG_DATA_HOME", m_world / "home"};
    TFakeDevice m_device;
    // Owned by the fixture and deleted in TearDown; it stays null if SetUp stops early, and
    // deleting null does nothing.
    TPlatform* m_facade = nullptr;
    std::unique_ptr<TSoundManager> m_manager;
};

TEST_F(SoundAssetFactoryTest, OggFilesBecomeSoundsThatPlay)
{
    std::shared_ptr<TSound> sound =
        AssetCast<TSound>(GetAssetManager()->LoadAsset("sounds/beep", true, false));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetFileName(), str("sounds/beep.ogg"));
    EXPECT_EQ(FindAsset("sounds/beep"), sound);
    EXPECT_NEAR(sound->GetDuration(), 0.25f, 0.001f);
    std::shared_ptr<TSoundInstance> instance = sound->CreateInstance(false, 0.0f);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance->GetData()->GetBuffer(), nullptr);
}

TEST_F(SoundAssetFactoryTest, EachFullNameIsASoundOfItsOwn)
{
    // The part after the question mark belongs to the name under which a sound is kept, so groups
    // 1 and 2 give two sounds over one file.
    std::shared_ptr<TSound> one = TSound::Load("sounds/beep?group=1", true);
    std::shared_ptr<TSound> again = TSound::Load("sounds/beep?group=1", false);
    std::shared_ptr<TSound> two = TSound::Load("sounds/beep?group=2", true);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(again, one);
    EXPECT_NE(two, one);
    EXPECT_EQ(two->GetGroup(), 2);
    EXPECT_EQ(two->GetFileName(), one->GetFileName());
    EXPECT_EQ(FindAsset("sounds/beep"), two) << "the bare name now stands for the later sound";
}

TEST_F(SoundAssetFactoryTest, SpxFilesAreSoundsThatNothingDecodes)
{
    std::shared_ptr<TSound> voice =
        AssetCast<TSound>(GetAssetManager()->LoadAsset("sounds/voice.spx", true, false));
    ASSERT_NE(voice, nullptr);
    // Loading still returns an object; the failure shows in its state and in the missing instance.
    EXPECT_EQ(voice->GetState(), TAsset::kFailed);
    EXPECT_EQ(voice->CreateInstance(false, 0.0f), nullptr);
}

} // namespace
} // namespace SoundAssetFactoryTestFile
} // namespace KW50
