#include "engine/foundation/TPlatform.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "tests/support/NullFacadeFixture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace KW50
{
namespace WaitingScreenShutdownTestFile
{
namespace
{

// What the C++ frame of the test's Lua function found when the screen it ran came back to it.
struct TFrameSeen
{
    TWindowManager* before = nullptr;
    TWindowManager* after = nullptr;
    bool returned = false;
};

TFrameSeen g_seen;

// "RunThroughManager(path)": runs a screen script file through the window manager, as a window's own code
// does (a management tab opening its screen). A screen that waits inside keeps this frame, and the
// manager's, on the coroutine's fiber.
int RunThroughManager(lua_State* state)
{
    TWindowManager* manager = GetWindowManager();
    g_seen.before = manager;
    const char* path = lua_tostring(state, 1);
    if (manager && path)
        manager->RunScriptFile(manager->GetScreenWindow(), str(path));
    g_seen.after = GetWindowManager();
    g_seen.returned = true;
    return 0;
}

// The engine's facade on the null renderer, with a screen script of the test's that waits for a message.
class WaitingScreenShutdownTest : public NullFacadeTest
{
protected:
    void SetUp() override
    {
        g_seen = TFrameSeen();
        m_world.Write("assets/scripts/waits.lua", "WaitForMessage()\nreached = true\n");
        StartFacade();
    }
};

// The end of the engine finds the screen coroutine waiting inside the manager's code: it unwinds while the
// manager still stands, instead of when the script goes with the platform's tasks, after the manager.
TEST_F(WaitingScreenShutdownTest, AScreenWaitingInsideTheManagersCodeUnwindsBeforeTheManagerGoes)
{
    TWindowManager* manager = GetWindowManager();
    ASSERT_NE(manager, nullptr);
    TWindowScript* script = manager->GetScript();
    ASSERT_NE(script, nullptr);
    lua_register(script->GetMainLuaState(), "RunThroughManager", &RunThroughManager);
    ASSERT_EQ(script->DoLuaString("return function() RunThroughManager('scripts/waits.lua') end"), 0);
    ASSERT_TRUE(script->IsYielded());
    ASSERT_EQ(g_seen.before, manager);
    ASSERT_FALSE(g_seen.returned);

    StopFacade();

    EXPECT_TRUE(g_seen.returned) << "the waiting frames were unwound";
    EXPECT_EQ(g_seen.after, manager) << "the manager still stood when the wait came back";
}

} // namespace
} // namespace WaitingScreenShutdownTestFile
} // namespace KW50
