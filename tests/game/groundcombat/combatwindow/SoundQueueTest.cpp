/*
 * Checks the combat window's sound queue: which cues QueueSound keeps and how many sounds
 * PlayQueuedSounds starts from them. A cue waits in soundQueue as a kind, a name and a value until
 * PlayQueuedSounds plays and empties the queue. A break among the cues shuts out plain hits queued
 * after it, until the queue has been played. The fixture supplies a small sound table and a fake
 * audio device, so the tests can count sound instances instead of listening.
 */
#include "engine/sound/SoundDataSources.h"
#include "engine/sound/TSoundManager.h"
#include "game/groundcombat/controller/CConfig.h"
#include "platform/PlatformAudioDevice.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace SoundQueueTestFile
{
namespace
{

// Cues over two bundled recordings: "Boom" and "Bang" share one, a wall's destruction and a plain bullet
// hit on it each have their own.
constexpr char kQueueSounds[] =
    "<Sounds><General>"
    "<Sound name=\"Boom\" volume=\"1\" group=\"1\"><Wave>sounds/click.ogg</Wave></Sound>"
    "<Sound name=\"Bang\" volume=\"1\" group=\"1\"><Wave>sounds/click.ogg</Wave></Sound>"
    "</General><Destruction>"
    "<Template name=\"Wall\"><Destroyed volume=\"1\" group=\"1\"><Wave>sounds/ping.ogg</Wave></Destroyed>"
    "<BulletImpact volume=\"1\" group=\"2\"><Wave>sounds/click.ogg</Wave></BulletImpact></Template>"
    "</Destruction></Sounds>";

// The combat window's cue queue with the cues above, played on a sound manager whose fake device never
// ends a sound: every sound played is still an instance afterwards.
class SoundQueueTest : public ModWorldTest
{
protected:
    // The recordings and the sound table are written before the config that is given the table's
    // path, and the fake mode is switched on before the sound manager is built.
    void SetUp() override
    {
        ModWorldTest::SetUp();
        KW50::RegisterOggBuilder();
        std::filesystem::create_directories(m_world / "assets/sounds");
        for (const char* name : {"click.ogg", "ping.ogg"})
            std::filesystem::copy_file(RepositoryPath(std::string("assets/sounds/") + name),
                                       m_world / (std::string("assets/sounds/") + name));
        WriteAsset("sounds_gc.xml", kQueueSounds);
        KW50::PlatformAudioDevice::SetFakeMode(true);
        manager = std::make_unique<KW50::TSoundManager>();
        config = std::make_unique<CConfig>("assets/noconfig.xml", "assets/sounds_gc.xml", "assets/nopsi.xml");
        window = std::make_unique<RecordingGroundCombatWindow>();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of creation. The fake mode is a static setting, so it is
        // switched off again for the tests that follow.
        window.reset();
        config.reset();
        manager.reset();
        KW50::PlatformAudioDevice::SetFakeMode(false);
        ModWorldTest::TearDown();
    }

    std::unique_ptr<KW50::TSoundManager> manager;
    std::unique_ptr<CConfig> config;
    std::unique_ptr<RecordingGroundCombatWindow> window;
};

// Kind 2 is a hit on a tile object: value 0 is a plain bullet hit, 1 and 2 are breaks. Kind 0
// names a general cue.
struct tCue
{
    int32_t kind;
    const char* name;
    int32_t value;
};

TEST_F(SoundQueueTest, TheQueueKeepsEachRecordOnceAndNoPlainHitAfterABreak)
{
    // Two cues are the same record only if kind, name and value all agree. A break shuts out a
    // plain hit that comes after it, even on another object, but does not remove one already
    // queued.
    const struct
    {
        const char* what;
        std::vector<tCue> queued;
        std::vector<std::string> kept;
    } cases[] = {
        {"the same record twice", {{0, "Boom", 0}, {0, "Boom", 0}}, {"QueueSound(0, Boom, 0)"}},
        {"another value or kind is another record",
         {{2, "Wall", 0}, {2, "Wall", 1}, {0, "Wall", 0}},
         {"QueueSound(2, Wall, 0)", "QueueSound(2, Wall, 1)", "QueueSound(0, Wall, 0)"}},
        {"a plain hit after a break", {{2, "Wall", 2}, {2, "Glass", 0}}, {"QueueSound(2, Wall, 2)"}},
        {"a plain hit before a break stays queued",
         {{2, "Glass", 0}, {2, "Wall", 1}},
         {"QueueSound(2, Glass, 0)", "QueueSound(2, Wall, 1)"}},
        {"only tile-object hits give way",
         {{2, "Wall", 2}, {0, "Boom", 0}},
         {"QueueSound(2, Wall, 2)", "QueueSound(0, Boom, 0)"}},
        {"an empty name", {{0, "", 0}}, {}},
    };
    for (const auto& c : cases)
    {
        for (const tCue& cue : c.queued)
            window->QueueSound(cue.kind, cue.name, cue.value);
        EXPECT_EQ(window->QueuedSounds(), c.kept) << c.what;
        window->PlayQueuedSounds();
        EXPECT_TRUE(window->soundQueue.empty()) << c.what;
        // The flag must be down again after playing. Otherwise the break in one case would swallow
        // the plain hit that opens the next.
        EXPECT_FALSE(window->hasStrongSound) << c.what;
    }
}

TEST_F(SoundQueueTest, EachRecordingSoundsOnceAFrame)
{
    std::vector<tCue> tenWallPieces(10, tCue{2, "Wall", 2});
    // A plain hit queued before a break stays in the queue, yet is not heard: Wall 0 and Wall 2
    // use different recordings and still only one plays. Boom and Bang share a recording and so
    // sound once, while Boom and a breaking wall sound twice.
    const struct
    {
        const char* what;
        std::vector<tCue> queued;
        size_t played;
    } cases[] = {
        {"ten wall pieces broken by one blast", tenWallPieces, 1},
        {"a plain hit queued before the break", {{2, "Wall", 0}, {2, "Wall", 2}}, 1},
        {"a plain hit alone", {{2, "Wall", 0}}, 1},
        {"two cues of one recording", {{0, "Boom", 0}, {0, "Bang", 0}}, 1},
        {"two recordings", {{0, "Boom", 0}, {2, "Wall", 2}}, 2},
        {"a cue without sounds", {{0, "Silence", 0}, {2, "Wall", 1}}, 0},
    };
    for (const auto& c : cases)
    {
        // Instances pile up from case to case because the fake device ends none of them, so each
        // case counts the difference.
        const size_t before = manager->GetInstanceCount();
        for (const tCue& cue : c.queued)
            window->QueueSound(cue.kind, cue.name, cue.value);
        window->PlayQueuedSounds();
        EXPECT_EQ(manager->GetInstanceCount() - before, c.played) << c.what;
        EXPECT_TRUE(window->soundQueue.empty()) << c.what;
    }
}

// Cues sent while the queue is closed are lost, not postponed. A break among them must not raise
// hasStrongSound either, or the plain hit after reopening would be dropped.
TEST_F(SoundQueueTest, NothingQueuedWhileClosedPlaysLater)
{
    window->soundQueueClosed = 1;
    window->QueueSound(2, "Wall", 2);
    window->QueueSound(0, "Boom", 0);
    window->soundQueueClosed = 0;
    EXPECT_TRUE(window->soundQueue.empty());
    EXPECT_FALSE(window->hasStrongSound);
    window->PlayQueuedSounds();
    EXPECT_EQ(manager->GetInstanceCount(), 0u);

    // Open again, a plain hit is heard as usual.
    window->QueueSound(2, "Wall", 0);
    window->PlayQueuedSounds();
    EXPECT_EQ(manager->GetInstanceCount(), 1u);
}

} // namespace
} // namespace SoundQueueTestFile
} // namespace Skarvelans
