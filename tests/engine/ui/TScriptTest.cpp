#include "engine/ui/TScript.h"

#include "engine/foundation/FileTable.h"
#include "engine/ui/TLuaTable.h"
#include "tests/support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

namespace KW50
{
namespace
{

TEST_F(ScriptTest, ARootScriptOpensOnlyTheScriptingLibraries)
{
    EXPECT_EQ(Eval("type(string) .. type(table) .. type(coroutine) .. type(package)"),
              "tabletabletabletable");
    EXPECT_EQ(Eval("type(io) .. type(os) .. type(debug)"), "nilnilnil");
    EXPECT_EQ(Eval("package.loadlib"), "nil") << "no native libraries";
    EXPECT_EQ(Eval("#package.loaders"), "2");
    EXPECT_EQ(Eval("package.path"), TScript::kDefaultPackagePath);
}

TEST_F(ScriptTest, TheScriptIsKnownToItsState)
{
    EXPECT_EQ(Eval("type(_SCRIPT)"), "userdata");
    EXPECT_EQ(TScript::FromLuaState(L()), &m_script);
    lua_getglobal(L(), "_SCRIPT");
    EXPECT_EQ(lua_touserdata(L(), -1), &m_script);
    lua_pop(L(), 1);
}

TEST_F(ScriptTest, AlertLogsItsMessageAndHandsItBack)
{
    EXPECT_EQ(Eval("_ALERT('the bridge is out')"), "the bridge is out");
    EXPECT_EQ(CountInLog(": Lua error: the bridge is out\n"), 1);
}

struct ErrorCase
{
    const char* text;
    const char* message; // "Lua Error: ..." as logged and given to LuaErrorMessage
};

TEST_F(ScriptTest, AFailedStringIsLoggedAndHandedToLuaErrorMessage)
{
    Run("function LuaErrorMessage(message) lastError = message end");
    const ErrorCase cases[] = {
        {"x = = 1", "Lua Error: [string \"x = = 1\"]:1: unexpected symbol near '='\n\twhen parsing"},
        {"error('boom')", "Lua Error: [string \"error('boom')\"]:1: boom\n\twhen running"},
        {"local t = nil; t.x = 1",
         "Lua Error: [string \"local t = nil; t.x = 1\"]:1: attempt to index local 't' "
         "(a nil value)\n\twhen running"},
    };
    for (const ErrorCase& c : cases)
    {
        const int top = lua_gettop(L());
        EXPECT_NE(m_script.DoLuaString(c.text), 0) << c.text;
        EXPECT_EQ(lua_gettop(L()), top) << c.text;
        EXPECT_EQ(CountInLog(std::string(": DoLuaString ") + c.text + " " + c.message + "\n"), 1)
            << LogText();
        EXPECT_EQ(Eval("lastError"), c.message);
    }
}

TEST_F(ScriptTest, AStringErrorWithoutLuaErrorMessageIsOnlyLogged)
{
    EXPECT_EQ(m_script.DoLuaString("error('alone')"), LUA_ERRRUN);
    EXPECT_EQ(CountInLog("Lua Error: [string \"error('alone')\"]:1: alone\n\twhen running"), 1);
}

TEST_F(ScriptTest, AFailingLuaErrorMessageIsLoggedToo)
{
    Run("function LuaErrorMessage(message) error('handler broke') end");
    EXPECT_NE(m_script.DoLuaString("error('first')"), 0);
    EXPECT_EQ(CountInLog("handler broke"), 1);
}

TEST_F(ScriptTest, DoLuaStringKeepsExplicitResultsAndHonoursTheLength)
{
    const int top = lua_gettop(L());
    ASSERT_EQ(m_script.DoLuaString("return 1, 2", -1, 2), 0);
    EXPECT_EQ(lua_gettop(L()), top + 2);
    EXPECT_EQ(lua_tonumber(L(), -1), 2);
    lua_settop(L(), top);
    ASSERT_EQ(m_script.DoLuaString("return 5"), 0);
    EXPECT_EQ(lua_gettop(L()), top) << "without nresults the result is dropped";
    ASSERT_EQ(m_script.DoLuaString("cut = 1 -- and the rest is not Lua at all ((", 7), 0);
    EXPECT_EQ(Eval("cut"), "1");
    ASSERT_EQ(m_script.DoLuaString("whole = 2", 1000), 0) << "a length past the end stops at the end";
    EXPECT_EQ(Eval("whole"), "2");
}

TEST_F(ScriptTest, RunFunctionReportsTooManyResultsOnFailure)
{
    lua_getglobal(L(), "error");
    lua_pushstring(L(), "nope");
    EXPECT_EQ(m_script.RunFunction(1, 3), LUA_ERRRUN);
    EXPECT_EQ(CountInLog("TScript::RunFunction failure. Too many return results? (3, FAILURE CODE 2)"), 1);
    lua_pop(L(), 1);
}

class ScriptFileTest : public ScriptTest
{
protected:
    std::string Name(const std::string& relative) const
    {
        return std::string(kProgramRoot) + (m_files / relative);
    }
    TempFolder m_files;
};

TEST_F(ScriptFileTest, RunScriptFileRunsAFileOfTheFileLayer)
{
    m_files.Write("good.lua", "ran = (ran or 0) + 1\nreturn 'ignored'\n");
    const int top = lua_gettop(L());
    EXPECT_TRUE(m_script.RunScriptFile(Name("good.lua").c_str()));
    EXPECT_TRUE(m_script.RunScriptFile((Name("good.lua") + "?option").c_str()))
        << "options are not part of the name";
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_EQ(Eval("ran"), "2");
}

TEST_F(ScriptFileTest, RunScriptFileAnswersFalseForWhatDoesNotRun)
{
    m_files.Write("broken.lua", "x = = 2\n");
    m_files.Write("failing.lua", "error('file failed')\n");
    const std::string broken = Name("broken.lua");
    const std::string failing = Name("failing.lua");
    const int top = lua_gettop(L());
    EXPECT_FALSE(m_script.RunScriptFile(""));
    EXPECT_FALSE(m_script.RunScriptFile(Name("missing.lua").c_str()));
    EXPECT_FALSE(m_script.RunScriptFile(broken.c_str()));
    EXPECT_FALSE(m_script.RunScriptFile(failing.c_str()));
    EXPECT_EQ(lua_gettop(L()), top);
    // The chunk is named after the path, which Lua shortens in its messages.
    EXPECT_TRUE(std::regex_search(
        LogText(), std::regex(R"(: Lua error: \[string "::[^\n]*\]:1: unexpected symbol near '='\n)")))
        << LogText();
    EXPECT_EQ(CountInLog("Failed to run script " + failing + ": 2"), 1);
    EXPECT_EQ(CountInLog("file failed"), 1);
}

TEST_F(ScriptTest, GetGlobalTableAnswersOnlyTables)
{
    Run("settings = { width = 640 }; count = 3; name = 'x'");
    std::unique_ptr<TLuaTable> table(m_script.GetGlobalTable("settings"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetNumber("width", 0), 640);
    for (const char* name : {"count", "name", "missing", "string.format"})
        EXPECT_EQ(m_script.GetGlobalTable(name), nullptr) << name;
}

TEST_F(ScriptTest, GetGlobalTableSurvivesAGlobalsTableThatRaisesErrors)
{
    Run("setmetatable(_G, { __index = function(t, k) error('undeclared ' .. k) end })");
    const int top = lua_gettop(L());
    EXPECT_EQ(m_script.GetGlobalTable("missing"), nullptr);
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_EQ(CountInLog("undeclared missing"), 1);
}

// A child script of the kind that runs a coroutine: its state is a thread of the root's.
class ChildScript : public TScript
{
public:
    ChildScript(TScript* parent, lua_State* thread) : TScript(parent, thread) {}
};

TEST_F(ScriptTest, AChildScriptWorksInItsRootsState)
{
    lua_State* thread = lua_newthread(L());
    ChildScript child(&m_script, thread);
    EXPECT_EQ(child.GetLuaState(), L());
    lua_pop(L(), 1);
}

} // namespace
} // namespace KW50
