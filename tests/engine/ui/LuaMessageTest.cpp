/*
 * Checks how a TMessage is handed to Lua and who deletes it. The tests push messages as userdata
 * and look at them from script text or through the C++ accessors. A global count of live messages
 * shows ownership, and because deletion waits for the collector, a full collection is forced
 * before zero is expected. The wrapper tests then cover a C++ object that keeps such a message
 * alive.
 */
#include "engine/ui/LuaMessage.h"

#include "engine/ui/TLuaMessageWrapper.h"
#include "tests/support/ScriptTestFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <memory>

namespace KW50
{
namespace LuaMessageTestFile
{
namespace
{

int g_messagesAlive = 0;

// A message that counts its instances, to see who deletes it.
class CountedMessage : public TMessage
{
public:
    CountedMessage(int32_t type, const char* name) : TMessage(type, name) { ++g_messagesAlive; }
    ~CountedMessage() override { --g_messagesAlive; }
};

class LuaMessageTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The count outlives the fixture, so each test starts it again from zero.
        g_messagesAlive = 0;
    }
    // Makes the global "m" a Lua message that owns a new counted message.
    void MakeGlobalMessage(int32_t type, const char* name)
    {
        // The Lua value owns the message from here on, so no test deletes it. Setting the global
        // pops the value and leaves the stack level.
        PushLuaMessage(L(), new CountedMessage(type, name));
        lua_setglobal(L(), "m");
    }
};

TEST_F(LuaMessageTest, ScriptsReadTheTypeAndTheNameOnly)
{
    MakeGlobalMessage(TMessage::kButtonPress, "ok");
    EXPECT_EQ(Eval("m.type"), "3");
    EXPECT_EQ(Eval("m.name"), "ok");
    EXPECT_EQ(Eval("m.target"), "nil");
    EXPECT_EQ(Eval("m[1]"), "nil");
    EXPECT_EQ(Eval("type(m)"), "userdata");
}

TEST_F(LuaMessageTest, AMessageHoldingNothingGivesNothing)
{
    PushLuaMessage(L(), nullptr);
    lua_setglobal(L(), "empty");
    EXPECT_EQ(Eval("select('#', empty.type)"), "1") << "an indexing expression is adjusted to one value";
    EXPECT_EQ(Eval("empty.name"), "nil");
}

TEST_F(LuaMessageTest, TheCollectorDeletesTheMessageAndScriptsCannotReachIt)
{
    MakeGlobalMessage(TMessage::kGeneric, "gone");
    EXPECT_EQ(g_messagesAlive, 1);
    EXPECT_EQ(Eval("getmetatable(m)"), "TMessage") << "the metatable is hidden";
    // getmetatable gives the string "TMessage", which has no __gc field, so the call fails before
    // any finalizer runs and the count stays at 1.
    EXPECT_NE(m_script.DoLuaString("getmetatable(m).__gc(m)"), 0);
    EXPECT_EQ(g_messagesAlive, 1);
    Run("m = nil; collectgarbage('collect')");
    EXPECT_EQ(g_messagesAlive, 0);
}

TEST_F(LuaMessageTest, OnlyMessagesAreTakenForMessages)
{
    MakeGlobalMessage(TMessage::kGeneric, "real");
    // A proxy is userdata with a metatable of its own, so being userdata is not enough to pass as
    // a message.
    Run("other = newproxy(true)");
    lua_getglobal(L(), "m");
    lua_getglobal(L(), "other");
    lua_pushnumber(L(), 1);
    EXPECT_TRUE(IsLuaMessage(L(), -3));
    EXPECT_NE(GetLuaMessage(L(), -3), nullptr);
    EXPECT_FALSE(IsLuaMessage(L(), -2));
    EXPECT_EQ(GetLuaMessage(L(), -2), nullptr);
    EXPECT_EQ(GetLuaMessage(L(), -1), nullptr);
    lua_settop(L(), 0);
}

TEST_F(LuaMessageTest, AWrapperCopiesTheLuaMessageAndKeepsItAlive)
{
    MakeGlobalMessage(TMessage::kCloseWindow, "   1a2b");
    lua_getglobal(L(), "m");
    // The number on top puts the message at -2, so a wrapper that simply took the top value would
    // fail here.
    lua_pushnumber(L(), 0);
    auto wrapper = std::make_unique<TLuaMessageWrapper>(L(), -2);
    lua_settop(L(), 0);
    EXPECT_EQ(wrapper->GetType(), TMessage::kCloseWindow);
    EXPECT_EQ(wrapper->GetName(), str("   1a2b"));
    EXPECT_EQ(wrapper->GetTarget(), nullptr);
    EXPECT_STREQ(wrapper->GetClassName(), "TLuaMessageWrapper");
    EXPECT_TRUE(wrapper->IsKindOf(&TLuaMessageWrapper::Create));
    EXPECT_TRUE(wrapper->IsKindOf(&TMessage::Create));

    // With the stack cleared and the global gone, only the wrapper still refers to the message.
    Run("m = nil; collectgarbage('collect')");
    ASSERT_EQ(g_messagesAlive, 1) << "the wrapper keeps the Lua message";
    TMessage* held = wrapper->GetHeldMessage();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetName(), str("   1a2b"));
    ASSERT_TRUE(wrapper->PushLuaMessage());
    EXPECT_EQ(GetLuaMessage(L(), -1), held);
    // A copy left on the stack would keep the message alive through the last collection.
    lua_pop(L(), 1);

    // Destroying the wrapper only drops its hold; the collection deletes the message, and the held
    // pointer is invalid after it.
    wrapper.reset();
    Run("collectgarbage('collect')");
    EXPECT_EQ(g_messagesAlive, 0);
}

TEST_F(LuaMessageTest, AWrapperOfSomethingElseHoldsNothing)
{
    lua_pushstring(L(), "not a message");
    TLuaMessageWrapper wrapper(L(), -1);
    lua_pop(L(), 1);
    EXPECT_EQ(wrapper.GetType(), TMessage::kGeneric);
    EXPECT_EQ(wrapper.GetHeldMessage(), nullptr);
    EXPECT_FALSE(wrapper.PushLuaMessage());
    // A push that fails must leave nothing on the stack, not even nil.
    EXPECT_EQ(lua_gettop(L()), 0);
}

} // namespace
} // namespace LuaMessageTestFile
} // namespace KW50
