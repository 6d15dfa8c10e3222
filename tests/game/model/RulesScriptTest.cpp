/*
 * Runs short Lua texts through RulesScript::Run on the fixture's script host and checks what they
 * can reach, how they are stopped and what they leave behind. The two campaign functions are bound
 * as recorders that append to one static list, so a test compares the calls made as plain strings.
 * Failures are read from the log by counting matching messages, and effects on the host by
 * evaluating its own globals after the text has run. SetUp must clear the list and bind the
 * recorders before a text runs; the nesting test swaps one of them out and back again.
 */
#include "game/model/RulesScript.h"

#include "tests/support/ScriptTestFixture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace RulesScriptTestFile
{
namespace
{

// A function-local static because the Lua callbacks are plain C functions with no way to the
// fixture. It outlives a test, which is why SetUp clears it.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Stands in for a campaign function bound on the host: records its name and first argument.
template <const char* Name>
int RecordCall(lua_State* state)
{
    // Null for a missing or nil argument, which is then recorded as empty brackets. A number is
    // converted to its text.
    const char* argument = lua_tostring(state, 1);
    Calls().push_back(std::string(Name) + "(" + (argument ? argument : "") + ")");
    return 0;
}

// Named arrays, since a string literal cannot be a template argument. Each array gives RecordCall
// its own instantiation, and that is how a function without upvalues knows which name to record.
constexpr char kUnlockResearch[] = "UnlockResearch";
constexpr char kUnlockItem[] = "UnlockItem";

class RulesScriptTest : public KW50::ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        Calls().clear();
        lua_register(L(), kUnlockResearch, &RecordCall<kUnlockResearch>);
        lua_register(L(), kUnlockItem, &RecordCall<kUnlockItem>);
        // A host global that is on no list: a text must not reach it.
        Run("function Unlisted() escaped = true end");
    }

    // The name is the text's owner: it appears in the log messages that the tests count. The
    // result is false when the text fails to compile or is stopped by an error.
    bool RunText(const std::string& text, const char* name = "Researches.Test")
    {
        return RulesScript::Run(m_script, KW50::str(text.c_str()), KW50::str(name));
    }
};

TEST_F(RulesScriptTest, ATextCallsTheCampaignFunctionsWithTheSafeLibraries)
{
    EXPECT_TRUE(RunText("UnlockResearch('Researches.AlienAlloys')\n"
                        "local parts = { string.upper('item'), tostring(math.floor(2.5)) }\n"
                        "for _, name in ipairs({ table.concat(parts, '.') }) do UnlockItem(name) end"));
    // string.upper gives ITEM and math.floor(2.5) gives 2, so the joined name is ITEM.2.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"UnlockResearch(Researches.AlienAlloys)", "UnlockItem(ITEM.2)"}));
    EXPECT_EQ(CountInLog("Lua Error"), 0);
}

TEST_F(RulesScriptTest, EscapesFailAndAreLogged)
{
    struct Case
    {
        const char* what;
        const char* text;
    };
    // Several of these calls would succeed in plain Lua, such as string.dump or getmetatable(''),
    // so their failure shows that the name is not there. The method form of dump goes through the
    // metatable of strings and not the global string table, hence its own case.
    const Case cases[] = {
        {"os.execute", "os.execute('echo escaped')"},
        {"io.open", "io.open('escaped.txt', 'w')"},
        {"getfenv(0)", "getfenv(0).Unlisted()"},
        {"setfenv", "setfenv(1, {})"},
        {"loadstring", "loadstring('escaped = true')()"},
        {"load", "load(function() return nil end)"},
        {"dofile", "dofile('scripts/mainloop.lua')"},
        {"require", "require('os')"},
        {"package", "package.loaded.os.execute('echo escaped')"},
        {"debug", "debug.getregistry()"},
        {"string.dump", "string.dump(function() end)"},
        {"a method's dump", "('').dump(function() end)"},
        {"newproxy", "newproxy(true)"},
        {"collectgarbage", "collectgarbage('stop')"},
        {"getmetatable", "getmetatable('').__index.rep('x', 1)"},
        {"the real _G", "_G.Unlisted()"},
        {"an unlisted host global", "Unlisted()"},
        {"a coroutine", "coroutine.create(print)"},
        {"xpcall, whose handler the instruction budget cannot stop",
         "xpcall(function() while true do end end, function() while true do end end)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The log keeps the messages of earlier cases, so each case is measured from the count
        // before it.
        const int before = CountInLog("Lua Error");
        EXPECT_FALSE(RunText(c.text));
        EXPECT_EQ(CountInLog("Lua Error"), before + 1);
        // Evaluated in the host, where Unlisted or the loadstring text would have set it.
        EXPECT_EQ(Eval("escaped"), "nil");
    }
    EXPECT_EQ(CountInLog("Rules text Researches.Test Lua Error"), static_cast<int>(std::size(cases)));
    EXPECT_FALSE(std::filesystem::exists("escaped.txt"));
}

TEST_F(RulesScriptTest, AFailingTextStopsWhereItFailsAndTheNextTextStillRuns)
{
    EXPECT_FALSE(RunText("UnlockResearch('a') os.execute('x') UnlockResearch('b')", "Researches.Broken"));
    // The owner's name is also the chunk name, so the position in the error reads
    // Researches.Broken:1. The call made before the failure stays recorded; nothing is rolled
    // back.
    EXPECT_EQ(CountInLog("Rules text Researches.Broken Lua Error: Researches.Broken:1:"), 1);
    EXPECT_EQ(CountInLog("when running"), 1);
    EXPECT_TRUE(RunText("UnlockResearch('c')"));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"UnlockResearch(a)", "UnlockResearch(c)"}));
}

// Stands in for an unlock whose project's text unlocks the next project, without end.
KW50::TScript* g_nestingHost = nullptr;
int g_nestedCalls = 0;
// Drops the result of the nested run, so the refusal at the limit is logged but not raised in the
// texts above it. That is why the outermost text still returns true.
int UnlockTheNextProject(lua_State*)
{
    ++g_nestedCalls;
    RulesScript::Run(*g_nestingHost, "UnlockResearch('next')", "Researches.Chain");
    return 0;
}

TEST_F(RulesScriptTest, AChainOfTextsRunningEachOtherStopsAtItsDepthLimit)
{
    g_nestingHost = &m_script;
    g_nestedCalls = 0;
    lua_register(L(), kUnlockResearch, &UnlockTheNextProject);
    const int top = lua_gettop(L());
    EXPECT_TRUE(RunText("UnlockResearch('first')"));
    // The outer text is at depth 1 and each text makes one call. The text at depth 32 makes call
    // 32, and the run it asks for would be the 33rd, which is refused before it can call anything.
    EXPECT_EQ(g_nestedCalls, 32);
    EXPECT_EQ(CountInLog("Rules text Researches.Chain Lua Error: texts nested more than 32 deep"), 1);
    EXPECT_EQ(lua_gettop(L()), top);

    // With the recorder back, one more text must run: the depth has to return to zero once the
    // chain unwinds.
    lua_register(L(), kUnlockResearch, &RecordCall<kUnlockResearch>);
    EXPECT_TRUE(RunText("UnlockResearch('after')"));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"UnlockResearch(after)"}));
}

// A text that would run without end, or take memory without bound, is stopped and logged with its owner;
// the game goes on, and so does the next text. A long but finite text still runs to its end.
TEST_F(RulesScriptTest, ATextIsStoppedAtItsInstructionAndMemoryBudgets)
{
    struct Case
    {
        const char* what;
        const char* text;
        const char* reason;
    };
    // The second loop catches the stop with pcall and starts over, so one catchable error is not
    // enough to end it. The growing table uses a new length for each string, so that no two
    // entries can share storage.
    const Case cases[] = {
        {"endless loop", "while true do end", "instructions"},
        {"loop that catches its own stop", "while true do pcall(function() while true do end end) end",
         "instructions"},
        {"string of 1 GiB", "local s = string.rep('x', 2^30) UnlockItem(#s)", "MiB of memory"},
        {"doubling string", "local s = 'x' for i = 1, 40 do s = s .. s end", "MiB of memory"},
        {"growing table", "local t = {} for i = 1, 2^30 do t[i] = string.rep('x', 1000 + i) end",
         "MiB of memory"},
    };
    // Kept for the comparison at the end: after the stopped texts the host must have the same
    // allocator function and the same user data.
    void* hostAllocatorData = nullptr;
    const lua_Alloc hostAllocator = lua_getallocf(L(), &hostAllocatorData);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int before = CountInLog("Rules text Researches.Greedy Lua Error: ");
        const int reasons = CountInLog(c.reason);
        EXPECT_FALSE(RunText(c.text, "Researches.Greedy"));
        EXPECT_EQ(CountInLog("Rules text Researches.Greedy Lua Error: "), before + 1);
        EXPECT_EQ(CountInLog(c.reason), reasons + 1);
        // Run after each stopped text to show that the next one starts with fresh budgets.
        EXPECT_TRUE(RunText("UnlockResearch('next')"));
    }
    EXPECT_TRUE(RunText("local n = 0 for i = 1, 100000 do n = n + i end UnlockItem(tostring(n))\n"
                        "UnlockItem(tostring(#string.rep('x', 2^20)))"));
    // 2^20 is 1048576, a string of 1 MiB, which must fit in the memory budget.
    EXPECT_EQ(Calls().back(), "UnlockItem(1048576)");
    void* allocatorData = nullptr;
    EXPECT_EQ(lua_getallocf(L(), &allocatorData), hostAllocator) << "the host itself has no memory budget";
    EXPECT_EQ(allocatorData, hostAllocatorData);
}

TEST_F(RulesScriptTest, TextThatDoesNotCompileIsLoggedAsParsing)
{
    struct Case
    {
        const char* what;
        std::string text;
    };
    // The first text lacks its closing bracket, so it is refused before its call can run. The
    // second contains no zero byte, so all five bytes survive the c_str() in RunText.
    const Case cases[] = {
        {"syntax error", "UnlockResearch('a'"},
        {"precompiled bytes", std::string("\x1bLua\x51", 5)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int before = CountInLog("when parsing");
        EXPECT_FALSE(RunText(c.text));
        EXPECT_EQ(CountInLog("when parsing"), before + 1);
    }
    EXPECT_TRUE(Calls().empty());
}

TEST_F(RulesScriptTest, ATextChangesNeitherTheHostsGlobalsNorItsLibraries)
{
    // Every assignment here succeeds, so the environment is writable and has a _G of its own. The
    // checks that follow look at the host, which must not have changed.
    EXPECT_TRUE(RunText("leaked = 1 string.upper = nil math.pi = 3 UnlockResearch = nil _G.other = 2"));
    EXPECT_EQ(Eval("leaked"), "nil");
    EXPECT_EQ(Eval("other"), "nil");
    EXPECT_EQ(Eval("string.upper('a')"), "A");
    EXPECT_EQ(Eval("math.pi > 3.1"), "true");
    // Each run starts from a fresh environment.
    EXPECT_TRUE(RunText("UnlockResearch(tostring(leaked))"));
    // UnlockResearch is callable again although the first text set it to nil.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"UnlockResearch(nil)"}));
}

TEST_F(RulesScriptTest, RunsWhileAScreenCoroutineWaitsWithoutDisturbingIt)
{
    Run("return function() UnlockResearch('before') UnlockResearch(coroutine.yield('w')) end");
    ASSERT_TRUE(m_script.IsYielded());
    lua_State* waiting = m_script.GetLuaState();
    // Includes the value 'w' that the coroutine yielded.
    const int top = lua_gettop(waiting);

    EXPECT_TRUE(RunText("UnlockResearch('meanwhile')"));
    EXPECT_FALSE(RunText("os.exit()"));
    EXPECT_TRUE(m_script.IsYielded());
    EXPECT_EQ(m_script.GetLuaState(), waiting);
    EXPECT_EQ(lua_gettop(waiting), top);

    // Replaces the yielded 'w' with the one value that Resume(1) passes on. It becomes the result
    // of coroutine.yield, so the last recorded call is UnlockResearch(after).
    lua_settop(waiting, top - 1);
    lua_pushstring(waiting, "after");
    EXPECT_EQ(m_script.Resume(1), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"UnlockResearch(before)", "UnlockResearch(meanwhile)",
                                                 "UnlockResearch(after)"}));
}

} // namespace
} // namespace RulesScriptTestFile
} // namespace Skarvelans
