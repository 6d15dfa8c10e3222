/*
 * Checks how a script host runs a Lua function returned by a chunk as a coroutine: starting it,
 * letting it wait, resuming it, unwinding it and running other calls meanwhile. The fixture builds
 * a fresh TestHost, binds the C++ helpers into its main state and publishes the host through
 * g_host, which the helpers use because they receive no host argument. A typical test runs a
 * chunk, reads the waited values from the current state, pushes a reply there and resumes, then
 * checks Lua globals through the main state. Counted guard objects show whether C++ frames on the
 * coroutine's stack were left properly.
 */
#include "engine/ui/TLuaThread.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/ui/LuaMemberBinding.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

// Screen coroutines at the fiber level: "Wait" is bound here as the test's wait function (a C function
// that suspends the coroutine as the window system's message wait does), and the test resumes the
// coroutine itself with the values it chooses.

namespace KW50
{
namespace TLuaThreadTestFile
{
namespace
{

// The whole argument list goes to the yield, so Wait(1, 2, 3) leaves three values for the resumer
// and Wait() leaves none.
int Wait(lua_State* state)
{
    return TLuaThread::Yield(state, lua_gettop(state));
}

// A host whose protected parts the tests reach, with a command injection like the window system's:
// the waiting coroutine is resumed with (nil, command).
class TestHost : public TScript
{
public:
    using TScript::Animate;
    using TScript::DeleteChild;

    // While false, the base class decides about injection; when true, the command is handed to the
    // waiting coroutine.
    bool injectByResuming = false;
    // Keeps the code of the last injected resume, so a test can tell a coroutine that ended (0)
    // from one that waits again (LUA_YIELD).
    int injectResult = 0;

protected:
    bool InjectFunction() override
    {
        if (!injectByResuming)
            return TScript::InjectFunction();
        lua_State* state = GetLuaState();
        // The command is on top of the stack. The nil is pushed above it and then moved beneath
        // it, so that Resume(2) passes nil first and the command second.
        lua_pushnil(state);
        lua_insert(state, -2);
        injectResult = Resume(2);
        // As the window system's host answers: whether the coroutine waits again.
        return injectResult == LUA_YIELD;
    }
};

// Not an owner: the fixture's m_host holds the object, and SetUp points this at the new host for
// each test.
TestHost* g_host = nullptr;
int g_guardsAlive = 0;
int g_guardsDestroyed = 0;
int g_resumeFromInside = 0;

// Counts its own construction and destruction, so a test can see whether a frame holding one is
// still suspended or has run its destructors.
struct TGuard
{
    TGuard() { ++g_guardsAlive; }
    ~TGuard()
    {
        --g_guardsAlive;
        ++g_guardsDestroyed;
    }
};

// A C++ function bound to Lua that runs a chunk that waits, with objects on its frame.
str RunChunkHolding(const str& chunk)
{
    // Lives on the coroutine's stack for as long as the chunk below waits.
    TGuard guard;
    str before = "ran:";
    // If the chunk waits, this call stays suspended with both locals alive. It yields 0 once the
    // chunk was resumed and finished, and another code when the coroutine is deleted, so the
    // function still returns in the ordinary way.
    const int code = g_host->DoLuaString(chunk);
    return before + str(code == 0 ? "ok" : "failed");
}

// The return code goes into a global because the script that calls this has no use for it and the
// test reads it afterwards.
void ResumeFromInside()
{
    g_resumeFromInside = g_host->Resume(0);
}

bool g_deletedFromInside = false;

void DeleteFromInside()
{
    g_deletedFromInside = g_host->DeleteChild();
}

// A script file registered in the file table for the test.
class ScriptFile
{
public:
    ScriptFile(const char* name, std::string text) : m_name(name), m_text(std::move(text))
    {
        // The member is registered, not the parameter, which has been moved from; the member's
        // bytes last as long as this object.
        AddMemoryFile(m_name, m_text.data(), static_cast<int32_t>(m_text.size()));
    }
    // The body runs before the members are destroyed, so this call is made while the registered
    // bytes still exist.
    ~ScriptFile() { AddMemoryFile(m_name, nullptr, 0); }

private:
    str m_name;
    std::string m_text;
};

class LuaThreadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The log is set up before the host exists, so whatever the host writes lands in the file
        // that LogText reads.
        LogInit(m_folder.Path().c_str());
        m_host = std::make_unique<TestHost>();
        g_host = m_host.get();
        // The counters are globals and would otherwise carry over from the previous test.
        g_guardsAlive = 0;
        g_guardsDestroyed = 0;
        // Coroutines share the globals of the main state, so binding here makes the helpers
        // visible inside them too.
        lua_register(Main(), "Wait", &Wait);
        BindLuaFunction(Main(), "RunChunkHolding", &RunChunkHolding);
        BindLuaFunction(Main(), "ResumeFromInside", &ResumeFromInside);
        BindLuaFunction(Main(), "DeleteFromInside", &DeleteFromInside);
    }
    void TearDown() override
    {
        // The host goes first: destroying it unwinds a coroutine that still waits, and the log is
        // still set up at that point.
        m_host.reset();
        g_host = nullptr;
        LogInit(nullptr);
    }

    lua_State* Main() const { return m_host->GetMainLuaState(); }
    // While a coroutine waits this is its thread, and otherwise the main state, so waited values
    // and replies go through here.
    lua_State* Current() const { return m_host->GetLuaState(); }

    // A failed ASSERT_EQ leaves only this function and not the test, so a test needs its own check
    // of IsYielded before it touches the waiting stack.
    void Run(const std::string& text) { ASSERT_EQ(m_host->DoLuaString(text.c_str()), 0) << text; }
    // The global as text; booleans as true and false.
    std::string Global(const char* name)
    {
        // Read through the main state, which leaves the values on a waiting coroutine's stack
        // alone.
        lua_getglobal(Main(), name);
        // lua_isstring also accepts numbers, so 30 reads as "30". Booleans need their own branch,
        // and nil or a table ends up as "<nil>".
        std::string value = lua_isboolean(Main(), -1)  ? (lua_toboolean(Main(), -1) ? "true" : "false")
                            : lua_isstring(Main(), -1) ? lua_tostring(Main(), -1)
                                                       : "<nil>";
        lua_pop(Main(), 1);
        return value;
    }
    // The value the coroutine waits with (on top of the current state), popped.
    std::string TakeWaitValue()
    {
        // Copied before the pop, because Lua may free the string once it has left the stack.
        const char* text = lua_tostring(Current(), -1);
        std::string value = text ? text : "<nil>";
        lua_pop(Current(), 1);
        return value;
    }
    // Returns 0 when the coroutine ended, LUA_YIELD when it waits again and an error code when it
    // failed.
    int ResumeWith(const char* value)
    {
        lua_pushstring(Current(), value);
        return m_host->Resume(1);
    }
    std::string LogText() const { return ReadWholeFile(m_folder / "logfile.txt").value_or(""); }

    TempFolder m_folder;
    std::unique_ptr<TestHost> m_host;
};

TEST_F(LuaThreadTest, AReturnedFunctionStartsAsACoroutineThatWaitsAndResumes)
{
    // The function is started within this call, which returns 0 as soon as the coroutine reaches
    // Wait.
    Run("return function(a) trace = 'start;'; local got = Wait('first') ; trace = trace .. got .. ';' end");
    ASSERT_NE(m_host->GetChild(), nullptr);
    EXPECT_TRUE(m_host->IsYielded());
    EXPECT_TRUE(m_host->IsScheduled()) << "the host's task wakes waiting coroutines";
    EXPECT_EQ(Current(), m_host->GetChild()->GetThreadState()) << "the coroutine is the current state";
    EXPECT_EQ(lua_gettop(Current()), 1);
    EXPECT_EQ(TakeWaitValue(), "first");
    EXPECT_EQ(Global("trace"), "start;");

    EXPECT_EQ(ResumeWith("second"), 0);
    EXPECT_EQ(Global("trace"), "start;second;");
    EXPECT_EQ(m_host->GetChild(), nullptr) << "a finished coroutine is deleted";
    EXPECT_EQ(Current(), Main());
    EXPECT_FALSE(m_host->IsYielded());
}

struct WaitPlace
{
    const char* name;
    const char* body; // the coroutine's function body: it waits once with "w" and then sets done
    const char* done; // done after the test resumed it with "back"
};

TEST_F(LuaThreadTest, ACoroutineWaitsFromInsideCallsThatPlainLuaCannotYieldAcross)
{
    ScriptFile file("scripts/waiting.lua", "local got = Wait('w'); return 'file:' .. got\n");
    // In the third row RunChunkHolding returns "ran:ok" and the inner chunk has stored "back",
    // which joins to "ran:ok:back". The last row clears package.loaded first, since require would
    // otherwise return a cached result without running the file.
    const WaitPlace places[] = {
        {"dofile", "done = dofile('scripts/waiting.lua')", "file:back"},
        {"pcall", "local ok, got = pcall(function() return Wait('w') end); done = tostring(ok) .. ':' .. got",
         "true:back"},
        {"a bound C++ function that ran a waiting chunk",
         "done = RunChunkHolding('inner = Wait(\"w\")') .. ':' .. inner", "ran:ok:back"},
        {"a metamethod",
         "local t = setmetatable({}, { __index = function(t, k) return Wait('w') end }); done = t.x", "back"},
        {"coroutine.yield on the screen coroutine", "done = coroutine.yield('w')", "back"},
        {"require", "package.loaded.waiting = nil; done = require('waiting')", "file:back"},
    };
    for (const WaitPlace& place : places)
    {
        // Cleared so that the value left by the previous row cannot satisfy this one.
        Run("done = nil");
        Run(std::string("return function() ") + place.body + " end");
        ASSERT_TRUE(m_host->IsYielded()) << place.name << "\n" << LogText();
        EXPECT_EQ(TakeWaitValue(), "w") << place.name;
        EXPECT_EQ(Global("done"), "<nil>") << place.name;
        EXPECT_EQ(ResumeWith("back"), 0) << place.name << "\n" << LogText();
        EXPECT_EQ(Global("done"), place.done) << place.name;
        EXPECT_EQ(m_host->GetChild(), nullptr) << place.name;
    }
    EXPECT_EQ(g_guardsAlive, 0);
}

TEST_F(LuaThreadTest, ValuesPassBothWaysAndTheWaitingStackStaysBalanced)
{
    Run("return function() local a, b = Wait(1, 2, 3); count = select('#', a, b); sum = a + b; "
        "local c = Wait(); nothing = (c == nil) end");
    ASSERT_TRUE(m_host->IsYielded());
    ASSERT_EQ(lua_gettop(Current()), 3);
    EXPECT_EQ(lua_tonumber(Current(), -1), 3);
    // The resumer may leave the values it was given: only the ones it passes arrive.
    lua_pushnumber(Current(), 10);
    lua_pushnumber(Current(), 20);
    // The stack now holds 1, 2, 3, 10, 20. Only the top two are passed, so a is 10 and b is 20,
    // which gives a count of 2 and a sum of 30.
    EXPECT_EQ(m_host->Resume(2), LUA_YIELD);
    EXPECT_EQ(Global("sum"), "30");
    EXPECT_EQ(Global("count"), "2");
    // Zero shows that the old 1, 2 and 3 are gone as well and that the second Wait brought no
    // values.
    EXPECT_EQ(lua_gettop(Current()), 0);
    EXPECT_EQ(m_host->Resume(0), 0);
    EXPECT_EQ(Global("nothing"), "true");
}

TEST_F(LuaThreadTest, ScriptCoroutinesInsideTheScreenCoroutineStayPlainLuaCoroutines)
{
    // The generator's yields go back to gen() and do not suspend the screen. With "-" as the
    // reply, the parts 1, "-" and 2 join to "1-2".
    Run("return function() "
        "  local gen = coroutine.wrap(function() coroutine.yield(1); coroutine.yield(2) end) "
        "  local first = gen(); local got = Wait('w'); local second = gen() "
        "  result = first .. got .. second "
        "end");
    ASSERT_TRUE(m_host->IsYielded());
    lua_pop(Current(), 1);
    EXPECT_EQ(ResumeWith("-"), 0);
    EXPECT_EQ(Global("result"), "1-2");
}

TEST_F(LuaThreadTest, AWaitInsideAScriptCoroutineSuspendsTheScreenCoroutine)
{
    // coroutine.resume does not return at the wait, because the whole screen coroutine is
    // suspended with it. After the reply "x" it returns true and "inner:x".
    Run("return function() "
        "  local co = coroutine.create(function() return 'inner:' .. Wait('w') end) "
        "  local ok, value = coroutine.resume(co) "
        "  result = tostring(ok) .. ':' .. value "
        "end");
    ASSERT_TRUE(m_host->IsYielded());
    // Wait was called on the inner coroutine's state, yet its value is found on the current state.
    EXPECT_EQ(TakeWaitValue(), "w");
    EXPECT_EQ(ResumeWith("x"), 0);
    EXPECT_EQ(Global("result"), "true:inner:x");
}

TEST_F(LuaThreadTest, WaitingOutsideAScreenCoroutineFailsCleanly)
{
    EXPECT_NE(m_host->DoLuaString("Wait('nowhere')"), 0);
    EXPECT_NE(LogText().find("attempt to wait outside a screen coroutine"), std::string::npos) << LogText();
    EXPECT_NE(m_host->DoLuaString("coroutine.yield(1)"), 0) << "Lua's own rule outside any coroutine";
    // Neither failed call may leave its error message on the stack.
    EXPECT_EQ(lua_gettop(Main()), 0);
}

TEST_F(LuaThreadTest, AnErrorEndsTheCoroutineAndTheNextScreenStartsANewOne)
{
    // The wait comes first, so the error is raised in the resume and not while the chunk starts.
    Run("return function() Wait(); error('screen broke') end");
    ASSERT_TRUE(m_host->IsYielded());
    EXPECT_EQ(m_host->Resume(0), LUA_ERRRUN);
    EXPECT_EQ(m_host->GetChild(), nullptr);
    EXPECT_NE(LogText().find("Lua error: [string \"return function() Wait(); error('screen bro...\"]:1: "
                             "screen broke"),
              std::string::npos)
        << LogText();
    Run("return function() Wait() end");
    EXPECT_TRUE(m_host->IsYielded());
}

TEST_F(LuaThreadTest, DeletingAWaitingCoroutineUnwindsEveryFrameAndNoScriptCanStopIt)
{
    // The coroutine waits inside a C++ function that holds an object, inside a pcall loop that would
    // go on for ever if the unwinding could be caught.
    Run("return function() "
        "  while true do "
        "    local ok = pcall(RunChunkHolding, 'Wait(\"w\")') "
        "    afterCatch = (afterCatch or 0) + 1 "
        "  end "
        "end");
    ASSERT_TRUE(m_host->IsYielded());
    // One guard, because the loop is still in its first pass. A caught unwinding would raise
    // afterCatch and start another chunk with a second guard.
    ASSERT_EQ(g_guardsAlive, 1);
    EXPECT_TRUE(m_host->DeleteChild());
    EXPECT_EQ(m_host->GetChild(), nullptr);
    EXPECT_EQ(g_guardsAlive, 0) << "the C++ frame on the coroutine's stack returned normally";
    EXPECT_EQ(g_guardsDestroyed, 1);
    // RunChunkHolding returned "failed" to the pcall, and the loop went no further.
    EXPECT_EQ(Global("afterCatch"), "<nil>");
    EXPECT_EQ(LogText().find("Lua error"), std::string::npos) << "unwinding is not a script error\n"
                                                              << LogText();
    EXPECT_EQ(lua_gettop(Main()), 0);
}

TEST_F(LuaThreadTest, DestroyingTheHostEndsItsWaitingCoroutine)
{
    Run("return function() RunChunkHolding('Wait()') end");
    ASSERT_EQ(g_guardsAlive, 1);
    // Leaves m_host empty, so the reset in TearDown has nothing more to do.
    m_host.reset();
    EXPECT_EQ(g_guardsAlive, 0);
}

TEST_F(LuaThreadTest, AWaitingCoroutineIsNeitherResumedNorDeletedFromInsideACallOnItsThread)
{
    // A call made while the coroutine waits runs on the coroutine's thread above its wait; resuming or
    // unwinding the coroutine from there would return into the wrong frame.
    Run("return function() local got = Wait('w'); result = got end");
    ASSERT_TRUE(m_host->IsYielded());
    lua_pop(Current(), 1);
    // A value that Resume does not return here, so the check below proves that the bound function
    // ran.
    g_resumeFromInside = -1;
    Run("ResumeFromInside()");
    EXPECT_EQ(g_resumeFromInside, LUA_ERRRUN);
    EXPECT_TRUE(m_host->IsYielded()) << "it keeps waiting";
    EXPECT_NE(LogText().find("is in use by a call made while it waited"), std::string::npos);
    // Starts as true, so false can only come from the refused call.
    g_deletedFromInside = true;
    Run("DeleteFromInside()");
    EXPECT_FALSE(g_deletedFromInside);
    EXPECT_TRUE(m_host->IsYielded());
    EXPECT_EQ(ResumeWith("later"), 0);
    EXPECT_EQ(Global("result"), "later");
}

TEST_F(LuaThreadTest, ACallWhileTheCoroutineWaitsRunsOnceOnTheHostWhenNotInjected)
{
    Run("return function() Wait() end");
    ASSERT_TRUE(m_host->IsYielded());
    const int top = lua_gettop(Current());
    // A second run of the command would make this 2.
    Run("runs = (runs or 0) + 1");
    EXPECT_EQ(Global("runs"), "1");
    EXPECT_EQ(lua_gettop(Current()), top);
    EXPECT_TRUE(m_host->IsYielded());
    EXPECT_EQ(m_host->DoLuaString("return 5", -1, 1), 0);
    EXPECT_EQ(lua_tonumber(Current(), -1), 5) << "a result comes back";
    // The requested result was left above the waiting values, so the stack is put back to its
    // earlier height.
    lua_settop(Current(), top);
}

TEST_F(LuaThreadTest, ACommandThatRanInsideTheCoroutineIsNotRunAgainByTheHost)
{
    m_host->injectByResuming = true;
    // The function ends after one command, so InjectFunction answers false although the command
    // ran. The count of 1 shows that the host does not take this as a reason to run it again.
    Run("return function() local m, command = Wait(); if command then command() end end");
    ASSERT_TRUE(m_host->IsYielded());
    Run("runs = (runs or 0) + 1; ranInside = coroutine.running() ~= nil");
    EXPECT_EQ(m_host->injectResult, 0) << "the coroutine ran the command and ended";
    EXPECT_EQ(Global("runs"), "1");
    EXPECT_EQ(Global("ranInside"), "true");
}

TEST_F(LuaThreadTest, AnInjectedCommandKeepsItsArguments)
{
    m_host->injectByResuming = true;
    // The loop makes the coroutine wait again after each command, so injectResult ends as
    // LUA_YIELD.
    Run("return function() while true do local m, command = Wait(); if command then command() end end end");
    ASSERT_TRUE(m_host->IsYielded());
    Run("function Record(a, b, c) recorded = tostring(a) .. tostring(b) .. tostring(c) end");
    // The coroutine calls command() without arguments, so 1, nil and "x" have to travel with the
    // command. The nil in the middle checks that they are counted and not cut off at the first
    // nil.
    lua_getglobal(Current(), "Record");
    lua_pushnumber(Current(), 1);
    lua_pushnil(Current());
    lua_pushstring(Current(), "x");
    EXPECT_EQ(m_host->RunFunction(3, 0), 0);
    EXPECT_EQ(Global("recorded"), "1nilx");
    EXPECT_EQ(m_host->injectResult, LUA_YIELD);
}

TEST_F(LuaThreadTest, AnimateWakesAWaitingCoroutineWithNothing)
{
    Run("return function() local got = Wait(); timedOut = (got == nil); Wait(); secondWake = true end");
    ASSERT_TRUE(m_host->IsYielded());
    // The first wake ends the first Wait with nil and runs on to the second; the next Animate ends
    // the function.
    EXPECT_TRUE(m_host->Animate());
    EXPECT_EQ(Global("timedOut"), "true");
    EXPECT_TRUE(m_host->IsYielded());
    EXPECT_TRUE(m_host->IsScheduled());
    EXPECT_TRUE(m_host->Animate());
    EXPECT_EQ(Global("secondWake"), "true");
    EXPECT_EQ(m_host->GetChild(), nullptr);
    EXPECT_FALSE(m_host->IsScheduled()) << "nothing is left to wake";
}

TEST_F(LuaThreadTest, DeepCallChainsFitOnTheCoroutineStack)
{
    // Lua's limit of nested C calls comes long before the end of the stack; overstepping it is an error.
    Run("function Deep(n) if n == 0 then return Wait('deep') end return select(2, pcall(Deep, n - 1)) end "
        "function Endless() local ok, message = pcall(Endless); return message end "
        "return function() result = Deep(150); endless = Endless() end");
    // Deep is now 150 nested pcalls down. Each level's select(2, ...) drops the true from pcall,
    // so the reply climbs back unchanged; Endless then recurses until an error, whose message each
    // level returns.
    ASSERT_TRUE(m_host->IsYielded()) << LogText();
    EXPECT_EQ(TakeWaitValue(), "deep");
    EXPECT_EQ(ResumeWith("bottom"), 0) << LogText();
    EXPECT_EQ(Global("result"), "bottom");
    EXPECT_NE(Global("endless").find("stack overflow"), std::string::npos) << Global("endless");
}

} // namespace
} // namespace TLuaThreadTestFile
} // namespace KW50
