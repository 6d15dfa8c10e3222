#include "engine/ui/TLuaTable.h"

#include "tests/support/ScriptTestFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <memory>

namespace KW50
{
namespace
{

class LuaTableTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        Run("style = { name = 'panel', width = 640, count = '7', flag = true, inner = {}, "
            "    broken = setmetatable({}, { __index = function() error('no such field') end }) }");
        m_table.reset(m_script.GetGlobalTable("style"));
        ASSERT_NE(m_table, nullptr);
    }

    std::unique_ptr<TLuaTable> m_table;
};

TEST_F(LuaTableTest, GettersConvertTheFieldOrGiveTheDefault)
{
    const int top = lua_gettop(L());
    EXPECT_EQ(m_table->GetString("name", "default"), str("panel"));
    EXPECT_EQ(m_table->GetString("width", "default"), str("640"));
    EXPECT_EQ(m_table->GetString("flag", "default"), str(""))
        << "a value that is not text gives the empty text";
    EXPECT_EQ(m_table->GetString("inner", "default"), str(""));
    EXPECT_EQ(m_table->GetString("missing", "default"), str("default"));
    EXPECT_EQ(m_table->GetNumber("width", 1), 640);
    EXPECT_EQ(m_table->GetNumber("count", 1), 7) << "a text holding a number counts";
    EXPECT_EQ(m_table->GetNumber("name", 1), 1);
    EXPECT_EQ(m_table->GetNumber("flag", 1), 1);
    EXPECT_EQ(m_table->GetNumber("missing", 2.5), 2.5);
    EXPECT_EQ(lua_gettop(L()), top);
}

TEST_F(LuaTableTest, AFieldWhoseReadFailsGivesTheDefault)
{
    ASSERT_EQ(m_script.DoLuaString("return style.broken", -1, 1), 0);
    TLuaTable broken(L());
    const int top = lua_gettop(L());
    EXPECT_EQ(broken.GetString("x", "default"), str("default"));
    EXPECT_EQ(broken.GetNumber("x", 3), 3);
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_EQ(CountInLog("no such field"), 2);
}

TEST_F(LuaTableTest, PushTablePushesTheSameTable)
{
    const int top = lua_gettop(L());
    ASSERT_TRUE(m_table->PushTable());
    lua_getglobal(L(), "style");
    EXPECT_TRUE(lua_rawequal(L(), -1, -2));
    lua_settop(L(), top);
}

TEST_F(LuaTableTest, CopiesAreIndependentReferencesToOneTable)
{
    auto copy = std::make_unique<TLuaTable>(*m_table);
    Run("style.width = 800");
    EXPECT_EQ(copy->GetNumber("width", 0), 800);
    m_table.reset();
    Run("style = nil; collectgarbage('collect')");
    EXPECT_EQ(copy->GetString("name", ""), str("panel")) << "the copy still holds the table";
}

TEST_F(LuaTableTest, DestroyingTheReferenceReleasesIt)
{
    void* key = m_table.get();
    m_table.reset();
    lua_pushlightuserdata(L(), key);
    lua_rawget(L(), LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_pop(L(), 1);
}

TEST(LuaTableLifetimeTest, AReferenceMayOutliveItsScript)
{
    auto script = std::make_unique<TScript>();
    ASSERT_EQ(script->DoLuaString("t = { a = 1 }"), 0);
    std::unique_ptr<TLuaTable> table(script->GetGlobalTable("t"));
    ASSERT_NE(table, nullptr);
    script.reset();
    EXPECT_EQ(table->GetLuaState(), nullptr);
    EXPECT_FALSE(table->PushTable());
    EXPECT_EQ(table->GetNumber("a", 9), 9);
    table.reset();
}

} // namespace
} // namespace KW50
