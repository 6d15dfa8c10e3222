/*
 * Checks the glue that lets Lua scripts call C++ member functions, members of a singleton and
 * plain functions through global names. Most tests bind members of a Recorder, run a piece of Lua,
 * then compare the recorded calls and the values Lua got back. Others cover the lifetime of the
 * bound object, which a scope or a getter function tells the binding about, and bindings that
 * cannot be made. Failures at run time are looked up in the log.
 */
#include "engine/ui/LuaMemberBinding.h"

#include "tests/support/ScriptTestFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace KW50
{
namespace LuaMemberBindingTestFile
{
namespace
{

// Members of every signature the game binds; each call is written down.
class Recorder
{
public:
    void Ping() { calls.push_back("Ping()"); }
    void Confirm(bool on) { calls.push_back(std::string("Confirm(") + (on ? "true" : "false") + ")"); }
    void Closed(int value) { calls.push_back("Closed(" + std::to_string(value) + ")"); }
    // Leaves no record, so only the result tells what arrived: a negative argument gives -1, while
    // 0 and 2.5 both give 7.
    double Floor(double value) { return value < 0 ? -1.0 : 7.0; }
    void ShowAt(const str& base, const str& tab)
    {
        calls.push_back(std::string("ShowAt(") + base.CStr() + "," + tab.CStr() + ")");
    }
    bool SetEnabled(const str& name, bool on)
    {
        calls.push_back(std::string("SetEnabled(") + name.CStr() + "," + (on ? "true" : "false") + ")");
        // The opposite of the argument, so that a returned value cannot be mistaken for the
        // argument left on the stack.
        return !on;
    }
    void Stock(const str& item, int count)
    {
        calls.push_back(std::string("Stock(") + item.CStr() + "," + std::to_string(count) + ")");
    }
    void Other() { calls.push_back("Other()"); }

    std::vector<std::string> calls;
    // Ties the bindings to this object's lifetime: once it is destroyed along with the recorder,
    // the Lua globals remain but no longer reach the object.
    TLuaBindingScope scope;
};

class LuaMemberBindingTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        Bind(m_recorder);
    }
    void Bind(Recorder& recorder)
    {
        // ASSERT_TRUE leaves only this function, yet a fatal failure during SetUp also keeps gtest
        // from running the test body.
        ASSERT_TRUE(BindLuaMember(L(), "InterceptUFO", &recorder, &Recorder::Ping, recorder.scope));
        ASSERT_TRUE(BindLuaMember(L(), "OnConfirmButton", &recorder, &Recorder::Confirm, recorder.scope));
        ASSERT_TRUE(BindLuaMember(L(), "IceptorDialogClosed", &recorder, &Recorder::Closed, recorder.scope));
        ASSERT_TRUE(BindLuaMember(L(), "Floor", &recorder, &Recorder::Floor, recorder.scope));
        ASSERT_TRUE(BindLuaMember(L(), "ShowBaseAtTab", &recorder, &Recorder::ShowAt, recorder.scope));
        ASSERT_TRUE(BindLuaMember(L(), "SetWindowEnabled", &recorder, &Recorder::SetEnabled, recorder.scope));
        ASSERT_TRUE(BindLuaMember(L(), "StockItemForFirstBase", &recorder, &Recorder::Stock, recorder.scope));
    }

    Recorder m_recorder;
};

struct ThunkCase
{
    const char* lua;
    const char* call;   // what the member received
    const char* result; // what Lua got back, as tostring gives it
};

TEST_F(LuaMemberBindingTest, ThunksConvertTheirArgumentsWithoutChecking)
{
    // Conversions follow Lua's idea of truth, so 0 and '' are true and only nil, false or a
    // missing argument is false. Integers are cut towards zero (-2.9 gives -2) and held within the
    // int range (1e20 gives 2147483647); NaN and text that is no number give 0. A string parameter
    // accepts numbers, while a table or a boolean arrives as empty text.
    const ThunkCase cases[] = {
        {"InterceptUFO(1, 2, 3)", "Ping()", "nil"},
        {"OnConfirmButton()", "Confirm(false)", "nil"},
        {"OnConfirmButton(nil)", "Confirm(false)", "nil"},
        {"OnConfirmButton(0)", "Confirm(true)", "nil"},
        {"OnConfirmButton('')", "Confirm(true)", "nil"},
        {"IceptorDialogClosed(2.9)", "Closed(2)", "nil"},
        {"IceptorDialogClosed(-2.9)", "Closed(-2)", "nil"},
        {"IceptorDialogClosed()", "Closed(0)", "nil"},
        {"IceptorDialogClosed('7')", "Closed(7)", "nil"},
        {"IceptorDialogClosed('seven')", "Closed(0)", "nil"},
        {"IceptorDialogClosed(1e20)", "Closed(2147483647)", "nil"},
        {"IceptorDialogClosed(-1e20)", "Closed(-2147483648)", "nil"},
        {"IceptorDialogClosed(0/0)", "Closed(0)", "nil"},
        {"ShowBaseAtTab('Base', 2)", "ShowAt(Base,2)", "nil"},
        {"ShowBaseAtTab({}, true)", "ShowAt(,)", "nil"},
        {"ShowBaseAtTab()", "ShowAt(,)", "nil"},
        {"SetWindowEnabled('w')", "SetEnabled(w,false)", "true"},
        {"SetWindowEnabled('w', 1)", "SetEnabled(w,true)", "false"},
        {"StockItemForFirstBase(5, 3)", "Stock(5,3)", "nil"},
        {"StockItemForFirstBase(2.5, 3.7)", "Stock(2.5,3)", "nil"},
    };
    for (const ThunkCase& c : cases)
    {
        // Cleared for each case, so the comparison with a one-element list also proves that the
        // member ran exactly once.
        m_recorder.calls.clear();
        EXPECT_EQ(Eval(c.lua), c.result) << c.lua;
        EXPECT_EQ(m_recorder.calls, std::vector<std::string>{c.call}) << c.lua;
    }
    EXPECT_EQ(Eval("Floor(2.5)"), "7");
    EXPECT_EQ(Eval("Floor()"), "7") << "a missing number reads as 0";
}

TEST_F(LuaMemberBindingTest, ThunksWithoutResultsLeaveNothingOnTheStack)
{
    // Eval shows nil both for no result and for a nil result; select('#', ...) counts the results
    // and tells the two apart.
    EXPECT_EQ(Eval("select('#', InterceptUFO())"), "0");
    EXPECT_EQ(Eval("select('#', SetWindowEnabled('w', true))"), "1");
    // Taken before the function and its two arguments are pushed. lua_pcall removes those three
    // and, with LUA_MULTRET, keeps every result, so an equal top means that none came back.
    const int top = lua_gettop(L());
    lua_getglobal(L(), "StockItemForFirstBase");
    lua_pushstring(L(), "item");
    lua_pushnumber(L(), 4);
    ASSERT_EQ(lua_pcall(L(), 2, LUA_MULTRET, 0), 0);
    EXPECT_EQ(lua_gettop(L()), top);
}

TEST_F(LuaMemberBindingTest, BindingAGlobalAgainReplacesTheFirstBinding)
{
    ASSERT_TRUE(BindLuaMember(L(), "InterceptUFO", &m_recorder, &Recorder::Other, m_recorder.scope));
    Run("InterceptUFO()");
    EXPECT_EQ(m_recorder.calls, std::vector<std::string>{"Other()"});
}

// A member of the second base: the object pointer must be moved to that base before the call.
class FirstBase
{
public:
    virtual ~FirstBase() = default;
    int first = 1;
};
class PauseBase
{
public:
    virtual ~PauseBase() = default;
    void OnPause(bool on) { paused = on; }
    bool paused = false;
};
// PauseBase comes second, so its part of the window lies at another address than the window
// itself.
class AirCombatWindow : public FirstBase, public PauseBase
{
public:
    TLuaBindingScope scope;
};

TEST_F(ScriptTest, AMemberOfASecondBaseIsCalledOnThatBase)
{
    AirCombatWindow window;
    ASSERT_TRUE(BindLuaMember(L(), "OnPauseAirCombat", &window, &PauseBase::OnPause, window.scope));
    Run("OnPauseAirCombat(true)");
    EXPECT_TRUE(window.paused);
    EXPECT_EQ(window.first, 1);
}

TEST_F(ScriptTest, ACallAfterTheObjectIsGoneDoesNothingAndIsLoggedOnce)
{
    // On the heap, so that the object and its scope can end while the Lua state and its globals
    // live on.
    auto* recorder = new Recorder;
    ASSERT_TRUE(BindLuaMember(L(), "SetWindowEnabled", recorder, &Recorder::SetEnabled, recorder->scope));
    ASSERT_TRUE(BindLuaMember(L(), "InterceptUFO", recorder, &Recorder::Ping, recorder->scope));
    delete recorder;

    // A live SetEnabled gives one result; after the delete the same call gives none.
    EXPECT_EQ(Eval("select('#', SetWindowEnabled('w', true))"), "0");
    EXPECT_EQ(Eval("SetWindowEnabled('w', true)"), "nil");
    Run("InterceptUFO()");
    // Called twice above but logged once; InterceptUFO still gets a line of its own.
    EXPECT_EQ(CountInLog("Lua function SetWindowEnabled was called after its object was gone"), 1);
    EXPECT_EQ(CountInLog("Lua function InterceptUFO was called after its object was gone"), 1);
}

// GetSingleton reads this at the time of each call, and null stands for no object. The binding
// below therefore succeeds although nothing exists yet.
Recorder* g_singleton = nullptr;
Recorder* GetSingleton()
{
    return g_singleton;
}

TEST_F(ScriptTest, ASingletonMemberIsCalledOnTheObjectOfTheMoment)
{
    ASSERT_TRUE(BindLuaSingletonMember(L(), "IceptorDialogClosed", &GetSingleton, &Recorder::Closed));
    {
        Recorder recorder;
        g_singleton = &recorder;
        Run("IceptorDialogClosed(4)");
        EXPECT_EQ(recorder.calls, std::vector<std::string>{"Closed(4)"});
        // No scope guards this kind of binding, so the pointer must be reset before the recorder
        // leaves its block; otherwise the next call would use a dead object.
        g_singleton = nullptr;
    }
    Run("IceptorDialogClosed(5)");
    EXPECT_EQ(CountInLog("Lua function IceptorDialogClosed was called after its object was gone"), 1);
}

int Twice(int value)
{
    return 2 * value;
}

TEST_F(ScriptTest, APlainFunctionIsBoundTheSameWay)
{
    ASSERT_TRUE(BindLuaFunction(L(), "Twice", &Twice));
    // The argument is cut to 2 before the call, hence 4 and not 5.8.
    EXPECT_EQ(Eval("Twice(2.9)"), "4");
}

TEST_F(ScriptTest, BindingNeedsAStateAndSurvivesAFailingGlobalsTable)
{
    Recorder recorder;
    EXPECT_FALSE(BindLuaMember(nullptr, "InterceptUFO", &recorder, &Recorder::Ping, recorder.scope));
    EXPECT_FALSE(BindLuaMember("InterceptUFO", &recorder, &Recorder::Ping, recorder.scope))
        << "no window manager, no state";

    // Lua consults __newindex only for keys the table lacks. InterceptUFO is still absent because
    // both attempts above failed, so the next binding runs into this error.
    Run("setmetatable(_G, { __newindex = function() error('globals are frozen') end })");
    const int top = lua_gettop(L());
    EXPECT_FALSE(BindLuaMember(L(), "InterceptUFO", &recorder, &Recorder::Ping, recorder.scope));
    // A failed binding must leave the stack as it found it, with neither the function nor the
    // error message on it.
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_EQ(CountInLog("globals are frozen"), 1);
}

} // namespace
} // namespace LuaMemberBindingTestFile
} // namespace KW50
