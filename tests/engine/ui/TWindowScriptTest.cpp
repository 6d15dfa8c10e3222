/*
 * Evaluates Lua expressions in a bare window script and compares their text, to pin down the
 * functions the script gives to Lua. The log goes to a temporary folder so that logged lines can
 * be read back, and the shared settings are cleared after each test.
 */
#include "engine/ui/TWindowScript.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TSettings.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace KW50
{
namespace TWindowScriptTestFile
{
namespace
{

class WindowScriptTest : public testing::Test
{
protected:
    void SetUp() override { LogInit(m_folder.Path().c_str()); }
    void TearDown() override
    {
        TSettings::Clear();
        LogInit(nullptr);
    }

    // The inner parentheses cut the expression to exactly one value: a call that returns nothing
    // becomes nil and reads "nil", where tostring without an argument would raise an error. A
    // failing chunk gives "<error>"; otherwise the result is popped again.
    std::string Eval(const std::string& expression)
    {
        lua_State* L = m_script.GetLuaState();
        if (m_script.DoLuaString(("return tostring((" + expression + "))").c_str(), -1, 1) != 0)
            return "<error>";
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    TempFolder m_folder;
    TWindowScript m_script;
};

TEST_F(WindowScriptTest, SettingsAreReadableFromLua)
{
    TSettings::Set("screenwidth", "1024");
    TSettings::Set("fullscreen", "1");
    TSettings::Set("sound", "0");
    EXPECT_EQ(Eval("GetConfig('screenwidth', '640')"), "1024");
    EXPECT_EQ(Eval("GetConfig('screenheight', '480')"), "480");
    EXPECT_EQ(Eval("GetConfig('screenheight')"), "");
    EXPECT_EQ(Eval("IsEnabled('fullscreen')"), "true");
    EXPECT_EQ(Eval("IsEnabled('sound')"), "false");
    EXPECT_EQ(Eval("IsEnabled('missing')"), "false");
}

TEST_F(WindowScriptTest, FacadeFunctionsDoNothingWithoutAFacade)
{
    EXPECT_EQ(Eval("GetTimer()"), "nil");
    EXPECT_EQ(Eval("GetTimer()"), "nil");
    EXPECT_EQ(Eval("RandRange(1, 6)"), "nil");
    EXPECT_EQ(Eval("RandFloat()"), "nil");
    EXPECT_EQ(Eval("StringToClipboard('text')"), "nil");
    const std::string log = ReadWholeFile(m_folder / "logfile.txt").value_or("");
    size_t first = log.find("Lua function GetTimer was called after its object was gone");
    ASSERT_NE(first, std::string::npos);
    // GetTimer was called twice above, so a second line would be found here.
    EXPECT_EQ(log.find("Lua function GetTimer", first + 1), std::string::npos) << "logged once";
}

} // namespace
} // namespace TWindowScriptTestFile
} // namespace KW50
