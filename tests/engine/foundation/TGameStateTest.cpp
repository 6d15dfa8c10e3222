/*
 * Drives the game state store mostly as a script would, through the Lua globals _SetState,
 * GetState and the Query functions, and reads the results back from Lua or from the sound manager.
 * A write passes the handlers first, is recorded, and for "mute" also changes the master volume
 * unless a handler has dealt with it. The last test runs the real engine start-up to see that its
 * own store is registered too.
 */
#include "engine/foundation/TGameState.h"

#include "engine/foundation/EngineMain.h"
#include "engine/foundation/TGameStateHandler.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/sound/TSoundManager.h"
#include "engine/ui/GameStateFunctions.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "tests/support/ScriptTestFixture.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace KW50
{
namespace TGameStateTestFile
{
namespace
{

// Neither 0 nor 1, so a volume put back by unmuting can be told from silence and from full volume.
constexpr float kMasterVolume = 0.8f;

// A store whose Lua globals live in the fixture's script, beside a sound manager.
class GameStateTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        // The script belongs to the base class, so its set-up goes first; the registration below
        // needs it. TearDown runs the other way round and drops the store before the base class
        // cleans up.
        ScriptTest::SetUp();
        m_sound.SetMasterVolume(kMasterVolume);
        m_store = std::make_unique<TGameState>();
        ASSERT_TRUE(RegisterGameStateFunctions(&m_script, m_store.get()));
    }
    void TearDown() override
    {
        m_store.reset();
        ScriptTest::TearDown();
    }

    float MasterVolume() const { return m_sound.GetVolume(-1); }

    TSoundManager m_sound;
    std::unique_ptr<TGameState> m_store;
};

// Handles every write to "mute" itself and steers the store's questions.
class SteeringHandler : public TGameStateHandler
{
public:
    // True means handled, so the store leaves the volume alone for "mute" but still records the
    // value. Other keys take their normal course.
    bool OnSetState(const char* key, const char*) override { return std::string(key) == "mute"; }
    const char* FilterGetState(const char* key, const char* value) override
    {
        return std::string(key) == "secret" ? "filtered" : value;
    }
    bool QueryRestartMode() override { return true; }
};

TEST_F(GameStateTest, PlusPlusCountsFromWhatTheKeyHolds)
{
    // The two plus signs are not part of the key, and the value passed along is ignored: the count
    // starts from an unset "visits" and reaches 3.
    for (int i = 0; i < 3; ++i)
        Run("_SetState('++visits', 'any value')");
    EXPECT_EQ(Eval("GetState('visits')"), "3");
    EXPECT_EQ(Eval("GetState('never')"), "");
    Run("_SetState('++never')");
    EXPECT_EQ(Eval("GetState('never')"), "1");
    Run("_SetState('+x', '5')");
    EXPECT_EQ(Eval("GetState('+x')"), "5") << "one plus sign is part of the key";
    EXPECT_EQ(Eval("GetState('x')"), "");
    Run("_SetState('words', 'many'); _SetState('++words')");
    EXPECT_EQ(Eval("GetState('words')"), "1") << "a text that is no number counts as 0";
    // This is the largest signed 32-bit number. Counting on must stop there and not wrap round to
    // a negative one.
    Run("_SetState('top', '2147483647'); _SetState('++top')");
    EXPECT_EQ(Eval("GetState('top')"), "2147483647") << "the largest count stays";
}

TEST_F(GameStateTest, MuteSavesTheMasterVolumeAndPutsItBack)
{
    EXPECT_EQ(Eval("QueryMuteGame()"), "false");
    Run("_SetState('mute', '1')");
    EXPECT_EQ(MasterVolume(), 0.0f);
    EXPECT_EQ(Eval("QueryMuteGame()"), "true");
    // The volume is already 0 at this point. Saving it again would overwrite the remembered 0.8,
    // and the switch-off below would then restore silence.
    Run("_SetState('mute', '1')");
    EXPECT_EQ(MasterVolume(), 0.0f) << "a second switch-on changes nothing";
    Run("_SetState('mute', '0')");
    EXPECT_EQ(MasterVolume(), kMasterVolume);
    EXPECT_EQ(Eval("QueryMuteGame()"), "false");
    // Without a mute in force there is no saved volume to put back, so a repeated switch-off must
    // leave the current one.
    Run("_SetState('mute', '0')");
    EXPECT_EQ(MasterVolume(), kMasterVolume);
}

TEST_F(GameStateTest, AHandlerThatHandlesMuteKeepsTheVolume)
{
    AddGameStateHandler(new SteeringHandler);
    Run("_SetState('mute', '1')");
    EXPECT_EQ(MasterVolume(), kMasterVolume);
    EXPECT_EQ(Eval("GetState('mute')"), "1") << "the store still records the value";
}

TEST_F(GameStateTest, HandlersFilterReadsAndAnswerQuestions)
{
    // Asked before this test adds its handler, so a handler left over from the test before would
    // show up here.
    EXPECT_EQ(Eval("QueryRestartMode()"), "false");
    EXPECT_EQ(Eval("QueryJumpToMenu()"), "false");
    AddGameStateHandler(new SteeringHandler);
    Run("_SetState('secret', 'plain')");
    // The filter changes only what the reader gets; the write above was passed on as "plain".
    EXPECT_EQ(Eval("GetState('secret')"), "filtered");
    EXPECT_EQ(Eval("QueryRestartMode()"), "true");
    EXPECT_EQ(Eval("QueryJumpToMenu()"), "false");
}

TEST_F(GameStateTest, TheGlobalsOfAGoneStoreDoNothing)
{
    Run("_SetState('visits', '4')");
    // The script outlives the store, so its globals can still be called. They must notice that the
    // store is gone, return nil and log it.
    m_store.reset();
    EXPECT_EQ(Eval("GetState('visits')"), "nil");
    EXPECT_EQ(Eval("QueryMuteGame()"), "nil");
    Run("_SetState('mute', '1')");
    // The write to "mute" above has no store to act on, so it must not reach the sound manager
    // either.
    EXPECT_EQ(MasterVolume(), kMasterVolume);
    EXPECT_EQ(CountInLog("Lua function GetState was called after its object was gone"), 1);
}

// The store that the engine makes at start-up answers the window manager's script.
std::string g_visitsSeenAtInit;

// Runs inside EngineMain, while the engine's window manager, script and store exist. The count is
// copied into a global for the test to read after EngineMain has returned.
bool CountVisitsAtInit(const char*)
{
    GetWindowManager()->GetScript()->DoLuaString("_SetState('++visits', '') _SetState('++visits', '')");
    g_visitsSeenAtInit = TGameState::Get()->GetState("visits").CStr();
    return false;
}

TEST(GameStateEngineTest, TheStoreOfTheEngineRegistersItsGlobals)
{
    TempFolder home;
    // Set before the engine starts, so that the user data folder is the temporary one and the
    // player's real data stays out of the test.
    ScopedEnvironment data("XDG_DATA_HOME", home.Path());
    EnginePreInit();
    TGameCallbacks callbacks;
    callbacks.init = &CountVisitsAtInit;
    EngineMain("skarvelans --multiple", 0, callbacks, false);
    EXPECT_EQ(g_visitsSeenAtInit, "2");
}

} // namespace
} // namespace TGameStateTestFile
} // namespace KW50
