/*
 * Tests the C++ objects that refer to Lua tables and functions. A table reference keeps its table
 * in the Lua registry, so the table outlives the global or stack slot it came from until the
 * reference is deleted. Reads convert the field or give a default, and an error raised by Lua is
 * logged rather than passed on. Many tests compare lua_gettop() before and after, since a leftover
 * stack entry would shift what later calls find.
 */
#include "engine/ui/TLuaTable.h"

#include "engine/ui/TLuaFunction.h"
#include "tests/support/ScriptTestFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <memory>

namespace KW50
{
namespace TLuaTableTestFile
{
namespace
{

class LuaTableTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // Reading a field of broken raises a Lua error, which gives the tests a read that fails
        // rather than one that finds nil.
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
    // GetNumber() differs from GetString() here: a value that does not convert gives the default.
    EXPECT_EQ(m_table->GetNumber("name", 1), 1);
    EXPECT_EQ(m_table->GetNumber("flag", 1), 1);
    EXPECT_EQ(m_table->GetNumber("missing", 2.5), 2.5);
    EXPECT_EQ(lua_gettop(L()), top);
}

TEST_F(LuaTableTest, AFieldWhoseReadFailsGivesTheDefault)
{
    // Asks for one result, which stays on the stack for the TLuaTable constructor to take.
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
    // With the original reference and the global gone, the copy alone keeps the table from this
    // full collection.
    Run("style = nil; collectgarbage('collect')");
    EXPECT_EQ(copy->GetString("name", ""), str("panel")) << "the copy still holds the table";
}

TEST_F(LuaTableTest, DestroyingTheReferenceReleasesIt)
{
    // The address is the registry key of the reference. It is kept as a plain value and is not
    // followed after the object is deleted.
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
    // Closing the script detaches the reference: from here on the state is null, a push fails and
    // a getter gives its default. Deleting the reference must then leave the closed state alone.
    script.reset();
    EXPECT_EQ(table->GetLuaState(), nullptr);
    EXPECT_FALSE(table->PushTable());
    EXPECT_EQ(table->GetNumber("a", 9), 9);
    table.reset();
}

class LuaValuesTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        Run("values = { 'first', 3, '7', { 1, 0 }, { r = 1 }, colour = { 0.25, 0.5 }, list = { 'a' }, n = "
            "'7', "
            "    three = 3, flag = false }");
        m_table.reset(m_script.GetGlobalTable("values"));
        ASSERT_NE(m_table, nullptr);
    }

    std::unique_ptr<TLuaTable> m_table;
};

TEST_F(LuaValuesTest, FieldsByNameAndByIndexConvertAlike)
{
    const int top = lua_gettop(L());
    EXPECT_EQ(m_table->GetNumber("n", 0), 7) << "a field holding the string 7 gives 7";
    EXPECT_EQ(m_table->GetString("three", ""), str("3")) << "a field holding 3 gives the text 3";
    EXPECT_EQ(m_table->GetNumber(3, 0), 7);
    EXPECT_EQ(m_table->GetString(2, ""), str("3"));
    EXPECT_EQ(m_table->GetString(1.0, ""), str("first"));
    EXPECT_EQ(m_table->GetNumber(99, -1), -1);
    EXPECT_EQ(m_table->GetString(99, "none"), str("none"));
    EXPECT_EQ(m_table->GetString("flag", "x"), str("")) << "false is not nil";
    EXPECT_EQ(lua_gettop(L()), top);
}

TEST_F(LuaValuesTest, ColoursFallBackToTheDefaultPerEntry)
{
    const TColor fallback(0.1f, 0.2f, 0.3f, 0.4f);
    // Red and green come from the table, blue 0.3 and alpha 0.4 from the fallback.
    EXPECT_EQ(m_table->GetColorAt(4, fallback), TColor(1, 0, 0.3f, 0.4f)) << "a two-entry table {1, 0}";
    EXPECT_EQ(m_table->GetColor("colour", fallback), TColor(0.25f, 0.5f, 0.3f, 0.4f));
    EXPECT_EQ(m_table->GetColorAt(5, fallback), fallback) << "no array entries";
    EXPECT_EQ(m_table->GetColor("three", fallback), fallback) << "not a table";
    EXPECT_EQ(m_table->GetColor("missing", fallback), fallback);
}

TEST_F(LuaValuesTest, NestedTablesAndFieldsArePushedOnlyWhenPresent)
{
    // GetTable() gives a new object for the caller to delete, or null when the field is not a
    // table.
    std::unique_ptr<TLuaTable> list(m_table->GetTable("list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetString(1, ""), str("a"));
    std::unique_ptr<TLuaTable> pair(m_table->GetTable(4));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->GetNumber(1, 0), 1);
    EXPECT_EQ(m_table->GetTable("three"), nullptr);
    EXPECT_EQ(m_table->GetTable(99), nullptr);

    const int top = lua_gettop(L());
    // A successful push leaves the value for the caller to pop, so two are on the stack by the
    // time of lua_settop(); a failed push leaves nothing.
    ASSERT_TRUE(m_table->PushField("three"));
    EXPECT_EQ(lua_tonumber(L(), -1), 3);
    ASSERT_TRUE(m_table->PushField(1));
    EXPECT_STREQ(lua_tostring(L(), -1), "first");
    lua_settop(L(), top);
    EXPECT_FALSE(m_table->PushField("missing"));
    EXPECT_FALSE(m_table->PushField(42));
    EXPECT_EQ(lua_gettop(L()), top);
}

TEST_F(LuaValuesTest, NextWalksEveryEntryOnce)
{
    Run("walked = { a = 1, b = 2, 10 }");
    std::unique_ptr<TLuaTable> walked(m_script.GetGlobalTable("walked"));
    ASSERT_NE(walked, nullptr);
    TLuaObjectWrapper* key = nullptr;
    int entries = 0;
    double sum = 0;
    // Next() takes the key by reference: null starts the walk, each call moves it on, and it is
    // null again at the end. The loop deletes the values but not the keys.
    while (TLuaObjectWrapper* value = walked->Next(key))
    {
        ASSERT_NE(key, nullptr);
        ASSERT_TRUE(value->PushValue());
        sum += lua_tonumber(L(), -1);
        lua_pop(L(), 1);
        delete value;
        ++entries;
    }
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(sum, 13);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaValuesTest, AnArgumentTableLivesUntilTheFunctionThatGotItHasReturned)
{
    // A C function takes its table argument and then runs Lua itself, which flushes the deferred
    // deletions: its own table must survive that.
    static TScript* script = nullptr;
    static std::string seen;
    script = &m_script;
    lua_register(L(), "TakeTable",
                 [](lua_State* state) -> int
                 {
                     // The object is not deleted here; its deletion is deferred until a flush
                     // after this function has returned.
                     TLuaTable* table = TLuaTable::FromArgument(state, 1);
                     script->DoLuaString("nested = true");
                     seen = table->GetString("name", "gone").CStr();
                     return 0;
                 });
    Run("TakeTable({ name = 'kept' })");
    EXPECT_EQ(seen, "kept");
    // The next flush, after the call, releases it.
    Run("collectgarbage('collect')");
    lua_pushnil(L());
    int references = 0;
    while (lua_next(L(), LUA_REGISTRYINDEX))
    {
        // Looks for a reference still held: a light userdata key whose value is a table with the
        // name 'kept'. The type check on the name comes first because lua_tostring() gives null
        // for a value that is not text or a number.
        if (lua_type(L(), -2) == LUA_TLIGHTUSERDATA && lua_istable(L(), -1))
        {
            lua_getfield(L(), -1, "name");
            references += lua_isstring(L(), -1) && std::string(lua_tostring(L(), -1)) == "kept";
            lua_pop(L(), 1);
        }
        // Removes the value and leaves the key, which lua_next() needs to go on.
        lua_pop(L(), 1);
    }
    EXPECT_EQ(references, 0);
}

TEST_F(LuaValuesTest, AFunctionReferenceCallsThroughTheHost)
{
    Run("function Count() calls = (calls or 0) + 1; return calls end");
    lua_getglobal(L(), "Count");
    TLuaFunction function(L());
    const int top = lua_gettop(L());
    // The argument is the number of results to leave on the stack; 0 as the return value means
    // success.
    EXPECT_EQ(function.Call(1), 0);
    EXPECT_EQ(lua_tonumber(L(), -1), 1);
    lua_settop(L(), top);
    EXPECT_EQ(function.Call(0), 0);
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_EQ(Eval("calls"), "2");

    lua_pushnumber(L(), 5);
    // The constructor takes whatever is on top of the stack, here the number 5; the error comes
    // with the call and leaves the stack as it was.
    TLuaFunction notAFunction(L());
    EXPECT_EQ(notAFunction.Call(0), LUA_ERRRUN);
    EXPECT_EQ(lua_gettop(L()), top);

    Run("function Fail() error('command failed') end");
    lua_getglobal(L(), "Fail");
    TLuaFunction failing(L());
    EXPECT_EQ(failing.Call(0), LUA_ERRRUN);
    EXPECT_EQ(CountInLog("]:1: command failed"), 1);
    lua_settop(L(), top);
}

} // namespace
} // namespace TLuaTableTestFile
} // namespace KW50
