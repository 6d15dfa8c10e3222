/*
 * Checks how a window style finds a key and converts its value. A lookup starts in the window's
 * own description table and goes on to the global gCurrentDefaultStyle and its chain of parents;
 * the typed getters then turn the Lua value into a C++ one or give the caller's default. The tests
 * build both tables in Lua, and several compare the Lua stack height because a getter must leave
 * nothing behind.
 */
#include "engine/ui/TWindowStyle.h"

#include "engine/ui/TLuaFunction.h"
#include "engine/ui/TLuaTable.h"
#include "tests/support/ScriptTestFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <memory>

namespace KW50
{
namespace TWindowStyleTestFile
{
namespace
{

class WindowStyleTest : public ScriptTest
{
protected:
    // A style over the description table that the Lua expression makes.
    std::unique_ptr<TWindowStyle> Style(const std::string& description)
    {
        // The table goes through a global so that C++ can fetch it. The fixture owns it because
        // the style gets a raw pointer; a second call in one test would replace the table that the
        // first style was given.
        Run("description = " + description);
        m_table.reset(m_script.GetGlobalTable("description"));
        EXPECT_NE(m_table, nullptr);
        return std::make_unique<TWindowStyle>(m_table.get());
    }

    std::unique_ptr<TLuaTable> m_table;
};

TEST_F(WindowStyleTest, KeysComeFromTheWindowThenTheDefaultStyleChain)
{
    Run("base = { font = 'base', colour = 'base', deep = 'base' } "
        "middle = { parent = base, colour = 'middle' } "
        "gCurrentDefaultStyle = { parent = middle, name = 'style' }");
    auto style = Style("{ name = 'panel', parent = { own = 'never' } }");
    const int top = lua_gettop(L());
    EXPECT_EQ(style->GetString("name", "-"), str("panel")) << "the window's own table first";
    EXPECT_EQ(style->GetString("colour", "-"), str("middle")) << "the default style's parent";
    EXPECT_EQ(style->GetString("deep", "-"), str("base")) << "and its parent";
    EXPECT_EQ(style->GetString("own", "-"), str("-")) << "the window's own parent is never followed";
    EXPECT_EQ(style->GetString("missing", "-"), str("-"));
    EXPECT_EQ(lua_gettop(L()), top);

    // The same style object is asked again, so this also shows that the default style is looked up
    // at each call and not remembered from construction.
    Run("gCurrentDefaultStyle = nil");
    EXPECT_EQ(style->GetString("colour", "-"), str("-")) << "without a default style";
}

TEST_F(WindowStyleTest, ALoopingStyleChainEnds)
{
    // The style is its own parent, so a lookup that followed parents without a limit would not
    // return.
    Run("gCurrentDefaultStyle = { }; gCurrentDefaultStyle.parent = gCurrentDefaultStyle");
    auto style = Style("{ }");
    EXPECT_EQ(style->GetNumber("missing", 5), 5);
}

TEST_F(WindowStyleTest, TypedGettersConvert)
{
    auto style = Style("{ n = 12.75, text = '8', word = 'yes', flag = true, off = 0, on = 2, t = {}, "
                       "    colour = { 0.5, 0.25 }, f = function() end, neg = -3.9 }");
    EXPECT_EQ(style->GetNumber("n", 0), 12.75);
    EXPECT_EQ(style->GetNumber("text", 0), 8) << "a numeric text converts";
    EXPECT_EQ(style->GetNumber("word", 1), 0) << "any other value reads 0";
    EXPECT_EQ(style->GetNumber("missing", 1), 1);
    EXPECT_EQ(style->GetInt("n", 0), 12);
    EXPECT_EQ(style->GetInt("neg", 0), -3) << "truncated towards zero";
    EXPECT_EQ(style->GetString("n", ""), str("12.75"));
    // A value of the wrong type is not a missing key: a table read as a string gives empty text,
    // not the default "x". GetColor differs and falls back to its default for a number.
    EXPECT_EQ(style->GetString("t", "x"), str(""));
    EXPECT_TRUE(style->GetBool("flag", false));
    EXPECT_FALSE(style->GetBool("off", true));
    EXPECT_TRUE(style->GetBool("on", false));
    EXPECT_TRUE(style->GetBool("missing", true));
    EXPECT_EQ(style->GetColor("colour", TColor(1, 1, 1, 1)), TColor(0.5f, 0.25f, 0, 0))
        << "missing entries read 0";
    EXPECT_EQ(style->GetColor("n", TColor(1, 1, 1, 1)), TColor(1, 1, 1, 1));
    std::unique_ptr<TLuaTable> table(style->GetTable("t"));
    EXPECT_NE(table, nullptr);
    EXPECT_EQ(style->GetTable("n"), nullptr);
    std::unique_ptr<TLuaFunction> function(style->GetFunction("f"));
    EXPECT_NE(function, nullptr);
    EXPECT_EQ(style->GetFunction("t"), nullptr);
    // The table and function wrappers are still alive here, so they must not keep their values on
    // the Lua stack.
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(WindowStyleTest, ABooleanGivenAsTextIsLoggedAndReadsFalse)
{
    auto style = Style("{ fit = 'yes', odd = {} }");
    EXPECT_FALSE(style->GetBool("fit", true));
    EXPECT_EQ(CountInLog("PopBool used on lua string yes\n"), 1);
    EXPECT_FALSE(style->GetBool("odd", true));
    // Type 5 is Lua's number for a table.
    EXPECT_EQ(CountInLog("PopBool used on a type that isn't a number, a boolean, or nil. (type: 5)\n"), 1);
}

TEST_F(WindowStyleTest, AFailingLookupGivesTheDefault)
{
    // The error raised inside __index must stay within the lookup: it is logged once and the stack
    // is left balanced.
    auto style = Style("setmetatable({}, { __index = function() error('no such key') end })");
    EXPECT_EQ(style->GetNumber("x", 4), 4);
    EXPECT_EQ(CountInLog("no such key"), 1);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(WindowStyleTest, FindPropertyLeavesTheValue)
{
    Run("gCurrentDefaultStyle = { size = 9 }");
    auto style = Style("{ }");
    // On success the value stays on top of the stack and the caller has to pop it; on failure
    // nothing is pushed.
    ASSERT_TRUE(style->FindProperty("size"));
    EXPECT_EQ(lua_tonumber(L(), -1), 9);
    lua_pop(L(), 1);
    EXPECT_FALSE(style->FindProperty("none"));
    EXPECT_EQ(lua_gettop(L()), 0);
}

} // namespace
} // namespace TWindowStyleTestFile
} // namespace KW50
