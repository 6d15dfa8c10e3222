/*
 * Checks how a sound is found from its name, loaded, and turned into playing instances. A test
 * that needs a file puts its bytes into the memory file table before calling Load, and the tests
 * that ask for instances start the sound manager first. The outcome is read back from the asset
 * itself, from the manager's instance count and from the log.
 */
#include "engine/sound/TSound.h"
#include "engine/sound/TMemDataSource.h"
#include "tests/engine/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

namespace KW50
{
namespace TSoundTestFile
{
namespace
{

using TSoundTest = SoundTest;

TEST_F(TSoundTest, NameOptionsGiveTheGroupAndInMemoryData)
{
    AddFile("sounds/tone.ogg", ToneOgg(0.25, 1, 22050));
    struct Case
    {
        const char* name;
        int32_t group;
        bool inMemory;
    };
    // What follows the question mark is not part of the file name, and the extension may be left
    // out. A group that is no number, such as abc, counts as 0.
    const Case cases[] = {
        {"sounds/tone", 0, false},
        {"sounds/tone?group=3&inmemory", 3, true},
        {"sounds/tone?inmemory", 0, true},
        {"sounds/tone?group=abc", 0, false},
        {"sounds/tone.ogg?group=12", 12, false},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<TSound> sound = TSound::Load(c.name, true);
        ASSERT_NE(sound, nullptr) << c.name;
        EXPECT_EQ(sound->GetName(), str(c.name));
        EXPECT_EQ(sound->GetFileName(), str("sounds/tone.ogg")) << c.name;
        EXPECT_EQ(sound->GetGroup(), c.group) << c.name;
        EXPECT_EQ(sound->IsInMemory(), c.inMemory) << c.name;
        EXPECT_EQ(sound->GetState(), TAsset::kLoaded) << c.name;
        EXPECT_EQ(std::dynamic_pointer_cast<TMemDataSource>(sound->GetDataSource()) != nullptr, c.inMemory)
            << c.name << ": a short sound held in memory is decoded";
        // 0.25 s at 22050 Hz rounds to 5513 frames, about 0.25002 s, hence the tolerance.
        EXPECT_NEAR(sound->GetDuration(), 0.25f, 0.001f) << c.name;
    }
}

TEST_F(TSoundTest, IsAnAssetOfItsOwnKind)
{
    AddFile("sounds/tone.ogg", ToneOgg(0.25, 1, 22050));
    std::shared_ptr<TSound> sound = TSound::Load("sounds/tone", true);
    ASSERT_NE(sound, nullptr);
    std::shared_ptr<TAsset> asset = sound;
    EXPECT_STREQ(asset->GetClassName(), "TSound");
    EXPECT_TRUE(asset->IsKindOf(TSound::ClassId()));
    EXPECT_TRUE(asset->IsA(TAsset::ClassId()));
    EXPECT_EQ(AssetCast<TSound>(asset), sound);
}

TEST_F(TSoundTest, NamesWithoutAFileGiveNothingQuietly)
{
    EXPECT_EQ(TSound::Load("", true), nullptr);
    EXPECT_EQ(TSound::Load("sounds/missing?group=1", true), nullptr);
    EXPECT_EQ(CountLogLines("TSound"), 0);
}

TEST_F(TSoundTest, AnUndecodableFileFailsOnceAndMakesNoInstances)
{
    // Static because the file table keeps pointing at these bytes until TearDown clears it, which
    // is after the test body's locals are gone.
    static const std::string kNotOgg = "not a sound";
    AddFile("sounds/broken.ogg", kNotOgg);
    StartManager();
    std::shared_ptr<TSound> sound = TSound::Load("sounds/broken", true);
    ASSERT_NE(sound, nullptr) << "the file exists";
    EXPECT_EQ(sound->GetState(), TAsset::kFailed);
    EXPECT_EQ(sound->CreateInstance(false, 0.0f), nullptr);
    EXPECT_EQ(sound->GetDuration(), 0.0f);
    // One line after a load, a refused instance and a duration query shows that the failure is not
    // reported again.
    EXPECT_EQ(CountLogLines("TSound Loader: No valid sound file found: sounds/broken.ogg"), 1);
    EXPECT_EQ(m_manager->GetInstanceCount(), 0u);
}

TEST_F(TSoundTest, ASoundNotLoadedYetLoadsWhenItIsFirstPlayed)
{
    AddFile("sounds/tone.ogg", ToneOgg(0.25, 1, 22050));
    StartManager();
    // No asset manager exists here to load it in the background.
    std::shared_ptr<TSound> sound = TSound::Load("sounds/tone", false);
    ASSERT_NE(sound, nullptr);
    // With false, Load returns before there is any data; CreateInstance below does the loading
    // itself.
    EXPECT_EQ(sound->GetDataSource(), nullptr);
    std::shared_ptr<TSoundInstance> instance = sound->CreateInstance(false, 0.0f);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(sound->GetState(), TAsset::kLoaded);
    EXPECT_EQ(instance->GetSound(), sound);
    EXPECT_EQ(m_manager->GetInstanceCount(), 1u) << "the manager keeps what it plays";
}

} // namespace
} // namespace TSoundTestFile
} // namespace KW50
